// The statement codes of command group 9, the typed data files. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>

enum FILECODE : int32_t {
  CMD_FILE_OPEN_READ = 0x0900,
  CMD_FILE_OPEN_WRITE = 0x0901,
  CMD_FILE_READ = 0x0902,
  CMD_FILE_WRITE = 0x0903,
  CMD_FILE_CLOSE = 0x0904,
  CMD_FILE_GET_TIME = 0x0905,
  CMD_FILE_GET_SIZE = 0x0906,
  CMD_FILE_DELETE = 0x0908,
  CMD_FILE_EXISTS = 0x0909,
};
