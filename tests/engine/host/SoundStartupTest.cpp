/*
 * Checks how two settings bytes combine into the option bits for the sound device.
 */
#include <gtest/gtest.h>
#include "audio/cDSound.h"
#include "game/Ini.h"

TEST(SoundStartup, SoundBytesGiveTheDeviceOptions)
{
  // OPTION_SOFTWARE is set in each row; a zero soundByte0 adds OPTION_SOFTWARE2 and a zero
  // soundByte1 adds OPTION_GLOBAL_FOCUS, while 7 counts the same as 1.
  struct {
    uint8_t byte0, byte1;
    unsigned options;
  } cases[] = {
      {1, 1, CDSOUND::OPTION_SOFTWARE},
      {0, 0, CDSOUND::OPTION_SOFTWARE | CDSOUND::OPTION_SOFTWARE2 | CDSOUND::OPTION_GLOBAL_FOCUS},
      {0, 1, CDSOUND::OPTION_SOFTWARE | CDSOUND::OPTION_SOFTWARE2},
      {1, 0, CDSOUND::OPTION_SOFTWARE | CDSOUND::OPTION_GLOBAL_FOCUS},
      {7, 1, CDSOUND::OPTION_SOFTWARE},
  };
  for (auto& c : cases) {
    CINI ini;
    ini.soundByte0 = c.byte0;
    ini.soundByte1 = c.byte1;
    EXPECT_EQ(ini.SoundOptions(), c.options) << int(c.byte0) << int(c.byte1);
  }
  EXPECT_EQ(0x0Eu, CDSOUND::OPTION_SOFTWARE | CDSOUND::OPTION_SOFTWARE2 | CDSOUND::OPTION_GLOBAL_FOCUS);
}
