// The glyph-quad sprite font: every character rendered once by the outline function into a cell
// of the device's glyph cache and drawn as a textured quad. The quads of a Begin/End batch go to
// the device as one indexed triangle list.
#pragma once
#include <windows.h>
#include "core/cArray.h"
#include "graphics/cSprite.h"
#include "graphics/cVertex.h"
#include "graphics/font/cBaseSpriteFont.h"
#include "graphics/font/cFontTexture.h"
#include "graphics/font/cOutLineFont.h"
#undef DrawText

class CSPRITEFONT2 : public CBASESPRITEFONT, public CSPRITEENUMS {
public:
  // 16-bit indices: a batch is drawn before it reaches this many vertices.
  static constexpr int kMaxBatchVertices = 65536;

  CSPRITEFONT2();
  ~CSPRITEFONT2() override;

  void SetScalingCentre(float x, float y) override { m_Quad.SetRotationCentre(x, y); }
  void SetScalingRotation(float degrees) override { m_Quad.SetRotation(degrees); }
  void SetScaling(float sx, float sy) override { m_Quad.SetScale(sx, sy); }
  void SetRotationCentre(float x, float y) override { m_Quad.SetRotationCentre(x, y); }
  void SetRotation(float degrees) override { m_Quad.SetRotation(degrees); }
  void SetTranslation(float x, float y) override { m_Quad.SetPosition(x, y); }
  void UpdateTransform() override {}
  bool Begin() override;
  bool SetTransform() override { return true; }
  // Adds the quad of one character. A character whose cell was taken over since it was
  // pre-loaded is rendered again first.
  bool DrawString(const char* text, bool smooth) override;
  bool End() override;
  int GetHeight() override { return m_Outline.m_Font.GetLogFont().lfHeight; }
  bool PreloadGlyphs(const char* text, bool smooth) override;
  void SetDrawFlags(int) override {}
  void SetClipRect(int, int, int, int) override {}
  bool DrawText(const char* text, bool smooth) override;
  bool GetLogFont(LOGFONTA* out) override;

  // Unbound, constructed defaults; the GDI font stays.
  void Reset();
  // Stored as given: the corner colours clamp when they are made.
  void SetGradientBrightness(float brightness) { m_GradientBrightness = brightness; }
  float GetGradientBrightness() const { return m_GradientBrightness; }
  // One character into a free or taken-over cell of the font texture.
  bool RenderGlyph(CFONTTEXTURE* texture, const char* character, bool smooth);

  // The size of the font's glyph cells: its height as a number of pixels.
  int GetCellSize() { return GetHeight() < 0 ? -GetHeight() : GetHeight(); }
  int GetVertexCount() const { return m_VertexCount; }
  int GetIndexCount() const { return m_IndexCount; }
  unsigned GetVertexCapacity() const { return m_Vertices.GetCount(); }
  unsigned GetIndexCapacity() const { return m_Indices.GetCount(); }
  const TLVERTEX* GetVertices() { return m_Vertices.Rewind().GetCurrent(); }
  const unsigned short* GetIndices() { return m_Indices.Rewind().GetCurrent(); }
  CFONTTEXTURE* GetCurrentFontTexture() const { return m_CurrentTexture; }

  COUTLINEFONT m_Outline;
  CSPRITE m_Quad;
  CFONTTEXTURELIST* m_Cache;
  CFONTTEXTURE* m_CurrentTexture;
  CPOINTER<TLVERTEX> m_Vertices;
  CPOINTER<unsigned short> m_Indices;
  int m_VertexCount;
  int m_IndexCount;
  int m_PreparedIndexCount;
  float m_GradientBrightness;
  bool m_BatchOpen;  // between Begin and End

private:
  // The font texture of the key, created when it is not there yet.
  CFONTTEXTURE* GetFontTexture(bool smooth, bool create);
  // The character has a cell in the texture: found, or rendered now.
  bool EnsureGlyph(CFONTTEXTURE* texture, const char* character, bool smooth);
  bool CopyGlyph(CFONTTEXTURE* texture);
  // Sends the collected quads and starts an empty batch.
  bool Flush();
  bool DrawBatch();
  void GrowArrays();
};
