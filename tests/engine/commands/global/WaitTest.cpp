// Waits, programs, message boxes and the quit question, run on the script thread; the boxes come
// from the test's UI thread and are answered as the player would.
#include "ChildProcess.h"
#include "Player.h"
#include "bridge/RequestChannel.h"
#include "game/MenuItems.h"
#include "RunLoopFixture.h"
#include "script/Operator.h"
#include "script/Script.h"
#include "core/cClock.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

Statement Set(int g, int32_t v) { return stmt::Evaluate(Assign(G(g), I(v))); }

TEST_F(RunLoopTest, WaitsRunOnTheMillisecondClock)
{
  ScriptWriter w;
  w.Add(stmt::Code(CMD_WAIT_MS, {I(-5)}));
  w.Add(stmt::Code(CMD_WAIT_MS, {Bin(I(100), I(150), OP_ADD)}));  // the expression gives 250
  Save("wait.spt", w);
  const double start = GetPerformanceMilliseconds();
  EXPECT_EQ(Run("wait.spt"), COMMAND_END);
  const double spent = GetPerformanceMilliseconds() - start;
  EXPECT_GE(spent, 249.0);
  EXPECT_LT(spent, 2000.0);
}

TEST_F(RunLoopTest, ChildProgramIsWaitedFor)
{
  const std::string child = ProgramBeside("process_child.exe");
  // The path is the program itself; without arguments it runs for 300 ms.
  ScriptWriter w;
  w.Add(stmt::Code(CMD_RUN_PROGRAM_WAIT, {S(child)}));
  w.Add(Set(1, 1));
  w.Add(stmt::Code(CMD_RUN_PROGRAM, {S(child)}));
  w.Add(Set(2, 2));
  Save("prog.spt", w);
  const double start = GetPerformanceMilliseconds();
  EXPECT_EQ(Run("prog.spt"), COMMAND_END);
  EXPECT_GE(GetPerformanceMilliseconds() - start, 290.0);
  EXPECT_EQ(Int(1), 1);
  EXPECT_EQ(Int(2), 2);
}

TEST_F(RunLoopTest, MessageBoxesRoundTripThroughWindowRequests)
{
  UiThread ui;
  ScriptWriter w;
  // ShowMessage("題名", "score %d", g0), then ShowMessageEx(3, 2, "確認", "again?"), answer to g1.
  w.Add(Set(0, 120));
  w.Add(stmt::Code(CMD_SHOW_MESSAGE, {S("題名"), S("score %d"), G(0)}));
  w.Add(Set(2, 1));
  w.Add(stmt::Code(CMD_SHOW_MESSAGE_EX, {I(3), I(2), S("問い"), S("again?")}));
  w.Add(stmt::Code(CMD_PUSH_RESULT));
  w.Add(stmt::Evaluate(Assign(G(1), {item::Result(KIND_INT)})));
  Save("box.spt", w);
  Start("box.spt");
  const BoxSeen info = AnswerBox(GetCurrentProcessId(), IDOK, 10000, "題名");
  EXPECT_TRUE(info.found);
  EXPECT_EQ(info.text, "score 120");
  const BoxSeen query = AnswerBox(GetCurrentProcessId(), IDNO, 10000, "問い");
  EXPECT_TRUE(query.found);
  EXPECT_EQ(query.text, "again?");
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_EQ(Int(2), 1);
  EXPECT_EQ(Int(1), IDNO - 1);
}

TEST_F(RunLoopTest, QuitQuestionNoGoesOnYesStops)
{
  UiThread ui;
  ScriptWriter w;
  w.Add(stmt::Evaluate(Bin(G(0), I(1), OP_ADD_ASSIGN)));
  w.Add(stmt::Code(CMD_WAIT_MS, {I(5)}));
  w.Add(stmt::Jump(-2));
  Save("loop.spt", w);
  Start("loop.spt");
  g_QuitRequest = 1;
  const BoxSeen no = AnswerBox(GetCurrentProcessId(), IDNO, 10000, "確認");
  EXPECT_TRUE(no.found);
  EXPECT_EQ(no.text, "終了します。\nよろしいですか？");
  // After No the request is cleared and the loop goes on.
  const DWORD start = GetTickCount();
  while (g_QuitRequest.load() && GetTickCount() - start < 10000) Sleep(5);
  EXPECT_EQ(g_QuitRequest.load(), 0);
  const int32_t before = Int(0);
  Sleep(100);
  EXPECT_GT(Int(0), before);
  EXPECT_TRUE(IsRunning());
  g_QuitRequest = 1;
  EXPECT_TRUE(AnswerBox(GetCurrentProcessId(), IDYES, 10000, "確認").found);
  EXPECT_EQ(Finish(), COMMAND_STOP);
}

// Once the shutdown has begun no box opens: the boxes and the quit question posted then are
// answered at once, and a box statement already waiting goes on without its answer.
TEST_F(RunLoopTest, RequestsPostedWhileTheGameShutsDownReturnAtOnce)
{
  UiThread ui;
  ScriptWriter w;
  w.Add(stmt::Code(CMD_SHOW_MESSAGE, {S("閉じる前"), S("waiting")}));
  w.Add(Set(1, 1));
  // Holds until the test has closed and asked to quit, so that the question is posted only then.
  w.Add(stmt::Code(CMD_WAIT_MS, {I(5)}));
  w.Add(stmt::If(Bin(G(3), I(0), OP_GREATER), -1));
  w.Add(stmt::Code(CMD_SHOW_MESSAGE, {S("閉じる"), S("late")}));
  w.Add(stmt::Code(CMD_SHOW_MESSAGE_EX, {I(0), I(0), S("閉じる"), S("late")}));
  w.Add(Set(2, 1));
  Save("late.spt", w);
  Start("late.spt");
  const DWORD start = GetTickCount();
  while (!g_InfoBoxRecords.AnyShowing() && GetTickCount() - start < 10000) Sleep(5);
  ASSERT_TRUE(g_InfoBoxRecords.AnyShowing());
  const DWORD closed = GetTickCount();
  g_RequestChannel.Close();  // what the shutdown does first
  // Only after the close: a question posted before it is one the UI thread may still show.
  g_QuitRequest = 1;
  Int(3) = 1;
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_LT(GetTickCount() - closed, 2000u) << "no wait for the open box or a later one";
  EXPECT_EQ(Int(1), 1);
  EXPECT_EQ(Int(2), 1);
  EXPECT_EQ(g_QuitRequest.load(), 0) << "no window to ask: dropped";
  // The box the shutdown gave up is still up; closing it later answers nobody.
  EXPECT_TRUE(AnswerBox(GetCurrentProcessId(), IDOK, 10000, "閉じる前").found);
}

TEST_F(RunLoopTest, SystemLockHoldsTheQuitRequest)
{
  ScriptWriter w;
  w.Flags(1, 0, 0);  // the system lock while it runs
  w.Add(stmt::Code(CMD_WAIT_MS, {I(150)}));
  w.Add(Set(1, 1));
  Save("locked.spt", w);
  g_QuitRequest = 1;  // no window: it would be dropped at once if it were looked at
  EXPECT_EQ(Run("locked.spt"), COMMAND_END);
  EXPECT_EQ(Int(1), 1);
  EXPECT_EQ(g_QuitRequest.load(), 1);
  EXPECT_EQ(g_SystemLock.load(), 0);
  g_QuitRequest = 0;
}

TEST_F(RunLoopTest, EndCallFunctionRunsInsteadOfTheQuestion)
{
  ScriptWriter endCall;
  endCall.Add(Set(3, 33));
  Save("endcall.spt", endCall);
  ScriptWriter w;
  w.Add(stmt::Code(CMD_WAIT_MS, {I(20)}));
  w.Add(Set(1, 1));
  Save("main.spt", w);
  LoadScript(nullptr, "endcall.spt");
  g_EndCallFunction = "endcall.spt";
  g_QuitRequest = 1;
  EXPECT_EQ(Run("main.spt"), COMMAND_END);
  g_EndCallFunction.Clear();
  EXPECT_EQ(Int(3), 33);
  EXPECT_EQ(Int(1), 1);
  EXPECT_EQ(g_QuitRequest.load(), 0);
}

TEST_F(RunLoopTest, MenuScriptEvaluatesItsOwnArgumentsWhileABoxWaits)
{
  UiThread ui;
  ScriptWriter item;
  item.Add(stmt::Evaluate(Assign(G(4), I(44))));
  item.Add(stmt::Code(CMD_ARRAY_FILL, {A(0), I(7), I(3)}));  // its own arguments: arr[0..2] := 7
  Save("item.spt", item);
  static CSCRIPT* itemScript;
  itemScript = LoadScript(nullptr, "item.spt");
  g_MenuItemScript = [](int menu, int index) -> CSCRIPT* { return menu == 1 && index == 2 ? itemScript : nullptr; };

  ScriptWriter w;
  w.Add(stmt::Code(CMD_SHOW_MESSAGE, {S("待つ"), S("wait")}));
  w.Add(Set(1, 1));
  Save("main.spt", w);
  Start("main.spt");
  // The box is up: the menu choice runs the item's script between two passes of the box.
  const DWORD start = GetTickCount();
  while (!g_InfoBoxRecords.AnyShowing() && GetTickCount() - start < 10000) Sleep(5);
  g_MenuChoice = MenuItemId(1, 2);
  while (g_MenuChoice.load() != kNoChoice && GetTickCount() - start < 10000) Sleep(5);
  EXPECT_EQ(Int(4), 44);
  EXPECT_EQ(Arr(0), 7);
  EXPECT_EQ(Arr(2), 7);
  EXPECT_EQ(Arr(3), 0);
  EXPECT_TRUE(AnswerBox(GetCurrentProcessId(), IDOK, 10000, "待つ").found);
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_EQ(Int(1), 1);
  g_MenuItemScript = nullptr;
}

// A menu script's box while the outer statement's box of the same kind is up: each box keeps
// its own record, and the outer statement, answered, shows no second box.
TEST_F(RunLoopTest, BoxOfAMenuScriptOverAnOuterBoxOfTheSameKind)
{
  UiThread ui;
  ScriptWriter item;
  item.Add(stmt::Code(CMD_SHOW_MESSAGE, {S("内"), S("inner %d"), I(2)}));
  item.Add(Set(4, 44));
  Save("item.spt", item);
  static CSCRIPT* itemScript;
  itemScript = LoadScript(nullptr, "item.spt");
  g_MenuItemScript = [](int menu, int index) -> CSCRIPT* { return menu == 0 && index == 3 ? itemScript : nullptr; };

  ScriptWriter w;
  w.Add(stmt::Code(CMD_SHOW_MESSAGE, {S("外"), S("outer %d"), I(1)}));
  w.Add(Set(1, 1));
  Save("main.spt", w);
  Start("main.spt");
  const DWORD start = GetTickCount();
  while (!g_InfoBoxRecords.AnyShowing() && GetTickCount() - start < 10000) Sleep(5);
  g_MenuChoice = 3;
  const BoxSeen inner = AnswerBox(GetCurrentProcessId(), IDOK, 10000, "内");
  EXPECT_TRUE(inner.found);
  EXPECT_EQ(inner.text, "inner 2");
  while (Int(4) != 44 && GetTickCount() - start < 10000) Sleep(5);
  EXPECT_EQ(Int(1), 0) << "the outer statement still waits for its box";
  const BoxSeen outer = AnswerBox(GetCurrentProcessId(), IDOK, 10000, "外");
  EXPECT_TRUE(outer.found);
  EXPECT_EQ(outer.text, "outer 1");
  // A second outer box would hold the script: it ends without one.
  EXPECT_EQ(Finish(5000), 2);
  EXPECT_EQ(Int(1), 1);
  g_MenuItemScript = nullptr;
}

// A menu choice whose item script is the one running stays chosen for later, not used up.
TEST_F(RunLoopTest, MenuChoiceOfARunningScriptIsKept)
{
  ScriptWriter w;
  w.Add(stmt::Evaluate(Bin(G(3), I(1), OP_ADD_ASSIGN)));
  w.Add(stmt::Code(CMD_WAIT_MS, {I(5)}));
  w.Add(stmt::If(Bin(G(2), I(0), OP_EQUAL), 2));  // g2 == 0: round again
  w.Add(stmt::Jump(-2));
  Save("loop.spt", w);
  static CSCRIPT* itemScript;
  itemScript = LoadScript(nullptr, "loop.spt");
  g_MenuItemScript = [](int menu, int index) -> CSCRIPT* { return menu == 0 && index == 1 ? itemScript : nullptr; };
  Start("loop.spt");
  const DWORD start = GetTickCount();
  while (Int(3) != 1 && GetTickCount() - start < 10000) Sleep(5);
  g_MenuChoice = 1;
  Sleep(200);
  EXPECT_EQ(g_MenuChoice.load(), 1);
  EXPECT_EQ(Int(3), 1) << "the running script was not entered again";
  Int(2) = 1;
  EXPECT_EQ(Finish(), 2);
  EXPECT_EQ(g_MenuChoice.load(), 1);
  g_MenuChoice = -1;
  g_MenuItemScript = nullptr;
}

// Values past the 64th of a formatted text are taken as well.
TEST_F(RunLoopTest, FormattedTextTakesEveryValue)
{
  UiThread ui;
  std::vector<Expr> args = {S("多い"), S("")};
  std::string format, expected;
  for (int i = 0; i < 70; ++i) {
    format += "%d";
    expected += std::to_string(i % 10);
    args.push_back(I(i % 10));
  }
  args[1] = S(format);
  ScriptWriter w;
  w.Add(stmt::Code(CMD_SHOW_MESSAGE, args));
  Save("many.spt", w);
  Start("many.spt");
  const BoxSeen box = AnswerBox(GetCurrentProcessId(), IDOK, 10000);
  EXPECT_EQ(box.caption, "多い");
  EXPECT_EQ(box.text, expected);
  EXPECT_EQ(Finish(), 2);
}

}  // namespace
