/*
 * Copies a window's client area into a memory bitmap and returns its pixels; a failure at any step
 * gives the empty result.
 */
#include "WindowPixels.h"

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
      // GDI may batch drawing, so the copy must be flushed before the bits are read directly.
      GdiFlush();
      out.width = w;
      out.height = h;
      const DWORD* p = static_cast<const DWORD*>(bits);
      // 32-bit rows have no padding, so the image is one run of w * h values. The bits belong to
      // the DIB and must be copied before it is deleted.
      out.pixels.assign(p, p + static_cast<size_t>(w) * h);
      for (DWORD& v : out.pixels) v &= 0x00FFFFFF;
    }
    // A bitmap must be deselected before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(dib);
  }
  if (memory) DeleteDC(memory);
  ReleaseDC(window, windowDC);
  return out;
}

}  // namespace lumentest
