// Where each colour channel lies in a pixel, derived from the channel masks. Every picture object
// (bitmaps, textures, surfaces, DIB canvases) carries one; the blending effects read and write
// pixels through it.
#pragma once
#include <windows.h>
#include <cstdint>

// One channel of a pixel format.
struct CPIXELCHANNEL {
  uint32_t mask = 0;
  uint32_t maximum = 0;       // mask >> shift
  uint32_t halfMask = 0;      // (mask >> 1) & mask; for 16-bit pixels repeated for two pixels
  int32_t shift = 0;          // zero bits below the mask; 32 for an empty mask
  int32_t loss = 0;           // 8 minus the channel's width: the right shift of an 8-bit value
  int32_t alignShift = 0;     // shift - loss
  int32_t zeroLowBytes = 0;   // whole zero bytes below the mask: the byte index of a 24-bit channel
  uint64_t wideMask = 0;      // the mask repeated over a 64-bit group of pixels
  uint64_t wideHalfMask = 0;  // (wideMask >> 1) & wideMask

  void Set(uint32_t channelMask, int bitCount);
  bool IsEmpty() const { return mask == 0; }
  // The channel's bits of a pixel as an 8-bit value (0 for an empty mask). A channel wider than
  // 8 bits keeps its top 8 bits.
  uint32_t To8(uint32_t pixel) const;
  // An 8-bit value placed at the channel's bits (nothing for an empty mask).
  uint32_t From8(uint32_t value) const;
};

// Where a pixel format record of the DirectDraw layout keeps its fields, for SetFromPixelFormatRecord.
struct PIXELFORMATRECORD {
  uint32_t size;
  uint32_t flags;
  uint32_t fourCC;
  uint32_t bitCount;
  uint32_t redMask;
  uint32_t greenMask;
  uint32_t blueMask;
  uint32_t alphaMask;
};

class CPIXELFORMAT {
public:
  CPIXELFORMAT() = default;

  // Always true; the masks are taken as they are.
  bool Setup(int bitCount, uint32_t alphaMask, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
  // The default layout of a Windows bitmap of the header's depth; false for a null header.
  bool SetFromBitmapHeader(const BITMAPINFOHEADER* header);
  bool SetFromPixelFormatRecord(const PIXELFORMATRECORD* record);

  // 0x00RRGGBB reduced to the channel widths, cut to 16 bits (the colour key of 16-bit bitmaps).
  uint16_t ColorToPixel16(uint32_t color) const;
  // 0xAARRGGBB with each 8-bit channel moved to its shift, alpha included, no reduction of width.
  uint32_t ColorToPixel32(uint32_t color) const;
  // alpha << 24 with red, green and blue each taken from the pixel by mask and shift.
  uint32_t PixelToColor16(uint16_t pixel, uint8_t alpha) const;

  int GetBitCount() const { return bitCount; }
  int GetBytesPerPixel() const { return bitCount / 8; }

  CPIXELCHANNEL red, green, blue, alpha;
  int32_t bitCount = 0;
  uint32_t colorHalfMask = 0;
  uint32_t allMask = 0;
  uint32_t colorMask = 0;
  uint64_t wideColorHalfMask = 0;
};
