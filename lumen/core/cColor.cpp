/*
 * Converts between a packed 32-bit ARGB value and four separate channels, with SetColorArgb as the
 * single place that writes them.
 */
#include "core/cColor.h"

CCOLOR::CCOLOR() { ConstructDefaultColor(*this); }

CCOLOR::CCOLOR(uint32_t argb) { ConstructColorFromValue(*this, argb); }

// Widened before shifting, since an alpha of 128 or more shifted by 24 would not fit a signed int.
uint32_t CCOLOR::GetValue() const { return uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }

CCOLOR& ConstructDefaultColor(CCOLOR& color) { return SetColorArgb(color, 255, 255, 255, 255); }

uint8_t& ConstructColorChannel(uint8_t& channel) { return channel = 255; }

CCOLOR& ConstructColorFromValue(CCOLOR& color, uint32_t argb)
{
  return SetColorArgb(color, uint8_t(argb >> 24), uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
}

CCOLOR& SetColorArgb(CCOLOR& color, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue)
{
  color.alpha = alpha;
  color.red = red;
  color.green = green;
  color.blue = blue;
  return color;
}
