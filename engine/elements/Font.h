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
  // Whoever keeps pointers into the font hears that it goes.
  ~FONT();
  FONT(const FONT&) = delete;
  FONT& operator=(const FONT&) = delete;
  // Spacing 0, shadow offsets 2 and 2, smoothing on, the other flags off (gradient and outline
  // stay), shadow colour opaque black, text colour opaque white; the sprite fonts let go of
  // their faces.
  void Reset();
  // A copy that draws as the other font: its settings, and a face of this font's own made like
  // the other's (the sprite fonts own device objects, which the copy's reset releases).
  void CopyFrom(const FONT& other);

  // The back end of the options: option 1 the glyph-quad font, else option 4 the GDI font, else
  // the Direct3D font.
  CBASESPRITEFONT* GetSpriteFont();
  // A face for the back end of the options. Weight 700 when bold, else 400, for all three.
  bool Create(const char* face, int height, bool bold, bool italic);
  // The same with the weight as given.
  bool CreateWeighted(const char* face, int height, int weight, bool italic);
  // The face of the chosen back end; false when it has none.
  bool GetLogFont(LOGFONTA* out);
  // The same, false also for a glyph-quad font that a reset unbound (it keeps its GDI font).
  bool GetBoundFace(LOGFONTA* out) const;
  // Option 1 only.
  void SetGradientBrightness(float value);
};

// A packed ARGB colour of a font as the sprite fonts take it: each channel / 255.
FONTCOLOUR FontColourOf(uint32_t argb);

// Told of a font variable's element that is freed, released or reset (a script's locals are
// reset when it returns), so that nothing keeps pointing
// at it or at its sprite fonts (the message text's font table and glyphs). Null: nobody listens.
extern void (*g_FontGoneHook)(const FONT* font);

// The GDI display's side that GDI sprite fonts draw into; null while there is no GDI display.
void SetGdiFontTarget(CGDIFONTTARGET* target);
CGDIFONTTARGET* GetGdiFontTarget();
