// Rectangles and rectangle lists as scripts use them: arithmetic, entries, rect-list files and
// list files, release runs, rectangles from animation frames, and the failures that stop.
#include <algorithm>
#include <string>
#include <vector>
#include "PictureWriter.h"
#include "RunLoopFixture.h"
#include "commands/rect/RectCodes.h"
#include "commands/rect/RectListCodes.h"
#include "commands/rect/RectListCommand.h"
#include "core/cRect.h"
#include "elements/Sprite.h"
#include "graphics/cAnimation.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Expression for rectangle variable i, used as a statement's argument.
Expr R(int i) { return V(KIND_RECT, i); }

// Plain copy of a rectangle's four edges. The comparison and the stream operator let the checks
// compare whole rectangles, or vectors of them, and print both sides on a mismatch.
struct EDGES {
  int32_t l, t, r, b;
  bool operator==(const EDGES& o) const { return l == o.l && t == o.t && r == o.r && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const EDGES& e)
{
  return os << "{" << e.l << " " << e.t << " " << e.r << " " << e.b << "}";
}
EDGES Of(const CRECT& r)
{
  return {static_cast<int32_t>(r.left), static_cast<int32_t>(r.top), static_cast<int32_t>(r.right),
          static_cast<int32_t>(r.bottom)};
}
// Copies the list in index order, so one comparison covers the count, the order and the edges.
std::vector<EDGES> Entries(const CRECTLIST& list)
{
  std::vector<EDGES> entries;
  for (int i = 0; i < list.GetCount(); ++i) entries.push_back(Of(list.GetRect(i)));
  return entries;
}

// A rect-list file: the stated count, then the rectangles.
Bytes RectFile(const std::vector<EDGES>& rects, int32_t statedCount)
{
  // The count is passed apart from the rectangles so that a file can promise more than it holds.
  // Two rectangles make 4 + 2 x 16 = 36 bytes, whatever count is stated.
  ByteWriter w;
  w.I32(statedCount);
  for (const EDGES& e : rects) w.I32(e.l).I32(e.t).I32(e.r).I32(e.b);
  return w.Get();
}
Bytes RectFile(const std::vector<EDGES>& rects) { return RectFile(rects, static_cast<int32_t>(rects.size())); }

TEST_F(RunLoopTest, RectangleArithmetic)
{
  // Each row runs one statement on Rect(0). Left and top belong to the rectangle, right and bottom
  // do not: in {10 10 20 20} the point (10, 10) is inside, (20, 15) and (15, 20) are outside.
  // Moves keep the size, so {5 5 15 25} moved to (100, 0) becomes {100 0 110 20}.
  const struct {
    const char* name;
    EDGES before;
    Statement statement;
    EDGES after;
    int32_t intResult;  // checked when not -99
    int boolResult;     // checked when not -1
  } cases[] = {
      {"Set", {0, 0, 0, 0}, Code(CMD_RECT_SET, {R(0), I(1), I(2), I(3), I(4)}), {1, 2, 3, 4}, -99, -1},
      {"ContainsTopLeft", {10, 10, 20, 20}, Code(CMD_RECT_CONTAINS, {R(0), I(10), I(10)}), {10, 10, 20, 20}, -99, 1},
      {"ContainsNotRight", {10, 10, 20, 20}, Code(CMD_RECT_CONTAINS, {R(0), I(20), I(15)}), {10, 10, 20, 20}, -99, 0},
      {"ContainsNotBottom", {10, 10, 20, 20}, Code(CMD_RECT_CONTAINS, {R(0), I(15), I(20)}), {10, 10, 20, 20}, -99, 0},
      {"Offset", {1, 2, 3, 4}, Code(CMD_RECT_OFFSET, {R(0), I(10), I(-20)}), {11, -18, 13, -16}, -99, -1},
      {"MoveToOrigin", {5, 6, 15, 26}, Code(CMD_RECT_MOVE_TO_ORIGIN, {R(0)}), {0, 0, 10, 20}, -99, -1},
      {"MoveTo", {5, 5, 15, 25}, Code(CMD_RECT_MOVE_TO, {R(0), I(100), I(0)}), {100, 0, 110, 20}, -99, -1},
      {"Width", {5, 5, 15, 25}, Code(CMD_RECT_WIDTH, {R(0)}), {5, 5, 15, 25}, 10, -1},
      {"Height", {5, 5, 15, 25}, Code(CMD_RECT_HEIGHT, {R(0)}), {5, 5, 15, 25}, 20, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rect(0).Set(c.before.l, c.before.t, c.before.r, c.before.b);
    g_ResultQueue.staging.intValue = -99;
    // Neither 0 nor 1, so an expected false has to be written by the statement and cannot be left
    // over.
    g_ResultQueue.staging.boolValue = 7;
    ScriptWriter w;
    w.Add(c.statement);
    // Named after the case, so each row loads a script of its own.
    Save(std::string(c.name) + ".spt", w);
    EXPECT_EQ(Run(std::string(c.name) + ".spt"), COMMAND_END);
    // Checked for the queries too: Contains, Width and Height must leave the rectangle as it was.
    EXPECT_EQ(Of(Rect(0)), c.after);
    if (c.intResult != -99) {
      EXPECT_EQ(g_ResultQueue.staging.intValue, c.intResult);
    }
    if (c.boolResult != -1) {
      EXPECT_EQ(g_ResultQueue.staging.boolValue, c.boolResult);
    }
  }
  // Right lies left of left here; the edges must come back as stored, without being swapped into
  // order.
  Rect(1).Set(-1, 2, -3, 4);
  ScriptWriter get;
  get.Add(Code(CMD_RECT_GET, {R(1), G(0), G(1), G(2), G(3)}));
  Save("get.spt", get);
  EXPECT_EQ(Run("get.spt"), COMMAND_END);
  EXPECT_EQ((EDGES{Int(0), Int(1), Int(2), Int(3)}), (EDGES{-1, 2, -3, 4}));
}

TEST_F(RunLoopTest, RectListEntriesByIndex)
{
  Rect(0).Set(7, 8, 9, 10);
  ScriptWriter w;
  // The three adds give {0 0 10 10}, {7 8 9 10} and {1 1 2 2}; the set then turns entry 2 into {20
  // 21 22 23}. An index outside the list changes nothing on a set or remove and reads as zeros on
  // a get.
  w.Add(Code(CMD_RECT_LIST_ADD, {Rl(0), I(0), I(0), I(10), I(10)}));
  w.Add(Code(CMD_RECT_LIST_ADD_VAR, {Rl(0), R(0)}));
  w.Add(Code(CMD_RECT_LIST_ADD, {Rl(0), I(1), I(1), I(2), I(2)}));
  w.Add(Code(CMD_RECT_LIST_SET, {Rl(0), I(2), I(20), I(21), I(22), I(23)}));
  w.Add(Code(CMD_RECT_LIST_SET, {Rl(0), I(3), I(-1), I(-1), I(-1), I(-1)}));  // no entry 3: nothing
  w.Add(Code(CMD_RECT_LIST_SET_VAR, {Rl(0), I(-1), R(0)}));                   // nothing
  w.Add(Code(CMD_RECT_LIST_GET, {Rl(0), I(2), G(0), G(1), G(2), G(3)}));
  w.Add(Code(CMD_RECT_LIST_GET, {Rl(0), I(3), G(4), G(5), G(6), G(7)}));  // zeros
  w.Add(Code(CMD_RECT_LIST_GET_VAR, {Rl(0), I(1), R(1)}));
  w.Add(Code(CMD_RECT_LIST_GET_VAR, {Rl(0), I(9), R(2)}));  // zeros
  // Comes after the reads because removing entry 0 moves the later ones down: old entries 1 and 2
  // end up as 0 and 1.
  w.Add(Code(CMD_RECT_LIST_REMOVE, {Rl(0), I(0)}));
  w.Add(Code(CMD_RECT_LIST_REMOVE, {Rl(0), I(5)}));  // nothing
  // Filled first, so that the clear has something to take away.
  w.Add(Code(CMD_RECT_LIST_ADD, {Rl(1), I(1), I(1), I(2), I(2)}));
  w.Add(Code(CMD_RECT_LIST_CLEAR, {Rl(1)}));
  Save("entries.spt", w);
  // Nonzero presets here and in Rect(2) show that a read past the end writes zeros and does not
  // just skip its targets.
  for (int i = 4; i < 8; ++i) Int(i) = 55;
  Rect(2).Set(5, 5, 5, 5);
  EXPECT_EQ(Run("entries.spt"), COMMAND_END);
  EXPECT_EQ((EDGES{Int(0), Int(1), Int(2), Int(3)}), (EDGES{20, 21, 22, 23}));
  EXPECT_EQ((EDGES{Int(4), Int(5), Int(6), Int(7)}), (EDGES{0, 0, 0, 0}));
  EXPECT_EQ(Of(Rect(1)), (EDGES{7, 8, 9, 10}));
  EXPECT_EQ(Of(Rect(2)), (EDGES{0, 0, 0, 0}));
  EXPECT_EQ(Entries(RectList(0)), (std::vector<EDGES>{{7, 8, 9, 10}, {20, 21, 22, 23}}));
  EXPECT_EQ(RectList(1).GetCount(), 0);
}

TEST_F(RunLoopTest, RectListFileLoadedTwiceGivesFourEntriesInOrder)
{
  // In Shift-JIS the second byte of 表 is 0x5C, the backslash, so code that scans a path byte by
  // byte could split this name in the wrong place. The same holds for ソ in the next test.
  SaveImage("areas_表.dat", RectFile({{0, 0, 10, 10}, {20, 0, 30, 10}}));
  ScriptWriter w;
  // The third argument fills the %s, so both statements load the same file. A load appends to the
  // list: 2 + 2 entries.
  w.Add(Code(CMD_RECT_LIST_LOAD, {Rl(0), S("areas_%s.dat"), S("表")}));
  w.Add(Code(CMD_RECT_LIST_LOAD, {Rl(0), S("areas_表.dat")}));
  Save("twice.spt", w);
  EXPECT_EQ(Run("twice.spt"), COMMAND_END);
  EXPECT_EQ(Entries(RectList(0)),
            (std::vector<EDGES>{{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 0, 10, 10}, {20, 0, 30, 10}}));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(RectList(0).IsEnabled(i)) << i;
}

TEST_F(RunLoopTest, RectListLoadListFillsConsecutiveElements)
{
  SaveImage("a.dat", RectFile({{1, 1, 2, 2}}));
  SaveImage("ソ.dat", RectFile({{3, 3, 4, 4}, {5, 5, 6, 6}}));
  // An empty file is a valid entry: it takes up its element, which ends with no rectangles.
  SaveImage("c.dat", RectFile({}));
  // Text after the last line feed is no entry.
  SaveImage("list.txt", "a.dat\r\nソ.dat\r\nc.dat\r\nnot-an-entry.dat");
  SaveImage("long.txt", "a.dat\r\na.dat\r\na.dat\r\n");
  ScriptWriter w;
  // Line n of the list file goes to element 0 + n, so the three lines fill rl[0] to rl[2]. The
  // trailing name has no file behind it, and trying to load it would stop the run with a report.
  w.Add(Code(CMD_RECT_LIST_LOAD_LIST, {Rl(0), S("list.txt")}));
  w.Add(Code(CMD_RECT_LIST_LOAD_LIST, {Rl(3), S("long.txt")}));  // two elements left: the third line waits
  Save("list.spt", w);
  EXPECT_EQ(Run("list.spt"), COMMAND_END);
  EXPECT_EQ(Entries(RectList(0)), (std::vector<EDGES>{{1, 1, 2, 2}}));
  EXPECT_EQ(Entries(RectList(1)), (std::vector<EDGES>{{3, 3, 4, 4}, {5, 5, 6, 6}}));
  EXPECT_EQ(RectList(2).GetCount(), 0);
  EXPECT_EQ(Entries(RectList(3)), (std::vector<EDGES>{{1, 1, 2, 2}}));
  EXPECT_EQ(Entries(RectList(4)), (std::vector<EDGES>{{1, 1, 2, 2}}));
}

TEST_F(RunLoopTest, RectListReleaseClearsUpToTheEndIndex)
{
  // The run starts at rl[1] and the end index is not part of it: 3 clears 1 and 2, and 1 clears
  // nothing. An end of 0 means up to the last element, and 42 stops there as well.
  const struct {
    int32_t end;
    std::vector<int> cleared;
  } cases[] = {{0, {1, 2, 3, 4}}, {3, {1, 2}}, {1, {}}, {42, {1, 2, 3, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    // Refilled for each case, so that nothing cleared by the case before can count for this one.
    for (int e = 0; e < kListElements; ++e) {
      RectList(e).Clear();
      RectList(e).Add(0, 0, 1, 1);
    }
    ScriptWriter w;
    w.Add(Code(CMD_RECT_LIST_RELEASE, {Rl(1), I(c.end)}));
    Save("release.spt", w);
    // The script name is reused with another end index, and the script list keeps a loaded script
    // by its name; without this the first case's script would run again.
    g_ScriptList.DeleteAll();
    EXPECT_EQ(Run("release.spt"), COMMAND_END);
    for (int e = 0; e < kListElements; ++e) {
      const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), e) != c.cleared.end();
      // Also catches clearing too much: rl[0] lies before the start and must keep its entry in
      // every case.
      EXPECT_EQ(RectList(e).GetCount(), cleared ? 0 : 1) << "rl[" << e << "]";
    }
  }
}

// Five frames of 16 x 8 cells: frame f drawn at (f, -f), its cell at (16 f, 8).
TEST(RectListFromFrames, RangesOfFramesGiveTheirRectangles)
{
  // The position and the cell differ in each frame, so a wrong frame or a mix-up of the two kinds
  // of rectangle shows.
  std::vector<TrailerFrame> frames(5);
  for (int f = 0; f < 5; ++f) {
    frames[f].time = 10;
    frames[f].x = static_cast<int16_t>(f);
    frames[f].y = static_cast<int16_t>(-f);
    frames[f].u = static_cast<uint16_t>(16 * f);
    frames[f].v = 8;
  }
  const Bytes trailer = AnimTrailer(16, 8, frames);
  CANIMATION animation;
  ASSERT_TRUE(animation.LoadFromMemory(reinterpret_cast<const unsigned char*>(trailer.data()),
                                       static_cast<uint32_t>(trailer.size())));
  // Where the frame is drawn: its position plus the cell size. Frame 2 gives {2 -2 18 6}.
  const auto drawn = [](int f) { return EDGES{f, -f, f + 16, -f + 8}; };
  // Where the frame's picture lies in the sheet. Frame 2 gives {32 8 48 16}.
  const auto cell = [](int f) { return EDGES{16 * f, 8, 16 * f + 16, 16}; };
  // With five frames, a first of 7 or -1 falls back to 0, but a first of exactly 5 gives no frames
  // at all. A count of 0, or one reaching past the end, stops at frame 4. Adding INT32_MAX to a
  // first of 4 would overflow an int, and that row must still yield just frame 4.
  const struct {
    const char* name;
    int first, count;
    bool sheet;
    std::vector<int> frames;
  } cases[] = {
      {"CountZeroRunsToTheEnd", 2, 0, false, {2, 3, 4}},
      {"FirstPastTheFramesStartsAtZero", 7, 2, false, {0, 1}},
      {"NegativeFirst", -1, 1, false, {0}},
      {"Range", 1, 2, true, {1, 2}},
      {"CountPastTheEnd", 3, 9, true, {3, 4}},
      {"CountOverflowingTheInt", 4, INT32_MAX, false, {4}},
      {"FirstAtTheEnd", 5, 1, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRECTLIST list;
    // An old entry that must be gone afterwards: frames replace the list's contents, while a file
    // load adds to them.
    list.Add(99, 99, 99, 99);
    RectListFromFrames(list, animation, c.first, c.count, c.sheet);
    std::vector<EDGES> expected;
    for (int f : c.frames) expected.push_back(c.sheet ? cell(f) : drawn(f));
    EXPECT_EQ(Entries(list), expected);
  }
}

TEST_F(RunLoopTest, FromAnimationOfASpriteWithoutPictureEmptiesTheList)
{
  // Animated, but the element holds no picture of either back end yet.
  Sprite(0).animated = true;
  // Gives the statement something to remove, so the final count of 0 proves that the list was
  // emptied.
  RectList(0).Add(1, 1, 2, 2);
  ScriptWriter w;
  w.Add(Code(CMD_RECT_LIST_FROM_ANIMATION, {Rl(0), V(KIND_SPRITE, 0), I(0), I(0)}));
  Save("anim.spt", w);
  EXPECT_EQ(Run("anim.spt"), COMMAND_END);
  EXPECT_EQ(RectList(0).GetCount(), 0);
}

// Each row names a disabled test below, which makes one failing statement, and the text its report
// must contain. The rows and those tests have to be kept in step by name.
TEST(RectListFatal, ReportsAndStops)
{
  const struct {
    const char* test;
    const char* message;
  } cases[] = {
      {"LoadOfAMissingFile", "ファイル[ none.dat ]のロードに失敗しました"},
      {"LoadOfADamagedFile", "ファイル[ short.dat ]のロードに失敗しました"},
      {"LoadListOfAMissingList", "ﾘｽﾄﾌｧｲﾙnone.txtのﾛｰﾄﾞに失敗しました"},
      {"LoadListOfAMissingEntry", "ﾘｽﾄﾌｧｲﾙの2番目の[ gone.dat ]のﾛｰﾄﾞに失敗しました"},
      {"FromAnimationOfAStillSprite", "第２引数で指定されたスプライトはアニメーションではありません"},
  };
  // The prefix holds the first part of the test's name, so a row gives only what follows
  // DISABLED_RectList.
  for (const auto& c : cases) ExpectFatalReport(std::string("RunLoopTest.DISABLED_RectList") + c.test, c.message);
}

TEST_F(RunLoopTest, DISABLED_RectListLoadOfAMissingFile)
{
  ScriptWriter w;
  // No test step saves none.dat, so the load finds no file.
  w.Add(Code(CMD_RECT_LIST_LOAD, {Rl(0), S("none.dat")}));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_RectListLoadOfADamagedFile)
{
  // Three rectangles promised, two there.
  SaveImage("short.dat", RectFile({{0, 0, 1, 1}, {1, 1, 2, 2}}, 3));
  ScriptWriter w;
  w.Add(Code(CMD_RECT_LIST_LOAD, {Rl(0), S("short.dat")}));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_RectListLoadListOfAMissingList)
{
  ScriptWriter w;
  // Here the list file itself is missing, which has a report of its own, apart from that of a
  // missing entry.
  w.Add(Code(CMD_RECT_LIST_LOAD_LIST, {Rl(0), S("none.txt")}));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_RectListLoadListOfAMissingEntry)
{
  SaveImage("a.dat", RectFile({{1, 1, 2, 2}}));
  SaveImage("list.txt", "a.dat\r\ngone.dat\r\n");
  ScriptWriter w;
  w.Add(Code(CMD_RECT_LIST_LOAD_LIST, {Rl(0), S("list.txt")}));
  Save("f.spt", w);
  Run("f.spt");
}

TEST_F(RunLoopTest, DISABLED_RectListFromAnimationOfAStillSprite)
{
  ScriptWriter w;
  // Sprite(0) is not marked as animated here, unlike in the test of the sprite without a picture,
  // so the statement must refuse its second argument.
  w.Add(Code(CMD_RECT_LIST_FROM_ANIMATION2, {Rl(0), V(KIND_SPRITE, 0), I(0), I(0)}));
  Save("f.spt", w);
  Run("f.spt");
}

}  // namespace
