// The popup commands as scripts run them: the ids of the items, and a choice read by
// PopupGetChosen as menu x 64 + item while a popup script runs (the hook takes it otherwise).
#include <windows.h>
#include <functional>
#include "RunLoopFixture.h"
#include "commands/popup/PopupCodes.h"
#include "game/MenuItems.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

constexpr int kMenu = 2;

class PopupCommandTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    g_PopupMenuItems[kMenu].Clear();
    g_PopupChoice = kNoChoice;
  }
  void TearDown() override
  {
    g_PopupMenuItems[kMenu].Clear();
    g_PopupChoice = kNoChoice;
    RunLoopTest::TearDown();
  }
};

TEST_F(PopupCommandTest, AChoiceReadsAsMenuTimes64PlusItemWhileAPopupScriptRuns)
{
  // Item 0's script waits for the next choice and reads it itself; the choice that started it
  // is used up already (g2).
  ScriptWriter reader;
  reader.Add(stmt::Function());
  reader.Add(Code(CMD_POPUP_GET_CHOSEN, {}));
  KeepResult(reader, KIND_INT, 2);
  reader.Add(stmt::Evaluate(Assign(G(9), I(2))));
  reader.Add(Code(CMD_WAIT_MS, {I(5)}));  // 5
  reader.Add(Code(CMD_POPUP_GET_CHOSEN, {}));
  KeepResult(reader, KIND_INT, 1);
  reader.Add(stmt::If(Bin(G(1), I(0), OP_GREATER_EQUAL), -4));
  reader.Add(stmt::Evaluate(Assign(G(0), I(1))));
  Save("reader.spt", reader);
  ScriptWriter w;
  w.Add(Code(CMD_POPUP_ADD_TEXT, {I(kMenu), S("読む")}));
  w.Add(Code(CMD_POPUP_ADD_TEXT, {I(kMenu), S("選ぶ")}));
  w.Add(Code(CMD_POPUP_ADD_ITEM, {I(kMenu), I(0), S("reader.spt")}));
  w.Add(stmt::Evaluate(Assign(G(9), I(1))));
  w.Add(Code(CMD_WAIT_MS, {I(5)}));  // 4
  w.Add(stmt::If(Bin(G(0), I(0), OP_GREATER), -1));
  Save("popup.spt", w);
  Int(0) = 0;
  Int(1) = -5;
  Int(2) = 0;
  Int(9) = 0;
  Start("popup.spt");
  ASSERT_TRUE(WaitUntil([&] { return Int(9) == 1; }));
  HMENU menu = g_PopupMenuItems[kMenu].GetHandle();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(PopupItemId(kMenu, 0)));
  EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(kPopupIdBase + kMenu * 64 + 1));
  g_PopupChoice = PopupItemId(kMenu, 0);
  ASSERT_TRUE(WaitUntil([&] { return Int(9) == 2; }));
  g_PopupChoice = PopupItemId(kMenu, 1);
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_EQ(Int(2), kNoChoice) << "its own choice is not read again";
  EXPECT_EQ(Int(1), kMenu * 64 + 1) << "not the position alone";
  EXPECT_EQ(g_PopupChoice.load(), kNoChoice);
}

// An item without a script: the hook uses the choice up before the next statement.
TEST_F(PopupCommandTest, TheHookUsesUpAChoiceWithoutAScript)
{
  ScriptWriter w;
  w.Add(Code(CMD_POPUP_ADD_TEXT, {I(kMenu), S("無")}));
  w.Add(Code(CMD_POPUP_ADD_ITEM, {I(kMenu), I(0), S("")}));
  w.Add(stmt::Evaluate(Assign(G(9), I(1))));
  w.Add(Code(CMD_WAIT_MS, {I(300)}));  // the choice comes meanwhile
  w.Add(stmt::Evaluate(Assign(G(9), I(2))));
  Save("unbound.spt", w);
  Int(9) = 0;
  g_PopupChoice = kNoChoice;
  Start("unbound.spt");
  ASSERT_TRUE(WaitUntil([&] { return Int(9) == 1; }));
  g_PopupChoice = PopupItemId(kMenu, 0);
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_EQ(g_PopupChoice.load(), kNoChoice);
}

}  // namespace
