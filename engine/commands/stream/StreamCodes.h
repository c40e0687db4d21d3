// The statement codes of command group 3, the music streams. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define STREAM_COMMAND_LIST(X)                                                           \
  X(CMD_STREAM_PLAY, 0x0300, StreamPlay, Play, false)                                    \
  X(CMD_STREAM_SET_LOOP, 0x0301, StreamSetLoop, SetLoop, false)                          \
  X(CMD_STREAM_STOP_ALL, 0x0302, StreamStopAll, StopAll, false)                          \
  X(CMD_STREAM_FADE_IN, 0x0303, StreamFadeIn, FadeIn, false)                             \
  X(CMD_STREAM_FADE_OUT, 0x0304, StreamFadeOut, FadeOut, false)                          \
  X(CMD_STREAM_CROSS_FADE, 0x0305, StreamCrossFade, CrossFade, false)                    \
  X(CMD_STREAM_SET_CHANNEL_FLAGS, 0x0306, StreamSetChannelFlags, SetChannelFlags, false) \
  X(CMD_STREAM_SET_ENABLED, 0x0307, StreamSetEnabled, SetEnabled, false)                 \
  X(CMD_STREAM_IS_ENABLED, 0x0308, StreamIsEnabled, IsEnabled, false)                    \
  X(CMD_STREAM_GET_FILE_NAME, 0x0309, StreamGetFileName, GetFileName, false)             \
  X(CMD_STREAM_IS_PLAYING, 0x030a, StreamIsPlaying, IsPlaying, false)                    \
  X(CMD_STREAM_IS_LOOPING, 0x030b, StreamIsLooping, IsLooping, false)                    \
  X(CMD_STREAM_IS_FADING, 0x030c, StreamIsFading, IsFading, false)

enum STREAMCODE : int32_t { STREAM_COMMAND_LIST(COMMAND_CODE) };
