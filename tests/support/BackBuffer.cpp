/*
 * Copies a render target into system memory and returns its pixels as 32-bit values with the top
 * byte cleared. All reads go through ReadRenderTarget; the single-pixel function reads the whole
 * back buffer each time.
 */
#include "BackBuffer.h"

namespace lumentest {

BackBufferPixels ReadBackBuffer(IDirect3DDevice9* device) { return ReadRenderTarget(device, nullptr); }

BackBufferPixels ReadRenderTarget(IDirect3DDevice9* device, IDirect3DSurface9* target)
{
  BackBufferPixels out;
  IDirect3DSurface9* back = target;
  if (!device) return out;
  // The extra reference balances the Release at the end, which GetBackBuffer's own reference needs
  // too.
  if (back) back->AddRef();
  else if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return out;
  D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  IDirect3DSurface9* copy = nullptr;
  if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                    nullptr))) {
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetRenderTargetData(back, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      out.width = static_cast<int>(desc.Width);
      out.height = static_cast<int>(desc.Height);
      out.pixels.reserve(static_cast<size_t>(out.width) * out.height);
      for (int y = 0; y < out.height; ++y) {
        // Pitch is in bytes and may exceed width * 4, so each row start is computed from it.
        const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(row[x] & 0x00FFFFFF);
      }
      copy->UnlockRect();
    }
    copy->Release();
  }
  back->Release();
  return out;
}

DWORD BackBufferPixel(IDirect3DDevice9* device, int x, int y)
{
  const BackBufferPixels read = ReadBackBuffer(device);
  // A failed read has width and height 0, so it ends here too. Real pixels have a zero top byte
  // and cannot equal this value.
  if (x < 0 || y < 0 || x >= read.width || y >= read.height) return 0xDEADBEEF;
  return read.At(x, y);
}

}  // namespace lumentest
