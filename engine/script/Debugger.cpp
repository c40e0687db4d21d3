#include "script/Debugger.h"
#include <cstdio>
#include <iterator>
#include "script/CommandTable.h"
#include "script/GlobalCodes.h"

CDEBUGGER g_Debugger;
std::atomic<int32_t>& g_DebugRunState = g_Debugger.runState;
std::atomic<int32_t>& g_DebugMode = g_Debugger.debugMode;
std::atomic<int32_t> g_DebugStepping{0};
std::atomic<int32_t> g_DebugTrace{0};

namespace {

// The debugger never pauses on these: codes of group 0 that are no statements of the group (the
// run loop passes over them), and the push to the result queue.
const int32_t kNoBreakCodes[] = {
    CodeOf(GROUP_GLOBAL, 0x00),
    CodeOf(GROUP_GLOBAL, 0x07),
    CodeOf(GROUP_GLOBAL, 0x08),
    CodeOf(GROUP_GLOBAL, 0x09),
    CodeOf(GROUP_GLOBAL, 0x0a),
    CodeOf(GROUP_GLOBAL, 0x0b),
    CodeOf(GROUP_GLOBAL, 0x0c),
    CodeOf(GROUP_GLOBAL, 0x15),
    CodeOf(GROUP_GLOBAL, 0x16),
    CodeOf(GROUP_GLOBAL, 0x17),
    CMD_PUSH_RESULT,
};

class QUEUELOCK {
public:
  explicit QUEUELOCK(CRITICAL_SECTION& lock) : m_Lock(lock) { EnterCriticalSection(&m_Lock); }
  ~QUEUELOCK() { LeaveCriticalSection(&m_Lock); }
  QUEUELOCK(const QUEUELOCK&) = delete;
  QUEUELOCK& operator=(const QUEUELOCK&) = delete;

private:
  CRITICAL_SECTION& m_Lock;
};

}  // namespace

CDEBUGGER::CDEBUGGER() { InitializeCriticalSection(&m_QueueLock); }

CDEBUGGER::~CDEBUGGER() { DeleteCriticalSection(&m_QueueLock); }

void CDEBUGGER::AddScriptMessage(const char* scriptName, const char* text, int line)
{
  if (!IsOn()) return;
  DEBUGMESSAGE message;
  message.scriptName = scriptName ? scriptName : "";
  message.text = text ? text : "";
  char number[16];
  std::snprintf(number, sizeof number, "%d", line + 1);
  message.line = number;
  QUEUELOCK lock(m_QueueLock);
  // No message page is shown before the window exists: the row waits in the queue.
  m_MessageQueue.AddTail(message);
}

void CDEBUGGER::AddSystemMessage(const char*, const char*, int)
{
  if (!IsOn()) return;
}

void CDEBUGGER::AddVoiceRow(int, int, int, const char*, int)
{
  if (!IsOn()) return;
}

void CDEBUGGER::UpdateSkipList(CSCRIPT*)
{
  if (!IsOn()) return;
}

void CDEBUGGER::UpdateCallStack()
{
  if (!IsOn()) return;
}

void CDEBUGGER::EnablePauseViews(bool)
{
  if (!IsOn()) return;
}

void CDEBUGGER::RefreshGlobalTree()
{
  if (!IsOn()) return;
}

void CDEBUGGER::RefreshLocalTree()
{
  if (!IsOn()) return;
}

void CDEBUGGER::RefreshSystemInfo()
{
  if (!IsOn()) return;
}

void CDEBUGGER::RefreshHardwareMemory()
{
  if (!IsOn()) return;
}

void CDEBUGGER::AddProfileSample(const char*, const char*, double)
{
  if (!IsOn()) return;
}

bool CDEBUGGER::WriteHtmlDump() { return false; }

bool CDEBUGGER::IsNoBreakStatement(int32_t code)
{
  for (int32_t c : kNoBreakCodes)
    if (c == code) return true;
  return false;
}

bool CDEBUGGER::CheckBreakpoint(CSCRIPT*)
{
  // Breakpoints live in the window's break list; without it none is set.
  return false;
}

int CDEBUGGER::GetQueuedMessageCount()
{
  QUEUELOCK lock(m_QueueLock);
  return m_MessageQueue.GetCount();
}

bool CDEBUGGER::GetQueuedMessage(int index, DEBUGMESSAGE& message)
{
  QUEUELOCK lock(m_QueueLock);
  if (index < 0 || index >= m_MessageQueue.GetCount()) return false;
  auto it = m_MessageQueue.GetList().begin();
  std::advance(it, index);
  message = *it;
  return true;
}

void CDEBUGGER::ClearMessageQueue()
{
  QUEUELOCK lock(m_QueueLock);
  m_MessageQueue.Clear();
}

int32_t ServeDebugPause(CWINDOWREQUEST* request)
{
  CDEBUGGER& d = g_Debugger;
  if (request && request->argument == kDebugPauseRefreshTree) {
    d.RefreshGlobalTree();
    return 0;
  }
  if (HWND window = d.window.load()) ShowWindow(window, SW_SHOW);
  d.RefreshGlobalTree();
  d.RefreshLocalTree();
  d.UpdateCallStack();
  d.RefreshSystemInfo();
  d.EnablePauseViews(true);
  if (HWND dialog = d.dialog.load()) PostMessageA(dialog, WM_USER, 0, 0);
  return 0;
}

int32_t ServeDebugRun(CWINDOWREQUEST*)
{
  g_RequestChannel.Notify();
  return 0;
}
