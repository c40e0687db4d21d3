// The Direct3D back buffer read back through a system-memory copy, as the picture tests check it.
#pragma once
#include <windows.h>
#include <d3d9.h>
#include <vector>

namespace lumentest {

// Pixels, rows top to bottom: read back, 0x00RRGGBB (empty when the copy failed); made by a
// test, 0xAARRGGBB.
struct BackBufferPixels {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;
  DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
BackBufferPixels ReadBackBuffer(IDirect3DDevice9* device);
// Any render-target surface the same way; null reads the back buffer.
BackBufferPixels ReadRenderTarget(IDirect3DDevice9* device, IDirect3DSurface9* target);
// One pixel, 0xDEADBEEF when the back buffer could not be read.
DWORD BackBufferPixel(IDirect3DDevice9* device, int x, int y);

}  // namespace lumentest
