// halvo.exe end to end on games that steer the engine with the system commands: the caption they
// set, read from outside; minimising; the quit question held back by a nested lock; the exit
// without a question.
#include <gtest/gtest.h>
#include <string>
#include "GameScript.h"

using namespace halvotest;

namespace {

void WaitForever(ScriptWriter& s)
{
  s.Add(WaitMs(50));
  s.Add(stmt::Jump(-1));
}

class SystemTest : public ::testing::Test {
protected:
  HWND Start(const ScriptWriter& main)
  {
    if (!CaptionGame("システム", main).WriteTo(folder_.Path()) || !game_.Start(folder_.Path())) return nullptr;
    return game_.WaitForWindow();
  }
  TempFolder folder_{"system"};
  GameProcess game_;
};

TEST_F(SystemTest, CaptionAndMinimizeAsTheGameAsks)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(Caption("x%d", {{item::Int(3)}}));
  s.Add(WaitMs(1000));
  s.Add(stmt::Code(CMD_WINDOW_MINIMIZE));
  s.Add(stmt::Code(CMD_IS_WINDOW_MINIMIZED));
  KeepResult(s, 1, 0);
  s.Add(Caption("min%d", {Global(0)}));
  WaitForever(s);
  HWND window = Start(s);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WaitForCaption(window, "x3")) << WindowCaption(window);
  EXPECT_TRUE(WaitForCaption(window, "min1")) << WindowCaption(window);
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
  s.Add(WaitMs(20));  // 4
  s.Add(stmt::Code(CMD_IS_QUIT_REQUESTED));
  s.Add(stmt::Code(CMD_PUSH_RESULT));
  s.Add(stmt::If({item::Result(1)}, -3));  // back to 4 until the close came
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
