#include "game/Capture.h"
#include <cstdio>
#include "graphics/cDgraphics.h"
#include "graphics/cSurface.h"
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "graphics/gdi/cGdiSprite.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "game/ErrorReport.h"
#include "system/cPack.h"

const char kNoScreenshotFolderMessage[] = "スクリーンショットのフォルダがありません";

namespace {

// The whole of source into the whole of the locked bitmap (effect 10 scales when sizes differ).
bool CopyInto(CBITMAP& destination, CPIXELBUFFER& source)
{
  CEFFECT copy;
  copy.SetBuffers(&destination.GetPixelBuffer(), &source);
  return copy.Run(CEFFECT::TYPE_COPY);
}

// A 32-bit X8R8G8B8 surface into the 24-bit capture, byte by byte: the surface's channel layout
// is fixed, so no conversion table is needed.
bool CopySurfaceInto(CBITMAP& destination, CPIXELBUFFER& source, int width, int height)
{
  if (source.bitsPerPixel != 32) return CopyInto(destination, source);
  CPIXELBUFFER& into = destination.GetPixelBuffer();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* from = source.GetPixelAddress(x, y, true);
      unsigned char* to = into.GetPixelAddress(x, y, true);
      if (!from || !to) return false;
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  return true;
}

bool CreateBlanks(CAPTURESTATE& state, int width, int height)
{
  const bool made = state.full.Create(width, height, 24, 0);
  state.thumbnail.Create(CAPTURESTATE::kThumbnailWidth, CAPTURESTATE::kThumbnailHeight, 24, 0);
  return made;
}

}  // namespace

void CAPTURESTATE::RequestScreenshot() { g_CaptureRequest = CAPTURE_SCREENSHOT; }

void CAPTURESTATE::RequestThumbnail() { g_CaptureRequest = CAPTURE_THUMBNAIL; }

void CAPTURESTATE::CaptureScreenIfRequested()
{
  // Taken whole: a request filed while this one is served waits for the next frame.
  const int32_t request = g_CaptureRequest.exchange(CAPTURE_NONE);
  if (request != CAPTURE_NONE) Serve(request);
}

void CAPTURESTATE::CaptureThumbnailIfRequested()
{
  int32_t thumbnailAsked = CAPTURE_THUMBNAIL;
  if (g_CaptureRequest.compare_exchange_strong(thumbnailAsked, CAPTURE_NONE)) Serve(CAPTURE_THUMBNAIL);
}

void CAPTURESTATE::Serve(int32_t request)
{
  const bool screenshot = request == CAPTURE_SCREENSHOT;
  // Without a folder the request would wait for ever: it is dropped with the report instead.
  if (screenshot && g_Environment.folders.screenshot.IsEmpty()) {
    ReportRuntimeError("%s", kNoScreenshotFolderMessage);
    return;
  }
  full.Clear();
  thumbnail.Clear();
  if (IsGdiDrawingOn()) GrabGdi();
  else GrabDirect3D();
  if (screenshot) SaveScreenshot();
  else MakeThumbnail();
}

bool CAPTURESTATE::GrabDirect3D()
{
  const D3DSURFACE_DESC& desc = g_DGraphics.GetBackBufferDesc();
  if (!CreateBlanks(*this, static_cast<int>(desc.Width), static_cast<int>(desc.Height))) return false;
  CSURFACE back;
  if (!g_DGraphics.GetBackBuffer(&back)) return false;
  // The back buffer is not lockable on every device: a system-memory copy is read instead. A
  // 16-bit one is converted to 32 bits by D3DX first, which knows every back-buffer format.
  CSURFACE readable, wide;
  back.GetDesc();
  const D3DSURFACE_DESC& backDesc = back.GetDescription();
  const bool is32 = backDesc.Format == D3DFMT_X8R8G8B8 || backDesc.Format == D3DFMT_A8R8G8B8;
  CSURFACE* source = &back;
  if (!back.IsLockable() || !is32) {
    if (!g_DGraphics.GetRenderTargetData(&back, &readable)) return false;
    source = &readable;
  }
  if (!is32) {
    if (!g_DGraphics.CreateOffscreenSurface(&wide, static_cast<int>(backDesc.Width), static_cast<int>(backDesc.Height),
                                            D3DPOOL_SYSTEMMEM, D3DFMT_X8R8G8B8) ||
        FAILED(D3DXLoadSurfaceFromSurface(wide.GetInterface(), nullptr, nullptr, readable.GetInterface(), nullptr,
                                          nullptr, D3DX_FILTER_NONE, 0)))
      return false;
    source = &wide;
  }
  if (!full.Lock(CRECT())) return false;
  bool copied = false;
  if (source->Lock(CRECT())) {
    copied = CopySurfaceInto(full, source->GetPixels(), full.GetWidth(), full.GetHeight());
    source->Unlock();
  }
  full.Unlock();
  return copied;
}

bool CAPTURESTATE::GrabGdi()
{
  if (!CreateBlanks(*this, g_GdiGraphics.GetWidth(), g_GdiGraphics.GetHeight())) return false;
  CBITMAP& back = g_GdiBackBuffer.GetBitmap();
  if (!full.Lock(CRECT())) return false;
  bool copied = false;
  if (back.Lock(CRECT())) {
    copied = CopyInto(full, back.GetPixelBuffer());
    back.Unlock();
  }
  full.Unlock();
  return copied;
}

CSTRING CAPTURESTATE::NextScreenshotName() const
{
  for (int i = 0; i < kScreenshotNames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ScreenShot%04d.bmp", i);
    CSTRING path(g_Environment.folders.screenshot);
    path.AppendPath(name);
    if (!CFILE::CanOpen(path.GetString())) return path;
  }
  return CSTRING();
}

bool CAPTURESTATE::SaveScreenshot()
{
  const CSTRING name = NextScreenshotName();
  if (name.IsEmpty()) return false;
  return full.SaveToFile(name.GetString());
}

void CAPTURESTATE::MakeThumbnail()
{
  if (full.IsEmpty() || thumbnail.IsEmpty()) return;
  if (!full.Lock(CRECT())) return;
  if (thumbnail.Lock(CRECT())) {
    CopyInto(thumbnail, full.GetPixelBuffer());
    thumbnail.Unlock();
  }
  full.Unlock();
}
