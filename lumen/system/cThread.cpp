#include "system/cThread.h"
#include <process.h>

bool CTHREAD::Start(THREADFUNC function, void* argument)
{
  runFlag = 1;
  exitFlag = 0;
  holdFlag = 0;
  heldFlag = 0;
  uintptr_t handle = _beginthreadex(nullptr, 0, function, argument, 0, &m_ThreadId);
  if (handle == 0) {
    runFlag = 0;
    m_ThreadId = 0;
    return false;
  }
  m_Handle = reinterpret_cast<HANDLE>(handle);
  m_Suspended = 0;
  return true;
}

namespace {

constexpr DWORD kHoldPollMs = 10;

}  // namespace

bool CTHREAD::Await(bool orHeld)
{
  // Wait on the handle, not on a spin: the thread may need the owner's window meanwhile, so the
  // owner's messages keep flowing; a thread that never ends is given up after the limit.
  const DWORD start = GetTickCount();
  for (;;) {
    if (orHeld && heldFlag.load()) return true;
    const DWORD spent = GetTickCount() - start;
    if (spent >= kStopTimeoutMs) return false;
    DWORD slice = kStopTimeoutMs - spent;
    if (orHeld && slice > kHoldPollMs) slice = kHoldPollMs;
    const DWORD r = MsgWaitForMultipleObjects(1, &m_Handle, FALSE, slice, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) return true;
    if (r == WAIT_TIMEOUT && orHeld) continue;
    if (r != WAIT_OBJECT_0 + 1) return false;  // failed or timed out
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

void CTHREAD::Stop()
{
  if (m_Handle) {
    if (!holdFlag.load()) {
      Resume();
      runFlag = 0;
      if (waitFlag == 1 && GetCurrentThreadId() != m_ThreadId) Await(false);
    }
    CloseHandle(m_Handle);
    m_Handle = nullptr;
  }
  m_Suspended = 0;
  m_ThreadId = 0;
  runFlag = 0;
  exitFlag = 0;
  waitFlag = 0;
}

void CTHREAD::Hold()
{
  if (!m_Handle || GetCurrentThreadId() == m_ThreadId) return;
  // Held already, by its own hold or by suspension.
  if (holdFlag.load() && (heldFlag.load() || m_Suspended == 1)) return;
  holdFlag = 1;
  Resume();  // a suspended thread could never reach its hold
  runFlag = 0;
  if (!Await(true)) Suspend();
}

void CTHREAD::LiftHold()
{
  if (!holdFlag.load()) return;
  holdFlag = 0;
  Resume();
  if (m_Handle && GetCurrentThreadId() != m_ThreadId) Await(false);
}

bool CTHREAD::HoldIfAsked()
{
  if (!holdFlag.load() || GetCurrentThreadId() != m_ThreadId) return false;
  heldFlag = 1;
  while (holdFlag.load()) Sleep(kHoldPollMs);
  heldFlag = 0;
  return true;
}

bool CTHREAD::Rearm()
{
  // Set first, looked at second: a hold asked for at any moment either is seen here or clears
  // the flag after it was set.
  runFlag = 1;
  if (!holdFlag.load()) return true;
  runFlag = 0;
  return false;
}

void CTHREAD::Suspend()
{
  if (!m_Handle || m_Suspended == 1) return;
  if (SuspendThread(m_Handle) != static_cast<DWORD>(-1)) m_Suspended = 1;
}

void CTHREAD::Resume()
{
  if (!m_Handle || m_Suspended != 1) return;
  ResumeThread(m_Handle);
  m_Suspended = 0;
}

int CTHREAD::GetState() const
{
  if (!m_Handle) return 0;
  return m_Suspended == 1 ? 1 : 2;
}

int CTHREAD::SetPriority(int index)
{
  static const int kPriorities[5] = {THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_NORMAL,
                                     THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_LOWEST};
  if (!m_Handle || index < 0 || index > 4) return 0;
  return SetThreadPriority(m_Handle, kPriorities[index]);
}

void CTHREAD::Exit(unsigned code)
{
  _endthreadex(code);
  for (;;) {}  // not reached
}

void CCRITICALSECTION::Initialize()
{
  if (m_Initialized) return;
  InitializeCriticalSection(&m_Section);
  m_Initialized = true;
}

void CCRITICALSECTION::Enter()
{
  if (m_Initialized) EnterCriticalSection(&m_Section);
}

void CCRITICALSECTION::Leave()
{
  if (m_Initialized) LeaveCriticalSection(&m_Section);
}

void CCRITICALSECTION::Delete()
{
  if (!m_Initialized) return;
  DeleteCriticalSection(&m_Section);
  m_Initialized = false;
}
