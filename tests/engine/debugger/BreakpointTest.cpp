// Breakpoints and steps as the game meets them: scripts run by the run loop on the script thread,
// the debugger's commands given from this thread as the debugger window gives them.
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>
#include "RunLoopFixture.h"
#include "script/CallStack.h"
#include "script/Debugger.h"
#include "script/CommandTable.h"
#include "script/GlobalCodes.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

Statement OnLine(Statement s, int line1)
{
  s.line = line1 - 1;
  return s;
}

class DebuggerBreak : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    g_DebugBuild = 1;
    g_Debugger.debugMode = 1;
    g_DebugStepping = 1;
    g_Debugger.breakTable.Clear();
  }
  void TearDown() override
  {
    g_Debugger.runState = CDEBUGGER::RUN;
    RunLoopTest::TearDown();
    g_Debugger.breakTable.Clear();
    g_Debugger.debugMode = 0;
    g_DebugStepping = 0;
    g_Debugger.currentScript = nullptr;
    g_Debugger.currentStatement = nullptr;
    g_Debugger.stepOverScript = nullptr;
    g_Debugger.ClearMessageQueue();
  }
  // Waits until the script thread stands in the pause; the source line (1-based) it stands at.
  static int PausedLine()
  {
    if (!WaitUntil([] { return g_Debugger.IsStandingInPause(); })) return -1;
    const CSCRIPT* s = g_Debugger.currentScript.load();
    const SCRIPT* st = g_Debugger.currentStatement.load();
    return s && st ? st->line + 1 : -1;
  }
  static std::string PausedScript()
  {
    const CSCRIPT* s = g_Debugger.currentScript.load();
    return s && s->GetName() ? s->GetName() : "";
  }
  // Lets the paused script go on with the command and waits until it paused again or ended.
  template <typename F>
  void Continue(F command)
  {
    const int32_t pauses = g_Debugger.pauses.load();
    command();
    WaitUntil([&] { return g_Debugger.pauses.load() != pauses || run_.result != -1; });
  }

  // loop.spt: g1 counts the passes of line 2 (ten of them).
  void SaveLoop()
  {
    ScriptWriter w;
    w.Add(OnLine(stmt::Evaluate(Assign(G(0), I(0))), 1));
    w.Add(OnLine(stmt::Evaluate(Assign(G(1), Bin(G(1), I(1), OP_ADD))), 2));
    w.Add(OnLine(stmt::Evaluate(Assign(G(0), Bin(G(0), I(1), OP_ADD))), 3));
    w.Add(OnLine(stmt::If(Bin(G(0), I(10), OP_LESS), 2), 4));
    w.Add(OnLine(stmt::Jump(-3), 5));
    Save("loop.spt", w, true);
  }
};

struct BreakCase {
  const char* name;
  const char* script;
  const char* line;
  const char* stop;
  const char* current;
  std::vector<int> stopsAt;  // g1 at each pause, in order; Run after each
};

}  // namespace

TEST_F(DebuggerBreak, RowsStopTheLoopAtTheirHits)
{
  const std::vector<BreakCase> cases = {
      {"plain row: first hit", "loop.spt", "2", "", "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"stop 3, current 0: third hit, again three later after Run", "loop.spt", "2", "3", "0", {2, 5, 8}},
      {"stop counter without a current counter: every hit", "loop.spt", "2", "3", "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"letter case of the script ignored", "LOOP.SPT", "2", "", "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a line that is no number never stops", "loop.spt", "x", "", "", {}},
      {"another line of the script", "loop.spt", "3", "9", "0", {9}},
      {"another script", "other.spt", "2", "", "", {}},
  };
  SaveLoop();
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_Debugger.breakTable.Clear();
    // As the page makes it: the cells written into the add row, which becomes the breakpoint.
    CBREAKTABLE& t = g_Debugger.breakTable;
    ASSERT_TRUE(t.SetCell(0, BREAKPOINT::SCRIPT, c.script));
    ASSERT_TRUE(t.SetCell(0, BREAKPOINT::LINE, c.line));
    ASSERT_TRUE(t.SetCell(0, BREAKPOINT::STOP_COUNTER, c.stop));
    ASSERT_TRUE(t.SetCell(0, BREAKPOINT::CURRENT_COUNTER, c.current));
    ASSERT_EQ(t.GetCount(), 1);
    Int(1) = 0;
    Start("loop.spt");
    for (int expected : c.stopsAt) {
      ASSERT_EQ(PausedLine(), std::atoi(c.line));
      EXPECT_EQ(Int(1), expected);
      Continue([] { g_Debugger.Run(); });
    }
    EXPECT_EQ(Finish(), COMMAND_END);
    EXPECT_EQ(Int(1), 10);
  }
}

TEST_F(DebuggerBreak, TableRowsAndTheAddRow)
{
  CBREAKTABLE& t = g_Debugger.breakTable;
  EXPECT_EQ(t.GetRowCount(), 1);
  EXPECT_STREQ(t.GetCellText(0, BREAKPOINT::SCRIPT), "追加");
  EXPECT_FALSE(t.Check("追加", 0)) << "the add row is no breakpoint";
  // A cell written into the add row makes it a breakpoint (its first cell still reads 追加) and
  // a new add row follows.
  ASSERT_TRUE(t.SetCell(0, BREAKPOINT::LINE, "1"));
  EXPECT_EQ(t.GetCount(), 1);
  EXPECT_STREQ(t.GetCellText(0, BREAKPOINT::SCRIPT), "追加");
  EXPECT_TRUE(t.IsAddRow(1));
  EXPECT_TRUE(t.Check("追加", 0));
  EXPECT_FALSE(t.Delete(1)) << "the add row stays";
  EXPECT_TRUE(t.Delete(0));
  EXPECT_EQ(t.GetRowCount(), 1);
  // At the cap no add row is left: nothing more can be added.
  for (int i = 0; i < CBREAKTABLE::kMaxBreakpoints; ++i) ASSERT_TRUE(t.Add("a.spt", 1000 + i));
  EXPECT_FALSE(t.HasAddRow());
  EXPECT_EQ(t.GetRowCount(), CBREAKTABLE::kMaxBreakpoints);
  EXPECT_FALSE(t.Add("a.spt", 1));
  EXPECT_FALSE(t.SetCell(CBREAKTABLE::kMaxBreakpoints, BREAKPOINT::LINE, "1"));
  t.Clear();
}

TEST_F(DebuggerBreak, HitCounterStopsAtIntMax)
{
  CBREAKTABLE& t = g_Debugger.breakTable;
  ASSERT_TRUE(t.Add("a.spt", 5));
  ASSERT_TRUE(t.SetCell(0, BREAKPOINT::STOP_COUNTER, "1"));
  ASSERT_TRUE(t.SetCell(0, BREAKPOINT::CURRENT_COUNTER, std::to_string(INT_MAX).c_str()));
  EXPECT_FALSE(t.Check("a.spt", 4));
  EXPECT_STREQ(t.GetCellText(0, BREAKPOINT::CURRENT_COUNTER), std::to_string(INT_MAX).c_str());
  // Run resets only a counter that reached its stop value.
  ASSERT_TRUE(t.SetCell(0, BREAKPOINT::CURRENT_COUNTER, "0"));
  EXPECT_TRUE(t.Check("a.spt", 4));
  t.ResetReachedCounters();
  EXPECT_STREQ(t.GetCellText(0, BREAKPOINT::CURRENT_COUNTER), "0");
  ASSERT_TRUE(t.SetCell(0, BREAKPOINT::STOP_COUNTER, "5"));
  EXPECT_FALSE(t.Check("a.spt", 4));
  t.ResetReachedCounters();
  EXPECT_STREQ(t.GetCellText(0, BREAKPOINT::CURRENT_COUNTER), "1");
}

// main.spt calls sub.spt from line 11; sub's lines are 21-23.
class DebuggerStep : public DebuggerBreak {
protected:
  void SaveCall()
  {
    ScriptWriter sub;
    sub.Add(OnLine(stmt::Function(), 20));
    sub.Add(OnLine(stmt::Evaluate(Assign(G(2), Bin(G(2), I(1), OP_ADD))), 21));
    sub.Add(OnLine(stmt::Evaluate(Assign(G(2), Bin(G(2), I(10), OP_ADD))), 22));
    sub.Add(OnLine(stmt::Return(), 23));
    Save("sub.spt", sub, true);
    ScriptWriter w;
    w.Add(OnLine(stmt::Evaluate(Assign(G(1), I(1))), 10));
    w.Add(OnLine(stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("sub.spt")}}), 11));
    w.Add(OnLine(stmt::Evaluate(Assign(G(1), I(2))), 12));
    w.Add(OnLine(stmt::Evaluate(Assign(G(1), I(3))), 13));
    Save("main.spt", w, true);
  }
  // Starts main.spt paused on the call.
  void StartAtCall()
  {
    SaveCall();
    Int(2) = 0;
    ASSERT_TRUE(g_Debugger.breakTable.Add("main.spt", 11));
    Start("main.spt");
    ASSERT_EQ(PausedLine(), 11);
    g_Debugger.breakTable.Clear();
  }
};

TEST_F(DebuggerStep, StepOverRunsTheCalleeAndStopsOnTheNextLine)
{
  StartAtCall();
  Continue([] { g_Debugger.StepOver(); });
  EXPECT_EQ(PausedLine(), 12);
  EXPECT_EQ(PausedScript(), "main.spt");
  EXPECT_EQ(Int(2), 11) << "the callee ran to its end";
  Continue([] { g_Debugger.Run(); });
  EXPECT_EQ(Finish(), COMMAND_END);
}

TEST_F(DebuggerStep, StepInStopsInTheCalleeAndStepOutBackAtTheNextLine)
{
  StartAtCall();
  Continue([] { g_Debugger.StepIn(); });
  EXPECT_EQ(PausedLine(), 21) << "the callee's first breakable line";
  EXPECT_EQ(PausedScript(), "sub.spt");
  EXPECT_EQ(g_CallStack.depth, 1);
  EXPECT_EQ(Int(2), 0);
  Continue([] { g_Debugger.StepOut(); });
  EXPECT_EQ(PausedLine(), 12);
  EXPECT_EQ(PausedScript(), "main.spt");
  EXPECT_EQ(Int(2), 11);
  // From the outermost script a step out runs on to the end (no breakpoint left).
  Continue([] { g_Debugger.StepOut(); });
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_EQ(Int(1), 3);
}

TEST_F(DebuggerStep, BreakWhileRunningStopsAtTheNextBreakableStatement)
{
  ScriptWriter w;
  w.Add(OnLine(stmt::Evaluate(Assign(G(0), Bin(G(0), I(1), OP_ADD))), 1));
  w.Add(OnLine(stmt::Code(CMD_NO_OP), 2));
  w.Add(OnLine(stmt::Code(CodeOf(GROUP_GLOBAL, 0x07)), 3));
  w.Add(OnLine(stmt::Jump(-3), 4));
  Save("spin.spt", w, true);
  Start("spin.spt");
  ASSERT_TRUE(WaitUntil([this] { return Int(0) > 100; }));
  // Steps and Stop from outside a pause do nothing.
  g_Debugger.StepIn();
  g_Debugger.Stop();
  EXPECT_EQ(g_Debugger.runState.load(), CDEBUGGER::RUN);
  g_Debugger.Break();
  const int line = PausedLine();
  EXPECT_NE(line, 3) << "never on the codes the group passes over";
  EXPECT_TRUE(line == 1 || line == 2 || line == 4) << line;
  // Stop from the pause ends the run as a stop of the program.
  Continue([] { g_Debugger.Stop(); });
  EXPECT_EQ(Finish(), COMMAND_STOP);
  EXPECT_EQ(g_Debugger.runState.load(), CDEBUGGER::STOP);
}

TEST_F(DebuggerStep, RegisterCurrentPositionAddsAnEveryHitBreakpoint)
{
  StartAtCall();
  EXPECT_TRUE(g_Debugger.RegisterCurrentPosition());
  ASSERT_EQ(g_Debugger.breakTable.GetCount(), 1);
  EXPECT_STREQ(g_Debugger.breakTable.GetCellText(0, BREAKPOINT::SCRIPT), "main.spt");
  EXPECT_STREQ(g_Debugger.breakTable.GetCellText(0, BREAKPOINT::LINE), "11");
  EXPECT_STREQ(g_Debugger.breakTable.GetCellText(0, BREAKPOINT::STOP_COUNTER), "");
  Continue([] { g_Debugger.Run(); });
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_FALSE(g_Debugger.RegisterCurrentPosition()) << "only from a pause";
  EXPECT_EQ(g_Debugger.breakTable.GetCount(), 1);
}

// The step-over anchor dies with its script: the step ends at the next breakable statement.
TEST_F(DebuggerStep, AnchorGoneWithItsScript)
{
  CSCRIPT* gone = new CSCRIPT;
  g_Debugger.stepOverScript = gone;
  g_Debugger.currentScript = gone;
  delete gone;
  EXPECT_EQ(g_Debugger.stepOverScript.load(), nullptr);
  EXPECT_EQ(g_Debugger.currentScript.load(), nullptr);
  SaveLoop();
  g_Debugger.runState = CDEBUGGER::STEP_OVER;
  Start("loop.spt");
  EXPECT_EQ(PausedLine(), 1);
  Continue([] { g_Debugger.Run(); });
  EXPECT_EQ(Finish(), COMMAND_END);
}
