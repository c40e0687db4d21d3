// The debugger's state and the feeds through which the interpreter and the commands report to it.
// The debugger exists only when the game data is built for debugging; while debugging is off
// every feed returns at once. The debugger window is not built yet: of the feeds only
// AddScriptMessage keeps anything (its rows wait in the message queue for the message page); the
// others do nothing until the window's page that shows them attaches there.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>
#include "core/cList.h"
#include "core/cString.h"
#include "bridge/RequestChannel.h"

class CSCRIPT;
struct SCRIPT;

// One script message waiting for the message page.
struct DEBUGMESSAGE {
  CSTRING scriptName;
  CSTRING text;
  CSTRING line;  // the 1-based source line, formatted
};

class CDEBUGGER {
public:
  // Run states.
  enum : int32_t { RUN = 0, STEP_IN = 1, STEP_OVER = 2, STEP_OUT = 3, PAUSED = 4, STOP = 5 };

  CDEBUGGER();
  ~CDEBUGGER();
  CDEBUGGER(const CDEBUGGER&) = delete;
  CDEBUGGER& operator=(const CDEBUGGER&) = delete;

  bool IsOn() const { return debugMode != 0; }

  // Feeds. Each does nothing while debugging is off.
  // A row (script name, line + 1, text) for the message page; queued while the page is not shown.
  void AddScriptMessage(const char* scriptName, const char* text, int line);
  // Do nothing yet, debugging on or off: the system-message, voice, skip-list, call-stack,
  // variable-tree, system-information, memory and profiler pages attach here with the window.
  void AddSystemMessage(const char* sourceName, const char* text, int line);
  void AddVoiceRow(int voiceCharacter, int voiceNumber, int displayCharacter, const char* scriptName, int line);
  void UpdateSkipList(CSCRIPT* script);
  void UpdateCallStack();
  void EnablePauseViews(bool enable);
  void RefreshGlobalTree();
  void RefreshLocalTree();
  void RefreshSystemInfo();
  void RefreshHardwareMemory();
  void AddProfileSample(const char* scriptName, const char* callerName, double milliseconds);
  // Writes nothing; false whether debugging is on or off.
  bool WriteHtmlDump();

  // Stepping decisions.
  // The codes on which the debugger never pauses (kNoBreakCodes).
  static bool IsNoBreakStatement(int32_t code);
  // Whether a breakpoint stops the script's current statement: false while there is no break
  // list (it comes with the debugger window).
  bool CheckBreakpoint(CSCRIPT* script);

  // The message queue, oldest first (for the message page and for inspection).
  int GetQueuedMessageCount();
  bool GetQueuedMessage(int index, DEBUGMESSAGE& message);
  void ClearMessageQueue();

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
  uint32_t hardwareRefreshTime = 0;    // script thread only
  uint32_t systemInfoRefreshTime = 0;  // script thread only
  std::atomic<HWND> window{nullptr};   // the debugger window, once it exists
  std::atomic<HWND> dialog{nullptr};   // its dialog, sent WM_USER 0 when a pause begins

private:
  CRITICAL_SECTION m_QueueLock;
  CLISTTEMPLATE<DEBUGMESSAGE> m_MessageQueue;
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
