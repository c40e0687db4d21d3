// The structured-exception guard: an access violation abandons the step and the caller goes on;
// C++ exceptions and steps that end normally pass through.
#include <gtest/gtest.h>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include "script/ExceptionGuard.h"

namespace {

// An address no page is mapped at; read at run time so that the compiler cannot see it.
volatile uintptr_t g_BadAddress = 0x10;

__attribute__((noinline)) void WriteThroughBadPointer() { *reinterpret_cast<volatile int*>(g_BadAddress) = 1; }

}  // namespace

TEST(ExceptionGuard, AccessViolationAbandonsOnlyTheStep)
{
  volatile int reached = 0;  // volatile: the store before the fault must not be merged away
  EXPECT_FALSE(RunGuarded([&] {
    reached = 1;
    WriteThroughBadPointer();
    reached = 2;
  }));
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(RunGuarded([&] { reached = 3; }));
  EXPECT_EQ(reached, 3);
  // A second fault is caught as well: the guard came back in order.
  EXPECT_FALSE(RunGuarded([] { WriteThroughBadPointer(); }));
}

TEST(ExceptionGuard, GuardsNest)
{
  bool innerCaught = false;
  bool outerGoesOn = false;
  EXPECT_TRUE(RunGuarded([&] {
    innerCaught = !RunGuarded([] { WriteThroughBadPointer(); });
    outerGoesOn = true;
  }));
  EXPECT_TRUE(innerCaught);
  EXPECT_TRUE(outerGoesOn);
  EXPECT_FALSE(RunGuarded([&] {
    RunGuarded([] {});
    WriteThroughBadPointer();
  }));
}

TEST(ExceptionGuard, CppExceptionsPassThrough)
{
  EXPECT_THROW(RunGuarded([] { throw std::runtime_error("x"); }), std::runtime_error);
  // The guard it left is gone: a fault now is caught by a new guard only.
  EXPECT_FALSE(RunGuarded([] { WriteThroughBadPointer(); }));
}

TEST(ExceptionGuard, OtherThreadsHaveTheirOwn)
{
  bool caught = false;
  std::thread t([&] { caught = !RunGuarded([] { WriteThroughBadPointer(); }); });
  t.join();
  EXPECT_TRUE(caught);
}
