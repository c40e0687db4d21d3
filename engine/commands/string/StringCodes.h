// The statement codes of command group 15, the text operations. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>

enum STRINGCODE : int32_t {
  // Cutting, inserting and deleting.
  CMD_STR_SUBSTRING = 0x0f00,
  CMD_STR_INSERT = 0x0f01,
  CMD_STR_DELETE = 0x0f02,
  CMD_STR_LENGTH = 0x0f03,

  // Path parts.
  CMD_STR_FILE_NAME = 0x0f04,
  CMD_STR_FOLDER_PART = 0x0f05,
  CMD_STR_EXTENSION = 0x0f06,

  // Searching and counting.
  CMD_STR_FIND_FROM = 0x0f07,
  CMD_STR_REMOVE_ALL = 0x0f08,
  CMD_STR_BEFORE = 0x0f09,
  CMD_STR_AFTER = 0x0f0a,
  CMD_STR_COUNT = 0x0f0b,

  // Formatting and numbers.
  CMD_STR_FORMAT = 0x0f0c,
  CMD_STR_TO_INT = 0x0f0d,
  CMD_STR_TO_FLOAT = 0x0f0e,
  CMD_INT_TO_WIDE_DIGITS = 0x0f0f,
  CMD_FLOAT_TO_WIDE_DIGITS = 0x0f10,
  CMD_STR_MID = 0x0f11,

  // Case and folders.
  CMD_STR_UPPER = 0x0f12,
  CMD_STR_LOWER = 0x0f13,
  CMD_CREATE_FOLDER = 0x0f14,
};
