// The statement codes of command group 16, the string lists. Header-only: the game writer and the
// tests write statements by these names.
#pragma once
#include <cstdint>

enum LISTSTRINGCODE : int32_t {
  CMD_LIST_STR_CLEAR = 0x1000,
  CMD_LIST_STR_RELEASE = 0x1001,
  CMD_LIST_STR_LOAD = 0x1002,
  CMD_LIST_STR_COUNT = 0x1003,
  CMD_LIST_STR_GET = 0x1004,
  CMD_LIST_STR_ADD = 0x1005,
  CMD_LIST_STR_REMOVE = 0x1006,
  CMD_LIST_STR_FIND = 0x1007,
  CMD_LIST_STR_INSERT = 0x1008,
  CMD_LIST_STR_SAVE = 0x1009,
};
