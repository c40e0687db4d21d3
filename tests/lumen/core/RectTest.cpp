/*
 * Checks rectangle arithmetic and the rectangle list with its hit test and binary files.
 * Rectangles are mostly compared through ToString, which shows the four edges as left, top, right
 * and bottom in one check. The file tests write a list, read the raw bytes to fix the layout, and
 * load them again from a plain file and from a pack. Many steps work on the rectangle or list left
 * by the step before, so their order matters.
 */
#include <gtest/gtest.h>
#include "GameWriter.h"
#include "system/cPack.h"
#include "core/cRect.h"

using namespace halvotest;

namespace {

// Right and bottom lie just outside, so a rectangle from 0 to 10 covers 0 to 9. That is why one
// starting at 10 does not overlap it, and one with equal left and right is not valid.
TEST(Rect, PointTestsTakeLeftAndTopInside)
{
  CRECT r(0, 0, 10, 10);
  struct {
    int x, y;
    bool inside;
  } cases[] = {{0, 0, true}, {9, 9, true}, {10, 5, false}, {5, 10, false}, {-1, 5, false}};
  for (auto c : cases) EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  EXPECT_TRUE(r.Intersects(9, 9, 20, 20));
  EXPECT_FALSE(r.Intersects(10, 0, 20, 10)) << "touching edges do not overlap";
  EXPECT_TRUE(r.IsValid());
  EXPECT_FALSE(CRECT(5, 0, 5, 10).IsValid());
  EXPECT_EQ(r.Intersect(CRECT(5, -5, 20, 5)).ToString(), "{ 5 0 10 5 }");
  EXPECT_EQ(r.Union(CRECT(5, -5, 20, 5)).ToString(), "{ 0 -5 20 10 }");
  EXPECT_EQ(CRECT(1.9f, -1.9f, 3.5f, 4.0f).ToString(), "{ 1 -1 3 4 }") << "floats truncate toward zero";
}

TEST(Rect, SizingAndMoving)
{
  CRECT r(10, 20, 30, 40);
  // SetSize ignores a zero width, so the right edge stays at 30 while the bottom becomes 20 + 5.
  // SetSizeAllowZero takes the zero and puts right on left.
  r.SetSize(0, 5);
  EXPECT_EQ(r.ToString(), "{ 10 20 30 25 }");
  r.SetSizeAllowZero(0, 5);
  EXPECT_EQ(r.ToString(), "{ 10 20 10 25 }");
  r.Set(10, 20, 30, 40);
  EXPECT_EQ(r.MoveTo(1, 2).ToString(), "{ 1 2 21 22 }");
  // The size stays 20 by 20: the origin gives { 0 0 20 20 }, the offset { 5 5 25 25 }, and the
  // edge changes push each side out by one.
  EXPECT_EQ(r.MoveToOrigin().Offset(5, 5).AddEdges(-1, -1, 1, 1).ToString(), "{ 4 4 26 26 }");
  EXPECT_FALSE(r.SetIfEmpty(1, 1, 2, 2));
  // This one has no width, but a single non-zero edge is enough for it not to count as empty.
  CRECT one(0, 0, 0, 1);
  EXPECT_FALSE(one.SetIfEmpty(1, 1, 2, 2));
  CRECT empty;
  EXPECT_TRUE(empty.SetIfEmpty(1, 1, 2, 2));
  EXPECT_TRUE(empty.IsEqual(1, 1, 2, 2));
}

TEST(Rect, ScaleClipAndFlip)
{
  CRECT r(0, 0, 100, 50);
  // Edges move relative to the point: left becomes 100 - 100 * 0.5 = 50, right stays at 100, and
  // bottom becomes 50 * 2 = 100. The next call is refused because 101 lies beyond the right edge.
  EXPECT_TRUE(r.ScaleAbout(0.5f, 2.0f, 100, 0)) << "a point on the right edge is allowed";
  EXPECT_EQ(r.ToString(), "{ 50 0 100 100 }");
  EXPECT_FALSE(r.ScaleAbout(2.0f, 2.0f, 101, 0));

  CRECT screen(0, 0, 640, 480), source(0, 0, 100, 100);
  int x = -20, y = 30;
  // Twenty columns fall left of the screen, so the source starts at 20 and x moves to 0. Both the
  // position and the source rectangle are changed in place.
  EXPECT_TRUE(screen.ClipBlit(x, y, source));
  EXPECT_EQ(source.left, 20);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 30);
  CRECT corner(0, 0, 100, 100);
  x = 600, y = 450;
  // 640 - 600 leaves 40 columns and 480 - 450 leaves 30 rows. When nothing is left to draw, as in
  // the case after this, the source stays as it was.
  EXPECT_TRUE(screen.ClipBlit(x, y, corner));
  EXPECT_EQ(corner.ToString(), "{ 0 0 40 30 }");
  CRECT outside(0, 0, 10, 10);
  x = 700;
  EXPECT_FALSE(screen.ClipBlit(x, y, outside));
  EXPECT_EQ(outside.ToString(), "{ 0 0 10 10 }");

  CRECT f(10, 0, 30, 20);
  // Mirrored within 0 to 100, the new left is 100 - 30 = 70 and the new right 100 - 10 = 90. The
  // vertical flip is refused because the rectangle lies above the area given.
  EXPECT_TRUE(f.FlipHorizontal(CRECT(0, 0, 100, 100)));
  EXPECT_EQ(f.ToString(), "{ 70 0 90 20 }");
  EXPECT_FALSE(f.FlipVertical(CRECT(0, 50, 100, 100)));
}

TEST(RectList, EnableHitAndRemove)
{
  CRECTLIST l;
  for (int i = 0; i < 5; ++i) l.Add(i * 10, 0, i * 10 + 20, 20);  // each overlaps the next
  EXPECT_EQ(l.HitTest(15, 5), 0) << "the lowest index wins";
  // A first index of -1 means the whole list. With a real first index, a last index of -1 means
  // just that entry, so the call for 2 leaves 3 disabled.
  l.EnableRange(-1, -1, false);
  EXPECT_EQ(l.HitTest(15, 5), -1);
  l.EnableRange(2, -1, true);
  EXPECT_TRUE(l.IsEnabled(2));
  EXPECT_FALSE(l.IsEnabled(3));
  // The end index 100 is cut to the last entry; no entry 5 comes into being.
  l.EnableRange(1, 100, true);
  EXPECT_EQ(l.HitTest(15, 5), 1) << "disabled entry 0 is skipped";
  EXPECT_FALSE(l.IsEnabled(0));
  EXPECT_FALSE(l.IsEnabled(5));

  EXPECT_TRUE(l.Remove(1));
  // After one removal four entries are left, so index 4 no longer exists. Later entries move down:
  // the one with left edge 20 goes from 2 to 1.
  EXPECT_FALSE(l.Remove(4));
  ASSERT_EQ(l.GetCount(), 4);
  EXPECT_EQ(l.GetRect(1).left, 20);
  EXPECT_EQ(l.GetRect(3).left, 40);
  EXPECT_EQ(l.GetRect(9).ToString(), "{ 0 0 0 0 }");
  EXPECT_EQ(l.GetEntry(-1), nullptr);
  CRECT out;
  EXPECT_FALSE(l.GetRectInto(0, nullptr));
  EXPECT_TRUE(l.GetRectInto(0, &out));
  EXPECT_TRUE(l.SetRect(0, 1, 2, 3, 4));
  EXPECT_EQ(l.GetRect(0).ToString(), "{ 1 2 3 4 }");
}

TEST(RectList, FilesRoundTripThroughPlainFilesAndPackMembers)
{
  TempFolder dir("rect");
  CRECTLIST l;
  l.Add(1, 2, 3, 4);
  l.Add(-5, -6, 7, 8);
  l.Add(100, 200, 300, 400);
  std::string plain = dir / "rects.dat";
  ASSERT_TRUE(l.SaveToFile(plain.c_str()));
  Bytes file = ReadFileBytes(plain);
  // The file is a four-byte count followed by four 32-bit edges per rectangle, 4 + 3 * 16 = 52
  // bytes. The second rectangle's left edge is thus at offset 20.
  ASSERT_EQ(file.size(), 4u + 3 * 16);
  EXPECT_EQ(ReadI32(file, 0), 3);
  EXPECT_EQ(ReadI32(file, 4 + 16), -5);

  std::string pack = dir / "rects.pak";
  ASSERT_TRUE(PackWriter().Add("plain.dat", file).AddCompressed("packed.dat", file).Save(pack));
  CRECTLIST a;
  a.Add(9, 9, 9, 9);
  ASSERT_TRUE(a.LoadFromFile(plain.c_str()));
  ASSERT_TRUE(a.LoadFromFile("PLAIN.DAT", pack.c_str()));
  CFILE finder;
  ASSERT_TRUE(finder.FindByName(pack.c_str(), "packed.dat"));
  PACK_ENTRY held = finder.GetCurrentEntry();
  // With an entry already looked up, the member name may be null; the pack path is still needed.
  ASSERT_TRUE(a.LoadFromFile(nullptr, pack.c_str(), &held));
  // One entry was there and three loads add three each: 1 + 3 * 3 = 10. The loop compares entry 1
  // + i with source entry i % 3.
  ASSERT_EQ(a.GetCount(), 10) << "loading appends after the entries there";
  EXPECT_EQ(a.GetRect(0).ToString(), "{ 9 9 9 9 }");
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(a.GetRect(1 + i).IsEqual(l.GetRect(i % 3))) << i;
    EXPECT_TRUE(a.IsEnabled(1 + i));
  }
}

TEST(RectList, EmptySavesShortFilesAndFailedSaves)
{
  TempFolder dir("rect2");
  std::string path = dir / "r.dat";
  CRECTLIST l;
  ASSERT_TRUE(l.SaveToFile(path.c_str())) << "an empty list is a file with no rectangles";
  EXPECT_EQ(ReadFileBytes(path), Bytes(4, '\0'));
  CRECTLIST back;
  ASSERT_TRUE(back.LoadFromFile(path.c_str()));
  EXPECT_EQ(back.GetCount(), 0);

  ByteWriter shortFile;
  shortFile.I32(3).I32(1).I32(2).I32(3).I32(4);  // promises three, holds one
  ASSERT_TRUE(WriteFileBytes(path, shortFile.Get()));
  back.Add(1, 1, 2, 2);
  // The count calls for 48 bytes of rectangles but 16 follow. Nothing is added, not even the one
  // complete rectangle, so the list keeps its single entry.
  EXPECT_FALSE(back.LoadFromFile(path.c_str()));
  EXPECT_EQ(back.GetCount(), 1) << "a short file loads nothing";
  ASSERT_TRUE(WriteFileBytes(path, ByteWriter().I32(-1).Get()));
  EXPECT_FALSE(back.LoadFromFile(path.c_str()));
  EXPECT_FALSE(back.LoadFromFile((dir / "missing.dat").c_str()));

  // A save that cannot replace the file reports it and keeps the old one.
  l.Add(1, 2, 3, 4);
  ASSERT_TRUE(l.SaveToFile(path.c_str()));
  Bytes old = ReadFileBytes(path);
  l.Add(5, 6, 7, 8);
  {
    // The reader keeps the file from being replaced until the block ends, and the old bytes are
    // read after that.
    CFILEREADER holder;
    ASSERT_TRUE(holder.Open(path.c_str()));
    EXPECT_FALSE(l.SaveToFile(path.c_str()));
  }
  EXPECT_EQ(ReadFileBytes(path), old);
  // The folder "none" does not exist, and saving does not create it.
  EXPECT_FALSE(l.SaveToFile((dir / "none\\r.dat").c_str()));
}

}  // namespace
