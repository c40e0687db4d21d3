// The one guard against structured exceptions: a step run through it that raises an access
// violation is abandoned at that point, and the caller goes on. Every other exception passes
// through untouched. The compiler offers no __try/__except here; a vectored handler sends the
// faulting thread back to the guard instead.
#pragma once
#include <type_traits>

// Runs step(data). False when it raised an access violation (the step is then abandoned where
// it faulted: destructors of its locals do not run). Guards nest; each thread has its own.
bool RunGuarded(void (*step)(void* data), void* data);

// The same for any callable.
template <class F>
bool RunGuarded(F&& step)
{
  using STEP = std::remove_reference_t<F>;
  return RunGuarded([](void* data) { (*static_cast<STEP*>(data))(); },
                    const_cast<void*>(static_cast<const void*>(&step)));
}
