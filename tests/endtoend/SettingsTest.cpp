// The settings sheet end to end: halvo.exe on writer-made games, the sheet opened from the game's
// menu bar with the keys a player presses and its controls worked with real clicks. The sheet is
// another process's window: its tab texts and a track bar's thumb are read through a buffer in
// that process; the states of buttons are asked with plain messages.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <cstring>
#include <string>
#include <vector>
#include "GameScript.h"
#include "SoundCapture.h"
#include "SoundWriter.h"
#include "TestWindow.h"
#include "commands/input/InputCodes.h"
#include "commands/mixer/MixerCodes.h"
#include "commands/stream/StreamCodes.h"
#include "commands/text/TextCodes.h"
#include "dialogs/SettingsSheet.h"
#include "resource.h"

using namespace halvotest;

namespace {

// Index into menuFlags, the same array that holds the flags for the sheet's pages and controls.
constexpr int kMenuSettingsItem = 4;  // "環境設定(&S)" on the menu bar
constexpr int kGlobals = 8;

// An expression of one int literal, for command arguments.
Expr I(int v) { return {item::Int(v)}; }

// A game with the settings item on its menu bar and the flags given, int globals g0-g7, and the
// main script as its start script.
GameBuilder SettingsGame(const std::vector<int>& flags, const ScriptWriter& main)
{
  GameBuilder game;
  game.hvi.Caption("設定のテスト");
  game.hvi.displayMode = 3;
  // Set for each game, also for the one without pages, so that a missing sheet is not due to a
  // missing menu item.
  game.hvi.menuFlags[kMenuSettingsItem] = 1;
  for (int f : flags) game.hvi.menuFlags[static_cast<size_t>(f)] = 1;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  // Kind 0 is the int kind; Global(0) in the scripts below is g0.
  for (int i = 0; i < kGlobals; ++i) game.global.globals.Add(0, Decl::Var("g" + std::to_string(i)));
  game.Script("main.spt", main);
  return game;
}

// Waits in a loop until the game is closed.
ScriptWriter IdleScript(const std::vector<Statement>& first = {})
{
  ScriptWriter s;
  s.Add(stmt::Function());
  // These run before the caption is set, so "ready" also tells that they are done.
  for (const Statement& st : first) s.Add(st);
  s.Add(Caption("ready"));
  s.Add(WaitMs(50));
  s.Add(stmt::Jump(-1));
  return s;
}

// Carried through EnumWindows by its LPARAM: pid goes in, found comes back and stays null when no
// window fits.
struct DIALOGSEARCH {
  DWORD pid;
  HWND found;
};

// The sheet: a visible dialog of the process captioned "設定".
HWND FindSheet(DWORD pid, DWORD timeoutMs)
{
  // The unsigned difference of two tick counts stays right when the counter wraps. The test stands
  // at the loop's end, so even a timeout of 0 gives one search.
  const DWORD start = GetTickCount();
  do {
    DIALOGSEARCH search{pid, nullptr};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
          auto* s = reinterpret_cast<DIALOGSEARCH*>(lp);
          DWORD owner = 0;
          GetWindowThreadProcessId(w, &owner);
          char name[64] = {};
          GetClassNameA(w, name, sizeof name);
          // "#32770" is the window class of standard dialogs. The process is compared too, because
          // EnumWindows passes the top-level windows of other programs as well; TRUE goes on to
          // the next window, FALSE ends the search.
          if (owner != s->pid || std::strcmp(name, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
          if (WindowCaption(w) != kSettingsCaption) return TRUE;
          s->found = w;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(50);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

// The menu bar's settings item as a player picks it: Alt lights the bar's only item, Enter
// chooses it.
HWND OpenSheet(const GameProcess& game, HWND window, DWORD timeoutMs = 5000)
{
  // Key presses can be lost while the window is still coming to the front, so the whole sequence
  // is tried up to three times. Each failed try costs the full timeout: with the default 5000 ms,
  // a sheet that does not come up is reported after more than 15 seconds.
  for (int attempt = 0; attempt < 3; ++attempt) {
    lumentest::BringToFront(window);
    Sleep(200);
    Tap(VK_MENU);
    Tap(VK_RETURN);
    if (HWND sheet = FindSheet(game.Id(), timeoutMs)) {
      lumentest::Settle(sheet);
      return sheet;
    }
  }
  return nullptr;
}

// Memory in another process, for the messages that carry a pointer.
class RemoteBuffer {
public:
  // Windows does not carry the structures of common control messages across processes; the control
  // would take the pointer as an address in its own memory. If the process cannot be opened or the
  // memory not allocated, At() is null and Read and Write return false.
  RemoteBuffer(DWORD pid, size_t size) : size_(size)
  {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) at_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteBuffer()
  {
    // The memory is freed through the process handle, so this comes before the handle is closed.
    // MEM_RELEASE demands a size of 0 and gives back the whole allocation.
    if (at_) VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  // A copy would free the same memory and close the same handle a second time.
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;
  // An address in the other process: fit for a message or for Read and Write, not to be
  // dereferenced here.
  char* At() const { return static_cast<char*>(at_); }
  bool Write(size_t offset, const void* data, size_t n)
  {
    // The caller keeps offset + n within the size given to the constructor.
    return at_ && WriteProcessMemory(process_, At() + offset, data, n, nullptr);
  }
  bool Read(size_t offset, void* data, size_t n) const
  {
    return at_ && ReadProcessMemory(process_, At() + offset, data, n, nullptr);
  }

private:
  size_t size_;
  HANDLE process_ = nullptr;
  void* at_ = nullptr;
};

// The text a control copies through the pointer of an item record (TCITEMW, LVITEMW), in
// Shift-JIS: the record and its text buffer stand in the control's process.
template <class ITEM>
std::string RemoteItemText(DWORD pid, HWND control, UINT message, WPARAM wParam, ITEM item)
{
  // Offset 0 holds the record and offset 256 its text, 128 wide characters or 256 bytes, which
  // makes a block of 512 bytes. The record contains a pointer, so this process and the control's
  // must have the same pointer size for its layout to agree.
  constexpr size_t kTextOffset = 256;
  static_assert(sizeof(ITEM) <= kTextOffset, "the record comes before its text");
  wchar_t text[128] = {};
  RemoteBuffer remote(pid, kTextOffset + sizeof text);
  // The pointer must be the remote address, as it is the control that writes through it. The
  // stated length of 127 leaves the last character of the buffer alone.
  item.pszText = reinterpret_cast<wchar_t*>(remote.At() + kTextOffset);
  item.cchTextMax = static_cast<int>(sizeof text / sizeof text[0]) - 1;
  // The zeros make the result an empty string if the control writes no text.
  remote.Write(kTextOffset, text, sizeof text);
  remote.Write(0, &item, sizeof item);
  // SendMessage returns after the control has handled the message, so the text is complete when it
  // is read and the buffer may go afterwards.
  SendMessageW(control, message, wParam, reinterpret_cast<LPARAM>(remote.At()));
  // Reads 254 of the 256 bytes; the last character keeps its zero from above and ends the string
  // whatever came back.
  remote.Read(kTextOffset, text, sizeof text - sizeof text[0]);
  char narrow[256] = {};
  // At most 127 characters of up to two bytes each, 254 bytes and the terminator, fit into narrow.
  WideCharToMultiByte(932, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
  return narrow;
}

// FindWindowEx looks at direct children, and the tab control is one of the sheet's; null if there
// is none.
HWND TabOf(HWND sheet) { return FindWindowExA(sheet, nullptr, "SysTabControl32", nullptr); }

// The sheet's tab texts in order.
std::vector<std::string> TabTexts(DWORD pid, HWND sheet)
{
  std::vector<std::string> texts;
  HWND tab = TabOf(sheet);
  // Without a tab control the count is 0 and the result an empty list.
  const int count = tab ? static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i) {
    TCITEMW item{};
    // The mask tells the control which fields are asked for; without TCIF_TEXT it would leave the
    // text out.
    item.mask = TCIF_TEXT;
    texts.push_back(RemoteItemText(pid, tab, TCM_GETITEMW, static_cast<WPARAM>(i), item));
  }
  return texts;
}

// The texts of a list view's row.
std::vector<std::string> RowTexts(DWORD pid, HWND list, int row, int columns)
{
  std::vector<std::string> texts;
  for (int column = 0; column < columns; ++column) {
    LVITEMW item{};
    // LVM_GETITEMTEXT takes the row in wParam and the column in the record; column 0 is the row's
    // own label.
    item.iSubItem = column;
    texts.push_back(RemoteItemText(pid, list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), item));
  }
  return texts;
}

// A row's rectangle in the list's client coordinates.
RECT RowRect(DWORD pid, HWND list, int row)
{
  RECT r{};
  // LVM_GETITEMRECT reads left as the code of the part wanted and then overwrites it with the
  // rectangle, so the structure has to be written before the message and read after it. LVIR_LABEL
  // limits the answer to the label, whose middle is a sure place to click the row.
  r.left = LVIR_LABEL;
  RemoteBuffer remote(pid, sizeof r);
  remote.Write(0, &r, sizeof r);
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.At()));
  remote.Read(0, &r, sizeof r);
  return r;
}

// The page shown: its index chosen with the sheet's own message, then its window.
HWND ShowPage(HWND sheet, int index)
{
  // A property sheet creates a page's window when the page is first shown, so the page is selected
  // before its handle is asked for.
  SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  Sleep(200);
  return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// A player's click in the middle of a control.
void ClickControl(HWND control)
{
  RECT r{};
  // A client rectangle starts at 0,0, so half of right and bottom is the middle: 40,12 for a
  // control of 80 by 24.
  GetClientRect(control, &r);
  lumentest::PointAt(control, r.right / 2, r.bottom / 2);
  Sleep(100);
  Click();
}

// Checked and Enabled both give false for an id that the page does not have.
bool Checked(HWND page, int id) { return SendMessageA(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

// The sheet closed with a real click on its OK or Cancel button.
bool CloseSheet(HWND sheet, int button)
{
  lumentest::BringToFront(sheet);
  ClickControl(GetDlgItem(sheet, button));
  // Waits up to 100 times 50 ms, five seconds, for the window to be destroyed; the result tells
  // whether it was.
  for (int i = 0; i < 100 && IsWindow(sheet); ++i) Sleep(50);
  return !IsWindow(sheet);
}

// The tab texts are compared with strings that RemoteItemText converted to code page 932, so these
// literals have to be in that encoding too.
const char kScreenTab[] = "画面";
const char kVolumeTab[] = "音量設定";
const char kTextTab[] = "テキスト";
const char kKeyAssignTab[] = "ボタン割り当て";
const char kGameVersionTab[] = "ゲームバージョン";
const char kVersionTab[] = "バージョン";

// Makes one string of a list, as in "Enter|A", so that a failed comparison prints both lists
// whole.
std::string Join(const std::vector<std::string>& texts)
{
  std::string all;
  for (const std::string& t : texts) all += (all.empty() ? "" : "|") + t;
  return all;
}

// A game of the tests below, started, with the sheet opened at its first page.
class SettingsSheetTest : public ::testing::Test {
protected:
  // Writes and starts the game, waits for its caption, then opens the sheet.
  void StartAndOpen(const GameBuilder& built, const std::string& caption, const char* program = "halvo.exe")
  {
    // A failed ASSERT leaves just this helper, not the test that called it; the tests therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(built.WriteTo(folder_.Path()));
    ASSERT_TRUE(game_.Start(folder_.Path(), program));
    window_ = game_.WaitForWindow();
    ASSERT_NE(window_, nullptr);
    // The caption shows that the script has got as far as setting it, so what it did before that
    // is in force when the sheet opens.
    ASSERT_TRUE(WaitForCaption(window_, caption)) << WindowCaption(window_);
    Reopen();
  }
  void Reopen()
  {
    // Replaces both handles. Those of a closed sheet are dead, so a test that keeps a copy of
    // page_ or of a control must fetch it again after this.
    sheet_ = OpenSheet(game_, window_);
    ASSERT_NE(sheet_, nullptr);
    page_ = ShowPage(sheet_, 0);
    ASSERT_NE(page_, nullptr);
  }

  // Outlives game_, which is declared after it and so destroyed first.
  TempFolder folder_{"settings"};
  GameProcess game_;
  HWND window_ = nullptr;
  HWND sheet_ = nullptr;
  HWND page_ = nullptr;
};

}  // namespace

// Each case starts a game of its own with a set of flags and compares the tabs, in order, and the
// enabled state of the screen page's controls.
TEST(SettingsSheet, ThePagesAndTheirControlsFollowTheFlags)
{
  struct ENABLED {
    int id;
    bool enabled;
  };
  // The cursor cases show that two flags work together: the bitmap buttons need
  // SETTINGS_SCREEN_CURSOR besides their own flag. With it off, bitmap and auto-move are both
  // disabled although their own flags are set; with it on and just the bitmap flag added,
  // auto-move stays disabled.
  const struct {
    const char* what;
    std::vector<int> flags;
    std::vector<std::string> tabs;  // empty: no sheet
    std::vector<ENABLED> screen;    // the screen page's controls, when it is the first page
  } cases[] = {
      {"no page", {}, {}, {}},
      {"every page",
       {SETTINGS_SCREEN_PAGE, SETTINGS_VOLUME_PAGE, SETTINGS_TEXT_PAGE, SETTINGS_KEYASSIGN_PAGE,
        SETTINGS_GAMEVERSION_PAGE, SETTINGS_VERSION_PAGE, SETTINGS_SCREEN_MODE, SETTINGS_SCREEN_EFFECT,
        SETTINGS_SCREEN_CURSOR, SETTINGS_SCREEN_CURSOR_BITMAP, SETTINGS_SCREEN_CURSOR_AUTOMOVE, SETTINGS_SCREEN_COLOUR},
       {kScreenTab, kVolumeTab, kTextTab, kKeyAssignTab, kGameVersionTab, kVersionTab},
       {{IDC_SCREEN_WINDOW, true},
        {IDC_SCREEN_FULLSCREEN, true},
        {IDC_SCREEN_RED, true},
        {IDC_SCREEN_ALPHA, true},
        {IDC_SCREEN_QUALITY, true},
        {IDC_SCREEN_BITMAP_ON, true},
        {IDC_SCREEN_AUTOMOVE_OFF, true}}},
      {"cursor flag 8 off",
       {SETTINGS_SCREEN_PAGE, SETTINGS_SCREEN_CURSOR_BITMAP, SETTINGS_SCREEN_CURSOR_AUTOMOVE, SETTINGS_SCREEN_EFFECT},
       {kScreenTab},
       {{IDC_SCREEN_BITMAP_ON, false},
        {IDC_SCREEN_BITMAP_OFF, false},
        {IDC_SCREEN_AUTOMOVE_ON, false},
        {IDC_SCREEN_AUTOMOVE_OFF, false},
        {IDC_SCREEN_QUALITY, true},
        {IDC_SCREEN_SPEED, true},
        {IDC_SCREEN_WINDOW, false},
        {IDC_SCREEN_BLUE, false}}},
      {"cursor bitmap alone",
       {SETTINGS_SCREEN_PAGE, SETTINGS_SCREEN_CURSOR, SETTINGS_SCREEN_CURSOR_BITMAP, SETTINGS_SCREEN_MODE},
       {kScreenTab},
       {{IDC_SCREEN_BITMAP_ON, true},
        {IDC_SCREEN_BITMAP_OFF, true},
        {IDC_SCREEN_AUTOMOVE_ON, false},
        {IDC_SCREEN_WINDOW, true},
        {IDC_SCREEN_QUALITY, false},
        {IDC_SCREEN_GREEN, false}}},
      {"text and versions",
       {SETTINGS_TEXT_PAGE, SETTINGS_VERSION_PAGE, SETTINGS_GAMEVERSION_PAGE},
       {kTextTab, kGameVersionTab, kVersionTab},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so that nothing a game leaves in its folder reaches the next one.
    TempFolder folder("settings");
    ASSERT_TRUE(SettingsGame(c.flags, IdleScript()).WriteTo(folder.Path()));
    GameProcess game;
    ASSERT_TRUE(game.Start(folder.Path()));
    HWND window = game.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForCaption(window, "ready"));
    if (c.tabs.empty()) {
      // OpenSheet is not used here, as it would try three times and wait each time; one try and
      // 1.5 seconds without a sheet are enough.
      lumentest::BringToFront(window);
      Tap(VK_MENU);
      Tap(VK_RETURN);
      EXPECT_EQ(FindSheet(game.Id(), 1500), nullptr);
      CloseAndQuit(game, window);
      continue;
    }
    HWND sheet = OpenSheet(game, window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Join(TabTexts(game.Id(), sheet)), Join(c.tabs));
    if (!c.screen.empty()) {
      // Page 0 is the screen page in the cases that list controls, for their first tab is
      // kScreenTab.
      HWND page = ShowPage(sheet, 0);
      ASSERT_NE(page, nullptr);
      for (const ENABLED& e : c.screen) EXPECT_EQ(Enabled(page, e.id), e.enabled) << e.id;
    }
    EXPECT_TRUE(CloseSheet(sheet, IDOK));
    CloseAndQuit(game, window);
  }
}

// The script asks for the font choice in a loop and shows it, so a change made in the sheet
// reaches the caption without a restart.
TEST_F(SettingsSheetTest, TheTextPagesChangesMadeWithClicksAndKeysStayAfterCancel)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_TEXT_LIST_ADD, {{item::Str("ゴシック")}}));
  s.Add(stmt::Code(CMD_TEXT_LIST_ADD, {{item::Str("明朝")}}));
  s.Add(stmt::Code(CMD_TEXT_GET_FONT_CHOICE));  // 3
  KeepResult(s, 0, 0);
  s.Add(Caption("font%d", {Global(0)}));
  s.Add(WaitMs(50));
  // Back to statement 3, the font query. KeepResult adds two statements, which puts this jump at
  // 8, and 8 - 5 = 3; a statement put into the loop changes the distance.
  s.Add(stmt::Jump(-5));
  ASSERT_NO_FATAL_FAILURE(StartAndOpen(SettingsGame({SETTINGS_TEXT_PAGE}, s), "font0"));
  HWND page = page_;
  EXPECT_TRUE(Checked(page, IDC_TEXT_SPEED2)) << "the speed index of the settings";
  EXPECT_FALSE(Checked(page, IDC_TEXT_AUTOSKIP));
  HWND font = GetDlgItem(page, IDC_TEXT_FONT);
  EXPECT_EQ(SendMessageA(font, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(font, CB_GETCURSEL, 0, 0), 0);
  ClickControl(GetDlgItem(page, IDC_TEXT_SPEED4));
  ClickControl(GetDlgItem(page, IDC_TEXT_AUTOSKIP));
  ClickControl(font);  // the list drops down
  // Moves the open list from entry 0 to entry 1; Enter takes it and closes the list.
  Tap(VK_DOWN);
  Tap(VK_RETURN);
  EXPECT_TRUE(Checked(page, IDC_TEXT_SPEED4));
  EXPECT_EQ(SendMessageA(font, CB_GETCURSEL, 0, 0), 1);
  ASSERT_TRUE(CloseSheet(sheet_, IDCANCEL));

  // Cancel takes the page's settings over as OK does: the script sees the font, the sheet again
  // shows all three.
  EXPECT_TRUE(WaitForCaption(window_, "font1")) << WindowCaption(window_);
  ASSERT_NO_FATAL_FAILURE(Reopen());
  page = page_;
  EXPECT_TRUE(Checked(page, IDC_TEXT_SPEED4));
  // The speed buttons exclude each other, so the old one must be off once the new one is on.
  EXPECT_FALSE(Checked(page, IDC_TEXT_SPEED2));
  EXPECT_TRUE(Checked(page, IDC_TEXT_AUTOSKIP));
  // Was not clicked, so it shows that only the touched box has changed.
  EXPECT_FALSE(Checked(page, IDC_TEXT_SKIPREAD));
  EXPECT_EQ(SendMessageA(GetDlgItem(page, IDC_TEXT_FONT), CB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(CloseSheet(sheet_, IDOK));
  CloseAndQuit(game_, window_);
}

// The same query as above but without the two list entries. The caption goes from 0 to -1 when the
// sheet is closed with OK, though no control was touched: closing takes over the page, and -1 is
// also what a combo box without entries answers for its selection.
TEST_F(SettingsSheetTest, WithoutFontNamesTheListIsOffAndNoFontIsChosen)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_TEXT_GET_FONT_CHOICE));  // 1
  KeepResult(s, 0, 0);
  s.Add(Caption("font%d", {Global(0)}));
  s.Add(WaitMs(50));
  s.Add(stmt::Jump(-5));
  ASSERT_NO_FATAL_FAILURE(StartAndOpen(SettingsGame({SETTINGS_TEXT_PAGE}, s), "font0"));
  EXPECT_FALSE(Enabled(page_, IDC_TEXT_FONT));
  EXPECT_EQ(SendMessageA(GetDlgItem(page_, IDC_TEXT_FONT), CB_GETCOUNT, 0, 0), 0);
  ASSERT_TRUE(CloseSheet(sheet_, IDOK));
  EXPECT_TRUE(WaitForCaption(window_, "font-1")) << WindowCaption(window_);
  CloseAndQuit(game_, window_);
}

TEST_F(SettingsSheetTest, DraggingRedWritesAllFourChannelsFromTheSliders)
{
  // The script sets one colour, then, while the sheet is open, another: the drag writes the
  // sliders' four channels, the three it did not move included.
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_TEXT_SET_COLOR, {I(200), I(100), I(50), I(25)}));
  s.Add(Caption("first"));
  // Leaves five seconds to open the sheet while the first colour is set, so that the sliders start
  // from 200, 100, 50 and 25 and not from the second colour.
  s.Add(WaitMs(5000));
  s.Add(stmt::Code(CMD_TEXT_SET_COLOR, {I(10), I(20), I(30), I(40)}));
  s.Add(stmt::Code(CMD_TEXT_GET_COLOR, {Global(0), Global(1), Global(2), Global(3)}));  // 5
  s.Add(Caption("c%d,%d,%d,%d", {Global(0), Global(1), Global(2), Global(3)}));
  s.Add(WaitMs(50));
  // Back to statement 5, the colour query: the jump stands at 8.
  s.Add(stmt::Jump(-3));
  ASSERT_NO_FATAL_FAILURE(StartAndOpen(SettingsGame({SETTINGS_SCREEN_PAGE, SETTINGS_SCREEN_COLOUR}, s), "first"));
  HWND page = page_;
  const struct {
    int id;
    int position;
  } sliders[] = {{IDC_SCREEN_ALPHA, 200}, {IDC_SCREEN_RED, 100}, {IDC_SCREEN_GREEN, 50}, {IDC_SCREEN_BLUE, 25}};
  // The sliders' order gives the order of the command's arguments: alpha, red, green, blue.
  for (const auto& slider : sliders)
    EXPECT_EQ(SendMessageA(GetDlgItem(page, slider.id), TBM_GETPOS, 0, 0), slider.position) << slider.id;
  // The second colour must be in place before the drag, or the script would overwrite what the
  // drag writes.
  ASSERT_TRUE(WaitForCaption(window_, "c10,20,30,40")) << WindowCaption(window_);

  // The thumb of "赤" taken and dragged past the slider's left end.
  HWND red = GetDlgItem(page, IDC_SCREEN_RED);
  RemoteBuffer remote(game_.Id(), sizeof(RECT));
  SendMessageA(red, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(remote.At()));
  RECT thumb{};
  ASSERT_TRUE(remote.Read(0, &thumb, sizeof thumb));
  // Both the buffer and thumb start as zeros, so a width above 0 shows that the slider has filled
  // in the rectangle.
  ASSERT_GT(thumb.right, thumb.left);
  lumentest::BringToFront(sheet_);
  const int y = (thumb.top + thumb.bottom) / 2;
  int x = (thumb.left + thumb.right) / 2;
  ASSERT_TRUE(lumentest::PointAt(red, x, y));
  lumentest::MouseButton(MOUSEEVENTF_LEFTDOWN);
  // Small steps with pauses give the slider a row of mouse moves to follow, as a hand would. From
  // x = 105 the last point is -25, outside the control; the slider holds the mouse during the
  // drag, so it still gets those moves.
  for (; x > -30; x -= 10) {
    lumentest::PointAt(red, x, y);
    Sleep(15);
  }
  lumentest::MouseButton(MOUSEEVENTF_LEFTUP);
  Sleep(200);
  EXPECT_EQ(SendMessageA(red, TBM_GETPOS, 0, 0), 0);
  // Red is 0 from the drag, the others come from the sliders. Had the drag written red alone, the
  // caption would be c10,0,30,40.
  EXPECT_TRUE(WaitForCaption(window_, "c200,0,50,25")) << WindowCaption(window_);
  EXPECT_TRUE(CloseSheet(sheet_, IDOK));
  CloseAndQuit(game_, window_);
}

TEST_F(SettingsSheetTest, FullScreenThenCancelSwitchesTheDisplay)
{
  // On a display that offers the game's mode.
  ASSERT_NO_FATAL_FAILURE(StartAndOpen(SettingsGame({SETTINGS_SCREEN_PAGE, SETTINGS_SCREEN_MODE}, IdleScript()),
                                       "ready", "display_child.exe"));
  EXPECT_TRUE(Checked(page_, IDC_SCREEN_WINDOW));
  ClickControl(GetDlgItem(page_, IDC_SCREEN_FULLSCREEN));
  EXPECT_TRUE(Checked(page_, IDC_SCREEN_FULLSCREEN));
  // Cancel on purpose: the chosen mode must be taken over all the same.
  ASSERT_TRUE(CloseSheet(sheet_, IDCANCEL));

  lumentest::WindowFrame seen;
  bool full = false;
  // Looks every 50 ms for up to ten seconds, as the switch need not be done when the sheet is
  // gone. The last frame seen is kept for the failure message.
  for (int i = 0; i < 200 && !full; ++i) {
    seen = lumentest::FrameOf(window_);
    // Full screen means a popup window without a caption, at the origin, with a client area of 800
    // by 600.
    full = seen.rect.left == 0 && seen.rect.top == 0 && seen.client.cx == 800 && seen.client.cy == 600 &&
           (seen.style & WS_POPUP) && !(seen.style & WS_CAPTION);
    if (!full) Sleep(50);
  }
  EXPECT_TRUE(full) << lumentest::Describe(seen);
  CloseAndQuit(game_, window_);
}

// Judged by the sound itself: the captured output must hold two loud stretches with a silence
// between them, made by checking and unchecking the box.
TEST_F(SettingsSheetTest, WaveBgmsBoxSilencesTheStreamAndUncheckedResumesIt)
{
  // Set up before the game is started, so that the game's output goes into the capture from the
  // beginning.
  CaptureTo capture(folder_, "capture.raw");
  ASSERT_TRUE(capture.Active()) << "the harness's ALSA configuration cannot be taken over";
  const int peak = 12000;
  // 44100 * 9 / 2 is 198450 frames, 4.5 seconds. They hold 1980 whole cycles of 440 Hz, so if the
  // sound starts over, the end joins the beginning without a step.
  const Bytes bgm = WaveWriter(44100, 16, 2).Build(ToneSamples16(44100 * 9 / 2, 2, 44100, 440, peak));
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_STREAM_PLAY, {{item::Str("bgm.wav")}}));
  s.Add(Caption("playing"));
  // Twelve seconds in short waits: the sheet's changes are applied between two statements.
  s.Add(WaitMs(50));  // 3
  s.Add(stmt::Evaluate({item::Global(0, 0), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  // Goes back to the wait at statement 3 until g0 has reached 240; 240 times 50 ms make the twelve
  // seconds.
  s.Add(stmt::If({item::Global(0, 0), item::Int(240), item::Op(OP_GREATER_EQUAL)}, -2));
  s.Add(stmt::Code(CMD_STREAM_STOP_ALL));
  s.Add(WaitMs(500));
  // Ends the script and with it the game, which is why this test waits for the exit and does not
  // close the window.
  s.Add(stmt::Return());
  GameBuilder built = SettingsGame({SETTINGS_VOLUME_PAGE}, s);
  built.File("bgm.wav", bgm);
  ASSERT_NO_FATAL_FAILURE(StartAndOpen(built, "playing"));
  HWND page = page_;
  EXPECT_FALSE(Checked(page, IDC_VOLUME_STREAM_OFF));
  EXPECT_EQ(SendMessageA(GetDlgItem(page, IDC_VOLUME_STREAM), TBM_GETPOS, 0, 0), 127);
  ClickControl(GetDlgItem(page, IDC_VOLUME_STREAM_OFF));
  EXPECT_TRUE(Checked(page, IDC_VOLUME_STREAM_OFF));
  // The length of the silence to be found in the capture; it has to end well before the script
  // stops the stream.
  Sleep(2000);
  ClickControl(GetDlgItem(page, IDC_VOLUME_STREAM_OFF));
  EXPECT_FALSE(Checked(page, IDC_VOLUME_STREAM_OFF));
  Sleep(1500);
  EXPECT_TRUE(CloseSheet(sheet_, IDOK));
  // The capture is read after the game has gone, when no more sound can be added to it.
  ASSERT_TRUE(game_.WaitForExit(60000));

  const std::vector<float> e = capture.Envelope();
  ASSERT_GT(e.size(), 500u) << "nothing was captured";
  // The threshold lies far below the tone's peak of 12000 / 32768, about 0.37, so a quieter tone
  // would still count as a run and fail at the level check below.
  const auto runs = LoudRuns(e, 0.004f);
  const std::string heard = Describe(runs, e);
  // Playing, silent while the box is checked, playing again until the script stops it.
  ASSERT_EQ(runs.size(), 2u) << heard;
  // A run is its start and its length, so this is the gap from the end of the first to the start
  // of the second.
  EXPECT_GT(runs[1].first - (runs[0].first + runs[0].second), 50u) << heard;
  const float full = peak / 32768.0f;
  // The level has to return in full, within 5 percent: about 0.366 give or take 0.018.
  EXPECT_NEAR(PeakOf(e, runs[1].first, runs[1].second), full, full * 0.05) << heard;
}

// Input 2 is followed all the way: from the game's settings into the list and the script, changed
// in the sheet, then read again by the script and by a reopened sheet.
TEST_F(SettingsSheetTest, TheKeyPageShowsTheSettingsAndKeepsAChangeAfterCancel)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_KEY_ASSIGN_GET_KEY, {I(2)}));  // 1
  KeepResult(s, 0, 0);
  s.Add(stmt::Code(CMD_KEY_ASSIGN_GET_PAD, {I(2)}));
  KeepResult(s, 0, 1);
  s.Add(Caption("key%d pad%d", {Global(0), Global(1)}));
  s.Add(WaitMs(50));
  // Back to statement 1: two queries with two KeepResult statements each, the caption and the wait
  // put this jump at 9.
  s.Add(stmt::Jump(-8));
  GameBuilder built = SettingsGame({SETTINGS_KEYASSIGN_PAGE}, s);
  // Enter and "A"; a key index past the list and "Start"; "A" and none.
  built.hvi.inputs[0] = {3, 5};
  built.hvi.inputs[1] = {90, 14};
  built.hvi.inputs[2] = {32, 0};
  // The settings hold list indices, the commands answer with other numbers: key index 32, "A",
  // comes back as the virtual key 65, and pad index 0, none, as 10.
  ASSERT_NO_FATAL_FAILURE(StartAndOpen(built, "key65 pad10"));
  const DWORD pid = game_.Id();
  EXPECT_EQ(Join(TabTexts(pid, sheet_)), kKeyAssignTab);
  HWND list = GetDlgItem(page_, IDC_KEYASSIGN_LIST);
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 11);
  const std::vector<std::vector<std::string>> rows = {
      {"テキストを次へ進める", "Enter", "A"},
      {"テキストを飛ばす", "なし", "Start"},
      {"テキストを強制的に飛ばす", "A", "なし"},
      {"テキストウインドウを消す", "なし", "なし"},
      {"画面保存", "なし", "なし"},
  };
  // The list rows that the texts above belong to: the first four, and 10, the last of the eleven.
  const int rowOf[] = {0, 1, 2, 3, 10};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Join(RowTexts(pid, list, rowOf[i], 3)), Join(rows[i])) << rowOf[i];
  HWND key = GetDlgItem(page_, IDC_KEYASSIGN_KEY);
  HWND pad = GetDlgItem(page_, IDC_KEYASSIGN_JOYSTICK);
  // With 84 entries the valid key indices are 0 to 83, so the 90 given to input 1 is past the end
  // and its row shows no key.
  EXPECT_EQ(SendMessageA(key, CB_GETCOUNT, 0, 0), 84);
  EXPECT_EQ(SendMessageA(pad, CB_GETCOUNT, 0, 0), 15);
  EXPECT_EQ(SendMessageA(key, CB_GETCURSEL, 0, 0), 3) << "row 0 is selected at first";

  // Row 2 clicked, then "B" and "Start" picked from the lists with the keys.
  const RECT r = RowRect(pid, list, 2);
  lumentest::BringToFront(sheet_);
  lumentest::PointAt(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Sleep(100);
  Click();
  // Clicking a row loads its two indices into the boxes, here the 32 and 0 set for input 2.
  EXPECT_EQ(SendMessageA(key, CB_GETCURSEL, 0, 0), 32);
  EXPECT_EQ(SendMessageA(pad, CB_GETCURSEL, 0, 0), 0);
  ClickControl(key);
  // One step from index 32 to 33, "B", which the script then shows as key 66.
  Tap(VK_DOWN);
  Tap(VK_RETURN);
  ClickControl(pad);
  // Goes to the last of the 15 entries, index 14, which is "Start" as in row 1; the script sees it
  // as pad 8.
  Tap(VK_END);
  Tap(VK_RETURN);
  EXPECT_EQ(Join(RowTexts(pid, list, 2, 3)), "テキストを強制的に飛ばす|B|Start");
  ASSERT_TRUE(CloseSheet(sheet_, IDCANCEL));

  EXPECT_TRUE(WaitForCaption(window_, "key66 pad8")) << WindowCaption(window_);
  ASSERT_NO_FATAL_FAILURE(Reopen());
  // The reopened sheet has new windows, so the old list handle cannot be used.
  list = GetDlgItem(page_, IDC_KEYASSIGN_LIST);
  EXPECT_EQ(Join(RowTexts(pid, list, 2, 3)), "テキストを強制的に飛ばす|B|Start");
  // A row that was not selected for the change keeps its own pair.
  EXPECT_EQ(Join(RowTexts(pid, list, 0, 3)), "テキストを次へ進める|Enter|A");
  EXPECT_TRUE(CloseSheet(sheet_, IDOK));
  CloseAndQuit(game_, window_);
}

// Two rounds: with options[0] at 0 the line follows the script and the slider, with 1 the script
// reads 0 although it has set 64, and the mixer's controls are disabled.
TEST(SettingsSheet, TheMasterSliderSetsTheMixerLineUnlessOptionZeroLeavesItAlone)
{
  for (bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "option 0" : "mixer");
    ScriptWriter s;
    s.Add(stmt::Function());
    s.Add(stmt::Code(CMD_MIXER_SET_LINE_A, {I(64)}));
    s.Add(stmt::Code(CMD_MIXER_GET_LINE_A));  // 2
    KeepResult(s, 0, 0);
    s.Add(Caption("m%d", {Global(0)}));
    s.Add(WaitMs(50));
    // Back to statement 2, so the line is read again in each pass and a move of the slider shows
    // in the caption.
    s.Add(stmt::Jump(-5));
    GameBuilder built = SettingsGame({SETTINGS_VOLUME_PAGE}, s);
    built.hvi.options[0] = alone ? 1 : 0;
    TempFolder folder("settings");
    ASSERT_TRUE(built.WriteTo(folder.Path()));
    GameProcess game;
    ASSERT_TRUE(game.Start(folder.Path()));
    HWND window = game.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForCaption(window, alone ? "m0" : "m64")) << WindowCaption(window);
    HWND sheet = OpenSheet(game, window);
    ASSERT_NE(sheet, nullptr);
    HWND page = ShowPage(sheet, 0);
    ASSERT_NE(page, nullptr);
    for (int id : {IDC_VOLUME_MASTER, IDC_VOLUME_WAVE, IDC_VOLUME_CD, IDC_VOLUME_MASTER_MUTE, IDC_VOLUME_WAVE_MUTE,
                   IDC_VOLUME_CD_MUTE})
      EXPECT_EQ(Enabled(page, id), !alone) << id;
    // The stream's volume is not a mixer control, so it stays usable in both rounds.
    EXPECT_TRUE(Enabled(page, IDC_VOLUME_STREAM));
    HWND master = GetDlgItem(page, IDC_VOLUME_MASTER);
    if (!alone) {
      EXPECT_EQ(SendMessageA(master, TBM_GETPOS, 0, 0), 64) << "read back from the line";
      // The slider taken with a click on its thumb, then sent to its top with the key.
      RemoteBuffer remote(game.Id(), sizeof(RECT));
      SendMessageA(master, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(remote.At()));
      RECT thumb{};
      ASSERT_TRUE(remote.Read(0, &thumb, sizeof thumb));
      lumentest::BringToFront(sheet);
      // A click in the middle of the thumb gives the slider the focus without moving it; Home then
      // goes to position 0.
      lumentest::PointAt(master, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
      Click();
      Tap(VK_HOME);
      EXPECT_EQ(SendMessageA(master, TBM_GETPOS, 0, 0), 0);
      // The slider's own position is not enough: the script must read the new value back from the
      // line.
      EXPECT_TRUE(WaitForCaption(window, "m0")) << WindowCaption(window);
    }
    EXPECT_TRUE(CloseSheet(sheet, IDOK));
    CloseAndQuit(game, window);
  }
}
