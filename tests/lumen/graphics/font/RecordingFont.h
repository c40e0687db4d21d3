// A sprite font that draws nothing: it answers a given height and records every call, with the
// colour, gradient and transform in force at each drawn string. And a clock the test sets.
#pragma once
#include <string>
#include <vector>
#include "graphics/font/cBaseSpriteFont.h"
#include "core/cTextUtil.h"
#include "graphics/font/cFontRenderer.h"

namespace fonttest {

// Lets layout and drawing code be tested without a device, by keeping what a real font would have
// been asked to draw. The setters only overwrite the font's current state, and DrawString copies
// that state with the text into one record, so a later setter leaves earlier records as they were.
// Fonts given the same journal pointer append to one list, which shows the order of calls across
// fonts. AddText fills a renderer with characters bound to such a font, and SETCLOCK stands still
// until now is changed.
struct DRAWCALL {
  std::string text;
  float x, y;
  FONTCOLOUR colour;
  bool gradient;
  bool smooth;
  float rotation;
  float scaleX, scaleY;
  const void* font;
};

class RECORDINGFONT : public CBASESPRITEFONT {
public:
  explicit RECORDINGFONT(int height, std::vector<std::string>* journal = nullptr) : height_(height), journal_(journal)
  {
  }

  void SetScalingCentre(float x, float y) override { scalingCentre_ = {x, y}; }
  void SetScalingRotation(float) override {}
  void SetScaling(float sx, float sy) override
  {
    scaleX_ = sx;
    scaleY_ = sy;
  }
  void SetRotationCentre(float x, float y) override { rotationCentre_ = {x, y}; }
  void SetRotation(float degrees) override { rotation_ = degrees; }
  void SetTranslation(float x, float y) override
  {
    x_ = x;
    y_ = y;
  }
  void UpdateTransform() override {}
  bool Begin() override
  {
    Note("begin");
    return beginResult;
  }
  bool SetTransform() override { return true; }
  bool DrawString(const char* text, bool smooth) override
  {
    // The record is made before drawResult is returned, so a draw told to fail is recorded too.
    // text must not be null, as it is copied into a std::string.
    draws.push_back({text, x_, y_, m_Colour, m_Gradient, smooth, rotation_, scaleX_, scaleY_, this});
    Note("draw " + std::string(text));
    return drawResult;
  }
  bool End() override
  {
    Note("end");
    return true;
  }
  int GetHeight() override { return height_; }
  bool PreloadGlyphs(const char* text, bool smooth) override
  {
    // Smoothing becomes a suffix: "ab" is kept as "ab+" when smooth and as "ab-" when not.
    preloads.push_back(std::string(text) + (smooth ? "+" : "-"));
    return true;
  }
  void SetDrawFlags(int flags) override { m_DrawFlags = flags; }
  void SetClipRect(int l, int t, int r, int b) override { m_TextRect.Set(l, t, r, b); }
  bool DrawText(const char* text, bool smooth) override { return DrawString(text, smooth); }
  bool GetLogFont(LOGFONTA*) override { return false; }

  void SetHeight(int height) { height_ = height; }
  FONTPOINT RotationCentre() const { return rotationCentre_; }
  FONTPOINT ScalingCentre() const { return scalingCentre_; }

  std::vector<DRAWCALL> draws;
  std::vector<std::string> preloads;
  bool beginResult = true;
  bool drawResult = true;

private:
  void Note(const std::string& what)
  {
    // The height in force at the call tells the fonts apart, as in "24 begin". The journal is not
    // owned and must outlive the font.
    if (journal_) journal_->push_back(std::to_string(height_) + " " + what);
  }

  int height_;
  std::vector<std::string>* journal_;
  float x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1;
  FONTPOINT scalingCentre_{}, rotationCentre_{};
};

class SETCLOCK : public CMILLISECONDCLOCK {
public:
  DWORD Now() override { return now; }
  DWORD now = 0;
};

// Appends text character by character (two bytes for a Shift-JIS pair), each drawn by font.
inline void AddText(CFONTRENDERER& renderer, const char* text, CBASESPRITEFONT* font, int rubySpan = 0,
                    DWORD revealInterval = 0)
{
  for (const char* p = text; *p;) {
    const bool pair = IsDoubleByteChar(p);
    CFONTOPERATOR op;
    op.SetCharacter(p, pair, revealInterval);
    op.m_Font = font;
    op.m_RubySpan = rubySpan;
    op.m_Colour = {1, 1, 1, 1};
    op.m_OutlineColour = {0, 0, 0, 1};
    renderer.AddOperator(op);
    // A trail byte can have an ASCII value, such as 0x5C, so stepping by one would turn it into a
    // character of its own.
    p += pair ? 2 : 1;
  }
}

}  // namespace fonttest
