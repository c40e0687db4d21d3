// The one input queue and its views: each view keeps its kinds in order, a full queue or view
// drops the oldest and counts it, and the codes keep the position of their button events.
#include <gtest/gtest.h>
#include <vector>
#include "bridge/InputEvents.h"

namespace {

class InputEventsTest : public ::testing::Test {
protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear()
  {
    g_InputEvents.Clear();
    g_KeyDownQueue.Clear();
    g_KeyUpQueue.Clear();
    g_InputEventList.Clear();
  }
  static void Push(INPUTEVENTKIND kind, int32_t code, int32_t x = 0, int32_t y = 0)
  {
    INPUTEVENT e;
    e.kind = kind;
    e.code = code;
    e.x = x;
    e.y = y;
    g_InputEvents.Push(e);
  }
  static std::vector<int> Codes(CINPUTQUEUE& view)
  {
    std::vector<int> codes;
    for (int code; view.Take(code);) codes.push_back(code);
    return codes;
  }
};

TEST_F(InputEventsTest, EachViewKeepsItsKindsInOrder)
{
  Push(INPUT_KEYDOWN, 'A');
  Push(INPUT_BUTTONDOWN, kInputLeftButton, 10, 20);
  Push(INPUT_WHEEL, kInputWheelForward);
  Push(INPUT_KEYUP, 'A');
  Push(INPUT_BUTTONUP, kInputLeftButton, 11, 21);
  INPUTEVENT first;
  ASSERT_TRUE(g_KeyDownQueue.Take(first));
  EXPECT_EQ(first.kind, INPUT_KEYDOWN);
  INPUTEVENT press;
  ASSERT_TRUE(g_KeyDownQueue.Take(press));
  EXPECT_EQ(press.code, kInputLeftButton);
  EXPECT_EQ(press.x, 10);
  EXPECT_EQ(press.y, 20);
  EXPECT_EQ(Codes(g_KeyDownQueue), (std::vector<int>{kInputWheelForward}));
  EXPECT_EQ(Codes(g_KeyUpQueue), (std::vector<int>{kInputWheelForward, 'A', kInputLeftButton}));
  EXPECT_EQ(g_InputEventList.GetCount(), 3);
  g_InputEventList.Clear();
  EXPECT_EQ(g_InputEventList.GetCount(), 0);
}

// Past the bound the oldest go, counted, whether the queue or a view nobody reads is full.
TEST_F(InputEventsTest, AFullQueueDropsTheOldestAndCountsThem)
{
  const size_t kExtra = 5;
  const uint32_t droppedBefore = g_InputEvents.GetDropped();
  for (size_t i = 0; i < CINPUTEVENTS::kCapacity + kExtra; ++i) Push(INPUT_KEYDOWN, static_cast<int32_t>(1000 + i));
  EXPECT_EQ(g_InputEvents.GetDropped() - droppedBefore, kExtra);
  const std::vector<int> codes = Codes(g_KeyDownQueue);
  ASSERT_EQ(codes.size(), CINPUTEVENTS::kCapacity);
  EXPECT_EQ(codes.front(), static_cast<int>(1000 + kExtra));
  EXPECT_EQ(codes.back(), static_cast<int>(1000 + CINPUTEVENTS::kCapacity + kExtra - 1));

  // The up view is full while only the down view is read: the oldest ups go there.
  const uint32_t beforeViews = g_InputEvents.GetDropped();
  for (size_t round = 0; round < 2; ++round)
    for (size_t i = 0; i < CINPUTEVENTS::kCapacity / 2 + kExtra; ++i) {
      Push(INPUT_KEYUP, static_cast<int32_t>(round * 10000 + i));
      int ignored;
      g_KeyDownQueue.Take(ignored);  // moves the queue into the views
    }
  EXPECT_EQ(g_InputEvents.GetDropped() - beforeViews, 2 * (2 * kExtra)) << "both the up view and the event list";
  EXPECT_EQ(g_KeyUpQueue.GetCount(), static_cast<int>(CINPUTEVENTS::kCapacity));
  int oldest = -1;
  ASSERT_TRUE(g_KeyUpQueue.Take(oldest));
  EXPECT_EQ(oldest, static_cast<int>(2 * kExtra));
}

}  // namespace
