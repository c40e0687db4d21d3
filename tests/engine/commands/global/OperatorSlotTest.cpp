#include <gtest/gtest.h>
#include <vector>
#include "commands/global/OperatorSlot.h"

namespace {

INTARRAYVIEW View(std::vector<int32_t>& v, const char* name = "a")
{
  return INTARRAYVIEW{v.data(), static_cast<int32_t>(v.size()), name};
}

TEST(OperatorSlot, TestInstructionCountsPassingCycles)
{
  struct Case {
    int32_t r9, r10, mode, expected;
  } cases[] = {
      {5, 3, 1, 5},
      {3, 5, 1, 0},
      {5, 3, -1, 5},
      {5, 3, 0, -1},
  };
  for (const Case& c : cases) {
    COPERATORSLOTLIST p;
    p.AddInstruction(0, 9, SLOTOP_GREATER, 10);  // register 9 > register 10
    p.SetRegister(9, c.r9);
    p.SetRegister(10, c.r10);
    p.resultMode = c.mode;
    SLOTFAULT f;
    EXPECT_EQ(p.Run(5, f), c.expected);
    EXPECT_EQ(f.code, SLOTFAULT::NONE);
  }
}

TEST(OperatorSlot, PointerSumsAndRewinds)
{
  std::vector<int32_t> a = {1, 2, 3, 4, 100};
  COPERATORSLOTLIST p;
  ASSERT_TRUE(p.BindArray(1, View(a), 0, 1));
  p.AddInstruction(9, 9, SLOTOP_ADD, 1);  // register 9 += *pointer 1
  SLOTFAULT f;
  EXPECT_EQ(p.Run(4, f), 4);
  EXPECT_EQ(p.registers[0], 10);
  EXPECT_EQ(p.pointers[0].current, 0);  // back at its start
  EXPECT_EQ(p.cycleIndex, 3);

  // Mode 5 steps only after passing cycles: sum the elements below 3 that come first.
  std::vector<int32_t> b = {1, 2, 5, 1};
  COPERATORSLOTLIST q;
  q.BindArray(2, View(b), 0, 5);
  q.SetRegister(10, 3);
  q.AddInstruction(0, 2, SLOTOP_LESS, 10);  // test *p2 < 3
  q.AddInstruction(9, 9, SLOTOP_ADD, 2);
  EXPECT_EQ(q.Run(4, f), 2);  // stuck at the 5 after two
  EXPECT_EQ(q.registers[0], 3);
}

TEST(OperatorSlot, StopInstructionByResultMode)
{
  for (int mode : {0, 1}) {
    SLOTFAULT f;
    COPERATORSLOTLIST w;  // the stop is reached in cycle 2 only
    w.resultMode = mode;
    w.SetRegister(10, 2);
    w.AddInstruction(0, 25, SLOTOP_EQUAL, 10);  // test cycle == 2
    w.AddInstruction(0, 0, SLOTOP_STOP, 0);
    EXPECT_EQ(w.Run(5, f), mode == 0 ? 2 : 0) << mode;

    COPERATORSLOTLIST x;  // every cycle but 2 passes
    x.resultMode = mode;
    x.SetRegister(10, 2);
    x.AddInstruction(12, 25, SLOTOP_EQUAL, 10);  // register 12 := cycle == 2
    x.AddInstruction(0, 12, SLOTOP_EQUAL, 13);   // passes while register 12 == register 13 (0)
    EXPECT_EQ(x.Run(5, f), mode == 0 ? -1 : 4) << mode;
  }
}

TEST(OperatorSlot, FlagRepeatsUntilClearedOrStopped)
{
  // Each pass decrements register 9; the flag is cleared when it reaches 0.
  COPERATORSLOTLIST p;
  p.SetRegister(9, 3);
  p.SetRegister(10, 1);
  p.SetRegister(26, 1);
  p.AddInstruction(9, 9, SLOTOP_SUBTRACT, 10);    // r9 -= 1
  p.AddInstruction(26, 9, SLOTOP_NOT_EQUAL, 11);  // flag := r9 != 0
  SLOTFAULT f;
  EXPECT_EQ(p.Run(1, f), 1);
  EXPECT_EQ(p.registers[0], 0);
  EXPECT_EQ(p.flag, 0);

  // A flag that never clears repeats until the stop request.
  static int asked;
  asked = 0;
  COPERATORSLOTLIST q;
  q.SetRegister(26, 1);
  q.AddInstruction(9, 9, SLOTOP_ADD, 26);  // r9 += 1 each pass
  EXPECT_EQ(q.Run(1, f, [] { return ++asked >= 50; }), 1);
  EXPECT_EQ(asked, 50);
  EXPECT_EQ(q.registers[0], 50);
}

TEST(OperatorSlot, FaultsAreReportedNotExecuted)
{
  std::vector<int32_t> a = {1, 2};
  struct Case {
    COPERATORSLOT instruction;
    int32_t mode;
    SLOTFAULT::CODE code;
    int32_t operand;
  } cases[] = {
      {{9, 3, SLOTOP_ADD, 9}, 1, SLOTFAULT::NO_VALUE, 3},    // slot 3 unbound
      {{9, 30, SLOTOP_ADD, 9}, 1, SLOTFAULT::NO_VALUE, 30},  // number designating nothing
      {{0, 9, SLOTOP_ADD, 9}, 1, SLOTFAULT::NO_VALUE, 0},    // arithmetic without destination
      {{9, 9, SLOTOP_DIVIDE, 10}, 1, SLOTFAULT::ZERO_DIVISOR, 10},
      {{9, 9, SLOTOP_REMAINDER, 10}, 1, SLOTFAULT::ZERO_DIVISOR, 10},
      {{9, 1, SLOTOP_POINT, 9}, 1, SLOTFAULT::BAD_POINTER_SLOT, 9},
      {{2, 3, SLOTOP_POINT, 9}, 1, SLOTFAULT::NO_VALUE, 3},
      {{9, 9, SLOTOP_ADD, 1}, 1, SLOTFAULT::OUT_OF_RANGE, 1},  // stepping off the end
  };
  for (const Case& c : cases) {
    COPERATORSLOTLIST p;
    p.BindArray(1, View(a, "arr"), 0, c.mode);
    p.GetList().push_back(c.instruction);
    SLOTFAULT f;
    EXPECT_EQ(p.Run(5, f), -1) << c.instruction.operation;
    EXPECT_EQ(f.code, c.code) << c.instruction.operation;
    if (c.code == SLOTFAULT::OUT_OF_RANGE) {
      EXPECT_STREQ(f.name, "arr");
      EXPECT_EQ(f.index, 2);
      EXPECT_EQ(f.count, 2);
    } else {
      EXPECT_EQ(f.operand, c.operand);
    }
  }
}

TEST(OperatorSlot, PointerMovesAreCheckedAtEachUse)
{
  std::vector<int32_t> a = {10, 20, 30};
  COPERATORSLOTLIST p;
  p.BindArray(1, View(a, "arr"), 0, -1);
  p.SetRegister(9, 2);
  p.SetRegister(10, 5);
  p.AddInstruction(2, 1, SLOTOP_POINT, 9);   // slot 2 := slot 1 moved by 2: a[2]
  p.AddInstruction(11, 2, SLOTOP_MOVE, 0);   // register 11 := *slot 2
  p.AddInstruction(2, 1, SLOTOP_POINT, 10);  // slot 2 := a[5]: outside, but not yet used
  SLOTFAULT f;
  EXPECT_EQ(p.Run(1, f), 1);
  EXPECT_EQ(p.registers[2], 30);
  p.AddInstruction(12, 2, SLOTOP_MOVE, 0);  // now it is used within the same cycle
  EXPECT_EQ(p.Run(1, f), -1);
  EXPECT_EQ(f.code, SLOTFAULT::OUT_OF_RANGE);
  EXPECT_EQ(f.index, 5);
}

TEST(OperatorSlot, ResetKeepsCycleAndCopiesAreWhole)
{
  std::vector<int32_t> a = {1};
  COPERATORSLOTLIST p;
  p.BindArray(1, View(a), 0, 1);
  p.AddInstruction(9, 1, SLOTOP_MOVE, 0);
  SLOTFAULT f;
  p.Run(1, f);
  p.cycleIndex = 7;
  COPERATORSLOTLIST copy = p;
  EXPECT_EQ(copy.GetCount(), 1);
  EXPECT_EQ(copy.pointers[0].array.data, a.data());
  p.Reset();
  EXPECT_EQ(p.cycleIndex, 7);
  EXPECT_EQ(p.resultMode, -1);
  EXPECT_EQ(p.pointers[0].array.data, nullptr);
  EXPECT_EQ(p.pointers[0].stepMode, -1);
  EXPECT_EQ(p.registers[0], 0);
  EXPECT_EQ(p.GetCount(), 1);  // instructions stay until cleared
  EXPECT_FALSE(p.BindArray(0, View(a), 0, 1));
  EXPECT_FALSE(p.BindArray(9, View(a), 0, 1));
}

}  // namespace
