// The switch between window and full screen end to end: a writer-made game in the real game
// window, the player's switch arriving through the run loop as REQUEST_DISPLAYCHANGE.
#include <gtest/gtest.h>
#include <string>
#include "GameBuilder.h"
#include "GameProcess.h"
#include "bridge/RequestCodes.h"
#include "TestWindow.h"
#include "system/cDirectory.h"

using namespace halvotest;

namespace {

const char kDisplayChangeFailed[] = "ﾃﾞｨｽﾌﾟﾚｲﾁｪﾝｼﾞに失敗しました";

using lumentest::Describe;
using lumentest::FrameOf;
using lumentest::SameFrame;
using Frame = lumentest::WindowFrame;

bool IsFullScreenFrame(const Frame& f, int width, int height)
{
  return f.rect.left == 0 && f.rect.top == 0 && f.client.cx == width && f.client.cy == height && (f.style & WS_POPUP) &&
         !(f.style & WS_CAPTION) && f.exStyle == 0 && !f.menu;
}

// Polls the window until the test holds; the frame last seen.
template <class TEST>
bool WaitForFrame(HWND window, TEST test, Frame& seen, DWORD timeoutMs = 10000)
{
  const DWORD start = GetTickCount();
  do {
    seen = FrameOf(window);
    if (test(seen)) return true;
    Sleep(50);
  } while (GetTickCount() - start < timeoutMs);
  return false;
}

// A game that runs until it is closed, in display mode 3 (800 x 600), with a menu bar of
// "ファイル" and the quit item.
GameBuilder LoopingGame()
{
  GameBuilder game;
  game.hvi.Caption("画面切り替え");
  game.hvi.displayMode = 3;
  game.hvi.menuFlags[0] = 1;
  game.hvi.menuFlags[17] = 1;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(50)}}));  // WaitMs 50
  s.Add(stmt::Jump(-1));
  game.Script("main.spt", s);
  return game;
}

void QuitWithYes(GameProcess& game, HWND window)
{
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(game, "確認", IDYES).found);
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.ExitCode(), 0u);
}

class DisplayChangeHostTest : public ::testing::Test {
protected:
  // The switch asked for the way the settings sheet asks: one signal, one switch.
  static HANDLE OpenToggle(const GameProcess& game)
  {
    const std::string name = "HalvoDisplayChange" + std::to_string(game.Id());
    return OpenEventA(EVENT_MODIFY_STATE, FALSE, name.c_str());
  }
  // The looping game started by the program; its window once the start script runs.
  HWND Start(GameProcess& game, const char* program = "halvo.exe", const char* arguments = "")
  {
    if (!LoopingGame().WriteTo(folder_.Path()) || !game.Start(folder_.Path(), program, arguments)) return nullptr;
    HWND window = game.WaitForWindow();
    Sleep(300);
    return window;
  }
  TempFolder folder_{"display"};
};

TEST_F(DisplayChangeHostTest, GameGoesToFullScreenAndComesBackToItsWindow)
{
  GameProcess game;
  HWND window = Start(game, "display_child.exe");
  ASSERT_NE(window, nullptr);
  HANDLE toggle = OpenToggle(game);
  ASSERT_NE(toggle, nullptr);
  // On a loaded machine the start-up may still be giving the window its menu bar and size.
  Frame windowed;
  ASSERT_TRUE(WaitForFrame(
      window,
      [](const Frame& f) { return f.client.cx == 800 && f.client.cy == 600 && f.menu && (f.style & WS_CAPTION); },
      windowed))
      << Describe(windowed);

  Frame seen;
  SetEvent(toggle);
  EXPECT_TRUE(WaitForFrame(
      window, [](const Frame& f) { return IsFullScreenFrame(f, 800, 600); }, seen))
      << Describe(seen);

  SetEvent(toggle);
  EXPECT_TRUE(WaitForFrame(
      window, [&](const Frame& f) { return SameFrame(f, windowed); }, seen))
      << "now " << Describe(seen) << ", was " << Describe(windowed);
  // The frame check of the timer leaves the window as it is now.
  Sleep(1500);
  EXPECT_TRUE(SameFrame(FrameOf(window), windowed)) << Describe(FrameOf(window));
  CloseHandle(toggle);

  QuitWithYes(game, window);
}

TEST_F(DisplayChangeHostTest, TheFrameTimerMendsAClientSizeThatDriftedBothWays)
{
  GameProcess game;
  HWND window = Start(game);
  ASSERT_NE(window, nullptr);
  const Frame windowed = FrameOf(window);
  const LONG width = windowed.rect.right - windowed.rect.left, height = windowed.rect.bottom - windowed.rect.top;

  // Only the width drifted: the check leaves it.
  SetWindowPos(window, nullptr, 0, 0, width - 40, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Sleep(2500);
  EXPECT_EQ(FrameOf(window).client.cx, windowed.client.cx - 40);

  // Both drifted, and the window was moved: the size comes back where the window now stands.
  SetWindowPos(window, nullptr, 40, 30, width - 40, height - 30, SWP_NOZORDER | SWP_NOACTIVATE);
  Frame seen;
  EXPECT_TRUE(WaitForFrame(
      window, [](const Frame& f) { return f.client.cx == 800 && f.client.cy == 600; }, seen, 5000))
      << Describe(seen);
  EXPECT_EQ(seen.rect.left, 40);
  EXPECT_EQ(seen.rect.top, 30);
  EXPECT_EQ(seen.style, windowed.style);
  EXPECT_EQ(seen.menu, windowed.menu);

  QuitWithYes(game, window);
}

TEST_F(DisplayChangeHostTest, AFailedResetIsReportedAndEndsWithMinusOne)
{
  GameProcess game;
  ASSERT_NE(Start(game, "display_child.exe", "lost"), nullptr);
  HANDLE toggle = OpenToggle(game);
  ASSERT_NE(toggle, nullptr);
  SetEvent(toggle);
  CloseHandle(toggle);
  BoxSeen box = Answer(game, "", IDOK);
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, kDisplayChangeFailed);
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.ExitCode(), static_cast<DWORD>(-1));
}

TEST_F(DisplayChangeHostTest, AModeTheDesktopLacksIsReportedAndTheGameGoesOn)
{
  GameProcess game;
  HWND window = Start(game);
  ASSERT_NE(window, nullptr);
  const Frame windowed = FrameOf(window);

  // The virtual display has only its own mode: 800 x 600 is refused. The request as the run
  // loop sends it.
  PostMessageA(window, WM_USER, REQUEST_DISPLAYCHANGE, 0);
  BoxSeen box = Answer(game, "", IDOK);
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, kDisplayChangeFailed);
  Sleep(500);
  EXPECT_TRUE(game.Running());
  EXPECT_TRUE(SameFrame(FrameOf(window), windowed)) << Describe(FrameOf(window));

  QuitWithYes(game, window);
}

}  // namespace
