/*
 * Turns channel masks into the shifts, widths and repeated masks that pixel conversion needs.
 * Setup passes each mask to CPIXELCHANNEL::Set and then combines the results, so the conversions
 * are meaningful only after one of the setup calls. Both other setup calls end in Setup.
 */
#include "graphics/gdi/cPixelFormat.h"
#include <initializer_list>

namespace {

// Shifts that reach the width of the value give 0 instead of an undefined result.
uint32_t ShiftRight(uint32_t v, int n) { return n >= 32 ? 0 : n <= -32 ? 0 : n >= 0 ? v >> n : v << -n; }
// A negative count shifts the other way, which lets channels wider than 8 bits, whose loss is
// negative, use the same formulas.
uint32_t ShiftLeft(uint32_t v, int n) { return ShiftRight(v, -n); }

}  // namespace

void CPIXELCHANNEL::Set(uint32_t channelMask, int bitCount)
{
  mask = channelMask;
  // For a 16-bit red mask of 0x7C00 this gives 0x3C00; shift becomes 10, loss 3, alignShift 7,
  // zeroLowBytes 1 and maximum 0x1F.
  halfMask = (mask >> 1) & mask;
  shift = 0;
  while (shift < 32 && !(mask >> shift & 1u)) ++shift;
  // Only the first unbroken run of set bits counts. An empty mask ends with shift 32, width 0 and
  // loss 8.
  int width = 0;
  while (shift + width < 32 && (mask >> (shift + width) & 1u)) ++width;
  loss = 8 - width;
  alignShift = shift - loss;
  zeroLowBytes = 0;
  for (uint32_t rest = mask; rest != 0 && (rest & 0xFFu) == 0; rest >>= 8) ++zeroLowBytes;
  maximum = ShiftRight(mask, shift);
  const uint64_t m = mask;
  if (bitCount == 16) {
    wideMask = m | m << 16 | m << 32 | m << 48;
    halfMask |= halfMask << 16;
  } else if (bitCount == 24 || bitCount == 32) {
    wideMask = m | m << 32;
  } else {
    wideMask = m;
  }
  // The second mask removes bits that the shift pushed into the neighbouring channel or pixel.
  wideHalfMask = (wideMask >> 1) & wideMask;
}

// The low bits are filled with zeros, so a full 5-bit channel gives 0xF8, not 0xFF.
uint32_t CPIXELCHANNEL::To8(uint32_t pixel) const { return ShiftLeft(ShiftRight(pixel & mask, shift), loss) & 0xFFu; }

uint32_t CPIXELCHANNEL::From8(uint32_t value) const { return ShiftLeft(ShiftRight(value & 0xFFu, loss), shift) & mask; }

bool CPIXELFORMAT::Setup(int bits, uint32_t alphaMask, uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
{
  bitCount = bits;
  red.Set(redMask, bits);
  green.Set(greenMask, bits);
  blue.Set(blueMask, bits);
  alpha.Set(alphaMask, bits);
  // For 16-bit 5-5-5 pixels this is 0x3DEF3DEF: ANDed with two pixels shifted right by one, it
  // halves each colour without leaking bits between channels.
  colorHalfMask = red.halfMask | green.halfMask | blue.halfMask;
  wideColorHalfMask = static_cast<uint64_t>(colorHalfMask) | static_cast<uint64_t>(colorHalfMask) << 32;
  allMask = alphaMask | redMask | greenMask | blueMask;
  colorMask = redMask | greenMask | blueMask;
  return true;
}

bool CPIXELFORMAT::SetFromBitmapHeader(const BITMAPINFOHEADER* header)
{
  if (!header) return false;
  switch (header->biBitCount) {
    case 8: return Setup(8, 0, 0, 0, 0);
    // Five bits per colour with the top bit unused; a 5-6-5 layout has to come in through a pixel
    // format record.
    case 16: return Setup(16, 0, 0x7C00, 0x3E0, 0x1F);
    case 24: return Setup(24, 0, 0xFF0000, 0xFF00, 0xFF);
    case 32: return Setup(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF);
    default: return Setup(header->biBitCount, 0, 0, 0, 0);
  }
}

bool CPIXELFORMAT::SetFromPixelFormatRecord(const PIXELFORMATRECORD* record)
{
  if (!record) return false;
  return Setup(static_cast<int>(record->bitCount), record->alphaMask, record->redMask, record->greenMask,
               record->blueMask);
}

uint16_t CPIXELFORMAT::ColorToPixel16(uint32_t color) const
{
  const uint32_t r = color >> 16 & 0xFF, g = color >> 8 & 0xFF, b = color & 0xFF;
  // In the 5-5-5 layout 0xFF8040 becomes 0x7C00 | 0x200 | 0x8 = 0x7E08.
  return static_cast<uint16_t>(ShiftLeft(ShiftRight(r, red.loss), red.shift) |
                               ShiftLeft(ShiftRight(g, green.loss), green.shift) |
                               ShiftLeft(ShiftRight(b, blue.loss), blue.shift));
}

uint32_t CPIXELFORMAT::ColorToPixel32(uint32_t color) const
{
  // An empty alpha mask has shift 32, so ShiftLeft makes the alpha part 0.
  return ShiftLeft(color >> 16 & 0xFF, red.shift) | ShiftLeft(color >> 8 & 0xFF, green.shift) |
         ShiftLeft(color & 0xFF, blue.shift) | ShiftLeft(color >> 24, alpha.shift);
}

uint32_t CPIXELFORMAT::PixelToColor16(uint16_t pixel, uint8_t alphaValue) const
{
  uint32_t color = static_cast<uint32_t>(alphaValue) << 24;
  for (const CPIXELCHANNEL* c : {&red, &green, &blue})
    color |= ShiftLeft(ShiftRight(pixel & c->mask, c->shift) & 0xFF, c->shift);
  return color;
}
