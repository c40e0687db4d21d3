// halvo.exe end to end on a game that builds its own menu bar, chosen with the keyboard as a
// player does (Alt, arrows, Enter). Other processes cannot read a game's menus under Wine, so the
// game reports in its caption what it saw; the client size is read from outside.
#include <gtest/gtest.h>
#include <string>
#include "GameScript.h"
#include "commands/menu/MenuCodes.h"

using namespace halvotest;

namespace {

// Alt opens the bar, Down the first menu with its first item lit; downs more items, Enter chooses.
void ChooseByKeys(HWND window, int downs)
{
  SetForegroundWindow(window);
  Sleep(200);
  Tap(VK_MENU);
  for (int i = 0; i < downs; ++i) Tap(VK_DOWN);
  Tap(VK_RETURN);
}

// Menu 0 "ゲーム" becomes the bar; menu 1 under it holds "一" (script count) and "二" (unbound).
GameBuilder MenuGame()
{
  ScriptWriter count;
  count.Add(stmt::Function());
  count.Add(stmt::Evaluate({item::Global(0, 0), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  count.Add(Caption("ran%d", {Global(0)}));
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(Caption("bare"));
  s.Add(WaitMs(700));
  s.Add(stmt::Code(CMD_MENU_ADD_TEXT, {{item::Int(0)}, {item::Str("ゲーム(&G)")}}));
  s.Add(stmt::Code(CMD_MENU_ADD_TEXT, {{item::Int(1)}, {item::Str("一(&1)")}}));
  s.Add(stmt::Code(CMD_MENU_ADD_TEXT, {{item::Int(1)}, {item::Str("二(&2)")}}));
  s.Add(stmt::Code(CMD_MENU_ATTACH_SUBMENU, {{item::Int(0)}, {item::Int(0)}, {item::Int(1)}}));
  s.Add(stmt::Code(CMD_MENU_ADD_ITEM, {{item::Int(1)}, {item::Int(0)}, {item::Str("count.spt")}}));
  s.Add(Caption("menu"));
  s.Add(WaitMs(20));  // 9
  s.Add(stmt::Code(CMD_MENU_GET_CHOSEN));
  KeepResult(s, 0, 1);
  s.Add(stmt::If({item::Global(0, 1), item::Int(0), item::Op(OP_GREATER_EQUAL)}, -4));
  s.Add(stmt::Code(CMD_MENU_GET_CHOSEN));
  KeepResult(s, 0, 2);
  s.Add(Caption("chose%d then%d ran%d", {Global(1), Global(2), Global(0)}));
  s.Add(WaitMs(50));
  s.Add(stmt::Jump(-1));
  return CaptionGame("メニュー", s, {{"count", count}});
}

TEST(MenuTest, AGamesMenuBarChosenByKeysRunsItsScriptOrLeavesTheChoice)
{
  TempFolder folder("menu");
  ASSERT_TRUE(MenuGame().WriteTo(folder.Path()));
  GameProcess game;
  ASSERT_TRUE(game.Start(folder.Path()));
  HWND window = game.WaitForWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForCaption(window, "bare"));
  RECT bare{};
  GetWindowRect(window, &bare);
  ASSERT_TRUE(WaitForCaption(window, "menu"));
  const SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, 800);
  EXPECT_EQ(client.cy, 600) << "the bar's rows come from the window";
  RECT withBar{};
  GetWindowRect(window, &withBar);
  EXPECT_GT(withBar.bottom - withBar.top, bare.bottom - bare.top);

  ChooseByKeys(window, 1);
  EXPECT_TRUE(WaitForCaption(window, "ran1")) << WindowCaption(window);
  ChooseByKeys(window, 2);
  EXPECT_TRUE(WaitForCaption(window, "chose65 then-1 ran1")) << WindowCaption(window);
  CloseAndQuit(game, window);
}

}  // namespace
