// The switch between window and full screen on a real device, with desktop modes through a
// fake source, and the registries that carry resources across the reset.
#include <gtest/gtest.h>
#include <windows.h>
#include <d3d9.h>
#include <cstring>
#include <string>
#include <vector>
#include "DebugCapture.h"
#include "FakeDisplay.h"
#include "TestWindow.h"
#include "graphics/cDgraphics.h"

namespace {

using halvotest::FakeDisplay;

constexpr DWORD kFramed = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Records the reset calls of all registered resources in one shared journal.
class Resource : public CDGRESETHOOK {
public:
  Resource(std::vector<std::string>& journal, const char* name) : journal_(journal), name_(name) {}
  void SaveForReset() override { journal_.push_back(std::string("save ") + name_); }
  bool RestoreAfterReset() override
  {
    journal_.push_back(std::string("restore ") + name_);
    return restores_;
  }
  bool restores_ = true;
  void DetachDevice() override { journal_.push_back(std::string("detach ") + name_); }

private:
  std::vector<std::string>& journal_;
  const char* name_;
};

using lumentest::FrameOf;
using Frame = lumentest::WindowFrame;

void ExpectSameFrame(const Frame& a, const Frame& b)
{
  EXPECT_TRUE(lumentest::SameFrame(a, b)) << lumentest::Describe(a) << " against " << lumentest::Describe(b);
}

class DisplayChangeTest : public testing::Test {
protected:
  void SetUp() override
  {
    window_ = lumentest::MakeWindow(640, 480, kFramed, "display change");
    ASSERT_NE(window_, nullptr);
    menu_ = CreateMenu();
    AppendMenuA(menu_, MF_STRING, 1, "ファイル");
    SetMenu(window_, menu_);
    SetWindowLongA(window_, GWL_EXSTYLE, GetWindowLongA(window_, GWL_EXSTYLE) | WS_EX_WINDOWEDGE);
    SetWindowPos(window_, nullptr, 90, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    device_.GetDisplayMode().SetSource(&display_);
    ASSERT_TRUE(device_.Create(window_, 640, 480, 32, DGFLAG_ENGINE, 60))
        << "error " << device_.GetError() << " result " << std::hex << device_.GetResult();
    // The client area with the menu bar, as the host sets it after creating the device.
    device_.GetDisplay().SetClientSize(640, 480);
    lumentest::Pump();
    windowed_ = FrameOf(window_);
  }
  void TearDown() override
  {
    device_.Release();
    device_.GetDisplayMode().SetSource(nullptr);
    DestroyWindow(window_);
    lumentest::Pump();
  }
  void ExpectFullScreen()
  {
    const Frame f = FrameOf(window_);
    EXPECT_FALSE(device_.IsWindowed());
    EXPECT_EQ(f.rect.left, 0);
    EXPECT_EQ(f.rect.top, 0);
    EXPECT_EQ(f.client.cx, 640);
    EXPECT_EQ(f.client.cy, 480);
    EXPECT_EQ(static_cast<DWORD>(f.style) & ~static_cast<DWORD>(WS_CLIPSIBLINGS),
              static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(f.exStyle, 0);
    EXPECT_EQ(f.menu, nullptr);
  }
  DWORD AlphaBlend()
  {
    DWORD blend = 0;
    device_.GetDevice()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    return blend;
  }

  FakeDisplay display_;
  CDGRAPHICS device_;
  HWND window_ = nullptr;
  HMENU menu_ = nullptr;
  Frame windowed_;
};

TEST_F(DisplayChangeTest, FullScreenAndBackPutsTheWindowAndTheOtherWindowsBack)
{
  // Another application's windows: one visible, one minimised, one that closes meanwhile.
  HWND other = lumentest::MakeWindow(200, 100, WS_OVERLAPPEDWINDOW, "other");
  HWND minimised = lumentest::MakeWindow(200, 100, WS_OVERLAPPEDWINDOW, "minimised");
  HWND closing = lumentest::MakeWindow(200, 100, WS_OVERLAPPEDWINDOW, "closing");
  SetWindowPos(other, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(minimised, SW_MINIMIZE);
  lumentest::Pump();
  const Frame otherBefore = FrameOf(other);
  const Frame minimisedBefore = FrameOf(minimised);

  halvotest::DebugCapture debug;
  ASSERT_TRUE(device_.ToggleFullScreen()) << device_.GetError();
  ExpectFullScreen();
  EXPECT_EQ(display_.changes, 1);
  EXPECT_EQ(display_.last.dmPelsWidth, 640u);
  EXPECT_EQ(display_.last.dmPelsHeight, 480u);
  EXPECT_EQ(display_.last.dmBitsPerPel, 32u);
  EXPECT_EQ(device_.GetDisplayFrequency(), 60);
  // The device's own parameter stays windowed: the desktop mode makes the full screen.
  EXPECT_TRUE(device_.GetPresentParameters().Windowed);
  EXPECT_EQ(AlphaBlend(), static_cast<DWORD>(TRUE));
  std::vector<std::string> lines = debug.Lines();
  ASSERT_EQ(lines.size(), 6u) << debug.Joined();
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("0 time ", 0), 0u) << line;

  // What the desktop change did to the other windows.
  SetWindowPos(other, nullptr, 0, 0, 50, 40, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowLongA(other, GWL_STYLE, GetWindowLongA(other, GWL_STYLE) & ~WS_THICKFRAME);
  DestroyWindow(closing);
  SetWindowPos(window_, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

  ASSERT_TRUE(device_.ToggleFullScreen()) << device_.GetError();
  EXPECT_TRUE(device_.IsWindowed());
  EXPECT_EQ(display_.restores, 1);
  EXPECT_EQ(GetMenu(window_), menu_);
  ExpectSameFrame(FrameOf(other), otherBefore);
  ExpectSameFrame(FrameOf(minimised), minimisedBefore);
  EXPECT_TRUE(IsIconic(minimised));

  // The game window's own frame comes back with the follow-up call.
  CWINDOWCONTROL game;
  game.SetHandle(window_);
  EXPECT_TRUE(device_.RestoreWindowFrame(game));
  game.Detach();
  ExpectSameFrame(FrameOf(window_), windowed_);
  DestroyWindow(other);
  DestroyWindow(minimised);
}

TEST_F(DisplayChangeTest, AWindowHandleThatNamesAnotherWindowNowIsLeftAlone)
{
  HWND other = lumentest::MakeWindow(200, 100, WS_OVERLAPPEDWINDOW, "other");
  SetWindowPos(other, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  lumentest::Pump();
  ASSERT_TRUE(device_.ToggleFullScreen());
  // The saved handle stands for a window of another class (its old window closed and the
  // handle went to a new one): that window is not moved to the old one's place.
  bool found = false;
  for (CDGDISPLAYWINDOW& w : device_.GetDisplay().m_OtherWindows.GetList())
    if (w.window == other) {
      std::strcpy(w.className, "SomeoneElse");
      found = true;
    }
  ASSERT_TRUE(found);
  SetWindowPos(other, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const Frame moved = FrameOf(other);
  ASSERT_TRUE(device_.ToggleFullScreen());
  ExpectSameFrame(FrameOf(other), moved);
  DestroyWindow(other);
}

TEST_F(DisplayChangeTest, TheStateCachesAreSentAgainAfterTheReset)
{
  ASSERT_TRUE(device_.RenderStates().CullMode().Set(D3DCULL_CW));
  ASSERT_TRUE(device_.ToggleFullScreen());
  // The reset put the device's states back to their defaults; the cache forgot what it sent.
  EXPECT_FALSE(device_.RenderStates().CullMode().IsValid());
  ASSERT_TRUE(device_.RenderStates().CullMode().Set(D3DCULL_CW));
  DWORD cull = 0;
  device_.GetDevice()->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CW));
  EXPECT_TRUE(device_.RenderStates().AlphaBlendEnable().IsValid());
  ASSERT_TRUE(device_.ToggleFullScreen());
}

TEST_F(DisplayChangeTest, ResourcesAreSavedAndRestoredInRegistryOrder)
{
  std::vector<std::string> journal;
  Resource texture(journal, "texture"), surface(journal, "surface"), font(journal, "font");
  CDGDISPLAY& display = device_.GetDisplay();
  EXPECT_TRUE(display.m_SpriteFonts.Add(&font));
  EXPECT_TRUE(display.m_Surfaces.Add(&surface));
  EXPECT_TRUE(display.m_Textures.Add(&texture));
  ASSERT_TRUE(device_.ToggleFullScreen());
  EXPECT_EQ(journal, (std::vector<std::string>{"save texture", "save surface", "save font", "restore texture",
                                               "restore surface", "restore font"}));
  journal.clear();
  ASSERT_TRUE(device_.ToggleFullScreen());
  EXPECT_EQ(journal.size(), 6u);
  journal.clear();
  // The release detaches every registered resource first, then forgets them: objects that
  // outlive the device must not reach back into the lists.
  device_.Release();
  EXPECT_EQ(journal, (std::vector<std::string>{"detach texture", "detach surface", "detach font"}));
  EXPECT_EQ(display.m_Textures.GetCount(), 0);
  EXPECT_EQ(display.m_Surfaces.GetCount(), 0);
  EXPECT_EQ(display.m_SpriteFonts.GetCount(), 0);
}

TEST_F(DisplayChangeTest, AResourceThatCannotBeMadeAgainLeavesItsRegistry)
{
  std::vector<std::string> journal;
  Resource kept(journal, "kept"), lost(journal, "lost"), after(journal, "after");
  lost.restores_ = false;
  CDGDISPLAY& display = device_.GetDisplay();
  display.m_Textures.Add(&kept);
  display.m_Textures.Add(&lost);
  display.m_Textures.Add(&after);
  ASSERT_TRUE(device_.ToggleFullScreen());
  EXPECT_EQ(journal, (std::vector<std::string>{"save kept", "save lost", "save after", "restore kept", "restore lost",
                                               "restore after"}));
  EXPECT_EQ(display.m_Textures.GetCount(), 2);
  EXPECT_FALSE(display.m_Textures.Contains(&lost));
  ASSERT_TRUE(device_.ToggleFullScreen());
  display.m_Textures.Clear();
}

TEST_F(DisplayChangeTest, AFailedResetGivesCode30AndLeavesTheResourcesSaved)
{
  std::vector<std::string> journal;
  Resource texture(journal, "texture");
  device_.GetDisplay().m_Textures.Add(&texture);
  // A default-pool texture nobody let go of makes the real reset fail.
  IDirect3DTexture9* held = nullptr;
  ASSERT_TRUE(
      SUCCEEDED(device_.GetDevice()->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &held, nullptr)));
  EXPECT_FALSE(device_.ToggleFullScreen());
  EXPECT_EQ(device_.GetError(), DGERROR_RESET);
  EXPECT_TRUE(FAILED(device_.GetResult()));
  EXPECT_EQ(journal, (std::vector<std::string>{"save texture"}));
  held->Release();
  device_.GetDisplay().m_Textures.Clear();
}

TEST_F(DisplayChangeTest, ARefusedDesktopModeIsReportedAndTheWindowStays)
{
  struct Case {
    const char* name;
    LONG test, change;
  };
  const Case cases[] = {{"test refused", DISP_CHANGE_BADMODE, DISP_CHANGE_SUCCESSFUL},
                        {"change refused", DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_FAILED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> journal;
    Resource texture(journal, "texture");
    device_.GetDisplay().m_Textures.Add(&texture);
    display_.testAnswer = c.test;
    display_.changeAnswer = c.change;
    EXPECT_FALSE(device_.ToggleFullScreen());
    EXPECT_EQ(device_.GetError(), DGERROR_MODECHANGE);
    EXPECT_TRUE(device_.IsWindowed());
    ExpectSameFrame(FrameOf(window_), windowed_);
    // No reset happened: the resources came back at once and the device still draws.
    EXPECT_EQ(journal, (std::vector<std::string>{"save texture", "restore texture"}));
    EXPECT_TRUE(device_.Present(true, RECT{0, 0, 0, 0}));
    device_.GetDisplay().m_Textures.Clear();
  }
  // Once the desktop takes the mode, the switch works.
  display_.testAnswer = display_.changeAnswer = DISP_CHANGE_SUCCESSFUL;
  ASSERT_TRUE(device_.ToggleFullScreen());
  ExpectFullScreen();

  // A desktop that will not go back keeps the game in full screen, and says so.
  display_.restoreAnswer = DISP_CHANGE_FAILED;
  EXPECT_FALSE(device_.ToggleFullScreen());
  EXPECT_EQ(device_.GetError(), DGERROR_MODECHANGE);
  ExpectFullScreen();
  display_.restoreAnswer = DISP_CHANGE_SUCCESSFUL;
  ASSERT_TRUE(device_.ToggleFullScreen());
  EXPECT_EQ(GetMenu(window_), menu_);
}

TEST_F(DisplayChangeTest, TheWindowFrameIsRestoredOnlyWhenWindowed)
{
  CWINDOWCONTROL game;
  game.SetHandle(window_);
  // Before any switch there is no saved place: the frame is mended where the window stands.
  SetWindowPos(window_, nullptr, 123, 45, 300, 200, SWP_NOZORDER);
  EXPECT_TRUE(device_.RestoreWindowFrame(game));
  Frame f = FrameOf(window_);
  EXPECT_EQ(f.rect.left, 123);
  EXPECT_EQ(f.rect.top, 45);
  EXPECT_EQ(f.client.cx, 640);
  EXPECT_EQ(f.client.cy, 480);

  ASSERT_TRUE(device_.ToggleFullScreen());
  EXPECT_FALSE(device_.RestoreWindowFrame(game));
  ExpectFullScreen();
  game.Detach();
}

TEST(DisplayChange, NoDeviceFailsWithPointerIsNull)
{
  CDGRAPHICS device;
  EXPECT_FALSE(device.ToggleFullScreen());
  EXPECT_EQ(device.GetError(), DGERROR_NULL);
}

TEST(DisplayRegistry, HoldsAnObjectOnceAndLetsItGo)
{
  std::vector<std::string> journal;
  Resource a(journal, "a"), b(journal, "b");
  CDGDISPLAYLIST<CDGRESETHOOK*> registry;
  EXPECT_TRUE(registry.Add(&a));
  EXPECT_TRUE(registry.Add(&b));
  EXPECT_FALSE(registry.Add(&a));
  EXPECT_FALSE(registry.Add(nullptr));
  EXPECT_EQ(registry.GetCount(), 2);
  EXPECT_TRUE(registry.Remove(&a));
  EXPECT_FALSE(registry.Remove(&a));
  EXPECT_EQ(registry.GetCount(), 1);
  EXPECT_TRUE(registry.Add(&a));
  // A walk leaves the cursor of an outer walk where it stood.
  registry.MoveFirst();
  int seen = 0;
  registry.ForEach([&](CDGRESETHOOK*) { ++seen; });
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(registry.GetCurrent(), &b);
}

}  // namespace
