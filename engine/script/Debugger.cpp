/*
 * Carries data from the running script to the debugger window and commands from the window back to
 * the script. Messages and rows are built first, appended to a queue under m_QueueLock, and
 * announced with Wake; the window empties the queues with the two Take methods. The step, stop and
 * run commands work through the atomic run state, storing what goes with a state before the state
 * itself. The breakpoint table has no lock, so the code here changes its rows or resets its
 * counters only while the script thread stands in the pause.
 */
#include "script/Debugger.h"
#include <algorithm>
#include <cstdio>
#include <iterator>
#include "core/cTextUtil.h"
#include "game/Environment.h"
#include "script/CallStack.h"
#include "script/CommandTable.h"
#include "script/GlobalCodes.h"
#include "script/RunLoop.h"
#include "script/Script.h"

CDEBUGGER g_Debugger;
// These are references into g_Debugger, so either name reaches the same atomic.
std::atomic<int32_t>& g_DebugRunState = g_Debugger.runState;
std::atomic<int32_t>& g_DebugMode = g_Debugger.debugMode;
std::atomic<int32_t> g_DebugStepping{0};
std::atomic<int32_t> g_DebugTrace{0};

namespace {

constexpr DWORD kRefreshMs = 500;  // the system-info and memory rows, at most this often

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

// Holds the queue lock for the length of a block. It cannot be copied, because a second destructor
// would leave the critical section twice.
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

void CDEBUGGER::Wake(uint32_t bits)
{
  // One wake-up until the window takes the bits: a stream of feeds posts one message.
  if (m_WakeBits.fetch_or(bits) != 0) return;
  if (HWND d = dialog.load()) PostMessageA(d, kDebugWakeMessage, 0, 0);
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
  {
    // The block ends before Wake, so the lock is not held while the window message is posted.
    QUEUELOCK lock(m_QueueLock);
    m_MessageQueue.AddTail(message);
  }
  Wake(WAKE_ROWS);
}

void CDEBUGGER::AddSystemMessage(const char* sourceName, const char* text, int line)
{
  if (!IsOn()) return;
  DEBUGROW row;
  row.page = PAGE_SYSTEM_MESSAGE;
  row.cells[0] = sourceName ? sourceName : "";
  row.cells[1].Format("%d", line + 1);
  row.cells[2] = text ? text : "";
  {
    QUEUELOCK lock(m_QueueLock);
    m_RowQueue.push_back(row);
  }
  Wake(WAKE_ROWS);
}

void CDEBUGGER::AddVoiceRow(int voiceCharacter, int voiceNumber, int displayCharacter, const char* scriptName, int line)
{
  if (!IsOn()) return;
  DEBUGROW row;
  row.page = PAGE_VOICE;
  // Names outside the table of global.dat stay empty.
  const CSTRING& names = g_Environment.nameText;
  // A character number is the 0-based line of its name in the table. With 5 lines, number 5 gets
  // no name, but the number itself is still written to its cell.
  const int lines = names.GetLineBreakCount();
  if (voiceCharacter >= 0 && voiceCharacter < lines) row.cells[0] = names.GetLine(voiceCharacter);
  row.cells[1].Format("%d", voiceNumber);
  row.cells[2].Format("%d", voiceCharacter);
  if (displayCharacter >= 0 && displayCharacter < lines) row.cells[3] = names.GetLine(displayCharacter);
  row.cells[4].Format("%d", displayCharacter);
  row.cells[5] = scriptName ? scriptName : "";
  row.cells[6].Format("%d", line + 1);
  {
    QUEUELOCK lock(m_QueueLock);
    m_RowQueue.push_back(row);
  }
  Wake(WAKE_ROWS);
}

namespace {

const char* TextOf(const CSTRING& s) { return s.GetString() ? s.GetString() : ""; }

// The cells of a skip row: current is the 1-based index of the current line's entry (0: none),
// line the 1-based line, 0 for none.
DEBUGROW SkipRow(const DEBUGSKIPTABLE& table, int current, int line)
{
  DEBUGROW row;
  row.page = PAGE_SKIP;
  row.cells[0] = table.sourceName;
  row.cells[1] = table.scriptName;
  // A table counts as read when both numbers agree, so an empty one, 0 of 0, shows "true" as well.
  row.cells[2] = table.read == table.count ? "true" : "false";
  row.cells[3].Format("%4d / %4d", table.read, table.count);
  row.cells[4].Format("%4d / %4d", current, table.count);
  if (line > 0) row.cells[5].Format("%4d", line);
  return row;
}

}  // namespace

void CDEBUGGER::UpdateSkipList(CSCRIPT* script)
{
  if (!IsOn()) return;
  CDEBUGSKIPMAP* map = skipMap.load();
  if (!map) return;
  DEBUGSKIPTABLE table;
  // Without a script every table gets a row, with no current entry and no line. The rows are
  // gathered before the lock is taken and appended in one go.
  if (!script) {
    std::vector<DEBUGROW> rows;
    for (int i = 0; map->GetSkipTable(i, 0, table); ++i) rows.push_back(SkipRow(table, 0, 0));
    if (rows.empty()) return;
    {
      QUEUELOCK lock(m_QueueLock);
      m_RowQueue.insert(m_RowQueue.end(), rows.begin(), rows.end());
    }
    Wake(WAKE_ROWS);
    return;
  }
  const SCRIPT* statement = script->GetStatement(script->position);
  const int index = statement ? map->FindSkipTable(script->GetName()) : -1;
  if (index < 0 || !map->GetSkipTable(index, statement->line, table)) return;
  // Both numbers turn from 0-based to 1-based: entry 0 shows as 1, and a current of -1 becomes the
  // 0 that SkipRow takes for none.
  DEBUGROW row = SkipRow(table, table.current + 1, statement->line + 1);
  row.replace = true;
  QueueSkipRow(row);
}

void CDEBUGGER::QueueSkipRow(const DEBUGROW& row)
{
  {
    QUEUELOCK lock(m_QueueLock);
    // Lines read faster than the window serves them: only the newest state of a row waits, last,
    // as the row to be selected.
    auto waiting = std::find_if(m_RowQueue.rbegin(), m_RowQueue.rend(), [&row](const DEBUGROW& r) {
      // Rows are matched by script name without regard to case. Rows from the full listing lack
      // the replace mark and are never dropped here.
      return r.replace && r.page == row.page && CompareNoCase(TextOf(r.cells[1]), TextOf(row.cells[1])) == 0;
    });
    // A reverse iterator's base lies one past its element. For a match at index 3, waiting.base()
    // is index 4, and stepping on once first gives index 3, the row to erase.
    if (waiting != m_RowQueue.rend()) m_RowQueue.erase(std::next(waiting).base());
    m_RowQueue.push_back(row);
  }
  Wake(WAKE_ROWS);
}

void CDEBUGGER::UpdateCallStack()
{
  if (!IsOn()) return;
  // The pointer is loaded once, so the test and the call use the same view even if the member
  // changes in between.
  if (CDEBUGGERVIEW* v = view.load()) v->UpdateCallStack();
}

void CDEBUGGER::EnablePauseViews(bool enable)
{
  if (!IsOn()) return;
  if (CDEBUGGERVIEW* v = view.load()) v->EnablePauseViews(enable);
}

void CDEBUGGER::RefreshGlobalTree()
{
  if (!IsOn()) return;
  if (CDEBUGGERVIEW* v = view.load()) v->RefreshGlobalTree();
}

void CDEBUGGER::RefreshLocalTree()
{
  if (!IsOn()) return;
  if (CDEBUGGERVIEW* v = view.load()) v->RefreshLocalTree();
}

void CDEBUGGER::RefreshSystemInfo()
{
  if (!IsOn() || selectedPage.load() != PAGE_SYSTEM_INFO) return;
  // At every statement: the tick count costs a few nanoseconds, the multimedia clock a hundred.
  const DWORD now = GetTickCount();
  // Unsigned subtraction survives the wrap of the tick count: from 4294967040 to 100 is 356 ms,
  // still under the limit.
  if (now - systemInfoRefreshTime < kRefreshMs) return;
  systemInfoRefreshTime = now;
  Wake(WAKE_SYSTEM_INFO);
}

void CDEBUGGER::RefreshHardwareMemory()
{
  if (!IsOn()) return;
  const DWORD now = GetTickCount();
  if (now - hardwareRefreshTime < kRefreshMs) return;
  hardwareRefreshTime = now;
  Wake(WAKE_MEMORY);
}

void CDEBUGGER::AddProfileSample(const char* scriptName, const char* callerName, double milliseconds)
{
  // The run loop's switch: a stop of the program turns it off.
  if (!IsOn() || !g_ProfilerOn.load()) return;
  // The exchange takes the request exactly once. The table is cleared here, by the caller that
  // also adds samples, and the sample that came with this call is dropped.
  if (profilerClearRequest.exchange(0)) {
    profileTable.Clear();
    Wake(WAKE_PROFILER);
    return;
  }
  if (profileTable.AddSample(scriptName, callerName, milliseconds, GetTickCount())) Wake(WAKE_PROFILER);
}

bool CDEBUGGER::WriteHtmlDump() { return false; }

void CDEBUGGER::StepIn()
{
  int32_t paused = PAUSED;
  // Changes the state only if it is still PAUSED, in one step, so a state set meanwhile by another
  // thread is not overwritten.
  runState.compare_exchange_strong(paused, STEP_IN);
}

void CDEBUGGER::StepOver()
{
  if (runState.load() != PAUSED) return;
  // Stored before the state, so a thread that sees STEP_OVER also finds the script that goes with
  // it.
  stepOverScript = currentScript.load();
  runState = STEP_OVER;
}

void CDEBUGGER::StepOut()
{
  if (runState.load() != PAUSED) return;
  // From the outermost script there is nothing to step out to: it runs on to a breakpoint.
  const int depth = g_CallStack.depth;
  // The target is the caller's depth: from depth 3 it is 2, from depth 0 there is none.
  stepOutDepth = depth > 0 ? depth - 1 : kNoDepth;
  runState = STEP_OUT;
}

void CDEBUGGER::Stop()
{
  if (runState.load() != PAUSED) return;
  // Cleared before the state changes, so that a thread let go by STOP already finds the flag down.
  g_ScriptThread.runFlag = 0;
  runState = STOP;
}

void CDEBUGGER::Run()
{
  // The table is this thread's while the script thread still stands in the pause.
  if (IsStandingInPause()) breakTable.ResetReachedCounters();
  // Must come after the reset: once RUN is stored the script thread may go on and count in the
  // table. Unlike the steps, this is stored from any state.
  runState = RUN;
}

bool CDEBUGGER::RegisterCurrentPosition()
{
  // Adding a row changes the table, which needs the script thread to be in the pause.
  if (!IsStandingInPause()) return false;
  const CSCRIPT* script = g_CallStack.Innermost();
  const SCRIPT* statement = script ? script->GetStatement(script->position) : nullptr;
  if (!statement) return false;
  return breakTable.Add(script->GetName(), statement->line + 1);
}

void CDEBUGGER::ForgetScript(const CSCRIPT* script)
{
  CSCRIPT* gone = const_cast<CSCRIPT*>(script);
  CSCRIPT* expected = gone;
  stepOverScript.compare_exchange_strong(expected, nullptr);
  // A failed exchange overwrites expected with the value it found, so it is set again before the
  // second one. Without this the second could clear a different script.
  expected = gone;
  currentScript.compare_exchange_strong(expected, nullptr);
}

void CDEBUGGER::SetProfilerOn(bool on)
{
  profilerOn = on ? 1 : 0;
  g_ProfilerOn = on ? 1 : 0;
}

bool CDEBUGGER::IsNoBreakStatement(int32_t code)
{
  for (int32_t c : kNoBreakCodes)
    if (c == code) return true;
  return false;
}

bool CDEBUGGER::CheckBreakpoint(CSCRIPT* script)
{
  if (!script || breakTable.GetCount() == 0 || !IsOn()) return false;
  const SCRIPT* statement = script->GetStatement(script->position);
  // Check counts hits, so asking twice for one statement would count it twice.
  return statement && breakTable.Check(script->GetName(), statement->line);
}

int CDEBUGGER::GetQueuedMessageCount()
{
  QUEUELOCK lock(m_QueueLock);
  return m_MessageQueue.GetCount();
}

bool CDEBUGGER::GetQueuedMessage(int index, DEBUGMESSAGE& message)
{
  QUEUELOCK lock(m_QueueLock);
  // The lock is released between GetQueuedMessageCount and this call, so an index taken from that
  // count may be out of range by now.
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
  m_RowQueue.clear();
}

void CDEBUGGER::TakeQueuedMessages(std::vector<DEBUGMESSAGE>& messages)
{
  messages.clear();
  QUEUELOCK lock(m_QueueLock);
  for (const DEBUGMESSAGE& m : m_MessageQueue.GetList()) messages.push_back(m);
  m_MessageQueue.Clear();
}

void CDEBUGGER::TakeQueuedRows(std::vector<DEBUGROW>& rows)
{
  rows.clear();
  QUEUELOCK lock(m_QueueLock);
  // The caller's vector was emptied first, so the swap leaves the queue empty and holds the lock
  // without copying a row.
  rows.swap(m_RowQueue);
}

int32_t ServeDebugPause(CWINDOWREQUEST* request)
{
  CDEBUGGER& d = g_Debugger;
  // This request only redraws the global tree and leaves the window as it is. A null request
  // counts as a full pause.
  if (request && request->argument == kDebugPauseRefreshTree) {
    d.RefreshGlobalTree();
    return 0;
  }
  if (HWND window = d.window.load()) ShowWindow(window, SW_SHOW);
  d.RefreshGlobalTree();
  d.RefreshLocalTree();
  d.UpdateCallStack();
  if (CDEBUGGERVIEW* v = d.view.load()) v->ShowPause();
  // The trees and the call stack are refreshed before the pause views are enabled.
  d.EnablePauseViews(true);
  if (HWND dialog = d.dialog.load()) PostMessageA(dialog, WM_USER, 0, 0);
  return 0;
}

int32_t ServeDebugRun(CWINDOWREQUEST*)
{
  g_RequestChannel.Notify();
  return 0;
}
