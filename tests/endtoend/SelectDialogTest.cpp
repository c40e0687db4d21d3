// halvo.exe's selection dialog and folder chooser, asked for by SelectDialog and FileDialog and
// answered from outside as a player does: OK, another entry, the arrow keys and Esc; the chooser
// cancelled and confirmed with a real click on its OK.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "GameScript.h"
#include "commands/liststring/ListStringCodes.h"
#include "script/GlobalCodes.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

// The dialog's caption is set by the script and used by the test to find the window, so both sides
// must take it from here.
const char kCaption[] = "どれにしますか";

class SelectDialogTest : public ::testing::Test {
protected:
  // Gives null when the game cannot be written or started, as gtest's ASSERT macros cannot stand
  // in a function that returns a value; the tests check the handle themselves.
  HWND Start(const ScriptWriter& main)
  {
    GameBuilder game = CaptionGame("選択", main);
    // Global indices count per kind: the list and the string are both number 0 of their own kind,
    // and the int that takes the results is another 0.
    game.global.globals.Add(KIND_LISTSTRING, Decl::Var("choices"));
    game.global.globals.Add(KIND_STRING, Decl::Var("path"));
    if (!game.WriteTo(folder_.Path()) || !game_.Start(folder_.Path())) return nullptr;
    return game_.WaitForWindow();
  }
  // Declared before the process object, so it is destroyed after it and the game's files outlast
  // game_.
  TempFolder folder_{"select"};
  GameProcess game_;
};

// One script asks four times and shows each answer with its round number, as in "r1 1". The number
// keeps a wait from being met by the caption of an earlier round, and a new caption shows that the
// earlier dialog has returned.
TEST_F(SelectDialogTest, SelectionAnswersTheChosenIndexAndEscMinusOne)
{
  const Expr list = {item::Global(KIND_LISTSTRING, 0)};
  ScriptWriter s;
  s.Add(stmt::Function());
  for (const char* line : {"一", "二", "三"}) s.Add(stmt::Code(CMD_LIST_STR_ADD, {list, {item::Str(line)}}));
  for (int round = 0; round < 4; ++round) {
    s.Add(stmt::Code(CMD_SELECT_DIALOG, {list, {item::Str(kCaption)}}));
    KeepResult(s, 0, 0);
    s.Add(Caption("r" + std::to_string(round) + " %d", {Global(0)}));
  }
  s.Add(WaitMs(50));
  // Goes back to the wait, so the window lives on with its last caption until the test closes it.
  s.Add(stmt::Jump(-1));
  HWND window = Start(s);
  ASSERT_NE(window, nullptr);

  // OK untouched: entry 0.
  HWND dialog = game_.WaitForDialog(kCaption);
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, 1016);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  ASSERT_TRUE(AnswerBox(game_.Id(), IDOK, 10000, kCaption).found);
  EXPECT_TRUE(WaitForCaption(window, "r0 0")) << WindowCaption(window);

  // Entry 2 picked: index 1.
  dialog = game_.WaitForDialog(kCaption);
  ASSERT_NE(dialog, nullptr);
  SendMessageA(GetDlgItem(dialog, 1016), CB_SETCURSEL, 1, 0);
  ASSERT_TRUE(AnswerBox(game_.Id(), IDOK, 10000, kCaption).found);
  EXPECT_TRUE(WaitForCaption(window, "r1 1")) << WindowCaption(window);

  // The arrow keys move the choice; Enter is OK.
  dialog = game_.WaitForDialog(kCaption);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(lumentest::BringToFront(dialog));
  // Two steps down from entry 0 lead to index 2, an answer that neither earlier round gave.
  Tap(VK_DOWN);
  Tap(VK_DOWN);
  Tap(VK_RETURN);
  EXPECT_TRUE(WaitForCaption(window, "r2 2")) << WindowCaption(window);

  // Esc: -1 whatever was selected.
  dialog = game_.WaitForDialog(kCaption);
  ASSERT_NE(dialog, nullptr);
  // Entry 2 is selected so that an Esc which returned the selection would show 2 and not -1.
  SendMessageA(GetDlgItem(dialog, 1016), CB_SETCURSEL, 2, 0);
  ASSERT_TRUE(lumentest::BringToFront(dialog));
  Tap(VK_ESCAPE);
  EXPECT_TRUE(WaitForCaption(window, "r3 -1")) << WindowCaption(window);
  CloseAndQuit(game_, window);
}

// The script asks twice for the same folder: the first answer must be 0 with an empty path, the
// second 1 with the path.
TEST_F(SelectDialogTest, FolderChooserCancelledGivesNothingAndOkTheFolder)
{
  const Expr path = {item::Global(KIND_STRING, 0)};
  // The initial folder: the chooser opens on it, and OK gives it back.
  const std::string initial = folder_ / "picked";
  // Made before the game starts, since the script names it as the folder to open on.
  CreateDirectoryA(initial.c_str(), nullptr);
  ScriptWriter s;
  s.Add(stmt::Function());
  for (int round = 0; round < 2; ++round) {
    s.Add(stmt::Code(CMD_FILE_DIALOG, {path, {item::Str("フォルダを選んでください")}, {item::Str(initial)}}));
    KeepResult(s, 1, 0);
    s.Add(Caption("f" + std::to_string(round) + " %d [%s]", {Global(0), path}));
  }
  s.Add(WaitMs(50));
  s.Add(stmt::Jump(-1));
  HWND window = Start(s);
  ASSERT_NE(window, nullptr);

  ASSERT_NE(game_.WaitForDialog(nullptr), nullptr);
  ASSERT_TRUE(AnswerBox(game_.Id(), IDCANCEL, 10000).found);
  EXPECT_TRUE(WaitForCaption(window, "f0 0 []")) << WindowCaption(window);

  // Looked for after the "f0" caption, when the cancelled chooser has already returned to the
  // script.
  HWND chooser = game_.WaitForDialog(nullptr);
  ASSERT_NE(chooser, nullptr);
  HWND ok = GetDlgItem(chooser, IDOK);
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(lumentest::BringToFront(chooser));
  lumentest::Settle(chooser);
  // Screen coordinates, as PointAtScreen takes them; a button from 100 to 180 is clicked at x =
  // 140.
  RECT r;
  GetWindowRect(ok, &r);
  ASSERT_TRUE(lumentest::PointAtScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  Click();
  // Nothing is picked in the chooser, so the path can come only from the initial folder.
  EXPECT_TRUE(WaitForCaption(window, "f1 1 [" + initial + "]")) << WindowCaption(window);
  CloseAndQuit(game_, window);
}

}  // namespace
