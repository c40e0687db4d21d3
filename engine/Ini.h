// The settings read from the initialisation file.
#pragma once
#include <cstdint>
#include "cString.h"

// One volume record of the file, read field by field.
struct CINI_VOLUME_ONE {
  int32_t value;
  uint8_t byte0;
  uint8_t byte1;
};

// One entry of the key and joystick assignment.
struct CINI_INPUT_ONE {
  int32_t keyIndex;
  int32_t joystickIndex;
};

// Where one voice character's voices are found; all three texts start null.
struct CINI_VOICE_CHAR {
  CSTRING folder;
  CSTRING archiveName;
  CSTRING overrideFolder;
};
