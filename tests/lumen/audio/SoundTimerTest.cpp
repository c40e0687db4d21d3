// The multimedia sound timers themselves, on the real timer thread.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include "audio/cSoundTimer.h"

namespace {

// A timer that kills itself at its first tick and then goes on working a while, as a fade's
// last tick does when it stops its sound.
struct SELFKILL {
  HANDLE idKnown = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE killedItself = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<uint32_t> id{0};
  std::atomic<int> ticks{0};
  std::atomic<bool> returned{false};
  ~SELFKILL()
  {
    CloseHandle(idKnown);
    CloseHandle(killedItself);
  }
  static void Tick(void* user)
  {
    SELFKILL* s = static_cast<SELFKILL*>(user);
    if (++s->ticks != 1) return;
    WaitForSingleObject(s->idKnown, 2000);
    g_MultimediaSoundTimers.Kill(s->id.load());
    SetEvent(s->killedItself);
    Sleep(300);
    s->returned = true;
  }
};

}  // namespace

TEST(SoundTimers, AKillWaitsForACallbackThatHasKilledItsOwnTimer)
{
  SELFKILL s;
  s.id = g_MultimediaSoundTimers.Start(20, SELFKILL::Tick, &s);
  ASSERT_NE(s.id.load(), 0u);
  SetEvent(s.idKnown);
  ASSERT_EQ(WaitForSingleObject(s.killedItself, 3000), WAIT_OBJECT_0);
  g_MultimediaSoundTimers.Kill(s.id.load());
  EXPECT_TRUE(s.returned.load()) << "the kill returned while the callback still ran";
  Sleep(100);
  EXPECT_EQ(s.ticks.load(), 1);
}

TEST(SoundTimers, AFadeWithoutTimeEndsAtItsFirstTickWhateverItsTarget)
{
  for (float target : {0.0f, 1.0f, 127.0f}) {
    for (bool in : {true, false}) {
      for (int ms : {0, -5}) {
        float volume = in ? 0.0f : target;
        EXPECT_TRUE(StepFade(volume, FadeStepPerTick(target, ms, 100), in, target)) << target << in << ms;
        EXPECT_EQ(volume, in ? target : 0.0f) << target << in << ms;
      }
    }
  }
}
