/*
 * Drives real threads through the thread object's start, suspend, resume, hold, priority and stop,
 * and then uses two of them to test the lock. Owner and thread function talk through flags: the
 * function loops while runFlag is set, Stop clears it, and the function sets exitFlag as its last
 * act. Stop waits for the function only if waitFlag was set before, and it clears the flags on the
 * way out, so waitFlag is needed anew for each stop. Counters read across threads are atomic.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include "system/cThread.h"

namespace {

// Must outlive the thread that uses it. thread and lingerMs are plain because they are set before
// Start and not changed afterwards.
struct Worker {
  CTHREAD* thread = nullptr;
  std::atomic<int> turns{0};
  std::atomic<int> finished{0};
  DWORD lingerMs = 0;  // time the function still takes after its run flag was cleared
};

unsigned __stdcall RunWhileFlagged(void* argument)
{
  Worker* w = static_cast<Worker*>(argument);
  while (w->thread->runFlag) {
    ++w->turns;
    Sleep(1);
  }
  if (w->lingerMs) Sleep(w->lingerMs);
  // Set before exitFlag, so whoever sees the exit flag can count on finished being 1.
  w->finished = 1;
  w->thread->exitFlag = 1;
  return 0;
}

TEST(Thread, StatesThroughStartSuspendResumeStop)
{
  CTHREAD thread;
  Worker w;
  w.thread = &thread;
  // The states seen here are 0 without a thread, 1 suspended and 2 running.
  EXPECT_EQ(thread.GetState(), 0);
  ASSERT_TRUE(thread.Start(RunWhileFlagged, &w));
  EXPECT_EQ(thread.runFlag, 1);
  EXPECT_EQ(thread.GetState(), 2);
  thread.Suspend();
  thread.Suspend();  // once only: a single resume must let it run again
  EXPECT_EQ(thread.GetState(), 1);
  // A suspension can take effect slightly after the call returns, so the count is read after a
  // pause. A running worker would add many turns in the next 50 ms.
  Sleep(20);
  const int frozen = w.turns;
  Sleep(50);
  EXPECT_EQ(w.turns, frozen);
  thread.Resume();
  EXPECT_EQ(thread.GetState(), 2);
  // The unsigned difference stays right when the tick count wraps. The 5 s limit turns a thread
  // that does not resume into a failure instead of a hang.
  const DWORD start = GetTickCount();
  while (w.turns == frozen && GetTickCount() - start < 5000) Sleep(1);
  EXPECT_GT(w.turns, frozen);
  thread.waitFlag = 1;
  thread.Stop();
  EXPECT_EQ(w.finished, 1);
  EXPECT_EQ(thread.GetState(), 0);
  EXPECT_EQ(thread.GetHandle(), nullptr);
  EXPECT_EQ(thread.runFlag, 0);
  EXPECT_EQ(thread.waitFlag, 0);
  EXPECT_EQ(thread.exitFlag, 0);
}

TEST(Thread, StopOfSuspendedThreadResumesAndWaits)
{
  CTHREAD thread;
  Worker w;
  w.thread = &thread;
  // Keeps the function busy after its flag is cleared, so a Stop that did not wait would find
  // finished still 0.
  w.lingerMs = 100;
  ASSERT_TRUE(thread.Start(RunWhileFlagged, &w));
  thread.Suspend();
  thread.waitFlag = 1;
  thread.Stop();  // would never end if the thread stayed suspended
  EXPECT_EQ(w.finished, 1);
}

TEST(Thread, StopWithoutWaitFlagDoesNotWait)
{
  CTHREAD thread;
  Worker w;
  w.thread = &thread;
  // Far longer than a Stop without waiting takes, so finished is still 0 right after it and turns
  // 1 only in the loop below.
  w.lingerMs = 500;
  ASSERT_TRUE(thread.Start(RunWhileFlagged, &w));
  Sleep(10);
  thread.Stop();
  EXPECT_EQ(w.finished, 0);
  const DWORD start = GetTickCount();
  while (!w.finished && GetTickCount() - start < 5000) Sleep(5);
  EXPECT_EQ(w.finished, 1);
}

// The owner's window keeps answering while Stop waits: a thread that sends to it can finish.
struct Sender {
  CTHREAD* thread;
  HWND window;
  // Starts at -1, which no text length can be, so a missing answer is not taken for an empty
  // title.
  std::atomic<LRESULT> answer{-1};
};

// A message sent to another thread's window returns only when that thread handles it. The function
// sends after runFlag is cleared, so the owner is already inside Stop and has to answer from
// there.
unsigned __stdcall SendAfterStop(void* argument)
{
  Sender* s = static_cast<Sender*>(argument);
  while (s->thread->runFlag) Sleep(1);
  s->answer = SendMessageA(s->window, WM_GETTEXTLENGTH, 0, 0);
  s->thread->exitFlag = 1;
  return 0;
}

TEST(Thread, StopPumpsMessagesWhileWaiting)
{
  HWND window = CreateWindowExA(0, "STATIC", "owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  CTHREAD thread;
  Sender s{&thread, window};
  ASSERT_TRUE(thread.Start(SendAfterStop, &s));
  thread.waitFlag = 1;
  const DWORD start = GetTickCount();
  thread.Stop();
  // A shorter time than the limit means Stop ended because the thread did, not because it gave up.
  EXPECT_LT(GetTickCount() - start, CTHREAD::kStopTimeoutMs);
  // The length of the window title "owner", proof that the window answered.
  EXPECT_EQ(s.answer, 5);
  DestroyWindow(window);
}

TEST(Thread, StopWithoutThreadOnlyClears)
{
  CTHREAD thread;
  thread.waitFlag = 1;
  thread.Stop();
  EXPECT_EQ(thread.waitFlag, 0);
  EXPECT_EQ(thread.GetState(), 0);
  // Index 2 is valid, so the 0 comes from the missing thread.
  EXPECT_EQ(thread.SetPriority(2), 0);
}

// Rearm after a hold was asked for fails and leaves the run flag clear; without one it sets it.
TEST(Thread, RearmYieldsToAHold)
{
  // The thread function is a lambda without captures and reaches these only as statics. They keep
  // their values when the case is repeated, hence the resets.
  static CTHREAD thread;
  static std::atomic<int> rearmed{-1};
  static std::atomic<int> go{0};
  rearmed = -1;
  go = 0;
  ASSERT_TRUE(thread.Start(
      [](void*) -> unsigned {
        while (!go.load()) Sleep(1);
        thread.runFlag = 0;
        rearmed = thread.Rearm() ? 1 : 0;
        // Kept aside because the second Rearm overwrites rearmed; it decides the return code.
        const int first = rearmed.load();
        while (!thread.holdFlag.load()) Sleep(1);
        rearmed = thread.Rearm() ? 1 : 0;
        thread.HoldIfAsked();
        thread.exitFlag = 1;
        return first == 1 ? 0 : 1;
      },
      nullptr));
  // The function waits for this, so its first Rearm runs after Start has returned and before a
  // hold is asked for.
  go = 1;
  while (rearmed.load() < 0) Sleep(1);
  EXPECT_EQ(rearmed.load(), 1);
  thread.Hold();
  EXPECT_TRUE(thread.IsHeld());
  EXPECT_EQ(rearmed.load(), 0);
  EXPECT_EQ(thread.runFlag.load(), 0);
  thread.LiftHold();
  // Set only after HoldIfAsked has returned, so a 1 shows the thread got out of the hold.
  EXPECT_EQ(thread.exitFlag.load(), 1);
  EXPECT_FALSE(thread.IsHeld());
  thread.Stop();
}

TEST(Thread, PriorityByIndex)
{
  CTHREAD thread;
  Worker w;
  w.thread = &thread;
  ASSERT_TRUE(thread.Start(RunWhileFlagged, &w));
  const int expected[5] = {THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_NORMAL,
                           THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_LOWEST};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(thread.SetPriority(i), 0) << i;
    EXPECT_EQ(GetThreadPriority(thread.GetHandle()), expected[i]) << i;
  }
  EXPECT_EQ(thread.SetPriority(5), 0);
  EXPECT_EQ(thread.SetPriority(-1), 0);
  // Still the value of index 4, the last one set in the loop: indexes out of range change nothing.
  EXPECT_EQ(GetThreadPriority(thread.GetHandle()), THREAD_PRIORITY_LOWEST);
  thread.waitFlag = 1;
  thread.Stop();
}

TEST(CriticalSection, UsableBeforeInitialiseAndGuards)
{
  CCRITICALSECTION lock;
  lock.Enter();  // not initialised: must not block
  lock.Leave();
  lock.Initialize();
  EXPECT_TRUE(lock.IsInitialized());
  long shared = 0;
  struct Ctx {
    CCRITICALSECTION* lock;
    long* shared;
  };
  Ctx ctx{&lock, &shared};
  auto add = [](void* a) -> unsigned {
    Ctx* c = static_cast<Ctx*>(a);
    for (int i = 0; i < 100000; ++i) {
      c->lock->Enter();
      // Read and write are separate steps on purpose. Without the lock two threads could read the
      // same value and one increment would be lost, leaving less than 200000.
      long v = *c->shared;
      *c->shared = v + 1;
      c->lock->Leave();
    }
    return 0;
  };
  CTHREAD a, b;
  ASSERT_TRUE(a.Start(add, &ctx));
  ASSERT_TRUE(b.Start(add, &ctx));
  HANDLE both[2] = {a.GetHandle(), b.GetHandle()};
  // Both functions must have ended before shared is read and the lock is deleted. With all handles
  // required, success is WAIT_OBJECT_0 itself.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20000), WAIT_OBJECT_0);
  EXPECT_EQ(shared, 200000);
  lock.Delete();
  EXPECT_FALSE(lock.IsInitialized());
  lock.Enter();
  lock.Leave();
}

}  // namespace
