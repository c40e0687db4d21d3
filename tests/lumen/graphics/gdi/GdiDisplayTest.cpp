/*
 * Draws sprites, fills, animation frames and text through a GDI display and compares the resulting
 * pixels with colours worked out from their coordinates. The fixture opens a real window, makes a
 * 32-bit sprite both back buffer and draw target, and clears it to a known background. A test then
 * writes a picture to a temporary folder, loads it, places and draws it; ExpectScreen checks the
 * back buffer, presents it and checks the window. Draws go to whichever sprite is the current draw
 * target, so a test that redirects them has to set it back before it clears or draws on the screen
 * again.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include "FakeDisplay.h"
#include "GameWriter.h"
#include "PictureFiles.h"
#include "PictureWriter.h"
#include "TestWindow.h"
#include "GdiPixels.h"
#include "graphics/font/cGdiSpriteFont.h"
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "graphics/gdi/cGdiSprite.h"

using namespace halvotest;
using lumentest::BackBufferPixels;
using lumentest::ReadSoftSprite;

namespace {

const int kScreenWidth = 640, kScreenHeight = 480;
const uint32_t kBackground = 0x203040;

// The clock the animations step by in these tests.
DWORD g_Now = 0;
DWORD TestClock() { return g_Now; }

// A picture whose every pixel names its place: red 2x, green 2y, blue 0x40.
uint32_t PatternColour(int x, int y)
{
  // Each channel keeps eight bits, so colours repeat from x or y 128 on. The pictures here are at
  // most 100 pixels a side, which keeps every pixel distinct: (30, 0) is 0x3C0040.
  return static_cast<uint32_t>((x * 2) & 0xFF) << 16 | ((y * 2) & 0xFF) << 8 | 0x40;
}

Bytes PatternBmp(int width, int height, int bits)
{
  // 32-bit pictures get alpha 255, because they are drawn by their alpha and would otherwise not
  // show these exact colours.
  BmpWriter w(width, height, bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) w.Pixel(x, y, PatternColour(x, y) | (bits == 32 ? 0xFF000000u : 0));
  return w.Build();
}

// Every pixel of the picture against what the test expects there; the first few misses are told.
::testing::AssertionResult Matches(const BackBufferPixels& picture, const std::function<uint32_t(int, int)>& expected,
                                   int tolerance = 0)
{
  // Without this an unreadable picture would have no pixels to miss and would pass.
  if (picture.pixels.empty()) return ::testing::AssertionFailure() << "no pixels read";
  int misses = 0;
  std::string told;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t want = expected(x, y), got = picture.At(x, y);
      if (NearColour(got, want, tolerance)) continue;
      // Counts every miss but describes five, which keeps the message readable when a whole
      // picture is off.
      if (++misses <= 5) {
        char line[96];
        std::snprintf(line, sizeof line, " (%d,%d) %06x want %06x", x, y, got, want);
        told += line;
      }
    }
  if (!misses) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << misses << " pixels differ:" << told;
}

class GdiDisplay : public ::testing::Test {
protected:
  // The order matters: the sprite needs a created display, and Clear draws into the draw target,
  // so that has to be set first.
  void SetUp() override
  {
    window = lumentest::MakeWindow(kScreenWidth, kScreenHeight, WS_POPUP | WS_VISIBLE, "gdi display");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(display.Create(window, kScreenWidth, kScreenHeight, 60));
    ASSERT_TRUE(display.CreateSprite(&back, kScreenWidth, kScreenHeight, 32));
    display.SetBackBuffer(&back);
    display.SetDrawTarget(&back);
    Clear(kBackground);
    g_Now = 1000;
  }
  void TearDown() override
  {
    // Runs before the fixture's members are destroyed, so the window goes first, then back, then
    // the display that made it.
    if (window) DestroyWindow(window);
  }

  void Clear(uint32_t rgb)
  {
    CGDISPRITE fill;
    ASSERT_TRUE(display.CreateFillSprite(&fill, kScreenWidth, kScreenHeight, 0xFF000000u | rgb));
    // CreateFillSprite picks a blending type for a half-transparent colour; TYPE_FILL writes the
    // colour over whatever was there.
    fill.SetSoftSpriteEffectType(CEFFECT::TYPE_FILL);
    ASSERT_TRUE(fill.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
  }

  std::string Write(const std::string& name, const Bytes& bytes)
  {
    const std::string path = dir / name;
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }

  // A loaded picture with its source rectangle, as the sprite commands leave it.
  void Load(CGDISPRITE& sprite, const std::string& path)
  {
    ASSERT_TRUE(display.LoadSprite(&sprite, path.c_str()));
    // Four zeros stand for the whole picture: a 100 x 100 picture then draws at 100 x 100.
    sprite.SetSoftSpriteSourceRect(0, 0, 0, 0);
  }

  // What the back buffer shows after the scene, and the window after a present, both checked.
  void ExpectScreen(const std::function<uint32_t(int, int)>& expected)
  {
    // Checked before the present, so a failure shows whether the drawing or the copying to the
    // window went wrong. Presenting does not clear the back buffer; later draws add to what is
    // there.
    EXPECT_TRUE(Matches(ReadSoftSprite(back), expected)) << "back buffer";
    ASSERT_TRUE(display.Present());
    EXPECT_TRUE(Matches(lumentest::ReadWindowClient(window), expected)) << "window";
  }

  TempFolder dir{"gdidisplay"};
  // back is declared after display and so destroyed before it, while its owner still exists.
  HWND window = nullptr;
  CGDIGRAPHICS display;
  CGDISPRITE back;
};

TEST_F(GdiDisplay, SpritePartlyOutsideTheWindowIsClippedAtTheEdge)
{
  CGDISPRITE sprite;
  Load(sprite, Write("a.bmp", PatternBmp(100, 100, 24)));
  EXPECT_EQ(sprite.GetEffectType(), CEFFECT::TYPE_COPY) << "24 bits copy";
  // 30 columns fall off the left edge, so screen column 0 shows picture column 30.
  sprite.SetSoftSpritePosition(-30, 10);
  ASSERT_TRUE(sprite.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
  ExpectScreen([](int x, int y) {
    if (x < 70 && y >= 10 && y < 110) return PatternColour(x + 30, y - 10);
    return kBackground;
  });

  // The right and bottom edges: only the top-left 40 x 20 of the picture is inside.
  sprite.SetSoftSpritePosition(kScreenWidth - 40, kScreenHeight - 20);
  ASSERT_TRUE(sprite.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
  ExpectScreen([](int x, int y) {
    // The first draw is still on the back buffer, since nothing was cleared in between.
    if (x < 70 && y >= 10 && y < 110) return PatternColour(x + 30, y - 10);
    if (x >= kScreenWidth - 40 && y >= kScreenHeight - 20)
      return PatternColour(x - (kScreenWidth - 40), y - (kScreenHeight - 20));
    return kBackground;
  });
}

TEST_F(GdiDisplay, ScaledSpriteGrowsAboutItsCentreAndIsClipped)
{
  CGDISPRITE sprite;
  Load(sprite, Write("a.bmp", PatternBmp(100, 100, 32)));
  EXPECT_EQ(sprite.GetEffectType(), CEFFECT::TYPE_ALPHA) << "32 bits blend by their alpha";
  sprite.SetSoftSpriteScale(2.0f, 2.0f);
  // (-50, -50, 150, 150) before clipping: the pixels from (25, 25) on, each twice as large.
  ASSERT_TRUE(sprite.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
  ExpectScreen([](int x, int y) {
    // Clipping removes 50 screen pixels on the left and top, which at scale 2 are 25 picture
    // pixels.
    if (x < 150 && y < 150) return PatternColour(25 + x / 2, 25 + y / 2);
    return kBackground;
  });

  // A source rectangle of its own: the pixels still come from it, scaled about its centre.
  Clear(kBackground);
  // 50 x 50 pixels placed at (100, 100) have their centre at (125, 125). Doubled they cover 75 to
  // 175 both ways, and screen (75, 75) shows picture pixel (20, 30).
  sprite.SetSoftSpriteSourceRect(20, 30, 70, 80);
  sprite.SetSoftSpritePosition(100, 100);
  ASSERT_TRUE(sprite.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
  ExpectScreen([](int x, int y) {
    if (x >= 75 && x < 175 && y >= 75 && y < 175) return PatternColour(20 + (x - 75) / 2, 30 + (y - 75) / 2);
    return kBackground;
  });
}

TEST_F(GdiDisplay, StretchedSourceIsTrimmedInSourcePixelsWhenClipped)
{
  CGDISPRITE sprite;
  Load(sprite, Write("a.bmp", PatternBmp(100, 100, 24)));
  // 50 x 50 of the picture on the 100 x 100 draw rectangle, 20 pixels of it left of the screen.
  sprite.StoreSoftSpriteSourceRect(0, 0, 50, 50);
  sprite.SetSoftSpritePosition(-20, 0);
  ASSERT_TRUE(sprite.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
  ExpectScreen([](int x, int y) {
    if (x < 80 && y < 100) return PatternColour((x + 20) / 2, y / 2);
    return kBackground;
  });
}

TEST_F(GdiDisplay, PicturesOfEveryDepthDrawTheirColours)
{
  struct Case {
    int bits;
    int tolerance;  // 16 bits keep five of each channel's eight
  };
  for (const Case c : {Case{8, 0}, Case{16, 7}, Case{24, 0}, Case{32, 0}}) {
    SCOPED_TRACE(c.bits);
    const int w = 12, h = 10;
    BmpWriter writer(w, h, c.bits);
    std::vector<uint32_t> palette;
    // One entry for each of the 120 pixels, in row order, so the index y * w + x below finds the
    // pixel's own colour.
    for (int i = 0; i < w * h; ++i) palette.push_back(PatternColour(i % w, i / w));
    if (c.bits == 8) writer.Palette(palette);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t rgb = PatternColour(x, y);
        uint32_t raw = rgb;
        if (c.bits == 8) raw = static_cast<uint32_t>(y * w + x);
        // Dropping the low three bits loses up to 7 in a channel, hence the tolerance: red 22 at x
        // 11 is stored as 2 and may come back as 16.
        if (c.bits == 16) raw = ((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F);
        if (c.bits == 32) raw |= 0xFF000000u;
        writer.Pixel(x, y, raw);
      }
    Clear(kBackground);
    CGDISPRITE sprite;
    Load(sprite, Write("depth" + std::to_string(c.bits) + ".bmp", writer.Build()));
    sprite.SetSoftSpritePosition(10, 20);
    ASSERT_TRUE(sprite.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
    // Compared directly and not through ExpectScreen, which allows no tolerance.
    EXPECT_TRUE(Matches(
        ReadSoftSprite(back),
        [&](int x, int y) {
          return x >= 10 && x < 10 + w && y >= 20 && y < 20 + h ? PatternColour(x - 10, y - 20) : kBackground;
        },
        c.tolerance));
  }
}

TEST_F(GdiDisplay, AnimatedSheetStepsByTheClockTheTestSets)
{
  // Two 32 x 32 cells side by side; the second is shown with an offset 8 pixels above the top.
  std::vector<TrailerFrame> frames(2);
  // The first frame takes the cell at u 0 and is shown 5 right and 6 below the sprite's position.
  frames[0].time = 100;
  frames[0].x = 5;
  frames[0].y = 6;
  frames[1].time = 100;
  frames[1].u = 32;
  frames[1].x = 0;
  frames[1].y = -8;
  CGDISPRITE sprite;
  Load(sprite, Write("sheet.bmp", PatternBmp(64, 32, 24) + AnimTrailer(32, 32, frames)));
  ASSERT_EQ(sprite.GetAnimation().totalFrame.Get(), 2);
  // Set before the first draw, because that draw takes the time from which the frame is measured.
  sprite.GetAnimation().SetClock(TestClock);
  sprite.SetSoftSpritePosition(40, 0);
  const uint32_t flags = CSPRITEENUMS::ADVANCE_BY_TIME | CSPRITEENUMS::ADD_FRAME_OFFSET;

  ASSERT_TRUE(sprite.Draw(0, flags));  // starts the stopwatch on frame 0
  auto first = [](int x, int y) {
    // The position (40, 0) plus the frame's offset (5, 6) puts the 32 x 32 cell at (45, 6).
    if (x >= 45 && x < 77 && y >= 6 && y < 38) return PatternColour(x - 45, y - 6);
    return kBackground;
  };
  ExpectScreen(first);

  g_Now += 100;  // not yet: a frame shows for more than its time
  Clear(kBackground);
  ASSERT_TRUE(sprite.Draw(0, flags));
  ExpectScreen(first);

  // 101 have now passed since the first draw, one more than the frame's time of 100, so the second
  // frame is due.
  g_Now += 1;
  Clear(kBackground);
  ASSERT_TRUE(sprite.Draw(0, flags));
  // Frame 1 from its cell at u 32, its top 8 rows above the screen.
  ExpectScreen([](int x, int y) {
    if (x >= 40 && x < 72 && y < 24) return PatternColour(32 + x - 40, y + 8);
    return kBackground;
  });

  // A frame chosen by number, without its offset.
  Clear(kBackground);
  // Without ADVANCE_BY_TIME the first argument chooses the frame, so frame 0 returns whatever the
  // clock says.
  ASSERT_TRUE(sprite.Draw(0, 0));
  ExpectScreen([](int x, int y) {
    if (x >= 40 && x < 72 && y < 32) return PatternColour(x - 40, y);
    return kBackground;
  });
}

TEST_F(GdiDisplay, HalfAlphaFillSpriteBlendsItsColourOverTheScreen)
{
  // Pure blue underneath, so the shares of the two colours end up in separate channels.
  Clear(0x0000FF);
  CGDISPRITE fill;
  ASSERT_TRUE(display.CreateFillSprite(&fill, 50, 40, 0x80FF0000));
  EXPECT_EQ(fill.GetEffectType(), CEFFECT::TYPE_FILL_BLEND);
  EXPECT_FALSE(fill.HasPicture());
  fill.SetSoftSpritePosition(200, 100);
  ASSERT_TRUE(fill.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
  // 255 x 128/255 of red over 255 x 127/255 of blue.
  ExpectScreen([](int x, int y) {
    if (x >= 200 && x < 250 && y >= 100 && y < 140) return 0x80007Fu;
    return 0x0000FFu;
  });
}

TEST_F(GdiDisplay, DrawsGoIntoTheDrawTargetAndPresentShowsTheBackBuffer)
{
  CGDISPRITE canvas;
  ASSERT_TRUE(display.CreateSprite(&canvas, 64, 64, 32));
  CGDISPRITE fill;
  ASSERT_TRUE(display.CreateFillSprite(&fill, 10, 10, 0xFF00FF00));
  fill.SetSoftSpritePosition(60, 60);  // at the canvas's corner: 4 x 4 inside it
  display.SetDrawTarget(&canvas);
  ASSERT_TRUE(fill.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
  ASSERT_NE(display.GetDrawTargetDC(), nullptr);
  EXPECT_EQ(display.GetDrawTargetDC(), &canvas.GetCanvas().GetDC()) << "fonts write where sprites draw";
  EXPECT_TRUE(Matches(ReadSoftSprite(canvas), [](int x, int y) { return x >= 60 && y >= 60 ? 0x00FF00u : 0u; }));
  // The same fill must not have touched the back buffer.
  ExpectScreen([](int, int) { return kBackground; });

  display.SetDrawTarget(&back);
  canvas.SetSoftSpritePosition(300, 200);
  // TYPE_COPY carries the pixels over without blending, so the canvas's black covers the
  // background as well as its green corner.
  canvas.SetSoftSpriteEffectType(CEFFECT::TYPE_COPY);
  ASSERT_TRUE(canvas.Draw(0, CSPRITEENUMS::DRAW_AS_SET));
  ExpectScreen([](int x, int y) {
    // The green 4 x 4 corner at (60, 60) of the canvas lands at (360, 260).
    if (x >= 300 && x < 364 && y >= 200 && y < 264) return x >= 360 && y >= 260 ? 0x00FF00u : 0u;
    return kBackground;
  });

  // A display that was never created: its calls must answer with a failure or an empty value.
  CGDIGRAPHICS bare;
  EXPECT_FALSE(bare.Present()) << "no back buffer";
  EXPECT_EQ(bare.GetDrawTargetDC(), nullptr);
  EXPECT_EQ(bare.GetFrameWait(), CGDIGRAPHICS::kNoFrameWait);
  EXPECT_TRUE(display.IsGdiDisplayWindowed());
}

// Rectangles and cells that leave nothing to draw or reach outside a picture: refused, and the
// screen and the sprite's picture are as they were.
TEST_F(GdiDisplay, BadRectanglesAndCellsDrawNothingAndFail)
{
  std::vector<TrailerFrame> frames(1);
  // The cell would cover columns 64 to 96 of a sheet whose last column is 63.
  frames[0].u = 64;  // past the 64-pixel sheet
  CGDISPRITE badSheet;
  Load(badSheet, Write("badsheet.bmp", PatternBmp(64, 32, 24) + AnimTrailer(32, 32, frames)));
  EXPECT_EQ(badSheet.GetAnimation().totalFrame.Get(), 1) << "the frames are kept; drawing reads only the sheet";

  const std::string picture = Write("a.bmp", PatternBmp(100, 100, 24));
  struct Case {
    const char* what;
    // Returns what the attempted draw or copy returned; each case has to come back false.
    std::function<bool(CGDIGRAPHICS&, CGDISPRITE&, CGDISPRITE&)> run;  // display, sprite, other sprite
  };
  const Case cases[] = {
      {"source rectangle past the picture",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         s.SetSoftSpriteSourceRect(50, 50, 150, 150);
         return s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
      {"source rectangle left of the picture",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         s.SetSoftSpriteSourceRect(-10, 0, 50, 50);
         return s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
      {"inverted source rectangle",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         // Stored as given, with right and bottom before left and top, so the draw itself has to
         // refuse it.
         s.StoreSoftSpriteSourceRect(60, 60, 40, 40);
         return s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
      {"stretched source past the picture",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         // The draw rectangle stays 100 x 100 and fits the screen; only the source, 200 wide in a
         // picture of 100, is wrong.
         s.StoreSoftSpriteSourceRect(0, 0, 200, 100);
         return s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
      {"scaled source past the picture",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         // A single column too many is enough, even when scaling and clipping are involved.
         s.StoreSoftSpriteSourceRect(0, 0, 101, 100);
         s.SetSoftSpriteScale(2.0f, 2.0f);
         return s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
      {"clipped to nothing at the top-left corner (an all-zero rectangle)",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         // The picture ends exactly at (0, 0), so clipping leaves four zeros. Those mean the whole
         // picture when a source rectangle is set, so this case shows that an empty result is not
         // taken for a full one.
         s.SetSoftSpritePosition(-100, -100);
         return s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
      {"scaled wholly off the screen",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         // Halved about its centre at (-50, -50), the picture covers -75 to -25 and nothing
         // reaches the screen.
         s.SetSoftSpriteScale(0.5f, 0.5f);
         s.SetSoftSpritePosition(-100, -100);
         return s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
      {"scale 0",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         s.SetSoftSpriteScale(0.0f, 1.0f);
         return s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
      {"negative scale",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         s.SetSoftSpriteScale(1.0f, -2.0f);
         return s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
      {"frame of a picture without frames", [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) { return s.Draw(0, 0); }},
      {"frame whose cell lies wholly outside the sheet",
       [&badSheet](CGDIGRAPHICS&, CGDISPRITE&, CGDISPRITE&) { return badSheet.Draw(0, 0); }},
      {"cell added wholly outside the sheet",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         ANIMEFRAMEDATA cell;
         // The picture is 100 wide, so a cell starting at 200 has no pixel in it.
         cell.u = 200;
         s.GetAnimation().cellWidth.Store(32);
         s.GetAnimation().cellHeight.Store(32);
         s.GetAnimation().frameProperty.Add(&cell);
         return s.Draw(0, 0);
       }},
      {"frame number past the count",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         ANIMEFRAMEDATA cell;
         s.GetAnimation().cellWidth.Store(8);
         s.GetAnimation().cellHeight.Store(8);
         s.GetAnimation().frameProperty.Add(&cell);
         // One cell was added, so 0 is the only valid number and 1 is the first one past it.
         return s.Draw(1, 0);
       }},
      {"copy into a rectangle past this picture",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE& o) {
         // The destination rectangle comes first, the source rectangle second. The other sprite is
         // 48 x 48, so 80 is past it; CopyImageFrom refuses such a rectangle where CopyImageTo
         // would clip it.
         return o.CopyImageFrom(&s, CRECT(40, 40, 80, 80), CRECT(0, 0, 40, 40));
       }},
      {"copy from a rectangle past the source",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE& o) {
         return o.CopyImageFrom(&s, CRECT(0, 0, 40, 40), CRECT(80, 80, 120, 120));
       }},
      {"copy from an inverted rectangle",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE& o) {
         return o.CopyImageFrom(&s, CRECT(0, 0, 40, 40), CRECT(40, 40, 0, 0));
       }},
      {"copy from itself",
       [](CGDIGRAPHICS&, CGDISPRITE&, CGDISPRITE& o) { return o.CopyImageFrom(&o, CRECT(), CRECT()); }},
      {"copy placed wholly outside",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE& o) { return o.CopyImageTo(&s, 48, 0, CRECT()); }},
      {"copy of a rectangle wholly outside the source",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE& o) { return o.CopyImageTo(&s, 0, 0, CRECT(100, 0, 140, 40)); }},
      {"sprite without owner",
       [](CGDIGRAPHICS&, CGDISPRITE& s, CGDISPRITE&) {
         // Reset also takes the picture away, which is why the loop below asks HasPicture before
         // comparing.
         s.Reset();
         return s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
      {"draw target without picture",
       [](CGDIGRAPHICS& d, CGDISPRITE& s, CGDISPRITE& o) {
         CGDISPRITE none;
         d.SetDrawTarget(&none);
         const bool drawn = s.Draw(0, CSPRITEENUMS::DRAW_AS_SET) || o.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
         // Takes the target off before none goes out of scope, and tries the second variant: no
         // draw target at all must refuse a draw too.
         d.SetDrawTarget(nullptr);
         return drawn || s.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGDISPRITE sprite, other;
    // Each case gets fresh sprites, because many of them change the position, scale, rectangle or
    // frames.
    Load(sprite, picture);
    ASSERT_TRUE(display.CreateSprite(&other, 48, 48, 24));
    const BackBufferPixels screenBefore = ReadSoftSprite(back), spriteBefore = ReadSoftSprite(sprite),
                           otherBefore = ReadSoftSprite(other);
    EXPECT_FALSE(c.run(display, sprite, other));
    // A case may have left another draw target or none; the next one needs the back buffer again.
    display.SetDrawTarget(&back);
    EXPECT_EQ(ReadSoftSprite(back).pixels, screenBefore.pixels) << "the screen is unchanged";
    if (sprite.HasPicture()) {
      EXPECT_EQ(ReadSoftSprite(sprite).pixels, spriteBefore.pixels);
    }
    EXPECT_EQ(ReadSoftSprite(other).pixels, otherBefore.pixels);
  }
}

TEST_F(GdiDisplay, CopiesClipToBothPicturesAndScaleIsNeverZero)
{
  CGDISPRITE source, into;
  Load(source, Write("a.bmp", PatternBmp(100, 100, 24)));
  ASSERT_TRUE(display.CreateSprite(&into, 48, 48, 24));

  // Placed 20 pixels left and 30 above: the source's lower right part lands at the corner.
  ASSERT_TRUE(into.CopyImageTo(&source, -20, -30, CRECT(10, 10, 60, 60)));
  EXPECT_TRUE(Matches(ReadSoftSprite(into),
                      [](int x, int y) { return x < 30 && y < 20 ? PatternColour(30 + x, 40 + y) : 0u; }));
  // Reaching past the source's right edge: only what the source holds.
  ASSERT_TRUE(into.CopyImageTo(&source, 30, 30, CRECT(90, 0, 120, 30)));
  EXPECT_TRUE(Matches(ReadSoftSprite(into), [](int x, int y) {
    if (x < 30 && y < 20) return PatternColour(30 + x, 40 + y);
    if (x >= 30 && x < 40 && y >= 30 && y < 48) return PatternColour(90 + x - 30, y - 30);
    return 0u;
  }));
  // A copy inside both pictures, stretched to twice its size.
  ASSERT_TRUE(into.CopyImageFrom(&source, CRECT(0, 0, 48, 48), CRECT(0, 0, 24, 24)));
  EXPECT_TRUE(Matches(ReadSoftSprite(into), [](int x, int y) { return PatternColour(x / 2, y / 2); }));

  // A scale of 0 or below is kept as given (the sprite then draws nothing).
  source.SetSoftSpriteScale(0.0f, -2.0f);
  EXPECT_EQ(source.GetScaleX(), 0.0f);
  EXPECT_EQ(source.GetScaleY(), -2.0f);
}

TEST_F(GdiDisplay, ResetEmptiesTheSpriteButKeepsItsTypeAndColour)
{
  CGDISPRITE sprite;
  Load(sprite, Write("a.bmp", PatternBmp(100, 100, 24)));
  EXPECT_FALSE(sprite.IsEmpty());
  EXPECT_EQ(std::string(sprite.GetFileName().GetString()), dir / "a.bmp");
  sprite.SetSoftSpriteColor(0x11223344);
  // Set, unlike Store, also fits the draw rectangle and the centre to the new size: 30 - 10 by 60
  // - 20 is 20 x 40, with its centre at (10, 20).
  sprite.SetSoftSpriteSourceRect(10, 20, 30, 60);
  EXPECT_TRUE(sprite.GetDrawRect().IsEqual(0, 0, 20, 40));
  EXPECT_EQ(sprite.GetCentre().x, 10);
  EXPECT_EQ(sprite.GetCentre().y, 20);
  sprite.Reset();
  EXPECT_TRUE(sprite.IsEmpty());
  EXPECT_FALSE(sprite.HasPicture());
  EXPECT_TRUE(sprite.GetSourceRect().IsEqual(0, 0, 0, 0));
  EXPECT_EQ(sprite.GetColor(), 0x11223344u);
  // The type that loading the 24-bit picture chose is still there after the picture has gone.
  EXPECT_EQ(sprite.GetEffectType(), CEFFECT::TYPE_COPY);
  EXPECT_FALSE(display.LoadSprite(&sprite, (dir / "missing.bmp").c_str()));
  // A failed load leaves the sprite empty, not half filled.
  EXPECT_TRUE(sprite.IsEmpty());
}

TEST_F(GdiDisplay, SpriteFontWritesIntoTheDrawTarget)
{
  CGDISPRITEFONT font;
  ASSERT_TRUE(display.CreateSpriteFont(&font, "ＭＳ ゴシック", 24, FW_BOLD, false));
  EXPECT_EQ(font.GetOwner(), &display);
  auto countText = [](const BackBufferPixels& p, uint32_t colour) {
    int n = 0;
    // Counts exact matches only, so softened edge pixels are left out and the 0x203040 background
    // adds nothing.
    for (uint32_t v : p.pixels) n += v == colour;
    return n;
  };
  font.m_Colour = {1.0f, 1.0f, 1.0f, 1.0f};
  font.SetTranslation(10, 10);
  ASSERT_TRUE(font.DrawText("AB", false));
  EXPECT_GT(countText(ReadSoftSprite(back), 0xFFFFFF), 20) << "white text on the back buffer";

  // While the engine renders into another sprite, the text goes there and the screen stays.
  CGDISPRITE canvas;
  ASSERT_TRUE(display.CreateSprite(&canvas, 64, 32, 32));
  display.SetDrawTarget(&canvas);
  // Taken after the first text was drawn, so it already holds white pixels; the second text must
  // not add to them.
  const BackBufferPixels screen = ReadSoftSprite(back);
  ASSERT_TRUE(font.DrawText("AB", false));
  EXPECT_GT(countText(ReadSoftSprite(canvas), 0xFFFFFF), 20);
  EXPECT_EQ(ReadSoftSprite(back).pixels, screen.pixels);

  CGDISPRITE none;
  display.SetDrawTarget(&none);
  EXPECT_FALSE(font.DrawText("AB", false)) << "a target without picture takes no text";
  EXPECT_FALSE(display.CreateSpriteFont(nullptr, "ＭＳ ゴシック", 24, FW_NORMAL, false));
}

TEST_F(GdiDisplay, FullScreenSwitchAsksForTheScreenSizeAndComesBack)
{
  FakeDisplay modes;
  display.GetFullScreen().m_DisplayMode.SetSource(&modes);
  ASSERT_TRUE(display.ToggleFullScreen());
  EXPECT_FALSE(display.IsGdiDisplayWindowed());
  EXPECT_EQ(modes.last.dmPelsWidth, static_cast<DWORD>(kScreenWidth));
  EXPECT_EQ(modes.last.dmPelsHeight, static_cast<DWORD>(kScreenHeight));
  // The refresh rate is the one SetUp gave to Create.
  EXPECT_EQ(modes.last.dmDisplayFrequency, 60u);
  EXPECT_TRUE(display.Present()) << "the window is the same in full screen";

  ASSERT_TRUE(display.ToggleFullScreen());
  EXPECT_TRUE(display.IsGdiDisplayWindowed());
  EXPECT_EQ(modes.restores, 1);

  // A desktop that refuses the mode: reported, and the window is switched all the same.
  modes.testAnswer = DISP_CHANGE_FAILED;
  EXPECT_FALSE(display.ToggleFullScreen());
  EXPECT_FALSE(display.IsGdiDisplayWindowed());
  display.ToggleFullScreen();
  // modes is local to the test while the display lives on in the fixture, so the pointer has to be
  // taken back before the test ends.
  display.GetFullScreen().m_DisplayMode.SetSource(nullptr);
}

}  // namespace
