// The statement codes of command group 3, the music streams. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>

enum STREAMCODE : int32_t {
  CMD_STREAM_PLAY = 0x0300,
  CMD_STREAM_SET_LOOP = 0x0301,
  CMD_STREAM_STOP_ALL = 0x0302,
  CMD_STREAM_FADE_IN = 0x0303,
  CMD_STREAM_FADE_OUT = 0x0304,
  CMD_STREAM_CROSS_FADE = 0x0305,
  CMD_STREAM_SET_CHANNEL_FLAGS = 0x0306,
  CMD_STREAM_SET_ENABLED = 0x0307,
  CMD_STREAM_IS_ENABLED = 0x0308,
  CMD_STREAM_GET_FILE_NAME = 0x0309,
  CMD_STREAM_IS_PLAYING = 0x030a,
  CMD_STREAM_IS_LOOPING = 0x030b,
  CMD_STREAM_IS_FADING = 0x030c,
};
