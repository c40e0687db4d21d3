// The animated hardware cursor cut from a picture, advanced by every present on a set clock.
#include <gtest/gtest.h>
#include "GraphicsFixture.h"
#include "PictureWriter.h"
#include "graphics/cSpriteCursor.h"
#include "graphics/cTexture.h"

namespace {

using halvotest::Bytes;
using halvotest::Picture;
using lumentest::TestClock;

class SpriteCursorTest : public lumentest::GraphicsTest {
protected:
  // Two cells side by side, left red, right blue, with a trailer of the given cell size.
  std::string CursorFile(int cellWidth, int cellHeight, bool trailer)
  {
    // The halves differ in alpha as well as colour, 0xFF against 0x80, so a cut that drops alpha
    // shows up in the pixel check.
    Picture sheet = halvotest::SolidPicture(64, 32, 0xFFFF0000);
    for (int y = 0; y < 32; ++y)
      for (int x = 32; x < 64; ++x) sheet.pixels[y * 64 + x] = 0x800000FF;
    halvotest::TrailerFrame a, b;
    a.time = b.time = 100;
    // The second cell starts where the blue half does, at x = 32; a frame cut from x = 0 would
    // read back red.
    b.u = 32;
    Bytes file = halvotest::PngFile(sheet);
    if (trailer) file = halvotest::Joined(file, halvotest::AnimTrailer(cellWidth, cellHeight, {a, b}));
    // The counter gives each file of a test its own name, cursor1.png, cursor2.png, so one case
    // cannot load another's picture.
    return File(("cursor" + std::to_string(++files_) + ".png").c_str(), file);
  }
  int files_ = 0;
};

TEST_F(SpriteCursorTest, FramesAreCutFromThePictureAndAdvanceWithEveryPresent)
{
  CSPRITECURSOR cursor;
  ASSERT_TRUE(device_.LoadSpriteCursor(&cursor, CursorFile(32, 32, true).c_str(), nullptr, nullptr))
      << cursor.GetError() << " " << device_.GetError();
  ASSERT_EQ(cursor.GetCount(), 2);
  const uint32_t want[] = {0xFFFF0000, 0x800000FF};
  for (int i = 0; i < 2; ++i) {
    CTEXTURE* frame = cursor.GetFrameTexture(i);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetImageRect().IsEqual(0, 0, 32, 32));
    ASSERT_TRUE(frame->Lock(CRECT()));
    const CPIXELBUFFER& p = frame->GetPixels();
    // The cell's last pixel, row 31 and column 31, is read; the pitch counts bytes, so the row
    // step comes before the cast to 32-bit pixels.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(p.row + 31 * p.pitch)[31], want[i]);
    frame->Unlock();
  }
  EXPECT_EQ(cursor.GetFrameTexture(2), nullptr);

  EXPECT_FALSE(cursor.Show(0, 2));
  EXPECT_EQ(cursor.GetError(), CERRORCODE::ERR_INVALID_FLAG);
  EXPECT_TRUE(cursor.Show(0, CSPRITECURSOR::kShowMode));
  EXPECT_TRUE(cursor.MoveToMouse());

  EXPECT_TRUE(cursor.Update(1, 0));
  EXPECT_EQ(cursor.GetCurrentFrame(), 1);
  EXPECT_EQ(cursor.GetError(), 0) << std::hex << cursor.GetResult();
  // Invalidate drops the chosen frame, so the presents below start from none.
  cursor.Invalidate();
  EXPECT_EQ(cursor.GetCurrentFrame(), -1);

  // Presents advance it by the clock: the first starts the frame's time.
  device_.SetSpriteCursor(&cursor);
  const RECT whole{0, 0, 0, 0};
  ASSERT_TRUE(device_.Present(false, whole));
  EXPECT_EQ(cursor.GetCurrentFrame(), 0);
  TestClock::Advance(100);
  ASSERT_TRUE(device_.Present(false, whole));
  EXPECT_EQ(cursor.GetCurrentFrame(), 0);
  // At exactly 100 ms frame 0 stays; 101 ms, more than the frame's time, brings frame 1.
  TestClock::Advance(1);
  ASSERT_TRUE(device_.Present(false, whole));
  EXPECT_EQ(cursor.GetCurrentFrame(), 1);
  // The cursor is a local and dies before the fixture's device_, so the device lets go of it
  // first.
  device_.SetSpriteCursor(nullptr);

  cursor.Reset();
  EXPECT_EQ(cursor.GetCount(), 0);
  // The flag is the one accepted above, so the refusal comes from the emptied cursor.
  EXPECT_FALSE(cursor.Show(0, CSPRITECURSOR::kShowMode));
  EXPECT_EQ(cursor.GetError(), CERRORCODE::ERR_POINTER_NULL);
}

TEST_F(SpriteCursorTest, PicturesWithoutThirtyTwoPixelCellsAreRefused)
{
  struct Case {
    const char* what;
    int w, h;
    bool trailer;
    int error;
  };
  const Case cases[] = {{"cells 32 x 24", 32, 24, true, CERRORCODE::ERR_INVALID_VALUE},
                        {"no trailer", 32, 32, false, CERRORCODE::ERR_ZERO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSPRITECURSOR cursor;
    EXPECT_FALSE(device_.LoadSpriteCursor(&cursor, CursorFile(c.w, c.h, c.trailer).c_str(), nullptr, nullptr));
    EXPECT_EQ(cursor.GetError(), c.error);
    EXPECT_EQ(cursor.GetCount(), 0);
  }
  // With no cursor to hold an error, the code is read from the device.
  EXPECT_FALSE(device_.LoadSpriteCursor(nullptr, "x.png", nullptr, nullptr));
  EXPECT_EQ(device_.GetError(), DGERROR_NULL);
}

}  // namespace
