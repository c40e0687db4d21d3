// Sound timers the test drives: Start only records the timer, Fire runs one tick of it.
#pragma once
#include <cstdint>
#include <vector>
#include "SwapIn.h"
#include "audio/cSoundTimer.h"

namespace halvotest {

class ManualTimers : public CSOUNDTIMERS {
public:
  struct TIMER {
    uint32_t period;
    SOUNDTIMERPROC proc;
    void* user;
    bool alive;
  };
  bool refuse = false;  // Start fails, as when the system has no timer left

  uint32_t Start(uint32_t periodMs, SOUNDTIMERPROC proc, void* user) override
  {
    if (refuse) return 0;
    timers.push_back({periodMs, proc, user, true});
    return static_cast<uint32_t>(timers.size());
  }
  void Kill(uint32_t id) override
  {
    if (id && id <= timers.size()) timers[id - 1].alive = false;
  }
  // One tick of the timer; false when it is not running.
  bool Fire(uint32_t id)
  {
    if (!id || id > timers.size() || !timers[id - 1].alive) return false;
    timers[id - 1].proc(timers[id - 1].user);
    return true;
  }
  // n ticks of every running timer.
  void FireAll(int n = 1)
  {
    for (int k = 0; k < n; ++k) {
      for (uint32_t id = 1; id <= timers.size(); ++id) Fire(id);
    }
  }
  int Alive() const
  {
    int n = 0;
    for (const TIMER& t : timers) n += t.alive ? 1 : 0;
    return n;
  }
  const TIMER& Last() const { return timers.back(); }

  std::vector<TIMER> timers;
};

// Puts the manual timers in for the scope's length.
using UseTimers = SwapIn<CSOUNDTIMERS, g_SoundTimers>;

}  // namespace halvotest
