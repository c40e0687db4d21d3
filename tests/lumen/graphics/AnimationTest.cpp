/*
 * Checks how an animation reads its frame list from a trailer behind picture bytes, hands frames
 * out through property objects and steps them by time. Most inputs are built in memory as filler
 * picture bytes plus a trailer, then loaded from a temporary copy. Loading resets the cursor and
 * the play range, so tests set those afterwards. Stepping needs a first AdvanceByTime that only
 * starts the stopwatch; later calls move the cursor once the time is past. The timed tests share
 * one hand-driven clock whose value carries over from test to test, so they set it or count from
 * where it stands.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "GameWriter.h"
#include "GuardedMemory.h"
#include "PictureWriter.h"
#include "graphics/cAnimation.h"

using namespace halvotest;

namespace {

// The clock the animations of these tests step by.
DWORD g_Now = 1000;
// Passed to SetClock in place of a real clock, so time stands still until a test changes g_Now and
// the exact millisecond of a step can be checked.
DWORD TestClock() { return g_Now; }

// Makes frames that can be told apart by their contents: frame i has value 100 + i and u = 16 * i,
// so frame 2 carries 102 and starts at 32 on the sheet. With cells 16 wide the frames lie side by
// side.
std::vector<TrailerFrame> Frames(const std::vector<uint16_t>& times)
{
  std::vector<TrailerFrame> frames;
  for (size_t i = 0; i < times.size(); ++i) {
    TrailerFrame f;
    f.time = times[i];
    f.u = static_cast<uint16_t>(16 * i);
    f.v = 8;
    f.value = static_cast<int32_t>(100 + i);
    f.text = "frame " + std::to_string(i);
    frames.push_back(f);
  }
  return frames;
}

// Picture bytes with the trailer after them.
Bytes Picture(const Bytes& trailer) { return PictureLikeBytes(300, 4) + trailer; }

// The copy is destroyed on return, so whatever a test reads from the animation afterwards must be
// the animation's own data and not a pointer into these bytes.
bool Load(CANIMATION& a, const Bytes& bytes)
{
  GUARDEDCOPY copy(bytes);
  return a.LoadFromMemory(copy.Data(), static_cast<uint32_t>(copy.Size()));
}

TEST(Animation, TrailerGivesFramesCellsAndTheirBlitRecords)
{
  std::vector<TrailerFrame> frames = Frames({50, 60, 70});
  frames[1].x = -4;
  frames[1].y = 7;
  frames[1].flag = 1;
  frames[1].real = 2.5f;
  frames[2].text = std::string(80, 'x');
  frames[2].textFillsField = true;  // 64 bytes, no terminator
  CANIMATION a;
  ASSERT_TRUE(Load(a, Picture(AnimTrailer(16, 24, frames))));
  EXPECT_EQ(a.totalFrame.Get(), 3);
  EXPECT_EQ(a.currentFrame.Get(), 0);
  EXPECT_EQ(a.cellWidth.Get(), 16);
  EXPECT_EQ(a.cellHeight.Get(), 24);
  EXPECT_EQ(a.FirstFrame().value, 0);
  EXPECT_EQ(a.LastFrame().value, 2);
  EXPECT_EQ(a.LastFrame().maximum, 2);
  // Loading does not start the stopwatch; the first AdvanceByTime does.
  EXPECT_EQ(a.GetStopwatch().GetStart(), 0u);

  ANIMEBLTINFO blt;
  ASSERT_TRUE(a.bltInfoProperty.Get(&blt, 1));
  EXPECT_EQ(blt.x, -4);
  EXPECT_EQ(blt.y, 7);
  // Both rectangles are a corner plus the 16 by 24 cell. The offset starts at x, y: -4 + 16 = 12
  // and 7 + 24 = 31. The sheet rectangle starts at u, v: 16 + 16 = 32 and 8 + 24 = 32.
  EXPECT_TRUE(blt.offset.IsEqual(-4, 7, 12, 31)) << blt.offset.ToString();
  EXPECT_TRUE(blt.sheet.IsEqual(16, 8, 32, 32)) << blt.sheet.ToString();
  EXPECT_EQ(blt.time, 60);

  ANIMEFRAMEDATA f;
  ASSERT_TRUE(a.frameProperty.Get(&f, 1));
  EXPECT_EQ(f.value, 101);
  EXPECT_EQ(f.flag, 1);
  EXPECT_EQ(f.real, 2.5f);
  EXPECT_STREQ(f.text, "frame 1");
  ASSERT_TRUE(a.frameProperty.Get(&f, 2));
  EXPECT_EQ(std::strlen(f.text), 63u) << "a text that fills its field is cut and terminated";
  ASSERT_TRUE(a.frameProperty.Get(&f, -7));
  EXPECT_EQ(f.value, 100) << "other negative indices name frame 0";
  EXPECT_FALSE(a.frameProperty.Get(&f, 3));
  EXPECT_EQ(a.frameProperty.GetError(), CERRORCODE::ERR_AREA_CHECK);
  EXPECT_EQ(a.frameProperty.GetPointer(9)->value, 0) << "the shared all-zero record";

  // Index -1 names the current frame. The cursor is moved off 0 first, as otherwise the answer
  // could not be told from that of the other negative indices.
  ASSERT_TRUE(a.currentFrame.Set(2));
  ASSERT_TRUE(a.frameProperty.Get(&f, -1));
  EXPECT_EQ(f.value, 102);
  EXPECT_EQ(a.currentFrame.Get(), 2) << "the property keeps the cursor";
  a.bltInfoProperty.Get(&blt, 0);
  EXPECT_EQ(a.currentFrame.Get(), 2);
  // A false result does not mean the cursor stayed put: an index past the end parks it at the
  // frame count. A negative one is raised to 0 and succeeds.
  EXPECT_FALSE(a.currentFrame.Set(3));
  EXPECT_EQ(a.currentFrame.Get(), 3) << "at the end: no current frame";
  EXPECT_EQ(a.nextTime.Get(), 0u);
  EXPECT_TRUE(a.currentFrame.Set(-5));
  EXPECT_EQ(a.currentFrame.Get(), 0);

  // The cells start at u = 0, 16 and 32, so the last one ends at 48, and all end at 8 + 24 = 32
  // downwards. A sheet that is too small is more than a false answer: the frames are dropped as
  // well.
  EXPECT_TRUE(a.CheckSheet(48, 32));
  EXPECT_FALSE(a.CheckSheet(47, 32)) << "the last cell reaches past the sheet";
  EXPECT_EQ(a.GetError(), CERRORCODE::ERR_INVALID_VALUE);
  EXPECT_EQ(a.totalFrame.Get(), 0);
}

TEST(Animation, TagInAnyLetterCaseAndAnEmptyTrailer)
{
  CANIMATION a;
  ASSERT_TRUE(Load(a, Picture(AnimTrailer(8, 8, Frames({10, 20}), "animv450"))));
  EXPECT_EQ(a.totalFrame.Get(), 2);
  ASSERT_TRUE(Load(a, Picture(AnimTrailer(8, 8, Frames({10}), "AnimV450"))));
  EXPECT_EQ(a.totalFrame.Get(), 1);
  ASSERT_TRUE(Load(a, AnimTrailer(8, 8, {}))) << "the trailer alone, no frames";
  EXPECT_EQ(a.totalFrame.Get(), 0);
  EXPECT_EQ(a.FirstFrame().value, 0);
  // The last index is the frame count less one, so an empty list has the range 0 to -1. Code that
  // walks the range must cope with that.
  EXPECT_EQ(a.LastFrame().value, -1);
  a.AdvanceByTime();  // nothing to step
  EXPECT_EQ(a.nextTime.Get(), 0u);
}

TEST(Animation, DamagedTrailersLeaveItEmpty)
{
  // The tag and the count sit at the end, behind the records. Cutting 40 bytes from the front
  // therefore leaves a readable trailer whose count of 3 no longer fits the bytes before it.
  const Bytes good = AnimTrailer(8, 8, Frames({10, 20, 30}));
  struct {
    const char* name;
    Bytes bytes;
  } const cases[] = {
      {"no trailer", PictureLikeBytes(200, 2)},
      {"shorter than a trailer", good.substr(good.size() - 19)},
      {"tag misspelt", Picture(AnimTrailer(8, 8, Frames({10}), "ANIMV451"))},
      {"tag of the wrong version", Picture(AnimTrailer(8, 8, Frames({10}), "ANIMV350"))},
      {"count larger than the bytes", AnimTrailer(8, 8, Frames({10, 20}), "ANIMV450", 3)},
      {"count negative", Picture(AnimTrailer(8, 8, Frames({10}), "ANIMV450", -1))},
      {"count overflowing 32 bits", Picture(AnimTrailer(8, 8, Frames({10}), "ANIMV450", 0x2E8BA2E9))},
      {"count at the int limit", Picture(AnimTrailer(8, 8, Frames({10}), "ANIMV450", 0x7FFFFFFF))},
      {"cell width 0", Picture(AnimTrailer(0, 8, Frames({10})))},
      {"cell height negative", Picture(AnimTrailer(8, -8, Frames({10})))},
      {"trailer cut at the front", good.substr(40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CANIMATION a;
    // A good trailer goes in first, so the count of 0 below shows that a failed load also discards
    // the frames held before.
    ASSERT_TRUE(Load(a, Picture(AnimTrailer(8, 8, Frames({5})))));
    EXPECT_FALSE(Load(a, c.bytes));
    EXPECT_EQ(a.GetError(), CERRORCODE::ERR_INVALID_VALUE);
    EXPECT_EQ(a.totalFrame.Get(), 0);
  }
  CANIMATION a;
  EXPECT_FALSE(a.LoadFromMemory(nullptr, 100));
  EXPECT_EQ(a.GetError(), CERRORCODE::ERR_POINTER_NULL);
  EXPECT_FALSE(a.LoadFromFile("no such picture.bmp"));
  EXPECT_EQ(a.GetError(), CERRORCODE::ERR_LOAD);
}

TEST(Animation, StepsOneFrameOnceItsTimeHasPassed)
{
  CANIMATION a;
  a.SetClock(TestClock);
  ASSERT_TRUE(Load(a, Picture(AnimTrailer(8, 8, Frames({100, 50, 30})))));
  g_Now = 5000;
  a.AdvanceByTime();
  EXPECT_EQ(a.GetStopwatch().GetStart(), 5000u);
  EXPECT_EQ(a.currentFrame.Get(), 0);
  // The test is strictly greater: started at 5000 with a frame time of 100, the frame still stands
  // at 5100 and gives way at 5101.
  g_Now = 5100;
  a.AdvanceByTime();
  EXPECT_EQ(a.currentFrame.Get(), 0) << "exactly the frame's time is not yet past";
  g_Now = 5101;
  a.AdvanceByTime();
  EXPECT_EQ(a.currentFrame.Get(), 1);
  g_Now = 9000;  // a long pause still steps one frame only
  a.AdvanceByTime();
  EXPECT_EQ(a.currentFrame.Get(), 2);
  // The step restarted the stopwatch at 9000, the time of the call, not at the moment the frame
  // was due. The pause is thus not made up by further steps, and frame 2 with its 30 ms lasts
  // through 9030.
  a.AdvanceByTime();
  EXPECT_EQ(a.currentFrame.Get(), 2) << "the stopwatch restarted at the step";
  g_Now = 9031;
  a.AdvanceByTime();
  EXPECT_EQ(a.currentFrame.Get(), 0) << "past the last frame back to the first";
  a.ResetStopwatch();
  g_Now = 20000;
  a.AdvanceByTime();
  EXPECT_EQ(a.currentFrame.Get(), 0) << "a stopped stopwatch only starts";
}

TEST(Animation, PlayRangeAndModesOrderTheFrames)
{
  struct {
    const char* name;
    int first, last;
    uint32_t mode;
    int start;
    std::vector<int> expected;
  } const cases[] = {
      {"default range", 0, 2, 0, 0, {1, 2, 0, 1, 2, 0}},
      {"range 1-2", 1, 2, 0, 1, {2, 1, 2, 1}},
      {"range 0-1", 0, 1, 0, 0, {1, 0, 1}},
      {"backward", 0, 2, CANIMATION::MODE_BACKWARD, 2, {1, 0, 2, 1, 0}},
      {"backward in 1-2", 1, 2, CANIMATION::MODE_BACKWARD, 2, {1, 2, 1}},
      {"stop at the end", 0, 2, CANIMATION::MODE_STOP_AT_END, 0, {1, 2, 2, 2}},
      {"stop at the start going backward",
       0,
       2,
       CANIMATION::MODE_STOP_AT_END | CANIMATION::MODE_BACKWARD,
       2,
       {1, 0, 0}},
      {"stop inside the list", 0, 1, CANIMATION::MODE_STOP_AT_END, 0, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CANIMATION a;
    a.SetClock(TestClock);
    ASSERT_TRUE(Load(a, Picture(AnimTrailer(8, 8, Frames({40, 50, 60})))));
    // This has to follow the load, which sets the range to the whole list.
    ASSERT_TRUE(a.FirstFrame().Assign(c.first));
    ASSERT_TRUE(a.LastFrame().Assign(c.last));
    a.SetMode(c.mode);
    a.currentFrame.Set(c.start);
    std::vector<int> shown;
    a.AdvanceByTime();
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // Each round makes two calls: one exactly at the frame's time, which must not step, and one
      // a millisecond later, which must. A step taken too early would restart the stopwatch and
      // put the recorded order out.
      g_Now += a.nextTime.Get();
      a.AdvanceByTime();
      g_Now += 1;
      a.AdvanceByTime();
      shown.push_back(a.currentFrame.Get());
    }
    EXPECT_EQ(shown, c.expected);
  }
}

TEST(Animation, NextTimeFollowsTheMode)
{
  CANIMATION a;
  ASSERT_TRUE(Load(a, Picture(AnimTrailer(8, 8, Frames({40, 50, 60})))));
  a.currentFrame.Set(1);
  EXPECT_EQ(a.nextTime.Get(), 50u);
  a.SetMode(CANIMATION::MODE_BACKWARD);
  // Going forward, the wait is the current frame's own time, 50 for frame 1. Going backward it is
  // that of the frame about to be reached, 40 for frame 0.
  EXPECT_EQ(a.nextTime.Get(), 40u) << "the frame a backward step reaches";
  a.SetMode(CANIMATION::MODE_FIXED_TIME);
  a.SetFixedTime(17);
  EXPECT_EQ(a.nextTime.Get(), 17u);
  a.Clear();
  EXPECT_EQ(a.GetMode(), 0u);
  EXPECT_EQ(a.GetFixedTime(), 0u);
  EXPECT_EQ(a.cellWidth.Get(), 8) << "the cell size stays";
}

TEST(Animation, CopyAndEditKeepTheCursor)
{
  CANIMATION a, b;
  EXPECT_FALSE(a.CopyFrom(&b));
  EXPECT_EQ(a.GetError(), CERRORCODE::ERR_ZERO);
  ASSERT_TRUE(Load(a, Picture(AnimTrailer(8, 6, Frames({40, 50, 60})))));
  a.currentFrame.Set(1);
  a.LastFrame().Assign(1);
  EXPECT_FALSE(a.CopyFrom(nullptr));
  // Data flows from the object called to the argument: a is the source and b is filled. That is
  // why the first call failed with ERR_ZERO while a was empty. Cursor, range and cell size go
  // along with the frames.
  ASSERT_TRUE(a.CopyFrom(&b));
  EXPECT_EQ(b.totalFrame.Get(), 3);
  EXPECT_EQ(b.currentFrame.Get(), 1);
  EXPECT_EQ(b.LastFrame().value, 1);
  EXPECT_EQ(b.cellHeight.Get(), 6);
  EXPECT_EQ(a.currentFrame.Get(), 1);

  ANIMEFRAMEDATA extra;
  extra.value = 7;
  extra.u = 3;
  ASSERT_TRUE(b.frameProperty.Insert(&extra, 0));
  // Inserting before the cursor moves it from 1 to 2, and removing that frame brings it back to 1,
  // so index -1 still finds value 101.
  EXPECT_EQ(b.currentFrame.Get(), 2) << "the cursor stays on its frame";
  EXPECT_EQ(b.frameProperty.GetPointer(0)->value, 7);
  EXPECT_TRUE(b.bltInfoProperty.GetPointer(0)->sheet.IsEqual(3, 0, 11, 6));
  ASSERT_TRUE(b.frameProperty.Remove(0));
  EXPECT_EQ(b.totalFrame.Get(), 3);
  EXPECT_EQ(b.frameProperty.GetPointer(-1)->value, 101);
  EXPECT_FALSE(b.frameProperty.Remove(3));
}

// A property object that belongs to no animation still answers: counts and times read 0, the
// cursor -1, and frame access fails with an error code.
TEST(Animation, PropertiesWithoutAnOwnerAnswerNeutrally)
{
  CANIMETOTALFRAME total;
  CANIMECURRENTFRAME current;
  CANIMENEXTTIME next;
  CANIMEFRAMEPROPERTY frame;
  ANIMEFRAMEDATA f;
  EXPECT_EQ(total.Get(), 0);
  EXPECT_EQ(current.Get(), -1);
  EXPECT_FALSE(current.Set(0));
  EXPECT_EQ(next.Get(), 0u);
  EXPECT_FALSE(frame.Get(&f, 0));
  EXPECT_EQ(frame.GetError(), CERRORCODE::ERR_POINTER_NULL);
}

TEST(Animation, ReadFromAPictureFileOrPackMember)
{
  TempFolder dir("anim");
  const Bytes file = Picture(AnimTrailer(4, 4, Frames({10, 20})));
  ASSERT_TRUE(WriteFileBytes(dir / "walk.bmp", file));
  PackWriter pack;
  pack.Add("walk.bmp", file);
  ASSERT_TRUE(pack.Save(dir / "pictures.pak"));
  CANIMATION a;
  ASSERT_TRUE(a.LoadFromFile((dir / "walk.bmp").c_str()));
  EXPECT_EQ(a.totalFrame.Get(), 2);
  // With a second argument, the name is looked up as a member of that pack. The count stays 2
  // because a load replaces the frames and does not add to them.
  ASSERT_TRUE(a.LoadFromFile("walk.bmp", (dir / "pictures.pak").c_str()));
  EXPECT_EQ(a.totalFrame.Get(), 2);
}

}  // namespace
