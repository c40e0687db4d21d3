// The screen transitions and particle layers on a real device: final images read back, frames
// counted through the frame hook at every display size, seeded layers compared pixel for pixel,
// and the range reports of bad slots.
#include <gtest/gtest.h>
#include <windows.h>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include "graphics/cDgraphics.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "graphics/cVertex.h"
#include "game/Ini.h"
#include "PictureFiles.h"
#include "Player.h"
#include "presentation/Wipe.h"
#include "presentation/WipeLayers.h"
#include "game/ErrorReport.h"
#include "script/Random.h"
#include "ScriptFixture.h"
#include "TestWindow.h"
#include "core/cRange.h"

namespace {

using halvotest::Picture;

// Without an alpha byte, as SetClearColorRgb takes it; pixels read back are compared with
// 0xFF000000 OR-ed in.
constexpr DWORD kClear = 0x202020;
constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

struct SIZECASE {
  int width, height;
};
// The first three sizes are 4:3 and the last is 5:4, so there the horizontal and vertical scales
// from the 800 x 600 layout differ: 1.6 against about 1.71.
const SIZECASE kDisplaySizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};

// What the frame hook saw: frames counted, and the pictures the test asked for.
struct FRAMES {
  int count = 0;
  int captureAt = -1;
  bool keepFirst = false;
  bool keepLast = false;
  Picture first, at, last;

  static void Hook(void* context)
  {
    // The tests come before the increment, so frame indices start at 0. With keepLast each frame
    // overwrites the one before, and what remains after the run is the last, with no need to know
    // the count.
    FRAMES& f = *static_cast<FRAMES*>(context);
    IDirect3DDevice9* device = g_DGraphics.GetDevice();
    if (f.count == 0 && f.keepFirst) f.first = halvotest::ReadBack(device);
    if (f.count == f.captureAt) f.at = halvotest::ReadBack(device);
    if (f.keepLast) f.last = halvotest::ReadBack(device);
    ++f.count;
  }
};

// A sprite element's Direct3D half: a picture file loaded and shown whole at (0, 0).
struct TESTSPRITE {
  CTEXTURE texture;
  CSPRITE sprite;
  // The result points at this object's own members, so the TESTSPRITE must stay in place for as
  // long as the picture is used.
  WIPEPICTURE Picture() { return {&sprite, &texture}; }
};

// The share of pixels of a that lie within tolerance of the colour.
double ShareOf(const Picture& a, DWORD colour, int tolerance = 8)
{
  // No pixels means share 0, which fails the "greater than" checks and avoids a division by zero.
  if (a.pixels.empty()) return 0;
  size_t n = 0;
  for (DWORD p : a.pixels) n += halvotest::NearColour(p, colour, tolerance);
  return static_cast<double>(n) / a.pixels.size();
}

// The share of pixels in which two pictures differ.
double Difference(const Picture& a, const Picture& b)
{
  // Pictures of unequal size, or two empty ones, count as wholly different, so two failed
  // read-backs cannot pass as equal.
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1;
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += !halvotest::NearColour(a.pixels[i], b.pixels[i], 8);
  return static_cast<double>(n) / a.pixels.size();
}

class WipeTest : public ScriptFolderTest {
protected:
  void TearDown() override
  {
    // The hook points at a FRAMES local of the finished test, and a shortened frame limit would
    // carry over into the next test, so both are reset first.
    SetWipeFrameHook(nullptr, nullptr);
    SetWipeFrameLimit(0);
    ReleaseWipeLayers();
    // Sprites let go of their textures before the textures are released, and both go before the
    // device that made them.
    for (TESTSPRITE* s : {&a_, &b_}) {
      s->sprite.Reset();
      s->texture.Release();
    }
    g_DGraphics.Release();
    if (window_) DestroyWindow(window_);
    lumentest::Pump();
    ScriptFolderTest::TearDown();
  }
  // A test calls this before loading pictures: LoadScreenPictures takes its picture size from the
  // width_ and height_ stored here.
  void Open(int width, int height)
  {
    window_ = lumentest::MakeWindow(width, height, WS_POPUP, "wipes");
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(g_DGraphics.Create(window_, width, height, 32, DGFLAG_ENGINE, 60)) << g_DGraphics.GetError();
    g_DGraphics.SetClearColorRgb(kClear);
    g_DGraphics.Clear(0xFF000000 | kClear, D3DCLEAR_TARGET);
    width_ = width;
    height_ = height;
  }
  void Load(TESTSPRITE& s, const Picture& picture, const char* name)
  {
    // The picture goes through a real PNG file in the test folder and back. Pictures loaded in one
    // test need different names, or the later file replaces the earlier.
    SaveImage(name, halvotest::PngFile(picture));
    ASSERT_TRUE(g_DGraphics.LoadTexture(&s.texture, (folder_ / name).c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0,
                                        D3DFMT_A8R8G8B8))
        << g_DGraphics.GetError();
    ASSERT_TRUE(g_DGraphics.CreateSprite(&s.sprite));
    // The texture has to be attached first, because the size and the texture coordinates that
    // follow are derived from it.
    s.sprite.SetTexture(0, &s.texture);
    ASSERT_TRUE(s.sprite.SetSizeFromTexture());
    ASSERT_TRUE(s.sprite.SetFullTextureCoords());
    s.sprite.SetPosition(0, 0);
  }
  // Two screen-sized pictures: a red, b green.
  void LoadScreenPictures()
  {
    Load(a_, halvotest::SolidPicture(width_, height_, kRed), "a.png");
    Load(b_, halvotest::SolidPicture(width_, height_, kGreen), "b.png");
  }
  // Only the address is handed over: frames must outlive the run, and a later Watch replaces it.
  void Watch(FRAMES& frames) { SetWipeFrameHook(&FRAMES::Hook, &frames); }
  Picture BackBuffer() { return halvotest::ReadBack(g_DGraphics.GetDevice()); }

  // A run counted, then run again with its first, middle and last frames kept.
  template <class RUN>
  FRAMES Observe(RUN run, double middle = 0.5)
  {
    FRAMES counted;
    Watch(counted);
    run();
    FRAMES seen;
    seen.keepFirst = seen.keepLast = true;
    // The index can be worked out only once the total is known, hence two runs. The cast cuts off:
    // 51 frames at 0.5 give index 25, 21 frames at 1/6 give 3.
    seen.captureAt = static_cast<int>(counted.count * middle);
    Watch(seen);
    // The second run must repeat the first exactly, so a callable that uses random numbers has to
    // seed them itself.
    run();
    EXPECT_EQ(seen.count, counted.count) << "the same run, the same frames";
    return seen;
  }
  void ExpectMidFrameDiffers(const FRAMES& f)
  {
    // With fewer than three frames there is no middle frame distinct from both the first and the
    // last.
    ASSERT_GT(f.count, 2);
    // A closing line of two rows is 0.4 % of the screen.
    EXPECT_GT(Difference(f.at, f.first), 0.002) << "mid-run frame " << f.captureAt << " against the first";
    EXPECT_GT(Difference(f.at, f.last), 0.002) << "mid-run frame " << f.captureAt << " against the last";
  }

  HWND window_ = nullptr;
  int width_ = 0, height_ = 0;
  TESTSPRITE a_, b_;
};

// The piece text of a 4 x 4 grid of rectangles over the 800 x 600 layout.
std::string GridPieces()
{
  std::string text;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      // One line per rectangle: the centre, then the corners clockwise from the top left. Row 1,
      // column 2 gives centre 500 225 and corners 400 150, 600 150, 600 300, 400 300.
      const int x0 = column * 200, y0 = row * 150, x1 = x0 + 200, y1 = y0 + 150;
      const int cx = x0 + 100, cy = y0 + 75;
      text += std::to_string(cx) + "\t" + std::to_string(cy);
      const int us[] = {x0, x1, x1, x0}, vs[] = {y0, y0, y1, y1};
      for (int j = 0; j < 4; ++j) text += "\t" + std::to_string(us[j]) + "\t" + std::to_string(vs[j]);
      text += "\r\n";
    }
  return text;
}

TEST_F(WipeTest, ShatterBreaksThePictureAwayAndLeavesTheBackgroundInTheBackBuffer)
{
  Open(640, 480);
  LoadScreenPictures();
  const std::string pieces = GridPieces();
  SaveImage("pieces.txt", halvotest::Bytes(pieces.begin(), pieces.end()));
  FRAMES f = Observe([&] {
    // Seeding inside the callable makes both runs of Observe scatter the pieces alike.
    SeedRandom(7);
    WipeShatter(a_.Picture(), b_.Picture(), "pieces.txt", 0.0f, 0.002f);
  });
  EXPECT_EQ(f.count, 51) << "fade 255 down to 5 in steps of 5";
  // Green belongs to the second picture, the one that breaks; the first, red, is the background
  // that shows through.
  EXPECT_GT(ShareOf(f.first, kGreen), 0.9) << "the pieces start where the picture was";
  ExpectMidFrameDiffers(f);
  // The final image is drawn but not presented: the script's present shows it.
  EXPECT_GT(ShareOf(BackBuffer(), kRed), 0.999);
}

TEST_F(WipeTest, ShatterWithoutItsPieceTextIsReportedAndShowsTheBackground)
{
  Open(640, 480);
  LoadScreenPictures();
  g_Ini.startupCompleted = 1;
  g_Ini.featureFlags.Allocate(4, __FILE__, __LINE__);
  *g_Ini.featureFlags.GetAt(CINI::kFeatureAskToContinue) = 1;
  FRAMES f;
  Watch(f);
  // Set up before the call, because WipeShatter does not return until its error box has been
  // answered.
  halvotest::BoxAnswerer answer(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
  WipeShatter(a_.Picture(), b_.Picture(), "missing.txt", 0.0f, 0.002f);
  const halvotest::BoxSeen box = answer.Wait();
  // Global settings are put back before the first ASSERT, which would leave the function on
  // failure.
  g_Ini.startupCompleted = 0;
  g_Ini.featureFlags.Free();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text.rfind("テキスト[ missing.txt ]をロードできませんでした", 0), 0u) << box.text;
  // Without pieces the transition still runs its full length of 51 frames.
  EXPECT_EQ(f.count, 51);
  EXPECT_GT(ShareOf(BackBuffer(), kRed), 0.999);
}

TEST_F(WipeTest, RowMeshWavesInCrossFadesAndWavesOut)
{
  Open(640, 480);
  LoadScreenPictures();
  // A sprite with no texture loaded plays the part of the missing picture.
  TESTSPRITE empty;
  struct ROW {
    const char* name;
    bool first, second;
    DWORD finalColour;
    int tolerance;
  } cases[] = {
      {"first only waves it in", true, false, kRed, 8},
      {"both cross-fade to the first", true, true, kRed, 8},
      // Its last frame is the wave at alpha 15: all but gone.
      {"second only waves it out", false, true, 0xFF000000 | kClear, 16},
  };
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.name);
    FRAMES f = Observe([&] {
      WipeRowMesh(c.first ? a_.Picture() : empty.Picture(), c.second ? b_.Picture() : empty.Picture(), 15.0f, 10.0f,
                  3.0f, 0.2f);
    });
    // Alpha climbs to 255 by 15 a frame, which is 17 steps, plus one frame for the end: 18 at
    // most.
    EXPECT_LE(f.count, 255 / 15 + 1);
    // With ordinary blending, green at alpha 15 over a background of 32 gives about 32 + 223 * 15
    // / 255 = 45. That is 13 off, past a tolerance of 8 but within the 16 of the wave-out row.
    EXPECT_GT(ShareOf(f.last, c.finalColour, c.tolerance), 0.999);
    ExpectMidFrameDiffers(f);
  }
}

TEST_F(WipeTest, GridSweepsTheIncomingPictureOverTheOutgoing)
{
  Open(640, 480);
  LoadScreenPictures();
  FRAMES f = Observe([&] { WipeGrid(a_.Picture(), b_.Picture(), 32, 64); });
  // The band of 64 has to travel its own width as well as the screen's: 704 / 32 = 22 steps, plus
  // the starting frame, makes 23.
  EXPECT_EQ(f.count, (640 + 64) / 32 + 1);
  EXPECT_GT(ShareOf(f.first, kGreen), 0.85) << "the band starts left of the screen";
  ExpectMidFrameDiffers(f);
  // Left of the band the incoming picture, right of it the outgoing one.
  EXPECT_TRUE(halvotest::NearColour(f.at.At(10, 240), kRed, 8)) << halvotest::Hex(f.at.At(10, 240));
  EXPECT_TRUE(halvotest::NearColour(f.at.At(630, 240), kGreen, 8)) << halvotest::Hex(f.at.At(630, 240));
  EXPECT_GT(ShareOf(f.last, kRed), 0.999);
}

TEST_F(WipeTest, FadeClosesToAPointAndOpensFromOne)
{
  Open(640, 480);
  LoadScreenPictures();
  FRAMES closing = Observe([&] { WipeFade(a_.Picture(), 8); });
  // The two terms are the vertical and the horizontal half of the screen less one pixel, each
  // divided by the step and rounded up: 239 / 8 gives 30 frames and 319 / 8 gives 40, 70 in all.
  EXPECT_EQ(closing.count, (239 + 7) / 8 + (319 + 7) / 8);
  EXPECT_GT(ShareOf(closing.first, kRed), 0.999) << "the whole picture under a clear overlay";
  EXPECT_GT(ShareOf(closing.last, 0xFF000000 | kClear), 0.999) << "a point faded out";
  ExpectMidFrameDiffers(closing);

  // The sign of the step picks the direction: a positive one closes, a negative one opens through
  // the same number of frames.
  FRAMES opening = Observe([&] { WipeFade(a_.Picture(), -8); });
  EXPECT_EQ(opening.count, closing.count);
  EXPECT_GT(ShareOf(opening.first, 0xFF000000 | kClear), 0.999);
  EXPECT_GT(ShareOf(opening.last, kRed), 0.999);
  ExpectMidFrameDiffers(opening);
}

// A picture green all over but for its first texel, which the iris's surround samples.
Picture IrisWindowPicture()
{
  Picture p = halvotest::SolidPicture(256, 256, kGreen);
  p.pixels[0] = kBlue;
  return p;
}

TEST_F(WipeTest, IrisZoomsTheWindowOpenAndShut)
{
  Open(640, 480);
  Load(a_, halvotest::SolidPicture(640, 480, kRed), "a.png");
  Load(b_, IrisWindowPicture(), "b.png");
  // The window covers the screen from zoom 5 on: the middle frames are looked at near zoom 1.5.
  FRAMES opening = Observe([&] { WipeIris(a_.Picture(), b_.Picture(), 0.5f, 7.0f); }, 1.0 / 6);
  // Twenty zooms from 0.01 to 9.51 in steps of 0.5, then one frame held to the end value 10, make
  // 21.
  EXPECT_EQ(opening.count, 21) << "0.01, 0.51 .. 9.51, then 10";
  EXPECT_GT(ShareOf(opening.first, kBlue, 40), 0.99) << "the surround covers all but a point";
  EXPECT_GT(ShareOf(opening.last, kGreen, 40), 0.999) << "the window past the screen edges";
  ExpectMidFrameDiffers(opening);

  // Closing runs the zooms the other way, so the small window comes late: 21 * 5 / 6 gives frame
  // 17, where the zoom is again near 1.5.
  FRAMES closing = Observe([&] { WipeIris(a_.Picture(), b_.Picture(), -0.5f, 7.0f); }, 5.0 / 6);
  EXPECT_EQ(closing.count, 21);
  EXPECT_GT(ShareOf(closing.last, kBlue, 40), 0.99);
  ExpectMidFrameDiffers(closing);
}

// Steps that could never reach the end: the transition shows its final image at once. Steps too
// small to move a float end the same way instead of running for ever.
TEST_F(WipeTest, StepsThatCannotReachTheEndGoStraightToTheFinalImage)
{
  Open(640, 480);
  // The iris rows use a window of their own, so that b_ stays the plain green screen for the other
  // transitions.
  LoadScreenPictures();
  TESTSPRITE window;
  Load(window, IrisWindowPicture(), "w.png");
  // The frame limit cut short (a minute at 60 Hz in a game), then the final frame.
  const int kMaxFrames = 41;
  SetWipeFrameLimit(40);
  struct ROW {
    const char* name;
    std::function<void()> run;
    // One frame where the step is zero, negative or too small to change the value: near 0.01
    // neighbouring floats lie about 1e-9 apart, so adding 1e-12 does nothing. INT_MIN has no
    // positive int counterpart and may take two frames, one for each half of the fade. A step of
    // 1e-7 does move 0.01 but would need millions of frames, so the frame limit ends it.
    int maxFrames;
    DWORD finalColour;
  } cases[] = {
      {"row mesh alpha step 0", [&] { WipeRowMesh(a_.Picture(), WIPEPICTURE(), 0, 10, 3, 0.2f); }, 1, kRed},
      {"row mesh alpha step -5", [&] { WipeRowMesh(a_.Picture(), b_.Picture(), -5, 10, 3, 0.2f); }, 1, kRed},
      {"row mesh alpha step too small", [&] { WipeRowMesh(a_.Picture(), WIPEPICTURE(), 1e-6f, 10, 3, 0.2f); },
       kMaxFrames, kRed},
      {"grid speed 0", [&] { WipeGrid(a_.Picture(), b_.Picture(), 0, 64); }, 1, kRed},
      {"grid speed -3", [&] { WipeGrid(a_.Picture(), b_.Picture(), -3, 64); }, 1, kRed},
      {"grid band 0", [&] { WipeGrid(a_.Picture(), b_.Picture(), 32, 0); }, 1, kRed},
      {"fade step 0 (opening)", [&] { WipeFade(a_.Picture(), 0); }, 1, kRed},
      {"fade lowest int opens at once", [&] { WipeFade(a_.Picture(), INT_MIN); }, 2, kRed},
      {"grid band past the int range", [&] { WipeGrid(a_.Picture(), b_.Picture(), 1, INT_MAX); }, kMaxFrames, kRed},
      {"iris zoom 0 (closing)", [&] { WipeIris(a_.Picture(), window.Picture(), 0, 7); }, 1, kBlue},
      {"iris zoom that cannot move the value", [&] { WipeIris(a_.Picture(), window.Picture(), 1e-12f, 7); }, 1, kGreen},
      {"iris zoom too small to end in time", [&] { WipeIris(a_.Picture(), window.Picture(), 1e-7f, 7); }, kMaxFrames,
       kGreen},
  };
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.name);
    FRAMES counted;
    Watch(counted);
    c.run();
    FRAMES f;
    // If the first run showed no frame this becomes -1, which captures nothing, and the check for
    // at least one frame below fails.
    f.captureAt = counted.count - 1;
    Watch(f);
    c.run();
    EXPECT_GE(f.count, 1);
    EXPECT_LE(f.count, c.maxFrames);
    EXPECT_GT(ShareOf(f.at, c.finalColour, 40), 0.99) << halvotest::Hex(f.at.At(320, 240));
  }
  SetWipeFrameLimit(0);
  // TearDown knows only a_ and b_, so a sprite local to the test must be released here, while the
  // device still exists.
  window.sprite.Reset();
  window.texture.Release();
}

// Takes the display size as its parameter; nothing is opened until the test body calls Open with
// it.
class WipeSizeTest : public WipeTest, public testing::WithParamInterface<SIZECASE> {};

// Every transition ends within its bound at every display size, and its geometry follows the
// screen: the fade works on the whole back buffer, the iris window is scaled to it.
TEST_P(WipeSizeTest, TransitionsEndWithinTheirBoundAndFollowTheScreen)
{
  const SIZECASE size = GetParam();
  Open(size.width, size.height);
  LoadScreenPictures();
  const std::string pieces = GridPieces();
  SaveImage("pieces.txt", halvotest::Bytes(pieces.begin(), pieces.end()));
  // The half extents less one pixel are the distances the fade covers. At 640 x 480 and step 16
  // the bound below is 15 + 20 + 1 = 36 frames.
  const int hw = size.width / 2 - 1, hh = size.height / 2 - 1, step = 16;
  struct ROW {
    const char* name;
    std::function<void()> run;
    int bound;
  } cases[] = {
      {"shatter", [&] { WipeShatter(a_.Picture(), b_.Picture(), "pieces.txt", 0, 0.002f); }, 51},
      {"row mesh", [&] { WipeRowMesh(a_.Picture(), b_.Picture(), 15, 10, 3, 0.2f); }, 255 / 15 + 1},
      {"grid", [&] { WipeGrid(a_.Picture(), b_.Picture(), 64, 64); }, (size.width + 64) / 64 + 2},
      {"fade", [&] { WipeFade(a_.Picture(), step); }, (hh + step - 1) / step + (hw + step - 1) / step + 1},
      {"iris", [&] { WipeIris(a_.Picture(), b_.Picture(), 0.5f, 7); }, 21},
  };
  for (const ROW& c : cases) {
    // These are upper bounds rather than exact counts, so one formula can serve the four sizes.
    SCOPED_TRACE(c.name);
    FRAMES f;
    Watch(f);
    c.run();
    EXPECT_GT(f.count, 1);
    EXPECT_LE(f.count, c.bound);
  }

  // Opening ends on the whole screen.
  FRAMES opened;
  // The frame count of this run is not needed, so keepLast does in one run what captureAt would
  // need two for.
  opened.keepLast = true;
  Watch(opened);
  WipeFade(a_.Picture(), -64);
  EXPECT_GT(ShareOf(opened.last, kRed), 0.999);

  // At zoom 1 the window is 254 x 256 pixels of an 800 x 600 screen, scaled to this one.
  TESTSPRITE window;
  Load(window, IrisWindowPicture(), "w.png");
  FRAMES zoom;
  // The zoom starts at 0.01 and steps by 0.99, so the frame with index 1 is the one at zoom 1. The
  // last argument is 0 here, which keeps the window upright for the four probes below.
  zoom.captureAt = 1;
  Watch(zoom);
  WipeIris(a_.Picture(), window.Picture(), 0.99f, 0);
  const int cx = size.width / 2, cy = size.height / 2;
  // At 1280 x 1024 this gives half extents of 127 * 1280 / 800 = 203 and 128 * 1024 / 600 = 218
  // pixels.
  const int windowHalfWidth = 127 * size.width / 800, windowHalfHeight = 128 * size.height / 600;
  const Picture& p = zoom.at;
  // Each probe stays a tenth of the half extent away from the edge, so filtering there does not
  // matter: with 203 the points are 182 inside and 223 outside.
  EXPECT_TRUE(halvotest::NearColour(p.At(cx + windowHalfWidth * 9 / 10, cy), kGreen, 40));
  EXPECT_TRUE(halvotest::NearColour(p.At(cx + windowHalfWidth * 11 / 10, cy), kBlue, 40));
  EXPECT_TRUE(halvotest::NearColour(p.At(cx, cy - windowHalfHeight * 9 / 10), kGreen, 40));
  EXPECT_TRUE(halvotest::NearColour(p.At(cx, cy - windowHalfHeight * 11 / 10), kBlue, 40));
  window.sprite.Reset();
  window.texture.Release();
}

INSTANTIATE_TEST_SUITE_P(DisplaySizes, WipeSizeTest, testing::ValuesIn(kDisplaySizes),
                         [](const testing::TestParamInfo<SIZECASE>& row) {
                           // The name becomes part of the test's name, for example 640x480, and
                           // must be unique and made of letters, digits or underscores.
                           return std::to_string(row.param.width) + "x" + std::to_string(row.param.height);
                         });

// Particle layers.

class WipeLayerTest : public WipeTest {
protected:
  void SetUp() override
  {
    WipeTest::SetUp();
    Open(640, 480);
    Load(a_, halvotest::SolidPicture(16, 16, kRed), "particle.png");
    Load(b_, halvotest::SolidPicture(64, 48, kGreen), "anchor.png");
    // The 64 x 48 anchor at this place has its centre at (332, 224), which kind 8 measures its
    // blocks from.
    b_.sprite.SetPosition(300, 200);
  }
  // Set-up then steps, each step on a cleared back buffer; the pixels after the last.
  template <class STEP>
  Picture Steps(uint32_t seed, int steps, STEP step)
  {
    // Seeded before the set-up, which draws random numbers of its own; seeding later would leave
    // the starting places to chance.
    SeedRandom(seed);
    step(true);
    for (int i = 0; i < steps; ++i) {
      // Clearing before each step means that the picture returned holds the last step alone, not
      // the trails of earlier ones.
      g_DGraphics.Clear(0xFF000000 | kClear, D3DCLEAR_TARGET);
      step(false);
    }
    return BackBuffer();
  }
  WIPE6_ARGS Kind6(bool setup)
  {
    // A valid set of values, 8 x 4 = 32 quads in slot 1, that tests copy and then change field by
    // field. The recycle line at 480 is the bottom of the screen.
    WIPE6_ARGS args;
    args.sprite = a_.Picture();
    args.setup = setup;
    args.slot = 1;
    args.recycleLine = 480;
    args.columns = 8;
    args.rows = 4;
    args.preRoll = 2;
    args.startX = 20;
    args.startY = 0;
    args.spacingX = 70;
    args.spacingY = 100;
    args.jitterX = 30;
    args.jitterY = 20;
    args.speedX = 1;
    args.speedY = 12;
    args.extraX = 3;
    args.extraY = 5;
    args.alpha = 0.8f;
    args.alphaJitter = 0.4f;
    return args;
  }
  WIPE7_ARGS Kind7(bool setup)
  {
    WIPE7_ARGS args;
    args.sprite = a_.Picture();
    args.setup = setup;
    args.squaresPerLayer = 60;
    args.layerCount = 6;
    args.launchInterval = 2;
    args.preRoll = 1;
    // Above the layers, looking down on the flat squares.
    args.eyeX = 0;
    args.eyeY = 3;
    args.eyeZ = 0;
    // From 1.5 down to -1.5 is a distance of 3, so at 0.1 a step a layer without extra fall takes
    // 30 steps.
    args.startHeight = 1.5f;
    args.fallSpeed = 0.1f;
    args.extraFall = 0.05f;
    args.endHeight = -1.5f;
    args.spreadX = 4;
    args.spreadZ = 2;
    return args;
  }
  WIPE8_ARGS Kind8(bool setup)
  {
    WIPE8_ARGS args;
    args.slot = 2;
    args.anchor = b_.Picture();
    args.block = a_.Picture();
    args.setup = setup;
    args.count = 20;
    args.preRoll = 3;
    // Milliseconds, measured on the test clock below rather than on real time.
    args.interval = 10;
    args.alphaStep = 0.25f;
    return args;
  }
  // The stopwatch of kind 8 reads this clock while the test lives.
  struct CLOCK {
    CLOCK() { SetMillisecondSource(&CLOCK::Read); }
    ~CLOCK() { SetMillisecondSource(nullptr); }
    // The millisecond source is a plain function, so the time is kept in a static. It is not reset
    // between tests: each test sets it or counts on from where it stands.
    static DWORD& Now()
    {
      static DWORD now = 5000;
      return now;
    }
    static DWORD Read() { return Now(); }
  } clock_;
};

}  // namespace

TEST_F(WipeLayerTest, SeededLayersGiveTheSamePixels)
{
  struct ROW {
    const char* name;
    std::function<void(bool)> step;
  } cases[] = {
      {"kind 6", [&](bool setup) { WipeKind6Setup(Kind6(setup)); }},
      {"kind 7", [&](bool setup) { WipeKind7(Kind7(setup)); }},
      {"kind 8",
       [&](bool setup) {
         CLOCK::Now() += 11;  // one pulse per step
         WipeBlocks(Kind8(setup));
       }},
  };
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock goes back to the same reading before each series, as kind 8 depends on time as
    // well as on the seed.
    CLOCK::Now() = 5000;
    const Picture one = Steps(1234, 3, c.step);
    CLOCK::Now() = 5000;
    const Picture again = Steps(1234, 3, c.step);
    CLOCK::Now() = 5000;
    const Picture other = Steps(99, 3, c.step);
    ASSERT_FALSE(one.pixels.empty());
    // Tolerance 0 counts just the pixels that still hold the exact clear colour; 0.1 % of the
    // screen, about 307 pixels, must have changed.
    EXPECT_LT(ShareOf(one, 0xFF000000 | kClear, 0), 0.999) << "the layer drew something";
    EXPECT_EQ(Difference(one, again), 0.0) << "same seed, same pixels";
    EXPECT_GT(Difference(one, other), 0.0) << "another seed, other places";
  }
}

TEST_F(WipeLayerTest, Kind6WithoutRandomnessMovesRigidlyAndRecyclesWholeRows)
{
  WIPE6_ARGS args = Kind6(true);
  // With every random amount at zero, the positions can be worked out by hand.
  args.jitterX = args.jitterY = args.extraX = args.extraY = args.alphaJitter = 0;
  args.preRoll = 0;
  args.columns = 3;
  args.rows = 2;
  args.spacingY = 100;
  args.speedY = 60;
  args.recycleLine = 100;
  SeedRandom(5);
  // The first number after seed 5 is noted and the generator seeded again. If the same number
  // comes up after the set-up and a step, neither of them drew one.
  const int expected = NextRandom();
  SeedRandom(5);
  WipeKind6Setup(args);
  const WIPE6_SLOT& slot = g_Wipe6Slots[1];
  CPOLYGON& polygon = const_cast<CPOLYGON&>(slot.polygon);
  // Quads lie row by row with four vertices each, three quads to a row: row 1, column 1 starts at
  // vertex 4 * (1 * 3 + 1) = 16. The vertex is returned as a copy, so a later step does not alter
  // it.
  auto cornerOf = [&](int row, int column) { return *polygon.GetVertex<TLVERTEX>(4 * (row * 3 + column)); };
  EXPECT_FLOAT_EQ(cornerOf(0, 2).x, 20 + 2 * 70);
  EXPECT_FLOAT_EQ(cornerOf(1, 0).y, 100);
  EXPECT_FLOAT_EQ(polygon.GetVertex<TLVERTEX>(3)->x, 20 + 16) << "the quad is the texture's size";
  // The top byte of the diffuse colour is the alpha: 0.8 * 255 = 204.
  EXPECT_EQ(polygon.GetVertex<TLVERTEX>(0)->diffuse >> 24, 204u) << "alpha 0.8";

  args.setup = false;
  // A recycled row also gets its starting x back, so row 1 is expected at 90 while row 0 has
  // drifted on to 91.
  WipeKind6Setup(args);
  // Row 0 moved to 60; row 1 reached 160, past the line, and starts again at the top.
  EXPECT_FLOAT_EQ(cornerOf(0, 1).x, 20 + 70 + 1);
  EXPECT_FLOAT_EQ(cornerOf(0, 1).y, 60);
  EXPECT_FLOAT_EQ(cornerOf(1, 1).x, 20 + 70);
  EXPECT_FLOAT_EQ(cornerOf(1, 1).y, 0);
  EXPECT_EQ(NextRandom(), expected) << "no random number drawn";

  // Next step: row 0 reaches 120 and goes, at most one row per step.
  WipeKind6Setup(args);
  EXPECT_FLOAT_EQ(cornerOf(0, 0).y, 0);
  EXPECT_FLOAT_EQ(cornerOf(1, 0).y, 60);

  // Frozen: nothing moves.
  args.frozen = true;
  // Without the flag this step would have taken row 1 from 60 to 120 and recycled it.
  WipeKind6Setup(args);
  EXPECT_FLOAT_EQ(cornerOf(1, 0).y, 60);
}

TEST_F(WipeLayerTest, Kind7LaunchesLayersAndFadesThemByTheRiseFlag)
{
  // Both passes share the one global state, so each begins with its own set-up to clear what the
  // last left there.
  for (bool rise : {true, false}) {
    SCOPED_TRACE(rise ? "rising" : "falling");
    WIPE7_ARGS args = Kind7(true);
    args.rise = rise;
    args.preRoll = 0;
    args.launchInterval = 1;
    WipeKind7(args);
    const WIPE7_STATE& state = g_Wipe7State;
    EXPECT_TRUE(state.active[0]);
    EXPECT_FALSE(state.active[1]);
    // A waiting layer already carries its starting alpha: 0 when it is to fade in, 1 when it is to
    // fade out.
    EXPECT_FLOAT_EQ(state.layers[1].m_Material.Diffuse.a, rise ? 0.0f : 1.0f) << "a layer not yet launched";
    args.setup = false;
    WipeKind7(args);
    EXPECT_TRUE(state.active[1]) << "interval 1: one launch per step";
    const float faded = state.layers[0].m_Material.Diffuse.a;
    // The change per step is the fall speed over the whole distance: 0.1 / (1.5 + 1.5), about
    // 0.033, added when rising and taken off when falling.
    EXPECT_NEAR(faded, rise ? 0.1f / 3 : 1 - 0.1f / 3, 1e-5f);
  }
  // Zero fall and zero distance divide nothing by zero.
  WIPE7_ARGS still = Kind7(true);
  still.fallSpeed = 0;
  WipeKind7(still);
  EXPECT_EQ(g_Wipe7State.fadePerStep, 0.0f);
  still.fallSpeed = 0.1f;
  still.endHeight = still.startHeight;
  WipeKind7(still);
  // With no distance to fall, the whole fade is done in a single step.
  EXPECT_EQ(g_Wipe7State.fadePerStep, 1.0f);
}

TEST_F(WipeLayerTest, Kind8PulsesOnlyWhenTheIntervalHasPassedAndFollowsTheAnchor)
{
  SeedRandom(3);
  WIPE8_ARGS args = Kind8(true);
  args.preRoll = 0;
  args.count = 5;
  WipeBlocks(args);
  const WIPE8_RECORD& record = g_Wipe8Records[2];
  ASSERT_EQ(record.alphas.size(), 5u);
  // A copy, because record refers to the live slot and changes with each pulse.
  const std::vector<float> start = record.alphas;
  args.setup = false;
  CLOCK::Now() += 10;  // exactly the interval: not yet
  WipeBlocks(args);
  EXPECT_EQ(record.alphas, start);
  // Now 11 ms have passed against an interval of 10, so the pulse is due.
  CLOCK::Now() += 1;
  WipeBlocks(args);
  // Each pulse adds the step and stops at 1: a block at 0.9 ends at 1.0, not 1.15.
  for (size_t i = 0; i < start.size(); ++i) EXPECT_FLOAT_EQ(record.alphas[i], std::min(start[i] + 0.25f, 1.0f));
  // The blocks keep their offsets from the anchor's centre as it moves.
  CPOLYGON& polygon = const_cast<CPOLYGON&>(record.polygon);
  const float x = polygon.GetVertex<TLVERTEX>(0)->x;
  // The anchor moves 40 pixels to the right and the clock stands still, so the blocks must shift
  // by exactly 40 without another pulse.
  b_.sprite.SetPosition(340, 200);
  WipeBlocks(args);
  EXPECT_FLOAT_EQ(polygon.GetVertex<TLVERTEX>(0)->x, x + 40);
}

TEST_F(WipeLayerTest, StepsBeforeAnySetUpDrawNothing)
{
  g_DGraphics.Clear(0xFF000000 | kClear, D3DCLEAR_TARGET);
  // Depends on the slots being empty, which ReleaseWipeLayers sees to in the TearDown of each test
  // before this one.
  WipeKind6Setup(Kind6(false));
  WipeKind7(Kind7(false));
  WipeBlocks(Kind8(false));
  EXPECT_EQ(ShareOf(BackBuffer(), 0xFF000000 | kClear, 0), 1.0);
}

// Bad slots and ranges: the range report names the argument; going on leaves the records alone.
TEST_F(WipeLayerTest, BadSlotsAndRangesAreReported)
{
  halvotest::TempFolder reports("reports");
  g_Ini.startupCompleted = 1;
  g_Ini.featureFlags.Allocate(4, __FILE__, __LINE__);
  *g_Ini.featureFlags.GetAt(CINI::kFeatureAskToContinue) = 1;
  g_Ini.options.Allocate(8, __FILE__, __LINE__);
  for (int i = 0; i < 8; ++i) *g_Ini.options.GetAt(i) = false;
  *g_Ini.options.GetAt(CINI::kOptionUserSaveFolder) = 1;
  g_Ini.userFolder = reports.Path().c_str();
  struct ROW {
    const char* name;
    std::function<void()> run;
    // max is exclusive, as the report's wording says, so kWipeMaxQuads + 1 admits kWipeMaxQuads
    // itself. The limit for rows follows from the columns, dividing kWipeMaxQuads by them, so that
    // rows times columns stays within it.
    int argument, min, max, value;
  } cases[] = {
      {"kind 6 slot 4",
       [&] {
         WIPE6_ARGS a = Kind6(true);
         a.slot = 4;
         WipeKind6Setup(a);
       },
       4, 0, 4, 4},
      {"kind 6 slot -1",
       [&] {
         WIPE6_ARGS a = Kind6(false);
         a.slot = -1;
         WipeKind6Setup(a);
       },
       4, 0, 4, -1},
      {"kind 6 columns",
       [&] {
         WIPE6_ARGS a = Kind6(true);
         a.columns = -2;
         WipeKind6Setup(a);
       },
       6, 0, kWipeMaxQuads + 1, -2},
      {"kind 6 rows past the indices",
       [&] {
         WIPE6_ARGS a = Kind6(true);
         a.columns = 1000;
         a.rows = 17;
         WipeKind6Setup(a);
       },
       7, 0, kWipeMaxQuads / 1000 + 1, 17},
      {"kind 7 layer count 32",
       [&] {
         WIPE7_ARGS a = Kind7(true);
         a.layerCount = 32;
         WipeKind7(a);
       },
       6, 0, 32, 32},
      {"kind 7 squares",
       [&] {
         WIPE7_ARGS a = Kind7(true);
         a.squaresPerLayer = 20000;
         WipeKind7(a);
       },
       5, 0, kWipeMaxQuads + 1, 20000},
      {"kind 8 slot 3",
       [&] {
         WIPE8_ARGS a = Kind8(true);
         a.slot = 3;
         WipeBlocks(a);
       },
       1, 0, 3, 3},
      {"kind 8 count",
       [&] {
         WIPE8_ARGS a = Kind8(true);
         a.count = -1;
         WipeBlocks(a);
       },
       7, 0, kWipeMaxQuads + 1, -1},
  };
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.name);
    // One answerer for each row, started before the call because the report's box holds the call
    // up until it is answered.
    halvotest::BoxAnswerer answer(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
    c.run();
    const halvotest::BoxSeen box = answer.Wait();
    ASSERT_TRUE(box.found);
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "%d 番目の引数は設定範囲を超えています。\n値は %d 以上 %d "
                  "未満で設定しなくてはいけません。\n現在の値は %d です。",
                  c.argument, c.min, c.max, c.value);
    // Only the beginning is compared, so whatever the report adds after the current value does not
    // matter.
    EXPECT_EQ(box.text.rfind(expected, 0), 0u) << box.text;
  }
  // The refused column and row counts were aimed at slot 1, so its empty polygon shows that the
  // ranges are checked before anything is built.
  EXPECT_EQ(g_Wipe6Slots[1].polygon.GetVertexBytes(), nullptr) << "a refused set-up builds nothing";
  g_Ini.startupCompleted = 0;
  g_Ini.featureFlags.Free();
  g_Ini.options.Free();
  g_Ini.userFolder.Clear();
}
