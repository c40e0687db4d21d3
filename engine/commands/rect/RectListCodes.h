// The statement codes of command group 13, rectangle lists and their hit test. Header-only: the
// game writer and the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define RECTLIST_COMMAND_LIST(X)                                                               \
  /* Loading and releasing. */                                                                 \
  X(CMD_RECT_LIST_LOAD, 0x0d00, RectListLoad, RectListLoad, false)                             \
  X(CMD_RECT_LIST_LOAD_LIST, 0x0d01, RectListLoadList, RectListLoadList, false)                \
  X(CMD_RECT_LIST_CLEAR, 0x0d02, RectListClear, RectListClear, false)                          \
  X(CMD_RECT_LIST_RELEASE, 0x0d03, RectListRelease, RectListRelease, false)                    \
  /* Entries. */                                                                               \
  X(CMD_RECT_LIST_SET, 0x0d04, RectListSet, RectListSet, false)                                \
  X(CMD_RECT_LIST_SET_VAR, 0x0d05, RectListSetVar, RectListSetVar, false)                      \
  X(CMD_RECT_LIST_GET, 0x0d06, RectListGet, RectListGet, false)                                \
  X(CMD_RECT_LIST_GET_VAR, 0x0d07, RectListGetVar, RectListGetVar, false)                      \
  X(CMD_RECT_LIST_HIT_TEST, 0x0d08, RectListHitTest, RectListHitTest, false)                   \
  X(CMD_RECT_LIST_ADD, 0x0d09, RectListAdd, RectListAdd, false)                                \
  X(CMD_RECT_LIST_ADD_VAR, 0x0d0a, RectListAddVar, RectListAddVar, false)                      \
  X(CMD_RECT_LIST_REMOVE, 0x0d0b, RectListRemove, RectListRemove, false)                       \
  /* From a sprite's animation frames. */                                                      \
  X(CMD_RECT_LIST_FROM_ANIMATION, 0x0d0c, RectListFromAnimation, RectListFromAnimation, false) \
  X(CMD_RECT_LIST_FROM_ANIMATION2, 0x0d0d, RectListFromAnimation2, RectListFromAnimation2, false)

enum RECTLISTCODE : int32_t { RECTLIST_COMMAND_LIST(COMMAND_CODE) };
