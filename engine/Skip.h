// The skip map: per script, which text lines the player has already read.
#pragma once
#include <cstdint>
#include "cArray.h"

// One entry, in the file and in memory: the source line of a text statement and its read flag
// (0 = not read, 1 = read).
struct SKIPMAPDATA {
  int32_t key;
  int32_t flag;
};

// One script's read-flag table.
struct SKIPMAP {
  CPOINTER<char> scriptName;  // zero-terminated
  CPOINTER<char> sourceName;  // zero-terminated
  int32_t entryCount = 0;
  CPOINTER<SKIPMAPDATA> entries;
};
