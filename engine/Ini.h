// The settings read from the initialisation file.
#pragma once
#include <cstdint>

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
