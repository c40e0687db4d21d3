// The statement codes of command group 15, the text operations. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define STRING_COMMAND_LIST(X)                                                    \
  /* Cutting, inserting and deleting. */                                          \
  X(CMD_STR_SUBSTRING, 0x0f00, StrSubstring, StrSubstring, true)                  \
  X(CMD_STR_INSERT, 0x0f01, StrInsert, StrInsert, true)                           \
  X(CMD_STR_DELETE, 0x0f02, StrDelete, StrDelete, true)                           \
  X(CMD_STR_LENGTH, 0x0f03, StrLength, StrLength, true)                           \
  /* Path parts. */                                                               \
  X(CMD_STR_FILE_NAME, 0x0f04, StrFileName, StrFileName, true)                    \
  X(CMD_STR_FOLDER_PART, 0x0f05, StrFolderPart, StrFolderPart, true)              \
  X(CMD_STR_EXTENSION, 0x0f06, StrExtension, StrExtension, true)                  \
  /* Searching and counting. */                                                   \
  X(CMD_STR_FIND_FROM, 0x0f07, StrFindFrom, StrFindFrom, true)                    \
  X(CMD_STR_REMOVE_ALL, 0x0f08, StrRemoveAll, StrRemoveAll, true)                 \
  X(CMD_STR_BEFORE, 0x0f09, StrBefore, StrBefore, true)                           \
  X(CMD_STR_AFTER, 0x0f0a, StrAfter, StrAfter, true)                              \
  X(CMD_STR_COUNT, 0x0f0b, StrCount, StrCount, true)                              \
  /* Formatting and numbers. */                                                   \
  X(CMD_STR_FORMAT, 0x0f0c, StrFormat, StrFormat, true)                           \
  X(CMD_STR_TO_INT, 0x0f0d, StrToInt, StrToInt, true)                             \
  X(CMD_STR_TO_FLOAT, 0x0f0e, StrToFloat, StrToFloat, true)                       \
  X(CMD_INT_TO_WIDE_DIGITS, 0x0f0f, IntToWideDigits, IntToWideDigits, true)       \
  X(CMD_FLOAT_TO_WIDE_DIGITS, 0x0f10, FloatToWideDigits, FloatToWideDigits, true) \
  X(CMD_STR_MID, 0x0f11, StrMid, StrMid, true)                                    \
  /* Case and folders. */                                                         \
  X(CMD_STR_UPPER, 0x0f12, StrUpper, StrUpper, true)                              \
  X(CMD_STR_LOWER, 0x0f13, StrLower, StrLower, true)                              \
  X(CMD_CREATE_FOLDER, 0x0f14, CreateFolder, CreateFolder, false)

enum STRINGCODE : int32_t { STRING_COMMAND_LIST(COMMAND_CODE) };
