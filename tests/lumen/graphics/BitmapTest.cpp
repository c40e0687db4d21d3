/*
 * Checks CBITMAP from loading and creating pictures to saving, locking, blitting and palette work.
 * Most loading tests follow one path: Sample builds a small BMP whose pixels come from PixelValue,
 * LoadCopy hands its bytes to a bitmap, and RawPixel reads them back to compare with the same
 * formula. RawPixel takes and releases the lock itself, so the picture must be unlocked when it is
 * called. The damage test instead edits the bytes before loading and expects a refusal that leaves
 * no pixels to lock.
 */
#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include "GameWriter.h"
#include "GuardedMemory.h"
#include "PictureWriter.h"
#include "system/cFile.h"
#include "graphics/cBitmap.h"
#include "graphics/gdi/cDibCanvas.h"
#include "graphics/gdi/cEffect.h"

using namespace halvotest;

namespace {

// The bitmap adopts malloc blocks: hand it a copy of the bytes.
bool LoadCopy(CBITMAP& bitmap, const Bytes& bytes)
{
  // An empty file still gets a block of one byte, since malloc(0) may return null and the load
  // would then be tested for a null pointer rather than for a size of 0.
  unsigned char* block = static_cast<unsigned char*>(std::malloc(bytes.size() ? bytes.size() : 1));
  std::memcpy(block, bytes.data(), bytes.size());
  return bitmap.LoadFromMemory(block, bytes.size());
}

// The raw value of picture pixel (x, y), top row 0, through a lock of the whole bitmap.
uint32_t RawPixel(CBITMAP& bitmap, int x, int y)
{
  // The marker makes a refused lock show up as a wrong pixel. No value of 8, 16 or 24 bits can
  // equal it.
  if (!bitmap.Lock(CRECT())) return 0xDEADBEEF;
  const unsigned char* p = bitmap.GetPixelBuffer().GetPixelAddress(x, y, true);
  uint32_t v = 0;
  // Puts the bytes together lowest first, as the file stores them: 0x11, 0x22, 0x33 give 0x332211.
  // At 8 bits the result is the palette index, not a colour.
  for (int b = 0; b < bitmap.GetBitsPerPixel() / 8; ++b) v |= static_cast<uint32_t>(p[b]) << (8 * b);
  bitmap.Unlock();
  return v;
}

// Gives each position of the 5 x 3 sample its own seed, from 5 at (0, 0) to 355 at (4, 2). The
// multiplier is odd, so different seeds stay different in the low 24 and 32 bits, and a swapped
// row or column cannot pass unnoticed. At 8 bits values repeat, but stay below 16 to fit the
// sample palette; at 16 bits the top bit stays clear.
uint32_t PixelValue(int bits, int x, int y)
{
  const uint32_t seed = static_cast<uint32_t>(x * 37 + y * 101 + 5);
  switch (bits) {
    case 8: return seed % 16;
    case 16: return (seed * 2654435761u >> 8) & 0x7FFF;
    case 24: return (seed * 2654435761u) & 0xFFFFFF;
    default: return seed * 2654435761u;
  }
}

BmpWriter Sample(int bits, bool topDown)
{
  BmpWriter w(5, 3, bits);  // odd width: every row of 8, 16 and 24 bits is padded
  if (bits == 8) {
    std::vector<uint32_t> palette;
    // Each colour byte has its own step, so swapped channels are noticed: entry 3 is 0x0030180C,
    // red 0x30, green 0x18, blue 0x0C. Even entry 15, 0x00F0783C, carries nothing from one byte
    // into the next.
    for (uint32_t i = 0; i < 16; ++i) palette.push_back(i * 0x00100804u);
    w.Palette(palette);
  }
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) w.Pixel(x, y, PixelValue(bits, x, y));
  w.TopDown(topDown);
  return w;
}

TEST(Bitmap, EveryDepthLoadsBottomUpAndTopDownWithItsPixels)
{
  for (int bits : {8, 16, 24, 32}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << (topDown ? " top-down" : " bottom-up"));
      CBITMAP b;
      ASSERT_TRUE(LoadCopy(b, Sample(bits, topDown).Build())) << b.GetError();
      EXPECT_EQ(b.GetWidth(), 5);
      EXPECT_EQ(b.GetHeight(), 3);
      EXPECT_EQ(b.GetBitsPerPixel(), bits);
      // Rows are padded to 4 bytes: 5 pixels take 8, 12, 16 and 20 bytes at 8, 16, 24 and 32 bits.
      EXPECT_EQ(b.GetStride(), BmpWriter::Stride(5, bits));
      EXPECT_EQ(b.GetPaletteSize(), bits == 8 ? 16 : 0);
      // A top-down file stores a negative height, so a positive 3 for both orders means the load
      // has turned the rows round.
      EXPECT_EQ(b.GetInfo()->bmiHeader.biHeight, 3) << "kept bottom-up in memory";
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(RawPixel(b, x, y), PixelValue(bits, x, y)) << x << "," << y;
      if (bits == 8) {
        EXPECT_EQ(b.GetColorTable()[3].rgbRed, 0x30);
        EXPECT_EQ(b.GetColorTable()[3].rgbGreen, 0x18);
        EXPECT_EQ(b.GetColorTable()[3].rgbBlue, 0x0C);
      }
    }
  }
}

TEST(Bitmap, BitfieldsMasksOfTheFileAreTheFormat)
{
  BmpWriter w(2, 2, 16);
  w.Masks(0xF800, 0x7E0, 0x1F).Pixel(1, 0, 0xF800);
  CBITMAP b;
  ASSERT_TRUE(LoadCopy(b, w.Build()));
  EXPECT_EQ(b.GetPixelFormat().red.mask, 0xF800u);
  // The green mask 0x7E0 has 6 bits, which is 2 short of a full byte.
  EXPECT_EQ(b.GetPixelFormat().green.loss, 2);
  EXPECT_EQ(RawPixel(b, 1, 0), 0xF800u);
  // 14 bytes of file header, 40 of info header and three masks of 4 bytes make 66.
  EXPECT_EQ(b.GetOffBits(), 66);
}

TEST(Bitmap, CreateWritesTheLayoutOfTheFormat)
{
  CBITMAP b;
  // The palette size is ignored at 24 bits: the offset stays 54 and the colour count 0. The image
  // size includes the headers: 240 x 60 + 54 = 14454.
  ASSERT_TRUE(b.Create(80, 60, 24, 256));
  EXPECT_EQ(b.GetStride(), 240);
  EXPECT_EQ(b.GetImageSize(), 14454u);
  EXPECT_EQ(b.GetOffBits(), 54);
  EXPECT_EQ(ReadInt32LE(b.GetImage() + BMPFIELD::AT_CLR_USED), 0);
  EXPECT_EQ(ReadInt32LE(b.GetImage() + BMPFIELD::AT_FILE_SIZE), 14454);

  // The same object is created again and again; each call replaces the picture before it. Here 9
  // bytes of pixels are padded to a row of 12.
  ASSERT_TRUE(b.Create(3, 2, 24, 0));
  EXPECT_EQ(b.GetBytesPerRow(), 9);
  EXPECT_EQ(b.GetStride(), 12);

  ASSERT_TRUE(b.Create(10, 10, 16, 0));
  // A 16-bit picture states its 5-5-5 layout through explicit masks, which is why its pixels start
  // at 66 and not at 54.
  EXPECT_EQ(ReadInt32LE(b.GetImage() + BMPFIELD::AT_COMPRESSION), BI_BITFIELDS);
  EXPECT_EQ(ReadInt32LE(b.GetImage() + BMPFIELD::AT_MASKS), 0x7C00);
  EXPECT_EQ(ReadInt32LE(b.GetImage() + BMPFIELD::AT_MASKS + 4), 0x3E0);
  EXPECT_EQ(ReadInt32LE(b.GetImage() + BMPFIELD::AT_MASKS + 8), 0x1F);
  EXPECT_EQ(b.GetOffBits(), 66);

  ASSERT_TRUE(b.Create(4, 4, 8, 16));
  EXPECT_EQ(ReadInt32LE(b.GetImage() + BMPFIELD::AT_CLR_USED), 16);
  EXPECT_EQ(b.GetOffBits(), 54 + 64);
  ASSERT_TRUE(b.Create(4, 4, 8, 256));
  // A full table is written as count 0, which stands for 256 at this depth; a shorter one, such as
  // the 16 above, is written as it is.
  EXPECT_EQ(ReadInt32LE(b.GetImage() + BMPFIELD::AT_CLR_USED), 0);
  EXPECT_EQ(b.GetPaletteSize(), 256);
  ASSERT_TRUE(b.Create(4, 4, 8, 0)) << "no palette size: the 256 a reader takes biClrUsed 0 for";
  EXPECT_EQ(b.GetOffBits(), 54 + 1024);

  // Sizes, depths and palette counts that Create must refuse. In the last one a row of 240000
  // bytes is fine, but 60000 such rows are 14.4 billion bytes, more than 32 bits can hold.
  struct {
    int w, h, bits, palette;
  } const bad[] = {{-1, 4, 24, 0}, {4, -1, 24, 0},         {4, 4, 12, 0},        {4, 4, 1, 0},
                   {4, 4, 8, 257}, {0x7FFFFFFF, 2, 32, 0}, {60000, 60000, 32, 0}};
  for (const auto& c : bad) {
    EXPECT_FALSE(b.Create(c.w, c.h, c.bits, c.palette)) << c.w << "x" << c.h << "x" << c.bits;
    EXPECT_EQ(b.GetError(), CERRORCODE::ERR_INVALID_VALUE);
  }
}

TEST(Bitmap, SavedFileHasTheFormatsBytesAndLoadsBack)
{
  TempFolder dir("bitmap");
  CBITMAP b;
  ASSERT_TRUE(b.Create(80, 60, 24, 256));
  ASSERT_TRUE(b.Lock(CRECT(0, 0, 1, 1)));
  // The row pointer starts at the left edge of the locked rectangle, here the picture's top left
  // pixel.
  unsigned char* topLeft = b.GetPixelBuffer().row;
  topLeft[0] = 0x11;  // blue, green, red
  topLeft[1] = 0x22;
  topLeft[2] = 0x33;
  ASSERT_TRUE(b.Unlock());
  const std::string path = dir / "thumb.bmp";
  ASSERT_TRUE(b.SaveToFile(path.c_str()));
  const Bytes file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 14454u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(ReadI32(file, 2), 14454);
  EXPECT_EQ(ReadI32(file, 6), 0);
  EXPECT_EQ(ReadI32(file, 10), 54);
  EXPECT_EQ(ReadI32(file, 14), 40);
  EXPECT_EQ(ReadI32(file, 18), 80);
  EXPECT_EQ(ReadI32(file, 22), 60);
  // These 4 bytes hold two 16-bit fields: the plane count in the low half and the bits per pixel
  // in the high half.
  EXPECT_EQ(ReadI32(file, 26) & 0xFFFF, 1);
  EXPECT_EQ(ReadI32(file, 26) >> 16, 24);
  EXPECT_EQ(ReadI32(file, 30), 0);
  // The top row is the last one stored.
  const size_t top = 54 + 240 * 59;
  EXPECT_EQ(file.substr(top, 3), "\x11\x22\x33");

  CBITMAP back;
  ASSERT_TRUE(back.LoadFile(path.c_str()));
  EXPECT_EQ(RawPixel(back, 0, 0), 0x332211u);
  // Only one pixel was written, so its neighbour must still have the zero that Create left there.
  EXPECT_EQ(RawPixel(back, 1, 0), 0u);

  // From a pack, stored and compressed.
  PackWriter pack;
  // The two entries differ in depth, row order and packing, so loading them in turn into one
  // bitmap also checks that nothing of the former picture stays behind.
  pack.Add("plain.bmp", Sample(32, false).Build()).AddCompressed("packed.bmp", Sample(8, true).Build());
  const std::string packPath = dir / "pictures.pak";
  ASSERT_TRUE(pack.Save(packPath));
  ASSERT_TRUE(back.LoadFile("packed.bmp", packPath.c_str()));
  EXPECT_EQ(RawPixel(back, 4, 2), PixelValue(8, 4, 2));
  ASSERT_TRUE(back.LoadFile("plain.bmp", packPath.c_str()));
  EXPECT_EQ(RawPixel(back, 3, 1), PixelValue(32, 3, 1));
  EXPECT_FALSE(back.LoadFile("absent.bmp", packPath.c_str()));
  EXPECT_EQ(back.GetError(), CERRORCODE::ERR_LOAD);

  CBITMAP empty;
  EXPECT_FALSE(empty.SaveToFile(path.c_str()));
  EXPECT_EQ(empty.GetError(), CERRORCODE::ERR_POINTER_NULL);
}

// One damage of a valid file's header.
struct DAMAGE {
  const char* name;
  // Depth of the sample the damage is applied to; mask cases need 16 bits and colour table cases
  // need 8.
  int bits;
  // Edits the file in place and may also shorten it.
  std::function<void(Bytes&)> apply;
};

TEST(Bitmap, DamagedHeadersAreRefusedWithoutReadingOutsideTheBytes)
{
  // The offset and value are captured by copy because the returned function runs later, in the
  // loop, when the arguments are gone.
  auto set = [](size_t at, int32_t v) { return [at, v](Bytes& b) { PatchI32(b, at, v); }; };
  // The depth is a 16-bit field directly before the compression field, so a 32-bit patch would
  // damage both at once.
  auto set16 = [](size_t at, uint16_t v) {
    return [at, v](Bytes& b) {
      b[at] = static_cast<char>(v & 0xFF);
      b[at + 1] = static_cast<char>(v >> 8);
    };
  };
  // Every case breaks one rule of a file that is otherwise valid. Height INT_MIN has no positive
  // counterpart, so negating it overflows. Offset 60 falls inside the table, which runs from 54 to
  // 118 for 16 entries. A colour count of 0 means 256 entries, or 1024 bytes, where the file has
  // just 64. Mask 0x5C00 has a clear bit between set ones, and 0x3FF is ten bits wide.
  const DAMAGE cases[] = {
      {"not BM", 24, [](Bytes& b) { b[1] = 'X'; }},
      {"only the file header", 24, [](Bytes& b) { b.resize(14); }},
      {"info header cut", 24, [](Bytes& b) { b.resize(40); }},
      {"one byte of rows missing", 24, [](Bytes& b) { b.pop_back(); }},
      {"rows missing, top-down", 32,
       [](Bytes& b) {
         PatchI32(b, BmpWriter::kHeight, -3);
         b.resize(b.size() - 4);
       }},
      {"info size below 40", 24, set(BmpWriter::kInfoSize, 12)},
      {"info size past the bytes", 24, set(BmpWriter::kInfoSize, 0x7FFFFFFF)},
      {"width 0", 24, set(BmpWriter::kWidth, 0)},
      {"width negative", 24, set(BmpWriter::kWidth, -5)},
      {"width huge", 32, set(BmpWriter::kWidth, 0x40000000)},
      {"stride x height overflows", 32,
       [](Bytes& b) {
         // 0x10000 x 4 bytes x 0x10000 rows is 2 to the power 34, which wraps to 0 in 32 bits and
         // would then seem to fit in any file.
         PatchI32(b, BmpWriter::kWidth, 0x10000);
         PatchI32(b, BmpWriter::kHeight, 0x10000);
       }},
      {"height 0", 24, set(BmpWriter::kHeight, 0)},
      {"height INT_MIN", 24, set(BmpWriter::kHeight, INT_MIN)},
      {"height larger than the rows", 24, set(BmpWriter::kHeight, 4)},
      {"top-down taller than the rows", 24, set(BmpWriter::kHeight, -4)},
      {"depth 4", 24, set16(BmpWriter::kBitCount, 4)},
      {"depth 0", 24, set16(BmpWriter::kBitCount, 0)},
      {"depth 64", 24, set16(BmpWriter::kBitCount, 64)},
      {"run-length compression", 8, set(BmpWriter::kCompression, BI_RLE8)},
      {"bitfields on 24 bits", 24, set(BmpWriter::kCompression, BI_BITFIELDS)},
      {"empty red mask", 16, set(BmpWriter::kMasks, 0)},
      {"overlapping masks", 16, set(BmpWriter::kMasks + 4, 0x7C00)},
      {"mask with a gap", 16, set(BmpWriter::kMasks, 0x5C00)},
      {"mask wider than 8 bits", 16, set(BmpWriter::kMasks + 4, 0x3FF)},
      {"mask outside the pixel", 16, set(BmpWriter::kMasks, 0x7C0000)},
      {"pixel offset inside the headers", 24, set(BmpWriter::kOffBits, 20)},
      {"pixel offset inside the colour table", 8, set(BmpWriter::kOffBits, 60)},
      {"pixel offset past the bytes", 24, set(BmpWriter::kOffBits, 0x7FFFFFF0)},
      {"pixel offset negative", 24, set(BmpWriter::kOffBits, -1)},
      {"colour table of 256 in a 16-entry file", 8, set(BmpWriter::kClrUsed, 0)},
      {"colour table count past the bytes", 8, set(BmpWriter::kClrUsed, 0x7FFFFFFF)},
  };
  for (const DAMAGE& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Sample(c.bits, false).Build();
    c.apply(bytes);
    // Copied after the damage, so that a shortened file is passed on with its shortened size.
    GUARDEDCOPY copy(bytes);
    ASSERT_TRUE(copy.Ok());
    CBITMAP b;
    EXPECT_FALSE(b.LoadFromMemory(copy.Data(), copy.Size()));
    EXPECT_EQ(b.GetError(), CERRORCODE::ERR_INVALID_VALUE);
    EXPECT_EQ(b.GetBits(), nullptr);
    EXPECT_FALSE(b.Lock(CRECT()));
    b.Forget();  // the guarded block is not the bitmap's to free
  }
  CBITMAP b;
  EXPECT_FALSE(b.LoadFromMemory(nullptr, 100));
  EXPECT_EQ(b.GetError(), CERRORCODE::ERR_POINTER_NULL);
}

TEST(Bitmap, ColourCountsAreMadeToSayWhatTheTableHolds)
{
  // GDI reads biClrUsed entries: a count past the table, or one on a picture without a table,
  // would make it read past the headers a canvas copies.
  BmpWriter w(5, 3, 8);  // 256 entries
  Bytes eight = w.Build();
  // A count above 256 is put right, not refused, because the file really holds a full table. The
  // corrected count is 0, which reads as 256 at 8 bits and as no table at 24.
  PatchI32(eight, BmpWriter::kClrUsed, 1000);
  Bytes rgb = Sample(24, false).Build();
  PatchI32(rgb, BmpWriter::kClrUsed, 300);
  for (const Bytes* bytes : {&eight, &rgb}) {
    CBITMAP b;
    ASSERT_TRUE(LoadCopy(b, *bytes));
    EXPECT_EQ(ReadInt32LE(b.GetImage() + BMPFIELD::AT_CLR_USED), 0);
    EXPECT_EQ(b.GetPaletteSize(), b.GetBitsPerPixel() == 8 ? 256 : 0);
    CDIBCANVAS canvas;
    EXPECT_TRUE(canvas.CreateFromBitmap(&b));
  }
}

TEST(Bitmap, LockTakesRectanglesInsideThePictureOnly)
{
  CBITMAP b;
  ASSERT_TRUE(b.Create(8, 6, 32, 0));
  ASSERT_TRUE(b.Lock(CRECT()));
  CPIXELBUFFER& p = b.GetPixelBuffer();
  EXPECT_TRUE(p.bottomUp);
  EXPECT_EQ(p.rect.right, 8);
  EXPECT_EQ(p.rect.bottom, 6);
  // Six rows of 8 x 4 = 32 bytes: row 0 of the picture is row 5 in memory, and the negative pitch
  // steps down the picture by going back in memory.
  EXPECT_EQ(p.row, b.GetBits() + 5 * 32) << "the top row is the last in memory";
  EXPECT_EQ(p.GetSignedPitch(), -32);
  // A second lock is refused without disturbing the first, which can still be released below.
  EXPECT_FALSE(b.Lock(CRECT()));
  EXPECT_EQ(b.GetError(), CERRORCODE::ERR_LOCK_ALREADY);
  ASSERT_TRUE(b.Unlock());
  EXPECT_FALSE(b.Unlock());
  EXPECT_EQ(b.GetError(), CERRORCODE::ERR_UNLOCK_ALREADY);

  // Right and bottom are exclusive, so 8 and 6 are the largest allowed. A rectangle without area
  // is an invalid value; one that leaves the picture fails the area check.
  struct {
    CRECT rect;
    int code;
  } const cases[] = {
      {CRECT(3, 2, 3, 5), CERRORCODE::ERR_INVALID_VALUE},  // empty
      {CRECT(5, 2, 3, 5), CERRORCODE::ERR_INVALID_VALUE},  // inverted
      {CRECT(-1, 0, 4, 4), CERRORCODE::ERR_AREA_CHECK},   {CRECT(0, -1, 4, 4), CERRORCODE::ERR_AREA_CHECK},
      {CRECT(4, 0, 9, 4), CERRORCODE::ERR_AREA_CHECK},    {CRECT(0, 2, 4, 7), CERRORCODE::ERR_AREA_CHECK},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(b.Lock(c.rect)) << c.rect.ToString();
    EXPECT_EQ(b.GetError(), c.code);
    EXPECT_FALSE(b.IsLocked());
  }
  ASSERT_TRUE(b.Lock(CRECT(2, 1, 8, 6)));
  // Picture row 1 is memory row 4, and column 2 starts 8 bytes in: 4 x 32 + 8 = 136. The locked
  // area is 6 wide and 5 high.
  EXPECT_EQ(b.GetPixelBuffer().row, b.GetBits() + 4 * 32 + 2 * 4);
  EXPECT_TRUE(b.GetPixelBuffer().FitsArea(6, 5));
  EXPECT_FALSE(b.GetPixelBuffer().FitsArea(7, 5));
  EXPECT_FALSE(b.GetPixelBuffer().FitsArea(6, 6));
}

TEST(Bitmap, BlitClipsToBothPictures)
{
  CEFFECT::Initialize();
  CBITMAP source, dest;
  ASSERT_TRUE(source.Create(4, 4, 32, 0));
  ASSERT_TRUE(dest.Create(5, 5, 32, 0));
  ASSERT_TRUE(source.Lock(CRECT()));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Numbers the pixels from 1 to 16, so none equals the zero of an untouched destination
      // pixel.
      const uint32_t v = 0xFF000000u | static_cast<uint32_t>(y * 4 + x + 1);
      std::memcpy(source.GetPixelBuffer().GetPixelAddress(x, y, true), &v, 4);
    }
  source.Unlock();
  ASSERT_TRUE(dest.Blit(&source, -2, 3, CRECT()));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      // At (-2, 3) the two left source columns and the two lower rows are cut off. Source (2, 0),
      // number 3, lands on (0, 3).
      const bool inside = x < 2 && y >= 3;
      const uint32_t expected = inside ? 0xFF000000u | static_cast<uint32_t>((y - 3) * 4 + (x + 2) + 1) : 0;
      EXPECT_EQ(RawPixel(dest, x, y), expected) << x << "," << y;
    }
  EXPECT_FALSE(dest.Blit(&source, 5, 0, CRECT())) << "nothing of it lands inside";
  ASSERT_TRUE(dest.Blit(&source, 0, 0, CRECT(2, 2, 9, 9))) << "a source rectangle past its picture is cut to it";
  // The rectangle is cut to (2, 2, 4, 4), so destination (1, 1) receives source (3, 3), number 16.
  EXPECT_EQ(RawPixel(dest, 1, 1), 0xFF000000u | 16u);
  CBITMAP other;
  ASSERT_TRUE(other.Create(4, 4, 24, 0));
  // Source and destination must have the same depth; nothing is converted.
  EXPECT_FALSE(dest.Blit(&other, 0, 0, CRECT()));
  EXPECT_EQ(dest.GetError(), CERRORCODE::ERR_INVALID_VALUE);

  CBITMAP copy;
  ASSERT_TRUE(copy.CopyFrom(&source));
  EXPECT_EQ(RawPixel(copy, 3, 3), 0xFF000010u);
}

TEST(Bitmap, PaletteOperationsKeepThePictureAndTheTable)
{
  CBITMAP b;
  ASSERT_TRUE(LoadCopy(b, Sample(8, false).Build()));
  const uint32_t before = RawPixel(b, 1, 1);
  // Kept as a copy, because rotating the palette rewrites the table it comes from.
  const RGBQUAD colour = b.GetColorTable()[before];
  ASSERT_TRUE(b.RotatePalette(3));
  const uint32_t after = RawPixel(b, 1, 1);
  // Pixel (1, 1) has seed 143, index 15, and moves to (15 + 3) % 16 = 2. Its colour moves along,
  // so the picture looks the same.
  EXPECT_EQ(after, (before + 3) % 16);
  EXPECT_EQ(std::memcmp(&b.GetColorTable()[after], &colour, 4), 0);
  // Moves the pixel's index to 0, which is still valid once the palette is cut to 4 entries below.
  ASSERT_TRUE(b.SwapPaletteIndices(static_cast<int>(after), 0));
  EXPECT_EQ(RawPixel(b, 1, 1), 0u);
  EXPECT_FALSE(b.SwapPaletteIndices(0, 16));
  ASSERT_TRUE(b.ResizePalette(4));
  EXPECT_EQ(b.GetPaletteSize(), 4);
  EXPECT_EQ(b.GetOffBits(), 54 + 16);
  EXPECT_EQ(RawPixel(b, 1, 1), 0u);
  EXPECT_TRUE(b.SetPaletteEntry(2, 1, 2, 3));
  EXPECT_FALSE(b.SetPaletteEntry(4, 1, 2, 3));
  EXPECT_EQ(b.GetError(), CERRORCODE::ERR_AREA_CHECK);
  EXPECT_FALSE(b.SwapRedBlue()) << "24 bits only";

  CBITMAP rgb;
  ASSERT_TRUE(LoadCopy(rgb, Sample(24, false).Build()));
  ASSERT_TRUE(rgb.SwapRedBlue());
  const uint32_t v = PixelValue(24, 2, 1);
  // Exchanges the outer bytes and keeps green: 0x332211 becomes 0x112233.
  EXPECT_EQ(RawPixel(rgb, 2, 1), (v & 0xFF00) | (v >> 16 & 0xFF) | (v & 0xFF) << 16);
  ASSERT_TRUE(rgb.FlipVertical());
  EXPECT_EQ(RawPixel(rgb, 2, 1), (v & 0xFF00) | (v >> 16 & 0xFF) | (v & 0xFF) << 16) << "middle row stays";
}

}  // namespace
