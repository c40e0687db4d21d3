// The 4-byte ARGB colour record: bytes blue, green, red, alpha in memory, so that it reads as
// the packed 0xAARRGGBB value (alpha in the top byte, blue in the lowest).
#pragma once
#include <cstdint>

struct CCOLOR {
  uint8_t blue, green, red, alpha;

  CCOLOR();  // opaque white
  explicit CCOLOR(uint32_t argb);
  uint32_t GetValue() const;
};

CCOLOR& ConstructDefaultColor(CCOLOR& color);      // all four channels 255
uint8_t& ConstructColorChannel(uint8_t& channel);  // 255
CCOLOR& ConstructColorFromValue(CCOLOR& color, uint32_t argb);
CCOLOR& SetColorArgb(CCOLOR& color, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
// One channel as 0.0 .. 1.0.
inline float ColorChannelToFloat(uint8_t channel) { return channel / 255.0f; }
