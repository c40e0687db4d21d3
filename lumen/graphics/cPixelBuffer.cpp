/*
 * Maps pixel positions to addresses in a block of memory that someone else owns, for rows stored
 * top-down or bottom-up. Attach records the block and clears the old palette, so SetPalette has to
 * come after it. AdvanceRows then moves the row pointer down the picture, and FitsArea works back
 * from that pointer to tell whether a rectangle still lies inside the block. Nothing here
 * allocates or frees.
 */
#include "graphics/cPixelBuffer.h"

void CPIXELBUFFER::Clear()
{
  base = nullptr;
  row = nullptr;
  width = height = bitsPerPixel = pitch = 0;
  pixelFormat = nullptr;
  bottomUp = false;
  palette = nullptr;
  paletteCount = 0;
}

void CPIXELBUFFER::Attach(unsigned char* memory, int blockWidth, int blockHeight, int bits, int rowPitch,
                          const CPIXELFORMAT* format, bool isBottomUp, const CRECT& area)
{
  Clear();
  base = row = memory;
  width = blockWidth;
  height = blockHeight;
  bitsPerPixel = bits;
  pitch = rowPitch;
  pixelFormat = format;
  bottomUp = isBottomUp;
  rect = area;
}

void CPIXELBUFFER::SetPalette(const RGBQUAD* entries, int count)
{
  palette = entries;
  // A null table or a negative count leaves no entries.
  paletteCount = entries && count > 0 ? count : 0;
}

unsigned char* CPIXELBUFFER::GetPixelAddress(int x, int y, bool fromBase) const
{
  if (x < 0 || x >= width || y < 0 || y >= height) return nullptr;
  // Bottom-up blocks store the last row first: with height 100, y 0 is memory row 99.
  const ptrdiff_t rowOffset = static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * pitch;
  ptrdiff_t column = 0;
  switch (bitsPerPixel) {
    case 8: column = x; break;
    case 16: column = 2 * static_cast<ptrdiff_t>(x); break;
    case 24: column = 3 * static_cast<ptrdiff_t>(x); break;
    case 32: column = 4 * static_cast<ptrdiff_t>(x); break;
    default: break;
  }
  return (fromBase ? base : row) + rowOffset + column;
}

unsigned char* CPIXELBUFFER::AdvanceRows(int n)
{
  // The signed pitch makes a step down the picture a step back in memory for bottom-up blocks.
  row += static_cast<ptrdiff_t>(GetSignedPitch()) * n;
  return row;
}

bool CPIXELBUFFER::FitsArea(int w, int h) const
{
  if (w < 0 || h < 0) return false;
  if (w == 0 || h == 0) return true;
  const int bytes = GetBytesPerPixel();
  if (!base || !row || bytes <= 0 || width <= 0 || height <= 0 || pitch <= 0 ||
      static_cast<long long>(width) * bytes > pitch) {
    return false;
  }
  // Where the row pointer stands in the block, in pixels from the block's top-left corner.
  const ptrdiff_t offset = row - base;
  if (offset < 0) return false;
  // With pitch 400 and 4-byte pixels, offset 1208 is memory row 3, byte 8, so x is 2; in a
  // bottom-up block of height 10, y is 6.
  const long long memoryRow = offset / pitch, column = offset % pitch;
  if (column % bytes) return false;
  const long long x = column / bytes;
  const long long y = bottomUp ? height - 1 - memoryRow : memoryRow;
  return memoryRow < height && y >= 0 && x + w <= width && y + h <= height;
}
