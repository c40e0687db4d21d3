// The statement codes of command group 13, rectangle lists and their hit test. Header-only: the
// game writer and the tests write statements by these names.
#pragma once
#include <cstdint>

enum RECTLISTCODE : int32_t {
  // Loading and releasing.
  CMD_RECT_LIST_LOAD = 0x0d00,
  CMD_RECT_LIST_LOAD_LIST = 0x0d01,
  CMD_RECT_LIST_CLEAR = 0x0d02,
  CMD_RECT_LIST_RELEASE = 0x0d03,

  // Entries.
  CMD_RECT_LIST_SET = 0x0d04,
  CMD_RECT_LIST_SET_VAR = 0x0d05,
  CMD_RECT_LIST_GET = 0x0d06,
  CMD_RECT_LIST_GET_VAR = 0x0d07,
  CMD_RECT_LIST_HIT_TEST = 0x0d08,
  CMD_RECT_LIST_ADD = 0x0d09,
  CMD_RECT_LIST_ADD_VAR = 0x0d0a,
  CMD_RECT_LIST_REMOVE = 0x0d0b,

  // From a sprite's animation frames.
  CMD_RECT_LIST_FROM_ANIMATION = 0x0d0c,
  CMD_RECT_LIST_FROM_ANIMATION2 = 0x0d0d,
};
