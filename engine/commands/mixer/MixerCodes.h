// The statement codes of command group 18, the six volumes. Header-only: the game writer and the
// tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define MIXER_COMMAND_LIST(X)                                            \
  X(CMD_MIXER_SET_LINE_A, 0x1200, MixerSetLineA, MixerSetLineA, false)   \
  X(CMD_MIXER_SET_LINE_B, 0x1201, MixerSetLineB, MixerSetLineB, false)   \
  X(CMD_MIXER_SET_STREAM, 0x1202, MixerSetStream, MixerSetStream, false) \
  X(CMD_MIXER_SET_CD, 0x1203, MixerSetCd, MixerSetCd, false)             \
  X(CMD_MIXER_SET_SOUND, 0x1204, MixerSetSound, MixerSetSound, false)    \
  X(CMD_MIXER_SET_VOICE, 0x1205, MixerSetVoice, MixerSetVoice, false)    \
  X(CMD_MIXER_SET_ALL, 0x1206, MixerSetAll, MixerSetAll, false)          \
  X(CMD_MIXER_GET_LINE_A, 0x1207, MixerGetLineA, MixerGetLineA, false)   \
  X(CMD_MIXER_GET_LINE_B, 0x1208, MixerGetLineB, MixerGetLineB, false)   \
  X(CMD_MIXER_GET_STREAM, 0x1209, MixerGetStream, MixerGetStream, false) \
  X(CMD_MIXER_GET_CD, 0x120a, MixerGetCd, MixerGetCd, false)             \
  X(CMD_MIXER_GET_SOUND, 0x120b, MixerGetSound, MixerGetSound, false)    \
  X(CMD_MIXER_GET_VOICE, 0x120c, MixerGetVoice, MixerGetVoice, false)    \
  X(CMD_MIXER_GET_ALL, 0x120d, MixerGetAll, MixerGetAll, false)

enum MIXERCODE : int32_t { MIXER_COMMAND_LIST(COMMAND_CODE) };
