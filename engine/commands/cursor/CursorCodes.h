// The statement codes of command group 20, the mouse cursor. Header-only: the game writer and the
// tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table. Codes
// 0x1402 and 0x1405-0x1408 are not used.
#define CURSOR_COMMAND_LIST(X)                                                                    \
  X(CMD_CURSOR_LOAD, 0x1400, CursorLoad, CursorLoad, false)                                       \
  X(CMD_CURSOR_SET_SPRITE, 0x1401, CursorSetSprite, CursorSetSprite, false)                       \
  X(CMD_MOUSE_MOVE_TO, 0x1403, MouseMoveTo, MouseMoveTo, false)                                   \
  X(CMD_CURSOR_SET_BITMAP_DISPLAY, 0x1404, CursorSetBitmapDisplay, CursorSetBitmapDisplay, false) \
  X(CMD_CURSOR_GET_BITMAP_DISPLAY, 0x1409, CursorGetBitmapDisplay, CursorGetBitmapDisplay, false)

enum CURSORCODE : int32_t { CURSOR_COMMAND_LIST(COMMAND_CODE) };
