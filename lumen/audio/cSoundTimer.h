// Periodic timers of the sound objects: fades and stream refills. The sounds never call the
// multimedia timer directly but through g_SoundTimers, so that a test can drive the ticks itself.
//
// Kill is synchronous: when it returns, no callback of that timer runs or will run, unless Kill is
// called from inside that timer's own callback (a fade ending itself), where it only makes sure
// that no further tick comes; from any other thread it waits for that callback too, even once the
// timer has killed itself. Its wait for a running callback is bounded.
#pragma once
#include <cstdint>

typedef void (*SOUNDTIMERPROC)(void* user);

class CSOUNDTIMERS {
public:
  virtual ~CSOUNDTIMERS() {}
  // A periodic timer; 0 when it cannot be started.
  virtual uint32_t Start(uint32_t periodMs, SOUNDTIMERPROC proc, void* user) = 0;
  virtual void Kill(uint32_t id) = 0;
};

// The multimedia timer (timeSetEvent, TIME_PERIODIC, resolution = period).
class CMMSOUNDTIMERS : public CSOUNDTIMERS {
public:
  enum { kSlots = 64, kKillWaitMs = 2000 };
  uint32_t Start(uint32_t periodMs, SOUNDTIMERPROC proc, void* user) override;
  void Kill(uint32_t id) override;
};

extern CMMSOUNDTIMERS g_MultimediaSoundTimers;
// The timers every sound object uses; the multimedia timers unless a test put its own in.
extern CSOUNDTIMERS* g_SoundTimers;

// Fades on the 0..127 volume scale, one step per tick: the change per tick for a fade to target
// over durationMs (infinite for 0 or less: the first tick ends it), and one tick up to target or down to
// 0; true when the tick reached that end (the volume is then exactly there).
float FadeStepPerTick(float target, int durationMs, int tickMs);
bool StepFade(float& volume, float step, bool in, float target);
