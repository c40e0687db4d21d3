/*
 * Holds a font variable's settings together with three sprite-font back ends, and sends each face
 * request to the one the options select. CreateWeighted and GetSpriteFont test the options in the
 * same order, so a face is looked up where it was made as long as the options stay the same. Users
 * of a font's address learn through g_FontGoneHook that it was reset or destroyed.
 */
#include "elements/Font.h"
#include "core/cColor.h"
#include "graphics/cDgraphics.h"
#include "game/Ini.h"

namespace {
CGDIFONTTARGET* g_GdiFontTarget = nullptr;
const uint32_t kOpaqueWhite = 0xFFFFFFFFu;
const uint32_t kOpaqueBlack = 0xFF000000u;
}  // namespace

FONTCOLOUR FontColourOf(uint32_t argb)
{
  // Unpacks ARGB into red, green, blue, alpha order: 0x80FF0000 gives 1, 0, 0 and about 0.502.
  const CCOLOR c(argb);
  return FONTCOLOUR{ColorChannelToFloat(c.red), ColorChannelToFloat(c.green), ColorChannelToFloat(c.blue),
                    ColorChannelToFloat(c.alpha)};
}

void (*g_FontGoneHook)(const FONT*) = nullptr;

void SetGdiFontTarget(CGDIFONTTARGET* target) { g_GdiFontTarget = target; }
CGDIFONTTARGET* GetGdiFontTarget() { return g_GdiFontTarget; }

FONT::FONT()
  : charSpacing(0),
    lineSpacing(0),
    shadowX(0),
    shadowY(0),
    shadow(0),
    smoothing(0),
    vertical(0),
    rightToLeft(0),
    centred(0),
    gradient(0),
    outline(0),
    shadowColour(kOpaqueWhite),
    textColour(kOpaqueWhite)
{
}

FONT::~FONT()
{
  // Runs before the members are destroyed, so the listener can still compare the addresses of the
  // sprite fonts inside.
  if (g_FontGoneHook) g_FontGoneHook(this);
}

void FONT::Reset()
{
  charSpacing = 0;
  lineSpacing = 0;
  shadowX = 2;
  shadowY = 2;
  shadow = 0;
  smoothing = 1;
  vertical = 0;
  rightToLeft = 0;
  centred = 0;
  shadowColour = kOpaqueBlack;
  textColour = kOpaqueWhite;
  spriteFont.Release();
  glyphFont.Reset();
  gdiFont.Release();
  if (g_FontGoneHook) g_FontGoneHook(this);
}

void FONT::CopyFrom(const FONT& other)
{
  if (&other == this) return;
  charSpacing = other.charSpacing;
  lineSpacing = other.lineSpacing;
  shadowX = other.shadowX;
  shadowY = other.shadowY;
  shadow = other.shadow;
  smoothing = other.smoothing;
  vertical = other.vertical;
  rightToLeft = other.rightToLeft;
  centred = other.centred;
  gradient = other.gradient;
  outline = other.outline;
  shadowColour = other.shadowColour;
  textColour = other.textColour;
  // Set on the glyph font directly, so the value is copied even while another back end is in use.
  glyphFont.SetGradientBrightness(other.glyphFont.GetGradientBrightness());
  LOGFONTA face{};
  // The copy makes its own face from the other's description, so neither font depends on the
  // device objects of the other.
  if (other.GetBoundFace(&face)) {
    CreateWeighted(face.lfFaceName, face.lfHeight, face.lfWeight, face.lfItalic != 0);
  } else {
    // The other font has no face, so this one drops its own; otherwise it would go on drawing with
    // the old face.
    spriteFont.Release();
    glyphFont.Reset();
    gdiFont.Release();
  }
}

CBASESPRITEFONT* FONT::GetSpriteFont()
{
  if (IsGlyphQuadFontOn()) return &glyphFont;
  if (IsGdiDrawingOn()) return &gdiFont;
  return &spriteFont;
}

bool FONT::Create(const char* face, int height, bool bold, bool italic)
{
  return CreateWeighted(face, height, bold ? FW_BOLD : FW_NORMAL, italic);
}

bool FONT::CreateWeighted(const char* face, int height, int weight, bool italic)
{
  // Must test the options in the order GetSpriteFont does, or the new face would land in a back
  // end that is not drawn with.
  if (IsGlyphQuadFontOn()) return g_DGraphics.CreateSpriteFont2(&glyphFont, face, height, weight, italic);
  if (IsGdiDrawingOn()) return gdiFont.Create(g_GdiFontTarget, face, height, weight, italic);
  return g_DGraphics.CreateSpriteFont(&spriteFont, face, height, weight, italic);
}

bool FONT::GetLogFont(LOGFONTA* out) { return GetSpriteFont()->GetLogFont(out); }

bool FONT::GetBoundFace(LOGFONTA* out) const
{
  FONT& self = const_cast<FONT&>(*this);  // reading the face only sets the sprite font's error
  // Without this test, CopyFrom would make a face for the copy of a glyph font that had been
  // reset.
  if (IsGlyphQuadFontOn() && !glyphFont.m_Device) return false;
  return self.GetLogFont(out);
}

void FONT::SetGradientBrightness(float value)
{
  if (IsGlyphQuadFontOn()) glyphFont.SetGradientBrightness(value);
}
