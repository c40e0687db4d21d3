// Array statements and operator-slot programs as scripts run them, with the bound violations and
// the other fatal reports in child processes whose error box the player stand-in answers.
#include <functional>
#include "ChildProcess.h"
#include "commands/global/ArrayRange.h"
#include "commands/global/OperatorSlot.h"
#include "RunLoopFixture.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Cases that store a result put Push before this, as the value has to be pushed before an
// expression can use it.
Statement ResultTo(int g) { return stmt::Evaluate(Assign(G(g), {item::Result(KIND_INT)})); }
Statement Push() { return stmt::Code(CMD_PUSH_RESULT); }

struct ArrayCase {
  const char* name;
  // Loaded into the global array before the run; after lists all ten elements, so a write outside
  // the intended range shows up too.
  std::vector<int32_t> before;
  std::function<void(ScriptWriter&)> build;
  std::vector<int32_t> after;
  int32_t g0;  // the int register, when the case stores it in g0
};

TEST_F(RunLoopTest, ArrayStatementsOnGlobalArrays)
{
  const ArrayCase cases[] = {
      {"FillToTheEnd",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       [](ScriptWriter& w) {
         w.Add(Code(CMD_ARRAY_FILL, {A(3), I(9), I(0)}));
       },
       {0, 0, 0, 9, 9, 9, 9, 9, 9, 9},
       0},
      {"SetList",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       [](ScriptWriter& w) {
         // The values go to consecutive elements from the one given: 1, 2, 3 land in arr[2] to
         // arr[4].
         w.Add(Code(CMD_ARRAY_SET_LIST, {A(2), I(1), I(2), I(3)}));
       },
       {0, 0, 1, 2, 3, 0, 0, 0, 0, 0},
       0},
      {"OverlappingCopyAsThroughABuffer",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       [](ScriptWriter& w) {
         // Count 0 copies what fits: nine elements move up by one and the old last value drops
         // out.
         w.Add(Code(CMD_ARRAY_COPY, {A(1), A(0), I(0)}));
       },
       {0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
       0},
      {"UpdateWhereCountsChanges",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       [](ScriptWriter& w) {
         w.Add(Code(CMD_ARRAY_UPDATE_WHERE, {A(0), I(ARRAYTEST_ALWAYS), I(0), I(ARRAYOP_ADD), I(5), I(0)}));
         w.Add(Push());
         w.Add(ResultTo(0));
       },
       {6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       10},
      {"FindNthFromTheEnd",
       {3, 1, 3, 1, 3, 0, 0, 0, 0, 0},
       [](ScriptWriter& w) {
         // The range is the four elements from arr[1]: 1, 3, 1, 3. The first hit from the end is
         // arr[4], reported relative to the start as 4 - 1 = 3.
         w.Add(Code(CMD_ARRAY_FIND_NTH,
                    {A(1), I(ARRAYTEST_EQUAL | kArrayTestBackward), I(3), I(ARRAYOP_FIRST), I(0), I(3), I(4), I(1)}));
         w.Add(Push());
         w.Add(ResultTo(0));
       },
       {3, 1, 3, 1, 3, 0, 0, 0, 0, 0},
       3},
      {"SortAscending",
       {5, 3, 9, 1, 7, 0, 0, 0, 0, 0},
       [](ScriptWriter& w) {
         // The count of 5 keeps the trailing zeros out of the sort; over the whole array they
         // would come first.
         w.Add(Code(CMD_ARRAY_SORT, {A(0), I(0), I(ARRAYPAIR_BOTH), I(0), I(ARRAYOP_FIRST), I(0), I(5)}));
       },
       {1, 3, 5, 7, 9, 0, 0, 0, 0, 0},
       0},
      {"DivideByZeroKeepsTheElement",
       {8, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       [](ScriptWriter& w) {
         w.Add(Code(CMD_ARRAY_UPDATE_WHERE, {A(0), I(ARRAYTEST_ALWAYS), I(0), I(ARRAYOP_DIVIDE), I(0), I(1)}));
       },
       {8, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0},
      {"SlotProgramSumsThroughAPointer",
       {1, 2, 3, 4, 0, 0, 0, 0, 0, 0},
       [](ScriptWriter& w) {
         w.Add(Code(CMD_SLOT_CLEAR, {I(7)}));
         // Binds pointer 1 of slot 7 to arr[0] with step 1, so four passes read 1, 2, 3 and 4.
         // Starting from 100, r9 becomes 101, 103, 106 and 110.
         w.Add(Code(CMD_SLOT_BIND_ARRAY, {I(7), I(1), A(0), I(1)}));
         w.Add(Code(CMD_SLOT_SET_REGISTER, {I(7), I(9), I(100)}));
         w.Add(Code(CMD_SLOT_ADD_INSTRUCTION, {I(7), I(9), I(9), I(SLOTOP_ADD), I(1)}));  // r9 += *p1
         w.Add(Code(CMD_SLOT_RUN, {I(7), I(4)}));
         // The run's own result, the 4 passes, is what reaches g0. It is stored before the slot is
         // cleared and used again, and the second run's result is not kept.
         w.Add(Push());
         w.Add(ResultTo(0));
         w.Add(Code(CMD_SLOT_CLEAR, {I(7)}));
         w.Add(Code(CMD_SLOT_BIND_ARRAY, {I(7), I(2), A(9), I(-1)}));
         w.Add(Code(CMD_SLOT_SET_REGISTER, {I(7), I(10), I(110)}));
         w.Add(Code(CMD_SLOT_ADD_INSTRUCTION, {I(7), I(2), I(10), I(SLOTOP_MOVE), I(0)}));  // *p2 := r10
         w.Add(Code(CMD_SLOT_SET_MODE, {I(7), I(0)}));
         w.Add(Code(CMD_SLOT_RUN, {I(7), I(1)}));
       },
       {1, 2, 3, 4, 0, 0, 0, 0, 0, 110},
       4},
  };
  for (const ArrayCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the array and g0 are set anew for each. The file name
    // differs per case, so a script loaded earlier cannot be taken for this one.
    for (int i = 0; i < 10; ++i) Arr(i) = c.before[i];
    Int(0) = 0;
    ScriptWriter w;
    c.build(w);
    const std::string file = std::string(c.name) + ".spt";
    Save(file, w);
    EXPECT_EQ(Run(file), COMMAND_END);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Arr(i), c.after[i]) << "arr[" << i << "]";
    EXPECT_EQ(Int(0), c.g0);
  }
}

// Each runs a statement that must stop the program with the message.
struct FatalCase {
  const char* test;
  // Only a part of the box text has to match, so some rows leave out the numbers that follow.
  const char* message;
};

TEST(RunLoopFatal, ReportsAndStops)
{
  const FatalCase cases[] = {
      {"IndexEntryPastTheData", "配列[ arr ]の領域を超えてアクセスしました。\nIndex = 12 Num = 10"},
      {"SetListPastTheEnd", "配列[ arr ]の領域を超えてアクセスしました。\nIndex = 10 Num = 10"},
      {"SlotPointerWalksOff", "配列[ arr ]の領域を超えてアクセスしました。"},
      {"SlotNumberOutOfRange", "1 番目の引数は設定範囲を超えています。"},
      {"RecursiveCall", "関数の再帰呼び出しはサポートされていません。"},
      {"GotoOutsideTheLabels", "1 番目の引数は設定範囲を超えています。"},
      {"NegativePosition", "実行位置が不正です"},
      {"MissingFormatValue", "可変長文字列の引数の個数が足りません"},
      {"RandomMaxBelowMin", "引数の値が不正です Max = 1 Min = 5"},
  };
  for (const FatalCase& c : cases) {
    // Each case needs a process of its own, because the report ends the program. The second
    // argument is the title of the error box to wait for.
    const ChildRun run = RunTestInChild(std::string("RunLoopTest.DISABLED_") + c.test, "ランタイムエラー");
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.box.found) << c.test;
    EXPECT_NE(run.box.text.find(c.message), std::string::npos) << c.test << ": " << run.box.text;
    // Exit codes are unsigned on Windows, so -1 is compared as 0xFFFFFFFF.
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1)) << c.test;
  }
}

TEST_F(RunLoopTest, DISABLED_IndexEntryPastTheData)
{
  // The same array serves as data and as index list: entry 0 holds 12, which lies past the ten
  // elements.
  Arr(0) = 12;
  ScriptWriter w;
  w.Add(Code(CMD_ARRAY_UPDATE_WHERE_INDEXED, {A(0), A(0), I(ARRAYTEST_ALWAYS), I(0), I(ARRAYOP_ADD), I(1), I(1)}));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_SetListPastTheEnd)
{
  ScriptWriter w;
  // Only arr[8] and arr[9] are left for three values, so the third would go to index 10.
  w.Add(Code(CMD_ARRAY_SET_LIST, {A(8), I(1), I(2), I(3)}));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_SlotPointerWalksOff)
{
  ScriptWriter w;
  // The pointer starts two elements before the end with step 1, so the five passes asked for below
  // run out of array on the third.
  w.Add(Code(CMD_SLOT_BIND_ARRAY, {I(0), I(1), A(8), I(1)}));
  w.Add(Code(CMD_SLOT_ADD_INSTRUCTION, {I(0), I(9), I(1), I(SLOTOP_MOVE), I(0)}));
  w.Add(Code(CMD_SLOT_RUN, {I(0), I(5)}));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_SlotNumberOutOfRange)
{
  ScriptWriter w;
  // 256 is outside the slot range. The message names the argument by its place, counted from 1.
  w.Add(Code(CMD_SLOT_CLEAR, {I(256)}));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_RecursiveCall)
{
  ScriptWriter w;
  w.Add(stmt::Function());
  // The script calls its own file, so the call meets a script that is still running.
  w.Add(Code(CMD_CALL, {I(1), S("f.spt")}));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_GotoOutsideTheLabels)
{
  ScriptWriter w;
  // One label is defined, and numbering starts at 0, so a jump to label 1 has no target.
  w.Label(0);
  w.Add(stmt::Goto(1));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_NegativePosition)
{
  ScriptWriter w;
  w.Add(stmt::Jump(-3));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_MissingFormatValue)
{
  ScriptWriter w;
  // The first I(1) stands before the name as in the other calls. Only the last one is a format
  // value, so the second %d has none.
  w.Add(Code(CMD_CALL, {I(1), S("f%d%d.spt"), I(1)}));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_RandomMaxBelowMin)
{
  ScriptWriter w;
  // The maximum comes first, then the minimum, which is why the message reads Max = 1 Min = 5.
  w.Add(Code(CMD_MATH_RANDOM, {I(1), I(5)}));
  Save("f.spt", w);
  Run("f.spt");
}

}  // namespace
