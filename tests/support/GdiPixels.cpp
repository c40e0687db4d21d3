/*
 * Turns GDI output into plain pixel arrays that tests can compare, from either a live window or a
 * software sprite. Both paths yield rows from top to bottom with the top byte cleared, and both
 * return an empty record when their source cannot be read.
 */
#include "GdiPixels.h"
#include "graphics/gdi/cGdiSprite.h"

namespace lumentest {

BackBufferPixels ReadWindowClient(HWND window)
{
  BackBufferPixels out;
  RECT client{};
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return out;
  const int w = client.right, h = client.bottom;
  HDC windowDC = GetDC(window);
  if (!windowDC) return out;
  HDC memory = CreateCompatibleDC(windowDC);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (dib) {
    HGDIOBJ old = SelectObject(memory, dib);
    if (BitBlt(memory, 0, 0, w, h, windowDC, 0, 0, SRCCOPY)) {
      GdiFlush();
      out.width = w;
      out.height = h;
      // At 32 bits a DIB row has no padding, so the whole picture is one run of w * h values.
      const DWORD* p = static_cast<const DWORD*>(bits);
      out.pixels.assign(p, p + static_cast<size_t>(w) * h);
      for (DWORD& v : out.pixels) v &= 0x00FFFFFF;
    }
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteObject(dib);
  }
  if (memory) DeleteDC(memory);
  ReleaseDC(window, windowDC);
  return out;
}

BackBufferPixels ReadSoftSprite(CGDISPRITE& sprite)
{
  BackBufferPixels out;
  CBITMAP& b = sprite.GetBitmap();
  if (!b.Lock(CRECT())) return out;
  out.width = b.GetWidth();
  out.height = b.GetHeight();
  const int bytes = b.GetBitsPerPixel() / 8;
  const RGBQUAD* table = b.GetColorTable();
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      uint32_t v = 0;
      const unsigned char* p = b.GetPixelBuffer().GetPixelAddress(x, y, true);
      // Bytes are joined lowest first: at 16 bits, 34 12 becomes 0x1234, which is kept raw.
      for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
      // An 8-bit value is a palette index; one beyond the palette, or with no table, stays as the
      // raw number.
      if (bytes == 1 && table && static_cast<int>(v) < b.GetPaletteSize())
        v = static_cast<uint32_t>(table[v].rgbRed) << 16 | table[v].rgbGreen << 8 | table[v].rgbBlue;
      out.pixels.push_back(v & 0x00FFFFFF);
    }
  b.Unlock();
  return out;
}

}  // namespace lumentest
