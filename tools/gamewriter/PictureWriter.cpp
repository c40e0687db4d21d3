/*
 * Writes bitmaps, animation trailers and cursors field by field with ByteWriter. BmpWriter's
 * setters only record state, and Build derives the header, colour table and rows from it; a stream
 * given to Rle takes the place of the rows, so pixel values then have no effect. AnimTrailer and
 * CursorFile are single calls that keep nothing.
 */
#include "PictureWriter.h"

namespace halvotest {

BmpWriter::BmpWriter(int width, int height, int bits)
  : width_(width), height_(height), bits_(bits), pixels_(static_cast<size_t>(width) * height, 0)
{
  bitfields_ = bits == 16;
  if (bits <= 8) palette_.assign(static_cast<size_t>(1) << bits, 0);
}

BmpWriter& BmpWriter::Rle(const Bytes& stream)
{
  rle_ = true;
  stream_ = stream;
  return *this;
}

BmpWriter& BmpWriter::Pixel(int x, int y, uint32_t value)
{
  // x and y are not checked; they must lie inside the picture, with y = 0 the top row.
  pixels_[static_cast<size_t>(y) * width_ + x] = value;
  return *this;
}

BmpWriter& BmpWriter::TopDown(bool on)
{
  topDown_ = on;
  return *this;
}

BmpWriter& BmpWriter::Palette(const std::vector<uint32_t>& entries)
{
  palette_ = entries;
  return *this;
}

BmpWriter& BmpWriter::Masks(uint32_t red, uint32_t green, uint32_t blue)
{
  bitfields_ = true;
  masks_[0] = red;
  masks_[1] = green;
  masks_[2] = blue;
  return *this;
}

Bytes BmpWriter::Build() const
{
  const int stride = Stride(width_, bits_);
  const bool indexed = bits_ <= 8;
  const size_t table = indexed ? 4 * palette_.size() : bitfields_ ? 12 : 0;
  const size_t offBits = kHeaderBytes + table;
  const size_t rows = rle_ ? stream_.size() : static_cast<size_t>(stride) * height_;
  const size_t total = offBits + rows;
  const int32_t compression = rle_ ? (bits_ == 8 ? 1 : 2) : bitfields_ ? 3 : 0;
  const size_t fullTable = static_cast<size_t>(1) << (indexed ? bits_ : 0);
  ByteWriter w;
  w.U8('B').U8('M').I32(static_cast<int32_t>(total)).U16(0).U16(0).I32(static_cast<int32_t>(offBits));
  w.I32(40).I32(width_).I32(topDown_ ? -height_ : height_).U16(1).U16(static_cast<uint16_t>(bits_));
  w.I32(compression).I32(rle_ ? static_cast<int32_t>(rows) : 0).I32(2835).I32(2835);
  // 0 stands for a full table, so only a palette of another size states its count: at 8 bits, 16
  // entries write 16 and 256 write 0.
  w.I32(indexed && palette_.size() != fullTable ? static_cast<int32_t>(palette_.size()) : 0).I32(0);
  if (indexed) {
    for (uint32_t c : palette_) w.U8(c & 0xFF).U8(c >> 8 & 0xFF).U8(c >> 16 & 0xFF).U8(0);
  } else if (bitfields_) {
    for (uint32_t m : masks_) w.I32(static_cast<int32_t>(m));
  }
  if (rle_) {
    w.Raw(stream_);
    return w.Get();
  }
  for (int row = 0; row < height_; ++row) {
    const int y = topDown_ ? row : height_ - 1 - row;  // the picture's row stored at this place
    std::vector<uint8_t> bytes(static_cast<size_t>(stride), 0);
    for (int x = 0; x < width_; ++x) {
      const uint32_t v = pixels_[static_cast<size_t>(y) * width_ + x];
      if (bits_ < 8) {
        // The leftmost pixel in the highest bits of its byte.
        const int bit = x * bits_;
        // At 4 bits, x = 2 goes to byte 1 shifted by 4 and x = 3 to byte 1 shifted by 0. The mask
        // keeps an oversized value out of its neighbours' bits.
        bytes[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>((v & ((1u << bits_) - 1)) << (8 - bits_ - bit % 8));
      } else {
        for (int b = 0; b < bits_ / 8; ++b)
          bytes[static_cast<size_t>(x * (bits_ / 8) + b)] = static_cast<uint8_t>(v >> (8 * b));
      }
    }
    for (uint8_t b : bytes) w.U8(b);
  }
  return w.Get();
}

Bytes AnimTrailer(int32_t cellWidth, int32_t cellHeight, const std::vector<TrailerFrame>& frames,
                  const std::string& tag, int64_t statedCount)
{
  ByteWriter w;
  // Each frame takes 12 + 12 + 64 = 88 bytes. The fields after the loop therefore lie where the
  // real number of frames puts them, whatever statedCount says.
  for (const TrailerFrame& f : frames) {
    w.U16(f.time).U16(f.reserved).U16(static_cast<uint16_t>(f.x)).U16(static_cast<uint16_t>(f.y)).U16(f.u).U16(f.v);
    w.I32(f.value).I32(f.flag).F32(f.real);
    if (f.textFillsField) w.FixedNoNul(f.text, 64);
    else w.Fixed(f.text, 64);
  }
  w.I32(cellWidth)
      .I32(cellHeight)
      .I32(statedCount != kCountOfFrames ? static_cast<int32_t>(statedCount) : static_cast<int32_t>(frames.size()));
  // Longer tags are cut to 8 bytes; shorter ones are not padded and make the trailer shorter.
  w.Raw(tag.substr(0, 8));
  return w.Get();
}

Bytes CursorFile(int hotX, int hotY, bool (*pattern)(int x, int y))
{
  constexpr int kSize = 32;
  constexpr int kRowBytes = kSize / 8;  // one bit a pixel, rows of 4 bytes
  constexpr int kMaskBytes = kRowBytes * kSize;
  constexpr int kImageBytes = 40 + 8 + 2 * kMaskBytes;
  ByteWriter w;
  // The directory: reserved, type 2 (cursor), one entry.
  w.U16(0).U16(2).U16(1);
  w.U8(kSize).U8(kSize).U8(0).U8(0).U16(static_cast<uint16_t>(hotX)).U16(static_cast<uint16_t>(hotY));
  // The size is 40 + 8 + 2 * 128 = 304, and the image starts at 22, right behind the 6-byte header
  // and one 16-byte entry.
  w.I32(kImageBytes).I32(6 + 16);
  // The image: a bitmap header of twice the height (colour bits, then the transparency mask).
  w.I32(40).I32(kSize).I32(2 * kSize).U16(1).U16(1).I32(0).I32(2 * kMaskBytes).I32(0).I32(0).I32(2).I32(0);
  w.I32(0x000000).I32(0xFFFFFF);
  // Rows bottom-up: the colour bits all 0 (black), then the mask, 1 (transparent) off the pattern.
  for (int i = 0; i < kMaskBytes; ++i) w.U8(0);
  for (int y = kSize - 1; y >= 0; --y)
    for (int byte = 0; byte < kRowBytes; ++byte) {
      // pattern is asked for x and y from 0 to 31, the leftmost pixel of a byte going to its top
      // bit. Where it is true the mask bit stays 0 and the pixel is solid black; a row with only x
      // = 0 set is stored as 7F FF FF FF.
      uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (!pattern(byte * 8 + bit, y)) bits |= static_cast<uint8_t>(0x80 >> bit);
      w.U8(bits);
    }
  return w.Get();
}

}  // namespace halvotest
