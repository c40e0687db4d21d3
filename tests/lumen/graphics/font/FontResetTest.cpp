// Sprite fonts through the switch to full screen and back: the D3DX font's objects are let go
// and taken again by the reset, the glyph-quad font's cache lives in the managed pool; both draw
// the same picture afterwards.
#include <gtest/gtest.h>
#include "../GraphicsFixture.h"
#include "FakeDisplay.h"
#include "FontPictures.h"
#include "graphics/font/cSpriteFont.h"
#include "graphics/font/cSpriteFont2.h"
#undef DrawText

namespace {

using halvotest::Picture;

class FontResetTest : public lumentest::GraphicsTest {
protected:
  void SetUp() override
  {
    device_.GetDisplayMode().SetSource(&display_);
    GraphicsTest::SetUp();
  }
  void TearDown() override
  {
    GraphicsTest::TearDown();
    device_.GetDisplayMode().SetSource(nullptr);
  }
  halvotest::FakeDisplay display_;
};

int Differing(const Picture& a, const Picture& b)
{
  int n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    n += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
  return n + static_cast<int>(a.pixels.size() != b.pixels.size());
}

TEST_F(FontResetTest, FontsDrawTheSameAfterFullScreenAndBack)
{
  CSPRITEFONT d3dx;
  CSPRITEFONT2 quads;
  ASSERT_TRUE(device_.CreateSpriteFont(&d3dx, fonttest::kFace, 32, FW_BOLD, false));
  ASSERT_TRUE(device_.CreateSpriteFont2(&quads, fonttest::kFace, 32, FW_BOLD, false));
  d3dx.SetTranslation(40, 40);
  quads.SetTranslation(40, 200);
  quads.m_Gradient = true;
  auto draw = [&] {
    return Frame([&] {
      EXPECT_TRUE(d3dx.DrawText("画面切替", true)) << d3dx.GetError();
      EXPECT_TRUE(quads.DrawText("画面切替", true)) << quads.GetError();
    });
  };
  const Picture before = draw();
  ASSERT_GT(fonttest::InkOf(before, RECT{0, 0, 640, 480}, 0xFFFFFF, 0x204060).inside, 200);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(testing::Message() << "switch " << i + 1);
    ASSERT_TRUE(device_.ToggleFullScreen()) << "error " << device_.GetError();
    EXPECT_EQ(device_.GetDisplay().m_SpriteFonts.GetCount(), 1) << "the D3DX font stays listed";
    EXPECT_EQ(Differing(draw(), before), 0);
  }
  EXPECT_TRUE(device_.IsWindowed());
}

}  // namespace
