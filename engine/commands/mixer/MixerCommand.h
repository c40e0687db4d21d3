// Command group 18: the six volumes on the 0..127 scale: the master, wave and CD lines of the
// system mixer, and the game's own stream music, sound effects and voices.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>
#include "audio/cMixer.h"
#include "audio/cMixerControl.h"
#include "commands/mixer/MixerCodes.h"
#include "script/Command.h"
#include "script/CommandTable.h"

// The system mixer and the handles on its lines, taken at start-up unless option 0 is set; empty
// handles fail quietly. Used by this group, the CD fades (timer thread) and the volume page.
extern CMIXER g_Mixer;
extern CMIXERCONTROL g_MasterVolumeControl;
extern CMIXERCONTROL g_MasterMuteControl;
extern CMIXERCONTROL g_WaveVolumeControl;
extern CMIXERCONTROL g_WaveMuteControl;
extern CMIXERCONTROL g_CdVolumeControl;
extern CMIXERCONTROL g_CdMuteControl;
// The three mixer volumes; the stream, sound and voice volumes stand beside their sounds
// (g_StreamVolume, g_SoundVolume, g_VoiceVolume). The CD fades move g_CdVolume on their timer.
extern std::atomic<int32_t> g_MasterVolume;
extern std::atomic<int32_t> g_WaveVolume;
extern std::atomic<int32_t> g_CdVolume;

// The order of MixerSetAll and MixerGetAll.
enum MIXERVOLUME { VOLUME_MASTER, VOLUME_WAVE, VOLUME_STREAM, VOLUME_CD, VOLUME_SOUND, VOLUME_VOICE, kMixerVolumes };

// The start-up step: unless the system mixer is left alone, opens it for the window and takes the
// six handles; the master, wave and CD volumes are then what their lines hold (0 for a line that
// cannot be read), the other three 127.
void OpenMixerLines(HWND window, bool leaveSystemMixer);
// The shutdown step: empties the handles and closes the mixer.
void CloseMixerLines();

class CMIXERCOMMAND : public CCOMMANDGROUP<CMIXERCOMMAND> {
public:
  // From MIXER_COMMAND_LIST.
  static const CCOMMANDTABLE<CMIXERCOMMAND>& Table();

  int MixerSetLineA();
  int MixerSetLineB();
  int MixerSetStream();
  int MixerSetCd();
  int MixerSetSound();
  int MixerSetVoice();
  int MixerSetAll();
  int MixerGetLineA();
  int MixerGetLineB();
  int MixerGetStream();
  int MixerGetCd();
  int MixerGetSound();
  int MixerGetVoice();
  int MixerGetAll();
};

extern CMIXERCOMMAND g_MixerCommand;
