// The statement codes of command group 2, the sound variables. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define SOUND_COMMAND_LIST(X)                                                \
  X(CMD_SOUND_LOAD, 0x0200, SoundLoad, Load, false)                          \
  X(CMD_SOUND_LOAD_LIST, 0x0201, SoundLoadList, LoadList, false)             \
  X(CMD_SOUND_NOP1, 0x0202, SoundNop1, Nop, false)                           \
  X(CMD_SOUND_RELEASE_RANGE, 0x0203, SoundReleaseRange, ReleaseRange, false) \
  X(CMD_SOUND_PLAY, 0x0204, SoundPlay, Play, false)                          \
  X(CMD_SOUND_NOP2, 0x0205, SoundNop2, Nop, false)                           \
  X(CMD_SOUND_WAIT, 0x0206, SoundWait, Wait, false)                          \
  X(CMD_SOUND_LOAD_FADE_IN, 0x0207, SoundLoadFadeIn, LoadFadeIn, false)      \
  X(CMD_SOUND_FADE_OUT, 0x0208, SoundFadeOut, FadeOut, false)                \
  X(CMD_SOUND_SET_FLAGS, 0x0209, SoundSetFlags, SetFlags, false)             \
  X(CMD_SOUND_SET_ENABLED, 0x020a, SoundSetEnabled, SetEnabled, false)       \
  X(CMD_SOUND_IS_ENABLED, 0x020b, SoundIsEnabled, IsEnabled, false)          \
  X(CMD_SOUND_GET_FILE_NAME, 0x020c, SoundGetFileName, GetFileName, false)   \
  X(CMD_SOUND_IS_PLAYING, 0x020d, SoundIsPlaying, IsPlaying, false)          \
  X(CMD_SOUND_IS_LOOPING, 0x020e, SoundIsLooping, IsLooping, false)          \
  X(CMD_SOUND_IS_FADING, 0x020f, SoundIsFading, IsFading, false)             \
  X(CMD_SOUND_IS_EMPTY, 0x0210, SoundIsEmpty, IsEmpty, false)                \
  X(CMD_SOUND_SET_VOLUME, 0x0211, SoundSetVolume, SetVolume, false)          \
  X(CMD_SOUND_GET_VOLUME, 0x0212, SoundGetVolume, GetVolume, false)          \
  X(CMD_SOUND_GET_LEVEL, 0x0213, SoundGetLevel, GetLevel, false)             \
  X(CMD_SOUND_SET_KIND, 0x0214, SoundSetKind, SetKind, false)                \
  X(CMD_SOUND_GET_KIND, 0x0215, SoundGetKind, GetKind, false)                \
  X(CMD_SOUND_STOP_RANGE, 0x0216, SoundStopRange, StopRange, false)

// Numbers the sound statements by expanding the list above, which the group's command table also
// expands, so codes and handlers stay paired in one place. The high byte of a code is the group,
// 2, and the low byte counts up from 0 without gaps: 0x0213 is group 2, entry 19. Each row gives
// the code's name, its number, a statement name and the method that handles it. Two rows share the
// method Nop, which keeps their numbers occupied while doing nothing. Scripts are stored with
// these numbers, so a new statement belongs at the end of the list.
enum SOUNDCODE : int32_t { SOUND_COMMAND_LIST(COMMAND_CODE) };
