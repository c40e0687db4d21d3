// halvo.exe end to end on a game that asks for texts in its dialogs, driven as a player drives
// them (keys typed, Enter, Esc) from outside: the text dialog in its three widths gives the typed
// text and true on OK, the old text and false on Esc, "" for an emptied field, no more than its
// limit; the name dialog likewise for both names under the script's caption; a dialog closed at
// once lets the script go on. The game reports each answer in its caption.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "GameScript.h"
#include "Player.h"
#include "commands/editinput/EditInputCodes.h"
#include "resource.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

Expr Int(int32_t v) { return {item::Int(v)}; }
Expr Text(int i) { return {item::Global(KIND_STRING, i)}; }
Statement SetText(int i, const std::string& value)
{
  return stmt::Evaluate({item::Global(KIND_STRING, i), item::Str(value), item::Op(OP_ASSIGN)});
}

struct DIALOGCASE {
  const char* name;
  bool nameDialog;
  const char* caption;              // the dialog's, as the script gives it
  int size;                         // the text dialog's size selector
  int limit, secondLimit;           // the limits of the fields
  const char* first;                // s0 before: the text, or the family name
  const char* second;               // s1 before: the given name
  std::function<void(HWND)> drive;  // the player's part, once the dialog is up
  const char* report;               // the caption after: "s0 ok" or "s0 s1 ok"
};

void Type(const char* keys)
{
  for (const char* k = keys; *k; ++k) Tap(static_cast<WORD>(*k >= 'a' && *k <= 'z' ? *k - 'a' + 'A' : *k));
}

// Each case's dialog, then its answer in the caption "doneN ...", then the next case.
GameBuilder DialogGame(const std::vector<DIALOGCASE>& cases)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(Caption("ready"));
  s.Add(WaitMs(300));
  for (size_t i = 0; i < cases.size(); ++i) {
    const DIALOGCASE& c = cases[i];
    s.Add(SetText(0, c.first));
    s.Add(SetText(1, c.second ? c.second : ""));
    if (c.nameDialog) {
      s.Add(stmt::Code(CMD_INPUT_NAME_DIALOG,
                       {{item::Str(c.caption)}, Text(0), Text(1), Int(c.limit), Int(c.secondLimit)}));
      KeepResult(s, 1, 1);
      s.Add(Caption("done" + std::to_string(i) + " %s %s %d", {Text(0), Text(1), Global(1)}));
    } else {
      s.Add(stmt::Code(CMD_INPUT_TEXT_DIALOG, {{item::Str(c.caption)},
                                               {item::Str("お名前は？")},
                                               Text(0),
                                               Int(c.size),
                                               Int(c.limit),
                                               {item::Str("決定")},
                                               {item::Str("取消")}}));
      KeepResult(s, 1, 1);
      s.Add(Caption("done" + std::to_string(i) + " %s %d", {Text(0), Global(1)}));
    }
  }
  s.Add(WaitMs(50));
  s.Add(stmt::Jump(-1));
  GameBuilder game = CaptionGame("ダイアログ", s);
  game.global.globals.Add(KIND_STRING, Decl::Var("s0"));
  game.global.globals.Add(KIND_STRING, Decl::Var("s1"));
  return game;
}

int EditWidth(HWND dialog)
{
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, IDC_INPUTDIALOG_TEXT), &r);
  return r.right - r.left;
}

TEST(InputDialogTest, TheDialogsGiveWhatThePlayerTypedOrTheOldTextsOnACancel)
{
  const std::vector<DIALOGCASE> cases = {
      {"OK gives the typed text", false, "入力0", 0, 20, 0, "old", nullptr,
       [](HWND) {
         Type("abc");
         Tap(VK_RETURN);
       },
       "abc 1"},
      {"Esc gives the old text and false", false, "入力1", 1, 20, 0, "old", nullptr,
       [](HWND) {
         Type("xyz");
         Tap(VK_ESCAPE);
       },
       "old 0"},
      {"an emptied field gives an empty text", false, "入力2", 7, 20, 0, "old", nullptr,
       [](HWND) {
         Tap(VK_DELETE);
         Tap(VK_RETURN);
       },
       " 1"},
      {"typing stops at the limit", false, "入力3", 0, 3, 0, "", nullptr,
       [](HWND) {
         Type("abcde");
         Tap(VK_RETURN);
       },
       "abc 1"},
      {"a dialog closed at once", false, "入力4", 0, 20, 0, "old", nullptr,
       [](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, "old 0"},
      {"the name dialog gives both names, each to its limit", true, "名前", 0, 2, 10, "山田", "太郎",
       [](HWND) {
         Type("abc");
         Tap(VK_TAB);
         Type("de");
         Tap(VK_RETURN);
       },
       "ab de 1"},
      {"the name dialog's Esc keeps both, under an empty caption", true, "", 0, 10, 10, "山田", "太郎",
       [](HWND) {
         Type("q");
         Tap(VK_ESCAPE);
       },
       "山田 太郎 0"},
      {"the name dialog closed at once", true, "名前2", 0, 10, 10, "山田", "太郎",
       [](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, "山田 太郎 0"},
  };

  lumentest::SpendFirstInjectedKey();
  TempFolder folder("inputdialog");
  GameProcess game;
  HWND window = StartInFront(game, folder, DialogGame(cases), "ready");
  ASSERT_NE(window, nullptr);

  int widths[3] = {};
  for (size_t i = 0; i < cases.size(); ++i) {
    const DIALOGCASE& c = cases[i];
    SCOPED_TRACE(c.name);
    HWND dialog = WaitForDialog(game.Id(), c.caption);
    ASSERT_NE(dialog, nullptr) << "no dialog captioned " << c.caption;
    if (c.nameDialog) {
      EXPECT_EQ(TextOfWindow(GetDlgItem(dialog, IDC_NAMEDIALOG_FAMILY)), c.first);
      EXPECT_EQ(TextOfWindow(GetDlgItem(dialog, IDC_NAMEDIALOG_GIVEN)), c.second);
    } else {
      EXPECT_EQ(TextOfWindow(GetDlgItem(dialog, IDC_INPUTDIALOG_PROMPT)), "お名前は？");
      EXPECT_EQ(TextOfWindow(GetDlgItem(dialog, IDC_INPUTDIALOG_TEXT)), c.first);
      EXPECT_EQ(TextOfWindow(GetDlgItem(dialog, IDOK)), "決定");
      EXPECT_EQ(TextOfWindow(GetDlgItem(dialog, IDCANCEL)), "取消");
      if (i < 3) widths[i] = EditWidth(dialog);
    }
    if (c.drive) {
      EXPECT_TRUE(lumentest::BringToFront(dialog));
      c.drive(dialog);
    }
    const std::string report = "done" + std::to_string(i) + " " + c.report;
    EXPECT_TRUE(WaitForCaption(window, report)) << WindowCaption(window);
  }
  // Size 0, 1 and 7: the narrow, medium and wide field, 100, 147 and 200 units.
  ASSERT_GT(widths[0], 0);
  EXPECT_NEAR(widths[1] * 100.0 / widths[0], 147.0, 4.0);
  EXPECT_NEAR(widths[2] * 100.0 / widths[0], 200.0, 4.0);
  CloseAndQuit(game, window);
}

}  // namespace
