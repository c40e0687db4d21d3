// The scroll bars: the mapping between value and thumb (maximum and travel of 0 included), the
// clicks and drags of an update, and the statements as a script runs them.
#include <string>
#include "RunLoopFixture.h"
#include "commands/scrollbar/ScrollBarScript.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// A bar on a track from left to right (top 40, bottom 60) with that thumb width.
SCROLLBAR Bar(int left, int right, int thumbWidth, int maximum, float value, bool forward, int step = 10)
{
  SCROLLBAR bar;
  bar.track.Set(left, 40, right, 60);
  bar.thumb.Set(0, 0, thumbWidth, 50);
  bar.maximum = maximum;
  bar.step = step;
  bar.value = value;
  bar.forward = forward;
  bar.UpdateSizes();
  bar.PlaceThumb();
  return bar;
}

TEST(ScrollBarTest, TheThumbFollowsTheValue)
{
  const struct {
    int left, right, thumbWidth, maximum;
    float value;
    bool forward;
    int thumbLeft;
    float valueAfter;
  } cases[] = {
      {100, 300, 20, 100, 50.0f, true, 190, 50.0f},  // travel 180: 90 from the start
      {100, 300, 20, 100, 50.0f, false, 190, 50.0f},
      {100, 300, 20, 100, 25.0f, true, 145, 25.0f},
      {100, 300, 20, 100, 25.0f, false, 235, 25.0f},
      {100, 300, 20, 100, 1.0f, true, 102, 1.0f},  // 1.8 rounds up
      {0, 3, 1, 1, 0.25f, true, 0, 0.25f},         // exactly half rounds down
      {100, 300, 20, 0, 5.0f, true, 100, 0.0f},    // maximum 0: at the start, value clamped
      {100, 300, 20, -4, 5.0f, false, 100, 0.0f},
      {100, 120, 20, 100, 50.0f, true, 100, 50.0f},     // travel 0
      {100, 110, 20, 100, 150.0f, false, 100, 100.0f},  // travel below 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "-" << c.right << " w " << c.thumbWidth << " max " << c.maximum
                                    << " value " << c.value << (c.forward ? " forward" : " reversed"));
    const SCROLLBAR bar = Bar(c.left, c.right, c.thumbWidth, c.maximum, c.value, c.forward);
    EXPECT_EQ(bar.thumb.left, c.thumbLeft);
    EXPECT_EQ(bar.thumb.right, c.thumbLeft + c.thumbWidth);
    EXPECT_EQ(bar.thumb.top, 40);
    EXPECT_EQ(bar.thumb.bottom, 60);
    EXPECT_FLOAT_EQ(bar.value, c.valueAfter);
  }
}

TEST(ScrollBarTest, MovingTheValueGoesByTheAmountAndStopsAtTheEnds)
{
  const struct {
    bool forward;
    float start, amount, expected;
  } cases[] = {
      {true, 50.0f, 10.0f, 60.0f},
      {false, 50.0f, 10.0f, 40.0f},
      {true, 95.0f, 10.0f, 100.0f},
      {false, 5.0f, 10.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCROLLBAR bar = Bar(100, 300, 20, 100, c.start, c.forward);
    bar.MoveValue(c.amount);
    EXPECT_FLOAT_EQ(bar.value, c.expected) << c.forward << " " << c.start;
  }
}

TEST(ScrollBarTest, ClicksBesideTheThumbStepAndDragsFollowThePointer)
{
  SCROLLBAR bar = Bar(100, 300, 20, 100, 50.0f, true);
  bar.Update(1, false, false, POINT{120, 50});  // left of the thumb
  EXPECT_FLOAT_EQ(bar.value, 40.0f);
  bar.Update(1, false, false, POINT{bar.thumb.left + 5, 50});  // on the thumb
  EXPECT_FLOAT_EQ(bar.value, 40.0f);
  bar.Update(1, false, false, POINT{290, 50});  // right of it
  EXPECT_FLOAT_EQ(bar.value, 50.0f);
  bar.Update(2, false, false, POINT{120, 50});  // no click
  EXPECT_FLOAT_EQ(bar.value, 50.0f);
  // Held over the thumb while another bar drags: no drag.
  bar.Update(0, true, true, POINT{195, 50});
  EXPECT_FALSE(bar.dragging);
  bar.Update(0, false, false, POINT{195, 50});
  bar.Update(0, true, false, POINT{195, 50});
  EXPECT_TRUE(bar.dragging);
  bar.Update(0, true, false, POINT{695, 50});  // 500 to the right
  EXPECT_EQ(bar.thumb.right, 300);
  EXPECT_FLOAT_EQ(bar.value, 100.0f);
  bar.Update(0, true, false, POINT{685, 50});  // back as soon as the pointer comes back
  EXPECT_EQ(bar.thumb.left, 270);
  bar.Update(0, false, false, POINT{685, 50});
  EXPECT_FALSE(bar.dragging);
}

class ScrollBarScriptTest : public RunLoopTest {};

TEST_F(ScrollBarScriptTest, DefineSetAndReadThroughTheStatements)
{
  ASSERT_EQ(
      RunStatements("bar", {Code(CMD_SCROLLBAR_DEFINE, {I(15), I(100), I(20), I(300), I(40), I(20), I(50), I(100),
                                                        I(10), F(25.0f), B(false), B(false)}),
                            Code(CMD_SCROLLBAR_GET_THUMB, {I(15), G(0), G(1)}),
                            Code(CMD_SCROLLBAR_SET_VALUE, {I(15), F(10.0f)}), Code(CMD_SCROLLBAR_GET_VALUE, {I(15)})}),
      COMMAND_END);
  EXPECT_EQ(Int(0), 235);
  EXPECT_EQ(Int(1), 20);  // the track's top, whatever the thumb's height
  EXPECT_FLOAT_EQ(g_ResultQueue.staging.floatValue, 15.0f);
  EXPECT_FLOAT_EQ(g_ScrollBarScript.bars[15].value, 15.0f);
}

}  // namespace
