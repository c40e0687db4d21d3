// The statement codes of command group 17, a script's own place of execution. Header-only: the
// game writer and the tests write statements by these names.
#pragma once
#include <cstdint>

enum FUNCTIONCODE : int32_t {
  CMD_SCRIPT_GET_POSITION = 0x1100,
  CMD_SCRIPT_SET_POSITION = 0x1101,
  CMD_WATCH_TEXT_LOCATION = 0x1102,
  CMD_SCRIPT_GET_NAME = 0x1103,
  CMD_SCRIPT_GET_CALLER = 0x1104,
};
