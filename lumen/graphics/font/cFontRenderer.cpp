#include "graphics/font/cFontRenderer.h"
#include <mmsystem.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>
#include "core/cTextUtil.h"

namespace {

// The full-width space of a continuation indent.
const char kIndentSpace[] = "　";
// Ruby starts from these before the base characters move them: a top no base lies above, and an
// edge of the line no pen reaches.
const float kRubyTopStart = 1024.0f;
const float kRubyNoWrap = 4096.0f;
// Fade steps per tick of the character and of its outline.
const float kFadeStep = 0.1f;
const float kOutlineFadeStep = 0.04f;
const float kFull = 1.0f;

CMILLISECONDCLOCK g_SystemClock;

int HeightOf(const CFONTOPERATOR& op) { return op.m_Font ? op.m_Font->GetHeight() : 0; }
// The cell the placement gave a character.
float CellOf(const CFONTOPERATOR& op) { return op.m_HalfSize.x * 2.0f; }
// Characters that take no cell in placement.
bool IsUnplaced(const CFONTOPERATOR& op) { return op.IsRuby() || op.IsNewline() || op.IsTab(); }

}  // namespace

DWORD CMILLISECONDCLOCK::Now() { return timeGetTime(); }

// ---------------------------------------------------------------------------------------------
// CFONTOPERATOR

CFONTOPERATOR::CFONTOPERATOR()
  : m_Motion{},
    m_Position{},
    m_HalfSize{},
    m_Line(0),
    m_Fade(0),
    m_OutlineFade(0),
    m_ShadowOffset{},
    m_Colour{},
    m_OutlineColour{},
    m_Gradient(false),
    m_Outline(false),
    m_Shadow(false),
    m_Smooth(false),
    m_RubySpan(0),
    m_Result(S_OK),
    m_RevealInterval(0),
    m_Character{},
    m_Font(nullptr),
    m_Inserted(false)
{
  m_Error.SetClassName("CFONTOPERATOR");
}

void CFONTOPERATOR::SetCharacter(const char* text, bool doubleByte, DWORD revealInterval)
{
  std::memset(m_Character, 0, sizeof(m_Character));
  if (text) {
    m_Character[0] = text[0];
    if (doubleByte && text[0] != 0) m_Character[1] = text[1];
  }
  m_RevealInterval = revealInterval;
}

bool CFONTOPERATOR::IsDoubleByte() const { return IsDoubleByteChar(m_Character); }

bool CFONTOPERATOR::Draw()
{
  m_Result = S_OK;
  m_Error.SetError(CERRORCODE::ERR_NONE);
  if (!m_Font) {
    m_Error.SetError(CERRORCODE::ERR_POINTER_NULL);
    return false;
  }
  const float x = m_Position.x + m_Motion.x;
  const float y = m_Position.y + m_Motion.y;
  bool ok = true;
  auto drawAt = [&](float px, float py) {
    m_Font->SetTranslation(px, py);
    ok &= m_Font->SetTransform();
    ok &= m_Font->DrawString(m_Character, m_Smooth);
  };
  if (m_Outline) {
    static const int kAround[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    m_Font->m_Colour = m_OutlineColour;
    m_Font->m_Gradient = false;
    for (const auto& d : kAround) drawAt(x + d[0], y + d[1]);
  }
  if (m_Shadow) {
    m_Font->m_Colour = m_OutlineColour;
    m_Font->m_Gradient = false;
    drawAt(x + m_ShadowOffset.x, y + m_ShadowOffset.y);
  }
  m_Font->m_Gradient = m_Gradient;
  m_Font->m_Colour = m_Colour;
  drawAt(x, y);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// CFONTRENDERER: settings

CFONTRENDERER::CFONTRENDERER() : m_Clock(&g_SystemClock) { Reset(); }

CFONTRENDERER::~CFONTRENDERER() {}

void CFONTRENDERER::SetClock(CMILLISECONDCLOCK* clock) { m_Clock = clock ? clock : &g_SystemClock; }

void CFONTRENDERER::Reset()
{
  Clear();
  m_FadeTick = false;
  m_RevealedCount = m_HandledCount = 0;
  m_FirstCompleted = m_LastCompleted = 0;
  m_LastRevealTime = m_LastTickTime = 0;
  m_Origin = FONTPOINT{};
  m_Gap = FONTPOINT{};
  m_OverrideMainAlpha = m_OverrideOutlineAlpha = false;
  m_OverrideSmooth = m_OverrideShadow = m_OverrideGradient = m_OverrideOutline = false;
  m_GradientValue = m_OutlineValue = m_SmoothValue = m_ShadowValue = false;
  m_MainAlpha = m_OutlineAlpha = 1.0f;
  m_Vertical = m_CentreLines = m_CentreInLine = m_AlignBottom = m_AlignRight = false;
  m_UniformAdvance = m_RightToLeft = m_Indent = m_LineStartRules = m_IgnoreNewlines = false;
  m_BreakByWidth = m_BreakByCount = false;
  m_MaximumWidth = 0;
  m_MaximumColumns = 0;
  m_TabColumns = 4;
  m_Animate = m_FadeAlpha = m_RotateIn = m_ZoomIn = m_SlideIn = false;
  m_OnlyFading = m_OnlyComplete = m_OnlyNewlyComplete = m_NoDrawing = false;
  m_RotateAmount = m_ZoomAmount = 0.0f;
  m_SlideAmount = FONTPOINT{};
  m_RevealInterval = m_TickInterval = 0;
  m_Frozen = false;
}

void CFONTRENDERER::AddOperator(CFONTOPERATOR op)
{
  op.m_Colour.alpha = op.m_OutlineColour.alpha = 0.0f;
  op.m_Fade = op.m_OutlineFade = 0.0f;
  AddTail(op);
}

// ---------------------------------------------------------------------------------------------
// Layout

void CFONTRENDERER::Layout()
{
  RemoveInsertedIndents();
  if (m_BreakByCount) BreakLines(false);
  if (m_BreakByWidth) BreakLines(true);
  if (!m_BreakByCount && !m_BreakByWidth) BreakAtNewlines();
  Place();
  PlaceRuby();
  PreloadGlyphs();
}

void CFONTRENDERER::RemoveInsertedIndents()
{
  std::list<CFONTOPERATOR>& list = GetList();
  for (ITEM it = list.begin(); it != list.end();) {
    const ITEM after = std::next(it);
    if (it->m_Inserted) {
      // Through the cursor, so that no saved cursor is left on what goes.
      PushCursor();
      m_Cursor = it;
      RemoveAtCursor();
      PopCursor();
    }
    it = after;
  }
}

// Line numbers by columns (byWidth false) or by pixels. A character of the no-line-start list
// stays at the end of a full line; a text that opens with an indent opener has its continuation
// lines start with a full-width space.
void CFONTRENDERER::BreakLines(bool byWidth)
{
  RemoveInsertedIndents();
  std::list<CFONTOPERATOR>& list = GetList();
  const int limit = byWidth ? m_MaximumWidth : m_MaximumColumns;
  const float gap = m_Vertical ? m_Gap.y : m_Gap.x;
  int line = 0;
  int column = 0;
  int full = 0, half = 0;
  bool indentOn = false;
  // A line breaks only once it holds a character of its own: with a limit below the width of
  // the indent, breaking before it would insert indents forever.
  bool lineHasText = false;
  for (ITEM it = list.begin(); it != list.end(); ++it) {
    if (it->IsRuby()) continue;
    if (byWidth && it->m_Font) {
      const int height = it->m_Font->GetHeight();
      full = static_cast<int>(height + gap);
      half = static_cast<int>(height / 2 + gap);
    }
    if (column >= limit && lineHasText && !(m_LineStartRules && m_NoLineStart.Contains(it->m_Character))) {
      ++line;
      column = 0;
      lineHasText = false;
    }
    if (column == 0 && m_Indent) {
      if (indentOn) {
        CFONTOPERATOR space = *it;
        space.SetCharacter(kIndentSpace, true, 0);
        space.m_Line = line;
        space.m_Inserted = true;
        it = list.insert(it, space);
      }
      if (it == list.begin() && m_IndentOpeners.Contains(it->m_Character)) indentOn = true;
    }
    const bool newline = it->IsNewline();
    if (newline && !m_IgnoreNewlines) {
      ++line;
      column = 0;
      lineHasText = false;
    }
    if (byWidth) {
      if (it->IsTab()) column += 2 * full;
      column += it->IsSingleByte() ? half : full;
    } else if (it->IsDoubleByte()) {
      column += 2;
    } else if (it->IsTab()) {
      column += m_TabColumns;
    } else if (!newline && it->IsSingleByte()) {
      column += 1;
    }
    if (!newline && !it->m_Inserted) lineHasText = true;
    it->m_Line = line;
  }
}

// A newline carries the number of the line it starts.
void CFONTRENDERER::BreakAtNewlines()
{
  int line = 0;
  for (CFONTOPERATOR& op : GetList()) {
    if (op.IsRuby()) continue;
    if (op.IsNewline() && !m_IgnoreNewlines) ++line;
    op.m_Line = line;
  }
}

// Every placed character takes a square cell of its font's height.
void CFONTRENDERER::Place()
{
  std::list<CFONTOPERATOR>& list = GetList();
  // A character without a font counts with the size of the one before it.
  std::map<int, int> largestOf;
  int carried = 0;
  for (const CFONTOPERATOR& op : list) {
    if (op.IsRuby()) continue;
    if (op.m_Font) carried = op.m_Font->GetHeight();
    largestOf[op.m_Line] = std::max(largestOf[op.m_Line], carried);
  }
  auto largest = [&](int line) {
    auto found = largestOf.find(line);
    return found == largestOf.end() ? 0 : found->second;
  };
  // From it to the end of its line: each character adds the largest height seen so far.
  auto lineLength = [&](ITEM it, int size) {
    const int line = it->m_Line;
    int running = size;
    float length = 0;
    for (; it != list.end(); ++it) {
      if (it->IsRuby()) continue;
      if (it->m_Line != line) break;
      running = std::max(running, HeightOf(*it));
      length += running;
    }
    return length;
  };

  float x = m_Origin.x, y = m_Origin.y;
  int size = 0;
  int previousLine = -1;
  int lineLargest = 0;
  for (ITEM it = list.begin(); it != list.end(); ++it) {
    CFONTOPERATOR& op = *it;
    if (IsUnplaced(op)) continue;
    if (op.m_Font) size = op.m_Font->GetHeight();
    if (op.m_Line != previousLine) {
      lineLargest = largest(op.m_Line);
      // Lines between the two keep their room: a line holding only a newline its own height,
      // a line holding nothing that of the line before it.
      float step = 0;
      if (previousLine != -1) {
        const float gap = m_Vertical ? m_Gap.x : m_Gap.y;
        int height = 0;
        for (int l = previousLine; l < op.m_Line; ++l) {
          const int h = largest(l);
          if (h != 0 || largestOf.count(l)) height = h;
          step += height + gap;
        }
        if (op.m_Line < previousLine) step = largest(previousLine) + gap;
      }
      if (m_Vertical) {
        x += m_RightToLeft ? -step : step;
        y = m_Origin.y;
        if (m_CentreLines) y -= lineLength(it, size) / 2;
      } else {
        x = m_Origin.x;
        y += step;
        if (m_CentreLines) x -= lineLength(it, size) / 2;
      }
      previousLine = op.m_Line;
    }
    op.m_Position = FONTPOINT{x, y};
    op.m_HalfSize = FONTPOINT{size / 2.0f, size / 2.0f};
    const float space = static_cast<float>(lineLargest - size);
    if (m_CentreInLine) {
      op.m_Position.x += space / 2;
      op.m_Position.y += space / 2;
    } else {
      if (m_AlignRight) op.m_Position.x += space;
      if (m_AlignBottom) op.m_Position.y += space;
    }
    const float advance = static_cast<float>(m_UniformAdvance ? lineLargest : size);
    if (m_Vertical) y += advance + m_Gap.y;
    else x += advance + m_Gap.x;
  }
}

// Each run of ruby characters is centred on its base characters: above them in horizontal text,
// beside them (to the right of the column) in vertical text, continuing on the next line where
// the base does.
void CFONTRENDERER::PlaceRuby()
{
  std::vector<CFONTOPERATOR*> ops;
  for (CFONTOPERATOR& op : GetList()) ops.push_back(&op);
  const int count = static_cast<int>(ops.size());
  const bool vertical = m_Vertical;
  auto along = [vertical](const CFONTOPERATOR& op) { return vertical ? op.m_Position.y : op.m_Position.x; };
  auto across = [vertical](const CFONTOPERATOR& op) { return vertical ? op.m_Position.x : op.m_Position.y; };
  const float gap = vertical ? m_Gap.y : m_Gap.x;

  for (int start = 0; start < count; ++start) {
    if (!ops[start]->IsRuby() || (start > 0 && ops[start - 1]->IsRuby())) continue;
    int end = start;
    while (end < count && ops[end]->IsRuby()) ++end;
    const int rubyCount = end - start;

    // The base: span characters of the text before the run; inserted indents are not text.
    std::vector<CFONTOPERATOR*> base;
    for (int i = start - 1; i >= 0 && static_cast<int>(base.size()) < ops[start]->m_RubySpan; --i)
      if (!ops[i]->IsRuby() && !ops[i]->m_Inserted) base.insert(base.begin(), ops[i]);

    float baseStart = base.empty() ? 0.0f : along(*base.front());
    float baseEnd = baseStart;
    float top = kRubyTopStart, side = -kRubyTopStart;
    float wrapAlong = kRubyNoWrap, wrapAcross = kRubyNoWrap;
    float restartAlong = count > 0 ? along(*ops[0]) : 0.0f;
    const CFONTOPERATOR* previous = nullptr;
    bool wrapped = false;
    for (const CFONTOPERATOR* b : base) {
      if (b->IsNewline() || b->IsTab()) continue;
      baseEnd += CellOf(*b) + gap;
      top = std::min(top, across(*b));
      side = std::max(side, across(*b) + CellOf(*b));
      if (!wrapped && previous && b->m_Line > base.front()->m_Line) {
        wrapped = true;
        wrapAlong = along(*previous) + CellOf(*previous);
        wrapAcross = vertical ? across(*b) + CellOf(*b) : across(*b);
        restartAlong = along(*b);
      }
      previous = b;
    }

    const int h = HeightOf(*ops[start]);
    float penAlong = baseEnd - (baseEnd - baseStart) / 2 - (rubyCount * h) / 2;
    float penAcross = vertical ? side : top - h;
    if (!vertical) wrapAcross -= h;
    for (int i = start; i < end; ++i) {
      CFONTOPERATOR& ruby = *ops[i];
      const float a = static_cast<float>(static_cast<int>(penAlong));
      ruby.m_Position = vertical ? FONTPOINT{penAcross, a} : FONTPOINT{a, penAcross};
      ruby.m_HalfSize = FONTPOINT{h / 2.0f, h / 2.0f};
      penAlong += h;
      if (penAlong >= wrapAlong) {
        penAlong = restartAlong;
        penAcross = wrapAcross;
      }
    }
    start = end - 1;
  }
}

void CFONTRENDERER::PreloadGlyphs()
{
  CBASESPRITEFONT* font = nullptr;
  for (CFONTOPERATOR& op : GetList()) {
    if (op.m_Font) font = op.m_Font;
    if (font) font->PreloadGlyphs(op.m_Character, m_OverrideSmooth ? m_SmoothValue : op.m_Smooth);
  }
}

// ---------------------------------------------------------------------------------------------
// Reveal and drawing

void CFONTRENDERER::HideAll()
{
  m_RevealedCount = m_HandledCount = 0;
  m_FirstCompleted = m_LastCompleted = 0;
  for (CFONTOPERATOR& op : GetList()) {
    op.m_Colour.alpha = op.m_OutlineColour.alpha = 0.0f;
    op.m_Fade = op.m_OutlineFade = 0.0f;
  }
}

void CFONTRENDERER::ShowAll()
{
  m_RevealedCount = m_LastCompleted = GetCount();
  for (CFONTOPERATOR& op : GetList()) op.m_Fade = op.m_OutlineFade = kFull;
}

bool CFONTRENDERER::IsRevealComplete()
{
  if (m_HandledCount < GetCount()) return false;
  if (GetList().empty()) return true;
  MoveToEnd();
  MovePrev();
  const CFONTOPERATOR& last = GetCurrent();
  return last.m_Colour.alpha >= kFull || last.m_Fade >= kFull;
}

bool CFONTRENDERER::Draw()
{
  m_HandledCount = 0;
  if (!m_OnlyNewlyComplete) m_FirstCompleted = m_LastCompleted = -1;
  const DWORD now = m_Clock->Now();
  if (m_Frozen) {
    m_FadeTick = false;
  } else if (m_Animate) {
    m_FadeTick = now - m_LastTickTime > m_TickInterval;
    if (m_FadeTick) m_LastTickTime = now;
  }

  bool ok = true;
  CBASESPRITEFONT* open = nullptr;
  for (CFONTOPERATOR& op : GetList()) {
    if (!m_NoDrawing && op.m_Font && op.m_Font != open) {
      if (open) open->End();
      open = op.m_Font;
      open->Begin();
    }
    if (!AnimateStep(op)) break;
    ok &= DrawOne(op);
  }
  if (open) open->End();
  if (!m_Frozen) AdvanceReveal();
  return ok;
}

// The fade and motion of one character; false when the reveal has not reached it yet.
bool CFONTRENDERER::AnimateStep(CFONTOPERATOR& op)
{
  CBASESPRITEFONT* font = op.m_Font;
  if (font) {
    font->SetRotation(0.0f);
    font->SetScaling(1.0f, 1.0f);
  }
  if (!m_Animate) {
    // Without the reveal every character is fully shown, where it belongs: a slide-in offset of
    // an earlier animated draw does not stay on it.
    op.m_Motion = FONTPOINT{};
    op.m_Fade = op.m_OutlineFade = kFull;
    op.m_Colour.alpha = m_OverrideMainAlpha ? m_MainAlpha : kFull;
    op.m_OutlineColour.alpha = m_OverrideOutlineAlpha ? m_OutlineAlpha : kFull;
    return true;
  }
  if (m_OnlyFading && op.m_Fade >= kFull && op.m_OutlineFade >= kFull) {
    op.m_Motion = FONTPOINT{};
    return true;
  }
  if (m_HandledCount >= m_RevealedCount) return false;
  if (m_FadeTick) {
    const bool wasComplete = op.m_Fade >= kFull;
    op.m_Fade = std::min(kFull, op.m_Fade + kFadeStep);
    op.m_OutlineFade = std::min(kFull, op.m_OutlineFade + kOutlineFadeStep);
    if (!wasComplete && op.m_Fade >= kFull) {
      m_LastCompleted = m_HandledCount + 1;
      if (m_FirstCompleted == -1) m_FirstCompleted = m_HandledCount + 1;
    }
  }
  op.m_Colour.alpha = m_FadeAlpha ? op.m_Fade : kFull;
  op.m_OutlineColour.alpha = m_FadeAlpha ? op.m_OutlineFade : kFull;
  if (op.IsRuby()) return true;
  const float remaining = kFull - op.m_Fade;
  if (font) {
    if (m_RotateIn) {
      font->SetRotationCentre(op.m_HalfSize.x, op.m_HalfSize.y);
      font->SetRotation(-(m_RotateAmount * remaining));
    } else {
      font->SetRotation(0.0f);
    }
    if (m_ZoomIn) {
      const float scale = m_ZoomAmount * remaining + 1.0f;
      font->SetScalingCentre(op.m_HalfSize.x, op.m_HalfSize.y);
      font->SetScaling(scale, scale);
    } else {
      font->SetScaling(1.0f, 1.0f);
    }
  }
  op.m_Motion = m_SlideIn ? FONTPOINT{m_SlideAmount.x * remaining, m_SlideAmount.y * remaining} : FONTPOINT{};
  return true;
}

bool CFONTRENDERER::DrawOne(CFONTOPERATOR& op)
{
  ++m_HandledCount;
  if (m_NoDrawing) return true;
  if (m_Animate && !op.IsRuby()) {
    if (m_OnlyFading) {
      if (op.m_Fade >= kFull) return true;
    } else if (m_OnlyComplete) {
      if (op.m_Fade < kFull) return true;
    } else if (m_OnlyNewlyComplete) {
      if (m_HandledCount < m_FirstCompleted || m_HandledCount > m_LastCompleted) return true;
      m_FirstCompleted = m_HandledCount + 1;
    }
  }
  // Newlines and tabs have no cell of their own.
  if (op.IsNewline() || op.IsTab()) return true;
  const bool smooth = op.m_Smooth, shadow = op.m_Shadow, outline = op.m_Outline, gradient = op.m_Gradient;
  if (m_OverrideSmooth) op.m_Smooth = m_SmoothValue;
  if (m_OverrideShadow) op.m_Shadow = m_ShadowValue;
  if (m_OverrideOutline) op.m_Outline = m_OutlineValue;
  if (m_OverrideGradient) op.m_Gradient = m_GradientValue;
  const bool drawn = op.Draw();
  op.m_Smooth = smooth;
  op.m_Shadow = shadow;
  op.m_Outline = outline;
  op.m_Gradient = gradient;
  return drawn;
}

// At most one ordinary character per draw; a run of ruby comes all at once. The interval that
// holds a character back is the one of the character before it.
void CFONTRENDERER::AdvanceReveal()
{
  const int count = GetCount();
  if (!m_Animate || m_RevealedCount >= count) return;
  std::list<CFONTOPERATOR>& list = GetList();
  ITEM next = std::next(list.begin(), m_RevealedCount);
  const DWORD now = m_Clock->Now();
  if (next->IsRuby()) {
    while (next != list.end() && next->IsRuby()) {
      ++next;
      ++m_RevealedCount;
    }
    m_LastRevealTime = now;
    return;
  }
  DWORD interval = m_RevealInterval;
  if (next != list.begin() && std::prev(next)->m_RevealInterval != 0) interval = std::prev(next)->m_RevealInterval;
  if (now - m_LastRevealTime > interval) {
    m_LastRevealTime = now;
    ++m_RevealedCount;
  }
}
