#include "dialogs/SettingsVolumePage.h"
#include "bridge/SharedState.h"
#include "commands/stream/StreamChannel.h"
#include "elements/Sound.h"
#include "presentation/TextSystem.h"
#include "resource.h"

namespace {

constexpr int kVolumeMax = 127;
constexpr int kVolumeTics = 8;

const int kSliderIds[CVOLUMEPAGE::kLines] = {IDC_VOLUME_MASTER, IDC_VOLUME_WAVE,  IDC_VOLUME_CD,
                                             IDC_VOLUME_STREAM, IDC_VOLUME_SOUND, IDC_VOLUME_VOICE};
const int kBoxIds[CVOLUMEPAGE::kLines] = {IDC_VOLUME_MASTER_MUTE, IDC_VOLUME_WAVE_MUTE, IDC_VOLUME_CD_MUTE,
                                          IDC_VOLUME_STREAM_OFF,  IDC_VOLUME_SOUND_OFF, IDC_VOLUME_VOICE_OFF};

// The game's own lines: the volume each slider shows and sets.
std::atomic<int32_t>* GameVolume(int line)
{
  switch (line) {
    case CVOLUMEPAGE::STREAM: return &g_StreamVolume;
    case CVOLUMEPAGE::SOUND: return &g_SoundVolume;
    case CVOLUMEPAGE::VOICE: return &g_VoiceVolume;
    default: return nullptr;
  }
}

}  // namespace

void CVOLUMEPAGE::Fill()
{
  for (int line = 0; line < kLines; ++line) {
    sliders[line].m_Window.FromDlgItem(m_Dialog, kSliderIds[line]);
    boxes[line].m_Window.FromDlgItem(m_Dialog, kBoxIds[line]);
    std::atomic<int32_t>* volume = GameVolume(line);
    sliders[line].Setup(volume ? volume->load() : 0, kVolumeMax, 0, kVolumeTics);
    // The system mixer's lines wait for the mixer.
    if (!volume) {
      sliders[line].m_Enable.Set(false);
      boxes[line].m_Enable.Set(false);
    }
  }
  boxes[STREAM].SetCheck(!IsStreamSoundEnabled());
  boxes[SOUND].SetCheck(!IsSoundEnabled());
  boxes[VOICE].SetCheck(!g_TextSystem.IsVoiceEnabled());
  // A fade sets the stream's volume itself.
  if (AnyStreamFades()) sliders[STREAM].m_Enable.Set(false);
}

bool CVOLUMEPAGE::OnScroll()
{
  bool mine = false;
  for (CSLIDER& slider : sliders) mine = slider.OnScroll(m_WParam, m_LParam) || mine;
  if (!mine) return false;
  int32_t changes = 0;
  for (int line = 0; line < kLines; ++line) {
    std::atomic<int32_t>* volume = GameVolume(line);
    // A slider the player cannot move (a fade runs) keeps its volume.
    if (!volume || !sliders[line].m_Enable.Get()) continue;
    *volume = sliders[line].GetPosition();
    changes |= line == STREAM ? SETTINGSCHANGES::STREAM_VOLUME : SETTINGSCHANGES::VOLUMES;
  }
  g_SettingsChanges.Post(changes);
  return true;
}

bool CVOLUMEPAGE::OnCommand()
{
  if (HIWORD(m_WParam) != BN_CLICKED) return false;
  SETTINGSCHANGES& c = g_SettingsChanges;
  if (boxes[STREAM].OnCommand(m_WParam, m_LParam)) {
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
  for (int line = 0; line < kLines; ++line) {
    sliders[line].Detach();
    boxes[line].Detach();
  }
}

INT_PTR CALLBACK VolumePageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  // Built on the first call, gone at the program's end.
  static CVOLUMEPAGE page;
  page.SetMessage(dialog, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: page.Fill(); return TRUE;
    case WM_HSCROLL: page.OnScroll(); return TRUE;
    case WM_COMMAND: return page.OnCommand() ? TRUE : FALSE;
    case WM_DESTROY: page.Detach(); return TRUE;
    default: return FALSE;
  }
}
