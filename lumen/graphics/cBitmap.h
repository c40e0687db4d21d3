// A Windows bitmap held as the file's own bytes in one owned block: file header, info header,
// colour table (or the three channel masks of a 16-bit picture) and bottom-up pixel rows. The
// picture of the software back end, the fallback reader of the texture loader, and the format of
// screenshots and save thumbnails.
//
// File layout (little-endian): "BM", bfSize, two reserved words, bfOffBits; a BITMAPINFOHEADER
// (biSize 40); 8 bits: the colour table, 16 bits: the masks 0x7C00, 0x3E0, 0x1F (BI_BITFIELDS);
// then stride x height bytes of rows, each padded to a multiple of 4. Files of 1 and 4 bits and
// RLE8/RLE4 files are read into an 8-bit block of the same palette. Every number of a header read
// from outside is checked against the size of the bytes in one place (cBitmap.cpp) before a pixel
// is touched.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include "core/cError.h"
#include "core/cRect.h"
#include "graphics/cPixelBuffer.h"
#include "graphics/gdi/cPixelFormat.h"

struct PACK_ENTRY;

enum {
  BMP_FILEHEADER_BYTES = 14,
  BMP_INFOHEADER_BYTES = 40,
  BMP_HEADER_BYTES = BMP_FILEHEADER_BYTES + BMP_INFOHEADER_BYTES,  // 54
  BMP_MASK_BYTES = 12,                                             // three BI_BITFIELDS masks
  BMP_MAX_PALETTE = 256,
};

// Where the fields of the two headers lie in the file.
struct BMPFIELD {
  enum {
    AT_TYPE = 0,
    AT_FILE_SIZE = 2,
    AT_RESERVED = 6,
    AT_OFF_BITS = 10,
    AT_INFO_SIZE = 14,
    AT_WIDTH = 18,
    AT_HEIGHT = 22,
    AT_PLANES = 26,
    AT_BIT_COUNT = 28,
    AT_COMPRESSION = 30,
    AT_SIZE_IMAGE = 34,
    AT_X_PELS = 38,
    AT_Y_PELS = 42,
    AT_CLR_USED = 46,
    AT_CLR_IMPORTANT = 50,
    AT_MASKS = 54,
  };
};

// The error codes are the shared ones of CERRORCODE; the record is the member m_Error.
class CBITMAP : public CERRORCODE {
public:
  CBITMAP();
  CBITMAP(const CBITMAP&) = delete;
  CBITMAP& operator=(const CBITMAP&) = delete;
  virtual ~CBITMAP();

  // A file, a pack member by name, or the given entry of a pack, "ZLC3" members inflated.
  virtual bool LoadFile(const char* name, const char* pack = nullptr, const PACK_ENTRY* entry = nullptr);
  // The headers, the colour table or masks, and the rows, replacing a file only when all was written.
  virtual bool SaveToFile(const char* path);
  // Frees the block (not pixel memory lent by SetPixelMemory) and forgets everything.
  virtual void Clear();

  // A blank (all zero) picture; 8 bits take a palette of paletteSize entries (0 = 256).
  bool Create(int width, int height, int bitsPerPixel, int paletteSize);
  // True when the bytes hold a bitmap this reader takes, headers and rows inside them; the
  // size goes into width and height. Nothing is adopted or changed.
  static bool CheckHeader(const unsigned char* image, size_t size, int& width, int& height);
  // Adopts the size bytes at image (a malloc block, freed by Clear unless Forget came first) and
  // reads it as a bitmap. A top-down picture is turned bottom-up in place; 1- and 4-bit and RLE
  // pictures are read into a block of the bitmap's own, the adopted bytes left as they are.
  bool LoadFromMemory(unsigned char* image, size_t size);
  // The rectangle's pixels (all zero: the whole picture) in the pixel buffer. Rectangles that are
  // empty, inverted or reach outside the picture are refused.
  bool Lock(const CRECT& rect);
  bool Unlock();
  // A copy of the source's headers and colour table without pixels, for a canvas that brings its
  // own pixel memory (SetPixelMemory).
  bool CopyHeaderFrom(const CBITMAP* source);
  // Lends the rows of a header-only bitmap: stride x height bytes that the lender keeps.
  bool SetPixelMemory(unsigned char* bits);

  // The source rectangle (all zero: whole) drawn at (x, y), clipped to this picture; same depth only.
  bool Blit(CBITMAP* source, int x, int y, CRECT sourceRect);
  bool CopyFrom(CBITMAP* source);
  bool SwapRedBlue();
  bool FlipVertical();
  bool SwapPaletteIndices(int a, int b);
  bool RotatePalette(int n);
  bool ResizePalette(int n);
  bool SetPaletteEntry(int index, int r, int g, int b);
  // Lets go of the block without freeing it: it belongs to someone else now.
  void Forget();
  void SetColourKey(uint32_t color);
  uint32_t GetColourKey() const { return static_cast<uint32_t>(m_ColourKey); }

  bool IsEmpty() const { return m_Image == nullptr; }
  bool IsLocked() const { return m_Locked; }
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  int GetBitsPerPixel() const { return m_BitsPerPixel; }
  int GetBytesPerRow() const { return m_BytesPerRow; }
  int GetStride() const { return m_Stride; }
  // Entries of the colour table: 8-bit pictures only, 0 for the others.
  int GetPaletteSize() const { return m_PaletteSize; }
  const CRECT& GetRect() const { return m_Rect; }
  unsigned char* GetImage() const { return m_Image; }
  size_t GetImageSize() const { return m_ImageSize; }
  BITMAPINFO* GetInfo() const { return m_Info; }
  RGBQUAD* GetColorTable() const { return m_ColorTable; }
  unsigned char* GetBits() const { return m_Bits; }
  // Bytes of the headers, colour table and masks: where the rows begin in the file.
  int GetOffBits() const;
  size_t GetRowBytes() const { return static_cast<size_t>(m_Stride) * static_cast<size_t>(m_Height); }
  CPIXELBUFFER& GetPixelBuffer() { return m_Pixels; }
  const CPIXELFORMAT& GetPixelFormat() const { return m_Format; }
  int GetError() const { return m_Error.GetError(); }
  const CERROR& GetErrorRecord() const { return m_Error; }

private:
  bool Fail(int code)
  {
    m_Error.SetError(code);
    return false;
  }
  // Takes the layout of the block (already checked) into the members.
  void TakeLayout(unsigned char* image, size_t size, bool withPixels);
  bool ParseBlock(unsigned char* image, size_t size, bool needPixels);

  int32_t m_ColourKey;
  int32_t m_LastResult;
  CERROR m_Error;
  unsigned char* m_Image;
  unsigned char* m_Source;  // the adopted bytes when m_Image is a block read from them
  size_t m_ImageSize;
  BITMAPINFO* m_Info;
  RGBQUAD* m_ColorTable;
  unsigned char* m_Bits;
  int32_t m_Width, m_Height, m_BitsPerPixel, m_BytesPerRow, m_Stride, m_PaletteSize;
  CRECT m_Rect;
  CPIXELBUFFER m_Pixels;
  CPIXELFORMAT m_Format;
  uint64_t m_ColourKeyPattern;
  bool m_Locked;
};
