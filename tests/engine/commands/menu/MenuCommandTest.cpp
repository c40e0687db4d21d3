// The menu commands as scripts run them: a chosen item runs its bound script once, an unbound
// choice is read once, the items' states and texts, and the 65th item of a menu refused.
#include <windows.h>
#include <string>
#include "RunLoopFixture.h"
#include "commands/menu/MenuCodes.h"
#include "game/MenuItems.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Menu statements run from scripts, and their effect is checked in registers, in the shared
// g_MenuChoice and through the Win32 menu calls. The menus and the pending choice are global, so
// the fixture clears them around each test. In the first test the test thread plays the user: the
// script reports its progress in g9, and the test answers by setting g_MenuChoice. The overfull
// menu ends the program, so that script runs in a child process.
constexpr int kMenu = 3;  // the menu bar's own menus 0 and 1 are left alone

class MenuCommandTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    g_MenuItems[kMenu].Clear();
    g_MenuItems[kMenu + 1].Clear();
    g_MenuChoice = kNoChoice;
  }
  void TearDown() override
  {
    g_MenuItems[kMenu].Clear();
    g_MenuItems[kMenu + 1].Clear();
    g_MenuChoice = kNoChoice;
    RunLoopTest::TearDown();
  }
};

TEST_F(MenuCommandTest, ABoundItemRunsOncePerChoiceAndAnUnboundChoiceIsReadOnce)
{
  ScriptWriter item;
  item.Add(stmt::Function());
  // Adds 1 to g0 on each run, so g0 counts how often the bound script ran.
  item.Add(stmt::Evaluate(Bin(G(0), I(1), OP_ADD_ASSIGN)));
  Save("item_m.spt", item);
  ScriptWriter w;
  w.Add(Code(CMD_MENU_ADD_TEXT, {I(kMenu), S("一")}));
  w.Add(Code(CMD_MENU_ADD_TEXT, {I(kMenu), S("二")}));
  w.Add(Code(CMD_MENU_ADD_ITEM, {I(kMenu), I(0), S("item_m.spt")}));
  w.Add(stmt::Evaluate(Assign(G(9), I(1))));
  w.Add(Code(CMD_WAIT_MS, {I(5)}));  // 4: until the item ran
  // The jump counts from the If itself: while g0 is 0, statement 5 goes back by 1 to the wait at
  // 4.
  w.Add(stmt::If(Bin(G(0), I(0), OP_GREATER), -1));
  w.Add(stmt::Evaluate(Assign(G(9), I(2))));
  w.Add(Code(CMD_WAIT_MS, {I(5)}));  // 7: until a choice is read
  w.Add(Code(CMD_MENU_GET_CHOSEN, {}));
  KeepResult(w, KIND_INT, 1);
  // Polls until a choice is read, which relies on kNoChoice being below 0.
  w.Add(stmt::If(Bin(G(1), I(0), OP_GREATER_EQUAL), -4));
  w.Add(Code(CMD_MENU_GET_CHOSEN, {}));
  KeepResult(w, KIND_INT, 2);
  Save("menu.spt", w);
  // The registers serve as signals between script and test, so they are zeroed before the script
  // starts.
  Int(0) = 0;
  Int(9) = 0;
  Start("menu.spt");
  // g9 turns 1 only after the item is bound, so the choice cannot come too early.
  ASSERT_TRUE(WaitUntil([&] { return Int(9) == 1; }));
  g_MenuChoice = MenuItemId(kMenu, 0);
  // g9 turns 2 only once g0 has risen, so the second choice is made after the bound script ran.
  ASSERT_TRUE(WaitUntil([&] { return Int(9) == 2; }));
  EXPECT_EQ(g_MenuChoice.load(), kNoChoice) << "the hook took the choice it ran";
  g_MenuChoice = MenuItemId(kMenu, 1);
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_EQ(Int(0), 1) << "the bound script ran once";
  EXPECT_EQ(Int(1), MenuItemId(kMenu, 1));
  EXPECT_EQ(Int(2), kNoChoice) << "read once";
}

TEST_F(MenuCommandTest, ItemsTakeTheirStatesTextsAndSubmenus)
{
  ScriptWriter w;
  w.Add(Code(CMD_MENU_ADD_TEXT, {I(kMenu), S("上")}));
  w.Add(Code(CMD_MENU_ADD_TEXT, {I(kMenu), S("下")}));
  w.Add(Code(CMD_MENU_ADD_TEXT, {I(kMenu + 1), S("中")}));
  w.Add(Code(CMD_MENU_CHECK, {I(kMenu), I(0), B(true)}));
  w.Add(Code(CMD_MENU_ENABLE, {I(kMenu), I(0), B(false)}));
  w.Add(Code(CMD_MENU_SET_TEXT, {I(kMenu), I(1), S("新")}));
  w.Add(Code(CMD_MENU_GET_TEXT, {I(kMenu), I(1), Gs(0)}));
  w.Add(Code(CMD_MENU_ATTACH_SUBMENU, {I(kMenu), I(1), I(kMenu + 1)}));
  Save("states.spt", w);
  EXPECT_EQ(Run("states.spt"), COMMAND_END);
  HMENU menu = g_MenuItems[kMenu].GetHandle();
  ASSERT_NE(menu, nullptr);
  const UINT state = GetMenuState(menu, 0, MF_BYPOSITION);
  EXPECT_TRUE(state & MF_CHECKED) << "the enable left the check mark";
  EXPECT_TRUE(state & MF_GRAYED);
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(MenuItemId(kMenu, 0)));
  EXPECT_STREQ(Str(0).GetString(), "新");
  EXPECT_EQ(GetSubMenu(menu, 1), g_MenuItems[kMenu + 1].GetHandle());
  // The id comes from the submenu's own number and position, not from the menu it hangs in.
  EXPECT_EQ(GetMenuItemID(g_MenuItems[kMenu + 1].GetHandle(), 0), static_cast<UINT>(MenuItemId(kMenu + 1, 0)));
}

// 65 appends in a loop: the last would take the id of the next menu's first item.
TEST_F(MenuCommandTest, DISABLED_SixtyFifthItem)
{
  ScriptWriter w;
  w.Add(Code(CMD_MENU_ADD_TEXT, {I(kMenu), S("i")}));
  w.Add(stmt::Evaluate(Bin(G(0), I(1), OP_ADD_ASSIGN)));
  // The append comes before the count, so g0 is 64 when the 65th append is tried. The loop would
  // end right after it if it were let through.
  w.Add(stmt::If(Bin(G(0), I(kItemsPerMenu + 1), OP_GREATER_EQUAL), -2));
  Save("full.spt", w);
  Int(0) = 0;
  Run("full.spt");
}

TEST(MenuCommandRange, ASixtyFifthItemIsRefusedByTheRangeReport)
{
  // The same child test runs twice, once for each part of the message: the argument's number and
  // the allowed range.
  ExpectFatalReport("MenuCommandTest.DISABLED_SixtyFifthItem", "2 番目の引数は設定範囲を超えています");
  ExpectFatalReport("MenuCommandTest.DISABLED_SixtyFifthItem", "値は 0 以上 64 未満");
}

}  // namespace
