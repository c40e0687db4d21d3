// halvo.exe end to end on games that steer the engine with the system commands: the caption they
// set, read from outside; minimising; the save screen asked for with none to show; the quit
// question held back by a nested lock; the exit without a question.
#include <gtest/gtest.h>
#include <string>
#include "GameBuilder.h"
#include "GameProcess.h"
#include "commands/system/SystemCodes.h"

using namespace halvotest;

namespace {

Statement Caption(const std::string& format, std::vector<Expr> values = {})
{
  std::vector<Expr> args = {{item::Str(format)}};
  for (Expr& v : values) args.push_back(v);
  return stmt::Code(CMD_SET_WINDOW_CAPTION, args);
}
Statement WaitMs(int ms) { return stmt::Code(CMD_WAIT_MS, {{item::Int(ms)}}); }
Expr Global(int i) { return {item::Global(0, i)}; }
// global := the int or bool register of the statement before.
void Keep(ScriptWriter& s, int kind, int global)
{
  s.Add(stmt::Code(CMD_PUSH_RESULT));
  s.Add(stmt::Evaluate({item::Global(0, global), item::Result(kind), item::Op(OP_ASSIGN)}));
}
void WaitForever(ScriptWriter& s)
{
  s.Add(WaitMs(50));
  s.Add(stmt::Jump(-1));
}

GameBuilder SystemGame(const ScriptWriter& main)
{
  GameBuilder game;
  game.hvi.Caption("システム");
  game.hvi.displayMode = 1;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  for (int i = 0; i < 3; ++i) game.global.globals.Add(0, Decl::Var("g" + std::to_string(i)));
  game.Script("main.spt", main);
  return game;
}

bool WaitForCaption(HWND window, const std::string& caption, DWORD timeoutMs = 10000)
{
  const DWORD start = GetTickCount();
  do {
    if (WindowCaption(window) == caption) return true;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return false;
}

class SystemTest : public ::testing::Test {
protected:
  HWND Start(const ScriptWriter& main)
  {
    if (!SystemGame(main).WriteTo(folder_.Path()) || !game_.Start(folder_.Path())) return nullptr;
    return game_.WaitForWindow();
  }
  TempFolder folder_{"system"};
  GameProcess game_;
};

TEST_F(SystemTest, CaptionSaveScreenAndMinimizeAsTheGameAsks)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(Caption("x%d", {{item::Int(3)}}));
  s.Add(WaitMs(1000));
  // No save screen to show: it closes at once, no slot chosen.
  s.Add(stmt::Code(CMD_OPEN_SYSTEM_SCREEN, {{item::Int(5)}}));
  s.Add(stmt::Code(CMD_GET_SAVE_SCREEN_SLOT));
  Keep(s, 0, 1);
  s.Add(stmt::Code(CMD_WINDOW_MINIMIZE));
  s.Add(stmt::Code(CMD_IS_WINDOW_MINIMIZED));
  Keep(s, 1, 0);
  s.Add(Caption("min%d slot%d", {Global(0), Global(1)}));
  WaitForever(s);
  HWND window = Start(s);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WaitForCaption(window, "x3")) << WindowCaption(window);
  EXPECT_TRUE(WaitForCaption(window, "min1 slot-1")) << WindowCaption(window);
  EXPECT_TRUE(IsIconic(window));
  CloseAndQuit(game_, window);
}

// The player closes the window inside two nested locked stretches: the question comes only after
// the unlock that ends the outer one.
TEST_F(SystemTest, NestedLockHoldsTheQuitQuestionUntilTheLastUnlock)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_SYSTEM_LOCK, {Global(0)}));
  s.Add(stmt::Code(CMD_SYSTEM_LOCK, {Global(0)}));
  s.Add(Caption("locked"));
  s.Add(WaitMs(20));                                  // 4
  s.Add(stmt::Code(CMD_IS_QUIT_REQUESTED));
  s.Add(stmt::Code(CMD_PUSH_RESULT));
  s.Add(stmt::If({item::Result(1)}, -3));             // back to 4 until the close came
  s.Add(stmt::Code(CMD_SYSTEM_UNLOCK, {Global(0)}));
  s.Add(Caption("inner%d", {Global(0)}));
  s.Add(WaitMs(1500));
  s.Add(stmt::Code(CMD_SYSTEM_UNLOCK, {Global(0)}));
  WaitForever(s);
  HWND window = Start(s);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForCaption(window, "locked"));
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitForCaption(window, "inner1"));
  EXPECT_FALSE(Answer(game_, "確認", IDNO, 1000).found) << "asked while a stretch still held the lock";
  ASSERT_TRUE(Answer(game_, "確認", IDYES).found);
  ASSERT_TRUE(game_.WaitForExit());
  EXPECT_EQ(game_.ExitCode(), 0u);
}

TEST_F(SystemTest, SystemExitEndsTheGameWithZeroAndAsksNothing)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_SYSTEM_EXIT));
  WaitForever(s);
  ASSERT_NE(Start(s), nullptr);
  ASSERT_TRUE(game_.WaitForExit());
  EXPECT_EQ(game_.ExitCode(), 0u);
}

}  // namespace
