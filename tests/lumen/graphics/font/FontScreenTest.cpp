// A laid-out two-line Japanese message drawn on the Direct3D 9 device through a small D3DX font
// and through the glyph-quad font, read back from the back buffer cell by cell.
#include <gtest/gtest.h>
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>
#include <string>
#include <vector>
#include "BackBuffer.h"
#include "TestWindow.h"
#include "graphics/cDgraphics.h"
#include "graphics/font/cBaseSpriteFont.h"
#include "graphics/font/cFontRenderer.h"
#include "graphics/font/cSpriteFont2.h"

namespace {

// Draws each string through ID3DXFont into a D3DX sprite batch at the translation.
class D3DXTESTFONT : public CBASESPRITEFONT {
public:
  // If the sprite cannot be made, the font already created stays in font_ and the destructor
  // releases it.
  bool Create(IDirect3DDevice9* device, int height)
  {
    height_ = height;
    if (FAILED(D3DXCreateFontA(device, height, 0, FW_NORMAL, 1, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                               NONANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN, "MS Gothic", &font_)))
      return false;
    return SUCCEEDED(D3DXCreateSprite(device, &sprite_));
  }
  ~D3DXTESTFONT() override
  {
    // Either pointer may still be null after a failed Create. Both objects belong to the device,
    // so this font must go before the device is released.
    if (sprite_) sprite_->Release();
    if (font_) font_->Release();
  }
  // The scaling and rotation calls do nothing, which is enough here: the message is drawn without
  // motion and only the translation matters.
  void SetScalingCentre(float, float) override {}
  void SetScalingRotation(float) override {}
  void SetScaling(float, float) override {}
  void SetRotationCentre(float, float) override {}
  void SetRotation(float) override {}
  void SetTranslation(float x, float y) override
  {
    // ID3DXFont places text by a RECT of whole pixels, so fractions are cut off.
    x_ = static_cast<int>(x);
    y_ = static_cast<int>(y);
  }
  void UpdateTransform() override {}
  bool Begin() override { return SUCCEEDED(sprite_->Begin(D3DXSPRITE_ALPHABLEND)); }
  bool SetTransform() override { return true; }
  bool DrawString(const char* text, bool) override
  {
    // Only the top left corner matters, as DT_NOCLIP lets the text run beyond the rectangle.
    RECT cell{x_, y_, x_ + 2 * height_, y_ + 2 * height_};
    const D3DCOLOR colour = D3DCOLOR_COLORVALUE(m_Colour.red, m_Colour.green, m_Colour.blue, m_Colour.alpha);
    // DrawTextA returns the height of the text, and 0 means failure. Passing the sprite puts the
    // glyphs into the batch opened by Begin.
    return font_->DrawTextA(sprite_, text, -1, &cell, DT_LEFT | DT_TOP | DT_NOCLIP, colour) != 0;
  }
  bool End() override { return SUCCEEDED(sprite_->End()); }
  int GetHeight() override { return height_; }
  bool PreloadGlyphs(const char* text, bool) override { return SUCCEEDED(font_->PreloadTextA(text, -1)); }
  void SetDrawFlags(int) override {}
  void SetClipRect(int, int, int, int) override {}
  bool DrawText(const char* text, bool smooth) override { return Begin() && DrawString(text, smooth) && End(); }
  bool GetLogFont(LOGFONTA*) override { return false; }

private:
  ID3DXFont* font_ = nullptr;
  ID3DXSprite* sprite_ = nullptr;
  int height_ = 0;
  int x_ = 0, y_ = 0;
};

// Three cells on the first line, two on the second, none around them.
void ExpectMessageInItsCells(CDGRAPHICS& device, CBASESPRITEFONT& font, int height)
{
  CFONTRENDERER renderer;
  renderer.m_Origin = {100, 100};
  renderer.m_BreakByCount = true;
  // Six columns are three double-byte characters, so the five characters break after "を".
  renderer.m_MaximumColumns = 6;
  const char* text = "漢字を書く";
  // Steps two bytes at a time, so the text must hold double-byte characters only. A single-byte
  // one would split the pairs after it and could carry p past the terminator.
  for (const char* p = text; *p; p += 2) {
    CFONTOPERATOR op;
    op.SetCharacter(p, true, 0);
    op.m_Font = &font;
    // Opaque white on the black clear, so that lit pixels are easy to tell from empty ones.
    op.m_Colour = {1, 1, 1, 1};
    renderer.AddOperator(op);
  }
  renderer.Layout();

  ASSERT_TRUE(device.BeginScene());
  ASSERT_TRUE(device.Clear(D3DCOLOR_XRGB(0, 0, 0), D3DCLEAR_TARGET));
  EXPECT_TRUE(renderer.Draw());
  ASSERT_TRUE(device.EndScene());

  const lumentest::BackBufferPixels back = lumentest::ReadBackBuffer(device.GetDevice());
  // The cells below are fixed positions for a 640 by 480 picture.
  ASSERT_EQ(back.width, 640);
  // Lit pixels in a cell, a pixel in from its edges: glyphs may touch the border.
  auto ink = [&](int left, int top) {
    // A cell is a square with sides of height, here 24, so 22 by 22 = 484 pixels are looked at. A
    // pixel counts when all three channels are above 128, so faint smoothed edges do not.
    int lit = 0;
    for (int y = top + 1; y < top + height - 1; ++y)
      for (int x = left + 1; x < left + height - 1; ++x) {
        const DWORD p = back.At(x, y);
        lit += ((p >> 16) & 0xFF) > 128 && ((p >> 8) & 0xFF) > 128 && (p & 0xFF) > 128;
      }
    return lit;
  };
  struct CELL {
    int x, y;
    bool filled;
  };
  // The first line fills x 100, 124 and 148 at y 100, the second x 100 and 124 at y 124. The empty
  // cells lie right of both lines and to the left, below and above, so text that is shifted or
  // broken elsewhere lights one of them.
  const CELL cells[] = {{100, 100, true}, {124, 100, true},  {148, 100, true}, {172, 100, false}, {100, 124, true},
                        {124, 124, true}, {148, 124, false}, {76, 100, false}, {100, 148, false}, {100, 76, false}};
  for (const CELL& c : cells) {
    // More than 20 of the 484 pixels shows that a glyph is there without depending on its shape;
    // an empty cell must have none at all.
    if (c.filled) EXPECT_GT(ink(c.x, c.y), 20) << c.x << "," << c.y;
    else EXPECT_EQ(ink(c.x, c.y), 0) << c.x << "," << c.y;
  }
}

TEST(FontScreen, TwoLineMessageLandsInItsCells)
{
  HWND window = lumentest::MakeWindow(640, 480, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
  ASSERT_NE(window, nullptr);
  CDGRAPHICS device;
  ASSERT_TRUE(device.Create(window, 640, 480, 32, DGFLAG_ENGINE, 60)) << "error " << device.GetError();
  const int kHeight = 24;
  {
    // Names the font in any failure reported from the shared helper.
    SCOPED_TRACE("D3DX test font");
    D3DXTESTFONT font;
    ASSERT_TRUE(font.Create(device.GetDevice(), kHeight));
    ExpectMessageInItsCells(device, font, kHeight);
  }
  {
    SCOPED_TRACE("glyph-quad font");
    // The block ends the font's life before the device is released below.
    CSPRITEFONT2 font;
    // The Japanese name of the face the D3DX font asks for as "MS Gothic", in the same height, so
    // one table of cells serves both.
    ASSERT_TRUE(device.CreateSpriteFont2(&font, "ＭＳ ゴシック", kHeight, FW_NORMAL, false)) << device.GetError();
    ExpectMessageInItsCells(device, font, kHeight);
  }
  device.Release();
  DestroyWindow(window);
}

}  // namespace
