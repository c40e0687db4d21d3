// Timer variables as scripts use them, on a tick clock the test sets and on the system's.
#include <cstdint>
#include "RunLoopFixture.h"
#include "commands/timer/TimerCodes.h"
#include "script/Operand.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

Expr T(int i) { return V(KIND_TIMER, i); }

// The set clock: each reading takes the next tick of the sequence.
TIMERVALUE g_Ticks[4];
int g_TickReads = 0;
TIMERVALUE SetClock() { return g_Ticks[g_TickReads++ & 3]; }

class TimerTest : public RunLoopTest {
protected:
  void TearDown() override
  {
    SetTickClock(nullptr);
    RunLoopTest::TearDown();
  }
};

TEST_F(TimerTest, ElapsedIsTheTickDifferenceIn32Bits)
{
  const struct {
    const char* name;
    TIMERVALUE start, now;
    int32_t elapsed;
  } cases[] = {
      {"Plain", 1000, 1250, 250},
      {"AcrossTheWrap", 0xFFFFFF00u, 0x100, 0x200},
      {"TwoToThe31ReadsNegative", 0, 0x80000000u, INT32_MIN},
  };
  SetTickClock(SetClock);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_Ticks[0] = c.start;
    g_Ticks[1] = c.now;
    g_TickReads = 0;
    ScriptWriter w;
    w.Add(Code(CMD_TIMER_START, {T(0)}));
    w.Add(Code(CMD_WAIT_MS, {I(1)}));
    w.Add(Code(CMD_TIMER_ELAPSED, {T(0)}));
    KeepResult(w, KIND_INT, 0);
    Save(std::string(c.name) + ".spt", w);
    EXPECT_EQ(Run(std::string(c.name) + ".spt"), COMMAND_END);
    EXPECT_EQ(Timer(0), c.start);
    EXPECT_EQ(Int(0), c.elapsed);
    EXPECT_EQ(g_TickReads, 2);
  }
}

TEST_F(TimerTest, ANeverStartedTimerCountsFromItsInitialValue)
{
  SetTickClock(SetClock);
  g_Ticks[0] = 777;
  g_TickReads = 0;
  ScriptWriter w;
  w.Add(Code(CMD_TIMER_ELAPSED, {T(1)}));
  KeepResult(w, KIND_INT, 0);
  Save("fresh.spt", w);
  EXPECT_EQ(Run("fresh.spt"), COMMAND_END);
  EXPECT_EQ(Int(0), static_cast<int32_t>(777u - Timer(1)));
}

// On the system's tick: a wait of 200 ms reads at least the wait less the tick's granularity.
// Under Wine the tick is a shared word the server refreshes (every 16 ms, later on a loaded
// machine): the end may read a stale tick, so the window allows 50 ms.
TEST_F(TimerTest, ElapsedAfterAWaitLiesInItsWindow)
{
  ScriptWriter w;
  w.Add(Code(CMD_TIMER_START, {T(0)}));
  w.Add(Code(CMD_TIMER_ELAPSED, {T(0)}));
  KeepResult(w, KIND_INT, 1);
  w.Add(Code(CMD_WAIT_MS, {I(200)}));
  w.Add(Code(CMD_TIMER_ELAPSED, {T(0)}));
  KeepResult(w, KIND_INT, 0);
  Save("wait.spt", w);
  EXPECT_EQ(Run("wait.spt"), COMMAND_END);
  EXPECT_GE(Int(1), 0);
  EXPECT_LE(Int(1), Int(0));
  EXPECT_GE(Int(0), 200 - 50);
  EXPECT_LT(Int(0), 200 + 10000);  // a loaded machine may stall; the lower bound is the point
}

}  // namespace
