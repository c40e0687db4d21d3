// Waits, programs, message boxes and the quit question, run on the script thread; the boxes come
// from the test's UI thread and are answered as the player would.
#include "ChildProcess.h"
#include "Player.h"
#include "host/MenuItems.h"
#include "RunLoopFixture.h"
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
  w.Add(stmt::Code(CMD_WAIT_MS, {Bin(I(100), I(150), OP_ADD)}));   // the expression gives 250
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

TEST_F(RunLoopTest, SystemLockHoldsTheQuitRequest)
{
  ScriptWriter w;
  w.Flags(1, 0, 0);   // the system lock while it runs
  w.Add(stmt::Code(CMD_WAIT_MS, {I(150)}));
  w.Add(Set(1, 1));
  Save("locked.spt", w);
  g_QuitRequest = 1;   // no window: it would be dropped at once if it were looked at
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
  item.Add(stmt::Code(CMD_ARRAY_FILL, {A(0), I(7), I(3)}));   // its own arguments: arr[0..2] := 7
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
  while (!g_InfoBoxRequest.busy.load() && GetTickCount() - start < 10000) Sleep(5);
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

}  // namespace
