// One character of a GDI font rendered by the outline function into a coverage bitmap: one byte
// per pixel, 0 to 64, rows of the pitch, the black box placed in a cell by the A width and the
// y offset.
#pragma once
#include <windows.h>
#include "core/cArray.h"
#include "graphics/gdi/cGdiObject.h"

class COUTLINEFONT {
public:
  COUTLINEFONT();
  ~COUTLINEFONT();
  COUTLINEFONT(const COUTLINEFONT&) = delete;
  COUTLINEFONT& operator=(const COUTLINEFONT&) = delete;

  // Renders one character (one or two Shift-JIS bytes), anti-aliased when smooth. A character
  // without ink (a space) renders as an empty glyph: true, black box 0 x 0.
  bool GetGlyph(const char* character, bool smooth);
  void Release();

  // The glyph's size and its rows; an empty glyph has no rows.
  int GetGlyphWidth() const { return m_Empty ? 0 : static_cast<int>(m_GlyphMetrics.gmBlackBoxX); }
  int GetGlyphHeight() const { return m_Empty ? 0 : static_cast<int>(m_GlyphMetrics.gmBlackBoxY); }
  const unsigned char* GetGlyphRow(int row);
  bool HasGlyphBuffer() const { return m_Glyph.GetCount() > 0; }

  CGDIFONT m_Font;
  CPOINTER<unsigned char> m_Glyph;
  TEXTMETRICA m_TextMetrics;
  GLYPHMETRICS m_GlyphMetrics;
  ABC m_Abc;
  unsigned m_Pitch;
  int m_YOffset;
  bool m_Empty;
};

// The character code GDI takes: lead byte x 256 + trail byte for a double-byte character, else
// the byte, all read unsigned.
UINT CharacterCode(const char* character);
