/*
 * Connects six volume lines to a slider and a box apiece. Lines with mixer handles act on the
 * system mixer at once, while the game's own lines store values and post change bits for the
 * script thread. VolumePageProc records the message first, then Fill binds the controls, OnScroll
 * and OnCommand act on them, and Detach lets go of them when the dialog is destroyed.
 */
#include "dialogs/SettingsVolumePage.h"
#include "bridge/SharedState.h"
#include "commands/cdda/CdMusic.h"
#include "commands/mixer/MixerCommand.h"
#include "commands/stream/StreamChannel.h"
#include "elements/Sound.h"
#include "game/Ini.h"
#include "presentation/TextSystem.h"
#include "resource.h"

namespace {

constexpr int kVolumeMax = 127;
constexpr int kVolumeTics = 8;

// One line of the page: its slider and box, the volume it shows and sets and, for the system
// mixer's lines, the mixer handles; the game's own lines have none.
struct VOLUMELINE {
  int sliderId;
  int boxId;
  std::atomic<int32_t>* volume;
  CMIXERCONTROL* volumeControl;
  CMIXERCONTROL* muteControl;
};

// Indexed by CVOLUMEPAGE::LINE, so the rows must stay in the order of that enum: the code below
// mixes this index with names such as STREAM and CD.
const VOLUMELINE kVolumeLines[CVOLUMEPAGE::kLines] = {
    {IDC_VOLUME_MASTER, IDC_VOLUME_MASTER_MUTE, &g_MasterVolume, &g_MasterVolumeControl, &g_MasterMuteControl},
    {IDC_VOLUME_WAVE, IDC_VOLUME_WAVE_MUTE, &g_WaveVolume, &g_WaveVolumeControl, &g_WaveMuteControl},
    {IDC_VOLUME_CD, IDC_VOLUME_CD_MUTE, &g_CdVolume, &g_CdVolumeControl, &g_CdMuteControl},
    {IDC_VOLUME_STREAM, IDC_VOLUME_STREAM_OFF, &g_StreamVolume, nullptr, nullptr},
    {IDC_VOLUME_SOUND, IDC_VOLUME_SOUND_OFF, &g_SoundVolume, nullptr, nullptr},
    {IDC_VOLUME_VOICE, IDC_VOLUME_VOICE_OFF, &g_VoiceVolume, nullptr, nullptr},
};

}  // namespace

void CVOLUMEPAGE::Fill()
{
  const bool mixerOn = !LeavesSystemMixerAlone();
  for (int i = 0; i < kLines; ++i) {
    const VOLUMELINE& line = kVolumeLines[i];
    sliders[i].m_Window.FromDlgItem(m_Dialog, line.sliderId);
    boxes[i].m_Window.FromDlgItem(m_Dialog, line.boxId);
    if (line.volumeControl) {
      if (mixerOn) {
        // The mixer's own state: it outlives the game and other programs change it.
        boxes[i].SetCheck(line.muteControl->GetMute() == 1);
        const int level = line.volumeControl->GetVolume();
        // A negative level is not taken over; the slider then shows the volume stored before.
        if (level >= 0) *line.volume = level;
      } else {
        sliders[i].m_Enable.Set(false);
        boxes[i].m_Enable.Set(false);
      }
    }
    // Set up after the mixer was read, so that a mixer line starts at the level just found.
    sliders[i].Setup(line.volume->load(), kVolumeMax, 0, kVolumeTics);
  }
  // These boxes switch sound off: a check mark means disabled, the reverse of the stored switches.
  boxes[STREAM].SetCheck(!IsStreamSoundEnabled());
  boxes[SOUND].SetCheck(!IsSoundEnabled());
  boxes[VOICE].SetCheck(!g_TextSystem.IsVoiceEnabled());
  // A fade sets the stream's or the CD line's volume itself.
  if (AnyStreamFades()) sliders[STREAM].m_Enable.Set(false);
  if (g_CdAudio.IsFading()) sliders[CD].m_Enable.Set(false);
}

bool CVOLUMEPAGE::OnScroll()
{
  bool mine = false;
  // The call stands left of the || so that each slider gets the message even after another has
  // claimed it; the other way round, the first match would end the calls.
  for (CSLIDER& slider : sliders) mine = slider.OnScroll(m_WParam, m_LParam) || mine;
  if (!mine) return false;
  int32_t changes = 0;
  for (int i = 0; i < kLines; ++i) {
    const VOLUMELINE& line = kVolumeLines[i];
    // A slider the player cannot move (option 0, a fade) keeps its volume.
    if (!sliders[i].m_Enable.Get()) continue;
    // One moved slider makes the loop write all the enabled lines again. With the game's three
    // sliders enabled, both change bits are posted whichever one moved; during a stream fade
    // STREAM_VOLUME is left out.
    const int level = sliders[i].GetPosition();
    *line.volume = level;
    if (line.volumeControl) line.volumeControl->SetVolume(level);
    else changes |= i == STREAM ? SETTINGSCHANGES::STREAM_VOLUME : SETTINGSCHANGES::VOLUMES;
  }
  g_SettingsChanges.Post(changes);
  return true;
}

bool CVOLUMEPAGE::OnCommand()
{
  if (HIWORD(m_WParam) != BN_CLICKED) return false;
  for (int i = 0; i < kLines; ++i) {
    // Game lines have no mute handle and are skipped here; they are matched by name below. A mixer
    // box that claims the click ends the search, even when it is disabled and nothing is set.
    if (!kVolumeLines[i].muteControl || !boxes[i].OnCommand(m_WParam, m_LParam)) continue;
    if (boxes[i].m_Enable.Get()) kVolumeLines[i].muteControl->SetMute(boxes[i].GetCheck() ? 1 : 0);
    return true;
  }
  SETTINGSCHANGES& c = g_SettingsChanges;
  if (boxes[STREAM].OnCommand(m_WParam, m_LParam)) {
    // Checked stores 0 and unchecked stores 1. The value is stored before its bit is posted, since
    // the script thread loads it after taking the bit.
    c.streamOn = boxes[STREAM].GetCheck() ? 0 : 1;
    c.Post(SETTINGSCHANGES::STREAM_SWITCH);
  } else if (boxes[SOUND].OnCommand(m_WParam, m_LParam)) {
    c.soundOn = boxes[SOUND].GetCheck() ? 0 : 1;
    c.Post(SETTINGSCHANGES::SOUND_SWITCH);
  } else if (boxes[VOICE].OnCommand(m_WParam, m_LParam)) {
    c.voiceOn = boxes[VOICE].GetCheck() ? 0 : 1;
    c.Post(SETTINGSCHANGES::VOICE_SWITCH);
  } else {
    return false;
  }
  return true;
}

void CVOLUMEPAGE::Detach()
{
  // The static page outlives the dialog, so its controls must not keep the windows that go with
  // it; the next Fill binds new ones.
  for (int line = 0; line < kLines; ++line) {
    sliders[line].Detach();
    boxes[line].Detach();
  }
}

INT_PTR CALLBACK VolumePageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  // Built on the first call, gone at the program's end.
  static CVOLUMEPAGE page;
  // Comes before the switch because the page's methods read the dialog handle and message
  // parameters from the page itself.
  page.SetMessage(dialog, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: page.Fill(); return TRUE;
    case WM_HSCROLL: page.OnScroll(); return TRUE;
    case WM_COMMAND: return page.OnCommand() ? TRUE : FALSE;
    case WM_DESTROY: page.Detach(); return TRUE;
    default: return FALSE;
  }
}
