// Display modes through a replaceable source, the real calls' failure paths, and the toggle.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <vector>
#include "FakeDisplay.h"
#include "TestWindow.h"
#include "window/cDisplayMode.h"

namespace {

using halvotest::FakeDisplay;

// Fills in the request that Change and FindMode work from. A rate of -1 accepts any refresh rate.
void Want(CDISPLAYMODE& mode, int width, int height, int bits, int rate)
{
  mode.m_Width = width;
  mode.m_Height = height;
  mode.m_Bits = bits;
  mode.m_Refresh = rate;
}

TEST(DisplayMode, FindsTheExactModeOrFallsBackToAnyRate)
{
  // The last two fields describe the fallback: rateAfter is what m_Refresh holds after Change, and
  // frequencyField is the flag expected in dmFields, or 0 when no particular rate is asked for.
  struct Case {
    int width, height, bits, rate;
    bool changed;
    int rateAfter;
    DWORD frequencyField;
  };
  const Case cases[] = {
      {640, 480, 32, 72, true, 72, DM_DISPLAYFREQUENCY},
      {640, 480, 32, 75, true, -1, 0},  // no 75 Hz: the first 640 x 480 x 32 at any rate
      {640, 480, 32, -1, true, -1, 0},
      {640, 480, 24, -1, false, -1, 0},
      {320, 240, 32, 60, false, -1, 0},
  };
  for (const Case& c : cases) {
    // A new display for each case, so the count of changes starts from zero and last belongs to
    // this case.
    FakeDisplay display;
    CDISPLAYMODE mode;
    mode.SetSource(&display);
    Want(mode, c.width, c.height, c.bits, c.rate);
    EXPECT_EQ(mode.Change(), c.changed) << c.width << "x" << c.height << "x" << c.bits << "@" << c.rate;
    EXPECT_EQ(mode.IsChanged(), c.changed);
    EXPECT_EQ(mode.m_Refresh, c.rateAfter);
    EXPECT_EQ(display.changes, c.changed ? 1 : 0);
    if (c.changed) {
      EXPECT_EQ(display.last.dmFields,
                static_cast<DWORD>(DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT) | c.frequencyField);
      // The found mode's own rate stays in the structure even when its flag is off. Asking for 75
      // Hz finds the 60 Hz mode: dmDisplayFrequency is 60, DM_DISPLAYFREQUENCY is not set and
      // m_Refresh becomes -1.
      EXPECT_EQ(static_cast<int>(display.last.dmDisplayFrequency), c.rate == 72 ? 72 : 60);
    }
  }
}

// Change has two steps that can fail, the trial and the real switch. The first half stops it at
// the trial, the second lets the trial pass and fails the switch.
TEST(DisplayMode, RejectedTestOrChangeIsNotMarked)
{
  FakeDisplay display;
  display.testAnswer = DISP_CHANGE_BADMODE;
  CDISPLAYMODE mode;
  mode.SetSource(&display);
  Want(mode, 800, 600, 32, -1);
  EXPECT_FALSE(mode.Change());
  EXPECT_EQ(display.changes, 0);  // a mode the test rejects is not applied
  display.testAnswer = DISP_CHANGE_SUCCESSFUL;
  display.changeAnswer = DISP_CHANGE_FAILED;
  EXPECT_FALSE(mode.Change());
  EXPECT_FALSE(mode.IsChanged());
}

TEST(DisplayMode, RestoreKeepsTheFlagOnFailureAndDestructionPutsTheDesktopBack)
{
  // Declared outside the block because the mode's destructor still calls it, and because the
  // restores are counted after the mode is gone.
  FakeDisplay display;
  {
    CDISPLAYMODE mode;
    mode.SetSource(&display);
    Want(mode, 800, 600, 32, 60);
    ASSERT_TRUE(mode.Change());
    display.restoreAnswer = DISP_CHANGE_FAILED;
    EXPECT_FALSE(mode.Restore());
    EXPECT_TRUE(mode.IsChanged());
    display.restoreAnswer = DISP_CHANGE_SUCCESSFUL;
    EXPECT_TRUE(mode.Restore());
    EXPECT_FALSE(mode.IsChanged());
    // Changed once more so that the destructor has something to restore; the good Restore above
    // had cleared the flag.
    ASSERT_TRUE(mode.Change());
  }
  EXPECT_EQ(display.restores, 3);  // the failed one, the good one and the destructor's
}

// No source is set, so the system's own calls answer. The one Change asks for 123 x 77, a size no
// display is expected to offer, so the desktop stays as it is.
TEST(DisplayMode, SystemCallsReadTheDesktopAndRefuseAModeItLacks)
{
  CDISPLAYMODE mode;
  ASSERT_TRUE(mode.GetCurrent());
  EXPECT_EQ(mode.m_Width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(mode.m_Height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(mode.m_Bits, 0);
  Want(mode, 123, 77, 32, -1);
  EXPECT_FALSE(mode.Change());
  EXPECT_FALSE(mode.IsChanged());
  // The desktop's own mode is found among the system's modes.
  ASSERT_TRUE(mode.GetCurrent());
  mode.m_Refresh = -1;
  EXPECT_TRUE(mode.FindMode());
}

// A real window with a menu, and a fake display, so toggling changes the window's frame but not
// the desktop's mode.
class FullScreenTest : public testing::Test {
protected:
  void SetUp() override
  {
    window_ = lumentest::MakeWindow(320, 240, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    ASSERT_NE(window_, nullptr);
    menu_ = CreateMenu();
    AppendMenuA(menu_, MF_STRING, 1, "ファイル");
    SetMenu(window_, menu_);
    // Moved away from the corner, so that position 0, 0 in full screen and the return to the old
    // place are both visible changes.
    SetWindowPos(window_, nullptr, 70, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowLongA(window_, GWL_EXSTYLE, GetWindowLongA(window_, GWL_EXSTYLE) | WS_EX_WINDOWEDGE);
    full_.m_Window.SetHandle(window_);
    full_.m_DisplayMode.SetSource(&display_);
    // The fake display has no 320 x 240 mode of its own. This one runs at 60 Hz while m_Refresh
    // asks for 75, so the toggle has to take the any-rate fallback.
    display_.modes.push_back({320, 240, 32, 60});
    full_.m_ClientWidth = 320;
    full_.m_ClientHeight = 240;
    full_.m_Refresh = 75;
    full_.m_WindowMode = true;
    // Called after the menu, the position and the extended style are in place, since this is the
    // state the way back must bring back.
    full_.SaveStyles();
    full_.m_Window.m_Client.SetSize(320, 240);  // with the menu bar
    // Measured last: the client size set just above changes the outer rectangle.
    GetWindowRect(window_, &before_);
    style_ = GetWindowLongA(window_, GWL_STYLE);
    exStyle_ = GetWindowLongA(window_, GWL_EXSTYLE);
  }
  void TearDown() override
  {
    // The window is let go before it is destroyed, because full_ outlives TearDown.
    full_.m_Window.Detach();
    DestroyWindow(window_);
  }
  void ExpectFullScreenFrame()
  {
    RECT r{}, c{};
    GetWindowRect(window_, &r);
    GetClientRect(window_, &c);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(c.right, 320);
    EXPECT_EQ(c.bottom, 240);
    // WS_CLIPSIBLINGS is masked out because Windows adds it to top-level windows by itself.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window_, GWL_STYLE)) & ~static_cast<DWORD>(WS_CLIPSIBLINGS),
              static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(GetMenu(window_), nullptr);
  }
  FakeDisplay display_;
  CFULLSCREEN full_;
  HWND window_ = nullptr;
  HMENU menu_ = nullptr;
  RECT before_{};
  LONG style_ = 0, exStyle_ = 0;
};

TEST_F(FullScreenTest, ToggleTwiceRestoresPositionFrameStyleAndMenu)
{
  ASSERT_TRUE(full_.Toggle());
  EXPECT_FALSE(full_.m_WindowMode);
  EXPECT_TRUE(full_.m_DisplayMode.IsChanged());
  EXPECT_EQ(full_.m_Refresh, -1);  // no 75 Hz mode: any rate was used
  EXPECT_EQ(display_.last.dmPelsWidth, 320u);
  ExpectFullScreenFrame();

  ASSERT_TRUE(full_.Toggle());
  EXPECT_TRUE(full_.m_WindowMode);
  EXPECT_FALSE(full_.m_DisplayMode.IsChanged());
  RECT after{}, c{};
  GetWindowRect(window_, &after);
  GetClientRect(window_, &c);
  EXPECT_EQ(after.left, before_.left);
  EXPECT_EQ(after.top, before_.top);
  EXPECT_EQ(after.right, before_.right);
  EXPECT_EQ(after.bottom, before_.bottom);
  EXPECT_EQ(c.right, 320);
  EXPECT_EQ(c.bottom, 240);
  EXPECT_EQ(GetWindowLongA(window_, GWL_STYLE), style_);
  EXPECT_EQ(GetWindowLongA(window_, GWL_EXSTYLE), exStyle_);
  EXPECT_EQ(GetMenu(window_), menu_);
}

// A false result does not mean that nothing happened: the window has already lost its frame and
// m_WindowMode is false, so a second Toggle is needed to get the window back.
TEST_F(FullScreenTest, RefusedChangeIsReportedAndLeavesABorderlessWindow)
{
  display_.testAnswer = DISP_CHANGE_BADMODE;
  EXPECT_FALSE(full_.Toggle());
  EXPECT_FALSE(full_.m_WindowMode);
  EXPECT_FALSE(full_.m_DisplayMode.IsChanged());
  EXPECT_EQ(display_.changes, 0);
  ExpectFullScreenFrame();
  // Back to the window: nothing to put back, so the way back succeeds.
  EXPECT_TRUE(full_.Toggle());
  // No mode was applied, so the display is not asked to restore one.
  EXPECT_EQ(display_.restores, 0);
  EXPECT_EQ(GetMenu(window_), menu_);
}

TEST_F(FullScreenTest, RealDisplayRefusesAModeItLacks)
{
  // A null source goes back to the system's own display calls.
  full_.m_DisplayMode.SetSource(nullptr);
  full_.m_ClientWidth = 123;
  full_.m_ClientHeight = 77;
  EXPECT_FALSE(full_.Toggle());
  EXPECT_FALSE(full_.m_DisplayMode.IsChanged());
  EXPECT_TRUE(full_.Toggle());
}

}  // namespace
