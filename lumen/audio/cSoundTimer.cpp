#include "audio/cSoundTimer.h"
#include <windows.h>
#include <mmsystem.h>
#include <limits>

CMMSOUNDTIMERS g_MultimediaSoundTimers;
CSOUNDTIMERS* g_SoundTimers = &g_MultimediaSoundTimers;

namespace {

// One started timer. A slot is reused only once its timer is dead and no callback runs in it;
// the id carries the slot's generation, so a late tick of an old timer finds a newer one's slot
// and does nothing.
struct SLOT {
  uint32_t generation = 0;
  bool used = false;
  bool dead = false;
  int running = 0;
  DWORD thread = 0;  // the thread of a running callback
  UINT mmId = 0;
  SOUNDTIMERPROC proc = nullptr;
  void* user = nullptr;
};

SLOT g_Slots[CMMSOUNDTIMERS::kSlots];

// The lock of the slot table; built before any timer can start.
CRITICAL_SECTION* Lock()
{
  static CRITICAL_SECTION* section = [] {
    static CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    return &cs;
  }();
  return section;
}

struct GUARD {
  GUARD() { EnterCriticalSection(Lock()); }
  ~GUARD() { LeaveCriticalSection(Lock()); }
};

uint32_t MakeId(int slot, uint32_t generation) { return (generation << 8) | static_cast<uint32_t>(slot + 1); }

SLOT* Find(uint32_t id)
{
  const int slot = static_cast<int>(id & 0xFF) - 1;
  if (slot < 0 || slot >= CMMSOUNDTIMERS::kSlots) return nullptr;
  SLOT& s = g_Slots[slot];
  return s.used && MakeId(slot, s.generation) == id ? &s : nullptr;
}

void Retire(SLOT& s)
{
  s.used = false;
  s.dead = false;
  s.proc = nullptr;
  s.user = nullptr;
  s.mmId = 0;
  s.generation = (s.generation + 1) & 0xFFFFFF;  // the id keeps 24 bits of it
}

void CALLBACK Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
  SLOT* s;
  SOUNDTIMERPROC proc;
  void* data;
  {
    GUARD g;
    s = Find(static_cast<uint32_t>(user));
    if (!s || s->dead || s->running) return;  // one callback of a timer at a time
    ++s->running;
    s->thread = GetCurrentThreadId();
    proc = s->proc;
    data = s->user;
  }
  proc(data);
  GUARD g;
  --s->running;
  s->thread = 0;
  if (s->dead && !s->running) Retire(*s);
}

}  // namespace

uint32_t CMMSOUNDTIMERS::Start(uint32_t periodMs, SOUNDTIMERPROC proc, void* user)
{
  if (!proc) return 0;
  uint32_t id = 0;
  SLOT* s = nullptr;
  {
    GUARD g;
    for (int i = 0; i < kSlots && !s; ++i) {
      if (!g_Slots[i].used) {
        s = &g_Slots[i];
        s->used = true;
        s->dead = false;
        s->proc = proc;
        s->user = user;
        id = MakeId(i, s->generation);
      }
    }
  }
  if (!s) return 0;
  const UINT mm = timeSetEvent(periodMs, periodMs, Tick, id, TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  GUARD g;
  if (!mm) {
    Retire(*s);
    return 0;
  }
  s->mmId = mm;
  return id;
}

void CMMSOUNDTIMERS::Kill(uint32_t id)
{
  UINT mm = 0;
  bool own = false;
  {
    GUARD g;
    SLOT* s = Find(id);
    if (!s) return;
    if (!s->dead) {
      s->dead = true;
      mm = s->mmId;
    }
    // From inside its own callback: the slot retires when the callback returns.
    own = s->running && s->thread == GetCurrentThreadId();
  }
  if (mm) timeKillEvent(mm);
  if (own) return;
  // Also when the timer already killed itself: its callback may still be ending the fade.
  const DWORD started = GetTickCount();
  for (;;) {
    {
      GUARD g;
      SLOT* s = Find(id);
      if (!s) return;
      if (!s->running) {
        Retire(*s);
        return;
      }
    }
    // A callback that does not end is left to retire its slot itself.
    if (GetTickCount() - started > kKillWaitMs) return;
    Sleep(1);
  }
}

float FadeStepPerTick(float target, int durationMs, int tickMs)
{
  // No time (also toward volume 0, which would be 0/0): the first tick ends the fade.
  if (durationMs <= 0) return std::numeric_limits<float>::infinity();
  return target / static_cast<float>(durationMs) * static_cast<float>(tickMs);
}

bool StepFade(float& volume, float step, bool in, float target)
{
  if (in) {
    volume += step;
    if (target <= volume) {
      volume = target;
      return true;
    }
    return false;
  }
  volume -= step;
  if (volume <= 0.0f) {
    volume = 0.0f;
    return true;
  }
  return false;
}
