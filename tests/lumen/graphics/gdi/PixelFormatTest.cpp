/*
 * Checks how a pixel format turns channel masks into shifts, losses and wider masks, and how
 * colours pass through those values in both directions. The formats are set up from bare masks,
 * from a bitmap header or from a pixel format record. The expected values are written out as
 * numbers, so most checks do not repeat the arithmetic they test.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include "graphics/gdi/cPixelFormat.h"

namespace {

// One format and what Setup must derive from it. Red is checked in full; the other channels only
// in the fields that differ in kind, such as the zero bytes below alpha.
struct CHANNELCASE {
  const char* name;
  int bits;
  uint32_t alpha, red, green, blue;
  // the red channel, then the whole format
  int32_t redShift, redLoss, redAlign;
  uint32_t redMaximum, redHalf;
  uint64_t redWide;
  int32_t greenShift, greenLoss, blueShift, blueLoss;
  int32_t alphaShift, alphaLoss, alphaZeroBytes;
  uint32_t colorMask, allMask;
};

// For x1r5g5b5, red 0x7C00 starts at bit 10 and has 5 bits: shift 10, loss 8 - 5 = 3, align 10 - 3
// = 7, maximum 31. The half mask is (0x7C00 >> 1) & 0x7C00 = 0x3C00, repeated for two pixels; the
// wide mask repeats 0x7C00 four times. An empty mask gives shift 32, loss 8 and align 24. Alpha
// 0xFF000000 has three zero bytes below it, 0xF000 has one.
const CHANNELCASE kChannelCases[] = {
    {"x1r5g5b5", 16, 0, 0x7C00, 0x3E0, 0x1F, 10, 3,      7,     31, 0x3C003C00, 0x7C007C007C007C00ull,
     5,          3,  0, 3,      32,    8,    0,  0x7FFF, 0x7FFF},
    {"r5g6b5", 16, 0, 0xF800, 0x7E0, 0x1F, 11, 3,      8,     31, 0x78007800, 0xF800F800F800F800ull,
     5,        2,  0, 3,      32,    8,    0,  0xFFFF, 0xFFFF},
    {"r8g8b8", 24, 0, 0xFF0000, 0xFF00, 0xFF, 16, 0,        16,      255, 0x7F0000, 0x00FF000000FF0000ull,
     8,        0,  0, 0,        32,     8,    0,  0xFFFFFF, 0xFFFFFF},
    {"a8r8g8b8", 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, 16, 0,        16,        255, 0x7F0000, 0x00FF000000FF0000ull,
     8,          0,  0,          0,        24,     0,    3,  0xFFFFFF, 0xFFFFFFFF},
    {"a4r4g4b4", 16, 0xF000, 0xF00, 0xF0, 0xF, 8, 4,     4,     15, 0x07000700, 0x0F000F000F000F00ull,
     4,          4,  0,      4,     12,   4,   1, 0xFFF, 0xFFFF},
    {"palette8", 8, 0, 0, 0, 0, 32, 8, 24, 0, 0, 0, 32, 8, 32, 8, 32, 8, 0, 0, 0},
};

TEST(PixelFormat, ChannelsFollowTheirMasks)
{
  for (const CHANNELCASE& c : kChannelCases) {
    SCOPED_TRACE(c.name);
    CPIXELFORMAT f;
    EXPECT_TRUE(f.Setup(c.bits, c.alpha, c.red, c.green, c.blue));
    EXPECT_EQ(f.bitCount, c.bits);
    EXPECT_EQ(f.red.shift, c.redShift);
    EXPECT_EQ(f.red.loss, c.redLoss);
    EXPECT_EQ(f.red.alignShift, c.redAlign);
    EXPECT_EQ(f.red.maximum, c.redMaximum);
    EXPECT_EQ(f.red.halfMask, c.redHalf);
    EXPECT_EQ(f.red.wideMask, c.redWide);
    // The AND drops the bit that the shift pushes below the channel, so 0x7C00 becomes 0x3C00 in
    // each lane without touching its neighbour.
    EXPECT_EQ(f.red.wideHalfMask, (c.redWide >> 1) & c.redWide);
    EXPECT_EQ(f.green.shift, c.greenShift);
    EXPECT_EQ(f.green.loss, c.greenLoss);
    EXPECT_EQ(f.blue.shift, c.blueShift);
    EXPECT_EQ(f.blue.loss, c.blueLoss);
    EXPECT_EQ(f.alpha.shift, c.alphaShift);
    EXPECT_EQ(f.alpha.loss, c.alphaLoss);
    EXPECT_EQ(f.alpha.zeroLowBytes, c.alphaZeroBytes);
    EXPECT_EQ(f.colorMask, c.colorMask);
    EXPECT_EQ(f.allMask, c.allMask);
  }
}

TEST(PixelFormat, BitmapHeaderGivesTheDefaultLayoutOfItsDepth)
{
  // Depths 4 and 8 succeed with all masks empty, so a true result does not mean that the format
  // has channels.
  struct {
    int bits;
    uint32_t alpha, red, green, blue;
  } const cases[] = {{8, 0, 0, 0, 0},
                     {16, 0, 0x7C00, 0x3E0, 0x1F},
                     {24, 0, 0xFF0000, 0xFF00, 0xFF},
                     {32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF},
                     {4, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    // Only the depth is filled in; the zeroed rest of the header leaves the layout to be chosen
    // from it alone.
    BITMAPINFOHEADER h{};
    h.biBitCount = static_cast<WORD>(c.bits);
    CPIXELFORMAT f;
    ASSERT_TRUE(f.SetFromBitmapHeader(&h));
    EXPECT_EQ(f.bitCount, c.bits);
    EXPECT_EQ(f.alpha.mask, c.alpha);
    EXPECT_EQ(f.red.mask, c.red);
    EXPECT_EQ(f.green.mask, c.green);
    EXPECT_EQ(f.blue.mask, c.blue);
  }
  CPIXELFORMAT f;
  EXPECT_FALSE(f.SetFromBitmapHeader(nullptr));
  // The 16-bit masks in a 32-bit record are deliberate input for the check: masks and depth are
  // both taken as given, so red starts at bit 11 and the depth stays 32.
  PIXELFORMATRECORD record{32, 0x40, 0, 32, 0xF800, 0x7E0, 0x1F, 0};
  ASSERT_TRUE(f.SetFromPixelFormatRecord(&record));
  EXPECT_EQ(f.red.shift, 11);
  EXPECT_EQ(f.bitCount, 32);
}

TEST(PixelFormat, EmptyMaskGivesShift32AndNeverShiftsBy32)
{
  // Shifting a 32-bit value by 32 is undefined in C++, and x86 leaves the value unchanged. An
  // empty channel must therefore yield 0 by another route, even for an input with all bits set.
  CPIXELFORMAT f;
  f.Setup(32, 0, 0xFF0000, 0xFF00, 0xFF);
  EXPECT_EQ(f.alpha.shift, 32);
  EXPECT_EQ(f.alpha.loss, 8);
  EXPECT_EQ(f.alpha.maximum, 0u);
  EXPECT_EQ(f.alpha.To8(0xFFFFFFFF), 0u);
  EXPECT_EQ(f.alpha.From8(0xFF), 0u);
  EXPECT_EQ(f.ColorToPixel32(0x80112233), 0x112233u) << "no alpha bits where the format has none";
}

TEST(PixelFormat, ColourConversions)
{
  CPIXELFORMAT x555, r565, argb;
  x555.Setup(16, 0, 0x7C00, 0x3E0, 0x1F);
  r565.Setup(16, 0, 0xF800, 0x7E0, 0x1F);
  argb.Setup(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF);
  // In x555, 0xFF8040 packs as 31 << 10 | 16 << 5 | 8 = 0x7E08. In r565 green keeps 6 bits, so it
  // is 31 << 11 | 32 << 5 | 8 = 0xFC08. 0x070707 becomes 0 because the lost bits are cut off, not
  // rounded.
  struct {
    const CPIXELFORMAT* format;
    uint32_t color;
    uint16_t pixel16;
    uint32_t pixel32;
  } const cases[] = {
      {&x555, 0x00FF8040, 0x7E08, 0}, {&x555, 0x00FFFFFF, 0x7FFF, 0}, {&x555, 0x00070707, 0x0000, 0},
      {&r565, 0x00FF8040, 0xFC08, 0}, {&r565, 0x0000FF00, 0x07E0, 0}, {&argb, 0x80FF8040, 0x8040, 0x80FF8040},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.format->ColorToPixel16(c.color), c.pixel16) << std::hex << c.color;
    // The 16-bit cases carry a placeholder 0 for pixel32, so only the 32-bit format is compared.
    if (c.format == &argb) {
      EXPECT_EQ(c.format->ColorToPixel32(c.color), c.pixel32);
    }
  }
  // Channels narrower than 8 bits read back at the top of the byte.
  EXPECT_EQ(x555.red.To8(0x7C00), 248u);
  // Six bits of green give 63 << 2 = 252; the low bits are not filled up to 255.
  EXPECT_EQ(r565.green.To8(0x07E0), 252u);
  EXPECT_EQ(x555.red.From8(0xFF), 0x7C00u);
  // The second argument becomes the alpha of the result, as a 16-bit pixel here brings none of its
  // own.
  EXPECT_EQ(x555.PixelToColor16(0x7FFF, 0x80) >> 24, 0x80u);
  EXPECT_EQ(argb.PixelToColor16(0x1234, 0xFF), 0xFF001234u);
}

}  // namespace
