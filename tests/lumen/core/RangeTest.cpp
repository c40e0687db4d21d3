/*
 * Checks the small value types: integer and float ranges, stopwatch, point, vector, word, area
 * value and colour. The range and area tests compare both the returned result and the value left
 * in the object, since a call can report one thing and store another. Apart from the end of the
 * stopwatch test, which reads the real clock, inputs are fixed numbers.
 */
#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include "DebugCapture.h"
#include "core/cColor.h"
#include "core/cRange.h"

namespace {

// The braces hold minimum, maximum, value and step. A plain step stops at the limit it would pass,
// while a wrapping step lands exactly on the opposite limit: 3 + 3 passes 4 and gives 0. Normalise
// wraps too, so 9 becomes the minimum 0 and -1 the maximum 4.
TEST(IntRange, StepsClampOrWrap)
{
  enum Op { UP, DOWN, UP_WRAP, DOWN_WRAP, NORMALISE };
  struct Case {
    CINTRANGE range;
    Op op;
    int expected;
  } cases[] = {
      {{0, 4, 4, 1}, UP_WRAP, 0},
      {{0, 4, 4, 1}, UP, 4},
      {{0, 4, 0, 1}, DOWN_WRAP, 4},
      {{0, 4, 1, 3}, DOWN_WRAP, 4},  // 1 - 3 is below the minimum: lands on the maximum
      {{0, 4, 3, 3}, UP_WRAP, 0},    // no carry of the overshoot
      {{0, 4, 1, 3}, DOWN, 0},
      {{0, 4, 2, 1}, UP, 3},
      {{-5, 5, 0, 2}, DOWN, -2},
      {{0, INT_MAX, INT_MAX - 1, 10}, UP, INT_MAX},  // no overflow past the int range
      {{INT_MIN, 0, INT_MIN + 1, 10}, DOWN_WRAP, 0},
      {{0, 4, 9, 1}, NORMALISE, 0},
      {{0, 4, -1, 1}, NORMALISE, 4},
  };
  for (const Case& c : cases) {
    // Stepping changes the range, so a copy is used and the failure message can still print the
    // starting values.
    CINTRANGE r = c.range;
    int got = 0;
    switch (c.op) {
      case UP: got = r.StepUp(); break;
      case DOWN: got = r.StepDown(); break;
      case UP_WRAP: got = r.StepUpWrap(); break;
      case DOWN_WRAP: got = r.StepDownWrap(); break;
      case NORMALISE: got = r.Normalise(); break;
    }
    EXPECT_EQ(got, c.expected) << "range {" << c.range.minimum << "," << c.range.maximum << "," << c.range.value << ","
                               << c.range.step << "} op " << c.op;
    EXPECT_EQ(r.value, got);
    EXPECT_EQ(r.GetThirdWord(), got);
  }
}

TEST(IntRange, SetStoresUncheckedAndSetClampedClamps)
{
  CINTRANGE r;
  // Set takes the step before the value, the reverse of the order in the braces above.
  r.Set(0, 10, 1, 15);
  EXPECT_EQ(r.value, 15);
  EXPECT_EQ(r.step, 1);
  r.SetClamped(0, 10, 1, 15);
  EXPECT_EQ(r.value, 10);
  EXPECT_EQ(r.SetValue(-3), 0);
  EXPECT_EQ(r.SetValue(7), 7);
}

TEST(FloatRange, StepsClampOrWrap)
{
  CFLOATRANGE r;
  r.Set(0.0f, 1.0f, 0.25f, 0.9f);
  // 0.9 + 0.25 passes 1.0, so the plain step stops there. The value is then set again, because the
  // wrapping step must start from 0.9 as well.
  EXPECT_FLOAT_EQ(r.StepUp(), 1.0f);
  r.Set(0.0f, 1.0f, 0.25f, 0.9f);
  EXPECT_FLOAT_EQ(r.StepUpWrap(), 0.0f);
  r.Set(0.0f, 1.0f, 0.25f, 0.1f);
  EXPECT_FLOAT_EQ(r.StepDown(), 0.0f);
  r.SetRange(0.0f, 2.0f, 0.5f);
  EXPECT_FLOAT_EQ(r.GetValue(), 0.0f) << "SetRange leaves the value";
  EXPECT_FLOAT_EQ(r.SetValue(5.0f), 2.0f);
  EXPECT_FLOAT_EQ(r.SetValueAndClamp(-1.0f), 0.0f);
  r.SetClamped(0.0f, 1.0f, 0.1f, 3.0f);
  EXPECT_FLOAT_EQ(r.value, 1.0f);
}

TEST(FloatRange, ClampedDifferenceLeavesTheRecord)
{
  CFLOATRANGE r;
  r.Set(0.0f, 1.0f, 0.1f, 1.0f);
  // The value is 1.0: taking away 2.0 gives -1.0, which is raised to the minimum 0.0, and taking
  // away 0.25 gives 0.75.
  EXPECT_FLOAT_EQ(r.GetClampedDifference(2.0f), 0.0f);
  EXPECT_FLOAT_EQ(r.GetClampedDifference(0.25f), 0.75f);
  EXPECT_FLOAT_EQ(r.value, 1.0f);
}

TEST(Stopwatch, ElapsedIsStrictlyMoreAndSurvivesTheCounterWrap)
{
  CSTOPWATCH w;
  EXPECT_EQ(w.GetStart(), 0u);
  w.SetStart(1000);
  EXPECT_FALSE(w.HasElapsedAt(1100, 100));
  EXPECT_TRUE(w.HasElapsedAt(1101, 100));
  // The counter runs over 32 bits. From 0xFFFFFFF0 to 0x80 is 0x90, or 144, which is more than
  // 100; to 0x50 it is 0x60, or 96, which is not.
  w.SetStart(0xFFFFFFF0u);
  EXPECT_TRUE(w.HasElapsedAt(0x00000080u, 100));  // 0x90 ms across the wrap
  EXPECT_FALSE(w.HasElapsedAt(0x00000050u, 100));

  const unsigned started = w.Start();
  EXPECT_EQ(w.GetStart(), started);
  EXPECT_FALSE(w.HasElapsed(10000));
  EXPECT_LT(w.Elapsed(), 10000u);
}

TEST(SmallValues, PointVectorAndWord)
{
  POINT p{5, -7};
  EXPECT_EQ(&ClearPoint(p), &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  CVECTOR3 v;
  v.Set(1.0f, 2.0f, 3.0f);
  EXPECT_FLOAT_EQ(v.y, 2.0f);
  CWORDVALUE w;
  EXPECT_EQ(w.SetFirstWord(-42).GetFirstWord(), -42);
}

TEST(AreaValue, AssignKeepsOnlyValuesInRange)
{
  halvotest::DebugCapture capture;
  CAREAVALUE v;
  // The arguments are value, minimum, maximum and quiet. Both limits are allowed, and a refused
  // value leaves the stored one, here the 0 assigned before.
  v.Set(3, 0, 9, false);
  EXPECT_TRUE(v.Assign(9));
  EXPECT_TRUE(v.Assign(0));
  EXPECT_FALSE(v.Assign(10));
  EXPECT_FALSE(v.Assign(-1));
  EXPECT_EQ(v.value, 0);
  ASSERT_EQ(capture.Count(), 2u);
  EXPECT_EQ(capture.Lines()[0], "CAREAVALUE(ERR)...Area over\n");

  // Quiet suppresses the message but not the refusal, so the line count stays at 2.
  v.quiet = true;
  EXPECT_FALSE(v.Assign(100));
  EXPECT_EQ(capture.Count(), 2u);
}

TEST(Color, ChannelsAreStoredBlueFirst)
{
  CCOLOR white;
  EXPECT_EQ(white.GetValue(), 0xFFFFFFFFu);
  CCOLOR c(0x80112233u);
  EXPECT_EQ(c.alpha, 0x80);
  EXPECT_EQ(c.red, 0x11);
  EXPECT_EQ(c.blue, 0x33);
  // On a little-endian machine 0x80112233 lies in memory as blue, green, red, alpha, and the
  // struct must match this byte for byte.
  const unsigned char bytes[] = {0x33, 0x22, 0x11, 0x80};
  static_assert(sizeof(CCOLOR) == 4, "a colour is four bytes");
  EXPECT_EQ(std::memcmp(&c, bytes, 4), 0);

  SetColorArgb(c, 1, 2, 3, 4);
  EXPECT_EQ(c.GetValue(), 0x01020304u);
  EXPECT_EQ(ConstructDefaultColor(c).GetValue(), 0xFFFFFFFFu);
  uint8_t channel = 0;
  EXPECT_EQ(ConstructColorChannel(channel), 255);
  EXPECT_FLOAT_EQ(ColorChannelToFloat(255), 1.0f);
  EXPECT_FLOAT_EQ(ColorChannelToFloat(0), 0.0f);
  // A channel is divided by 255: 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(ColorChannelToFloat(51), 0.2f);
}

}  // namespace
