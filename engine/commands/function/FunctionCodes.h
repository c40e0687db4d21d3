// The statement codes of command group 17, a script's own place of execution. Header-only: the
// game writer and the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define FUNCTION_COMMAND_LIST(X)                                                  \
  X(CMD_SCRIPT_GET_POSITION, 0x1100, ScriptGetPosition, ScriptGetPosition, false) \
  X(CMD_SCRIPT_SET_POSITION, 0x1101, ScriptSetPosition, ScriptSetPosition, false) \
  X(CMD_WATCH_TEXT_LOCATION, 0x1102, WatchTextLocation, WatchTextLocation, false) \
  X(CMD_SCRIPT_GET_NAME, 0x1103, ScriptGetName, ScriptGetName, false)             \
  X(CMD_SCRIPT_GET_CALLER, 0x1104, ScriptGetCaller, ScriptGetCaller, false)

enum FUNCTIONCODE : int32_t { FUNCTION_COMMAND_LIST(COMMAND_CODE) };
