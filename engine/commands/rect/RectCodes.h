// The statement codes of command group 12, rectangle arithmetic. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>

enum RECTCODE : int32_t {
  CMD_RECT_SET = 0x0c00,
  CMD_RECT_GET = 0x0c01,
  CMD_RECT_CONTAINS = 0x0c02,
  CMD_RECT_OFFSET = 0x0c03,
  CMD_RECT_MOVE_TO_ORIGIN = 0x0c04,
  CMD_RECT_MOVE_TO = 0x0c05,
  CMD_RECT_WIDTH = 0x0c06,
  CMD_RECT_HEIGHT = 0x0c07,
};
