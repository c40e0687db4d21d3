// The display step of the start-up with the GDI drawing option: the GDI display on the game
// window, its back buffer the screen's size, and what the engine presents reaching the window.
#include <gtest/gtest.h>
#include <windows.h>
#include "GameWriter.h"
#include "TestWindow.h"
#include "GdiPixels.h"
#include "elements/Font.h"
#include "host/BoxRequest.h"
#include "game/Ini.h"
#include "host/MainWindow.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "window/cWindow.h"

using halvotest::HviWriter;

namespace {

// Runs the display step of the start-up on a real window with GDI drawing switched on in the
// settings. SetUp makes the window and registers it as the main window; the test reads the
// settings, applies the display, draws, presents, and reads the pixels back from the window. The
// GDI display, its back buffer and the font target are globals, so TearDown detaches them before
// it destroys the window.
class GdiStartupTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    window_ = lumentest::MakeWindow(320, 200, WS_OVERLAPPEDWINDOW, "gdi start-up");
    ASSERT_NE(window_, nullptr);
    g_MainWindow.SetHandle(window_);
  }
  void TearDown() override
  {
    // The display's two pointers to g_GdiBackBuffer are cleared before the buffer is reset, so the
    // display does not refer to a buffer that has been emptied.
    g_GdiGraphics.SetBackBuffer(nullptr);
    g_GdiGraphics.SetDrawTarget(nullptr);
    g_GdiBackBuffer.Reset();
    SetGdiFontTarget(nullptr);
    g_MainWindow.Detach();
    g_Ini.Clear();
    // TearDown also runs after a failed ASSERT in SetUp, and then there is no window to destroy.
    if (window_) DestroyWindow(window_);
  }

  HWND window_ = nullptr;
  halvotest::TempFolder folder_{"gdistartup"};
};

TEST_F(GdiStartupTest, GdiOptionMakesTheGdiDisplayAndItsPresentsReachTheWindow)
{
  HviWriter settings;
  settings.displayMode = 3;  // 800 x 600
  settings.options[CINI::kOptionGdiDrawing] = 1;
  ASSERT_TRUE(halvotest::WriteFileBytes(folder_ / "halvo.hvi", settings.Build()));
  ASSERT_TRUE(g_Ini.ReadFrom((folder_ / "halvo.hvi").c_str()));
  // If the option did not take effect, the test stops here and not at a missing GDI display
  // further down.
  ASSERT_TRUE(IsGdiDrawingOn());

  g_Ini.ApplyDisplay();
  EXPECT_EQ(g_DGraphics.GetDevice(), nullptr) << "no Direct3D device with GDI drawing";
  EXPECT_EQ(g_GdiGraphics.GetWindow(), window_);
  EXPECT_EQ(g_GdiGraphics.GetBackBuffer(), &g_GdiBackBuffer);
  EXPECT_EQ(g_GdiGraphics.GetDrawTarget(), &g_GdiBackBuffer);
  EXPECT_EQ(g_GdiBackBuffer.GetSoftSpriteWidth(), 800);
  EXPECT_EQ(g_GdiBackBuffer.GetSoftSpriteHeight(), 600);
  EXPECT_EQ(g_GdiBackBuffer.GetBitmap().GetBitsPerPixel(), 32);
  EXPECT_EQ(GetGdiFontTarget(), &g_GdiGraphics) << "fonts write into the display's draw target";
  EXPECT_TRUE(IsDisplayWindowed());
  RECT client{};
  GetClientRect(window_, &client);
  // The window was made at 320 x 200, so ApplyDisplay must have resized it until its client area
  // matches the mode.
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);

  // What a sprite statement would draw, then the engine's present of the current frame.
  CGDISPRITE fill;
  ASSERT_TRUE(g_GdiGraphics.CreateFillSprite(&fill, 100, 50, 0xFF3366CC));
  fill.SetSoftSpriteEffectType(CEFFECT::TYPE_FILL);
  // The 100 x 50 fill ends exactly at the corner, 700 + 100 = 800 and 550 + 50 = 600, so a picture
  // shifted or cut by one pixel is noticed.
  fill.SetSoftSpritePosition(700, 550);
  ASSERT_TRUE(fill.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
  PresentCurrentFrame();
  const lumentest::BackBufferPixels shown = lumentest::ReadWindowClient(window_);
  ASSERT_EQ(shown.width, 800);
  ASSERT_EQ(shown.height, 600);
  // Mismatches are counted and checked once, instead of up to 480,000 separate failures. The fill
  // is compared without its alpha byte, and the rest must be black.
  int wrong = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) wrong += shown.At(x, y) != (x >= 700 && y >= 550 ? 0x3366CCu : 0u);
  EXPECT_EQ(wrong, 0) << "the window shows the back buffer";
}

}  // namespace
