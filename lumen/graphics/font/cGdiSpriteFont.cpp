#include "graphics/font/cGdiSpriteFont.h"
#include <cstdlib>
#include <cstring>
#include "core/cTextUtil.h"

CGDISPRITEFONT::CGDISPRITEFONT() : m_X(0), m_Y(0), m_Owner(nullptr) { m_Error.SetClassName("CGDISPRITEFONT"); }

CGDISPRITEFONT::~CGDISPRITEFONT() { Release(); }

bool CGDISPRITEFONT::Create(CGDIFONTTARGET* owner, const char* face, int height, int weight, bool italic)
{
  ClearResult();
  Release();
  if (!owner || !face) return Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!m_Font.Create(face, height, weight, italic, false, false)) return Fail(CERRORCODE::ERR_CREATE);
  m_Owner = owner;
  return true;
}

COLORREF CGDISPRITEFONT::GetTextColour() const
{
  // Out-of-range channels clamp: a byte that wrapped round would draw another colour.
  auto channel = [](float v) -> BYTE {
    if (v >= 1.0f) return 255;
    if (v <= 0.0f) return 0;
    return static_cast<BYTE>(v * 255.0f);
  };
  return RGB(channel(m_Colour.red), channel(m_Colour.green), channel(m_Colour.blue));
}

bool CGDISPRITEFONT::DrawString(const char* text, bool)
{
  ClearResult();
  if (!m_Owner || !text) return Fail(CERRORCODE::ERR_POINTER_NULL);
  // The owner's draw target (the first member of the GDI display), not the back buffer that
  // Present shows, takes the text: they differ while the engine renders into another sprite.
  CGDIDC* target = m_Owner->GetDrawTargetDC();
  if (!target || !target->GetHandle() || !m_Font.GetHandle()) return Fail(CERRORCODE::ERR_POINTER_NULL);
  HDC dc = target->GetHandle();
  HGDIOBJ previous = SelectObject(dc, m_Font.GetHandle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetTextColour());
  const BOOL written = TextOutA(dc, static_cast<int>(m_X), static_cast<int>(m_Y), text, static_cast<int>(strlen(text)));
  // The DC belongs to the canvas: it gets its own font back.
  SelectObject(dc, previous);
  return written ? true : Fail(CERRORCODE::ERR_SET);
}

bool CGDISPRITEFONT::DrawText(const char* text, bool smooth)
{
  ClearResult();
  if (!text) return Fail(CERRORCODE::ERR_POINTER_NULL);
  const float startX = m_X;
  // A negative height (a character height) still takes a cell of that many pixels.
  const float advance = static_cast<float>(std::abs(m_Font.GetLogFont().lfHeight));
  bool drawn = true;
  int error = CERRORCODE::ERR_NONE;
  for (const char* p = text; *p;) {
    char character[4] = {};
    const int bytes = CharBytes(p);
    memcpy(character, p, static_cast<size_t>(bytes));
    p += bytes;
    if (!DrawString(character, smooth) && drawn) {
      drawn = false;
      error = GetError();
    }
    m_X += advance;
  }
  m_X = startX;
  m_Error.SetError(error);
  return drawn;
}

bool CGDISPRITEFONT::GetLogFont(LOGFONTA* out)
{
  ClearResult();
  if (!m_Font.GetHandle() || !out) return Fail(CERRORCODE::ERR_POINTER_NULL);
  *out = m_Font.GetLogFont();
  return true;
}

void CGDISPRITEFONT::Release()
{
  m_Owner = nullptr;
  m_Font.Delete();
}
