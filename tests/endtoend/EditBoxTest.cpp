// halvo.exe end to end on a game with an edit box over its screen: keys typed as a player types
// them land in the focused box and come back from EditBoxGetText; the box's notices to the game
// window are no menu choice; once it is hidden the keys reach the game's key queue again. The game
// reports in its caption.
#include <gtest/gtest.h>
#include <string>
#include "GameScript.h"
#include "commands/editinput/EditInputCodes.h"
#include "commands/input/InputCodes.h"
#include "commands/menu/MenuCodes.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

constexpr int kGo = VK_F24;  // posted to the game window: the script goes on

Expr Int(int32_t v) { return {item::Int(v)}; }
Expr Text(int i) { return {item::Global(KIND_STRING, i)}; }

// Waits in a loop of 10 ms passes until InputPopDown gives the code (any code but 0 when 0).
void WaitForKey(ScriptWriter& s, int code)
{
  const int loop = s.Add(WaitMs(10));
  s.Add(stmt::Code(CMD_INPUT_POP_DOWN));
  KeepResult(s, 0, 1);
  s.Add(stmt::If({item::Global(0, 1), item::Int(code), item::Op(code ? OP_EQUAL : OP_NOT_EQUAL)}, 2));
  s.Add(stmt::Jump(2));
  s.Add(stmt::Jump(loop - s.Count()));
}

GameBuilder EditBoxGame()
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_EDITBOX_SET_RECT, {Int(0), Int(20), Int(20), Int(400), Int(50)}));
  s.Add(stmt::Code(CMD_EDITBOX_CREATE, {Int(0)}));
  s.Add(stmt::Code(CMD_EDITBOX_ENABLE, {Int(0), {item::Bool(true)}}));
  s.Add(Caption("typing"));
  WaitForKey(s, kGo);
  s.Add(stmt::Code(CMD_EDITBOX_GET_TEXT, {Int(0)}));
  s.Add(stmt::Code(CMD_PUSH_RESULT));
  s.Add(stmt::Evaluate({item::Global(KIND_STRING, 0), item::Result(KIND_STRING), item::Op(OP_ASSIGN)}));
  s.Add(stmt::Code(CMD_MENU_GET_CHOSEN));
  KeepResult(s, 0, 2);
  s.Add(stmt::Code(CMD_EDITBOX_ENABLE, {Int(0), {item::Bool(false)}}));
  s.Add(stmt::Code(CMD_INPUT_FLUSH_ALL));
  s.Add(Caption("text=%s menu=%d hidden", {Text(0), Global(2)}));
  WaitForKey(s, 0);
  s.Add(Caption("key%d", {Global(1)}));
  s.Add(WaitMs(50));
  s.Add(stmt::Jump(-1));
  GameBuilder game = CaptionGame("エディット", s);
  game.global.globals.Add(KIND_STRING, Decl::Var("s0"));
  return game;
}

TEST(EditBoxTest, TypedKeysLandInTheFocusedBoxAndReachTheGameOnceItIsHidden)
{
  lumentest::SpendFirstInjectedKey();
  TempFolder folder("editbox");
  GameProcess game;
  HWND window = StartInFront(game, folder, EditBoxGame(), "typing");
  ASSERT_NE(window, nullptr);
  Tap('A');
  Tap('B');
  Tap('C');
  PostMessageA(window, WM_KEYDOWN, kGo, 0);
  EXPECT_TRUE(WaitForCaption(window, "text=abc menu=-1 hidden")) << WindowCaption(window);
  Tap('K');
  EXPECT_TRUE(WaitForCaption(window, "key75")) << WindowCaption(window);
  CloseAndQuit(game, window);
}

}  // namespace
