#include "graphics/gdi/cDibCanvas.h"
#include <cstring>
#include <vector>
#include "graphics/cPictureDecoder.h"
#include "system/cPack.h"

bool CDIBCANVAS::CreateFromBitmap(const CBITMAP* source)
{
  Release();
  if (!source || !source->GetBits() || source->GetWidth() <= 0 || source->GetHeight() <= 0) return false;
  void* bits = nullptr;
  bool ok = m_DC.CreateCompatible(nullptr);
  if (ok) {
    m_Dib = m_DC.CreateDIBSection(source->GetInfo(), &bits);
    ok = m_Dib && bits;
  }
  ok = ok && m_Palette.CreateFromBitmap(source);
  if (ok) {
    m_OldBitmap = ::SelectObject(m_DC.GetHandle(), m_Dib);
    ok = m_OldBitmap != nullptr;
  }
  ok = ok && m_DC.SetDIBits(source, m_Dib, 0, static_cast<UINT>(source->GetHeight()));
  ok = ok && m_Bitmap.CopyHeaderFrom(source) && m_Bitmap.SetPixelMemory(static_cast<unsigned char*>(bits));
  if (!ok) {
    Release();
    return false;
  }
  // GDI may still be drawing into the DIB in a batch; what the effects read must be current.
  GdiFlush();
  return true;
}

bool CDIBCANVAS::Create(int width, int height, int bitsPerPixel)
{
  CBITMAP blank;
  return blank.Create(width, height, bitsPerPixel, BMP_MAX_PALETTE) && CreateFromBitmap(&blank);
}

bool CDIBCANVAS::Load(const char* name, const char* pack, const PACK_ENTRY* entry)
{
  Release();  // a picture that does not load leaves the canvas empty, not showing the old one
  CFILE file;
  if (!file.Load(name, pack, -1, entry, true) || !file.GetData()) return false;
  const unsigned char* bytes = file.GetData();
  const size_t size = static_cast<size_t>(file.GetDataSize());
  // PNG and JPEG pictures (the Direct3D side reads them too) become 32-bit DIBs.
  PICTUREINFO info;
  if (ProbePicture(bytes, size, info)) return LoadDecoded(bytes, size, info);
  // The bitmap takes the file's block and frees it: a block it did not allocate is never lent to it.
  CBITMAP picture;
  unsigned char* owned = file.GetData();
  file.Detach();
  return picture.LoadFromMemory(owned, size) && CreateFromBitmap(&picture);
}

bool CDIBCANVAS::LoadDecoded(const unsigned char* bytes, size_t size, const PICTUREINFO& info)
{
  if (info.width <= 0 || info.height <= 0) return false;
  const int pitch = info.width * 4;
  std::vector<unsigned char> pixels(static_cast<size_t>(pitch) * static_cast<size_t>(info.height));
  if (!DecodePicture(bytes, size, info, pixels.data(), pitch)) return false;
  if (!Create(info.width, info.height, 32) || !m_Bitmap.Lock(CRECT())) return false;
  for (int y = 0; y < info.height; ++y)
    for (int x = 0; x < info.width; ++x)
      if (unsigned char* at = m_Bitmap.GetPixelBuffer().GetPixelAddress(x, y, true))
        std::memcpy(at, &pixels[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4], 4);
  m_Bitmap.Unlock();
  return true;
}

void CDIBCANVAS::Release()
{
  if (m_DC.GetHandle() && m_OldBitmap) ::SelectObject(m_DC.GetHandle(), m_OldBitmap);
  m_OldBitmap = nullptr;
  m_DC.DeleteCompatible();
  if (m_Dib) DeleteObject(m_Dib);
  m_Dib = nullptr;
  m_Palette.Delete();
  m_Bitmap.Clear();
}
