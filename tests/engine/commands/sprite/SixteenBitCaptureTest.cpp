// Screenshots and save thumbnails on a desktop of 16 bits a pixel, where the game's Direct3D back
// buffer is R5G6B5. Run alone: the desktop mode is the whole display's, and another test program's
// device would take the 16-bit format meanwhile.
#include <windows.h>
#include <string>
#include "PictureFiles.h"
#include "RunLoopFixture.h"
#include "TestWindow.h"
#include "commands/sprite/SpriteCodes.h"
#include "elements/Sprite.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "graphics/cBitmap.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cEffect.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kAt = 40, kSize = 8;
constexpr uint32_t kGreen = 0x00C000u, kClear = 0x102030u;
// 5 bits for red and blue, 6 for green: each channel within 8 of its 8-bit value.
constexpr int kTolerance = 8;

// The desktop at 16 bits a pixel for the test's life, at its own size.
class SixteenBitDesktop {
public:
  SixteenBitDesktop()
  {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    mode.dmBitsPerPel = 16;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    changed_ = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
  }
  ~SixteenBitDesktop()
  {
    if (changed_) ChangeDisplaySettingsA(nullptr, 0);
  }
  bool Changed() const { return changed_; }

private:
  bool changed_ = false;
};

// 0x00RRGGBB of a 24-bit bitmap's pixel; 0xDEADBEEF outside it.
uint32_t PixelOf(CBITMAP& bitmap, int x, int y)
{
  const unsigned char* p = bitmap.GetPixelBuffer().GetPixelAddress(x, y, true);
  return p ? uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0] : 0xDEADBEEFu;
}

class SixteenBitCapture : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    CEFFECT::Initialize();  // as the main window's creation does: the thumbnail is scaled by the blender
    ASSERT_TRUE(desktop_.Changed());
    window_ = lumentest::MakeWindow(kWidth, kHeight, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, "16-bit");
    ASSERT_NE(window_, nullptr);
    SetOptions({});
    // The engine's device: windowed, its back buffer in the desktop's format.
    ASSERT_TRUE(g_DGraphics.Create(window_, kWidth, kHeight, 32, DGFLAG_ENGINE, 60)) << g_DGraphics.GetError();
    ASSERT_TRUE(g_DGraphics.Clear(D3DCOLOR_XRGB(0x10, 0x20, 0x30), D3DCLEAR_TARGET));
    g_Environment.folders.picture = folder_.Path().c_str();
    std::string shots = folder_.Path();
    shots.pop_back();  // the screenshot folder has no closing backslash
    g_Environment.folders.screenshot = shots.c_str();
    SaveImage("green.png", PngFile(SolidPicture(kSize, kSize, 0xFF000000u | kGreen)));
  }
  void TearDown() override
  {
    SpriteAt(0).Reset();
    RunLoopTest::TearDown();
    g_DGraphics.Release();
    g_Environment.folders.picture.Clear();
    g_Environment.folders.screenshot.Clear();
    g_Ini.options.Free();
    if (window_) DestroyWindow(window_);
  }
  // The green square at (kAt, kAt) on the clear colour, shown by the present that takes the capture.
  void PresentScene(const char* name)
  {
    ASSERT_EQ(RunStatements(name, {Code(CMD_SPRITE_LOAD, {Spr(0), S("green.png")}),
                                   Code(CMD_SPRITE_SET_BLEND, {Spr(0), I(BLENDPRESET_COPY)}),
                                   Code(CMD_SPRITE_SET_POSITION, {Spr(0), I(kAt), I(kAt)}),
                                   Code(CMD_SPRITE_DRAW, {Spr(0), B(false), B(false), B(false), I(0)}),
                                   Code(CMD_SCREEN_PRESENT, {B(false)})}),
              COMMAND_END);
    EXPECT_FALSE(g_Environment.capture.IsPending());
  }
  void ExpectNear(uint32_t seen, uint32_t want, const char* where)
  {
    EXPECT_TRUE(NearColour(seen, want, kTolerance)) << where << ": " << Hex(seen) << ", expected " << Hex(want);
  }

  SixteenBitDesktop desktop_;
  HWND window_ = nullptr;
};

TEST_F(SixteenBitCapture, TheScreenshotShowsTheFrame)
{
  ASSERT_EQ(g_DGraphics.GetBackBufferDesc().Format, D3DFMT_R5G6B5);
  g_Environment.capture.RequestScreenshot();
  PresentScene("shot");
  CBITMAP shot;
  ASSERT_TRUE(shot.LoadFile((folder_ / "ScreenShot0000.bmp").c_str()));
  EXPECT_EQ(shot.GetWidth(), kWidth);
  EXPECT_EQ(shot.GetHeight(), kHeight);
  EXPECT_EQ(shot.GetBitsPerPixel(), 24);
  ASSERT_TRUE(shot.Lock(CRECT()));
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool square = x >= kAt && x < kAt + kSize && y >= kAt && y < kAt + kSize;
      const uint32_t seen = PixelOf(shot, x, y), want = square ? kGreen : kClear;
      if (!NearColour(seen, want, kTolerance) && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << Hex(seen) << ", expected " << Hex(want);
    }
  shot.Unlock();
  EXPECT_EQ(wrong, 0);
}

TEST_F(SixteenBitCapture, TheThumbnailShowsTheFrame)
{
  g_Environment.capture.RequestThumbnail();
  PresentScene("thumbnail");
  CBITMAP& thumbnail = g_Environment.capture.thumbnail;
  ASSERT_EQ(thumbnail.GetWidth(), CAPTURESTATE::kThumbnailWidth);
  ASSERT_TRUE(thumbnail.Lock(CRECT()));
  // 320 x 240 into 80 x 60: the square's 8 pixels become 2, at a quarter of its place.
  ExpectNear(PixelOf(thumbnail, 2, 2), kClear, "corner");
  ExpectNear(PixelOf(thumbnail, kAt / 4, kAt / 4), kGreen, "square");
  ExpectNear(PixelOf(thumbnail, kAt / 4 + 1, kAt / 4 + 1), kGreen, "square");
  thumbnail.Unlock();
}

}  // namespace
