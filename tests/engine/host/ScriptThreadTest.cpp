// The script thread at shutdown: told to stop, it holds at its next pass instead of running on,
// and a stop that comes just before the end script keeps the end script from running.
#include "RunLoopFixture.h"
#include "host/ScriptThread.h"
#include "script/Command.h"
#include "script/Operator.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

class ScriptThreadHold : public RunLoopTest {
protected:
  void TearDown() override
  {
    g_ScriptThread.LiftHold();
    g_Environment.scriptNames[SCRIPTNAMES::END].Clear();
    RunLoopTest::TearDown();
  }
};

TEST_F(ScriptThreadHold, RunningScriptHoldsAtItsNextPass)
{
  ScriptWriter w;
  w.Add(stmt::Evaluate(Bin(G(0), I(1), OP_ADD_ASSIGN)));
  w.Add(stmt::Code(CMD_WAIT_MS, {I(2)}));
  w.Add(stmt::Jump(-2));
  Save("spin.spt", w);
  Start("spin.spt");
  const DWORD start = GetTickCount();
  while (Int(0) < 3 && GetTickCount() - start < 10000) Sleep(1);
  const DWORD asked = GetTickCount();
  g_ScriptThread.Hold();
  EXPECT_LT(GetTickCount() - asked, 2000u) << "the stop time-out was waited out";
  EXPECT_TRUE(g_ScriptThread.IsHeld());
  EXPECT_EQ(g_ScriptThread.GetState(), 2) << "held by itself, not suspended";
  const int32_t counted = Int(0);
  Sleep(100);
  EXPECT_EQ(Int(0), counted) << "nothing runs while it holds";
  g_ScriptThread.LiftHold();
  EXPECT_EQ(Finish(), COMMAND_STOP);
}

// The script thread's last steps, entered once the shutdown's stop is there.
unsigned __stdcall EndOfTheScriptThread(void*)
{
  while (!g_ScriptThread.holdFlag.load()) Sleep(1);
  RunEndScript();
  g_ScriptThread.exitFlag = 1;
  return 0;
}

TEST_F(ScriptThreadHold, StopJustBeforeTheEndScriptKeepsItFromRunning)
{
  ScriptWriter end;
  end.Add(stmt::Evaluate(Assign(G(5), I(1))));
  Save("end.spt", end);
  LoadScript(nullptr, "end.spt");
  g_Environment.scriptNames[SCRIPTNAMES::END] = "end.spt";
  g_CallStack.depth = -1;
  ASSERT_TRUE(g_ScriptThread.Start(EndOfTheScriptThread, nullptr));
  g_ScriptThread.Hold();
  EXPECT_TRUE(g_ScriptThread.IsHeld());
  EXPECT_EQ(g_ScriptThread.runFlag.load(), 0);
  g_ScriptThread.LiftHold();
  EXPECT_EQ(Int(5), 0) << "the end script ran after the shutdown began";
  EXPECT_EQ(g_ScriptThread.exitFlag.load(), 1);
}

}  // namespace
