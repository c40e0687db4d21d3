// The statement codes of command group 14, the movies. Header-only: the game writer and the tests
// write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define MOVIE_COMMAND_LIST(X)                                       \
  X(CMD_MOVIE_OPEN, 0x0e00, MovieOpen, OpenMovie, false)            \
  X(CMD_MOVIE_PLAY, 0x0e01, MoviePlay, PlayMovie, false)            \
  X(CMD_MOVIE_STOP, 0x0e02, MovieStop, StopMovie, false)            \
  X(CMD_MOVIE_IS_PLAYING, 0x0e03, MovieIsPlaying, IsPlaying, false) \
  X(CMD_MOVIE_SET_VOLUME, 0x0e04, MovieSetVolume, SetVolume, false) \
  X(CMD_MOVIE_GET_VALUE, 0x0e05, MovieGetValue, GetValue, false)

enum MOVIECODE : int32_t { MOVIE_COMMAND_LIST(COMMAND_CODE) };
