// Pictures through the switch to full screen and back: textures of every pool, a render target
// holding a drawing, an offscreen surface and a held back buffer all survive the device reset.
#include <gtest/gtest.h>
#include "FakeDisplay.h"
#include "GraphicsFixture.h"
#include "graphics/cSprite.h"
#include "graphics/cSurface.h"
#include "graphics/cTexture.h"

namespace {

using halvotest::Picture;

class ResetTest : public lumentest::GraphicsTest {
protected:
  void SetUp() override
  {
    // The virtual display of the machine has one mode: the desktop changes go to a fake source.
    device_.GetDisplayMode().SetSource(&display_);
    GraphicsTest::SetUp();
    ASSERT_TRUE(device_.CreateSprite(&sprite_));
    sprite_.SetBlendPreset(BLENDPRESET_COPY);
  }
  void TearDown() override
  {
    GraphicsTest::TearDown();
    device_.GetDisplayMode().SetSource(nullptr);
  }
  // The texture drawn at (0, 0) with its own size, read back.
  Picture Shown(CTEXTURE& texture)
  {
    sprite_.SetTexture(0, &texture);
    sprite_.SetSizeFromTexture();
    sprite_.SetFullTextureCoords();
    sprite_.SetPosition(0, 0);
    return Frame([&] { EXPECT_TRUE(sprite_.Draw(0, CSPRITE::DRAW_AS_SET)); });
  }
  void ExpectShows(CTEXTURE& texture, const Picture& want, const char* what)
  {
    SCOPED_TRACE(what);
    ASSERT_FALSE(texture.IsEmpty());
    const Picture p = Shown(texture);
    for (int y = 0; y < want.height; y += 3)
      for (int x = 0; x < want.width; x += 5)
        if (!halvotest::NearColour(p.At(x, y), want.At(x, y), 0)) {
          ADD_FAILURE() << x << "," << y << ": " << halvotest::Hex(p.At(x, y)) << " against "
                        << halvotest::Hex(want.At(x, y));
          return;
        }
  }

  // A default-pool surface as a picture of its top-left corner, through system memory: the
  // render target's data, or else the copy through a memory image.
  Picture Read(CSURFACE& surface, int width, int height)
  {
    Picture out = halvotest::SolidPicture(width, height, 0);
    CSURFACE read;
    if (surface.GetDescription().Usage & D3DUSAGE_RENDERTARGET) {
      EXPECT_TRUE(device_.GetRenderTargetData(&surface, &read)) << device_.GetError();
    } else {
      EXPECT_TRUE(device_.CreateOffscreenSurface(&read, width, height, D3DPOOL_SYSTEMMEM, D3DFMT_A8R8G8B8));
      EXPECT_TRUE(read.CopyRect(&surface, CRECT(), CRECT(0, 0, width, height))) << read.GetError();
    }
    if (!read.Lock(CRECT(0, 0, width, height))) {
      ADD_FAILURE() << "no read-back";
      return out;
    }
    const CPIXELBUFFER& p = read.GetPixels();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out.pixels[y * width + x] = reinterpret_cast<const uint32_t*>(p.row + y * p.pitch)[x];
    read.Unlock();
    return out;
  }
  void ExpectPicture(const Picture& got, const Picture& want, const char* what)
  {
    SCOPED_TRACE(what);
    for (int y = 0; y < want.height; ++y)
      for (int x = 0; x < want.width; ++x)
        if (!halvotest::NearColour(got.At(x, y), want.At(x, y), 0)) {
          ADD_FAILURE() << x << "," << y << ": " << halvotest::Hex(got.At(x, y)) << " against "
                        << halvotest::Hex(want.At(x, y));
          return;
        }
  }
  // The surface holds level 0 of the texture as the texture is now.
  void ExpectOnLevel(CSURFACE& surface, CTEXTURE& texture, const char* what)
  {
    SCOPED_TRACE(what);
    ASSERT_FALSE(surface.IsEmpty());
    ASSERT_FALSE(texture.IsEmpty());
    IDirect3DSurface9* level = nullptr;
    ASSERT_TRUE(SUCCEEDED(texture.GetInterface()->GetSurfaceLevel(0, &level)));
    EXPECT_EQ(surface.GetInterface(), level);
    level->Release();
  }

  halvotest::FakeDisplay display_;
  CSPRITE sprite_;
};

TEST_F(ResetTest, EveryPictureAndTheDrawingSurviveTwoSwitchesThereAndBack)
{
  const Picture picture = halvotest::PatternPicture(32, 32, false);
  const std::string file = File("a.png", halvotest::PngFile(picture));
  CTEXTURE managed, video, copied, target;
  ASSERT_TRUE(device_.LoadTexture(&managed, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(device_.LoadTexture(&video, file.c_str(), nullptr, nullptr, D3DPOOL_DEFAULT, 0, D3DFMT_A8R8G8B8));
  // A default-pool texture filled from the managed one through a memory image.
  ASSERT_TRUE(device_.CreateTexture(&copied, 20, 10, D3DPOOL_DEFAULT, 0, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(copied.CopyRect(&managed, CRECT(0, 0, 20, 10), CRECT(0, 0, 20, 10))) << copied.GetError();
  const Picture part = [&] {
    Picture p = halvotest::SolidPicture(20, 10, 0);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) p.pixels[y * 20 + x] = picture.At(x, y);
    return p;
  }();

  // A drawing in a render-target texture; the back buffer is held all along.
  CSURFACE back, level;
  ASSERT_TRUE(device_.GetBackBuffer(&back));
  ASSERT_TRUE(device_.CreateTexture(&target, 64, 64, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(target.GetSurfaceLevel(&level, 0));
  ASSERT_TRUE(device_.SetRenderTarget(&level, 0));
  ASSERT_TRUE(device_.Clear(0xFF123456, D3DCLEAR_TARGET));
  sprite_.SetTexture(0, &managed);
  sprite_.SetSizeFromTexture();
  sprite_.SetFullTextureCoords();
  sprite_.SetPosition(8, 8);
  ASSERT_TRUE(device_.BeginScene());
  ASSERT_TRUE(sprite_.Draw(0, CSPRITE::DRAW_AS_SET));
  ASSERT_TRUE(device_.EndScene());
  ASSERT_TRUE(device_.SetRenderTarget(&back, 0));
  level.Release();
  Picture drawing = halvotest::SolidPicture(64, 64, 0xFF123456);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) drawing.pixels[(y + 8) * 64 + x + 8] = picture.At(x, y);

  // Offscreen surfaces in two formats, one filled with the picture.
  CSURFACE offscreen, plain, source;
  ASSERT_TRUE(device_.CreateOffscreenSurface(&offscreen, 32, 32, D3DPOOL_DEFAULT, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(managed.GetSurfaceLevel(&source, 0));
  ASSERT_TRUE(offscreen.CopyRect(&source, CRECT(), CRECT(0, 0, 32, 32))) << offscreen.GetError();
  ASSERT_TRUE(device_.CreateOffscreenSurface(&plain, 16, 16, D3DPOOL_DEFAULT, D3DFMT_X8R8G8B8));
  EXPECT_EQ(device_.GetDisplay().m_Textures.GetCount(), 3);
  EXPECT_EQ(device_.GetDisplay().m_Surfaces.GetCount(), 3);

  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "switch " << i + 1);
    ASSERT_TRUE(device_.ToggleFullScreen())
        << "error " << device_.GetError() << " result " << std::hex << device_.GetResult();
    EXPECT_EQ(device_.IsWindowed(), i % 2 == 1);
    ExpectShows(managed, picture, "managed texture");
    ExpectShows(video, picture, "default-pool texture");
    ExpectShows(copied, part, "copied texture");
    ExpectShows(target, drawing, "render target");
    EXPECT_EQ(video.GetLevelDescription().Format, D3DFMT_A8R8G8B8);
    EXPECT_TRUE(target.GetLevelDescription().Usage & D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(plain.GetDescription().Format, D3DFMT_X8R8G8B8) << "comes back in its own format";

    ExpectPicture(Read(offscreen, 32, 32), picture, "offscreen surface");

    // The held back buffer is the device's back buffer again.
    ASSERT_FALSE(back.IsEmpty());
    ASSERT_TRUE(device_.Clear(0xFF0000FF, D3DCLEAR_TARGET));
    ASSERT_TRUE(back.Lock(CRECT(5, 5, 6, 6))) << back.GetError();
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(back.GetPixels().row) & 0xFFFFFF, 0x0000FFu);
    back.Unlock();
  }
  EXPECT_EQ(device_.GetDisplay().m_Textures.GetCount(), 3);
  EXPECT_EQ(device_.GetDisplay().m_Surfaces.GetCount(), 3);
}

TEST_F(ResetTest, HeldLevelsOfDefaultPoolTexturesAreTakenAgainAfterTheReset)
{
  // Wine refuses the reset while a level of a default-pool texture is still referenced.
  const Picture picture = halvotest::PatternPicture(32, 32, false);
  const std::string file = File("a.png", halvotest::PngFile(picture));
  CTEXTURE video, target;
  ASSERT_TRUE(device_.LoadTexture(&video, file.c_str(), nullptr, nullptr, D3DPOOL_DEFAULT, 0, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(device_.CreateTexture(&target, 64, 64, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8));
  CSURFACE pictureLevel, targetLevel, back;
  ASSERT_TRUE(video.GetSurfaceLevel(&pictureLevel, 0));
  ASSERT_TRUE(target.GetSurfaceLevel(&targetLevel, 0));
  // A drawing on the render target's level, which stays held.
  ASSERT_TRUE(device_.GetBackBuffer(&back));
  ASSERT_TRUE(device_.SetRenderTarget(&targetLevel, 0));
  ASSERT_TRUE(device_.Clear(0xFF123456, D3DCLEAR_TARGET));
  ASSERT_TRUE(device_.SetRenderTarget(&back, 0));
  const Picture drawing = halvotest::SolidPicture(64, 64, 0xFF123456);

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "to full screen" : "back to the window");
    ASSERT_TRUE(device_.ToggleFullScreen())
        << "error " << device_.GetError() << " result " << std::hex << device_.GetResult();
    ExpectOnLevel(pictureLevel, video, "picture level");
    ExpectOnLevel(targetLevel, target, "render-target level");
    ExpectPicture(Read(pictureLevel, 32, 32), picture, "picture level");
    ExpectPicture(Read(targetLevel, 64, 64), drawing, "render-target level");
    ExpectShows(video, picture, "the texture itself");
  }
  EXPECT_EQ(device_.GetDisplay().m_Surfaces.GetCount(), 1) << "only the back buffer is listed";

  // A level goes with its texture: nothing is left to hold the old one, and the next reset
  // still succeeds.
  video.Release();
  EXPECT_TRUE(pictureLevel.IsEmpty());
  ASSERT_TRUE(device_.ToggleFullScreen()) << device_.GetError();
  ExpectOnLevel(targetLevel, target, "render-target level");
  // A surface let go of before its texture leaves nothing behind in it either.
  targetLevel.Release();
  ASSERT_TRUE(device_.ToggleFullScreen()) << device_.GetError();
  ExpectShows(target, drawing, "render target");
}

TEST_F(ResetTest, ObjectsOutlivingTheDeviceDoNotReachBack)
{
  CTEXTURE* texture = new CTEXTURE;
  CSURFACE* surface = new CSURFACE;
  CSURFACE* level = new CSURFACE;
  ASSERT_TRUE(device_.CreateTexture(texture, 16, 16, D3DPOOL_DEFAULT, 0, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(device_.CreateOffscreenSurface(surface, 16, 16, D3DPOOL_DEFAULT, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(texture->GetSurfaceLevel(level, 0));
  device_.Release();
  EXPECT_EQ(texture->GetDevice(), nullptr);
  EXPECT_EQ(surface->GetDevice(), nullptr);
  EXPECT_EQ(level->GetDevice(), nullptr);
  EXPECT_EQ(device_.GetDisplay().m_Textures.GetCount(), 0);
  delete texture;
  EXPECT_TRUE(level->IsEmpty());
  delete level;
  delete surface;
  // A device made again walks no freed object.
  ASSERT_TRUE(device_.Create(window_, 640, 480, 32, DGFLAG_ENGINE, 60));
  EXPECT_TRUE(device_.ToggleFullScreen());
  EXPECT_TRUE(device_.ToggleFullScreen());
}

}  // namespace
