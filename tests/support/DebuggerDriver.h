// The debugger window of a running game, driven from the test process as its author drives it:
// found by caption and process, its pages found by their column captions, their cells read
// through memory lent by the game's process, tabs chosen and cells opened with the mouse.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace halvotest {

class DebuggerDriver {
public:
  // The debugger window of the process ("デバックウインドウ"), shown or not; null when none came in
  // time.
  static HWND Find(DWORD processId, DWORD timeoutMs = 10000);

  DebuggerDriver(DWORD processId, HWND window);
  ~DebuggerDriver();
  DebuggerDriver(const DebuggerDriver&) = delete;
  DebuggerDriver& operator=(const DebuggerDriver&) = delete;

  HWND Window() const { return window_; }
  HWND Tabs() const;
  int TabCount() const;
  int SelectedTab() const;
  // Clicks the tab, as the author does; true once it is selected.
  bool ClickTab(int index);
  // The list page whose column captions are these, in order; null when none.
  HWND ListByColumns(const std::vector<std::string>& captions);
  std::vector<std::string> Columns(HWND list);
  int Rows(HWND list) const;
  std::string Cell(HWND list, int row, int column);
  // Every row, cells in column order.
  std::vector<std::vector<std::string>> Table(HWND list);
  // Polls until the list holds the rows; false on time-out.
  bool WaitForRows(HWND list, int rows, DWORD timeoutMs = 5000);
  // Brings the window forward and gives the list the keyboard focus (by a click on it).
  bool Focus(HWND list);
  // A double click on the cell (the row's rectangle at the column's cumulative left edge).
  bool DoubleClickCell(HWND list, int row, int column);
  // A click on the list's column header.
  bool ClickColumnHeader(HWND list, int column);
  // The variable trees: 0 the Global page's, 1 the Local page's.
  HWND Tree(int index) const;
  // A double click on the row-th visible row of the tree (from 0); false when there is none.
  bool DoubleClickTreeRow(HWND tree, int row);
  // The in-place editor, when it shows.
  HWND Editor() const;

private:
  bool RemoteCopy(const void* local, size_t size, size_t offset);
  bool RemoteRead(void* local, size_t size, size_t offset);
  char* Remote(size_t offset) const { return static_cast<char*>(remote_) + offset; }
  bool ClickAt(HWND window, POINT client, bool twice);

  DWORD processId_;
  HWND window_;
  HANDLE process_ = nullptr;
  void* remote_ = nullptr;  // a buffer in the game's process
};

// The key sent as the player types it (SendInput), with Shift held when asked.
void PressKey(WORD key, bool shift = false);
// A click in the middle of the window's client area, as the player activates a window by it.
void ClickInto(HWND window);

}  // namespace halvotest
