// The line of a message-text statement as the compiled script stores it: the voice values, the
// text operations and the voice file and voice archive names.
#pragma once
#include <cstdint>
#include "core/cArray.h"
#include "core/cString.h"

class SCRIPTREADER;

// One text operation, 12 bytes as stored.
struct TEXTOPERATOR {
  int32_t code;
  int32_t argument;
  char text[4];  // one Shift-JIS character, zero-padded
};

struct TEXTSTRUCT {
  int32_t voiceCharacter = -1;  // -1 = no voice
  int32_t displayCharacter = 0;
  int32_t extraValue = 0;
  int32_t voiceNumber = -1;
  int32_t operationCount = 0;
  int32_t voiceFileLength = 0;
  int32_t voiceArchiveLength = 0;
  CPOINTER<TEXTOPERATOR> operations;
  CSTRING voiceFile;  // no text when its length is 0
  CSTRING voiceArchive;

  // Reads one record. Negative counts or lengths, and texts that do not fit, fail the read.
  bool Read(SCRIPTREADER& reader);
};
