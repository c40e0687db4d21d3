// A DIB section selected into a memory device context of its own, whose pixels are also a
// CBITMAP: GDI drawing into the DC and the software effects through the bitmap touch the same
// memory. The picture of a software sprite and the back buffer of the GDI display.
#pragma once
#include <windows.h>
#include "graphics/cBitmap.h"
#include "graphics/gdi/cGdiObject.h"

struct PACK_ENTRY;

struct PICTUREINFO;

class CDIBCANVAS {
public:
  CDIBCANVAS() : m_Dib(nullptr), m_OldBitmap(nullptr) {}
  ~CDIBCANVAS() { Release(); }
  CDIBCANVAS(const CDIBCANVAS&) = delete;
  CDIBCANVAS& operator=(const CDIBCANVAS&) = delete;

  // A DIB of the source's size, depth and colour table holding a copy of its pixels.
  bool CreateFromBitmap(const CBITMAP* source);
  // A blank DIB (8 bits: a 256-entry colour table).
  bool Create(int width, int height, int bitsPerPixel);
  // A picture file (loose, a pack member, or a pack entry) read as a Windows bitmap.
  bool Load(const char* name, const char* pack = nullptr, const PACK_ENTRY* entry = nullptr);
  void Release();
  // Decoded PNG or JPEG bytes as a 32-bit DIB.
  bool LoadDecoded(const unsigned char* bytes, size_t size, const PICTUREINFO& info);

  bool IsEmpty() const { return m_Dib == nullptr; }
  HBITMAP GetDib() const { return m_Dib; }
  CGDIDC& GetDC() { return m_DC; }
  CBITMAP& GetBitmap() { return m_Bitmap; }
  const CBITMAP& GetBitmap() const { return m_Bitmap; }
  CGDIPALETTE& GetPalette() { return m_Palette; }

private:
  HBITMAP m_Dib;
  CGDIPALETTE m_Palette;
  CGDIDC m_DC;
  CBITMAP m_Bitmap;
  HGDIOBJ m_OldBitmap;  // the DC's own bitmap, selected back before the DIB is deleted
};
