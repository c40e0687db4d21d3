/*
 * Builds and runs the debugger's dialog: a tab control with eleven pages, two of them variable
 * trees under a header and the others lists, plus one edit box shared by the trees and the break
 * list. Create makes it all and Destroy takes it down in a fixed order. Rows, messages and
 * profiler figures gathered in g_Debugger are fetched by Serve when a wake message arrives, while
 * menu commands and keys go the other way, through OnCommand into g_Debugger. Script variables are
 * read or changed only while the script thread stands in the pause, which IsStandingInPause tells.
 */
#include "debugger/DebuggerWindow.h"
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include "core/cDebugLog.h"
#include "core/cTextUtil.h"
#include "debugger/HardwarePage.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "presentation/TextSystem.h"
#include "script/CallStack.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "window/cApplication.h"
#include "window/cControl.h"
#include "bridge/SharedState.h"
#include "resource.h"

CDEBUGGERWINDOW g_DebuggerWindow;

namespace {

struct PAGECOLUMN {
  const char* caption;
  int width;
};
// Column slots left out are null, and the creation loops stop at the first null caption, so a
// page's columns must stand without gaps. The voice and profiler pages use all seven, which is why
// the loops test the count as well.
struct PAGEDEF {
  const char* tab;
  DWORD listExStyle;  // LVS_EX_ styles; 0 for the trees
  PAGECOLUMN columns[7];
};

constexpr DWORD kGrid = LVS_EX_GRIDLINES;
constexpr DWORD kGridRow = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;

// The order must match the PAGE_ constants: the index here is also the tab's index, and
// GetSelectedPage returns that index to be compared with PAGE_ values.
const PAGEDEF kPages[kDebugPages] = {
    {"ﾒｯｾｰｼﾞ", kGrid, {{"ｽｸﾘﾌﾟﾄ", 100}, {"ﾗｲﾝ", 50}, {"ﾒｯｾｰｼﾞ", 450}}},
    {"ｼｽﾃﾑﾒｯｾｰｼﾞ", kGrid, {{"ｽｸﾘﾌﾟﾄ or ｿｰｽ", 100}, {"ﾗｲﾝ", 50}, {"ﾒｯｾｰｼﾞ", 450}}},
    {"ｸﾞﾛｰﾊﾞﾙ", 0, {{"変数名", 200}, {"宣言場所", 100}, {"ﾀｲﾌﾟ", 100}, {"値", 350}}},
    {"ﾛｰｶﾙ", 0, {{"変数名", 200}, {"宣言場所", 100}, {"ﾀｲﾌﾟ", 100}, {"値", 350}}},
    {"ｺｰﾙｽﾀｯｸ", kGrid, {{"ｽｸﾘﾌﾟﾄ", 100}, {"ﾗｲﾝ", 50}, {"ｺﾏﾝﾄﾞ", 100}, {"String", 300}}},
    {"ﾌﾞﾚｲｸ", kGridRow, {{"ｽｸﾘﾌﾟﾄ", 100}, {"ﾗｲﾝ", 50}, {"ｽﾄｯﾌﾟｶｳﾝﾀ", 100}, {"ｶﾚﾝﾄｶｳﾝﾀ値", 100}}},
    {"ﾎﾞｲｽ",
     kGridRow,
     {{"ｷｬﾗｸﾀ名", 80},
      {"ﾎﾞｲｽ番号", 75},
      {"ﾎﾞｲｽｷｬﾗｸﾀ番号", 100},
      {"表示名", 80},
      {"表示ｷｬﾗｸﾀ番号", 100},
      {"ｽｸﾘﾌﾟﾄ名", 100},
      {"ﾗｲﾝ番号", 75}}},
    {"ｽｷｯﾌﾟ",
     kGridRow,
     {{"ソース名", 200}, {"スクリプト名", 200}, {"All", 75}, {"個数", 75}, {"カレント", 75}, {"ライン", 75}}},
    {"ﾌﾟﾛﾌｧｲﾗ",
     kGridRow,
     {{"スクリプト名", 150},
      {"呼び出し元", 150},
      {"タイム", 75},
      {"最大値", 75},
      {"最小値", 75},
      {"平均値", 75},
      {"呼び出し回数", 75}}},
    {"ｼｽﾃﾑｲﾝﾌｫ", kGridRow, {{"カテゴリ", 150}, {"値", 300}}},
    {"ﾊｰﾄﾞｳｪｱ", kGridRow, {{"カテゴリ", 150}, {"カテゴリ or 値", 150}, {"カテゴリ or 値", 150}}},
};

// The system-info rows, in order; the first three show flags both threads share.
const char* const kSystemInfoRows[] = {"SystemLock", "SystemProcess", "Close",        "ButtonMessage", "Menu", "Popup",
                                       "Voice",      "BackLog Voice", "BackLog Size", "BackLog Limit"};
// Each value is an index into kSystemInfoRows, so a row inserted there must move the later values
// here too.
enum : int {
  INFO_SYSTEM_LOCK = 0,
  INFO_SYSTEM_PROCESS = 1,
  INFO_CLOSE = 2,
  INFO_MENU = 4,
  INFO_POPUP = 5,
  INFO_VOICE = 6,
  INFO_BACKLOG_VOICE = 7,
  INFO_BACKLOG_SIZE = 8,
  INFO_BACKLOG_LIMIT = 9,
};

// The menu items that choose which kinds of variables the trees list. Their check marks are the
// setting itself: FillTree reads the marks back from the menu.
const int kFilterItems[] = {IDM_DEBUG_SPRITE, IDM_DEBUG_SOUND,   IDM_DEBUG_BUTTON, IDM_DEBUG_INT,
                            IDM_DEBUG_BOOL,   IDM_DEBUG_FLOAT,   IDM_DEBUG_STRING, IDM_DEBUG_LISTSTRING,
                            IDM_DEBUG_RECT,   IDM_DEBUG_RECTLIST};

constexpr int kHeaderHeight = 21;
// Less than the header's 21, so the top of a tree lies 4 pixels under the lower edge of its header
// and no gap shows between them.
constexpr int kTreeOffset = 17;

int RowCount(CLISTVIEW& list) { return list.m_Items.m_Count.Get(); }

void SetCell(CLISTVIEW& list, int row, int column, const char* text)
{
  list.m_Items.GetAt(row).m_SubItems.SetText(column, text ? text : "");
}

// A row at the end with its cells; its index, -1 when the list refused it.
int AddRow(CLISTVIEW& list, const char* const* cells, int count, LPARAM tag = 0)
{
  // The first cell is the item's own text and the others are subitems, so the loop below starts at
  // 1. A null cell becomes an empty text.
  CLISTITEM item = list.m_Items.Add(count > 0 && cells[0] ? cells[0] : "", tag);
  const int row = item.m_ItemIndex.Get();
  if (row < 0) return -1;
  for (int c = 1; c < count; ++c) item.m_SubItems.SetText(c, cells[c] ? cells[c] : "");
  return row;
}

void ScrollToEnd(CLISTVIEW& list) { list.Scroll(0, 65535); }

int SelectedRow(CLISTVIEW& list) { return list.m_Items.GetSelected().m_ItemIndex.Get(); }

void SelectRow(CLISTVIEW& list, int row)
{
  CLISTITEM item = list.m_Items.GetAt(row);
  item.m_Select.Set(true);
  item.m_Focus.Set(true);
}

CSTRING GetListCell(CLISTVIEW& list, int row, int column)
{
  const char* text = list.m_Items.GetAt(row).GetSubItem(column).m_String.Get();
  return CSTRING(text ? text : "");
}

void Report(const char* what)
{
  char text[160];
  std::snprintf(text, sizeof text, "debugger: %s could not be created; the debugger does not pause\n", what);
  OutputDebugStringA(text);
}

void WakeScriptThread() { g_RequestChannel.Notify(); }

}  // namespace

// The two trees are kept in an array of their own, indexed from PAGE_GLOBAL; the slots of m_Lists
// with their numbers stay without a window. A page number out of range gives null.
HWND CDEBUGGERWINDOW::GetPage(int page) const
{
  if (page == PAGE_GLOBAL || page == PAGE_LOCAL) return m_TreeWindows[page - PAGE_GLOBAL].GetHandle();
  return page >= 0 && page < kDebugPages ? m_Lists[page].GetHandle() : nullptr;
}

// Null for a tree page, for a number out of range, and for a list whose window does not exist. The
// refresh methods rely on this to do nothing before the pages are made or after Destroy.
CLISTVIEW* CDEBUGGERWINDOW::ListOf(int page)
{
  if (page < 0 || page >= kDebugPages || page == PAGE_GLOBAL || page == PAGE_LOCAL) return nullptr;
  return m_Lists[page].GetHandle() ? &m_Lists[page] : nullptr;
}

CDEBUGGERWINDOW::~CDEBUGGERWINDOW() { Destroy(); }

void CDEBUGGERWINDOW::Create()
{
  // Set before the test below, so the run state is RUN whether or not the debugger is on.
  g_Debugger.runState = CDEBUGGER::RUN;
  if (!g_Debugger.IsOn()) return;
  HINSTANCE instance = g_Application.GetInstance() ? g_Application.GetInstance() : GetModuleHandleA(nullptr);
  // Alt+2 on the game window shows the debugger.
  m_Accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_DEBUGGER_ACCELERATORS));
  // Takes the first free accelerator slot of the application. With every slot in use the shortcut
  // is simply not installed, and the rest of the window is still made.
  for (int i = 0; m_Accelerators && i < CAPPLICATION::kSlots; ++i) {
    if (g_Application.m_Accelerators[i]) continue;
    g_Application.m_AcceleratorWindows[i] = g_MainWindow.GetHandle();
    g_Application.m_Accelerators[i] = m_Accelerators;
    break;
  }
  HWND dialog =
      CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_DEBUGGER), g_MainWindow.GetHandle(), DebuggerDialogProc, 0);
  if (!dialog) {
    Report("dialog 115");
    // Without a window nobody could end a pause from it, so pausing is turned off and the program
    // goes on.
    g_Debugger.noPause = 1;
    return;
  }
  m_Window.SetHandle(dialog);
  MoveWindow(dialog, kLeft, kTop, kWidth, kHeight, FALSE);
  if (!CreatePages()) {
    g_Debugger.noPause = 1;
    DestroyWindow(dialog);
    m_Window.Detach();
    return;
  }
  g_Debugger.window = dialog;
  g_Debugger.dialog = dialog;
  // Stored last of the three, when every page exists, so whoever finds a view finds a complete
  // window behind it.
  g_Debugger.view = this;
  EnablePauseViews(false);
  RefreshBreakList();
  // Before the script thread starts, the map is this thread's to read.
  g_Debugger.skipMap = &g_SkipMapList;
  g_Debugger.UpdateSkipList(nullptr);
  // The size messages sent while the dialog was made and moved found no tab control and were
  // ignored. This one makes Layout run once, from the message loop.
  PostMessageA(dialog, WM_SIZE, 0, 0);
}

// Makes the tab control, then each page as its child, then the editor as a child of the dialog.
// The first control that cannot be made is reported and ends the work with false, upon which
// Create destroys the dialog and all its children.
bool CDEBUGGERWINDOW::CreatePages()
{
  HWND dialog = m_Window.GetHandle();
  HINSTANCE instance = GetModuleHandleA(nullptr);
  LoadCommonControls(ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES);
  m_Font.Create("Terminal", 13, 400, false, false, false);
  RECT client{};
  GetClientRect(dialog, &client);
  WINDOWCREATEINFO tabs;
  tabs.instance = instance;
  tabs.parent = dialog;
  tabs.rect = client;
  tabs.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_BOTTOM;
  if (!m_Tabs.Create(tabs)) {
    Report("the tab control");
    return false;
  }
  for (const PAGEDEF& page : kPages) m_Tabs.m_Items.Add(page.tab);
  SendMessageA(m_Tabs.GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(m_Font.GetHandle()), FALSE);
  // The pages are children of the tab control, so their notifications go to it and not to the
  // dialog; this procedure passes them on to OnNotify.
  m_Tabs.m_Subclass.Set(DebuggerTabProc);

  RECT area = m_Tabs.m_Rect.Get();
  for (int p = 0; p < kDebugPages; ++p) {
    const PAGEDEF& def = kPages[p];
    const bool tree = p == PAGE_GLOBAL || p == PAGE_LOCAL;
    WINDOWCREATEINFO info;
    info.instance = instance;
    info.parent = m_Tabs.GetHandle();
    info.rect = area;
    info.exStyle = WS_EX_CLIENTEDGE;
    if (tree) {
      WINDOWCREATEINFO header = info;
      header.rect.bottom = header.rect.top + kHeaderHeight;
      header.style = WS_CHILD | HDS_BUTTONS;
      CHEADERCONTROL& h = m_Headers[p - PAGE_GLOBAL];
      if (!h.Create(header)) {
        Report("a variable header");
        return false;
      }
      SendMessageA(h.GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(m_Font.GetHandle()), FALSE);
      for (int c = 0; c < 7 && def.columns[c].caption; ++c)
        h.m_Items.Insert(def.columns[c].caption, def.columns[c].width);
      // Moves the top of the tree down below the header; the rect's bottom stays, so the tree
      // loses that height. Layout later sets both again from the real size.
      info.rect.top += kTreeOffset;
      info.style = WS_CHILD | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_FULLROWSELECT;
      if (!m_TreeWindows[p - PAGE_GLOBAL].Create(info)) {
        Report("a variable tree");
        return false;
      }
    } else {
      // The message page alone starts visible, matching the tab control's first tab. ShowPage
      // switches the pages from then on.
      info.style = WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | (p == PAGE_MESSAGE ? WS_VISIBLE : 0);
      CLISTVIEW& list = m_Lists[p];
      if (!list.Create(info)) {
        Report("a list page");
        return false;
      }
      list.m_ListExStyle.Add(def.listExStyle);
      for (int c = 0; c < 7 && def.columns[c].caption; ++c)
        list.m_Columns.Add(def.columns[c].caption, def.columns[c].width);
    }
    // A tree or list gets its own window procedure for keys and clicks. The system info and
    // hardware pages get none, so the shortcut keys do not work there and HandleShortcutKey does
    // not move the focus to them.
    if (tree) {
      m_Trees[p - PAGE_GLOBAL].Attach(&m_TreeWindows[p - PAGE_GLOBAL]);
      m_TreeWindows[p - PAGE_GLOBAL].m_Subclass.Set(DebuggerTreeProc);
    } else if (p != PAGE_SYSTEM_INFO && p != PAGE_HARDWARE) {
      m_Lists[p].m_Subclass.Set(DebuggerListProc);
    }
  }
  // Adds the names only; RefreshSystemInfo later fills column 1 by row number, so these rows must
  // exist first and keep their order.
  for (const char* name : kSystemInfoRows) AddRow(m_Lists[PAGE_SYSTEM_INFO], &name, 1);
  FillHardwarePage();

  WINDOWCREATEINFO editor;
  editor.instance = instance;
  editor.parent = dialog;
  // A placeholder size. The editor stays hidden until BeginValueEdit or BeginBreakCellEdit moves
  // it over a cell.
  editor.rect = RECT{0, 0, 100, 20};
  editor.style = WS_CHILD | ES_AUTOHSCROLL;
  editor.exStyle = WS_EX_CLIENTEDGE | WS_EX_TOPMOST;
  if (!m_Editor.Create(editor)) {
    Report("the editor");
    return false;
  }
  SendMessageA(m_Editor.GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(m_Font.GetHandle()), FALSE);
  m_Editor.m_Subclass.Set(DebuggerEditProc);
  return true;
}

// Can be called more than once, and the destructor calls it as well: after the first run the
// handles are detached and the steps find nothing to do.
void CDEBUGGERWINDOW::Destroy()
{
  // Withdrawn before any window goes, so that no new work is sent to a window being taken down.
  // Another view that has taken the place is left alone.
  if (g_Debugger.view.load() == this) g_Debugger.view = nullptr;
  g_Debugger.dialog = nullptr;
  g_Debugger.window = nullptr;
  // Frees the slot taken in Create. Slots holding other accelerator tables are not touched.
  for (int i = 0; m_Accelerators && i < CAPPLICATION::kSlots; ++i) {
    if (g_Application.m_Accelerators[i] != m_Accelerators) continue;
    g_Application.m_Accelerators[i] = nullptr;
    g_Application.m_AcceleratorWindows[i] = nullptr;
  }
  m_Accelerators = nullptr;
  if (HWND window = m_Window.GetHandle()) {
    // The records go with their items, while the notifications still reach this window.
    for (CVARIABLETREE& tree : m_Trees) tree.DeleteAll();
    // The window procedures are put back only after the trees are emptied: the tab control's
    // procedure is what carries the trees' delete notifications to OnNotify.
    m_Editor.m_Subclass.Set(nullptr);
    m_Tabs.m_Subclass.Set(nullptr);
    for (CLISTVIEW& list : m_Lists) list.m_Subclass.Set(nullptr);
    for (CWINDOWCONTROL& tree : m_TreeWindows) tree.m_Subclass.Set(nullptr);
    // The dialog may already be gone together with its owner, the main window.
    if (IsWindow(window)) DestroyWindow(window);
  }
  m_Editor.Detach();
  m_Tabs.Detach();
  for (CLISTVIEW& list : m_Lists) list.Detach();
  for (CWINDOWCONTROL& tree : m_TreeWindows) tree.Detach();
  for (CWINDOWCONTROL& header : m_Headers) header.Detach();
  m_Window.Detach();
  // Last, since the tabs, headers and editor were given this font and must not outlive it.
  m_Font.Delete();
}

void CDEBUGGERWINDOW::Layout()
{
  RECT client{};
  GetClientRect(m_Window.GetHandle(), &client);
  MoveWindow(m_Tabs.GetHandle(), 0, 0, client.right, client.bottom, TRUE);
  RECT tabClient{};
  GetClientRect(m_Tabs.GetHandle(), &tabClient);
  // Leaves 4 pixels at each side, 4 above the page and 24 below it for the tabs, which sit at the
  // bottom.
  const int w = tabClient.right - 8;
  const int h = tabClient.bottom - 28;
  for (int p = 0; p < kDebugPages; ++p) {
    if (p == PAGE_GLOBAL || p == PAGE_LOCAL) {
      MoveWindow(m_Headers[p - PAGE_GLOBAL].GetHandle(), 4, 4, w, kHeaderHeight, TRUE);
      // Ends level with the list pages. With a tab area 400 high, h is 372: a list covers 4 to
      // 376, and a tree starts at 21 with height 355 and ends at 376 too.
      MoveWindow(GetPage(p), 4, kHeaderHeight, w, h - kTreeOffset, TRUE);
    } else {
      MoveWindow(GetPage(p), 4, 4, w, h, TRUE);
    }
  }
}

// Gives -1 while there is no tab control, which matches no page.
int CDEBUGGERWINDOW::GetSelectedPage()
{
  return m_Tabs.GetHandle() ? static_cast<int>(SendMessageA(m_Tabs.GetHandle(), TCM_GETCURSEL, 0, 0)) : -1;
}

// Shows one page and hides the others, a tree together with its header. Messages, profiler rows
// and system info may have changed while their page was hidden, so the page being opened is
// brought up to date here.
void CDEBUGGERWINDOW::ShowPage(int page)
{
  g_Debugger.selectedPage = page;
  if (page == PAGE_MESSAGE) FlushMessageQueue();
  for (int p = 0; p < kDebugPages; ++p) {
    const int show = p == page ? SW_SHOW : SW_HIDE;
    ShowWindow(GetPage(p), show);
    if (p == PAGE_GLOBAL || p == PAGE_LOCAL) ShowWindow(m_Headers[p - PAGE_GLOBAL].GetHandle(), show);
  }
  if (page == PAGE_PROFILER) ServeProfiler(true);
  if (page == PAGE_SYSTEM_INFO) RefreshSystemInfo();
}

// Reached in two ways: from the dialog for the tab control's own notifications, and from
// DebuggerTabProc for those of the pages. Only the second way hands the return value back to the
// sender, which the trees' custom drawing needs.
LRESULT CDEBUGGERWINDOW::OnNotify(NMHDR* header)
{
  if (!header) return 0;
  if (header->hwndFrom == m_Tabs.GetHandle() && header->code == TCN_SELCHANGE) {
    ShowPage(GetSelectedPage());
    return 0;
  }
  if (header->hwndFrom == GetPage(PAGE_PROFILER) && header->code == LVN_COLUMNCLICK) {
    SortProfilerByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    return 0;
  }
  // Header t belongs to tree t: 0 for the globals, 1 for the locals. Both the ANSI and the wide
  // form of each notification are accepted.
  for (int t = 0; t < 2; ++t) {
    // The tree draws its columns by the header's widths, so a dragged column border needs a
    // repaint of the tree.
    if (header->hwndFrom == m_Headers[t].GetHandle() &&
        (header->code == HDN_ITEMCHANGEDA || header->code == HDN_ITEMCHANGEDW))
      InvalidateRect(m_Trees[t].GetHandle(), nullptr, TRUE);
    if (header->hwndFrom == m_Headers[t].GetHandle() &&
        (header->code == HDN_ITEMCLICKA || header->code == HDN_ITEMCLICKW) && g_Debugger.IsStandingInPause())
      m_Trees[t].SortByColumn(reinterpret_cast<NMHEADERA*>(header)->iItem);
    if (header->hwndFrom != m_Trees[t].GetHandle()) continue;
    // Comes once for each item that goes, whether the tree is refilled or emptied, and is the
    // place where the item's record goes with it.
    if (header->code == TVN_DELETEITEMA || header->code == TVN_DELETEITEMW) {
      CVARIABLETREE::OnDeleteItem(reinterpret_cast<NMTREEVIEWA*>(header));
      return 0;
    }
    if (header->code == NM_CUSTOMDRAW) {
      // Storage is read only while the script thread stands in the pause.
      return m_Trees[t].OnCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(header), m_Headers[t], m_Font.GetHandle(),
                                     g_Debugger.hexDisplay.load() != 0, g_Debugger.IsStandingInPause());
    }
  }
  return 0;
}

CVARIABLETREE* CDEBUGGERWINDOW::TreeOf(HWND window)
{
  for (CVARIABLETREE& tree : m_Trees)
    if (tree.GetHandle() == window) return &tree;
  return nullptr;
}

// Fills a tree from a variable frame, leaving out the kinds whose menu item has no check mark.
// Outside the pause it returns at once and the tree keeps what it showed, since the script thread
// may be changing the frame.
void CDEBUGGERWINDOW::FillTree(CVARIABLETREE& tree, const CVARIABLEFRAME* frame, bool clear)
{
  if (!g_Debugger.IsStandingInPause()) return;
  bool shown[kTreeKinds];
  for (int k = 0; k < kTreeKinds; ++k) shown[k] = HasMenuCheckMark(kTreeKindTable[k].menuId);
  tree.Fill(frame, clear, shown);
}

// The globals are the same frame at each call, so the tree is filled without clearing. The locals
// belong to whichever script is innermost now, so that tree is cleared first.
void CDEBUGGERWINDOW::RefreshGlobalTree() { FillTree(m_Trees[0], &g_Environment.globals, false); }

// With no script on the call stack the tree keeps its old rows.
void CDEBUGGERWINDOW::RefreshLocalTree()
{
  const CSCRIPT* script = g_CallStack.Innermost();
  if (script) FillTree(m_Trees[1], &script->locals, true);
}

// Lays the editor over the value cell of a tree row, filled with the value's present text.
// Read-only variables and calls outside the pause are turned away. EndEdit finishes what is begun
// here.
void CDEBUGGERWINDOW::BeginValueEdit(CVARIABLETREE& tree, CTREEITEM& item)
{
  VARIABLE_INFO* record = tree.RecordOf(item);
  if (!record || record->readOnly || !g_Debugger.IsStandingInPause()) return;
  const int t = &tree == &m_Trees[0] ? 0 : 1;
  const RECT text = item.m_TextRect.Get();
  // An empty rect means the row has no visible text to put the editor on.
  if (text.bottom <= text.top) return;
  // Column 3 is the value column. Its sides come from the header, its top and bottom from the tree
  // row.
  const RECT value = m_Headers[t].m_Items.GetAt(3).m_Rect.Get();
  RECT client{};
  GetClientRect(tree.GetHandle(), &client);
  POINT corner{value.left, text.top};
  // Cut off at the tree's right edge: a value column from 400 to 750 in a tree 600 wide gives an
  // editor 200 wide.
  const int width = (value.right < client.right ? value.right : client.right) - value.left;
  // The editor is a child of the dialog and not of the tree, so the corner is converted to the
  // dialog's coordinates.
  MapWindowPoints(tree.GetHandle(), m_Window.GetHandle(), &corner, 1);
  m_Editor.editedInfo = record;
  m_Editor.editedTree = &tree;
  // No break-list row is being edited. EndEdit tells the two kinds of edit apart by editedTree,
  // which is set here and null for a break cell.
  m_Editor.editedRow = -1;
  m_Editor.m_String.Set(record->GetValueText(g_Debugger.hexDisplay.load() != 0));
  MoveWindow(m_Editor.GetHandle(), corner.x, corner.y, width, text.bottom - text.top + 2, TRUE);
  SendMessageA(m_Editor.GetHandle(), EM_SETSEL, 0, 65536);
  ShowWindow(m_Editor.GetHandle(), SW_SHOW);
  SetFocus(m_Editor.GetHandle());
  // A disabled tab control takes its pages with it, so nothing can change page or row during the
  // edit. Clicks on it then go to the dialog, whose WM_LBUTTONDOWN cancels the edit.
  EnableWindow(m_Tabs.GetHandle(), FALSE);
}

// Does the work that the wake bits ask for. With `all` set, as ShowPause calls it, the profiler is
// served whether or not its bit is set, and with its full table.
void CDEBUGGERWINDOW::Serve(bool all)
{
  const uint32_t bits = g_Debugger.TakeWakeBits();
  if (bits & WAKE_ROWS) {
    g_Debugger.TakeQueuedRows(m_Rows);
    for (const DEBUGROW& row : m_Rows) {
      CLISTVIEW* list = ListOf(row.page);
      // A row for a page without a list is dropped.
      if (!list) continue;
      // A replacing row updates the line that is already there; the others are appended and
      // scrolled into view.
      if (row.replace) {
        RewriteSkipRow(*list, row);
        continue;
      }
      const char* cells[DEBUGROW::kCells];
      for (int c = 0; c < DEBUGROW::kCells; ++c) cells[c] = row.cells[c].GetString() ? row.cells[c].GetString() : "";
      AddRow(*list, cells, DEBUGROW::kCells);
      ScrollToEnd(*list);
    }
    m_Rows.clear();
    // Script messages wait until the message page shows.
    if (g_Debugger.windowVisible.load() && GetSelectedPage() == PAGE_MESSAGE) FlushMessageQueue();
  }
  if ((bits & WAKE_PROFILER) || all) ServeProfiler(all);
  if (bits & WAKE_SYSTEM_INFO) RefreshSystemInfo();
  if (bits & WAKE_MEMORY) RefreshHardwareMemory();
}

// Finds the row by the name in column 1, ignoring case, rewrites its cells and selects it. Only
// the first match is changed, and a name not in the list changes nothing.
void CDEBUGGERWINDOW::RewriteSkipRow(CLISTVIEW& list, const DEBUGROW& row)
{
  const char* name = row.cells[1].GetString() ? row.cells[1].GetString() : "";
  for (int r = 0; r < RowCount(list); ++r) {
    if (CompareNoCase(GetListCell(list, r, 1).GetString(), name) != 0) continue;
    SelectRow(list, r);
    for (int c = 0; c < DEBUGROW::kCells; ++c) SetCell(list, r, c, row.cells[c].GetString());
    // The row to the top of the list.
    CLISTITEM item = list.m_Items.GetAt(r);
    item.m_Rect.SetPortion(LVIR_BOUNDS);
    list.Scroll(0, item.m_Rect.Get().top - 16);
    return;
  }
}

// Moves the queued script messages to the end of the message page. Called when that page is
// opened, when the window is shown with it in front, and by Serve while it is in view; until then
// the messages stay queued.
void CDEBUGGERWINDOW::FlushMessageQueue()
{
  g_Debugger.TakeQueuedMessages(m_Messages);
  CLISTVIEW* list = ListOf(PAGE_MESSAGE);
  if (!list) return;
  for (const DEBUGMESSAGE& m : m_Messages) {
    const char* cells[] = {m.scriptName.GetString(), m.line.GetString(), m.text.GetString()};
    AddRow(*list, cells, 3);
  }
  m_Messages.clear();
  ScrollToEnd(*list);
}

// Brings the window up to date for a pause: pending rows, the whole profiler table, the break list
// with its current counters, and the system info if that page is open.
void CDEBUGGERWINDOW::ShowPause()
{
  Serve(true);
  RefreshBreakList();
  if (GetSelectedPage() == PAGE_SYSTEM_INFO) RefreshSystemInfo();
}

void CDEBUGGERWINDOW::UpdateCallStack()
{
  CLISTVIEW* stack = ListOf(PAGE_CALL_STACK);
  if (!stack) return;
  stack->m_Items.DeleteAll();
  // The depth is the index of the last entry and not a count, hence the <=: a depth of 2 lists
  // entries 0, 1 and 2, and -1 lists none.
  for (int i = 0; i <= g_CallStack.depth && i < CALLSTACK::kEntries; ++i) {
    const CSCRIPT* script = g_CallStack.entries[i];
    // A script whose position equals its statement count has no statement left to show.
    if (!script || script->position == script->statementCount) continue;
    const SCRIPT* statement = script->GetStatement(script->position);
    if (!statement) continue;
    CSTRING line;
    line.Format("%d", statement->line + 1);
    // The debug text is a fixed field: never read past it.
    char name[SCRIPT::kDebugTextSize + 1] = {};
    for (int c = 0; c < SCRIPT::kDebugTextSize && statement->debugText[c]; ++c) name[c] = statement->debugText[c];
    CSTRING text("");
    // The characters of the first message-text record.
    if (const TEXTSTRUCT* record = statement->text.GetCount() > 0 ? statement->text.GetAt(0) : nullptr) {
      // Both the array's size and the record's own count limit the loop, so neither can lead it
      // past the operations that exist.
      const int count = static_cast<int>(record->operations.GetCount());
      for (int op = 0; op < count && op < record->operationCount; ++op) {
        const TEXTOPERATOR* o = record->operations.GetAt(op);
        // Line breaks are left out, since the text goes into a single cell.
        if (!o || o->code != 7 || o->text[0] == '\n') continue;
        // The field need not end in a zero, so the copy has one byte more, which stays zero.
        char character[sizeof o->text + 1] = {};
        for (size_t c = 0; c < sizeof o->text; ++c) character[c] = o->text[c];
        text += character;
      }
    }
    const char* cells[] = {script->GetName(), line.GetString(), name, text.GetString()};
    AddRow(*stack, cells, 4);
  }
}

// Enables or disables the pages that make sense only in a pause. Pages without a window are passed
// over.
void CDEBUGGERWINDOW::EnablePauseViews(bool enable)
{
  for (int page : {PAGE_CALL_STACK, PAGE_GLOBAL, PAGE_LOCAL, PAGE_BREAK})
    if (HWND w = GetPage(page)) EnableWindow(w, enable ? TRUE : FALSE);
}

// Rebuilds the list from the break table and selects the same row number again. With row 4
// selected and only rows 0 to 3 left after a deletion, nothing is selected.
void CDEBUGGERWINDOW::RefreshBreakList()
{
  CLISTVIEW* list = ListOf(PAGE_BREAK);
  if (!list) return;
  const int selected = SelectedRow(*list);
  const CBREAKTABLE& t = g_Debugger.breakTable;
  list->m_Items.DeleteAll();
  for (int row = 0; row < t.GetRowCount(); ++row) {
    const char* cells[BREAKPOINT::COLUMNS];
    for (int c = 0; c < BREAKPOINT::COLUMNS; ++c) cells[c] = t.GetCellText(row, c);
    AddRow(*list, cells, BREAKPOINT::COLUMNS);
  }
  if (selected >= 0 && selected < t.GetRowCount()) SelectRow(*list, selected);
}

// Fills the value column in two parts. The flags can be read at any time; the voice and backlog
// rows are written only in the pause and otherwise keep their last values.
void CDEBUGGERWINDOW::RefreshSystemInfo()
{
  CLISTVIEW* list = ListOf(PAGE_SYSTEM_INFO);
  if (!list) return;
  const struct {
    int row;
    int32_t value;
  } flags[] = {
      {INFO_SYSTEM_LOCK, g_SystemLock.load()},
      {INFO_SYSTEM_PROCESS, g_InputPaused.load()},
      {INFO_CLOSE, g_QuitRequest.load()},
      {INFO_MENU, IsMenuItemScriptRunning() ? 1 : 0},
      {INFO_POPUP, IsPopupItemScriptRunning() ? 1 : 0},
  };
  for (const auto& f : flags) SetCell(*list, f.row, 1, f.value != 0 ? "true" : "false");
  // The text system belongs to the script thread: read while it stands in the pause.
  if (!g_Debugger.IsStandingInPause()) return;
  SetCell(*list, INFO_VOICE, 1, g_TextSystem.lineVoice.GetAttached() ? "有効" : "無効");
  SetCell(*list, INFO_BACKLOG_VOICE, 1, g_TextSystem.backlog.voice.GetAttached() ? "有効" : "無効");
  CSTRING number;
  number.Format("%d", static_cast<int>(g_TextSystem.backlog.GetCount()));
  SetCell(*list, INFO_BACKLOG_SIZE, 1, number.GetString());
  number.Format("%d", static_cast<int>(g_TextSystem.backlog.GetMaximum()));
  SetCell(*list, INFO_BACKLOG_LIMIT, 1, number.GetString());
}

// The rows are built once, when the window is made. Afterwards only the memory figures change,
// through RefreshHardwareMemory.
void CDEBUGGERWINDOW::FillHardwarePage()
{
  CHARDWAREPAGE page;
  page.BuildFromGraphics();
  for (const HARDWAREROW& row : page.GetRows()) {
    const char* cells[HARDWAREROW::kCells];
    for (int c = 0; c < HARDWAREROW::kCells; ++c) cells[c] = row.cells[c].GetString();
    AddRow(m_Lists[PAGE_HARDWARE], cells, HARDWAREROW::kCells);
  }
  RefreshHardwareMemory();
}

void CDEBUGGERWINDOW::RefreshHardwareMemory()
{
  CLISTVIEW* list = ListOf(PAGE_HARDWARE);
  if (!list) return;
  // The device belongs to the script thread: asked only while it stands in the pause.
  CSTRING figures[CHARDWAREPAGE::kMemoryRows];
  CHARDWAREPAGE::ReadMemory(g_DGraphics.GetDevice(), g_Debugger.IsStandingInPause(), figures);
  for (int i = 0; i < CHARDWAREPAGE::kMemoryRows; ++i) {
    // An empty figure means there is no new value, and the cell keeps the old one. The memory rows
    // follow one another from ROW_TOTAL_VIDEO, so figure i belongs to that row plus i.
    if (!figures[i].IsEmpty())
      SetCell(*list, CHARDWAREPAGE::ROW_TOTAL_VIDEO + i, CHARDWAREPAGE::kFigureColumn, figures[i].GetString());
  }
}

// Takes the changed rows of the profile table, or all of them, and writes each to its list row. A
// row is found by its tag: if a sort moved table row 5 to the top, the search finds tag 5 at list
// row 0 and updates it there.
void CDEBUGGERWINDOW::ServeProfiler(bool all)
{
  CLISTVIEW* profiler = ListOf(PAGE_PROFILER);
  if (!profiler) return;
  CLISTVIEW& list = *profiler;
  bool cleared = false;
  g_Debugger.profileTable.TakeChanges(all, g_Debugger.microTime.load() != 0, m_ProfileChanges, cleared);
  // Must come before the changes are applied: after a clear the table's indexes start again, and a
  // new row would otherwise overwrite an old one with the same tag.
  if (cleared) list.m_Items.DeleteAll();
  for (const CPROFILETABLE::CHANGE& change : m_ProfileChanges) {
    // Each row carries its table index, wherever a sort put it.
    int row = -1;
    for (int r = 0; r < RowCount(list) && row < 0; ++r)
      if (list.m_Items.GetAt(r).m_Tag.Get() == change.row) row = r;
    const char* cells[PROFILE_ROW::COLUMNS];
    for (int c = 0; c < PROFILE_ROW::COLUMNS; ++c) cells[c] = change.cells[c].GetString();
    // A table row not yet listed goes to the end, even if the list was sorted; it takes its sorted
    // place at the next click on a column.
    if (row < 0) {
      AddRow(list, cells, PROFILE_ROW::COLUMNS, change.row);
      continue;
    }
    for (int c = 0; c < PROFILE_ROW::COLUMNS; ++c) SetCell(list, row, c, cells[c]);
  }
  m_ProfileChanges.clear();
}

void CDEBUGGERWINDOW::SortProfilerByColumn(int column)
{
  // The rows are read out, ordered and put back: each keeps its table index.
  CLISTVIEW* profiler = ListOf(PAGE_PROFILER);
  if (!profiler || column < 0 || column >= PROFILE_ROW::COLUMNS) return;
  CLISTVIEW& list = *profiler;
  struct SORTROW {
    LPARAM tag;
    std::vector<CSTRING> cells;
  };
  std::vector<SORTROW> rows;
  for (int r = 0; r < RowCount(list); ++r) {
    rows.push_back({list.m_Items.GetAt(r).m_Tag.Get(), {}});
    for (int c = 0; c < PROFILE_ROW::COLUMNS; ++c) rows.back().cells.push_back(GetListCell(list, r, c));
  }
  // Stable, so rows equal in this column keep the order of the sort before: a click on one column
  // and then on another orders by the second and, within it, by the first.
  std::stable_sort(rows.begin(), rows.end(), [column](const SORTROW& a, const SORTROW& b) {
    return CompareProfilerCells(a.cells[column].GetString(), b.cells[column].GetString(), column) < 0;
  });
  // Everything needed has been copied into `rows` by now. Putting the rows back as new items drops
  // the selection.
  list.m_Items.DeleteAll();
  for (const SORTROW& row : rows) {
    const char* cells[PROFILE_ROW::COLUMNS];
    for (int c = 0; c < PROFILE_ROW::COLUMNS; ++c) cells[c] = row.cells[c].GetString();
    AddRow(list, cells, PROFILE_ROW::COLUMNS, row.tag);
  }
}

bool CDEBUGGERWINDOW::HasMenuCheckMark(int id) const
{
  HMENU menu = m_Window.GetHandle() ? GetMenu(m_Window.GetHandle()) : nullptr;
  return menu && (GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void CDEBUGGERWINDOW::SetMenuCheck(int id, bool on)
{
  if (HMENU menu = m_Window.GetHandle() ? GetMenu(m_Window.GetHandle()) : nullptr)
    CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// Places the debugger beside or below the main window, matching its height or width. With the main
// window at 100,50 and 800 by 600 in size, right gives 900,50 at 384 by 600 and below gives
// 100,650 at 800 by 215. Without a main window it stays where it is.
void CDEBUGGERWINDOW::Dock(bool right)
{
  RECT main{};
  if (!GetWindowRect(g_MainWindow.GetHandle(), &main)) return;
  if (right) MoveWindow(m_Window.GetHandle(), main.right, main.top, 384, main.bottom - main.top, TRUE);
  else MoveWindow(m_Window.GetHandle(), main.left, main.bottom, main.right - main.left, 215, TRUE);
}

void CDEBUGGERWINDOW::Refresh()
{
  if (!g_Debugger.IsStandingInPause()) return;
  // A repaint, no frame of the script's: no frame wait on this thread.
  if (IsGdiDrawingOn()) {
    g_GdiGraphics.PresentWithoutWait();
    return;
  }
  const RECT whole{0, 0, 0, 0};
  g_DGraphics.Present(false, whole);
}

// Carries out a menu command; shortcut keys arrive here too, posted by HandleShortcutKey. Several
// commands only set a flag or a request in g_Debugger for others to act on, which is why the
// script thread is woken at the end.
void CDEBUGGERWINDOW::OnCommand(int id)
{
  CDEBUGGER& d = g_Debugger;
  switch (id) {
    case IDCANCEL:
      // As the window's close: hidden, and the script runs on.
      d.runState = CDEBUGGER::RUN;
      ShowWindow(m_Window.GetHandle(), SW_HIDE);
      break;
    case IDM_DEBUG_STEP_IN: d.StepIn(); break;
    case IDM_DEBUG_STEP_OVER: d.StepOver(); break;
    case IDM_DEBUG_STEP_OUT: d.StepOut(); break;
    case IDM_DEBUG_BREAK: d.Break(); break;
    case IDM_DEBUG_RUN:
      d.Run();
      EnablePauseViews(false);
      // The page that had the focus may just have been disabled, and a disabled window gets no
      // keys; the dialog takes the focus instead.
      SetFocus(m_Window.GetHandle());
      RefreshBreakList();
      break;
    case IDM_DEBUG_STOP: d.Stop(); break;
    case IDM_DEBUG_DOCK_RIGHT: Dock(true); break;
    case IDM_DEBUG_DOCK_BELOW: Dock(false); break;
    case IDM_DEBUG_REFRESH: Refresh(); break;
    case IDM_DEBUG_AUTO_MODE:
      d.autoMode = d.autoMode.load() ? 0 : 1;
      SetMenuCheck(id, d.autoMode.load() != 0);
      break;
    case IDM_DEBUG_PROFILER: {
      const bool on = g_ProfilerOn.load() == 0;
      d.SetProfilerOn(on);
      SetMenuCheck(id, on);
      break;
    }
    case IDM_DEBUG_MICRO_TIME: {
      const bool on = !HasMenuCheckMark(id);
      d.microTime = on ? 1 : 0;
      SetMenuCheck(id, on);
      break;
    }
    case IDM_DEBUG_REGISTER_POSITION:
      if (d.RegisterCurrentPosition()) RefreshBreakList();
      break;
    case IDM_DEBUG_CLEAR_PROFILER: d.profilerClearRequest = 1; break;
    case IDM_DEBUG_MARK_ALL:
    case IDM_DEBUG_UNMARK_ALL:
      // One loop serves both commands: the id decides whether the marks are set or removed. The
      // trees are then refilled on request and not from here.
      for (int item : kFilterItems) SetMenuCheck(item, id == IDM_DEBUG_MARK_ALL);
      d.treeRefreshRequest = 1;
      break;
    case IDM_DEBUG_HEX: {
      const bool on = !HasMenuCheckMark(id);
      d.hexDisplay = on ? 1 : 0;
      SetMenuCheck(id, on);
      break;
    }
    default:
      // An id that is not one of the filter items matches nothing and has no effect here.
      for (int item : kFilterItems) {
        if (item != id) continue;
        ToggleMenuCheck(id);
        d.treeRefreshRequest = 1;
      }
      break;
  }
  // A paused script thread sees the new state at once instead of at its next poll.
  WakeScriptThread();
}

// Handles the keys common to the tab control, lists and trees. True means the key is used up. Tab
// moves the focus but returns false, so the caller goes on with its own handling of the key.
bool CDEBUGGERWINDOW::HandleShortcutKey(WPARAM key)
{
  int command = 0;
  switch (key) {
    case VK_TAB: {
      HWND focus = GetFocus();
      const int page = GetSelectedPage();
      if (focus == m_Tabs.GetHandle()) {
        // Stops at the profiler: the two pages after it do not have the window procedure that
        // would bring the focus back with Tab.
        if (page >= 0 && page <= PAGE_PROFILER) SetFocus(GetPage(page));
      } else {
        SetFocus(m_Tabs.GetHandle());
      }
      return false;
    }
    case VK_F5: command = IDM_DEBUG_RUN; break;
    // Shift as it stood for this key: the asynchronous state misses a Shift sent by SendInput.
    case VK_F6: command = GetKeyState(VK_SHIFT) < 0 ? IDM_DEBUG_STEP_OUT : IDM_DEBUG_STEP_IN; break;
    case VK_F7: command = IDM_DEBUG_STEP_OVER; break;
    case VK_F8: command = IDM_DEBUG_BREAK; break;
    default: return false;
  }
  // Posted, so the command runs after the key has been dealt with. The zero lParam marks it as a
  // command; the dialog ignores WM_COMMAND from controls, which carry their handle there.
  PostMessageA(m_Window.GetHandle(), WM_COMMAND, static_cast<WPARAM>(command), 0);
  return true;
}

// Lays the editor over a cell of the break list: the row is the selected one, the column the one
// that was hit. Works only in the pause, and editedTree stays null so that EndEdit writes to the
// break table.
void CDEBUGGERWINDOW::BeginBreakCellEdit()
{
  CLISTVIEW* breaks = ListOf(PAGE_BREAK);
  if (!breaks || !g_Debugger.IsStandingInPause()) return;
  CLISTVIEW& list = *breaks;
  const int row = SelectedRow(list);
  if (row < 0) return;
  const int column = list.m_Columns.HitTest();
  if (column < 0 || column >= BREAKPOINT::COLUMNS) return;
  CLISTITEM item = list.m_Items.GetAt(row);
  item.m_Rect.SetPortion(LVIR_BOUNDS);
  const CRECT bounds = item.m_Rect.Get();
  CLISTCOLUMN cell = list.m_Columns.GetAt(column);
  const int width = cell.m_Width.Get();
  // The row's left edge goes negative when the list is scrolled sideways, so adding it keeps the
  // editor on the cell: -30 with a column at 150 gives 120.
  POINT corner{bounds.left + cell.m_Left.Get(), bounds.top};
  MapWindowPoints(list.GetHandle(), m_Window.GetHandle(), &corner, 1);
  m_Editor.editedRow = row;
  m_Editor.editedColumn = column;
  m_Editor.m_String.Set(g_Debugger.breakTable.GetCellText(row, column));
  MoveWindow(m_Editor.GetHandle(), corner.x, corner.y, width, bounds.bottom - bounds.top + 2, TRUE);
  // A range longer than any expected text selects it all, so typing replaces the old value.
  SendMessageA(m_Editor.GetHandle(), EM_SETSEL, 0, 65536);
  ShowWindow(m_Editor.GetHandle(), SW_SHOW);
  SetFocus(m_Editor.GetHandle());
  EnableWindow(m_Tabs.GetHandle(), FALSE);
}

// Ends either kind of edit. A tree value that is refused, or entered when the script no longer
// stands in the pause, beeps and leaves the editor open; cancelling closes it in any case. A break
// cell closes the editor each time and is written only in the pause.
void CDEBUGGERWINDOW::EndEdit(bool commit)
{
  // A click on the dialog calls this even when no edit is going on.
  if (!IsWindowVisible(m_Editor.GetHandle())) return;
  if (CVARIABLETREE* tree = m_Editor.editedTree) {
    const char* text = m_Editor.m_String.Get();
    // A refused text keeps the editor open.
    if (commit && (!g_Debugger.IsStandingInPause() ||
                   !m_Editor.editedInfo->Commit(text ? text : "", g_Debugger.hexDisplay.load() != 0))) {
      MessageBeep(MB_OK);
      return;
    }
    // The record belongs to the tree's item and may go with the next refill, so the editor must
    // not keep pointing to it.
    m_Editor.editedInfo = nullptr;
    m_Editor.editedTree = nullptr;
    ShowWindow(m_Editor.GetHandle(), SW_HIDE);
    // Enabled before the focus is set, because a tree inside a disabled tab control could not take
    // it.
    EnableWindow(m_Tabs.GetHandle(), TRUE);
    InvalidateRect(tree->GetHandle(), nullptr, TRUE);
    SetFocus(tree->GetHandle());
    return;
  }
  if (commit && m_Editor.editedRow >= 0 && g_Debugger.IsStandingInPause()) {
    const char* text = m_Editor.m_String.Get();
    g_Debugger.breakTable.SetCell(m_Editor.editedRow, m_Editor.editedColumn, text ? text : "");
    RefreshBreakList();
  }
  m_Editor.editedRow = -1;
  m_Editor.editedColumn = -1;
  ShowWindow(m_Editor.GetHandle(), SW_HIDE);
  EnableWindow(m_Tabs.GetHandle(), TRUE);
  SetFocus(GetPage(PAGE_BREAK));
}

// Maps a window handle back to its wrapper, whose m_Subclass holds the previous window procedure.
// The lists also test for a null handle because two of their slots never get a window.
CWINDOWCONTROL* CDEBUGGERWINDOW::ControlOf(HWND window)
{
  if (window == m_Tabs.GetHandle()) return &m_Tabs;
  if (window == m_Editor.GetHandle()) return &m_Editor;
  for (CLISTVIEW& list : m_Lists)
    if (list.GetHandle() && list.GetHandle() == window) return &list;
  for (CWINDOWCONTROL& tree : m_TreeWindows)
    if (tree.GetHandle() == window) return &tree;
  return nullptr;
}

// Being a static callback, it reaches the window through the global object. FALSE leaves a message
// to the standard dialog handling.
INT_PTR CALLBACK CDEBUGGERWINDOW::DebuggerDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  CDEBUGGERWINDOW& w = g_DebuggerWindow;
  CDEBUGGER& d = g_Debugger;
  switch (message) {
    case WM_ACTIVATE:
      // In auto mode, activating the window breaks into the script and leaving it lets the script
      // run on. The wake makes a waiting script thread notice the change at once.
      if (d.autoMode.load()) {
        if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) d.Break();
        else if (LOWORD(wParam) == WA_INACTIVE) d.runState = CDEBUGGER::RUN;
        WakeScriptThread();
      }
      return FALSE;
    case WM_LBUTTONDOWN: w.EndEdit(false); return TRUE;
    case WM_COMMAND:
      // A control's notification is no command.
      if (lParam != 0) return FALSE;
      w.OnCommand(LOWORD(wParam));
      return TRUE;
    case WM_SIZE:
      if (w.m_Tabs.GetHandle()) w.Layout();
      return TRUE;
    case WM_SHOWWINDOW:
      d.windowVisible = wParam ? 1 : 0;
      if (wParam && w.GetSelectedPage() == PAGE_MESSAGE) w.FlushMessageQueue();
      return TRUE;
    case WM_NOTIFY: w.OnNotify(reinterpret_cast<NMHDR*>(lParam)); return TRUE;
    // Hides the window and keeps it, so its pages go on collecting rows. The run state is set
    // first: a script left in the pause would have no visible window to resume it from.
    case WM_CLOSE:
      d.runState = CDEBUGGER::RUN;
      ShowWindow(window, SW_HIDE);
      WakeScriptThread();
      return TRUE;
    case kDebugWakeMessage: w.Serve(false); return TRUE;
    case WM_INITMENUPOPUP:
      // The marks show the switches as they are (a stop of the program turns the profiler off).
      w.SetMenuCheck(IDM_DEBUG_PROFILER, g_ProfilerOn.load() != 0);
      w.SetMenuCheck(IDM_DEBUG_MICRO_TIME, d.microTime.load() != 0);
      w.SetMenuCheck(IDM_DEBUG_AUTO_MODE, d.autoMode.load() != 0);
      w.SetMenuCheck(IDM_DEBUG_HEX, d.hexDisplay.load() != 0);
      return FALSE;
    default: return FALSE;
  }
}

// Window procedure of the tab control: shortcut keys first, then the notifications of the pages,
// with all else going to the control's own procedure.
LRESULT CALLBACK CDEBUGGERWINDOW::DebuggerTabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  CDEBUGGERWINDOW& w = g_DebuggerWindow;
  if (message == WM_KEYDOWN && w.HandleShortcutKey(wParam)) return 1;
  // The pages on the tab control notify it, their parent.
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Returns OnNotify's answer directly to the page that sent the notification; a tree's custom
    // drawing depends on it.
    if (header && header->hwndFrom != window) return w.OnNotify(header);
  }
  return w.m_Tabs.m_Subclass.CallOld(window, message, wParam, lParam);
}

// Shared by all lists but system info and hardware. Only the break list reacts to Delete and to a
// double click, and the list's own procedure still gets the message afterwards.
LRESULT CALLBACK CDEBUGGERWINDOW::DebuggerListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  CDEBUGGERWINDOW& w = g_DebuggerWindow;
  CWINDOWCONTROL* control = w.ControlOf(window);
  const bool breakList = window == w.GetPage(PAGE_BREAK);
  if (message == WM_KEYDOWN) {
    if (w.HandleShortcutKey(wParam)) return 1;
    if (breakList && wParam == VK_DELETE && g_Debugger.IsStandingInPause()) {
      const int row = SelectedRow(w.m_Lists[PAGE_BREAK]);
      // The row meant for adding a new breakpoint cannot be deleted. The list is rebuilt only if
      // the table really lost a row.
      if (!g_Debugger.breakTable.IsAddRow(row) && g_Debugger.breakTable.Delete(row)) w.RefreshBreakList();
    }
  }
  if (message == WM_LBUTTONDBLCLK && breakList) w.BeginBreakCellEdit();
  return control ? control->m_Subclass.CallOld(window, message, wParam, lParam)
                 : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK CDEBUGGERWINDOW::DebuggerTreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  CDEBUGGERWINDOW& w = g_DebuggerWindow;
  CVARIABLETREE* tree = w.TreeOf(window);
  CWINDOWCONTROL* control = w.ControlOf(window);
  if (!tree || !control) return DefWindowProcA(window, message, wParam, lParam);
  // The casts to short keep negative coordinates negative. The point has a meaning only for the
  // mouse messages below.
  const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_LBUTTONDOWN:
      // Selects only: a click never expands or collapses.
      SetFocus(window);
      tree->ItemAt(at).m_Select.Set(true);
      return 0;
    case WM_LBUTTONDBLCLK: {
      SetFocus(window);
      CTREEITEM item = tree->ItemAt(at);
      if (!item.GetHandle()) return 0;
      item.m_Select.Set(true);
      // A row with children opens or closes; a row without any is a plain value and goes to the
      // editor.
      if (item.m_Child.Get().GetHandle()) item.ToggleExpand();
      else w.BeginValueEdit(*tree, item);
      return 0;
    }
    case WM_KEYDOWN: {
      if (w.HandleShortcutKey(wParam)) return 0;
      CTREEITEM selected = tree->GetSelected();
      // The tree's own key handling is replaced here, so keys not listed do nothing. Up and Down
      // move over visible rows, starting at the first visible one when nothing is selected.
      switch (wParam) {
        case VK_RETURN: selected.ToggleExpand(); break;
        case VK_RIGHT: selected.m_Expand.Set(true); break;
        case VK_LEFT: selected.m_Expand.Set(false); break;
        case VK_DOWN:
        case VK_UP: {
          CTREEITEM next = !selected.GetHandle() ? tree->GetView()->m_FirstVisible.Get()
                           : wParam == VK_DOWN   ? selected.m_NextVisible.Get()
                                                 : selected.m_PrevVisible.Get();
          next.m_Select.Set(true);
          break;
        }
        case VK_TAB: SetFocus(w.m_Tabs.GetHandle()); break;
        default: break;
      }
      return 0;
    }
    default: return control->m_Subclass.CallOld(window, message, wParam, lParam);
  }
}

// Enter commits the text and Escape discards it; other keys go to the edit control as usual.
LRESULT CALLBACK CDEBUGGERWINDOW::DebuggerEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  CDEBUGGERWINDOW& w = g_DebuggerWindow;
  if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    w.EndEdit(wParam == VK_RETURN);
    return 0;
  }
  if (message == WM_CHAR && (wParam == '\r' || wParam == 27)) return 0;  // no beep for the keys used up
  return w.m_Editor.m_Subclass.CallOld(window, message, wParam, lParam);
}
