/*
 * Drives the controls of another process in two ways: by window messages and by real mouse and
 * keyboard input. A control can't follow a pointer into this process, so a query writes its
 * structure to the start of the remote buffer, sends the message with that remote address and
 * reads the answer back. Every query reuses the same buffer, so calls on one driver must not
 * overlap. Structures go over in this process's layout, so both processes need the same pointer
 * size. Clicks take their place from such queries and go to whatever window lies at that screen
 * point.
 */
#include "DebuggerDriver.h"
#include <commctrl.h>
#include <cstring>
#include "TestWindow.h"

namespace halvotest {

namespace {

constexpr size_t kRemoteSize = 16384;
// Structures have bytes 0 to 4095 and text 4096 to 8191, so neither overwrites the other within
// the 16384.
constexpr size_t kTextOffset = 4096;  // the record first, its text after it
constexpr int kTextSize = 4096;

struct FINDSTATE {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindDebugger(HWND window, LPARAM state)
{
  FINDSTATE& s = *reinterpret_cast<FINDSTATE*>(state);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char caption[64] = {};
  // For another process's window this reads the stored caption without sending a message, so a
  // busy game doesn't hold up the search.
  GetWindowTextA(window, caption, sizeof caption);
  if (owner == s.processId && std::strcmp(caption, "デバックウインドウ") == 0) {
    s.found = window;
    // FALSE ends the enumeration, so the first match is kept.
    return FALSE;
  }
  return TRUE;
}

struct CHILDSTATE {
  const char* className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectChildren(HWND window, LPARAM state)
{
  CHILDSTATE& s = *reinterpret_cast<CHILDSTATE*>(state);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (_stricmp(name, s.className) == 0) s.found.push_back(window);
  return TRUE;
}

std::vector<HWND> Children(HWND parent, const char* className)
{
  CHILDSTATE state{className, {}};
  // Goes down through all levels, so controls nested inside pages are found too.
  EnumChildWindows(parent, CollectChildren, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

}  // namespace

HWND DebuggerDriver::Find(DWORD processId, DWORD timeoutMs)
{
  const DWORD start = GetTickCount();
  // Looks once even with a time-out of 0. The unsigned difference stays right when the tick count
  // wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  do {
    FINDSTATE state{processId, nullptr};
    EnumWindows(FindDebugger, reinterpret_cast<LPARAM>(&state));
    if (state.found) return state.found;
    Sleep(50);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

DebuggerDriver::DebuggerDriver(DWORD processId, HWND window) : processId_(processId), window_(window)
{
  process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  // If either call fails remote_ stays null, and RemoteCopy and RemoteRead then return false.
  if (process_) remote_ = VirtualAllocEx(process_, nullptr, kRemoteSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

DebuggerDriver::~DebuggerDriver()
{
  // MEM_RELEASE demands size 0, and the process handle must still be open here.
  if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
  if (process_) CloseHandle(process_);
}

bool DebuggerDriver::RemoteCopy(const void* local, size_t size, size_t offset)
{
  SIZE_T written = 0;
  // A partial copy counts as a failure.
  return remote_ && WriteProcessMemory(process_, Remote(offset), local, size, &written) && written == size;
}

bool DebuggerDriver::RemoteRead(void* local, size_t size, size_t offset)
{
  SIZE_T read = 0;
  return remote_ && ReadProcessMemory(process_, Remote(offset), local, size, &read) && read == size;
}

HWND DebuggerDriver::Tabs() const
{
  std::vector<HWND> tabs = Children(window_, WC_TABCONTROLA);
  return tabs.empty() ? nullptr : tabs[0];
}

int DebuggerDriver::TabCount() const { return static_cast<int>(SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0)); }

int DebuggerDriver::SelectedTab() const { return static_cast<int>(SendMessageA(Tabs(), TCM_GETCURSEL, 0, 0)); }

// Takes client coordinates of the window clicked, but brings the driver's top window forward
// first, so that the click isn't caught by another one. With twice set the second press follows
// about 60 ms after the first, well inside the usual double-click time. The result doesn't tell
// what the click did.
bool DebuggerDriver::ClickAt(HWND window, POINT client, bool twice)
{
  SetForegroundWindow(window_);
  ClientToScreen(window, &client);
  SetCursorPos(client.x, client.y);
  Sleep(100);
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    lumentest::MouseButton(MOUSEEVENTF_LEFTDOWN);
    Sleep(30);
    lumentest::MouseButton(MOUSEEVENTF_LEFTUP);
    Sleep(30);
  }
  Sleep(200);
  return true;
}

bool DebuggerDriver::ClickTab(int index)
{
  HWND tabs = Tabs();
  RECT rect{};
  // Also stops here when there is no remote buffer, before its address is sent.
  if (!RemoteCopy(&rect, sizeof rect, 0)) return false;
  if (!SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(Remote(0))))
    return false;
  if (!RemoteRead(&rect, sizeof rect, 0)) return false;
  ClickAt(tabs, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, false);
  const DWORD start = GetTickCount();
  while (SelectedTab() != index && GetTickCount() - start < 3000) Sleep(20);
  // Asked again, since the loop also ends when its 3 seconds are up.
  return SelectedTab() == index;
}

std::vector<std::string> DebuggerDriver::Columns(HWND list)
{
  std::vector<std::string> captions;
  // The control refuses the first index past its last column, which ends the loop; at most 16
  // captions are read.
  for (int c = 0; c < 16; ++c) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT;
    column.pszText = Remote(kTextOffset);
    column.cchTextMax = kTextSize;
    char empty = 0;
    // Emptying the text keeps a caption left by an earlier query from being read as this one's.
    if (!RemoteCopy(&column, sizeof column, 0) || !RemoteCopy(&empty, 1, kTextOffset)) break;
    if (!SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(Remote(0)))) break;
    char text[kTextSize] = {};
    // The last byte is not read over and stays zero, so the text always ends.
    if (!RemoteRead(text, sizeof text - 1, kTextOffset)) break;
    captions.push_back(text);
  }
  return captions;
}

HWND DebuggerDriver::ListByColumns(const std::vector<std::string>& captions)
{
  // Number, order and spelling must all agree: a list with one more column is no match.
  for (HWND list : Children(window_, WC_LISTVIEWA))
    if (Columns(list) == captions) return list;
  return nullptr;
}

int DebuggerDriver::Rows(HWND list) const { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string DebuggerDriver::Cell(HWND list, int row, int column)
{
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = Remote(kTextOffset);
  item.cchTextMax = kTextSize;
  if (!RemoteCopy(&item, sizeof item, 0)) return "";
  // The row goes in the message and only the column in the item. The answer is the text's length,
  // which sets how much is read back; an empty cell and a failed query both give an empty string.
  const LRESULT n = SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(Remote(0)));
  if (n <= 0) return "";
  std::string text(static_cast<size_t>(n), '\0');
  if (!RemoteRead(&text[0], text.size(), kTextOffset)) return "";
  return text;
}

std::vector<std::vector<std::string>> DebuggerDriver::Table(HWND list)
{
  std::vector<std::vector<std::string>> rows;
  const int columns = static_cast<int>(Columns(list).size());
  // The row count is asked anew each turn, so rows added during the reading are included.
  for (int r = 0; r < Rows(list); ++r) {
    rows.emplace_back();
    for (int c = 0; c < columns; ++c) rows.back().push_back(Cell(list, r, c));
  }
  return rows;
}

bool DebuggerDriver::WaitForRows(HWND list, int rows, DWORD timeoutMs)
{
  const DWORD start = GetTickCount();
  while (Rows(list) != rows && GetTickCount() - start < timeoutMs) Sleep(20);
  return Rows(list) == rows;
}

bool DebuggerDriver::Focus(HWND list)
{
  RECT client{};
  // The client area starts at 0, 0, so a list of 300 by 200 is clicked at 290, 190.
  GetClientRect(list, &client);
  // Below the column header, on no row once the rows end.
  return ClickAt(list, POINT{client.right - 10, client.bottom - 10}, false);
}

bool DebuggerDriver::DoubleClickCell(HWND list, int row, int column)
{
  RECT bounds{};
  // The message reads from left which rectangle is wanted, so it must be set before the copy.
  bounds.left = LVIR_BOUNDS;
  if (!RemoteCopy(&bounds, sizeof bounds, 0)) return false;
  if (!SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(Remote(0)))) return false;
  if (!RemoteRead(&bounds, sizeof bounds, 0)) return false;
  // The row's left edge turns negative when the list is scrolled sideways, so the sum follows the
  // scrolling. With left 0 and widths 80 and 120, column 2 is clicked at x 208. This counts on
  // columns shown in index order.
  int left = bounds.left;
  for (int c = 0; c < column; ++c)
    left += static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
  return ClickAt(list, POINT{left + 8, (bounds.top + bounds.bottom) / 2}, true);
}

bool DebuggerDriver::ClickColumnHeader(HWND list, int column)
{
  // The header is a window of its own, and the item's rectangle is in its coordinates, so the
  // click goes to it and not to the list.
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  RECT rect{};
  if (!header || !RemoteCopy(&rect, sizeof rect, 0)) return false;
  if (!SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(Remote(0))))
    return false;
  if (!RemoteRead(&rect, sizeof rect, 0)) return false;
  return ClickAt(header, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, false);
}

HWND DebuggerDriver::Tree(int index) const
{
  std::vector<HWND> trees = Children(window_, WC_TREEVIEWA);
  return index >= 0 && index < static_cast<int>(trees.size()) ? trees[static_cast<size_t>(index)] : nullptr;
}

bool DebuggerDriver::DoubleClickTreeRow(HWND tree, int row)
{
  // Row 0 is the item at the top of the view, so scrolling changes which item a row names.
  auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
  for (int i = 0; i < row && item; ++i)
    item = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)));
  if (!item) return false;
  // The message takes the item in the rectangle it fills.
  RECT rect{};
  // The handle has meaning only in the game's process; here it is just bits, 4 or 8 bytes that fit
  // in the 16 of the rectangle.
  std::memcpy(&rect, &item, sizeof item);
  if (!RemoteCopy(&rect, sizeof rect, 0)) return false;
  if (!SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(Remote(0)))) return false;
  if (!RemoteRead(&rect, sizeof rect, 0)) return false;
  return ClickAt(tree, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, true);
}

HWND DebuggerDriver::Editor() const
{
  for (HWND edit : Children(window_, "Edit"))
    if (IsWindowVisible(edit)) return edit;
  return nullptr;
}

void PressKey(WORD key, bool shift)
{
  // Shift goes down before the key and up after it, so the whole stroke is shifted.
  if (shift) lumentest::KeyDown(VK_SHIFT);
  lumentest::KeyDown(key);
  // Held for a moment so that a program polling the keyboard can see it down.
  Sleep(40);
  lumentest::KeyUp(key);
  if (shift) lumentest::KeyUp(VK_SHIFT);
  Sleep(150);
}

// Doesn't bring the window forward itself: the click has to do that, so the window's middle must
// not be covered.
void ClickInto(HWND window)
{
  RECT client{};
  GetClientRect(window, &client);
  POINT middle{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  ClientToScreen(window, &middle);
  SetCursorPos(middle.x, middle.y);
  Sleep(100);
  lumentest::MouseButton(MOUSEEVENTF_LEFTDOWN);
  Sleep(30);
  lumentest::MouseButton(MOUSEEVENTF_LEFTUP);
  Sleep(200);
}

}  // namespace halvotest
