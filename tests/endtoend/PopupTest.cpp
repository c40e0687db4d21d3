// halvo.exe end to end on a game that shows its popup menu: the menu window at the pointer, chosen
// by keys; after Escape the next click reaches the game; a click that dismisses the menu does not.
#include <gtest/gtest.h>
#include <string>
#include "GameScript.h"
#include "commands/input/InputCodes.h"
#include "commands/popup/PopupCodes.h"

using namespace halvotest;

namespace {

struct FINDMENU {
  DWORD process;
  HWND found;
};

// The visible popup-menu window of the process.
HWND WaitForPopupMenu(DWORD process, DWORD timeoutMs = 5000)
{
  const DWORD start = GetTickCount();
  do {
    FINDMENU find{process, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* f = reinterpret_cast<FINDMENU*>(p);
          char name[16] = {};
          DWORD owner = 0;
          GetWindowThreadProcessId(w, &owner);
          if (owner == f->process && IsWindowVisible(w) && GetClassNameA(w, name, sizeof name) &&
              std::string(name) == "#32768") {
            f->found = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    if (find.found) return find.found;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

// Popup menu 0 holds "一" and "二"; "二" runs second.spt. The game shows the menu, then once
// more per round and reports the first key or button code that comes after it.
GameBuilder PopupGame()
{
  ScriptWriter second;
  second.Add(stmt::Function());
  second.Add(stmt::Evaluate({item::Global(0, 0), item::Int(1), item::Op(OP_ASSIGN)}));
  second.Add(Caption("second"));
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_POPUP_ADD_TEXT, {{item::Int(0)}, {item::Str("一")}}));
  s.Add(stmt::Code(CMD_POPUP_ADD_TEXT, {{item::Int(0)}, {item::Str("二")}}));
  s.Add(stmt::Code(CMD_POPUP_ADD_ITEM, {{item::Int(0)}, {item::Int(1)}, {item::Str("second.spt")}}));
  s.Add(Caption("ready"));
  s.Add(WaitMs(1500));
  s.Add(stmt::Code(CMD_POPUP_SHOW));
  s.Add(Caption("shown"));
  s.Add(WaitMs(20));  // 8
  s.Add(stmt::If({item::Global(0, 0), item::Int(0), item::Op(OP_GREATER)}, -1));
  s.Add(WaitMs(1500));  // 10: the report stands
  s.Add(stmt::Code(CMD_INPUT_FLUSH_ALL));
  s.Add(stmt::Evaluate({item::Global(0, 2), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  s.Add(stmt::Code(CMD_POPUP_SHOW));
  s.Add(Caption("shown%d", {Global(2)}));
  s.Add(WaitMs(20));  // 15
  s.Add(stmt::Code(CMD_INPUT_POP_DOWN));
  KeepResult(s, 0, 1);
  s.Add(stmt::If({item::Global(0, 1), item::Int(0), item::Op(OP_NOT_EQUAL)}, -4));
  s.Add(Caption("down%d", {Global(1)}));
  s.Add(stmt::Jump(-11));
  return CaptionGame("ポップアップ", s, {{"second", second}});
}

TEST(PopupTest, ThePopupShowsAtThePointerAndOnlyAClickAfterItReachesTheGame)
{
  TempFolder folder("popup");
  ASSERT_TRUE(PopupGame().WriteTo(folder.Path()));
  GameProcess game;
  ASSERT_TRUE(game.Start(folder.Path()));
  HWND window = game.WaitForWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForCaption(window, "ready"));
  SetForegroundWindow(window);
  POINT at{200, 150};
  ClientToScreen(window, &at);
  SetCursorPos(at.x, at.y);

  HWND menu = WaitForPopupMenu(game.Id());
  ASSERT_NE(menu, nullptr) << "no #32768 window";
  RECT shown{};
  GetWindowRect(menu, &shown);
  EXPECT_LE(std::abs(shown.left - at.x), 2);
  EXPECT_LE(std::abs(shown.top - at.y), 2);
  // Nothing is lit when it opens: the second Down lights item 1.
  Tap(VK_DOWN);
  Tap(VK_DOWN);
  Tap(VK_RETURN);
  EXPECT_TRUE(WaitForCaption(window, "second")) << WindowCaption(window);

  // Escape, then a click: the click is the game's.
  ASSERT_TRUE(WaitForCaption(window, "shown1"));
  ASSERT_NE(WaitForPopupMenu(game.Id()), nullptr);
  Tap(VK_ESCAPE);
  Click();
  EXPECT_TRUE(WaitForCaption(window, "down1")) << WindowCaption(window);

  // A click beside the menu closes it and is not queued: the key after it comes first.
  ASSERT_TRUE(WaitForCaption(window, "shown2"));
  ASSERT_NE(WaitForPopupMenu(game.Id()), nullptr);
  POINT beside{100, 100};
  ClientToScreen(window, &beside);
  SetCursorPos(beside.x, beside.y);
  Click();
  Tap('A');
  EXPECT_TRUE(WaitForCaption(window, "down65")) << WindowCaption(window);
  CloseAndQuit(game, window);
}

}  // namespace
