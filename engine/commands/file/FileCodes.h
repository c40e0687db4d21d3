// The statement codes of command group 9, the typed data files. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define FILE_COMMAND_LIST(X)                                          \
  X(CMD_FILE_OPEN_READ, 0x0900, FileOpenRead, FileOpenRead, false)    \
  X(CMD_FILE_OPEN_WRITE, 0x0901, FileOpenWrite, FileOpenWrite, false) \
  X(CMD_FILE_READ, 0x0902, FileRead, FileRead, false)                 \
  X(CMD_FILE_WRITE, 0x0903, FileWrite, FileWrite, false)              \
  X(CMD_FILE_CLOSE, 0x0904, FileClose, FileClose, false)              \
  X(CMD_FILE_GET_TIME, 0x0905, FileGetTime, FileGetTime, false)       \
  X(CMD_FILE_GET_SIZE, 0x0906, FileGetSize, FileGetSize, false)       \
  X(CMD_FILE_DELETE, 0x0908, FileDelete, FileDelete, false)           \
  X(CMD_FILE_EXISTS, 0x0909, FileExists, FileExists, false)

enum FILECODE : int32_t { FILE_COMMAND_LIST(COMMAND_CODE) };
