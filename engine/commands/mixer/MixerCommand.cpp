/*
 * Sets and reads six volumes, each kept in an atomic. Three belong to system mixer lines: SetLine
 * and GetLine carry values between the atomic and the line's control. The other three go through
 * SetGameVolume, which stores before it applies, because the apply functions take no value and
 * work from what is stored. OpenMixerLines has to run before the statements, as it takes the
 * handles and gives the volumes their start values. The single getters answer through
 * g_ResultQueue.staging, while MixerGetAll writes into the script's array.
 */
#include "commands/mixer/MixerCommand.h"
#include <algorithm>
#include "commands/stream/StreamChannel.h"
#include "elements/Sound.h"
#include "game/ErrorReport.h"
#include "game/Ini.h"
#include "presentation/TextSystem.h"
#include "script/ResultQueue.h"
#include "script/VariableFrame.h"

CMIXER g_Mixer;
CMIXERCONTROL g_MasterVolumeControl;
CMIXERCONTROL g_MasterMuteControl;
CMIXERCONTROL g_WaveVolumeControl;
CMIXERCONTROL g_WaveMuteControl;
CMIXERCONTROL g_CdVolumeControl;
CMIXERCONTROL g_CdMuteControl;
std::atomic<int32_t> g_MasterVolume{0};
std::atomic<int32_t> g_WaveVolume{0};
std::atomic<int32_t> g_CdVolume{0};

CMIXERCOMMAND g_MixerCommand;

COMMAND_TABLE(CMIXERCOMMAND, MIXER_COMMAND_LIST)

namespace {

// Each handle with the line and control it is taken on, in the order they are taken.
struct MIXERHANDLE {
  CMIXERCONTROL* handle;
  int line;
  int control;
  bool useTable;
};
// Volume controls are taken with useTable set, mute controls without. Opening and closing both
// walk this table, so a handle added here is also emptied at shutdown.
const MIXERHANDLE kMixerHandles[] = {
    {&g_MasterVolumeControl, CMIXER::LINE_SPEAKERS, CMIXERCONTROL::CONTROL_VOLUME, true},
    {&g_MasterMuteControl, CMIXER::LINE_SPEAKERS, CMIXERCONTROL::CONTROL_MUTE, false},
    {&g_WaveVolumeControl, CMIXER::LINE_WAVE_OUT, CMIXERCONTROL::CONTROL_VOLUME, true},
    {&g_WaveMuteControl, CMIXER::LINE_WAVE_OUT, CMIXERCONTROL::CONTROL_MUTE, false},
    {&g_CdVolumeControl, CMIXER::LINE_COMPACT_DISC, CMIXERCONTROL::CONTROL_VOLUME, true},
    {&g_CdMuteControl, CMIXER::LINE_COMPACT_DISC, CMIXERCONTROL::CONTROL_MUTE, false},
};

// The three mixer lines by their place in MixerSetAll's order.
struct LINEVOLUME {
  MIXERVOLUME index;
  std::atomic<int32_t>* volume;
  const CMIXERCONTROL* control;
};
const LINEVOLUME kMixerLines[] = {
    {VOLUME_MASTER, &g_MasterVolume, &g_MasterVolumeControl},
    {VOLUME_WAVE, &g_WaveVolume, &g_WaveVolumeControl},
    {VOLUME_CD, &g_CdVolume, &g_CdVolumeControl},
};

// Indexed by MIXERVOLUME, so the order must match that enum, with stream third and CD fourth:
// MixerSetAll and MixerGetAll pair array element i directly with kVolumes[i].
std::atomic<int32_t>* const kVolumes[kMixerVolumes] = {&g_MasterVolume, &g_WaveVolume,  &g_StreamVolume,
                                                       &g_CdVolume,     &g_SoundVolume, &g_VoiceVolume};

// The range report of a volume; a value the player lets through is used as it is.
void CheckVolume(int32_t value) { CheckArgumentRange(0, MIXER_LEVELS, value, 1); }

void ApplyStreamVolume()
{
  // Without a current channel only the stored volume changes.
  if (g_CurrentStreamChannel) g_CurrentStreamChannel->SetVolume(g_StreamVolume.load());
}

void ApplyVoiceVolume()
{
  // The line voice comes second, so it ends up with the voice volume whatever the first call did
  // to it.
  ApplyVolumeToAllSounds();
  if (SOUND* voice = g_TextSystem.lineVoice.GetAttached()) voice->SetVolume(g_VoiceVolume.load());
}

// The game's own volumes: stored, checked and applied even when out of range.
void SetGameVolume(std::atomic<int32_t>& volume, int32_t value, void (*apply)())
{
  volume = value;
  CheckVolume(value);
  apply();
}

// A mixer line's set and get: nothing under option 0. A line that cannot be read answers -1 and
// keeps the volume it had.
void SetLine(std::atomic<int32_t>& volume, const CMIXERCONTROL& control, int32_t value)
{
  if (LeavesSystemMixerAlone()) return;
  volume = value;
  CheckVolume(value);
  control.SetVolume(value);
}

int32_t GetLine(std::atomic<int32_t>& volume, const CMIXERCONTROL& control)
{
  // Under option 0 the answer is the stored volume; the line is not asked.
  if (LeavesSystemMixerAlone()) return volume.load();
  const int level = control.GetVolume();
  if (level < 0) return -1;
  volume = level;
  return level;
}

}  // namespace

void OpenMixerLines(HWND window, bool leaveSystemMixer)
{
  if (!leaveSystemMixer && g_Mixer.Open(window))
    for (const MIXERHANDLE& h : kMixerHandles) *h.handle = g_Mixer.GetControl(h.line, h.control, h.useTable);
  // A line that cannot be read gives a negative level, which max turns into 0: -1 becomes 0, while
  // 90 stays 90.
  for (const LINEVOLUME& l : kMixerLines) *l.volume = std::max(0, l.control->GetVolume());
  g_StreamVolume = MIXER_LEVEL_MAX;
  g_SoundVolume = MIXER_LEVEL_MAX;
  g_VoiceVolume = MIXER_LEVEL_MAX;
}

void CloseMixerLines()
{
  for (const MIXERHANDLE& h : kMixerHandles) h.handle->Clear();
  g_Mixer.Close();
}

int CMIXERCOMMAND::MixerSetLineA()
{
  SetLine(g_MasterVolume, g_MasterVolumeControl, GetArgInt(0));
  return resultCode;
}

int CMIXERCOMMAND::MixerSetLineB()
{
  SetLine(g_WaveVolume, g_WaveVolumeControl, GetArgInt(0));
  return resultCode;
}

int CMIXERCOMMAND::MixerSetCd()
{
  SetLine(g_CdVolume, g_CdVolumeControl, GetArgInt(0));
  return resultCode;
}

int CMIXERCOMMAND::MixerSetStream()
{
  SetGameVolume(g_StreamVolume, GetArgInt(0), ApplyStreamVolume);
  return resultCode;
}

int CMIXERCOMMAND::MixerSetSound()
{
  SetGameVolume(g_SoundVolume, GetArgInt(0), ApplyVolumeToAllSounds);
  return resultCode;
}

int CMIXERCOMMAND::MixerSetVoice()
{
  SetGameVolume(g_VoiceVolume, GetArgInt(0), ApplyVoiceVolume);
  return resultCode;
}

int CMIXERCOMMAND::MixerSetAll()
{
  // Elements past the array's end are not read: their volumes stay as they are.
  const int32_t* values = GetArgIntPtr(0);
  // At most six elements count. With four left in the array, master, wave, stream and CD are set,
  // and sound and voice keep their values; with none, neither loop reads the pointer.
  const int64_t present = std::min<int64_t>(GetArgElements(0, KIND_INT), kMixerVolumes);
  // A pass of its own, so the range checks are done before the first volume changes.
  for (int64_t i = 0; i < present; ++i) CheckVolume(values[i]);
  for (int64_t i = 0; i < present; ++i) *kVolumes[i] = values[i];
  // Under option 0 the line volumes have still been stored above, unlike in SetLine; only the
  // write to the lines is left out. Otherwise all three lines are written, those the array did not
  // reach with their stored volume.
  if (!LeavesSystemMixerAlone())
    for (const LINEVOLUME& l : kMixerLines) l.control->SetVolume(l.volume->load());
  ApplyStreamVolume();
  // This covers the sound effects too, since it starts with ApplyVolumeToAllSounds.
  ApplyVoiceVolume();
  return resultCode;
}

int CMIXERCOMMAND::MixerGetLineA()
{
  g_ResultQueue.staging.intValue = GetLine(g_MasterVolume, g_MasterVolumeControl);
  return resultCode;
}

int CMIXERCOMMAND::MixerGetLineB()
{
  g_ResultQueue.staging.intValue = GetLine(g_WaveVolume, g_WaveVolumeControl);
  return resultCode;
}

int CMIXERCOMMAND::MixerGetCd()
{
  g_ResultQueue.staging.intValue = GetLine(g_CdVolume, g_CdVolumeControl);
  return resultCode;
}

int CMIXERCOMMAND::MixerGetStream()
{
  g_ResultQueue.staging.intValue = g_StreamVolume.load();
  return resultCode;
}

int CMIXERCOMMAND::MixerGetSound()
{
  g_ResultQueue.staging.intValue = g_SoundVolume.load();
  return resultCode;
}

int CMIXERCOMMAND::MixerGetVoice()
{
  g_ResultQueue.staging.intValue = g_VoiceVolume.load();
  return resultCode;
}

// Reports the stored volumes without asking the mixer, so a level changed outside the engine shows
// here only after GetLine has read that line.
int CMIXERCOMMAND::MixerGetAll()
{
  int32_t* values = GetArgIntPtr(0);
  const int64_t present = std::min<int64_t>(GetArgElements(0, KIND_INT), kMixerVolumes);
  for (int64_t i = 0; i < present; ++i) values[i] = kVolumes[i]->load();
  return resultCode;
}
