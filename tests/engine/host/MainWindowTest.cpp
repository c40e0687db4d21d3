// The game window's procedure as the producer of the script thread's input and choices.
#include <gtest/gtest.h>
#include <atomic>
#include <random>
#include <thread>
#include <vector>
#include "game/Environment.h"
#include "bridge/InputEvents.h"
#include "host/MainWindow.h"
#include "script/RunLoop.h"
#include "game/MenuItems.h"
#include "host/WindowRequest.h"
#include "resource.h"

namespace {

// Sends messages straight to the handler's WindowProc, without a real window, and looks at what
// the script thread would find: the press, release and event queues, the menu and popup choices,
// the wheel flags and the mouse position. Drain empties a queue into a vector, so that contents
// and order are compared in one check. This state is global, so Clear runs both before and after a
// test.
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear()
  {
    g_KeyDownQueue.Clear();
    g_KeyUpQueue.Clear();
    g_InputEventList.Clear();
    g_InputPaused = 0;
    g_QuitRequest = 0;
    g_MenuChoice = -1;
    g_PopupChoice = -1;
    g_WheelForward = g_WheelBackward = 0;
    g_MousePosition = 0;
  }
  static LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0)
  {
    return g_MainWindowHandler.WindowProc(nullptr, message, w, l);
  }
  static std::vector<int> Drain(CINPUTQUEUE& queue)
  {
    std::vector<int> codes;
    // Take returns false once the queue is empty, so draining also leaves the queue empty for
    // later checks in the same test.
    for (int code; queue.Take(code);) codes.push_back(code);
    return codes;
  }
};

TEST_F(MainWindowTest, KeysAndButtonsReachTheirQueues)
{
  Send(WM_KEYDOWN, 'A');
  Send(WM_KEYUP, 'A');
  Send(WM_RBUTTONDOWN);
  Send(WM_RBUTTONUP);
  Send(WM_MBUTTONDOWN);
  Send(WM_MBUTTONUP);
  // A key is queued as its virtual key code, the right button as 2 and the middle button as 4.
  EXPECT_EQ(Drain(g_KeyDownQueue), (std::vector<int>{'A', 2, 4}));
  EXPECT_EQ(Drain(g_KeyUpQueue), (std::vector<int>{'A', 2, 4}));
  // The event list gets one entry for a press and its release together, not two.
  EXPECT_EQ(Drain(g_InputEventList), (std::vector<int>{'A', 2, 4}));
}

// The Enter that picks a popup item or closes a dialog arrives as a lone release: no game key.
TEST_F(MainWindowTest, AKeyReleaseWhosePressTheWindowNeverGotIsNotQueued)
{
  Send(WM_KEYUP, VK_RETURN);
  Send(WM_KEYDOWN, 'B');
  Send(WM_KEYUP, 'B');
  // The first release has used up the press of 'B', so this second one is dropped like the lone
  // Enter.
  Send(WM_KEYUP, 'B');
  EXPECT_EQ(Drain(g_KeyDownQueue), (std::vector<int>{'B'}));
  EXPECT_EQ(Drain(g_KeyUpQueue), (std::vector<int>{'B'}));
  EXPECT_EQ(Drain(g_InputEventList), (std::vector<int>{'B'}));
}

// Clicks at random moments while the script side takes events in a tight loop: every press and
// release arrives once, in order, with the position it was made at.
TEST_F(MainWindowTest, EveryClickArrivesWithItsPositionWhileTheOtherThreadTakes)
{
  constexpr int kClicks = 1000;
  std::atomic<bool> sent{false};
  std::vector<INPUTEVENT> downs, ups;
  std::thread taker([&] {
    for (;;) {
      // The flag is read before the queues are emptied. If it is already set, the last click has
      // been queued and this pass takes what remains; read afterwards, it could end the loop with
      // clicks still waiting.
      const bool last = sent.load();
      INPUTEVENT e;
      while (g_KeyDownQueue.Take(e)) downs.push_back(e);
      while (g_KeyUpQueue.Take(e)) ups.push_back(e);
      if (last) break;
    }
  });
  std::mt19937 random(29);
  for (int i = 0; i < kClicks; ++i) {
    // Each click has a position of its own: i = 700 gives x = 60 and y = 8. A lost, doubled or
    // swapped event therefore shows in the comparison.
    const LPARAM at = MAKELPARAM(i % 640, i / 640 + 7);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    // About one click in four waits 0 or 1 milliseconds between press and release, which lets the
    // other thread run in between. The seed is fixed, so the choice of waits repeats from run to
    // run.
    if (random() % 4 == 0) Sleep(random() % 2);
    Send(WM_LBUTTONUP, 0, at);
  }
  sent = true;
  // The vectors belong to the other thread until it has been joined; only then may they be read
  // here.
  taker.join();
  ASSERT_EQ(downs.size(), static_cast<size_t>(kClicks));
  ASSERT_EQ(ups.size(), static_cast<size_t>(kClicks));
  for (int i = 0; i < kClicks; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(downs[i].code, 1);
    EXPECT_EQ(ups[i].code, 1);
    EXPECT_EQ(downs[i].x, i % 640);
    EXPECT_EQ(downs[i].y, i / 640 + 7);
    EXPECT_EQ(ups[i].x, i % 640);
    EXPECT_EQ(ups[i].y, i / 640 + 7);
  }
  // The other thread does not take from this list, so it must still hold one entry for each click.
  EXPECT_EQ(g_InputEventList.GetCount(), kClicks);
}

TEST_F(MainWindowTest, MouseMoveKeepsXAndYInOneWord)
{
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(123, 456));
  // Both coordinates come from a single load. Two loads could pair the x of one move with the y of
  // another when a different thread writes the position.
  const uint32_t position = g_MousePosition.load();
  EXPECT_EQ(MousePositionX(position), 123);
  EXPECT_EQ(MousePositionY(position), 456);
}

TEST_F(MainWindowTest, WheelForwardAndAZeroDeltaBackward)
{
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
  EXPECT_EQ(g_WheelForward, 1);
  // Only a positive delta counts as forward; zero falls on the backward side.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 0));
  EXPECT_EQ(g_WheelBackward, 1);
  // Taken once: the test clears what it reads.
  EXPECT_TRUE(TakeWheelFlag(g_WheelForward));
  EXPECT_FALSE(TakeWheelFlag(g_WheelForward));
  // The delta is the signed high word of wParam, so -120 is cast to WORD before packing.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)));
  EXPECT_EQ(Drain(g_KeyDownQueue), (std::vector<int>{-1, -2, -2}));
  // The wheel has no release message, yet each turn is queued as both press and release: -1 for
  // forward, -2 for backward.
  EXPECT_EQ(Drain(g_KeyUpQueue), (std::vector<int>{-1, -2, -2}));
  EXPECT_EQ(Drain(g_InputEventList), (std::vector<int>{-1, -2, -2}));
}

TEST_F(MainWindowTest, AClickWhilePausedIsNotSeenAndItsReleaseEndsThePause)
{
  Send(WM_INITMENU);
  EXPECT_EQ(g_InputPaused, 1);
  Send(WM_LBUTTONDOWN);
  Send(WM_LBUTTONUP);
  EXPECT_EQ(g_InputPaused, 0);
  // Neither half of the paused click is queued. Its release ends the pause, so the next click
  // counts in full.
  EXPECT_EQ(g_KeyDownQueue.GetCount() + g_KeyUpQueue.GetCount() + g_InputEventList.GetCount(), 0);
  Send(WM_LBUTTONDOWN);
  Send(WM_LBUTTONUP);
  EXPECT_EQ(Drain(g_KeyDownQueue), (std::vector<int>{1}));
  EXPECT_EQ(Drain(g_InputEventList), (std::vector<int>{1}));
}

TEST_F(MainWindowTest, CommandsBecomeMenuOrPopupChoices)
{
  g_InputPaused = 1;
  // Command ids below kPopupIdBase are menu choices, and kPopupIdBase itself is already a popup
  // choice. A command also ends the input pause.
  Send(WM_COMMAND, kPopupIdBase - 1);
  EXPECT_EQ(g_MenuChoice, kPopupIdBase - 1);
  EXPECT_EQ(g_InputPaused, 0);
  Send(WM_COMMAND, kPopupIdBase);
  EXPECT_EQ(g_PopupChoice, kPopupIdBase);
  // The popup choice has its own variable and leaves the earlier menu choice as it was.
  EXPECT_EQ(g_MenuChoice, kPopupIdBase - 1);
  Send(WM_COMMAND, IDM_QUIT);
  EXPECT_EQ(g_QuitRequest, 1);
  // Starting from no choice, the browsing value below can only come from WM_MENUSELECT.
  g_MenuChoice = kNoChoice;
  Send(WM_MENUSELECT);
  EXPECT_EQ(g_MenuChoice, kMenuBrowsing);
}

TEST_F(MainWindowTest, CloseOnlyAsksForTheQuitAndUnusedRequestsDoNothing)
{
  // The default handling of WM_CLOSE would destroy the window; here the message only raises the
  // quit request and returns 0.
  EXPECT_EQ(Send(WM_CLOSE), 0);
  EXPECT_EQ(g_QuitRequest, 1);
  for (int number : {int(REQUEST_DEBUGPAUSE), int(REQUEST_DEBUGRUN), REQUEST_LAST + 1, REQUEST_LAST + 81})
    EXPECT_EQ(Send(WM_USER, number), 0);
  EXPECT_EQ(g_InputPaused, 0);
}

}  // namespace
