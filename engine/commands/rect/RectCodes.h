// The statement codes of command group 12, rectangle arithmetic. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define RECT_COMMAND_LIST(X)                                                    \
  X(CMD_RECT_SET, 0x0c00, RectSet, RectSet, false)                              \
  X(CMD_RECT_GET, 0x0c01, RectGet, RectGet, false)                              \
  X(CMD_RECT_CONTAINS, 0x0c02, RectContains, RectContains, false)               \
  X(CMD_RECT_OFFSET, 0x0c03, RectOffset, RectOffset, false)                     \
  X(CMD_RECT_MOVE_TO_ORIGIN, 0x0c04, RectMoveToOrigin, RectMoveToOrigin, false) \
  X(CMD_RECT_MOVE_TO, 0x0c05, RectMoveTo, RectMoveTo, false)                    \
  X(CMD_RECT_WIDTH, 0x0c06, RectWidth, RectWidth, false)                        \
  X(CMD_RECT_HEIGHT, 0x0c07, RectHeight, RectHeight, false)

enum RECTCODE : int32_t { RECT_COMMAND_LIST(COMMAND_CODE) };
