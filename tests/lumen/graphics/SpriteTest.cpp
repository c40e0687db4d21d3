// Sprites drawn to the back buffer and read back: blend presets, placement, source rectangles,
// scale and rotation, corner colours, animation cells on a set clock, and the mask reveal.
#include <gtest/gtest.h>
#include <algorithm>
#include "GraphicsFixture.h"
#include "PictureWriter.h"
#include "graphics/cSprite.h"
#include "graphics/cSpriteEffect.h"
#include "graphics/cTexture.h"

namespace {

using halvotest::Bytes;
using halvotest::Picture;
using lumentest::GraphicsTest;
using lumentest::TestClock;

// Channel arithmetic of the fixed-function pipeline, for the expected pixels.
struct RGBA {
  // Channels run from 0 to 1 with alpha first; the brace lists below rely on this order.
  double a, r, g, b;
};
// The shift binds tighter than the mask, so each term takes one byte: 0x80C08040 gives alpha 128 /
// 255 = 0.502 and red 192 / 255 = 0.753.
RGBA Of(uint32_t c)
{
  return {(c >> 24 & 0xFF) / 255.0, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0};
}
uint32_t Packed(const RGBA& c)
{
  // Clamping comes first, since a value above 255 would spill into the next channel when shifted.
  // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128.
  auto byte = [](double v) { return static_cast<uint32_t>(std::min(1.0, std::max(0.0, v)) * 255.0 + 0.5); };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

class SpriteTest : public GraphicsTest {
protected:
  void SetUp() override
  {
    GraphicsTest::SetUp();
    ASSERT_TRUE(device_.CreateSprite(&sprite_));
  }
  // A picture loaded the way the game loads one: a member of a pack archive.
  void Load(CTEXTURE& texture, const Bytes& file)
  {
    // The member is pic.png in each archive, while the counter names the archives p1.pak, p2.pak,
    // so a picture and its mask in one test come from separate packs.
    halvotest::PackWriter members;
    members.Add("pic.png", file);
    const std::string pack = Pack(members, ("p" + std::to_string(++packs_) + ".pak").c_str());
    ASSERT_TRUE(device_.LoadTexture(&texture, "pic.png", pack.c_str(), nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8))
        << device_.GetError();
  }
  void Bind(CTEXTURE& texture, float x, float y)
  {
    // The texture goes in first because the next two calls take the size and the coordinates from
    // it; without one SetSizeFromTexture fails.
    sprite_.SetTexture(0, &texture);
    ASSERT_TRUE(sprite_.SetSizeFromTexture());
    ASSERT_TRUE(sprite_.SetFullTextureCoords());
    sprite_.SetPosition(x, y);
  }
  Picture Draw(int frame, DWORD flags)
  {
    // A failed draw is recorded without stopping, so the frame is still returned and the pixel
    // checks report what it shows.
    return Frame([&] { EXPECT_TRUE(sprite_.Draw(frame, flags)) << sprite_.GetError(); });
  }
  void ExpectPixel(const Picture& p, int x, int y, uint32_t want, int tolerance = 2)
  {
    EXPECT_TRUE(halvotest::NearColour(p.At(x, y), want, tolerance))
        << "at " << x << "," << y << ": " << halvotest::Hex(p.At(x, y)) << " against " << halvotest::Hex(want);
  }

  CSPRITE sprite_;
  int packs_ = 0;
};

TEST_F(SpriteTest, EachBlendPresetOverAKnownBackground)
{
  // Red, green and blue differ within each colour, so a swapped channel or the wrong source gives
  // another result.
  const uint32_t texel = 0x80C08040, diffuse = 0xC040FF80;
  CTEXTURE texture;
  Load(texture, halvotest::PngFile(halvotest::SolidPicture(16, 16, texel)));
  const RGBA t = Of(texel), d = Of(diffuse), bg = Of(kBackground);
  // Modulation multiplies channel by channel: red is 0.753 x 0.251 = 0.189 and alpha 0.502 x 0.753
  // = 0.378.
  const RGBA mod{t.a * d.a, t.r * d.r, t.g * d.g, t.b * d.b};
  // Diffuse minus texture, held at 0: red 0x40 - 0xC0 gives 0, green 0xFF - 0x80 gives 0x7F, blue
  // 0x80 - 0x40 gives 0x40. The alpha here is not read, as the case that uses it is blended with
  // its own alpha.
  const RGBA sub{0, std::max(0.0, d.r - t.r), std::max(0.0, d.g - t.g), std::max(0.0, d.b - t.b)};
  struct Case {
    int preset;
    RGBA colour;
    double alpha;
    bool blended;
  };
  // The sprite is fresh for each case, so "no change" keeps the constructor's stages: texture
  // colour, texture x diffuse alpha, blended by the source alpha.
  const Case cases[] = {
      {0, t, t.a, true},   {1, d, t.a, true},     {2, t, d.a, true},   {3, d, d.a, true},    {4, mod, t.a, true},
      {5, t, mod.a, true}, {6, mod, mod.a, true}, {7, d, mod.a, true}, {8, mod, d.a, true},  {9, sub, t.a, true},
      {10, t, t.a, false}, {11, t, mod.a, true},  {12, d, d.a, false}, {13, t, mod.a, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "preset " << c.preset);
    sprite_ = CSPRITE();
    // The assignment above replaced the sprite that SetUp had created, so it has to be created on
    // the device again before use.
    ASSERT_TRUE(device_.CreateSprite(&sprite_));
    Bind(texture, 100, 100);
    sprite_.SetVertexColourArgb(CSPRITE::kAllCorners, diffuse);
    sprite_.SetBlendPreset(c.preset);
    // Blended cases expect source x alpha + background x (1 - alpha). Preset 2 takes the diffuse
    // alpha, 0xC0 / 255 = 0.753, so about a quarter of the background stays. Unblended cases
    // expect the colour alone.
    const RGBA want =
        c.blended ? RGBA{1, c.colour.r * c.alpha + bg.r * (1 - c.alpha), c.colour.g * c.alpha + bg.g * (1 - c.alpha),
                         c.colour.b * c.alpha + bg.b * (1 - c.alpha)}
                  : c.colour;
    ExpectPixel(Draw(0, CSPRITE::DRAW_AS_SET), 108, 108, Packed(want), 3);
  }
}

TEST_F(SpriteTest, PositionAndSourceRectanglePlaceTexelsOnPixels)
{
  const Picture picture = halvotest::PatternPicture(16, 16, false);
  CTEXTURE texture;
  Load(texture, halvotest::PngFile(picture));
  Bind(texture, 100, 50);
  // The copy preset writes texels unblended, which lets the comparisons below ask for exact
  // equality.
  sprite_.SetBlendPreset(BLENDPRESET_COPY);
  Picture p = Draw(0, CSPRITE::DRAW_AS_SET);
  // Steps of 5 and 3 both end on 15, so the first and last rows and columns are among the samples.
  for (int y = 0; y < 16; y += 5)
    for (int x = 0; x < 16; x += 3) ExpectPixel(p, 100 + x, 50 + y, picture.At(x, y), 0);
  // The sprite covers 100..115 by 50..65. The pixels just left, right and below must be
  // background, which catches a sprite that is a pixel too large or out of place.
  ExpectPixel(p, 99, 50, kBackground, 0);
  ExpectPixel(p, 116, 65, kBackground, 0);
  ExpectPixel(p, 100, 66, kBackground, 0);

  // Right and bottom are exclusive, so this is an 8 x 8 area. Its texel (4, 2) lands on (100, 50),
  // and the drawn size shrinks with it: 108 and 58 are already background.
  ASSERT_TRUE(sprite_.SetSourceRect(4, 2, 12, 10));
  p = Draw(0, CSPRITE::DRAW_AS_SET);
  for (int y = 0; y < 8; y += 3)
    for (int x = 0; x < 8; x += 3) ExpectPixel(p, 100 + x, 50 + y, picture.At(4 + x, 2 + y), 0);
  ExpectPixel(p, 108, 50, kBackground, 0);
  ExpectPixel(p, 100, 58, kBackground, 0);
}

TEST_F(SpriteTest, ScaleAndRotationTurnAboutTheCentre)
{
  const Picture picture = halvotest::PatternPicture(16, 16, false);
  CTEXTURE texture;
  Load(texture, halvotest::PngFile(picture));
  Bind(texture, 100, 100);
  sprite_.SetBlendPreset(BLENDPRESET_COPY);

  // Twice the size about the centre (8, 8): the corner moves from 100 to 92.
  sprite_.SetScale(2, 2);
  Picture p = Draw(0, CSPRITE::DRAW_AS_SET);
  // Each texel now covers two pixels a side, so texel 15 starts at 92 + 30 = 122 and the sprite
  // ends at 123; 91 and 124 lie just outside.
  for (int i = 0; i < 16; i += 3) ExpectPixel(p, 92 + 2 * i, 92 + 2 * i, picture.At(i, i), 0);
  ExpectPixel(p, 91, 100, kBackground, 0);
  ExpectPixel(p, 124, 100, kBackground, 0);

  // A quarter turn clockwise on screen: texel (i, j) lands at (115 - j, 100 + i).
  sprite_.SetScale(1, 1);
  sprite_.SetRotation(90);
  p = Draw(0, CSPRITE::DRAW_AS_SET);
  // The centre is (108, 108), so the sprite keeps its square and texel (0, 0) moves from the top
  // left to the top right, (115, 100).
  for (int j = 0; j < 16; j += 5)
    for (int i = 0; i < 16; i += 3) ExpectPixel(p, 115 - j, 100 + i, picture.At(i, j), 0);

  // Both off again: only the position moves the corners.
  sprite_.SetRotation(0);
  EXPECT_FALSE(sprite_.m_Rotating);
  EXPECT_FALSE(sprite_.m_ScalingOn);
  p = Draw(0, CSPRITE::DRAW_AS_SET);
  ExpectPixel(p, 100, 100, picture.At(0, 0), 0);
  // The corner sits half a pixel before the position because Direct3D 9 puts pixel centres on
  // whole coordinates; without the shift texels would fall between pixels.
  EXPECT_FLOAT_EQ(sprite_.GetDrawCorner(0).x, 99.5f);
}

TEST_F(SpriteTest, CornerColoursTintThePicture)
{
  CTEXTURE texture;
  // White leaves the modulated result equal to the corner colours alone.
  Load(texture, halvotest::PngFile(halvotest::SolidPicture(32, 32, 0xFFFFFFFF)));
  Bind(texture, 100, 100);
  sprite_.SetBlendPreset(BLENDPRESET_MODULATE);
  // Arguments are alpha, red, green, blue. The pixels below show the corner order: top left, top
  // right, bottom left, bottom right.
  sprite_.SetVertexColour(0, 1, 1, 0, 0);
  sprite_.SetVertexColour(1, 1, 0, 1, 0);
  sprite_.SetVertexColour(2, 1, 0, 0, 1);
  sprite_.SetVertexColour(3, 1, 1, 1, 1);
  Picture p = Draw(0, CSPRITE::DRAW_AS_SET);
  // A corner pixel is sampled half a pixel inside the sprite on both axes. Over 32 pixels that
  // costs about 255 / 64 = 4 an axis, 8 in all, hence the wide tolerance.
  ExpectPixel(p, 100, 100, 0xFFFF0000, 16);
  ExpectPixel(p, 131, 100, 0xFF00FF00, 16);
  ExpectPixel(p, 100, 131, 0xFF0000FF, 16);
  ExpectPixel(p, 131, 131, 0xFFFFFFFF, 16);
  // Channels outside 0..1 are clamped; half is 127.
  sprite_.SetVertexColour(CSPRITE::kAllCorners, 2.0f, 0.5f, -1.0f, 1.5f);
  // Alpha 2.0 becomes FF, red 0.5 x 255 = 127.5 is cut to 7F, green -1.0 becomes 00 and blue 1.5
  // becomes FF. Packed would round the same half up to 0x80.
  EXPECT_EQ(sprite_.GetCorner(2).diffuse, 0xFF7F00FFu);
  p = Draw(0, CSPRITE::DRAW_AS_SET);
  ExpectPixel(p, 116, 116, 0xFF7F00FF, 1);
}

TEST_F(SpriteTest, AnimationCellsStepByTheClock)
{
  // A sheet of four 16 x 16 cells, each one colour; 100 ms a frame; frame 3 drawn 4 left, 6 down.
  const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  Picture sheet = halvotest::SolidPicture(64, 16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) sheet.pixels[y * 64 + x] = colours[x / 16];
  halvotest::TrailerFrame f[4];
  for (int i = 0; i < 4; ++i) {
    f[i].time = 100;
    // The cells start at 0, 16, 32 and 48, matching the x / 16 that coloured the sheet.
    f[i].u = static_cast<uint16_t>(16 * i);
  }
  f[3].x = -4;
  f[3].y = 6;
  CTEXTURE texture;
  Load(texture, halvotest::Joined(halvotest::PngFile(sheet), halvotest::AnimTrailer(16, 16, {f[0], f[1], f[2], f[3]})));
  ASSERT_EQ(texture.GetAnimation().totalFrame.Get(), 4);
  // Bind is not used here: it would set the size from the texture, while the draw is expected to
  // take it from the 16 x 16 cell. The background check at x = 216 proves the width.
  sprite_.SetTexture(0, &texture);
  sprite_.SetPosition(200, 100);
  sprite_.SetBlendPreset(BLENDPRESET_COPY);

  struct Step {
    DWORD advance;
    uint32_t colour;
  };
  // The first draw starts the frame's time; a frame steps once more than its time has passed.
  const Step steps[] = {{0, colours[0]}, {100, colours[0]}, {1, colours[1]}, {101, colours[2]}, {50, colours[2]}};
  for (const Step& s : steps) {
    TestClock::Advance(s.advance);
    // The frame argument stays 0 throughout, yet frames 1 and 2 appear: with this flag the clock
    // chooses the cell.
    const Picture p = Draw(0, CSPRITE::ADVANCE_BY_TIME);
    ExpectPixel(p, 208, 108, s.colour, 0);
    ExpectPixel(p, 216, 108, kBackground, 0);
  }
  // A chosen frame, with and without its offset.
  Picture p = Draw(3, CSPRITE::ADD_FRAME_OFFSET);
  // The offset (-4, 6) moves the cell to 196..211 by 106..121. It counts for this draw only:
  // GetPosition still gives 200, and the next draw lands there again.
  ExpectPixel(p, 196, 106, colours[3], 0);
  ExpectPixel(p, 211, 121, colours[3], 0);
  ExpectPixel(p, 212, 106, kBackground, 0);
  EXPECT_FLOAT_EQ(sprite_.GetPosition().x, 200.0f);
  p = Draw(1, 0);
  ExpectPixel(p, 200, 100, colours[1], 0);
  ExpectPixel(p, 199, 100, kBackground, 0);
}

TEST_F(SpriteTest, TheRevealShowsTheMaskFirstThenThePicture)
{
  const uint32_t colour = 0xFFE0C020;
  CTEXTURE texture, mask;
  Load(texture, halvotest::PngFile(halvotest::SolidPicture(16, 16, colour)));
  // Left half of the mask fully opaque, right half at half alpha.
  Picture maskPicture = halvotest::SolidPicture(16, 16, 0xFFFFFFFF);
  // Columns 8 to 15 become pixels 108 to 115, so the samples at x = 103 and x = 112 below fall one
  // on each half.
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) maskPicture.pixels[y * 16 + x] = 0x80FFFFFF;
  Load(mask, halvotest::PngFile(maskPicture));
  Bind(texture, 100, 100);
  sprite_.SetBlendPreset(BLENDPRESET_COPY);
  const DWORD saved = sprite_.GetCorner(0).diffuse;

  CSPRITEEFFECT effect;
  effect.StartCrossFade(&mask, 1000);
  sprite_.SetEffect(&effect);
  const RGBA c = Of(colour), bg = Of(kBackground);
  // The sprite's colour over the background at alpha a, the same blend as in the preset test.
  auto mix = [&](double a) {
    return Packed({1, c.r * a + bg.r * (1 - a), c.g * a + bg.g * (1 - a), c.b * a + bg.b * (1 - a)});
  };
  struct Step {
    DWORD advance;
    double left, right;  // alpha seen on each half
    int phase;
  };
  // Fading in subtracts the level from the mask's alpha and filling adds it, both held to 0..1. At
  // level 0.5 the right half gives 0.5 - 0.5 = 0, then 0.5 + 0.5 = 1. Each stretch takes 500 of
  // the 1000 ms; the last two phases each need another draw but no more time.
  const Step steps[] = {
      {0, 0, 0, CSPRITEEFFECT::PHASE_FADE_IN},      // level 1: nothing of the sprite
      {250, 0.5, 0, CSPRITEEFFECT::PHASE_FADE_IN},  // level 0.5: the opaque half of the mask appears
      {250, 1, 0.5, CSPRITEEFFECT::PHASE_FILL},     // level 0: the mask as it is
      {250, 1, 1, CSPRITEEFFECT::PHASE_FILL},       // level 0.5 added: all there
      {250, 1, 1, CSPRITEEFFECT::PHASE_FULL},      {0, 1, 1, CSPRITEEFFECT::PHASE_RESTORE},
      {0, 1, 1, CSPRITEEFFECT::PHASE_FINISHED},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "phase " << s.phase);
    TestClock::Advance(s.advance);
    const Picture p = Draw(0, CSPRITE::DRAW_AS_SET);
    EXPECT_EQ(effect.GetPhase(), s.phase);
    ExpectPixel(p, 103, 108, mix(s.left), 3);
    ExpectPixel(p, 112, 108, mix(s.right), 3);
  }
  EXPECT_TRUE(effect.IsFinished());
  EXPECT_FALSE(sprite_.HasEffect());
  // The finished effect has detached itself and put back the texture, the empty second stage and
  // the corner colour saved before it started.
  EXPECT_EQ(sprite_.GetTexture(0), &texture);
  EXPECT_EQ(sprite_.GetTexture(1), nullptr);
  EXPECT_EQ(sprite_.GetCorner(0).diffuse, saved);
}

TEST_F(SpriteTest, ARevealRestartedOrTooShortGivesTheSpriteBackItsStages)
{
  CTEXTURE texture, mask;
  Load(texture, halvotest::PngFile(halvotest::SolidPicture(16, 16, 0xFF00FF00)));
  Load(mask, halvotest::PngFile(halvotest::SolidPicture(16, 16, 0xFFFFFFFF)));
  Bind(texture, 100, 100);
  sprite_.SetBlendPreset(BLENDPRESET_COPY);
  CSPRITEEFFECT effect;
  effect.StartCrossFade(&mask, 1000);
  sprite_.SetEffect(&effect);
  Draw(0, CSPRITE::DRAW_AS_SET);
  Draw(0, CSPRITE::DRAW_AS_SET);
  // While the reveal runs, the mask sits in stage 0 in place of the sprite's picture.
  ASSERT_EQ(sprite_.GetTexture(0), &mask);
  // Started again half-way: the saved stages come back first, so the new run saves the sprite's own.
  effect.StartCrossFade(&mask, 1);
  // The texture is back as soon as the restart returns, before another draw.
  EXPECT_EQ(sprite_.GetTexture(0), &texture);
  // A reveal of 1 ms ends within its first draw, though the clock has not moved, and that draw
  // already shows the plain picture.
  const Picture p = Draw(0, CSPRITE::DRAW_AS_SET);
  EXPECT_TRUE(effect.IsFinished());
  EXPECT_FALSE(sprite_.HasEffect());
  ExpectPixel(p, 108, 108, 0xFF00FF00, 0);
}

TEST_F(SpriteTest, ASteppedRevealMovesItsLevelOnceADraw)
{
  CTEXTURE texture, mask;
  Load(texture, halvotest::PngFile(halvotest::SolidPicture(16, 16, 0xFF00FF00)));
  Load(mask, halvotest::PngFile(halvotest::SolidPicture(16, 16, 0xFFFFFFFF)));
  Bind(texture, 100, 100);
  CSPRITEEFFECT effect;
  effect.StartStepped(&mask, 0.5f);
  sprite_.SetEffect(&effect);
  struct Step {
    int phase;
    float level;
  };
  // The level falls 1, 0.5, 0 and rises 0.5, 1. The draw that reaches 0 already reports the fill
  // phase, and the level then holds at 1 until the end.
  const Step steps[] = {{CSPRITEEFFECT::PHASE_FADE_IN, 1.0f}, {CSPRITEEFFECT::PHASE_FADE_IN, 0.5f},
                        {CSPRITEEFFECT::PHASE_FILL, 0.0f},    {CSPRITEEFFECT::PHASE_FILL, 0.5f},
                        {CSPRITEEFFECT::PHASE_FULL, 1.0f},    {CSPRITEEFFECT::PHASE_RESTORE, 1.0f},
                        {CSPRITEEFFECT::PHASE_FINISHED, 1.0f}};
  for (const Step& s : steps) {
    TestClock::Advance(1000);  // the clock does not matter to a stepped reveal
    Draw(0, CSPRITE::DRAW_AS_SET);
    EXPECT_EQ(effect.GetPhase(), s.phase);
    EXPECT_FLOAT_EQ(effect.GetLevel(), s.level);
  }
  EXPECT_FALSE(sprite_.HasEffect());
}

TEST_F(SpriteTest, NoTextureStaysBoundOnceTheSceneEnds)
{
  CTEXTURE texture;
  Load(texture, halvotest::PngFile(halvotest::SolidPicture(16, 16, 0xFF00FF00)));
  Bind(texture, 10, 10);
  IDirect3DBaseTexture9* bound = nullptr;
  // The scene is opened by hand instead of through the Draw helper, because the binding has to be
  // read before the scene ends.
  ASSERT_TRUE(device_.BeginScene());
  ASSERT_TRUE(sprite_.Draw(0, CSPRITE::DRAW_AS_SET));
  device_.GetDevice()->GetTexture(0, &bound);
  EXPECT_EQ(bound, texture.GetInterface()) << "kept for the next sprite of the scene";
  // GetTexture adds a reference to what it returns, so it is released here; a kept one would hold
  // the texture alive.
  if (bound) bound->Release();
  ASSERT_TRUE(device_.EndScene());
  bound = nullptr;
  device_.GetDevice()->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);
  if (bound) bound->Release();
}

TEST_F(SpriteTest, TextureCoordinatesFollowThePictureInsideItsLevel)
{
  // A picture inside a larger level: D3DX rounds what it reads up to powers of two, whatever
  // sizes the device takes.
  CTEXTURE made, texture;
  ASSERT_TRUE(device_.CreateTexture(&made, 300, 200, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
  const std::string file = folder_ / "padded.bmp";
  ASSERT_TRUE(made.SaveToFile(file.c_str(), D3DXIFF_BMP, CRECT())) << made.GetError();
  ASSERT_TRUE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(texture.GetImageRect().IsEqual(0, 0, 300, 200)) << texture.GetImageRect().ToString();
  ASSERT_TRUE(texture.GetLevelRect().IsEqual(0, 0, 512, 256)) << texture.GetLevelRect().ToString();
  sprite_.SetTexture(0, &texture);
  ASSERT_TRUE(sprite_.SetFullTextureCoords());
  // Coordinates are fractions of the level, not of the picture: 300 / 512 = 0.5859375 and 200 /
  // 256 = 0.78125. A value of 1 would draw the padding too.
  EXPECT_FLOAT_EQ(sprite_.GetCorner(3).tu, 0.5859375f);
  EXPECT_FLOAT_EQ(sprite_.GetCorner(3).tv, 0.78125f);
  // Corner -1 moves the whole rectangle, keeping its extent.
  ASSERT_TRUE(sprite_.SetTexCoordsFromRect(0, 0, 256, 128));
  ASSERT_TRUE(sprite_.SetTexturePoint(CSPRITE::kAllCorners, 10, 20));
  EXPECT_TRUE(sprite_.GetTextureRect().IsEqual(10, 20, 266, 148)) << sprite_.GetTextureRect().ToString();
  sprite_.SetPosition(10, 20);
  // The stored translation carries the half-pixel shift, 10 - 0.5, while GetPosition gives back
  // the value that was set.
  EXPECT_FLOAT_EQ(sprite_.m_Position.m_TranslationX, 9.5f);
  EXPECT_FLOAT_EQ(sprite_.GetPosition().y, 20.0f);
  // Corners run from 0 to 3 and texture stages from 0 to 7, so 4 here and 8 below are the first
  // indices refused.
  EXPECT_FALSE(sprite_.SetVertexPosition(4, 0, 0));
  EXPECT_EQ(sprite_.GetError(), CERRORCODE::ERR_AREA_CHECK);
  EXPECT_FALSE(sprite_.SetTexture(8, &texture));
  // This sprite was never created on a device and has no texture, so both calls must fail cleanly.
  CSPRITE bare;
  EXPECT_FALSE(bare.Draw(0, CSPRITE::DRAW_AS_SET));
  EXPECT_FALSE(bare.SetSizeFromTexture());
  EXPECT_EQ(bare.GetError(), CERRORCODE::ERR_POINTER_NULL);
}

}  // namespace
