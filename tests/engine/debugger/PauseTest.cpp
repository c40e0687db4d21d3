// The debugger's pause, as the game runs it: the script thread stops before a statement and waits
// while the UI thread (here the test) serves refresh requests and then lets it go on.
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include "RunLoopFixture.h"
#include "script/Debugger.h"
#include "script/Command.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

class DebuggerPause : public RunLoopTest {
protected:
  void TearDown() override
  {
    g_Debugger.runState = CDEBUGGER::RUN;
    RunLoopTest::TearDown();
    g_DebugStepping = 0;
    g_Debugger.currentScript = nullptr;
    g_Debugger.currentStatement = nullptr;
  }
  // Polls what the other thread writes, for at most two seconds.
  static bool Eventually(const std::function<bool()>& seen)
  {
    for (int i = 0; i < 200; ++i) {
      if (seen()) return true;
      Sleep(10);
    }
    return seen();
  }
};

}  // namespace

TEST_F(DebuggerPause, StepInWaitsForTheUiThreadAndServesTreeRefreshes)
{
  ScriptWriter w;
  w.Add(stmt::Evaluate(Assign(G(0), I(1))));
  w.Add(stmt::Evaluate(Assign(G(0), I(2))));
  Save("pause.spt", w, true);
  g_DebugBuild = 1;
  g_DebugStepping = 1;
  g_Debugger.runState = CDEBUGGER::STEP_IN;
  Start("pause.spt");

  ASSERT_TRUE(Eventually([] { return g_Debugger.runState.load() == CDEBUGGER::PAUSED; }));
  EXPECT_EQ(g_Debugger.currentScript.load(), run_.script);
  EXPECT_EQ(g_Debugger.currentStatement.load(), run_.script->GetStatement(0));
  g_Debugger.treeRefreshRequest = 1;
  EXPECT_TRUE(Eventually([] { return g_Debugger.treeRefreshRequest.load() == 0; })) << "served while paused";
  EXPECT_EQ(Int(0), 0) << "the statement waits for the pause to end";

  g_Debugger.runState = CDEBUGGER::RUN;
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_EQ(Int(0), 2);
}

// The pause asks the window thread to show and fill the debugger's views, and again for each
// tree refresh while it lasts; the script thread touches no window itself.
TEST_F(DebuggerPause, TheWindowThreadFillsTheViewsThroughTheChannel)
{
  UiThread ui;
  static std::atomic<int> begins, refreshes;
  static std::atomic<DWORD> servedOn;
  begins = 0;
  refreshes = 0;
  servedOn = 0;
  g_RequestChannel.SetHandler(REQUEST_DEBUGPAUSE, [](CWINDOWREQUEST* request) -> int32_t {
    servedOn = GetCurrentThreadId();
    const bool refresh = request && request->argument == kDebugPauseRefreshTree;
    ++(refresh ? refreshes : begins);
    // A refresh asked for while the views are being filled must not be lost.
    if (!refresh) g_Debugger.treeRefreshRequest = 1;
    return ServeDebugPause(request);
  });
  ScriptWriter w;
  w.Add(stmt::Evaluate(Assign(G(0), I(1))));
  Save("pause.spt", w, true);
  g_DebugBuild = 1;
  g_DebugStepping = 1;
  g_Debugger.runState = CDEBUGGER::STEP_IN;
  Start("pause.spt");

  EXPECT_TRUE(Eventually([] { return begins.load() == 1; }));
  EXPECT_EQ(servedOn.load(), GetWindowThreadProcessId(ui.Window(), nullptr));
  EXPECT_TRUE(Eventually([] { return refreshes.load() == 1; }));
  g_Debugger.treeRefreshRequest = 1;
  EXPECT_TRUE(Eventually([] { return refreshes.load() == 2; }));
  EXPECT_EQ(Int(0), 0);
  g_Debugger.runState = CDEBUGGER::RUN;
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_EQ(Int(0), 1);
  EXPECT_EQ(begins.load(), 1);
  g_RequestChannel.SetHandler(REQUEST_DEBUGPAUSE, nullptr);
}
