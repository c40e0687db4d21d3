// The three sprite fonts on the screen: a Japanese string drawn at its position in its colour,
// read back from the back buffer (or the GDI draw target), and what each font does around it.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "FontPictures.h"
#include "../GraphicsFixture.h"
#include "graphics/font/cGdiSpriteFont.h"
#include "graphics/font/cSpriteFont.h"
#include "graphics/font/cSpriteFont2.h"
#undef DrawText

namespace {

using fonttest::INK;
using fonttest::kFace;
using halvotest::Picture;

// Tests the D3DX, glyph-quad and GDI sprite fonts, partly by the pixels they leave and partly by
// the state they report. Picture tests draw inside Frame, or into a DIBTARGET for the GDI font,
// and measure the ink in the picture read back. Batch tests read the glyph-quad font's vertices
// and indices directly, without looking at the screen. The first two fonts must be bound by
// device_ before they can draw, the GDI font by its own Create on a target, and quads added with
// DrawString go between Begin and End.
constexpr uint32_t kBackgroundRgb = 0x204060;  // the fixture's background
constexpr uint32_t kYellow = 0xFFFF00;
const FONTCOLOUR kYellowColour{1.0f, 1.0f, 0.0f, 1.0f};
const char kText[] = "漢字の文";  // four full-width characters
constexpr int kHeight = 24;

// The cells of n characters from (x, y), a pixel around for the edges of the glyphs.
RECT CellsOf(int x, int y, int n, int height) { return RECT{x - 1, y - 1, x + n * height + 1, y + height + 1}; }

class SpriteFontTest : public lumentest::GraphicsTest {};

TEST_F(SpriteFontTest, EachFontDrawsAJapaneseStringAtItsPositionInItsColour)
{
  // Bold and large: strokes wide enough to have insides of the pure text colour, whatever the
  // filtering of a back end does to their edges.
  const int height = 40;
  // Each draw function makes its own font and returns the finished picture, so one set of checks
  // serves all three. The positions differ, so a font that ignored its translation would leave ink
  // outside its cells.
  struct CASE {
    const char* name;
    int x, y;
    std::function<Picture(int x, int y)> draw;
  };
  const CASE cases[] = {
      {"D3DX font", 100, 200,
       [&](int x, int y) {
         CSPRITEFONT font;
         EXPECT_TRUE(device_.CreateSpriteFont(&font, kFace, height, FW_BOLD, false)) << device_.GetError();
         font.m_Colour = kYellowColour;
         font.SetTranslation(static_cast<float>(x), static_cast<float>(y));
         return Frame([&] { EXPECT_TRUE(font.DrawText(kText, false)) << font.GetError(); });
       }},
      {"glyph-quad font", 37, 301,
       [&](int x, int y) {
         CSPRITEFONT2 font;
         EXPECT_TRUE(device_.CreateSpriteFont2(&font, kFace, height, FW_BOLD, false)) << device_.GetError();
         font.m_Colour = kYellowColour;
         font.SetTranslation(static_cast<float>(x), static_cast<float>(y));
         return Frame([&] { EXPECT_TRUE(font.DrawText(kText, false)) << font.GetError(); });
       }},
      {"GDI font", 250, 90,
       [&](int x, int y) {
         // The GDI font draws into a bitmap instead of the back buffer. It has the size and
         // background of the fixture's frame, so the shared checks below hold for it as well.
         fonttest::DIBTARGET target;
         EXPECT_TRUE(target.Create(640, 480, kBackgroundRgb));
         CGDISPRITEFONT font;
         EXPECT_TRUE(font.Create(&target, kFace, height, FW_BOLD, false));
         font.m_Colour = kYellowColour;
         font.SetTranslation(static_cast<float>(x), static_cast<float>(y));
         EXPECT_TRUE(font.DrawText(kText, false)) << font.GetError();
         return target.Read();
       }},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = c.draw(c.x, c.y);
    ASSERT_EQ(picture.width, 640);
    // For the first case, at (100, 200) with height 40, the allowed area runs from (99, 199) to
    // (261, 241).
    const INK ink = fonttest::InkOf(picture, CellsOf(c.x, c.y, 4, height), kYellow, kBackgroundRgb);
    EXPECT_GT(ink.inside, 4 * 40) << "text pixels in the text colour";
    EXPECT_EQ(ink.strayOutside, 0) << "ink from " << ink.bounds.left << "," << ink.bounds.top << " to "
                                   << ink.bounds.right << "," << ink.bounds.bottom;
    // The four characters reach over all four cells.
    EXPECT_LT(ink.bounds.left, c.x + height / 2);
    // At x = 100 the ink has to start before 120 and end after 240. A string cut off after three
    // characters would end near 220 and fail here.
    EXPECT_GT(ink.bounds.right, c.x + 3 * height + height / 2);
  }
}

TEST_F(SpriteFontTest, GlyphQuadGradientHasLighterTops)
{
  CSPRITEFONT2 font;
  ASSERT_TRUE(device_.CreateSpriteFont2(&font, kFace, 48, FW_BOLD, false));
  // Pure blue leaves red and green at zero, so brightness that the gradient adds at the top shows
  // up in those two channels.
  font.m_Colour = FONTCOLOUR{0.0f, 0.0f, 1.0f, 1.0f};
  font.m_Gradient = true;
  font.SetTranslation(100, 100);
  const Picture picture = Frame([&] { EXPECT_TRUE(font.DrawText("田", false)); });
  const RECT cell{100, 100, 148, 148};
  // Only the bounds are used from this result: the bands compared below are thirds of the glyph's
  // own extent, not of its cell, which may have empty rows at its edges.
  const INK ink = fonttest::InkOf(picture, cell, 0xFFFFFF, kBackgroundRgb);
  // More than 20 rows of ink make each third at least 7 rows high, so neither band below is empty
  // and the two cannot overlap.
  ASSERT_GT(ink.bounds.bottom - ink.bounds.top, 20);
  const int third = (ink.bounds.bottom - ink.bounds.top) / 3;
  const double top = fonttest::MeanBrightness(picture, cell, ink.bounds.top, ink.bounds.top + third, kBackgroundRgb);
  const double bottom =
      fonttest::MeanBrightness(picture, cell, ink.bounds.bottom - third, ink.bounds.bottom, kBackgroundRgb);
  EXPECT_GT(top, bottom + 150) << "top " << top << " bottom " << bottom;
  // Without the gradient the character is blue from top to bottom.
  font.m_Gradient = false;
  const Picture flat = Frame([&] { EXPECT_TRUE(font.DrawText("田", false)); });
  EXPECT_GT(fonttest::InkOf(flat, cell, 0x0000FF, kBackgroundRgb).inside, 100);
  EXPECT_EQ(fonttest::InkOf(flat, cell, 0xFFFFFF, kBackgroundRgb).inside, 0);
}

TEST_F(SpriteFontTest, NullTextDrawsNothingWithErrorOne)
{
  CSPRITEFONT d3dx;
  CSPRITEFONT2 quads;
  CGDISPRITEFONT gdi;
  fonttest::DIBTARGET target;
  ASSERT_TRUE(target.Create(64, 64, kBackgroundRgb));
  ASSERT_TRUE(device_.CreateSpriteFont(&d3dx, kFace, kHeight, FW_NORMAL, false));
  ASSERT_TRUE(device_.CreateSpriteFont2(&quads, kFace, kHeight, FW_NORMAL, false));
  ASSERT_TRUE(gdi.Create(&target, kFace, kHeight, FW_NORMAL, false));
  // The batch is opened here so that the vertex count after the loop can tell whether a null text
  // put a quad in.
  ASSERT_TRUE(quads.Begin());
  CBASESPRITEFONT* fonts[] = {&d3dx, &quads, &gdi};
  for (CBASESPRITEFONT* font : fonts) {
    EXPECT_FALSE(font->DrawString(nullptr, false));
    EXPECT_EQ(font->GetError(), CERRORCODE::ERR_POINTER_NULL);
    EXPECT_FALSE(font->DrawText(nullptr, false));
  }
  EXPECT_EQ(quads.GetVertexCount(), 0);
}

TEST_F(SpriteFontTest, D3DXFontDescriptionTransformAndColour)
{
  CSPRITEFONT font;
  EXPECT_FALSE(font.DrawText("字", false)) << "unbound";
  EXPECT_EQ(font.GetError(), CERRORCODE::ERR_POINTER_NULL) << "Begin's failure, no End after it";
  ASSERT_TRUE(device_.CreateSpriteFont(&font, kFace, kHeight, FW_NORMAL, false));
  EXPECT_EQ(device_.GetDisplay().m_SpriteFonts.GetCount(), 1);
  EXPECT_EQ(font.m_TextRect.right, 640);
  EXPECT_EQ(font.m_TextRect.bottom, 480);
  EXPECT_EQ(font.GetHeight(), kHeight);

  LOGFONTA face;
  // The structure starts out full of 0x55 bytes, so a field that GetLogFont leaves unwritten
  // cannot pass for one of the zeros expected below.
  std::memset(&face, 0x55, sizeof face);
  ASSERT_TRUE(font.GetLogFont(&face));
  EXPECT_STREQ(face.lfFaceName, kFace);
  EXPECT_EQ(face.lfHeight, kHeight);
  EXPECT_EQ(face.lfWidth, 0);
  EXPECT_EQ(face.lfWeight, FW_NORMAL);
  EXPECT_EQ(face.lfCharSet, DEFAULT_CHARSET);
  // The combined value is zero only if each of the five fields is zero.
  EXPECT_EQ(face.lfEscapement | face.lfOrientation | face.lfUnderline | face.lfStrikeOut | face.lfClipPrecision, 0);
  EXPECT_FALSE(font.GetLogFont(nullptr));

  // One angle: the scaling rotation and the rotation give the same matrix.
  CSPRITEFONT other;
  font.SetScalingRotation(30);
  other.SetRotation(30);
  font.UpdateTransform();
  other.UpdateTransform();
  // The matrices are compared bit for bit, without a tolerance; even 0.0 against -0.0 would count
  // as a difference. Neither matrix needs a drawn string, and other is never bound to a device.
  EXPECT_EQ(std::memcmp(&font.GetTransform2D().matrix, &other.GetTransform2D().matrix, sizeof(D3DXMATRIX)), 0);

  // Alpha takes the top byte, then red, green and blue. Red 1.2 clamps to FF and blue -0.1 to 00,
  // while green 0.5 * 255 = 127.5 is rounded up to 80 hex. The GDI font's GetTextColour, tested
  // below, gives 127 for the same green.
  EXPECT_EQ(PackFontColour(FONTCOLOUR{1.2f, 0.5f, -0.1f, 1.0f}), 0xFFFF8000u);

  // Made again: one registry entry, the old D3DX objects let go.
  ASSERT_TRUE(device_.CreateSpriteFont(&font, kFace, 32, FW_BOLD, true));
  EXPECT_EQ(device_.GetDisplay().m_SpriteFonts.GetCount(), 1);
  font.Release();
  EXPECT_EQ(device_.GetDisplay().m_SpriteFonts.GetCount(), 0);
  EXPECT_EQ(font.m_Device, nullptr);
}

// Records where each character is drawn.
class RECORDINGGDIFONT : public CGDISPRITEFONT {
public:
  // This relies on DrawText calling the virtual DrawString once per character, with m_X already
  // moved to that character's cell. The base class then does the real drawing, so the recording
  // does not change the result. text must not be null here, as it is copied into a std::string
  // first.
  bool DrawString(const char* text, bool smooth) override
  {
    drawn.push_back({text, static_cast<int>(m_X)});
    return CGDISPRITEFONT::DrawString(text, smooth);
  }
  std::vector<std::pair<std::string, int>> drawn;
};

TEST_F(SpriteFontTest, GdiFontDrawsCharacterByCharacterInSquareCells)
{
  fonttest::DIBTARGET target;
  ASSERT_TRUE(target.Create(200, 100, kBackgroundRgb));
  // Each step is the absolute value of the height: 24 gives 10, 34, 58 and -20 gives 10, 30, 50.
  // The sign changes how the font is asked for, not the direction of the pen.
  struct CASE {
    int height;
    std::vector<int> xs;
  } cases[] = {{24, {10, 34, 58}}, {-20, {10, 30, 50}}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.height);
    RECORDINGGDIFONT font;
    ASSERT_TRUE(font.Create(&target, kFace, c.height, FW_NORMAL, false));
    font.SetTranslation(10, 5);
    ASSERT_TRUE(font.DrawText("漢字A", false));
    // A fatal check, because the lines after it index three entries. The double-byte characters
    // must arrive whole; drawn byte by byte, the text would give five.
    ASSERT_EQ(font.drawn.size(), 3u);
    EXPECT_EQ(font.drawn[0], std::make_pair(std::string("漢"), c.xs[0]));
    EXPECT_EQ(font.drawn[1], std::make_pair(std::string("字"), c.xs[1]));
    EXPECT_EQ(font.drawn[2], std::make_pair(std::string("A"), c.xs[2]));
    EXPECT_EQ(font.m_X, 10.0f) << "the position stays";
  }

  CGDISPRITEFONT font;
  ASSERT_TRUE(font.Create(&target, kFace, 24, FW_NORMAL, false));
  // Channels out of range clamp rather than wrap.
  font.m_Colour = FONTCOLOUR{1.2f, 0.5f, -0.3f, 1.0f};
  // Red 1.2 becomes 255, blue -0.3 becomes 0, and green 0.5 * 255 = 127.5 is cut to 127.
  EXPECT_EQ(font.GetTextColour(), RGB(255, 127, 0));
  // The canvas's own font comes back after each draw.
  HDC dc = target.canvas.GetDC().GetHandle();
  // GDI does not let a font be deleted properly while it is selected into a device context, so
  // each draw has to select the previous one back.
  HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
  ASSERT_TRUE(font.DrawString("字", false));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
  // No draw target, no owner: nothing drawn, error 1.
  target.present = false;
  EXPECT_FALSE(font.DrawString("字", false));
  EXPECT_EQ(font.GetError(), CERRORCODE::ERR_POINTER_NULL);
  EXPECT_FALSE(font.DrawText("字", false));
  font.Release();
  EXPECT_FALSE(font.DrawString("字", false));
  LOGFONTA face;
  EXPECT_FALSE(font.GetLogFont(&face));
}

class GlyphQuadTest : public lumentest::GraphicsTest {
protected:
  void SetUp() override
  {
    GraphicsTest::SetUp();
    // The base SetUp has to run first, since it prepares device_. A fatal failure here makes
    // GoogleTest skip the test body, so the tests can count on a bound font.
    ASSERT_TRUE(device_.CreateSpriteFont2(&font_, kFace, kHeight, FW_NORMAL, false)) << device_.GetError();
  }
  CSPRITEFONT2 font_;
};

TEST_F(GlyphQuadTest, OneBatchIsOneIndexedListOfFixedQuads)
{
  ASSERT_TRUE(font_.PreloadGlyphs("漢字書", false));
  ASSERT_TRUE(font_.Begin());
  EXPECT_TRUE(font_.End()) << "an empty batch draws nothing";
  ASSERT_TRUE(font_.Begin());
  for (const char* c : {"漢", "字", "書"}) ASSERT_TRUE(font_.DrawString(c, false));
  EXPECT_EQ(font_.GetVertexCount(), 12);
  ASSERT_EQ(font_.GetIndexCount(), 18);
  // Quad n owns vertices 4n to 4n + 3 and is drawn as the triangles (2, 0, 1) and (3, 2, 1) with
  // 4n added. For the third quad, n = 2, that gives 10, 8, 9 and 11, 10, 9.
  const unsigned short want[] = {2, 0, 1, 3, 2, 1, 6, 4, 5, 7, 6, 5, 10, 8, 9, 11, 10, 9};
  EXPECT_EQ(std::vector<unsigned short>(font_.GetIndices(), font_.GetIndices() + 18),
            std::vector<unsigned short>(std::begin(want), std::end(want)));
  EXPECT_TRUE(font_.End());

  // The 101st character grows both arrays before it goes in.
  ASSERT_TRUE(font_.Begin());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(font_.DrawString("漢", false));
  // A hundred quads of 4 vertices and 6 indices fill 400 and 600 exactly, without growth. The next
  // quad does not fit, and both capacities double.
  EXPECT_EQ(font_.GetVertexCapacity(), 400u);
  EXPECT_EQ(font_.GetIndexCapacity(), 600u);
  ASSERT_TRUE(font_.DrawString("字", false));
  EXPECT_EQ(font_.GetVertexCapacity(), 800u);
  EXPECT_EQ(font_.GetIndexCapacity(), 1200u);
  // The 101st quad begins at index 600 and vertex 400, so its first triangle is 402, 400, 401.
  // This shows that the numbering carries on across the growth.
  const unsigned short* last = font_.GetIndices() + 600;
  EXPECT_EQ(std::vector<unsigned short>(last, last + 6), (std::vector<unsigned short>{402, 400, 401, 403, 402, 401}));
  EXPECT_TRUE(font_.End());
}

TEST_F(GlyphQuadTest, GradientCornersAndTheirClamp)
{
  ASSERT_TRUE(font_.PreloadGlyphs("字", false));
  font_.m_Colour = FONTCOLOUR{0.2f, 0.4f, 0.6f, 1.0f};
  font_.m_Gradient = true;
  auto corner = [&](int i) { return font_.GetVertices()[i].diffuse; };
  // Works out the expected colour by cutting v * 255 down to a whole number, so 0.7 gives 178. The
  // tolerance of 1 in the checks below leaves room for a different rounding in the font.
  auto rgb = [](float r, float g, float b) {
    auto byte = [](float v) { return static_cast<DWORD>(v >= 1.0f ? 255 : static_cast<int>(v * 255.0f)); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
  };
  // The brightness is added to the top corners, and only its excess over 1 to the bottom ones;
  // each channel stops at 1. With 0.5, blue 0.6 reaches 1.0 at the top and stays 0.6 at the
  // bottom. With 1.5 the top is white and the bottom gains 0.5, so red 0.2 becomes 0.7 there.
  struct CASE {
    float brightness;
    DWORD top, bottom;
  } cases[] = {
      {0.5f, rgb(0.7f, 0.9f, 1.0f), rgb(0.2f, 0.4f, 0.6f)},
      {1.5f, rgb(1.0f, 1.0f, 1.0f), rgb(0.7f, 0.9f, 1.0f)},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.brightness);
    font_.SetGradientBrightness(c.brightness);
    EXPECT_EQ(font_.GetGradientBrightness(), c.brightness) << "stored as given";
    ASSERT_TRUE(font_.Begin());
    ASSERT_TRUE(font_.DrawString("字", false));
    // Vertices 0 and 1 are the top corners of a quad, 2 and 3 the bottom ones.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(halvotest::NearColour(corner(i), c.top, 1)) << halvotest::Hex(corner(i));
    for (int i = 2; i < 4; ++i) EXPECT_TRUE(halvotest::NearColour(corner(i), c.bottom, 1)) << halvotest::Hex(corner(i));
    EXPECT_TRUE(font_.End());
  }
}

TEST_F(GlyphQuadTest, DrawTextStepsByTheHeightAndRestartsLinesAtNewlines)
{
  font_.SetTranslation(50, 60);
  // A space has no ink: it takes an empty cell and the pen still moves on.
  ASSERT_TRUE(font_.DrawText("漢 字\n書　き", false)) << font_.GetError();
  // The text has seven characters, but the newline adds no quad. The vertices can still be read
  // after DrawText has finished its batch.
  ASSERT_EQ(font_.GetVertexCount(), 6 * 4);
  // The single-byte space moves the pen by a full 24 pixels like the others, so the third
  // character stands at 50 + 2 * 24 = 98. The newline returns x to 50 and moves y from 60 to 84.
  const float xs[] = {50, 74, 98, 50, 74, 98}, ys[] = {60, 60, 60, 84, 84, 84};
  for (int i = 0; i < 6; ++i) {
    const TLVERTEX& topLeft = font_.GetVertices()[i * 4];
    // Direct3D 9 has pixel centres at whole coordinates, so a quad is shifted by half a pixel up
    // and left to make texels and pixels coincide.
    EXPECT_FLOAT_EQ(topLeft.x, xs[i] - 0.5f) << i;
    EXPECT_FLOAT_EQ(topLeft.y, ys[i] - 0.5f) << i;
  }
  EXPECT_FLOAT_EQ(font_.m_Quad.GetPosition().x, 50.0f) << "the start position comes back";
  EXPECT_FLOAT_EQ(font_.m_Quad.GetPosition().y, 60.0f);

  // Both characters of "漢 字" are on the screen.
  const Picture picture = Frame([&] { EXPECT_TRUE(font_.DrawText("漢 字", false)); });
  EXPECT_GT(fonttest::InkOf(picture, RECT{50, 60, 74, 84}, 0xFFFFFF, kBackgroundRgb).inside, 40);
  EXPECT_GT(fonttest::InkOf(picture, RECT{98, 60, 122, 84}, 0xFFFFFF, kBackgroundRgb).inside, 40);
}

TEST_F(GlyphQuadTest, FontsOfOneFaceAndHeightShareTheirGlyphs)
{
  CSPRITEFONT2 bold, smooth;
  ASSERT_TRUE(device_.CreateSpriteFont2(&bold, kFace, kHeight, FW_BOLD, false));
  ASSERT_TRUE(device_.CreateSpriteFont2(&smooth, kFace, kHeight, FW_NORMAL, false));
  ASSERT_TRUE(font_.PreloadGlyphs("字", false));
  ASSERT_TRUE(bold.PreloadGlyphs("字", false));
  // Smoothing comes from this argument, not from the font: all three fonts are created with the
  // same last argument, and this call alone makes the second cache entry.
  ASSERT_TRUE(smooth.PreloadGlyphs("字", true));
  CFONTTEXTURELIST& cache = device_.GetGlyphCache();
  EXPECT_EQ(cache.GetCount(), 2u) << "weight is no part of the key, smoothing is";
  CFONTTEXTURE* plain = cache.FindFont(kFace, kHeight, false);
  ASSERT_NE(plain, nullptr);
  // Two fonts preloaded the character unsmoothed, yet it is mapped once, because normal and bold
  // share this texture.
  EXPECT_EQ(plain->GetMappedCount(), 1u);
  EXPECT_NE(cache.FindFont(kFace, kHeight, true), plain);
}

TEST_F(GlyphQuadTest, ACharacterNotPreloadedIsRenderedWhenDrawn)
{
  ASSERT_TRUE(font_.Begin());
  EXPECT_TRUE(font_.DrawString("筆", false));
  EXPECT_EQ(font_.GetVertexCount(), 4);
  EXPECT_TRUE(font_.End());
  // An unbound glyph-quad font reports ERR_BEGIN, where the unbound D3DX font reports
  // ERR_POINTER_NULL for its failed Begin.
  CSPRITEFONT2 unbound;
  EXPECT_FALSE(unbound.Begin());
  EXPECT_EQ(unbound.GetError(), CBASESPRITEFONTERROR::ERR_BEGIN);
  EXPECT_FALSE(unbound.DrawText("字", false));
}

TEST_F(GlyphQuadTest, HeightsThatGiveNoCellFailTheFont)
{
  // Zero leaves a cell without pixels, and 2000 with either sign asks for one larger than the
  // texture. The failure has to come when the font is created, and the font must then refuse to
  // draw.
  const int heights[] = {0, 2000, -2000};
  for (int h : heights) {
    SCOPED_TRACE(h);
    CSPRITEFONT2 font;
    EXPECT_FALSE(device_.CreateSpriteFont2(&font, kFace, h, FW_NORMAL, false));
    EXPECT_FALSE(font.DrawText("字", false));
  }
  // A character height (negative) makes cells of its absolute value, under a key of its own.
  CSPRITEFONT2 font;
  ASSERT_TRUE(device_.CreateSpriteFont2(&font, kFace, -20, FW_NORMAL, false));
  ASSERT_TRUE(font.PreloadGlyphs("字", false));
  CFONTTEXTURE* texture = device_.GetGlyphCache().FindFont(kFace, -20, false);
  ASSERT_NE(texture, nullptr);
  // The cell size is stored without the sign, while the lookup above needs the signed height.
  EXPECT_EQ(texture->m_CellSize, 20);
  EXPECT_EQ(device_.GetGlyphCache().FindFont(kFace, 20, false), nullptr) << "a cell height of 20 is another size";
}

}  // namespace
