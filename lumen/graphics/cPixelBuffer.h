// A locked pixel rectangle: what a picture object hands out between its lock and unlock, and what
// the blending effects read and write.
//
// base, width, height and pitch describe the block of memory the owner locked (a whole bitmap, or
// only the locked area of a texture); rect is the locked area in the owner's coordinates and row
// starts at its top-left pixel. The effects draw rect's size from row and check first that it lies
// inside the block.
#pragma once
#include <windows.h>
#include <cstdint>
#include "core/cRect.h"

class CPIXELFORMAT;

class CPIXELBUFFER {
public:
  CPIXELBUFFER() { Clear(); }

  // Everything but rect back to zero.
  void Clear();
  // What an owner's lock fills in; row starts at base.
  void Attach(unsigned char* memory, int blockWidth, int blockHeight, int bits, int rowPitch,
              const CPIXELFORMAT* format, bool isBottomUp, const CRECT& area);
  // The colour table of a palettised (8-bit) block: entries as the bitmap stores them.
  void SetPalette(const RGBQUAD* entries, int count);

  // The pixel (x, y) of the block, counted from its top row; null outside the block.
  unsigned char* GetPixelAddress(int x, int y, bool fromBase) const;
  // One step of n rows down the picture; answers the new row pointer.
  unsigned char* AdvanceRows(int n);
  int GetSignedPitch() const { return bottomUp ? -pitch : pitch; }
  int GetBytesPerPixel() const { return bitsPerPixel / 8; }

  // The size the locked area asks to be drawn.
  int GetAreaWidth() const { return rect.right - rect.left; }
  int GetAreaHeight() const { return rect.bottom - rect.top; }
  // True when w x h pixels from the row pointer lie inside the block (sizes of 0 always fit).
  bool FitsArea(int w, int h) const;

  unsigned char* base;
  unsigned char* row;
  CRECT rect;
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;
  int32_t pitch;
  const CPIXELFORMAT* pixelFormat;
  bool bottomUp;
  // 8-bit blocks: the colour table, and how many entries it holds (an index past it is black).
  const RGBQUAD* palette;
  int32_t paletteCount;
};
