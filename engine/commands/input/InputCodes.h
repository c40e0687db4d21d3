// The statement codes of command group 10, input. Header-only: the game writer and the tests
// write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table. Codes
// 0x0a05 and 0x0a0a are not used.
#define INPUT_COMMAND_LIST(X)                                                                         \
  X(CMD_INPUT_WAIT_KEY, 0x0a01, InputWaitKey, InputWaitKey, false)                                    \
  X(CMD_INPUT_WAIT_CLICK, 0x0a02, InputWaitClick, InputWaitClick, false)                              \
  X(CMD_INPUT_WAIT_PAD, 0x0a03, InputWaitPad, InputWaitPad, false)                                    \
  X(CMD_INPUT_WAIT_ANY, 0x0a04, InputWaitAny, InputWaitAny, false)                                    \
  X(CMD_INPUT_WAIT_KEY_RELEASE, 0x0a06, InputWaitKeyRelease, InputWaitKeyRelease, false)              \
  X(CMD_INPUT_WAIT_CLICK_RELEASE, 0x0a07, InputWaitClickRelease, InputWaitClickRelease, false)        \
  X(CMD_INPUT_WAIT_KEY_RELEASE_FREE, 0x0a08, InputWaitKeyReleaseFree, InputWaitKeyReleaseFree, false) \
  X(CMD_INPUT_WAIT_ALL_RELEASE, 0x0a09, InputWaitAllRelease, InputWaitAllRelease, false)              \
  X(CMD_INPUT_TEST_KEY_DOWN, 0x0a0b, InputTestKeyDown, InputTestKeyDown, false)                       \
  X(CMD_INPUT_TEST_CLICK_DOWN, 0x0a0c, InputTestClickDown, InputTestClickDown, false)                 \
  X(CMD_INPUT_TEST_PAD_DOWN, 0x0a0d, InputTestPadDown, InputTestPadDown, false)                       \
  X(CMD_INPUT_TEST_ANY_DOWN, 0x0a0e, InputTestAnyDown, InputTestAnyDown, false)                       \
  X(CMD_INPUT_TEST_KEY_EDGE, 0x0a0f, InputTestKeyEdge, InputTestKeyEdge, false)                       \
  X(CMD_INPUT_TEST_CLICK_EDGE, 0x0a10, InputTestClickEdge, InputTestClickEdge, false)                 \
  X(CMD_INPUT_TEST_PAD_EDGE, 0x0a11, InputTestPadEdge, InputTestPadEdge, false)                       \
  X(CMD_INPUT_TEST_ANY_EDGE, 0x0a12, InputTestAnyEdge, InputTestAnyEdge, false)                       \
  X(CMD_INPUT_GET_MOUSE_POS, 0x0a13, InputGetMousePos, InputGetMousePos, false)                       \
  X(CMD_INPUT_SET_MOUSE_POS, 0x0a14, InputSetMousePos, InputSetMousePos, false)                       \
  X(CMD_INPUT_CLEAR, 0x0a15, InputClear, InputClear, false)                                           \
  X(CMD_INPUT_SET_IDLE_SCRIPT, 0x0a16, InputSetIdleScript, InputSetIdleScript, false)                 \
  X(CMD_KEY_ASSIGN_GET_KEY, 0x0a17, KeyAssignGetKey, KeyAssignGetKey, false)                          \
  X(CMD_KEY_ASSIGN_GET_PAD, 0x0a18, KeyAssignGetPad, KeyAssignGetPad, false)                          \
  X(CMD_KEY_ASSIGN_SET_KEY, 0x0a19, KeyAssignSetKey, KeyAssignSetKey, false)                          \
  X(CMD_KEY_ASSIGN_SET_PAD, 0x0a1a, KeyAssignSetPad, KeyAssignSetPad, false)                          \
  X(CMD_INPUT_POP_DOWN, 0x0a1b, InputPopDown, InputPopDown, false)                                    \
  X(CMD_INPUT_POP_UP, 0x0a1c, InputPopUp, InputPopUp, false)                                          \
  X(CMD_INPUT_FLUSH_DOWN, 0x0a1d, InputFlushDown, InputFlushDown, false)                              \
  X(CMD_INPUT_FLUSH_UP, 0x0a1e, InputFlushUp, InputFlushUp, false)                                    \
  X(CMD_INPUT_FLUSH_ALL, 0x0a1f, InputFlushAll, InputFlushAll, false)

// Takes the numbers from the list above, so a statement is added there and not here. The high byte
// of a code is the group and the low byte the statement within it: in 0x0a13, 0x0a is group 10 and
// 0x13 is statement 19. Since each row states its number outright, inserting or moving a row does
// not shift the others, and the gaps can stay. A number already in use must keep its meaning,
// because statements are written with it, and a new row needs a number no other row has.
enum INPUTCODE : int32_t { INPUT_COMMAND_LIST(COMMAND_CODE) };
