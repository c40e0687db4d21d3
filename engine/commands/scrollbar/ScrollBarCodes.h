// The statement codes of command group 26, the scripts' scroll bars. Header-only: the game writer
// and the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define SCROLLBAR_COMMAND_LIST(X)                                                 \
  X(CMD_SCROLLBAR_DEFINE, 0x1a00, ScrollBarDefine, ScrollBarDefine, false)        \
  X(CMD_SCROLLBAR_UPDATE, 0x1a01, ScrollBarUpdate, ScrollBarUpdate, false)        \
  X(CMD_SCROLLBAR_GET_THUMB, 0x1a02, ScrollBarGetThumb, ScrollBarGetThumb, false) \
  X(CMD_SCROLLBAR_GET_VALUE, 0x1a03, ScrollBarGetValue, ScrollBarGetValue, false) \
  X(CMD_SCROLLBAR_SET_VALUE, 0x1a04, ScrollBarSetValue, ScrollBarSetValue, false)

enum SCROLLBARCODE : int32_t { SCROLLBAR_COMMAND_LIST(COMMAND_CODE) };
