// The debugger's state and the feeds through which the interpreter and the commands report to it.
// The debugger exists only when the game data is built for debugging; while debugging is off
// every feed returns at once. The feeds never touch a control: they queue their rows under the
// queue lock and wake the debugger window, whose thread (the UI thread) puts them on its pages.
// The breakpoints and the profiler's statistics live here, in tables the pages mirror.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <vector>
#include "core/cList.h"
#include "core/cString.h"
#include "bridge/RequestChannel.h"
#include "script/BreakTable.h"
#include "script/ProfileTable.h"

class CSCRIPT;
struct SCRIPT;

// One script message waiting for the message page.
struct DEBUGMESSAGE {
  CSTRING scriptName;
  CSTRING text;
  CSTRING line;  // the 1-based source line, formatted
};

// The pages of the debugger window, in tab order.
enum DEBUGPAGE : int32_t {
  PAGE_MESSAGE = 0,
  PAGE_SYSTEM_MESSAGE = 1,
  PAGE_GLOBAL = 2,
  PAGE_LOCAL = 3,
  PAGE_CALL_STACK = 4,
  PAGE_BREAK = 5,
  PAGE_VOICE = 6,
  PAGE_SKIP = 7,
  PAGE_PROFILER = 8,
  PAGE_SYSTEM_INFO = 9,
  PAGE_HARDWARE = 10,
};
constexpr int kDebugPages = 11;

// One row a feed adds to a page other than the message page (system messages, voices, skip).
struct DEBUGROW {
  static constexpr int kCells = 7;
  int32_t page = PAGE_SYSTEM_MESSAGE;
  // Instead of a new row: the skip page's row of the script named in cell 1 takes these cells,
  // is selected and comes to the top.
  bool replace = false;
  CSTRING cells[kCells];
};

// One skip-map table as the skip page shows it.
struct DEBUGSKIPTABLE {
  CSTRING sourceName;
  CSTRING scriptName;
  int32_t count = 0;     // entries
  int32_t read = 0;      // entries read
  int32_t current = -1;  // the index of the entry asked for; -1 when the table has none
};

// The skip map as the skip page reads it. The map lives above the interpreter and belongs to the
// script thread: the feed reads it there, and the window gets only the cells.
class CDEBUGSKIPMAP {
public:
  virtual ~CDEBUGSKIPMAP() = default;
  // Table `index` in map order, with the index of the entry whose key is `key`; false past the last.
  virtual bool GetSkipTable(int index, int32_t key, DEBUGSKIPTABLE& table) = 0;
  // The table of the script (the names compared without letter case); -1 when none.
  virtual int FindSkipTable(const char* scriptName) = 0;
};

// Posted to the debugger window when a feed queued something for it, once until it is served;
// the bits tell what waits.
constexpr UINT kDebugWakeMessage = WM_APP + 0x34;
enum DEBUGWAKE : uint32_t {
  WAKE_ROWS = 1,         // script messages or rows of other pages
  WAKE_PROFILER = 2,     // profiler rows due for their rewrite
  WAKE_SYSTEM_INFO = 4,  // the system-info values, 500 ms old
  WAKE_MEMORY = 8,       // the hardware page's memory rows, 500 ms old
};

// The debugger window as the feeds reach it: set by the window once it exists, its operations run
// on the UI thread (the pause's request, the window's own messages).
class CDEBUGGERVIEW {
public:
  virtual ~CDEBUGGERVIEW() = default;
  virtual void UpdateCallStack() = 0;
  virtual void EnablePauseViews(bool enable) = 0;
  virtual void RefreshGlobalTree() = 0;
  virtual void RefreshLocalTree() = 0;
  // The pause begins: the waiting values of every page are shown.
  virtual void ShowPause() = 0;
};

class CDEBUGGER {
public:
  // Run states.
  enum : int32_t { RUN = 0, STEP_IN = 1, STEP_OVER = 2, STEP_OUT = 3, PAUSED = 4, STOP = 5 };
  // The step-out depth that no call-stack depth equals.
  static constexpr int32_t kNoDepth = -2;

  CDEBUGGER();
  ~CDEBUGGER();
  CDEBUGGER(const CDEBUGGER&) = delete;
  CDEBUGGER& operator=(const CDEBUGGER&) = delete;

  bool IsOn() const { return debugMode != 0; }

  // Feeds. Each does nothing while debugging is off.
  // A row (script name, line + 1, text) for the message page; queued while the page is not shown.
  void AddScriptMessage(const char* scriptName, const char* text, int line);
  // Rows for the system-message and voice pages, queued for the window.
  void AddSystemMessage(const char* sourceName, const char* text, int line);
  void AddVoiceRow(int voiceCharacter, int voiceNumber, int displayCharacter, const char* scriptName, int line);
  // Skip page, on the thread that owns the skip map: with a script, the row of its table rewritten
  // with its current line; with null, one row per table.
  void UpdateSkipList(CSCRIPT* script);
  // UI thread, while the script thread stands in the pause: through the window, when it exists.
  void UpdateCallStack();
  void EnablePauseViews(bool enable);
  void RefreshGlobalTree();
  void RefreshLocalTree();
  // Script thread, at every statement: wake the window for its refresh at most every 500 ms (the
  // system-info page only while it is shown).
  void RefreshSystemInfo();
  void RefreshHardwareMemory();
  void AddProfileSample(const char* scriptName, const char* callerName, double milliseconds);
  // Writes nothing; false whether debugging is on or off.
  bool WriteHtmlDump();

  // The commands of the debugger window (UI thread). The steps and Stop act only from a pause.
  void StepIn();
  void StepOver();
  void StepOut();
  void Stop();
  void Break() { runState = PAUSED; }
  // Runs on; the breakpoints that stopped at their count count again from 0.
  void Run();
  // A breakpoint at the current statement of the script at the call stack's current depth; only
  // while the script thread stands in the pause. False when nothing was added.
  bool RegisterCurrentPosition();
  // True while the script thread stands in the pause: only then may the UI thread read or write
  // variable storage and the break table.
  bool IsStandingInPause() const { return standingInPause.load() != 0 && runState.load() == PAUSED; }
  // A script that is deleted is no anchor and no current script any more.
  void ForgetScript(const CSCRIPT* script);
  // The profiler switch of the menu (the run loop's flag with it).
  void SetProfilerOn(bool on);

  // Stepping decisions.
  // The codes on which the debugger never pauses (kNoBreakCodes).
  static bool IsNoBreakStatement(int32_t code);
  // Whether a breakpoint stops the script's current statement; counts the hits.
  bool CheckBreakpoint(CSCRIPT* script);

  // The message queue, oldest first (for the message page and for inspection).
  int GetQueuedMessageCount();
  bool GetQueuedMessage(int index, DEBUGMESSAGE& message);
  void ClearMessageQueue();
  // Moves the queued script messages (oldest first) or rows of the other pages to the caller.
  void TakeQueuedMessages(std::vector<DEBUGMESSAGE>& messages);
  void TakeQueuedRows(std::vector<DEBUGROW>& rows);
  // The window takes what woke it; the next feed posts another wake-up.
  uint32_t TakeWakeBits() { return m_WakeBits.exchange(0); }

  // State other parts read or write directly. The script thread and the UI thread (the debugger
  // window's buttons) both read and write it, so every field either of them shares is atomic.
  std::atomic<CSCRIPT*> currentScript{nullptr};
  std::atomic<SCRIPT*> currentStatement{nullptr};
  std::atomic<CSCRIPT*> stepOverScript{nullptr};
  std::atomic<int32_t> stepOutDepth{0};
  std::atomic<int32_t> runState{RUN};
  std::atomic<int32_t> debugMode{0};  // the debug flag of global.dat; stored once at start-up
  std::atomic<int32_t> dumpDone{0};
  std::atomic<int32_t> autoMode{0};
  std::atomic<int32_t> profilerOn{0};
  std::atomic<int32_t> microTime{0};
  std::atomic<int32_t> profilerClearRequest{0};
  std::atomic<int32_t> treeRefreshRequest{0};
  std::atomic<int32_t> hexDisplay{0};
  uint32_t hardwareRefreshTime = 0;                 // script thread only
  uint32_t systemInfoRefreshTime = 0;               // script thread only
  std::atomic<HWND> window{nullptr};                // the debugger window, once it exists
  std::atomic<HWND> dialog{nullptr};                // its dialog, sent WM_USER 0 when a pause begins
  std::atomic<int32_t> standingInPause{0};          // the script thread stands in the hook's pause
  std::atomic<int32_t> pauses{0};                   // pauses begun so far
  std::atomic<int32_t> noPause{0};                  // the window could not be made: the hook never pauses
  std::atomic<int32_t> selectedPage{PAGE_MESSAGE};  // written by the window
  std::atomic<int32_t> windowVisible{0};            // written by the window
  std::atomic<CDEBUGGERVIEW*> view{nullptr};
  std::atomic<CDEBUGSKIPMAP*> skipMap{nullptr};  // set with the window
  CBREAKTABLE breakTable;
  CPROFILETABLE profileTable;

private:
  void Wake(uint32_t bits);
  void QueueSkipRow(const DEBUGROW& row);
  CRITICAL_SECTION m_QueueLock;
  CLISTTEMPLATE<DEBUGMESSAGE> m_MessageQueue;
  std::vector<DEBUGROW> m_RowQueue;
  std::atomic<uint32_t> m_WakeBits{0};
};

extern CDEBUGGER g_Debugger;

// The run state and the debugging-enabled flag of g_Debugger, by the names other parts use.
extern std::atomic<int32_t>& g_DebugRunState;
extern std::atomic<int32_t>& g_DebugMode;

// The argument of REQUEST_DEBUGPAUSE: the pause begins (the window shown, every view filled), or
// the global tree is to be filled again while the pause lasts.
constexpr int32_t kDebugPauseBegin = 0;
constexpr int32_t kDebugPauseRefreshTree = 1;
// UI thread, the handlers of REQUEST_DEBUGPAUSE and REQUEST_DEBUGRUN (the run command wakes the
// paused script thread).
int32_t ServeDebugPause(CWINDOWREQUEST* request);
int32_t ServeDebugRun(CWINDOWREQUEST* request);

// Debugger globals of the interpreter: the statement hook does nothing while g_DebugStepping is
// 0; DebugTrace sends its text to the message page while g_DebugTrace is 1.
extern std::atomic<int32_t> g_DebugStepping;
extern std::atomic<int32_t> g_DebugTrace;
