// The profiler's statistics from scripts the run loop times, and the rules of its cells.
#include <gtest/gtest.h>
#include <string>
#include "RunLoopFixture.h"
#include "script/Debugger.h"
#include "script/GlobalCodes.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Switches the debug build, debug mode and profiler on around each test. These are globals, as is
// the profile table, so the table is emptied on both sides to keep rows from leaking into another
// test.
class DebuggerProfiler : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    g_DebugBuild = 1;
    g_Debugger.debugMode = 1;
    g_Debugger.SetProfilerOn(true);
    g_Debugger.profileTable.Clear();
  }
  void TearDown() override
  {
    RunLoopTest::TearDown();
    g_Debugger.SetProfilerOn(false);
    g_Debugger.profileTable.Clear();
    g_Debugger.debugMode = 0;
    g_DebugBuild = 0;
  }
  // The row of the pair; false when there is none.
  static bool Row(const char* script, const char* caller, PROFILE_ROW& row)
  {
    // The caller's row variable is also the scratch space of the search: after a false result it
    // holds whatever row was read last. The comparison through std::string makes the caller's name
    // match by case too.
    for (int i = 0; i < g_Debugger.profileTable.GetCount(); ++i)
      if (g_Debugger.profileTable.GetRow(i, row) && row.scriptName == script && row.callerName == caller &&
          std::string(row.callerName.GetString()) == caller)
        return true;
    return false;
  }
};

Statement CallF() { return stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("f.spt")}}); }

// A script that calls f.spt n times (g0 counts).
ScriptWriter Caller(int n)
{
  // Statements count from 0. The jump at 5 goes back 3 to the call at 2, and a failed test at 4
  // skips 2, past the end. The call comes before the test, so f.spt runs n times, and once even
  // for n = 0. f.spt must leave g0 alone.
  ScriptWriter w;
  w.Add(stmt::Function());
  w.Add(stmt::Evaluate(Assign(G(0), I(0))));
  w.Add(CallF());
  w.Add(stmt::Evaluate(Assign(G(0), Bin(G(0), I(1), OP_ADD))));
  w.Add(stmt::If(Bin(G(0), I(n), OP_LESS), 2));
  w.Add(stmt::Jump(-3));
  return w;
}

}  // namespace

TEST_F(DebuggerProfiler, OneRowPerScriptAndCallerWithEveryCallCounted)
{
  ScriptWriter f;
  f.Add(stmt::Function());
  f.Add(stmt::Evaluate(Assign(G(1), Bin(G(1), I(1), OP_ADD))));
  Save("f.spt", f, true);
  Save("a.spt", Caller(50), true);
  Save("b.spt", Caller(20), true);
  ScriptWriter main;
  main.Add(stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("a.spt")}}));
  main.Add(stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("b.spt")}}));
  Save("main.spt", main, true);
  EXPECT_EQ(Run("main.spt"), COMMAND_END);
  // f.spt adds 1 to g1 at each call: 50 from a.spt and 20 from b.spt.
  EXPECT_EQ(Int(1), 70);

  PROFILE_ROW fromA, fromB, a;
  ASSERT_TRUE(Row("f.spt", "a.spt", fromA));
  ASSERT_TRUE(Row("f.spt", "b.spt", fromB));
  ASSERT_TRUE(Row("a.spt", "main.spt", a));
  EXPECT_EQ(fromA.calls, 50);
  EXPECT_EQ(fromB.calls, 20);
  EXPECT_EQ(a.calls, 1);
  EXPECT_GE(fromA.maximum, fromA.minimum);
  EXPECT_GE(fromA.maximum, fromA.time);
  EXPECT_LE(fromA.minimum, fromA.time);
  double average = 0;
  EXPECT_TRUE(fromA.GetAverage(average));
  EXPECT_FALSE(a.GetAverage(average)) << "one sample has no mean of ten";

  // The page takes every waiting row once; then nothing until new samples.
  std::vector<CPROFILETABLE::CHANGE> changes;
  bool cleared = false;
  g_Debugger.profileTable.TakeChanges(true, false, changes, cleared);
  // The four pairs are f.spt under a.spt and b.spt, and those two under main.spt. The bound leaves
  // room for a row of main.spt itself.
  EXPECT_GE(changes.size(), 4u);
  g_Debugger.profileTable.TakeChanges(true, false, changes, cleared);
  // The vector still held the first batch when it was passed in, so TakeChanges must empty it too.
  EXPECT_TRUE(changes.empty());
}

TEST_F(DebuggerProfiler, AStopTurnsTheProfilerOffAndRecordsNothing)
{
  ScriptWriter spin;
  spin.Add(stmt::Function());
  spin.Add(stmt::Evaluate(Assign(G(1), Bin(G(1), I(1), OP_ADD))));
  // Jumps back to the addition for ever, so the call can end only through the stop.
  spin.Add(stmt::Jump(-1));
  Save("spin.spt", spin, true);
  ScriptWriter main;
  main.Add(stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("spin.spt")}}));
  Save("main.spt", main, true);
  Start("main.spt");
  // Once g1 has passed 100, the script is known to be inside the called spin.spt when the stop
  // comes.
  ASSERT_TRUE(WaitUntil([this] { return Int(1) > 100; }));
  g_ScriptThread.runFlag = 0;  // as the program's stop
  EXPECT_EQ(Finish(), COMMAND_STOP);
  EXPECT_EQ(g_ProfilerOn.load(), 0);
  // The call that was cut short leaves no row, so a partial time cannot distort the statistics.
  EXPECT_EQ(g_Debugger.profileTable.GetCount(), 0);
}

TEST(ProfileRow, CellsAverageAndRewriteInterval)
{
  PROFILE_ROW row;
  row.scriptName = "f.spt";
  row.callerName = "";
  row.Add(1.5);
  CSTRING cells[PROFILE_ROW::COLUMNS];
  row.FormatCells(true, cells);
  EXPECT_STREQ(cells[PROFILE_ROW::TIME].GetString(), "1.500000");
  EXPECT_STREQ(cells[PROFILE_ROW::AVERAGE].GetString(), "");
  EXPECT_STREQ(cells[PROFILE_ROW::CALLS].GetString(), "1");
  row.FormatCells(false, cells);
  // Without decimals the time is cut off, not rounded: 1.5 shows as "1".
  EXPECT_STREQ(cells[PROFILE_ROW::TIME].GetString(), "1");
  // The mean of the last ten, once ten came.
  for (int i = 1; i <= 12; ++i) row.Add(i);
  double average = 0;
  ASSERT_TRUE(row.GetAverage(average));
  // The samples 1.5, 1 and 2 have dropped out, leaving 75 / 10 = 7.5. The minimum, maximum and
  // call count still cover all 13 samples.
  EXPECT_DOUBLE_EQ(average, (3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12) / 10.0);
  EXPECT_DOUBLE_EQ(row.maximum, 12);
  EXPECT_DOUBLE_EQ(row.minimum, 1);
  EXPECT_EQ(row.calls, 13);

  // A row is due at once, then again only once more than 100 ms passed (the tick count may wrap).
  CPROFILETABLE table;
  // This tick lies 64 before the wrap to 0.
  EXPECT_TRUE(table.AddSample("s", "", 1.0, 0xffffffc0u));
  std::vector<CPROFILETABLE::CHANGE> changes;
  bool cleared = false;
  table.TakeChanges(false, false, changes, cleared);
  ASSERT_EQ(changes.size(), 1u);
  // The sum wraps to 36, exactly 100 ms later, which is not yet more than 100.
  EXPECT_FALSE(table.AddSample("s", "", 2.0, 0xffffffc0u + 100));
  table.TakeChanges(false, false, changes, cleared);
  EXPECT_TRUE(changes.empty()) << "waits for its 100 ms";
  // 0x30 is 48, so 64 + 48 = 112 ms have passed and the row is due. A plain comparison of the two
  // ticks would see time running backwards.
  EXPECT_TRUE(table.AddSample("s", "", 3.0, 0x30));
  EXPECT_TRUE(table.AddSample("S", "", 3.0, 0x30)) << "names differing in case are two rows, a new one due at once";
  EXPECT_EQ(table.GetCount(), 2);
  table.Clear();
  table.TakeChanges(true, false, changes, cleared);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(table.GetCount(), 0);
}

TEST(ProfileRow, ColumnsSortAsTextOrNumber)
{
  const struct {
    const char* a;
    const char* b;
    int column;
    int expected;
  } cases[] = {
      {"9", "10", PROFILE_ROW::MAXIMUM, -1},      {"10", "9", PROFILE_ROW::MAXIMUM, 1},
      {"1.5", "1.500000", PROFILE_ROW::TIME, 0},  {"b.spt", "A.SPT", PROFILE_ROW::SCRIPT, 1},
      {"a.spt", "A.SPT", PROFILE_ROW::CALLER, 0}, {"", "3", PROFILE_ROW::CALLS, -1},
  };
  // Number columns compare by value: 9 comes before 10, though as text "10" would come first, and
  // an empty cell sorts below 3. Name columns ignore case.
  for (const auto& c : cases) EXPECT_EQ(CompareProfilerCells(c.a, c.b, c.column), c.expected) << c.a << " " << c.b;
}
