// The sprite-font interface: everything that puts text on the screen draws through it, whatever
// the back-end (D3DX font, glyph quads, GDI). A drawing sequence is Begin, any number of
// transform setters, SetTransform and DrawString, then End; DrawText does all of it for a string.
#pragma once
#include <windows.h>
#include "core/cError.h"
#include "core/cRect.h"
#undef DrawText

class CDGRAPHICS;

// A text colour, each channel 0.0 to 1.0.
struct FONTCOLOUR {
  float red, green, blue, alpha;
};

class CBASESPRITEFONT {
public:
  CBASESPRITEFONT();
  CBASESPRITEFONT(const CBASESPRITEFONT&) = delete;
  CBASESPRITEFONT& operator=(const CBASESPRITEFONT&) = delete;
  virtual ~CBASESPRITEFONT();

  // The two angle setters take degrees.
  virtual void SetScalingCentre(float x, float y) = 0;
  virtual void SetScalingRotation(float degrees) = 0;
  virtual void SetScaling(float sx, float sy) = 0;
  virtual void SetRotationCentre(float x, float y) = 0;
  virtual void SetRotation(float degrees) = 0;
  // Where the next string is drawn.
  virtual void SetTranslation(float x, float y) = 0;
  virtual void UpdateTransform() = 0;
  virtual bool Begin() = 0;
  virtual bool SetTransform() = 0;
  // smooth picks the smoother rendering where the font has one.
  virtual bool DrawString(const char* text, bool smooth) = 0;
  virtual bool End() = 0;
  virtual int GetHeight() = 0;
  // Prepares the glyphs of text ahead of drawing, where the font keeps glyphs.
  virtual bool PreloadGlyphs(const char* text, bool smooth) = 0;
  virtual void SetDrawFlags(int flags) = 0;
  virtual void SetClipRect(int left, int top, int right, int bottom) = 0;
  virtual bool DrawText(const char* text, bool smooth) = 0;
  virtual bool GetLogFont(LOGFONTA* out) = 0;

  // Every operation that can fail starts here.
  void ClearResult()
  {
    m_Result = S_OK;
    m_Error.SetError(CERRORCODE::ERR_NONE);
  }
  // Stores the failure and answers false.
  bool Fail(int code)
  {
    m_Error.SetError(code);
    return false;
  }
  int GetError() const { return m_Error.GetError(); }

  // The text layout writes the colour and the gradient flag before each character.
  CDGRAPHICS* m_Device;  // null while unbound
  CRECT m_TextRect;
  int m_DrawFlags;
  HRESULT m_Result;
  CBASESPRITEFONTERROR m_Error;
  FONTCOLOUR m_Colour;
  bool m_Gradient;
};
