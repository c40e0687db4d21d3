#include "script/Random.h"
#include <atomic>

namespace {
// The C runtime's linear congruence, kept in one place rather than per thread.
std::atomic<uint32_t> g_RandomState{1};
}  // namespace

void SeedRandom(uint32_t seed) { g_RandomState.store(seed); }

int NextRandom()
{
  uint32_t state = g_RandomState.load(), next;
  do {
    next = state * 214013u + 2531011u;
  } while (!g_RandomState.compare_exchange_weak(state, next));
  return static_cast<int>((next >> 16) & kRandomMax);
}
