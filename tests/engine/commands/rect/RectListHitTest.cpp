// The rect-list hit test against the real pointer over the game window: it answers only while the
// game window is in front, and only for the entries of the range it is given. Run alone: the
// foreground is shared with every other test program's windows.
#include <windows.h>
#include "RunLoopFixture.h"
#include "commands/rect/RectListCodes.h"
#include "core/cRect.h"
#include "script/Script.h"
#include "window/cWindow.h"
#include "TestWindow.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;
using lumentest::BringToFront;
using lumentest::PointAt;
using lumentest::Settle;

namespace {

class HitTest : public RunLoopTest {
protected:
  // The hit test of rl[0] over a range, its answer in g0.
  int32_t Hit(int32_t first, int32_t end)
  {
    ScriptWriter w;
    w.Add(stmt::Code(CMD_RECT_LIST_HIT_TEST, {Rl(0), I(first), I(end)}));
    KeepResult(w, KIND_INT, 0);
    Save("hit.spt", w);
    g_ScriptList.DeleteAll();
    Int(0) = -99;
    EXPECT_EQ(Run("hit.spt"), COMMAND_END);
    return Int(0);
  }
};

TEST_F(HitTest, AnswersTheEntryUnderThePointerOnlyWhileTheGameWindowIsInFront)
{
  UiThread other;  // made first: the game window's thread sets the main window last
  UiThread game;
  ASSERT_EQ(g_MainWindow.GetHandle(), game.Window());
  RectList(0).Add(0, 0, 20, 20);
  RectList(0).Add(30, 10, 60, 40);
  ASSERT_TRUE(BringToFront(game.Window()));
  Settle(game.Window());
  ASSERT_TRUE(PointAt(game.Window(), 45, 25));
  EXPECT_EQ(Hit(0, -1), 1);

  ASSERT_TRUE(BringToFront(other.Window()));
  ASSERT_TRUE(PointAt(game.Window(), 45, 25));
  EXPECT_EQ(Hit(0, -1), -1);
}

TEST_F(HitTest, OnlyTheEntriesOfTheRangeTakePart)
{
  UiThread game;
  // The pointer at (15, 15) lies in entries 2 and 4 only.
  RectList(0).Add(0, 0, 10, 10);
  RectList(0).Add(100, 100, 110, 110);
  RectList(0).Add(10, 10, 20, 20);
  RectList(0).Add(50, 50, 60, 60);
  RectList(0).Add(0, 0, 30, 30);
  ASSERT_TRUE(BringToFront(game.Window()));
  Settle(game.Window());
  ASSERT_TRUE(PointAt(game.Window(), 15, 15));
  const struct {
    int32_t first, end, expected;
  } cases[] = {
      {0, -1, 2},               // every entry
      {3, 5, 4},                // entries 3 and 4
      {2, -1, 2},               // entry 2 alone
      {3, -1, -1},              // entry 3 alone
      {0, 2, -1},  {4, 99, 4},  // the end is clipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ", " << c.end);
    // Again before every case: a window of the previous test going away can move the activation.
    // A case during which the game window lost the front, or the pointer moved, says nothing and
    // is taken again.
    int32_t hit = -99;
    for (int attempt = 0; attempt < 5; ++attempt) {
      ASSERT_TRUE(BringToFront(game.Window()));
      ASSERT_TRUE(PointAt(game.Window(), 15, 15));
      hit = Hit(c.first, c.end);
      POINT now{}, at{15, 15};
      ClientToScreen(game.Window(), &at);
      if (GetForegroundWindow() == game.Window() && GetCursorPos(&now) && now.x == at.x && now.y == at.y) break;
    }
    EXPECT_EQ(hit, c.expected);
    // The flags stay as the test left them.
    for (int i = 0; i < RectList(0).GetCount(); ++i) {
      const bool inRange = (c.first == 0 && c.end == -1) || (c.end == -1 ? i == c.first : i >= c.first && i < c.end);
      EXPECT_EQ(RectList(0).IsEnabled(i), inRange) << i;
    }
  }
}

}  // namespace
