/*
 * Holds the debugger's state and its queue of script messages. AddScriptMessage turns a script
 * position and text into a row and appends it under m_QueueLock; the count, read and clear methods
 * take the same lock, so messages can be added and read from different threads. The lock lives as
 * long as the CDEBUGGER object. With the debugger off, no row is queued.
 */
#include "debugger/Debugger.h"
#include <cstdio>
#include <iterator>

CDEBUGGER g_Debugger;
// These two are second names for the object's own fields, so a write through either name is seen
// through the other.
int32_t& g_DebugRunState = g_Debugger.runState;
int32_t& g_DebugMode = g_Debugger.debugMode;
int32_t g_DebugStepping = 0;
int32_t g_DebugTrace = 0;

namespace {

// Holds the critical section for one scope, so that early returns, as in GetQueuedMessage, release
// it too.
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

CDEBUGGER::CDEBUGGER()
{
  InitializeCriticalSection(&m_QueueLock);
}

CDEBUGGER::~CDEBUGGER()
{
  DeleteCriticalSection(&m_QueueLock);
}

void CDEBUGGER::AddScriptMessage(const char* scriptName, const char* text, int line)
{
  if (!IsOn()) return;
  DEBUGMESSAGE message;
  message.scriptName = scriptName ? scriptName : "";
  message.text = text ? text : "";
  char number[16];
  std::snprintf(number, sizeof number, "%d", line + 1);
  message.line = number;
  // Taken only now, so the row is built outside the lock.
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

bool CDEBUGGER::WriteHtmlDump()
{
  return false;
}

bool CDEBUGGER::IsNoBreakStatement(int32_t code)
{
  switch (code) {
    case 0: case 7: case 8: case 9: case 10: case 11: case 12: case 21: case 22: case 23: case 59:
      return true;
    default:
      return false;
  }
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
  // The index is tested under the same lock that guards the copy: the queue may have shrunk since
  // the caller asked for the count.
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
