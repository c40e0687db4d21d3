#include "script/ExceptionGuard.h"
#include <windows.h>
#include <cstdint>

namespace {

// One active guard of a thread: where to go back to, and the guard it is nested in.
struct GUARDFRAME {
  void* jump[5];  // __builtin_setjmp buffer
  GUARDFRAME* outer;
};

thread_local GUARDFRAME* t_Guard = nullptr;

// Runs on the faulting thread once the exception dispatch has ended: back into RunGuarded.
[[noreturn]] __attribute__((noinline)) void ResumeAtGuard() { __builtin_longjmp(t_Guard->jump, 1); }

LONG CALLBACK AccessViolationHandler(EXCEPTION_POINTERS* info)
{
  if (info->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || !t_Guard) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  // Continue in ResumeAtGuard on a stack just below the faulting frame, as if it had been
  // called: the dispatch unwinds normally and no exception frame is jumped over.
  CONTEXT* context = info->ContextRecord;
  uintptr_t stack = (static_cast<uintptr_t>(context->Rsp) - 512) & ~uintptr_t(15);
  context->Rsp = stack - 8;
  context->Rip = reinterpret_cast<DWORD64>(&ResumeAtGuard);
  return EXCEPTION_CONTINUE_EXECUTION;
}

void InstallHandler()
{
  static PVOID handle = AddVectoredExceptionHandler(1, AccessViolationHandler);
  (void)handle;
}

// A C++ exception leaving the step leaves the guard too.
__attribute__((noinline)) void CallStep(GUARDFRAME& frame, void (*step)(void*), void* data)
{
  try {
    step(data);
  } catch (...) {
    t_Guard = frame.outer;
    throw;
  }
}

// Kept out of line so that the frame holding the jump buffer outlives the step.
__attribute__((noinline)) bool RunInFrame(GUARDFRAME& frame, void (*step)(void*), void* data)
{
  if (__builtin_setjmp(frame.jump) != 0) {
    t_Guard = frame.outer;
    return false;
  }
  t_Guard = &frame;
  CallStep(frame, step, data);
  t_Guard = frame.outer;
  return true;
}

}  // namespace

bool RunGuarded(void (*step)(void* data), void* data)
{
  if (!step) return true;
  InstallHandler();
  GUARDFRAME frame{};
  frame.outer = t_Guard;
  return RunInFrame(frame, step, data);
}
