// The statement codes of command group 21, the button groups. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table. Codes
// 0x1506, 0x1507 and 0x150c are not used.
#define BUTTON_COMMAND_LIST(X)                                                                    \
  X(CMD_BUTTON_ADD, 0x1500, ButtonAdd, ButtonAdd, false)                                          \
  X(CMD_BUTTON_CLEAR, 0x1501, ButtonClear, ButtonClear, false)                                    \
  X(CMD_BUTTON_RELEASE, 0x1502, ButtonRelease, ButtonRelease, false)                              \
  X(CMD_BUTTON_RESET, 0x1503, ButtonReset, ButtonReset, false)                                    \
  X(CMD_BUTTON_UPDATE, 0x1504, ButtonUpdate, ButtonUpdate, false)                                 \
  X(CMD_BUTTON_NOP, 0x1505, ButtonNop, ButtonNop, false)                                          \
  X(CMD_BUTTON_SET_MESSAGE_SCRIPT, 0x1508, ButtonSetMessageScript, ButtonSetMessageScript, false) \
  X(CMD_BUTTON_SET_VISIBLE, 0x1509, ButtonSetVisible, ButtonSetVisible, false)                    \
  X(CMD_BUTTON_SET_FORCED_FRAME, 0x150a, ButtonSetForcedFrame, ButtonSetForcedFrame, false)       \
  X(CMD_BUTTON_IS_VISIBLE, 0x150b, ButtonIsVisible, ButtonIsVisible, false)                       \
  X(CMD_BUTTON_HIT_TEST, 0x150d, ButtonHitTest, ButtonHitTest, false)                             \
  X(CMD_BUTTON_SET_SIZE, 0x150e, ButtonSetSize, ButtonSetSize, false)                             \
  X(CMD_BUTTON_SET_POSITION, 0x150f, ButtonSetPosition, ButtonSetPosition, false)                 \
  X(CMD_BUTTON_SET_SOUNDS, 0x1510, ButtonSetSounds, ButtonSetSounds, false)                       \
  X(CMD_BUTTON_SET_NEXT_KEYS, 0x1511, ButtonSetNextKeys, ButtonSetNextKeys, false)                \
  X(CMD_BUTTON_SET_PREV_KEYS, 0x1512, ButtonSetPrevKeys, ButtonSetPrevKeys, false)                \
  X(CMD_BUTTON_SET_DECIDE_KEYS, 0x1513, ButtonSetDecideKeys, ButtonSetDecideKeys, false)          \
  X(CMD_BUTTON_GET_RECT, 0x1514, ButtonGetRect, ButtonGetRect, false)                             \
  X(CMD_BUTTON_GET_RECT_VAR, 0x1515, ButtonGetRectVar, ButtonGetRectVar, false)                   \
  X(CMD_BUTTON_SET_MOUSE_ENABLED, 0x1516, ButtonSetMouseEnabled, ButtonSetMouseEnabled, false)    \
  X(CMD_BUTTON_IS_MOUSE_ENABLED, 0x1517, ButtonIsMouseEnabled, ButtonIsMouseEnabled, false)       \
  X(CMD_BUTTON_SET_SPRITE, 0x1518, ButtonSetSprite, ButtonSetSprite, false)                       \
  X(CMD_BUTTON_CLEAR_EVENTS, 0x1519, ButtonClearEvents, ButtonClearEvents, false)                 \
  X(CMD_BUTTON_SET_ENABLED, 0x151a, ButtonSetEnabled, ButtonSetEnabled, false)                    \
  X(CMD_BUTTON_IS_ENABLED, 0x151b, ButtonIsEnabled, ButtonIsEnabled, false)                       \
  X(CMD_BUTTON_SET_FOCUS, 0x151c, ButtonSetFocus, ButtonSetFocus, false)

enum BUTTONCODE : int32_t { BUTTON_COMMAND_LIST(COMMAND_CODE) };
