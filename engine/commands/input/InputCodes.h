// The statement codes of command group 10, input. Header-only: the game writer and the tests
// write statements by these names. The queue statements are built; the waits and tests of the
// keyboard, mouse and joystick come with the input objects.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define INPUT_COMMAND_LIST(X)                                            \
  X(CMD_INPUT_POP_DOWN, 0x0a1b, InputPopDown, InputPopDown, false)       \
  X(CMD_INPUT_POP_UP, 0x0a1c, InputPopUp, InputPopUp, false)             \
  X(CMD_INPUT_FLUSH_DOWN, 0x0a1d, InputFlushDown, InputFlushDown, false) \
  X(CMD_INPUT_FLUSH_UP, 0x0a1e, InputFlushUp, InputFlushUp, false)       \
  X(CMD_INPUT_FLUSH_ALL, 0x0a1f, InputFlushAll, InputFlushAll, false)

enum INPUTCODE : int32_t { INPUT_COMMAND_LIST(COMMAND_CODE) };
