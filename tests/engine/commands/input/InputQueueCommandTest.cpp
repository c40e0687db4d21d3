// The queue statements of the input group as a script runs them, on what the window procedure
// queued: codes one at a time from the front, 0 for an empty queue, and the flushes.
#include <windows.h>
#include "RunLoopFixture.h"
#include "bridge/InputEvents.h"
#include "commands/input/InputCodes.h"
#include "commands/input/InputCommand.h"
#include "host/MainWindow.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Window messages go straight to the main window handler, then a script of queue statements runs
// and the codes it read are checked. The handler and the script share the global down and up
// queues, so the fixture empties them around each test. RunCodes turns a list of command codes
// into one script whose results land in list order, so the index in Int(n) is the position of a
// statement in the list.
class InputQueueCommandTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    FlushAll();
  }
  void TearDown() override
  {
    FlushAll();
    RunLoopTest::TearDown();
  }
  static void FlushAll()
  {
    g_KeyDownQueue.Clear();
    g_KeyUpQueue.Clear();
    g_InputEventList.Clear();
  }
  static void Window(UINT message, WPARAM w = 0, LPARAM l = 0)
  {
    g_MainWindowHandler.WindowProc(nullptr, message, w, l);
  }
  // Each statement's int register into g0, g1, ...
  int RunCodes(std::initializer_list<int> codes)
  {
    ScriptWriter w;
    int i = 0;
    for (int code : codes) {
      w.Add(stmt::Code(code));
      KeepResult(w, KIND_INT, i++);
    }
    Save("input.spt", w);
    // FlushesEmptyTheirQueues saves a different script under this same name for each case, so the
    // scripts already listed are dropped first.
    g_ScriptList.DeleteAll();
    return Run("input.spt");
  }
};

TEST_F(InputQueueCommandTest, PopsTakeFromTheFrontAndReadZeroWhenEmpty)
{
  Window(WM_KEYDOWN, 'Z');
  Window(WM_RBUTTONDOWN, 0, MAKELPARAM(3, 4));
  Window(WM_RBUTTONUP, 0, MAKELPARAM(3, 4));
  Window(WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
  // The wheel has no release message and is expected in both queues: three downs and two ups. Each
  // queue gets one pop more than it holds, to read the 0.
  ASSERT_EQ(RunCodes({CMD_INPUT_POP_DOWN, CMD_INPUT_POP_DOWN, CMD_INPUT_POP_DOWN, CMD_INPUT_POP_DOWN, CMD_INPUT_POP_UP,
                      CMD_INPUT_POP_UP, CMD_INPUT_POP_UP}),
            COMMAND_END);
  EXPECT_EQ(Int(0), 'Z');
  EXPECT_EQ(Int(1), kInputRightButton);
  EXPECT_EQ(Int(2), kInputWheelForward);
  EXPECT_EQ(Int(3), 0);
  EXPECT_EQ(Int(4), kInputRightButton);
  EXPECT_EQ(Int(5), kInputWheelForward);
  EXPECT_EQ(Int(6), 0);
}

TEST_F(InputQueueCommandTest, FlushesEmptyTheirQueues)
{
  const struct {
    int flush;
    bool downsLeft, upsLeft;
  } cases[] = {
      {CMD_INPUT_FLUSH_DOWN, false, true},
      {CMD_INPUT_FLUSH_UP, true, false},
      {CMD_INPUT_FLUSH_ALL, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(g_InputCommand.NameOf(c.flush));
    FlushAll();
    Window(WM_KEYDOWN, 'A');
    Window(WM_KEYUP, 'A');
    ASSERT_EQ(RunCodes({c.flush, CMD_INPUT_POP_DOWN, CMD_INPUT_POP_UP}), COMMAND_END);
    // g0 holds the flush's own result, so the two pops start at g1.
    EXPECT_EQ(Int(1), c.downsLeft ? 'A' : 0);
    EXPECT_EQ(Int(2), c.upsLeft ? 'A' : 0);
  }
}

}  // namespace
