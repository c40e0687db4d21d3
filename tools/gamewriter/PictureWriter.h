// Writers of the picture data the engine reads: Windows bitmaps written field by field
// (any depth the reader takes, bottom-up or top-down, with the offsets of every field for tests
// that damage them) and "ANIMV450" animation trailers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "GameWriter.h"

namespace halvotest {

class BmpWriter {
public:
  // Pixels are given top row first: palette indices (1, 4 and 8 bits), raw 16-bit values, 0x00RRGGBB
  // (24 bits) or 0xAARRGGBB (32 bits).
  BmpWriter(int width, int height, int bits);
  BmpWriter& Pixel(int x, int y, uint32_t value);
  BmpWriter& TopDown(bool on = true);
  // 1, 4 and 8 bits: the colour table as 0x00RRGGBB entries; clrUsed written as its size (0 for a
  // full table of the depth).
  BmpWriter& Palette(const std::vector<uint32_t>& entries);
  // 8 and 4 bits: BI_RLE8 or BI_RLE4 with this stream as the pixel data (biSizeImage its size);
  // the pixels given are not written.
  BmpWriter& Rle(const Bytes& stream);
  // 16 and 32 bits: BI_BITFIELDS with these masks (16 bits write 5-5-5 masks unless told).
  BmpWriter& Masks(uint32_t red, uint32_t green, uint32_t blue);
  Bytes Build() const;

  static int Stride(int width, int bits) { return (width * bits + 31) / 32 * 4; }
  // Offsets of the fields the damage tests change.
  enum {
    kOffBits = 10,
    kInfoSize = 14,
    kWidth = 18,
    kHeight = 22,
    kBitCount = 28,
    kCompression = 30,
    kSizeImage = 34,
    kClrUsed = 46,
    kMasks = 54
  };
  // The bytes of the two headers.
  enum { kHeaderBytes = 54 };

private:
  int width_, height_, bits_;
  bool topDown_ = false;
  bool bitfields_ = false;
  uint32_t masks_[3] = {0x7C00, 0x3E0, 0x1F};
  std::vector<uint32_t> palette_;
  std::vector<uint32_t> pixels_;
  bool rle_ = false;
  Bytes stream_;
};

// One frame record of a trailer.
struct TrailerFrame {
  uint16_t time = 0;
  int16_t x = 0, y = 0;
  uint16_t u = 0, v = 0;
  int32_t value = 0, flag = 0;
  float real = 0.0f;
  std::string text;             // written NUL-padded to 64 bytes (cut to 63)
  bool textFillsField = false;  // write 64 bytes of text without a terminator
  uint16_t reserved = 0;
};

// The trailer as it follows a picture's bytes; statedCount replaces the true count (damage tests).
constexpr int64_t kCountOfFrames = INT64_MIN;
Bytes AnimTrailer(int32_t cellWidth, int32_t cellHeight, const std::vector<TrailerFrame>& frames,
                  const std::string& tag = "ANIMV450", int64_t statedCount = kCountOfFrames);

// A 32 x 32 monochrome cursor file (.cur) with its hot spot: the cursor is black where pattern(x, y)
// is true and transparent elsewhere.
Bytes CursorFile(int hotX, int hotY, bool (*pattern)(int x, int y));

}  // namespace halvotest
