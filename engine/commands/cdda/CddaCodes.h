// The statement codes of command group 5, the CD audio. Header-only: the game writer and the tests
// write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define CDDA_COMMAND_LIST(X)                                     \
  X(CMD_CD_PLAY, 0x0500, CdPlay, Play, false)                    \
  X(CMD_CD_STOP, 0x0501, CdStop, Stop, false)                    \
  X(CMD_CD_FADE_IN, 0x0502, CdFadeIn, FadeIn, false)             \
  X(CMD_CD_FADE_OUT, 0x0503, CdFadeOut, FadeOut, false)          \
  X(CMD_CD_SET_ENABLED, 0x0504, CdSetEnabled, SetEnabled, false) \
  X(CMD_CD_IS_ENABLED, 0x0505, CdIsEnabled, IsEnabled, false)    \
  X(CMD_CD_GET_TRACK, 0x0506, CdGetTrack, GetTrack, false)       \
  X(CMD_CD_IS_PLAYING, 0x0507, CdIsPlaying, IsPlaying, false)    \
  X(CMD_CD_IS_LOOPING, 0x0508, CdIsLooping, IsLooping, false)    \
  X(CMD_CD_IS_FADING, 0x0509, CdIsFading, IsFading, false)

enum CDDACODE : int32_t { CDDA_COMMAND_LIST(COMMAND_CODE) };
