// The glyph cache: cells handed out row by row, taken over by least recent use on a clock the
// test sets, with texture sizes the test sets; and messages with more distinct characters than
// a texture holds, drawn correctly through the glyph-quad font.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "../GraphicsFixture.h"
#include "FontPictures.h"
#include "graphics/font/cFontRenderer.h"
#include "graphics/font/cOutLineFont.h"
#include "graphics/font/cSpriteFont2.h"
#undef DrawText

namespace {

using fonttest::kFace;
using halvotest::Picture;
using lumentest::TestClock;

// A distinct two-byte character for every n; the cache only keys by the bytes.
std::string Character(int n)
{
  return std::string{static_cast<char>(0x88 + n / 150), static_cast<char>(0x40 + n % 150)};
}

class GlyphCacheTest : public lumentest::GraphicsTest {
protected:
  CFONTTEXTURE* Add(int width, int height, int cell, bool smooth = false)
  {
    cache().SetTextureLimit(width, height);
    return cache().AddFont("face", cell, smooth);
  }
  CFONTTEXTURELIST& cache() { return device_.GetGlyphCache(); }
};

TEST_F(GlyphCacheTest, CellsFillTheTextureRowByRow)
{
  struct CASE {
    int width, height, cell;
    int columns, rows;
    int probe;
    CRECT where;
  } cases[] = {
      {1024, 1024, 24, 42, 42, 42, CRECT(0, 24, 24, 48)},
      {1024, 1024, 24, 42, 42, 43, CRECT(24, 24, 48, 48)},
      {512, 256, 32, 16, 8, 16, CRECT(0, 32, 32, 64)},
      {512, 256, 32, 16, 8, 127, CRECT(480, 224, 512, 256)},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " cell " << c.cell << " #" << c.probe);
    CFONTTEXTURE* texture = Add(c.width, c.height, c.cell);
    ASSERT_NE(texture, nullptr) << cache().GetError();
    EXPECT_EQ(texture->GetColumns(), c.columns);
    EXPECT_EQ(texture->GetRows(), c.rows);
    for (int n = 0; n <= c.probe; ++n) ASSERT_TRUE(texture->Allocate(Character(n).c_str()));
    const FONTCELL& cell = texture->GetCurrentCell();
    EXPECT_EQ(cell.rect.left, c.where.left);
    EXPECT_EQ(cell.rect.top, c.where.top);
    EXPECT_EQ(cell.rect.right, c.where.right);
    EXPECT_EQ(cell.rect.bottom, c.where.bottom);
    EXPECT_EQ(cell.texture, &texture->m_Texture);
    EXPECT_EQ(texture->GetCellsHandedOut(), c.probe + 1);
  }
}

TEST_F(GlyphCacheTest, AFullTextureGivesUpTheCellLookedUpLeastRecently)
{
  CFONTTEXTURE* texture = Add(1024, 1024, 24);
  ASSERT_NE(texture, nullptr);
  const int cells = 42 * 42;
  TestClock::Set(1000);
  for (int n = 0; n < cells - 1; ++n) {
    TestClock::Advance(1);
    ASSERT_TRUE(texture->Allocate(Character(n).c_str()));
  }
  // Character 0 is looked up again just before the texture fills: character 1 is now the oldest.
  TestClock::Advance(1);
  ASSERT_TRUE(texture->Find(Character(0).c_str()));
  TestClock::Advance(1);
  ASSERT_TRUE(texture->Allocate(Character(cells - 1).c_str()));
  EXPECT_EQ(texture->GetCellsHandedOut(), cells);

  TestClock::Advance(1);
  ASSERT_TRUE(texture->Allocate(Character(cells).c_str()));
  EXPECT_EQ(texture->GetCellsHandedOut(), cells) << "no cell past the texture";
  EXPECT_EQ(texture->GetCurrentCell().rect.left, 24) << "character 1's cell";
  EXPECT_EQ(texture->GetCurrentCell().rect.top, 0);
  EXPECT_FALSE(texture->Find(Character(1).c_str())) << "taken over, forgotten";
  EXPECT_TRUE(texture->Find(Character(0).c_str()));
  EXPECT_EQ(texture->GetMappedCount(), static_cast<size_t>(cells));

  // On equal times the first in key order goes.
  CFONTTEXTURE* small = Add(64, 64, 32);
  ASSERT_NE(small, nullptr);
  TestClock::Set(5000);
  for (const char* c : {"b", "a", "d", "c"}) ASSERT_TRUE(small->Allocate(c));
  ASSERT_TRUE(small->Allocate("e"));
  EXPECT_FALSE(small->Find("a"));
  EXPECT_TRUE(small->Find("b"));
}

TEST_F(GlyphCacheTest, EntriesByFaceCellAndSmoothing)
{
  CFONTTEXTURE* plain = Add(256, 256, 24, false);
  CFONTTEXTURE* smooth = Add(256, 256, 24, true);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(smooth, nullptr);
  EXPECT_NE(plain, smooth);
  EXPECT_EQ(cache().FindFont("face", 24, false), plain);
  EXPECT_EQ(cache().FindFont("face", 24, true), smooth);
  EXPECT_EQ(cache().FindFont("Face", 24, false), nullptr) << "names compare exactly";
  EXPECT_EQ(cache().FindFont("face", 25, false), nullptr);
  EXPECT_EQ(cache().FindFont("face", -24, false), nullptr) << "a character height is another size";
  // A negative height (the character height) keys an entry of its own, with cells of its size.
  CFONTTEXTURE* character = Add(256, 256, -24, false);
  ASSERT_NE(character, nullptr);
  EXPECT_NE(character, plain);
  EXPECT_EQ(cache().FindFont("face", -24, false), character);
  EXPECT_EQ(cache().FindFont("face", 24, false), plain);
  EXPECT_EQ(character->GetColumns(), 256 / 24);
  ASSERT_TRUE(character->Allocate("a"));
  ASSERT_TRUE(character->Allocate("b"));
  EXPECT_EQ(character->GetCurrentCell().rect.left, 24);
  EXPECT_EQ(character->GetCurrentCell().rect.right, 48);
  // Cells of no pixels or larger than the texture: no entry, error 2.
  for (int cell : {0, 257, -257}) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(Add(256, 256, cell), nullptr);
    EXPECT_EQ(cache().GetError(), CERRORCODE::ERR_CREATE);
  }
  EXPECT_EQ(cache().GetCount(), 3u);

  // Character codes from unsigned bytes: a lead byte is no negative number.
  EXPECT_EQ(CharacterCode("\x8A\xBF"), 0x8ABFu);
  EXPECT_EQ(CharacterCode("\xB1"), 0xB1u) << "a half-width katakana";
  EXPECT_EQ(CharacterCode("A"), 0x41u);
  EXPECT_EQ(CharacterCode("\x8A"), 0x8Au) << "a lead byte without its trail byte";

  COUTLINEFONT outline;
  EXPECT_FALSE(outline.GetGlyph("字", true)) << "no GDI font";
  EXPECT_FALSE(outline.HasGlyphBuffer());
}

class GlyphOverflowTest : public lumentest::GraphicsTest {
protected:
  void SetUp() override
  {
    GraphicsTest::SetUp();
    // 4 cells of 24 pixels in a texture of 64 x 64.
    device_.GetGlyphCache().SetTextureLimit(64, 64);
    ASSERT_TRUE(device_.CreateSpriteFont2(&font_, kFace, 24, FW_NORMAL, false)) << device_.GetError();
  }
  // The 24 x 24 pixels at (x, y).
  static std::vector<uint32_t> Cell(const Picture& p, int x, int y)
  {
    std::vector<uint32_t> cell;
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 24; ++c) cell.push_back(p.At(x + c, y + r));
    return cell;
  }
  // Pixels that differ between two cells.
  static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
  {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return n;
  }
  // Each character alone at (0, 0), as the reference of its cell.
  std::vector<std::vector<uint32_t>> References(const std::vector<std::string>& characters)
  {
    std::vector<std::vector<uint32_t>> references;
    for (const std::string& c : characters) {
      TestClock::Advance(10);
      font_.SetTranslation(0, 0);
      references.push_back(Cell(Frame([&] { EXPECT_TRUE(font_.DrawText(c.c_str(), false)); }), 0, 0));
    }
    return references;
  }
  CSPRITEFONT2 font_;
};

const char* const kTwenty[] = {"春", "夏", "秋", "冬", "東", "西", "南", "北", "山", "川",
                               "海", "空", "雨", "雪", "風", "花", "鳥", "月", "星", "森"};

TEST_F(GlyphOverflowTest, AMessageOfMoreCharactersThanCellsDrawsEveryOne)
{
  std::vector<std::string> characters(std::begin(kTwenty), std::end(kTwenty));
  const auto references = References(characters);
  // The twenty, then the first four again, whose cells were taken over meanwhile.
  std::vector<std::string> message = characters;
  message.insert(message.end(), characters.begin(), characters.begin() + 4);
  std::string text;
  for (const std::string& c : message) text += c;

  TestClock::Advance(10);
  font_.SetTranslation(0, 100);
  const Picture picture = Frame([&] { EXPECT_TRUE(font_.DrawText(text.c_str(), false)) << font_.GetError(); });
  for (size_t i = 0; i < message.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "character " << i << " " << message[i]);
    EXPECT_EQ(Differing(Cell(picture, static_cast<int>(i) * 24, 100), references[i % 20]), 0);
  }
  CFONTTEXTURE* texture = font_.GetCurrentFontTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetCellsHandedOut(), 4);
  EXPECT_EQ(texture->GetMappedCount(), 4u);

  // The same through a laid-out message: one batch over the renderer's characters.
  CFONTRENDERER renderer;
  renderer.m_Origin = {0, 200};
  for (const std::string& c : message) {
    CFONTOPERATOR op;
    op.SetCharacter(c.c_str(), true, 0);
    op.m_Font = &font_;
    op.m_Colour = {1, 1, 1, 1};
    renderer.AddOperator(op);
  }
  renderer.Layout();
  renderer.ShowAll();
  const Picture laidOut = Frame([&] { EXPECT_TRUE(renderer.Draw()); });
  for (size_t i = 0; i < message.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "laid-out character " << i);
    EXPECT_EQ(Differing(Cell(laidOut, static_cast<int>(i) * 24, 200), references[i % 20]), 0);
  }
}

TEST_F(GlyphOverflowTest, AGlyphThatCouldNotBeWrittenLeavesNoCellBehind)
{
  ASSERT_TRUE(font_.PreloadGlyphs("春", false));
  CFONTTEXTURE* texture = device_.GetGlyphCache().FindFont(kFace, 24, false);
  ASSERT_NE(texture, nullptr);
  // A cell that cannot be locked: the render fails and the character stays unknown.
  ASSERT_TRUE(texture->m_Texture.Lock(CRECT()));
  EXPECT_FALSE(font_.RenderGlyph(texture, "夏", false));
  EXPECT_EQ(font_.GetError(), CERRORCODE::ERR_LOCK);
  EXPECT_FALSE(texture->Find("夏"));
  ASSERT_TRUE(texture->m_Texture.Unlock());
  // Its cell is handed out again before any new one.
  ASSERT_TRUE(font_.RenderGlyph(texture, "秋", false));
  EXPECT_EQ(texture->GetCellsHandedOut(), 2);
  EXPECT_EQ(texture->GetCurrentCell().rect.left, 24);

  const auto references = References({"春", "秋"});
  font_.SetTranslation(0, 0);
  EXPECT_EQ(Differing(Cell(Frame([&] { EXPECT_TRUE(font_.DrawText("秋", false)); }), 0, 0), references[1]), 0);
}

TEST_F(GlyphOverflowTest, BatchesSplitAtATextureChangeAndBeforeSixteenBitIndicesRunOut)
{
  const auto references = References({"春"});
  ASSERT_TRUE(font_.PreloadGlyphs("春", true));
  // One batch, two glyph textures: the plain quads are drawn before the smooth one goes in.
  font_.SetTranslation(0, 0);
  const Picture picture = Frame([&] {
    ASSERT_TRUE(font_.Begin());
    ASSERT_TRUE(font_.DrawString("春", false));
    CFONTTEXTURE* plain = font_.GetCurrentFontTexture();
    font_.SetTranslation(100, 0);
    ASSERT_TRUE(font_.DrawString("春", true));
    EXPECT_NE(font_.GetCurrentFontTexture(), plain);
    EXPECT_EQ(font_.GetVertexCount(), 4);
    EXPECT_TRUE(font_.End());
  });
  EXPECT_EQ(Differing(Cell(picture, 0, 0), references[0]), 0);
  EXPECT_GT(fonttest::InkOf(picture, RECT{100, 0, 124, 24}, 0xFFFFFF, 0x204060).inside, 20);

  ASSERT_TRUE(font_.Begin());
  const int quads = CSPRITEFONT2::kMaxBatchVertices / 4;
  for (int i = 0; i < quads; ++i) ASSERT_TRUE(font_.DrawString("春", false));
  EXPECT_EQ(font_.GetVertexCount(), CSPRITEFONT2::kMaxBatchVertices);
  ASSERT_TRUE(font_.DrawString("春", false));
  EXPECT_EQ(font_.GetVertexCount(), 4) << "the full batch went first";
  EXPECT_TRUE(font_.End());
}

}  // namespace
