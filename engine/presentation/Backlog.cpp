/*
 * Keeps the history of shown lines as copies of their glyphs. The copies still point at shared
 * sprite fonts, so a font that goes away must be cleared from every kept line.
 */
#include "presentation/Backlog.h"

void ForgetSpriteFontIn(std::list<CFONTOPERATOR>& glyphs, const CBASESPRITEFONT* font)
{
  for (CFONTOPERATOR& glyph : glyphs)
    if (glyph.m_Font == font) glyph.m_Font = nullptr;
}

void CBACKLOG::AddLine(const TEXTVOICEDATA& data, const CFONTRENDERER& glyphs)
{
  MoveFirst();
  CBACKLOGLINE line;
  line.voice = data;
  InsertAtCursor(line);
  MoveFirst();
  // With a maximum of 3, a fourth line gives a count of 4 and one pop drops the oldest.
  if (maximumLines != -1) {
    while (GetCount() > maximumLines) GetList().pop_back();
    MoveFirst();
  }
  if (GetList().empty()) return;
  CBACKLOGLINE& front = GetList().front();
  for (const CFONTOPERATOR& glyph : glyphs.GetList()) front.AddTail(glyph);
}

CBACKLOGLINE* CBACKLOG::GetLine(int n)
{
  if (n < 0 || n >= GetCount()) return nullptr;
  MoveTo(n);
  return GetCurrentPointer();
}

void CBACKLOG::ForgetSpriteFont(const CBASESPRITEFONT* font)
{
  for (CBACKLOGLINE& line : GetList()) ForgetSpriteFontIn(line.GetList(), font);
}
