#include "graphics/gdi/cDibCanvas.h"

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
  CBITMAP picture;
  return picture.LoadFile(name, pack, entry) && CreateFromBitmap(&picture);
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
