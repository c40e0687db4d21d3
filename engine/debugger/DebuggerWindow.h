// The debugger window: dialog 115 with its eleven pages on a tab control, the menu's commands and
// the keys. Everything here runs on the UI thread; the script thread reaches it only through the
// feeds of g_Debugger (queued rows and a wake-up message) and the pause's synchronous request.
#pragma once
#include <windows.h>
#include <vector>
#include "debugger/VariableTree.h"
#include "graphics/gdi/cGdiObject.h"
#include "script/Debugger.h"
#include "window/cEditBox.h"
#include "window/cHeaderControl.h"
#include "window/cListView.h"
#include "window/cTabControl.h"
#include "window/cTreeView.h"
#include "window/cWindow.h"

// The in-place editor of tree values and break cells.
class DEBUGEDITBOX : public CEDITBOX {
public:
  VARIABLE_INFO* editedInfo = nullptr;  // a value edit: the row and its tree
  CVARIABLETREE* editedTree = nullptr;
  int editedRow = -1;  // a break-cell edit
  int editedColumn = -1;
};

class CDEBUGGERWINDOW : public CDEBUGGERVIEW {
public:
  // Placement at start-up, in screen pixels.
  static constexpr int kLeft = 646, kTop = 0, kWidth = 634, kHeight = 766;

  CDEBUGGERWINDOW() = default;
  ~CDEBUGGERWINDOW() override;
  CDEBUGGERWINDOW(const CDEBUGGERWINDOW&) = delete;
  CDEBUGGERWINDOW& operator=(const CDEBUGGERWINDOW&) = delete;

  // Start-up, UI thread: the run state back to run; with debugging on, the accelerators of the
  // game window, the hidden window and its pages. A window or page that cannot be made is told on
  // the debug output, and the debugger then never pauses.
  void Create();
  // Before the game window goes: the window and its pages, the hooks into g_Debugger.
  void Destroy();
  HWND GetHandle() const { return m_Window.GetHandle(); }

  // The feeds' side, UI thread.
  void UpdateCallStack() override;
  void EnablePauseViews(bool enable) override;
  void RefreshGlobalTree() override;
  void RefreshLocalTree() override;
  void ShowPause() override;

  // A command of menu 118 (or of the keys).
  void OnCommand(int id);
  // F5-F8 turned into posted commands, Tab moving the focus; true when the key was used up.
  bool HandleShortcutKey(WPARAM key);
  bool HasMenuCheckMark(int id) const;
  void SetMenuCheck(int id, bool on);
  void ToggleMenuCheck(int id) { SetMenuCheck(id, !HasMenuCheckMark(id)); }

  int GetSelectedPage();
  HWND GetPage(int page) const;

  static INT_PTR CALLBACK DebuggerDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK DebuggerTabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK DebuggerListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK DebuggerTreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK DebuggerEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
  bool CreatePages();
  void Layout();
  // The notifications of the tab control and of the pages on it; the result for the sender.
  LRESULT OnNotify(NMHDR* header);
  CVARIABLETREE* TreeOf(HWND window);
  void FillTree(CVARIABLETREE& tree, const CVARIABLEFRAME* frame, bool clear);
  void BeginValueEdit(CVARIABLETREE& tree, CTREEITEM& item);
  void ShowPage(int page);
  // What the feeds queued; with all, every waiting profiler value too.
  void Serve(bool all);
  void FlushMessageQueue();
  // The skip row of the script the row names: its cells rewritten, selected and brought to the top.
  void RewriteSkipRow(CLISTVIEW& list, const DEBUGROW& row);
  void RefreshBreakList();
  void RefreshSystemInfo();
  void RefreshHardwareMemory();
  void FillHardwarePage();
  void ServeProfiler(bool all);
  void SortProfilerByColumn(int column);
  void BeginBreakCellEdit();
  void EndEdit(bool commit);
  void Dock(bool right);
  void Refresh();
  CWINDOWCONTROL* ControlOf(HWND window);
  // The list of a list page; null for the tree pages.
  CLISTVIEW* ListOf(int page);

  CWINDOWCONTROL m_Window;
  CTABCONTROL m_Tabs;
  CLISTVIEW m_Lists[kDebugPages];  // the list pages (not 2 and 3)
  CTREEVIEW m_TreeWindows[2];      // pages 2 and 3
  CHEADERCONTROL m_Headers[2];     // over the trees of pages 2 and 3
  CVARIABLETREE m_Trees[2];
  DEBUGEDITBOX m_Editor;
  CGDIFONT m_Font;
  HACCEL m_Accelerators = nullptr;
  std::vector<DEBUGMESSAGE> m_Messages;  // scratch of the flushes
  std::vector<DEBUGROW> m_Rows;
  std::vector<CPROFILETABLE::CHANGE> m_ProfileChanges;
};

extern CDEBUGGERWINDOW g_DebuggerWindow;
