// The statement codes of command group 16, the string lists. Header-only: the game writer and the
// tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define LISTSTRING_COMMAND_LIST(X)                                       \
  X(CMD_LIST_STR_CLEAR, 0x1000, ListStrClear, ListStrClear, false)       \
  X(CMD_LIST_STR_RELEASE, 0x1001, ListStrRelease, ListStrRelease, false) \
  X(CMD_LIST_STR_LOAD, 0x1002, ListStrLoad, ListStrLoad, false)          \
  X(CMD_LIST_STR_COUNT, 0x1003, ListStrCount, ListStrCount, false)       \
  X(CMD_LIST_STR_GET, 0x1004, ListStrGet, ListStrGet, false)             \
  X(CMD_LIST_STR_ADD, 0x1005, ListStrAdd, ListStrAdd, false)             \
  X(CMD_LIST_STR_REMOVE, 0x1006, ListStrRemove, ListStrRemove, false)    \
  X(CMD_LIST_STR_FIND, 0x1007, ListStrFind, ListStrFind, false)          \
  X(CMD_LIST_STR_INSERT, 0x1008, ListStrInsert, ListStrInsert, false)    \
  X(CMD_LIST_STR_SAVE, 0x1009, ListStrSave, ListStrSave, false)

enum LISTSTRINGCODE : int32_t { LISTSTRING_COMMAND_LIST(COMMAND_CODE) };
