// The element of a font variable: one face in the three sprite-font back ends, its colours,
// shadow and layout settings. Only the back end the options choose at FontCreate holds a face.
#pragma once
#include <windows.h>
#include <cstdint>
#include "graphics/font/cGdiSpriteFont.h"
#include "graphics/font/cSpriteFont.h"
#include "graphics/font/cSpriteFont2.h"

struct FONT {
  CSPRITEFONT spriteFont;  // Direct3D, neither option 1 nor option 4
  CSPRITEFONT2 glyphFont;  // option 1
  CGDISPRITEFONT gdiFont;  // option 4
  int32_t charSpacing;
  int32_t lineSpacing;
  int32_t shadowX;
  int32_t shadowY;
  int32_t shadow;
  int32_t smoothing;
  int32_t vertical;
  int32_t rightToLeft;
  int32_t centred;
  int32_t gradient;       // not changed by Reset
  int32_t outline;        // not changed by Reset
  uint32_t shadowColour;  // ARGB, alpha in the top byte
  uint32_t textColour;

  // Both colours opaque white, the gradient and outline flags off, every other field 0.
  FONT();
  FONT(const FONT&) = delete;
  FONT& operator=(const FONT&) = delete;
  // Spacing 0, shadow offsets 2 and 2, smoothing on, the other flags off (gradient and outline
  // stay), shadow colour opaque black, text colour opaque white; the sprite fonts let go of
  // their faces.
  void Reset();
  // The settings of another font. The sprite fonts own device objects and stay this font's own.
  void CopyFrom(const FONT& other);

  // The back end of the options: option 1 the glyph-quad font, else option 4 the GDI font, else
  // the Direct3D font.
  CBASESPRITEFONT* GetSpriteFont();
  // A face for the back end of the options. Weight 700 when bold, else 400, for all three.
  bool Create(const char* face, int height, bool bold, bool italic);
  // The face of the chosen back end; false when it has none.
  bool GetLogFont(LOGFONTA* out);
  // Option 1 only.
  void SetGradientBrightness(float value);
};

// The GDI display's side that GDI sprite fonts draw into; null while there is no GDI display.
void SetGdiFontTarget(CGDIFONTTARGET* target);
CGDIFONTTARGET* GetGdiFontTarget();
