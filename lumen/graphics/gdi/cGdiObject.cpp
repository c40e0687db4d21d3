/*
 * Wraps GDI pens, brushes, palettes, fonts and device contexts, each wrapper holding one handle
 * that its Create call replaces and its Delete call frees. The device context wrapper works the
 * other way: it refuses a second handle until the first has been given back. Its calls return
 * false without a context, or null where they make a bitmap. The shape calls share WithTools,
 * which selects a pen and brush, runs the drawing call and puts the old objects back.
 */
#include "graphics/gdi/cGdiObject.h"
#include <cstring>
#include "core/cTextUtil.h"
#include "graphics/cBitmap.h"

// ---- pens, brushes, palettes ----

bool CGDIPEN::Create(COLORREF color, int width, int style)
{
  Delete();
  m_Pen = CreatePen(style, width, color);
  return m_Pen != nullptr;
}

void CGDIPEN::Delete()
{
  if (m_Pen) DeleteObject(m_Pen);
  m_Pen = nullptr;
  std::memset(m_Unused, 0, sizeof m_Unused);
}

bool CGDIBRUSH::Create(COLORREF color)
{
  Delete();
  m_Color = color;
  m_Brush = CreateSolidBrush(color);
  return m_Brush != nullptr;
}

bool CGDIBRUSH::CreateSysColor(int index)
{
  Delete();
  m_Color = GetSysColor(index);
  m_Brush = GetSysColorBrush(index);
  // Set after Delete, which clears the flag. It keeps the next Delete from freeing a brush that
  // belongs to the system.
  m_System = true;
  return m_Brush != nullptr;
}

void CGDIBRUSH::Delete()
{
  if (m_Brush && !m_System) DeleteObject(m_Brush);
  m_Brush = nullptr;
  m_System = false;
}

bool CGDIPALETTE::CreateFromBitmap(const CBITMAP* bitmap)
{
  if (!bitmap || !bitmap->GetInfo()) return false;
  // Only 8-bit pixels index a full palette, so other depths succeed without creating one, and a
  // palette already held stays.
  if (bitmap->GetBitsPerPixel() != 8) return true;
  Delete();
  // LOGPALETTE holds one entry; the other 255 follow it in the same block.
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[BMP_MAX_PALETTE];
  } block{};
  block.version = 0x300;
  block.count = BMP_MAX_PALETTE;
  // Entries past the bitmap's own table stay zero, which is black: with 16 colours, entries 16 to
  // 255 are black.
  const int n = std::min(bitmap->GetPaletteSize(), static_cast<int>(BMP_MAX_PALETTE));
  const RGBQUAD* table = bitmap->GetColorTable();
  for (int i = 0; i < n; ++i) {
    // Copied field by field because RGBQUAD stores blue first and PALETTEENTRY red first.
    block.entries[i].peRed = table[i].rgbRed;
    block.entries[i].peGreen = table[i].rgbGreen;
    block.entries[i].peBlue = table[i].rgbBlue;
    block.entries[i].peFlags = PC_RESERVED;
  }
  m_Palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&block));
  return m_Palette != nullptr;
}

void CGDIPALETTE::Delete()
{
  if (m_Palette) DeleteObject(m_Palette);
  m_Palette = nullptr;
}

// ---- fonts ----

bool CGDIFONT::Create(const char* face, int height, int weight, bool italic, bool underline, bool strikeOut)
{
  // Delete also zeroes m_LogFont, so the fields not set below, such as escapement and quality, are
  // zero.
  Delete();
  m_LogFont.lfHeight = height;
  m_LogFont.lfWidth = 0;
  m_LogFont.lfWeight = weight;
  m_LogFont.lfItalic = italic ? TRUE : FALSE;
  m_LogFont.lfUnderline = underline ? TRUE : FALSE;
  m_LogFont.lfStrikeOut = strikeOut ? TRUE : FALSE;
  m_LogFont.lfCharSet = SHIFTJIS_CHARSET;
  if (face) {
    // One byte is held back for the terminator. The cut goes through FitCharBoundary because a
    // Shift-JIS character can take two bytes.
    const size_t n = FitCharBoundary(face, sizeof m_LogFont.lfFaceName - 1);
    std::memcpy(m_LogFont.lfFaceName, face, n);
    m_LogFont.lfFaceName[n] = 0;
  }
  m_Font = CreateFontIndirectA(&m_LogFont);
  return m_Font != nullptr;
}

bool CGDIFONT::CreateFromLogFont(const LOGFONTA* logFont)
{
  // Runs before the null check, so a null logFont still drops the font held.
  Delete();
  if (!logFont) return false;
  m_LogFont = *logFont;
  m_LogFont.lfFaceName[sizeof m_LogFont.lfFaceName - 1] = 0;
  m_Font = CreateFontIndirectA(&m_LogFont);
  return m_Font != nullptr;
}

bool CGDIFONT::Recreate()
{
  // Frees only the handle: Delete would also wipe m_LogFont, which the new font is built from.
  if (m_Font) DeleteObject(m_Font);
  m_Font = CreateFontIndirectA(&m_LogFont);
  return m_Font != nullptr;
}

void CGDIFONT::Delete()
{
  if (m_Font) DeleteObject(m_Font);
  m_Font = nullptr;
  std::memset(&m_LogFont, 0, sizeof m_LogFont);
}

// ---- device contexts ----

bool CGDIDC::CreateCompatible(HDC reference)
{
  if (m_DC) return false;
  m_DC = CreateCompatibleDC(reference);
  return m_DC != nullptr;
}

// A context must be given back by the partner of the call that got it (DeleteCompatible, ReleaseDC
// or EndPaint). The object does not record which one that was, so the caller has to pair them.
bool CGDIDC::DeleteCompatible()
{
  if (!m_DC) return false;
  DeleteDC(m_DC);
  m_DC = nullptr;
  return true;
}

bool CGDIDC::GetDC(HWND window)
{
  if (m_DC) return false;
  m_DC = ::GetDC(window);
  if (m_DC) m_Window = window;
  return m_DC != nullptr;
}

bool CGDIDC::ReleaseDC()
{
  if (!m_DC) return false;
  ::ReleaseDC(m_Window, m_DC);
  m_DC = nullptr;
  m_Window = nullptr;
  return true;
}

bool CGDIDC::BeginPaint(HWND window)
{
  if (m_DC) return false;
  m_DC = ::BeginPaint(window, &m_Paint);
  if (m_DC) m_Window = window;
  return m_DC != nullptr;
}

bool CGDIDC::EndPaint()
{
  if (!m_DC) return false;
  ::EndPaint(m_Window, &m_Paint);
  m_DC = nullptr;
  m_Window = nullptr;
  return true;
}

// The object selected before is not handed back. GDI objects must not be deleted while selected,
// so the caller has to select another one first.
bool CGDIDC::SelectObject(HGDIOBJ object)
{
  if (!m_DC) return false;
  ::SelectObject(m_DC, object);
  return true;
}

bool CGDIDC::SetBkMode(int mode)
{
  if (!m_DC) return false;
  ::SetBkMode(m_DC, mode);
  return true;
}

bool CGDIDC::SetBkColor(COLORREF color)
{
  if (!m_DC) return false;
  ::SetBkColor(m_DC, color);
  return true;
}

bool CGDIDC::SetTextColor(COLORREF color)
{
  if (!m_DC) return false;
  ::SetTextColor(m_DC, color);
  return true;
}

bool CGDIDC::TextOut(const char* text, int x, int y)
{
  if (!m_DC || !text) return false;
  return ::TextOutA(m_DC, x, y, text, static_cast<int>(std::strlen(text))) != FALSE;
}

// rect is a copy, so a size measured with DT_CALCRECT does not reach the caller.
bool CGDIDC::DrawText(const char* text, RECT rect, UINT format)
{
  if (!m_DC || !text) return false;
  return ::DrawTextA(m_DC, text, static_cast<int>(std::strlen(text)), &rect, format) != 0;
}

// GDI draws this rectangle by XOR, so a second call with the same rectangle removes it.
bool CGDIDC::DrawFocusRect(RECT rect)
{
  if (!m_DC) return false;
  return ::DrawFocusRect(m_DC, &rect) != FALSE;
}

bool CGDIDC::BitBlt(const CGDIDC* source, int x, int y, const CRECT& sourceRect)
{
  if (!m_DC || !source || !source->m_DC) return false;
  return ::BitBlt(m_DC, x, y, sourceRect.Width(), sourceRect.Height(), source->m_DC, sourceRect.left, sourceRect.top,
                  SRCCOPY) != FALSE;
}

bool CGDIDC::StretchDIBits(const CBITMAP* bitmap, CRECT dest, CRECT source)
{
  if (!m_DC || !bitmap || !bitmap->GetBits()) return false;
  // An all-zero rectangle stands for the whole bitmap. With both left at zero the picture is
  // copied unscaled.
  if (dest.IsEqual(0, 0, 0, 0)) dest = bitmap->GetRect();
  if (source.IsEqual(0, 0, 0, 0)) source = bitmap->GetRect();
  return ::StretchDIBits(m_DC, dest.left, dest.top, dest.Width(), dest.Height(), source.left, source.top,
                         source.Width(), source.Height(), bitmap->GetBits(), bitmap->GetInfo(), DIB_RGB_COLORS,
                         SRCCOPY) != static_cast<int>(GDI_ERROR);
}

// GDI requires that target is not selected into a device context during the call. Zero lines
// copied counts as failure.
bool CGDIDC::SetDIBits(const CBITMAP* bitmap, HBITMAP target, UINT firstLine, UINT lineCount)
{
  if (!m_DC || !bitmap || !bitmap->GetBits() || !target) return false;
  return ::SetDIBits(m_DC, target, firstLine, lineCount, bitmap->GetBits(), bitmap->GetInfo(), DIB_RGB_COLORS) > 0;
}

// The caller owns the bitmap returned. The pixel memory behind bits belongs to it and goes when it
// is deleted.
HBITMAP CGDIDC::CreateDIBSection(const BITMAPINFO* info, void** bits)
{
  if (!m_DC || !info) return nullptr;
  return ::CreateDIBSection(m_DC, info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// A pen or brush set on this object wins over the colour passed in: with m_Pen set, Line ignores
// its colour argument. Otherwise a temporary one is made for this call. If that fails, the context
// keeps its current object and draw still runs, with a null handle if it is the brush that is
// missing.
template <class DRAW>
bool CGDIDC::WithTools(COLORREF penColor, COLORREF brushColor, DRAW draw)
{
  if (!m_DC) return false;
  CGDIPEN temporaryPen;
  CGDIBRUSH temporaryBrush;
  CGDIPEN* pen = m_Pen;
  CGDIBRUSH* brush = m_Brush;
  if (!pen && temporaryPen.Create(penColor, 1, PS_SOLID)) pen = &temporaryPen;
  if (!brush && temporaryBrush.Create(brushColor)) brush = &temporaryBrush;
  const HGDIOBJ oldPen = pen ? ::SelectObject(m_DC, pen->GetHandle()) : nullptr;
  const HGDIOBJ oldBrush = brush ? ::SelectObject(m_DC, brush->GetHandle()) : nullptr;
  const bool drawn = draw(brush ? brush->GetHandle() : nullptr);
  // The DC lets go of the temporary objects before they are deleted at the end of this scope.
  if (oldBrush) ::SelectObject(m_DC, oldBrush);
  if (oldPen) ::SelectObject(m_DC, oldPen);
  return drawn;
}

bool CGDIDC::Line(int x1, int y1, int x2, int y2, COLORREF color)
{
  // LineTo leaves out the end point: a line from (0, 0) to (3, 0) sets pixels 0, 1 and 2.
  return WithTools(color, color, [&](HBRUSH) { return MoveToEx(m_DC, x1, y1, nullptr) && LineTo(m_DC, x2, y2); });
}

bool CGDIDC::Ellipse(int left, int top, int right, int bottom, COLORREF penColor, COLORREF brushColor)
{
  return WithTools(penColor, brushColor, [&](HBRUSH) { return ::Ellipse(m_DC, left, top, right, bottom) != FALSE; });
}

bool CGDIDC::Rectangle(int left, int top, int right, int bottom, COLORREF penColor, COLORREF brushColor)
{
  // In GDI's default graphics mode the right and bottom edges are excluded: (0, 0, 10, 10) with a
  // one-pixel pen covers pixels 0 to 9.
  return WithTools(penColor, brushColor, [&](HBRUSH) { return ::Rectangle(m_DC, left, top, right, bottom) != FALSE; });
}

bool CGDIDC::FrameRect(RECT rect, COLORREF color)
{
  // FrameRect paints its border, one unit wide, with the brush and not the pen, so it fails when
  // there is no brush.
  return WithTools(color, color, [&](HBRUSH brush) { return brush && ::FrameRect(m_DC, &rect, brush) != 0; });
}

bool CGDIDC::FillRect(RECT rect, COLORREF color)
{
  return WithTools(color, color, [&](HBRUSH brush) { return brush && ::FillRect(m_DC, &rect, brush) != 0; });
}
