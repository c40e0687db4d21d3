// The folder chooser and the property sheet, answered by a player's clicks from another thread.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <cstring>
#include <string>
#include <thread>
#include "ControlWindows.h"
#include "TestWindow.h"
#include "window/cPropertySheet.h"
#include "window/cSelectDir.h"

namespace {

// These tests open modal dialogs on the test thread and answer them from a second thread, because
// the call that shows a dialog does not return until it closes. The second thread polls the
// process's top-level windows until the wanted dialog is visible, reads its controls with window
// messages, then clicks or posts a command. What it saw goes into variables owned by the test,
// which are checked only after the thread is joined. Further tests need no answering thread: they
// check the flag words and callbacks the wrappers build, and a sheet that has no usable page.
HWND TreeOf(HWND dialog)
{
  HWND tree = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND c, LPARAM out) -> BOOL {
        char n[64] = {};
        GetClassNameA(c, n, sizeof n);
        // EnumChildWindows also walks nested children, so the tree is found however deep it sits.
        // TRUE goes on to the next window, FALSE ends the walk at the first match.
        if (std::strcmp(n, "SysTreeView32") != 0) return TRUE;
        *reinterpret_cast<HWND*>(out) = c;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&tree));
  return tree;
}

// Passed through EnumWindows as its LPARAM: the first two fields are the conditions, the last
// carries the answer back.
struct DIALOGSEARCH {
  const char* caption;  // null: any
  bool wantsTree;       // the folder chooser's
  HWND found;
};

BOOL CALLBACK FindDialogProc(HWND window, LPARAM lp)
{
  DIALOGSEARCH* search = reinterpret_cast<DIALOGSEARCH*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  // The class #32770 is shared by the dialogs of every program, so the process id keeps another
  // program's dialog from matching. A dialog not yet visible is passed over and met again on a
  // later poll.
  if (pid != GetCurrentProcessId() || std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  if (search->caption && std::strcmp(text, search->caption) != 0) return TRUE;
  if (search->wantsTree && !TreeOf(window)) return TRUE;
  search->found = window;
  return FALSE;
}

HWND WaitForDialog(const char* caption, bool wantsTree, DWORD timeoutMs = 5000)
{
  const DWORD start = GetTickCount();
  // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32.
  while (GetTickCount() - start < timeoutMs) {
    DIALOGSEARCH search{caption, wantsTree, nullptr};
    EnumWindows(FindDialogProc, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(20);
  }
  return nullptr;
}

void RealClickCentre(HWND window)
{
  RECT r{};
  GetClientRect(window, &r);
  // A client rectangle starts at 0,0, so half of right and bottom is the centre: 80 by 24 gives
  // 40,12.
  lumentest::ClickAt(window, POINT{r.right / 2, r.bottom / 2});
}

std::string SelectedTreeText(HWND tree)
{
  // The caret item is the selected one. With no selection the result is an empty string, which
  // lets a caller keep polling.
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return "";
  char text[MAX_PATH] = {};
  TVITEMA data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

class SelectDirTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The shell's folder chooser needs COM on the thread that shows it, and SetUp runs on the same
    // thread as the test body.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Not under the temporary folder: the chooser's tree leaves hidden folders such as AppData out.
    folder_ = "C:\\halvo_pick_" + std::to_string(GetCurrentProcessId());
    target_ = folder_ + "\\target";
    CreateDirectoryA(folder_.c_str(), nullptr);
    CreateDirectoryA(target_.c_str(), nullptr);
  }
  void TearDown() override
  {
    // RemoveDirectoryA takes only empty folders, so the inner one goes first.
    RemoveDirectoryA(target_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  std::string folder_, target_;
};

TEST_F(SelectDirTest, OpensAtTheInitialFolderAndOkGivesThePath)
{
  CSELECTDIR chooser;
  EXPECT_EQ(chooser.m_Select.Get(), nullptr);
  {
    // The texts are copied: the caller's may go before the chooser opens.
    std::string title = "画像の保存先を選択してください";
    std::string init = target_;
    ASSERT_TRUE(chooser.m_Title.Set(title.c_str()));
    ASSERT_TRUE(chooser.m_Init.Set(init.c_str()));
    title.assign(title.size(), 'x');
    init.assign(init.size(), 'x');
  }
  ASSERT_TRUE(chooser.m_SystemOnly.Set(true));
  std::string selected;
  bool clicked = false;
  // Started before Browse, which blocks this thread until the dialog is closed.
  std::thread player([&] {
    HWND dialog = WaitForDialog(nullptr, true);
    if (!dialog) return;
    HWND tree = TreeOf(dialog);
    // The chooser fills its tree (every drive) before it selects: seconds on a loaded machine.
    for (int i = 0; i < 500 && SelectedTreeText(tree) != "target"; ++i) Sleep(20);
    selected = SelectedTreeText(tree);
    // A click lands only once the chooser is in front; another program's window may come first.
    for (int attempt = 0; attempt < 3 && IsWindow(dialog); ++attempt) {
      SetForegroundWindow(dialog);
      for (int i = 0; i < 50 && GetForegroundWindow() != dialog; ++i) Sleep(20);
      RealClickCentre(GetDlgItem(dialog, IDOK));
      clicked = true;
      for (int i = 0; i < 25 && IsWindow(dialog); ++i) Sleep(20);
    }
    // Should every click be lost, the dialog must still close.
    if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  const bool chosen = chooser.Browse();
  // The join comes before the checks because the player writes selected and clicked without a
  // lock.
  player.join();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(selected, "target");
  ASSERT_TRUE(chosen);
  ASSERT_NE(chooser.m_Select.Get(), nullptr);
  // Compared without regard to case, as Windows paths are.
  EXPECT_EQ(lstrcmpiA(chooser.m_Select.Get(), target_.c_str()), 0) << chooser.m_Select.Get();

  // Cancel answers false and keeps the path chosen before.
  std::thread canceller([&] {
    HWND dialog = WaitForDialog(nullptr, true);
    if (dialog) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  // The same chooser is used again, so m_Select still holds the path from the first round.
  EXPECT_FALSE(chooser.Browse());
  canceller.join();
  EXPECT_EQ(lstrcmpiA(chooser.m_Select.Get(), target_.c_str()), 0);
}

TEST(SelectDir, FlagsSetAndClearTheirOwnBits)
{
  CSELECTDIR chooser;
  EXPECT_EQ(chooser.GetBrowseInfo().ulFlags, 0u);
  chooser.m_PrinterOnly.Set(false);
  EXPECT_EQ(chooser.GetBrowseInfo().ulFlags, 0u);
  chooser.m_Edit.Set(true);
  chooser.m_NoNetwork.Set(true);
  chooser.m_NetworkOnly.Set(true);
  EXPECT_EQ(chooser.GetBrowseInfo().ulFlags,
            static_cast<UINT>(BIF_EDITBOX | BIF_DONTGOBELOWDOMAIN | BIF_RETURNFSANCESTORS));
  // Clearing one flag must leave the other two standing.
  chooser.m_NetworkOnly.Set(false);
  EXPECT_EQ(chooser.GetBrowseInfo().ulFlags, static_cast<UINT>(BIF_EDITBOX | BIF_DONTGOBELOWDOMAIN));
  EXPECT_EQ(chooser.GetBrowseInfo().lpfn, SelectDirCallback);
  chooser.m_Callback.Set([](HWND, UINT, LPARAM, LPARAM) -> int { return 0; });
  EXPECT_NE(chooser.GetBrowseInfo().lpfn, SelectDirCallback);
  // Null does not leave the chooser without a callback: it brings SelectDirCallback back.
  chooser.m_Callback.Set(nullptr);
  EXPECT_EQ(chooser.GetBrowseInfo().lpfn, SelectDirCallback);
}

// One counter per page, raised on WM_INITDIALOG, so it shows when a page's window was really made.
int g_PageInits[2] = {0, 0};

INT_PTR CALLBACK FirstPageProc(HWND, UINT message, WPARAM, LPARAM)
{
  if (message == WM_INITDIALOG) ++g_PageInits[0];
  // TRUE for WM_INITDIALOG lets the system set the focus; FALSE for other messages leaves them to
  // the default handling.
  return message == WM_INITDIALOG;
}

INT_PTR CALLBACK SecondPageProc(HWND, UINT message, WPARAM, LPARAM)
{
  if (message == WM_INITDIALOG) ++g_PageInits[1];
  return message == WM_INITDIALOG;
}

const char kSheetCaption[] = "設定";

// Filled by the player thread in ShowAndAnswer and read by the test after that function returns.
struct SHEETSEEN {
  bool found = false;
  int tabs = 0;
  std::string tabTexts;
  int initsBefore[2] = {0, 0};
  int initsAfter[2] = {0, 0};
};

std::string TabText(HWND tabs, int index)
{
  char text[128] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(tabs, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item));
  return text;
}

INT_PTR ShowAndAnswer(CPROPERTYSHEET& sheet, int button, SHEETSEEN& seen)
{
  std::thread player([&] {
    HWND dialog = WaitForDialog(kSheetCaption, false);
    if (!dialog) return;
    seen.found = true;
    HWND tabs = reinterpret_cast<HWND>(SendMessageA(dialog, PSM_GETTABCONTROL, 0, 0));
    seen.tabs = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < seen.tabs; ++i) seen.tabTexts += TabText(tabs, i) + ";";
    // Taken before the click, while only the first page should have been made.
    std::memcpy(seen.initsBefore, g_PageInits, sizeof g_PageInits);
    // The player clicks the second tab.
    RECT second{};
    // The rectangle is relative to the tab control, so the click below is aimed at that control
    // and not at the dialog. A tab from 60 to 120 is clicked at 90.
    SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    SetForegroundWindow(dialog);
    Sleep(50);
    lumentest::ClickAt(tabs, POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2});
    // Waits up to a second (50 times 20 ms) for the second page to be initialised.
    for (int i = 0; i < 50 && g_PageInits[1] == 0; ++i) Sleep(20);
    std::memcpy(seen.initsAfter, g_PageInits, sizeof g_PageInits);
    // Has the shape of a button's own click message: the id in the low word, BN_CLICKED (0) in the
    // high word and the button's handle in lParam.
    PostMessageA(dialog, WM_COMMAND, button, reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
  });
  const INT_PTR result = sheet.Show();
  player.join();
  return result;
}

TEST(PropertySheet, PagesInOrderMadeWhenFirstShownAndTheAnswerOfItsButton)
{
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    // The counters are global, so each round has to start them from zero.
    g_PageInits[0] = g_PageInits[1] = 0;
    CPROPERTYSHEET sheet;
    HWND parent = lumentest::MakeWindow(200, 100);
    sheet.m_Window.Set(parent);
    sheet.m_Instance.Set(GetModuleHandleA(nullptr));
    sheet.m_Caption.Set(kSheetCaption);
    sheet.m_NoApply.Set(true);
    CPROPERTYSHEETPAGE first(201, FirstPageProc);
    sheet.AddPage(first);
    sheet.AddPage(CPROPERTYSHEETPAGE());  // no template: left out
    CPROPERTYSHEETPAGE second;
    CPROPERTYSHEETPAGE copy = second;
    // The copy's properties change the copy, not the page it came from.
    copy.m_Id.Set(202);
    copy.m_Proc.Set(SecondPageProc);
    EXPECT_FALSE(second.HasTemplate());
    sheet.AddPage(copy);

    SHEETSEEN seen;
    const INT_PTR result = ShowAndAnswer(sheet, button, seen);
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.tabs, 2);
    EXPECT_EQ(seen.tabTexts, "Screen;Volume;");
    EXPECT_EQ(seen.initsBefore[0], 1);
    EXPECT_EQ(seen.initsBefore[1], 0);
    EXPECT_EQ(seen.initsAfter[1], 1);
    EXPECT_EQ(result, button == IDOK ? 1 : 0);
    // Three pages were added, but the one without a template is not counted.
    EXPECT_EQ(sheet.GetHeader().nPages, 2u);
    DestroyWindow(parent);
  }
}

TEST(PropertySheet, WithoutAPageThatCanBeMadeNothingIsShown)
{
  CPROPERTYSHEET empty;
  empty.m_Caption.Set(kSheetCaption);
  EXPECT_EQ(empty.Show(), -1);
  CPROPERTYSHEET templateless;
  templateless.m_Caption.Set(kSheetCaption);
  templateless.AddPage(CPROPERTYSHEETPAGE());
  templateless.AddPage(CPROPERTYSHEETPAGE(999, FirstPageProc));  // no such template
  EXPECT_EQ(templateless.Show(), -1);
  // Show has already returned, so a short wait is enough to see that no sheet was left open.
  EXPECT_EQ(WaitForDialog(kSheetCaption, false, 100), nullptr);
}

TEST(PropertySheet, FlagsAndCallback)
{
  CPROPERTYSHEET sheet;
  EXPECT_EQ(sheet.GetHeader().dwSize, sizeof(PROPSHEETHEADERA));
  sheet.m_Default.Set(true);
  sheet.m_Wizard.Set(false);
  // Setting m_Default and clearing a flag that was never set both leave the word at 0.
  EXPECT_EQ(sheet.GetHeader().dwFlags, 0u);
  sheet.m_Help.Set(true);
  sheet.m_Modeless.Set(true);
  sheet.m_Wizard.Set(true);
  EXPECT_EQ(sheet.GetHeader().dwFlags, static_cast<DWORD>(PSH_HASHELP | PSH_MODELESS | PSH_WIZARD));
  sheet.m_Modeless.Set(false);
  // Setting a callback also raises PSH_USECALLBACK, and setting null takes it away again.
  sheet.m_Callback.Set([](HWND, UINT, LPARAM) -> int { return 0; });
  EXPECT_EQ(sheet.GetHeader().dwFlags, static_cast<DWORD>(PSH_HASHELP | PSH_WIZARD | PSH_USECALLBACK));
  sheet.m_Callback.Set(nullptr);
  EXPECT_EQ(sheet.GetHeader().dwFlags, static_cast<DWORD>(PSH_HASHELP | PSH_WIZARD));
}

}  // namespace
