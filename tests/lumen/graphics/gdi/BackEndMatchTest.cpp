// One scene on both back ends: a Direct3D sprite and a software sprite of the same picture, tint
// and blend preset give the player the same picture, pixel for pixel within the drivers' rounding.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "../GraphicsFixture.h"
#include "GdiPixels.h"
#include "PictureWriter.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "graphics/cTextureStages.h"
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "graphics/gdi/cGdiSprite.h"

namespace {

using halvotest::Bytes;
using halvotest::Picture;
using lumentest::GraphicsTest;

const int kSize = 16;
const int kTolerance = 2;  // per channel: the pipelines round their products differently
const uint32_t kDiffuse = 0xC040FF80;

Bytes BmpOf(const Picture& picture)
{
  halvotest::BmpWriter w(picture.width, picture.height, 32);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) w.Pixel(x, y, picture.At(x, y));
  return w.Build();
}

class BackEndMatchTest : public GraphicsTest {
protected:
  void SetUp() override
  {
    GraphicsTest::SetUp();
    picture_ = halvotest::PatternPicture(kSize, kSize, true);
    halvotest::PackWriter members;
    members.Add("pic.png", halvotest::PngFile(picture_));
    ASSERT_TRUE(
        device_.LoadTexture(&texture_, "pic.png", Pack(members).c_str(), nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8))
        << device_.GetError();
    bmpPath_ = File("pic.bmp", BmpOf(picture_));
    ASSERT_TRUE(display_.CreateSprite(&back_, 640, 480, 32));
    display_.SetBackBuffer(&back_);
    display_.SetDrawTarget(&back_);
  }

  // The sprite at (x, y), scaled about its centre; the Direct3D frame read back.
  Picture DrawDirect3D(int preset, int x, int y, float scale)
  {
    CSPRITE sprite;
    EXPECT_TRUE(device_.CreateSprite(&sprite));
    sprite.SetTexture(0, &texture_);
    EXPECT_TRUE(sprite.SetSizeFromTexture());
    EXPECT_TRUE(sprite.SetFullTextureCoords());
    sprite.SetVertexColourArgb(CSPRITE::kAllCorners, kDiffuse);
    sprite.SetBlendPreset(preset);
    sprite.SetRotationCentre(kSize / 2, kSize / 2);
    sprite.SetScale(scale, scale);
    sprite.SetPosition(static_cast<float>(x), static_cast<float>(y));
    return Frame([&] { EXPECT_TRUE(sprite.Draw(0, CSPRITE::DRAW_AS_SET)) << sprite.GetError(); });
  }

  // The same on the GDI display: the picture as the game's Windows bitmap, the preset as the effect.
  Picture DrawGdi(int preset, int x, int y, float scale)
  {
    CGDISPRITE clear;
    EXPECT_TRUE(display_.CreateFillSprite(&clear, 640, 480, kBackground));
    clear.SetSoftSpriteEffectType(CEFFECT::TYPE_FILL);
    EXPECT_TRUE(clear.Draw(0, CSPRITE::DRAW_AS_SET));
    CGDISPRITE sprite;
    EXPECT_TRUE(display_.LoadSprite(&sprite, bmpPath_.c_str()));
    sprite.SetSoftSpriteSourceRect(0, 0, 0, 0);
    sprite.SetSoftSpriteColor(kDiffuse);
    sprite.SetSoftSpriteEffectType(preset);
    sprite.SetSoftSpriteScale(scale, scale);
    sprite.SetSoftSpritePosition(x, y);
    EXPECT_TRUE(sprite.Draw(0, CSPRITE::DRAW_AS_SET));
    return lumentest::ReadSoftSprite(back_);
  }

  Picture picture_;
  CTEXTURE texture_;
  std::string bmpPath_;
  CGDIGRAPHICS display_;
  CGDISPRITE back_;
};

// Within a pixel of a rectangle's edge: where a rasteriser may cover a pixel the other does not.
bool NearEdge(int x, int y, int left, int top, int right, int bottom)
{
  auto onEdge = [](int v, int edge) { return std::abs(v - edge) <= 1; };
  const bool insideX = x >= left - 1 && x <= right, insideY = y >= top - 1 && y <= bottom;
  return (insideY && (onEdge(x, left) || onEdge(x, right))) || (insideX && (onEdge(y, top) || onEdge(y, bottom)));
}

TEST_F(BackEndMatchTest, SameSceneOnBothBackEndsForEveryPresetBothHave)
{
  // Preset 11 keeps the Direct3D sprite's stages as they are, where the software effect sets the
  // colour's bits: the one preset the two do not share.
  const int presets[] = {BLENDPRESET_TEXTURE,  BLENDPRESET_DIFFUSE_COLOR,  BLENDPRESET_DIFFUSE_ALPHA,
                         BLENDPRESET_DIFFUSE,  BLENDPRESET_MODULATE_COLOR, BLENDPRESET_MODULATE_ALPHA,
                         BLENDPRESET_MODULATE, BLENDPRESET_GLYPH,          BLENDPRESET_MODULATE_COLOR_DIFFUSE_ALPHA,
                         BLENDPRESET_SUBTRACT, BLENDPRESET_COPY,           BLENDPRESET_COPY_DIFFUSE};
  struct Placement {
    int x, y;
    float scale;
  };
  const Placement placements[] = {{100, 80, 1.0f}, {300, 200, 2.0f}, {-5, 470, 1.0f}};
  for (const int preset : presets) {
    for (const Placement& at : placements) {
      SCOPED_TRACE(testing::Message() << "preset " << preset << " at " << at.x << "," << at.y << " scale " << at.scale);
      const Picture d3d = DrawDirect3D(preset, at.x, at.y, at.scale);
      const Picture gdi = DrawGdi(preset, at.x, at.y, at.scale);
      ASSERT_EQ(d3d.width, gdi.width);
      ASSERT_EQ(d3d.height, gdi.height);
      // The drawn rectangle, scaled about the picture's centre.
      const int half = static_cast<int>(kSize / 2 * at.scale);
      const int left = at.x + kSize / 2 - half, top = at.y + kSize / 2 - half;
      const int right = left + 2 * half, bottom = top + 2 * half;
      int differing = 0, inside = 0;
      std::string told;
      for (int y = 0; y < d3d.height; ++y)
        for (int x = 0; x < d3d.width; ++x) {
          if (at.scale != 1.0f && NearEdge(x, y, left, top, right, bottom)) continue;
          inside += x >= left && x < right && y >= top && y < bottom;
          if (halvotest::NearColour(d3d.At(x, y), gdi.At(x, y), kTolerance)) continue;
          if (++differing <= 4)
            told += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + halvotest::Hex(d3d.At(x, y)) + " / " +
                    halvotest::Hex(gdi.At(x, y));
        }
      EXPECT_EQ(differing, 0) << "Direct3D / GDI:" << told;
      EXPECT_GT(inside, 0) << "the sprite is on the screen";
    }
  }
}

}  // namespace
