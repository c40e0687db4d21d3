/*
 * Renders a single character through GetGlyphOutlineA and keeps its bitmap and metrics until the
 * next call replaces them. GetGlyph asks for the size, fetches the bits and brings both formats to
 * one byte per pixel. Callers then read the result row by row through GetGlyphRow, which relies on
 * the pitch set there.
 */
#include "graphics/font/cOutLineFont.h"
#include <cstring>
#include <vector>
#include "core/cTextUtil.h"

namespace {
const char kSource[] = "..\\..\\lumen\\cOutLineFont";
}

UINT CharacterCode(const char* character)
{
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(character);
  // Bytes 0x82 0xA0 give 130 x 256 + 160 = 33440, which is 0x82A0.
  if (IsDoubleByteChar(character)) return bytes[0] * 256u + bytes[1];
  return bytes[0];
}

COUTLINEFONT::COUTLINEFONT() : m_TextMetrics{}, m_GlyphMetrics{}, m_Abc{}, m_Pitch(0), m_YOffset(0), m_Empty(true) {}

COUTLINEFONT::~COUTLINEFONT()
{
  Release();
  m_Glyph.Free();
}

void COUTLINEFONT::Release() { m_Font.Delete(); }

const unsigned char* COUTLINEFONT::GetGlyphRow(int row)
{
  if (row < 0 || row >= GetGlyphHeight() || !HasGlyphBuffer()) return nullptr;
  const size_t offset = static_cast<size_t>(row) * m_Pitch;
  // Tests the visible width, not the pitch, against the buffer's end, so the row's pixels lie
  // inside it.
  if (offset + static_cast<size_t>(GetGlyphWidth()) > m_Glyph.GetCount()) return nullptr;
  m_Glyph.Rewind();
  return m_Glyph.GetCurrent() + offset;
}

bool COUTLINEFONT::GetGlyph(const char* character, bool smooth)
{
  if (!m_Font.GetHandle() || !character) return false;
  m_TextMetrics = TEXTMETRICA{};
  m_GlyphMetrics = GLYPHMETRICS{};
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  const UINT code = CharacterCode(character);

  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  HGDIOBJ previous = SelectObject(dc, m_Font.GetHandle());
  GetTextMetricsA(dc, &m_TextMetrics);
  const UINT format = smooth ? GGO_GRAY8_BITMAP : GGO_BITMAP;
  // Each exit after this point goes through here: the old font is selected back before the DC is
  // deleted, so m_Font is not left selected.
  auto finish = [&](bool result) {
    SelectObject(dc, previous);
    DeleteDC(dc);
    return result;
  };

  // With no buffer the call only fills the metrics and answers the bytes needed.
  const DWORD size = GetGlyphOutlineA(dc, code, format, &m_GlyphMetrics, 0, nullptr, &identity);
  if (size == GDI_ERROR) return finish(false);
  // GDI gives ABC widths only for TrueType fonts. Otherwise the black box alone becomes the
  // advance, with no space on either side.
  if (!GetCharABCWidthsA(dc, code, code, &m_Abc)) m_Abc = ABC{0, m_GlyphMetrics.gmBlackBoxX, 0};
  // Rows from the top of the cell down to the black box: ascent 20 and origin 15 give 5.
  m_YOffset = m_TextMetrics.tmAscent - m_GlyphMetrics.gmptGlyphOrigin.y;
  if (size == 0 || m_GlyphMetrics.gmBlackBoxY == 0) {
    // No ink: the cell stays empty and the pen still moves on.
    m_Empty = true;
    m_Pitch = 0;
    return finish(true);
  }
  try {
    m_Glyph.Allocate(static_cast<int>(size), kSource, __LINE__);
  } catch (const std::bad_alloc&) {
    return finish(false);
  }
  m_Glyph.Rewind();
  if (GetGlyphOutlineA(dc, code, format, &m_GlyphMetrics, size, m_Glyph.GetCurrent(), &identity) == GDI_ERROR)
    return finish(false);
  const unsigned rows = m_GlyphMetrics.gmBlackBoxY;
  if (smooth) {
    // GDI pads grey rows to 4 bytes: a box 10 wide and 15 high takes 180 bytes, a pitch of 12.
    m_Pitch = (size / rows) & ~3u;
  } else {
    // One bit per pixel, rows padded to 32 bits: spread to one byte per pixel, 64 for a set bit.
    std::vector<unsigned char> expanded(static_cast<size_t>(size) * 8);
    // The source is m_Glyph's own buffer, which is allocated anew below, so the spread bytes are
    // collected in a separate vector first.
    const unsigned char* source = m_Glyph.GetCurrent();
    for (DWORD i = 0; i < size; ++i)
      for (int bit = 0; bit < 8; ++bit) expanded[i * 8 + bit] = (source[i] & (0x80 >> bit)) ? 64 : 0;
    try {
      m_Glyph.Allocate(static_cast<int>(size * 8), kSource, __LINE__);
    } catch (const std::bad_alloc&) {
      return finish(false);
    }
    m_Glyph.Rewind();
    memcpy(m_Glyph.GetCurrent(), expanded.data(), expanded.size());
    // A box 10 wide and 15 high takes 4 bytes a row, 60 in all. Spread out that is 480 bytes, a
    // pitch of 32.
    m_Pitch = (size * 8 / rows) & ~3u;
  }
  m_Empty = false;
  return finish(true);
}
