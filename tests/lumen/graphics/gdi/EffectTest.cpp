/*
 * Checks a pixel drawing effect against hand-worked results on 16, 24 and 32-bit destinations, and
 * checks its fast routines against its generic loop byte by byte. The tests build small bitmaps
 * with Fill and Put, run one effect through Draw and read raw pixels back with At, while Encode
 * turns an expected 32-bit colour into what the destination depth stores. The switch for the fast
 * routines is static and outlives a test, so the fixture notes it after initialising and puts it
 * back at the end. The last test works on its own memory blocks, so that bytes around the drawn
 * area are compared too.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>
#include "graphics/cBitmap.h"
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cPixelFormat.h"

namespace {

// Runs every case with the fast routines and with the generic loop alone.
class Effect : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Initialize comes first, so that fast_ records what the effect offers once it is set up.
    CEFFECT::Initialize();
    fast_ = CEFFECT::HasFastRoutines();
  }
  void TearDown() override { CEFFECT::SetFastRoutines(fast_); }
  bool fast_ = false;
};

// Puts the lowest byte first, whatever the depth: the bytes 1F 7C read as 0x7C1F.
uint32_t Read(const unsigned char* p, int bytes)
{
  uint32_t v = 0;
  for (int b = 0; b < bytes; ++b) v |= static_cast<uint32_t>(p[b]) << (8 * b);
  return v;
}
void Write(unsigned char* p, int bytes, uint32_t v)
{
  for (int b = 0; b < bytes; ++b) p[b] = static_cast<unsigned char>(v >> (8 * b));
}

// A bitmap of the depth filled with one raw pixel value.
void Fill(CBITMAP& b, int w, int h, int bits, uint32_t raw)
{
  // A failed ASSERT in this helper returns from the helper alone; the calling test goes on with
  // the bitmap as it is.
  ASSERT_TRUE(b.Create(w, h, bits, 0));
  ASSERT_TRUE(b.Lock(CRECT()));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Write(b.GetPixelBuffer().GetPixelAddress(x, y, true), bits / 8, raw);
  b.Unlock();
}
uint32_t At(CBITMAP& b, int x, int y)
{
  b.Lock(CRECT());
  const uint32_t v = Read(b.GetPixelBuffer().GetPixelAddress(x, y, true), b.GetBitsPerPixel() / 8);
  b.Unlock();
  return v;
}
void Put(CBITMAP& b, int x, int y, uint32_t v)
{
  b.Lock(CRECT());
  Write(b.GetPixelBuffer().GetPixelAddress(x, y, true), b.GetBitsPerPixel() / 8, v);
  b.Unlock();
}

// An 0xAARRGGBB result as the destination depth stores it (16 bits: X1R5G5B5).
uint32_t Encode(int bits, uint32_t argb)
{
  if (bits == 32) return argb;
  if (bits == 24) return argb & 0xFFFFFF;
  // Keeps the top five bits of each channel and drops the alpha. 0xFF288CF2 gives red 5, green 17
  // and blue 30, packed as 0x163E.
  return (argb >> 19 & 0x1F) << 10 | (argb >> 11 & 0x1F) << 5 | (argb >> 3 & 0x1F);
}
uint32_t EncodeDest(int bits, uint32_t rgb) { return Encode(bits, rgb); }

// Locks the two areas, runs one effect and unlocks in reverse order. An empty CRECT stands for the
// whole bitmap, and a null source is passed on as no source buffer. The result is false when a
// lock or the effect itself fails.
bool Draw(CBITMAP& dest, const CRECT& destRect, CBITMAP* source, const CRECT& sourceRect, uint32_t color, int type)
{
  if (!dest.Lock(destRect)) return false;
  if (source && !source->Lock(sourceRect)) {
    // The destination is already locked here, so it has to be released before leaving early.
    dest.Unlock();
    return false;
  }
  CEFFECT e;
  e.SetBuffers(&dest.GetPixelBuffer(), source ? &source->GetPixelBuffer() : nullptr);
  e.SetColor(color);
  const bool ok = e.Run(type);
  if (source) source->Unlock();
  dest.Unlock();
  return ok;
}

// S = (a C0, r 20, g 90, b F0) and S2 = (FF, 10, 20, 30) over D = (40, 80, F8) with
// C = (80, FF, 60, 00); products round(a x b / 255). Worked by hand from the type table, e.g.
// type 0 red: 0x20 x 0xC0 / 255 = 24.1 -> 24, 0x40 x 0x3F / 255 = 15.8 -> 16, 40 = 0x28.
struct TYPECASE {
  int type;
  uint32_t fromS, fromS2;  // the written pixel as 0xAARRGGBB
};
// Two rows that surprise. INVERT takes the colour minus the source, stopped at 0, then blends by
// source alpha: green 0x60 - 0x90 gives 0, leaving 0x80 x 0x3F / 255 = 32 = 0x20. FADE multiplies
// the two alphas first: 0xC0 x 0x80 / 255 = 96, so red is 12 + 40 = 0x34. The blending rows end
// with alpha 255, COPY keeps the source's alpha and FILL the colour's.
const TYPECASE kTypeCases[] = {
    {CEFFECT::TYPE_ALPHA, 0xFF288CF2, 0xFF102030},
    {CEFFECT::TYPE_COLOR_SHAPE, 0xFFD0683D, 0xFFFF6000},
    {CEFFECT::TYPE_UNIFORM_ALPHA, 0xFF3088F4, 0xFF285094},
    {CEFFECT::TYPE_FILL_BLEND, 0xFFA0707C, 0xFFA0707C},
    {CEFFECT::TYPE_TINT, 0xFF28493D, 0xFF100C00},
    {CEFFECT::TYPE_FADE, 0xFF3486F5, 0xFF285094},
    {CEFFECT::TYPE_TINT_FADE, 0xFF34649B, 0xFF28467C},
    {CEFFECT::TYPE_COLOR_SHAPE_FADE, 0xFF88749B, 0xFFA0707C},
    {CEFFECT::TYPE_TINT_UNIFORM_ALPHA, 0xFF305B7C, 0xFF28467C},
    {CEFFECT::TYPE_INVERT, 0xFFB8203D, 0xFFEF4000},
    {CEFFECT::TYPE_COPY, 0xC02090F0, 0xFF102030},
    {CEFFECT::TYPE_OR, 0xC0FFF0F0, 0xFFFF6030},
    {CEFFECT::TYPE_FILL, 0x80FF6000, 0x80FF6000},
};
// The channels of kD are multiples of 8, so a 16-bit destination holds them without loss and the
// same expected results serve the three depths. Its alpha of 0 shows whether a 32-bit result
// really wrote alpha.
const uint32_t kS = 0xC02090F0, kS2 = 0xFF102030, kD = 0x004080F8, kC = 0x80FF6000;

TEST_F(Effect, EveryTypeOnEveryDestinationDepthScaledAndNot)
{
  for (bool fastOn : {true, false}) {
    // Without fast routines both passes run the generic loop; the switch is never turned on for a
    // processor that lacks them.
    CEFFECT::SetFastRoutines(fastOn && fast_);
    for (int bits : {16, 24, 32}) {
      for (const TYPECASE& c : kTypeCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << bits << " bits, fast " << fastOn);
        CBITMAP source;
        Fill(source, 2, 1, 32, kS);
        Put(source, 1, 0, kS2);
        // Unscaled: two pixels onto two.
        CBITMAP dest;
        Fill(dest, 2, 1, bits, EncodeDest(bits, kD));
        ASSERT_TRUE(Draw(dest, CRECT(), &source, CRECT(), kC, c.type));
        EXPECT_EQ(At(dest, 0, 0), Encode(bits, c.fromS));
        EXPECT_EQ(At(dest, 1, 0), Encode(bits, c.fromS2));
        // Scaled: two pixels stretched over four by two, the nearest source pixel to the left.
        CBITMAP wide;
        // One column on the left and one row on top stay outside the area, to catch writes before
        // its start. Columns 1 and 2 come from the first source pixel, 3 and 4 from the second.
        Fill(wide, 5, 3, bits, EncodeDest(bits, kD));
        ASSERT_TRUE(Draw(wide, CRECT(1, 1, 5, 3), &source, CRECT(), kC, c.type));
        for (int y = 1; y < 3; ++y) {
          for (int x = 1; x < 5; ++x)
            EXPECT_EQ(At(wide, x, y), Encode(bits, x < 3 ? c.fromS : c.fromS2)) << x << "," << y;
          EXPECT_EQ(At(wide, 0, y), EncodeDest(bits, kD)) << "outside the area";
        }
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(wide, x, 0), EncodeDest(bits, kD));
      }
    }
  }
}

TEST_F(Effect, DrawsOverBySourceAlphaAsTheWorkedExampleSays)
{
  // S = (a 128, r 200, g 100, b 0) over D = (r 0, g 0, b 255): red 200 x 128 / 255 = 100.4,
  // green 50.2, blue 255 x 127 / 255 = 127; alpha 255.
  for (bool fastOn : {true, false}) {
    CEFFECT::SetFastRoutines(fastOn && fast_);
    CBITMAP s, d;
    Fill(s, 3, 1, 32, 0x80C86400);
    Fill(d, 3, 1, 32, 0xFF0000FF);
    ASSERT_TRUE(Draw(d, CRECT(), &s, CRECT(), 0, CEFFECT::TYPE_ALPHA));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, x, 0), 0xFF64327Fu);
  }
}

TEST_F(Effect, RefusesWhatItCannotDrawAndDrawsNothingForAnEmptyArea)
{
  CBITMAP s, d;
  Fill(s, 4, 4, 32, 0xFF112233);
  Fill(d, 4, 4, 32, 0x01020304);
  for (int type : {-1, static_cast<int>(CEFFECT::TYPE_COUNT), 99})
    EXPECT_FALSE(Draw(d, CRECT(), &s, CRECT(), 0, type)) << type;
  EXPECT_FALSE(Draw(d, CRECT(), nullptr, CRECT(), 0, CEFFECT::TYPE_ALPHA)) << "a source type without a source";
  // The refused calls must have left the pixels alone, not merely returned false.
  EXPECT_EQ(At(d, 2, 2), 0x01020304u);

  ASSERT_TRUE(d.Lock(CRECT()));
  ASSERT_TRUE(s.Lock(CRECT()));
  // These are copies of the buffer descriptions, so the rectangles and row pointers can be bent
  // below without changing those held by the bitmaps.
  CPIXELBUFFER dest = d.GetPixelBuffer(), source = s.GetPixelBuffer();
  CEFFECT e;
  e.SetBuffers(&dest, &source);
  dest.rect = CRECT(1, 1, 1, 3);
  EXPECT_TRUE(e.Run(CEFFECT::TYPE_COPY)) << "width 0 draws nothing and succeeds";
  dest.rect = CRECT(0, 0, 4, 4);
  source.rect = CRECT(2, 2, 2, 4);
  EXPECT_FALSE(e.Run(CEFFECT::TYPE_COPY)) << "a source of width 0 is no scale";
  source.rect = CRECT(2, 2, 1, 4);
  EXPECT_FALSE(e.Run(CEFFECT::TYPE_COPY)) << "nor an inverted one";
  source.rect = CRECT(0, 0, 4, 4);
  dest.rect = CRECT(0, 0, 5, 4);
  EXPECT_FALSE(e.Run(CEFFECT::TYPE_FILL)) << "an area wider than the block";
  dest.rect = CRECT(0, 0, 4, 4);
  // row is the address where the area starts. Moved to (1, 1) with a 4 x 4 rectangle, it would
  // reach column 4 and row 4 of a block whose last index is 3.
  dest.row = dest.GetPixelAddress(1, 1, true);
  EXPECT_FALSE(e.Run(CEFFECT::TYPE_FILL)) << "an area that starts inside but reaches out of the block";
  EXPECT_FALSE(e.RunGeneric()) << "no preset chosen";
  s.Unlock();
  d.Unlock();
  EXPECT_EQ(At(d, 3, 3), 0x01020304u);
}

TEST_F(Effect, FillsDrawOnEveryDestinationDepthWithoutASource)
{
  for (bool fastOn : {true, false}) {
    CEFFECT::SetFastRoutines(fastOn && fast_);
    for (int bits : {16, 24, 32}) {
      CBITMAP d;
      Fill(d, 3, 2, bits, EncodeDest(bits, kD));
      ASSERT_TRUE(Draw(d, CRECT(), nullptr, CRECT(), 0xFF0000FF, CEFFECT::TYPE_FILL)) << bits;
      EXPECT_EQ(At(d, 2, 1), Encode(bits, 0xFF0000FF));
      ASSERT_TRUE(Draw(d, CRECT(0, 0, 1, 1), nullptr, CRECT(), 0x80FF0000, CEFFECT::TYPE_FILL_BLEND)) << bits;
      // At 16 bits the blue underneath is stored as 0xF8, and 248 x 127 / 255 is about 124. Its
      // top five bits are 15, the same as for 127, so one expected colour fits the three depths.
      EXPECT_EQ(At(d, 0, 0), Encode(bits, 0xFF80007F)) << bits;
    }
  }
}

TEST_F(Effect, SourcesOfEveryDepthConvertThroughTheirFormat)
{
  for (bool fastOn : {true, false}) {
    CEFFECT::SetFastRoutines(fastOn && fast_);
    CBITMAP dest;
    Fill(dest, 3, 1, 32, 0);
    // 8 bits through the colour table; an index past it is black.
    CBITMAP palettised;
    // The colour table has two entries, so the index 7 written below lies past its end.
    ASSERT_TRUE(palettised.Create(3, 1, 8, 2));
    palettised.SetPaletteEntry(0, 0x12, 0x34, 0x56);
    palettised.SetPaletteEntry(1, 0xFE, 0xDC, 0xBA);
    Put(palettised, 0, 0, 1);
    Put(palettised, 1, 0, 0);
    Put(palettised, 2, 0, 7);
    ASSERT_TRUE(Draw(dest, CRECT(), &palettised, CRECT(), 0, CEFFECT::TYPE_COPY));
    EXPECT_EQ(At(dest, 0, 0), 0xFFFEDCBAu);
    EXPECT_EQ(At(dest, 1, 0), 0xFF123456u);
    EXPECT_EQ(At(dest, 2, 0), 0xFF000000u);
    // 16 bits: channels at the top of the byte; 24 bits: alpha 255.
    CBITMAP x555, rgb;
    // 0x7C1F is red 31, green 0, blue 31. Five bits move up by three, so 31 becomes 0xF8 and not
    // 0xFF.
    Fill(x555, 3, 1, 16, 0x7C1F);
    ASSERT_TRUE(Draw(dest, CRECT(), &x555, CRECT(), 0, CEFFECT::TYPE_COPY));
    EXPECT_EQ(At(dest, 1, 0), 0xFFF800F8u);
    Fill(rgb, 3, 1, 24, 0x123456);
    ASSERT_TRUE(Draw(dest, CRECT(), &rgb, CRECT(), 0, CEFFECT::TYPE_COPY));
    EXPECT_EQ(At(dest, 2, 0), 0xFF123456u);
    // 32 to 24 and 16 to 24 bits.
    CBITMAP d24;
    Fill(d24, 3, 1, 24, 0);
    ASSERT_TRUE(Draw(d24, CRECT(), &x555, CRECT(), 0, CEFFECT::TYPE_COPY));
    EXPECT_EQ(At(d24, 0, 0), 0xF800F8u);
    // Relies on dest still holding 0x123456 from the 24-bit copy above.
    ASSERT_TRUE(Draw(d24, CRECT(), &dest, CRECT(), 0, CEFFECT::TYPE_COPY));
    EXPECT_EQ(At(d24, 0, 0), 0x123456u);
    // Palettised destinations take only a copy of indices.
    CBITMAP d8;
    ASSERT_TRUE(d8.Create(3, 1, 8, 4));
    ASSERT_TRUE(Draw(d8, CRECT(), &palettised, CRECT(), 0, CEFFECT::TYPE_COPY));
    EXPECT_EQ(At(d8, 0, 0), 1u);
    // The index goes over as it is, though 7 is past the four colours of d8 as well; no colour is
    // looked up on the way.
    EXPECT_EQ(At(d8, 2, 0), 7u);
    EXPECT_FALSE(Draw(d8, CRECT(), &palettised, CRECT(), 0, CEFFECT::TYPE_ALPHA));
    EXPECT_FALSE(Draw(d8, CRECT(), &rgb, CRECT(), 0, CEFFECT::TYPE_COPY));
  }
}

TEST_F(Effect, StretchingRepeatsTheNearestSourcePixel)
{
  for (bool fastOn : {true, false}) {
    CEFFECT::SetFastRoutines(fastOn && fast_);
    CBITMAP s, d;
    ASSERT_TRUE(s.Create(100, 50, 32, 0));
    // Each pixel holds its own row and column, so a wrong result tells which source pixel was
    // taken.
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) Put(s, x, y, 0xFF000000u | static_cast<uint32_t>(y << 8 | x));
    Fill(d, 200, 100, 32, 0);
    ASSERT_TRUE(Draw(d, CRECT(), &s, CRECT(), 0, CEFFECT::TYPE_COPY));
    for (int y = 0; y < 100; y += 7)
      for (int x = 0; x < 200; x += 3)
        ASSERT_EQ(At(d, x, y), 0xFF000000u | static_cast<uint32_t>((y / 2) << 8 | x / 2)) << x << "," << y;
    // One pixel wide, both ways.
    CBITMAP column;
    Fill(column, 1, 4, 32, 0);
    // Same size on both sides, so row 3 of the column is source row 3 + 3 = 6 at x 7.
    ASSERT_TRUE(Draw(column, CRECT(), &s, CRECT(7, 3, 8, 7), 0, CEFFECT::TYPE_COPY));
    EXPECT_EQ(At(column, 0, 3), 0xFF000607u);
    ASSERT_TRUE(Draw(column, CRECT(), &s, CRECT(0, 0, 2, 8), 0, CEFFECT::TYPE_COPY));
    EXPECT_EQ(At(column, 0, 3), 0xFF000600u) << "shrunk: every second row";
  }
}

// Random pixels in random block layouts: the fast routines and the generic loop must agree on
// every byte.
struct BLOCK {
  std::vector<unsigned char> memory;
  CPIXELFORMAT format;
  CPIXELBUFFER buffer;

  // Rows are w * 4 + 8 bytes long, so 8 bytes of padding follow the pixels of each row and random
  // data there reveals a write past the row's end.
  BLOCK(int w, int h, bool bottomUp, bool alpha, std::mt19937& r) : memory(static_cast<size_t>(w * 4 + 8) * h)
  {
    for (unsigned char& b : memory) b = static_cast<unsigned char>(r());
    // Often fully transparent or opaque, as pictures are.
    for (size_t i = 3; i < memory.size(); i += 4) {
      const unsigned pick = r() % 4;
      if (pick == 0) memory[i] = 0;
      if (pick == 1) memory[i] = 255;
      if (pick == 2 && i >= 3) std::memset(&memory[i - 3], 0, 4);
    }
    format.Setup(32, alpha ? 0xFF000000u : 0, 0xFF0000, 0xFF00, 0xFF);
    buffer.Attach(memory.data(), w, h, 32, w * 4 + 8, &format, bottomUp, CRECT(0, 0, w, h));
  }
  // rect and row have to change together: row is the address of the rectangle's top-left pixel,
  // worked out from the block's base.
  void Area(const CRECT& r)
  {
    buffer.rect = r;
    buffer.row = buffer.GetPixelAddress(r.left, r.top, true);
  }
};

TEST_F(Effect, FastRoutinesAndTheGenericLoopGiveTheSamePixels)
{
  if (!fast_) GTEST_SKIP() << "no fast routines on this processor";
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 r(15);
  const int widths[] = {1, 2, 3, 7, 33};
  int compared = 0;
  for (int round = 0; round < 400; ++round) {
    const int type = round % CEFFECT::TYPE_COUNT;
    const int w = widths[r() % 5], h = 1 + r() % 5;
    const bool scaled = r() % 3 == 0;
    const int sw = scaled ? 1 + r() % 40 : w, sh = scaled ? 1 + r() % 9 : h;
    // Both blocks are larger than their areas. The destination area ends at the block's right edge
    // and has two spare rows after it, the source area ends at the bottom with two spare columns.
    BLOCK source(sw + 3, sh + 2, r() % 2, r() % 4 != 0, r);
    BLOCK dest(w + 2, h + 3, r() % 2, r() % 4 != 0, r);
    source.Area(CRECT(1, 2, 1 + sw, 2 + sh));
    dest.Area(CRECT(2, 1, 2 + w, 1 + h));
    // A third of the rounds use full white, where multiplying by 255 / 255 must change nothing.
    const uint32_t color = r() % 3 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(r());
    BLOCK copy = dest;
    // Copying a BLOCK copies its pointers too, which still lead into dest. Base and format are
    // turned to the copy's own members before Area works out the row from the new base; otherwise
    // both runs would draw into the same memory.
    copy.buffer.base = copy.memory.data();
    copy.buffer.pixelFormat = &copy.format;
    copy.Area(dest.buffer.rect);

    CEFFECT::SetFastRoutines(true);
    CEFFECT fastEffect;
    fastEffect.SetBuffers(&dest.buffer, &source.buffer);
    fastEffect.SetColor(color);
    ASSERT_TRUE(fastEffect.Run(type));
    CEFFECT::SetFastRoutines(false);
    CEFFECT generic;
    generic.SetBuffers(&copy.buffer, &source.buffer);
    generic.SetColor(color);
    ASSERT_TRUE(generic.Run(type));
    // Compares the whole blocks, padding and surroundings included, so a stray write fails as well
    // as a wrong pixel.
    ASSERT_EQ(dest.memory, copy.memory) << "type " << type << " " << w << "x" << h << " from " << sw << "x" << sh
                                        << " colour " << std::hex << color;
    ++compared;
  }
  EXPECT_EQ(compared, 400);
}

}  // namespace
