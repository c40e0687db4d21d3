// The GDI back-end's sprite font: each character written with TextOutA into the device context
// of the GDI display's draw target, one square cell of the font's height per character.
#pragma once
#include <windows.h>
#include "graphics/font/cBaseSpriteFont.h"
#include "graphics/gdi/cGdiObject.h"
#undef DrawText

// The owner of GDI sprite fonts: the GDI display, or any canvas a caller hands in. It answers
// the device context of what is drawn into now, null while it has none. The GDI display answers
// the canvas DC of its draw target (its first member), and its CreateSpriteFont passes itself.
class CGDIFONTTARGET {
public:
  virtual CGDIDC* GetDrawTargetDC() = 0;

protected:
  virtual ~CGDIFONTTARGET() = default;
};

class CGDISPRITEFONT : public CBASESPRITEFONT {
public:
  CGDISPRITEFONT();
  ~CGDISPRITEFONT() override;

  // Binds the font: its GDI font from face, height, weight and italic, and its owner. The GDI
  // display's CreateSpriteFont comes down to this.
  bool Create(CGDIFONTTARGET* owner, const char* face, int height, int weight, bool italic);

  void SetScalingCentre(float, float) override {}
  void SetScalingRotation(float) override {}
  void SetScaling(float, float) override {}
  void SetRotationCentre(float, float) override {}
  void SetRotation(float) override {}
  void SetTranslation(float x, float y) override
  {
    m_X = x;
    m_Y = y;
  }
  void UpdateTransform() override {}
  bool Begin() override { return true; }
  bool SetTransform() override { return true; }
  bool DrawString(const char* text, bool smooth) override;
  bool End() override { return true; }
  int GetHeight() override { return m_Font.GetLogFont().lfHeight; }
  bool PreloadGlyphs(const char*, bool) override { return true; }
  void SetDrawFlags(int) override {}
  void SetClipRect(int, int, int, int) override {}
  // Character by character from the position, which it leaves where it was.
  bool DrawText(const char* text, bool smooth) override;
  bool GetLogFont(LOGFONTA* out) override;

  // Owner null, GDI font deleted.
  void Release();

  // The text colour as GDI takes it, each channel clamped to 0.0-1.0.
  COLORREF GetTextColour() const;
  CGDIFONTTARGET* GetOwner() const { return m_Owner; }
  HFONT GetFontHandle() const { return m_Font.GetHandle(); }

  CGDIFONT m_Font;
  float m_X;
  float m_Y;
  CGDIFONTTARGET* m_Owner;
};
