// Command group 1 as scripts run it: pictures loaded through the picture locator, drawn with
// blend preset 10 and as numbers, presented, captured and saved; the same script on the GDI
// display; the box-average reduction.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "ChildProcess.h"
#include "GdiPixels.h"
#include "PictureFiles.h"
#include "PictureWriter.h"
#include "Player.h"
#include "RunLoopFixture.h"
#include "TestWindow.h"
#include "commands/rect/RectListCodes.h"
#include "commands/sprite/GdiSpriteCommand.h"
#include "commands/sprite/SpriteCommand.h"
#include "commands/sprite/SpritePixels.h"
#include "elements/Sprite.h"
#include "graphics/cBitmap.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "game/Ini.h"
#include "script/ResultQueue.h"
#include <cstring>

using namespace halvotest;
using halvotest::ChildRun;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Both start-up methods fill the drawing target with this colour, so a pixel that no sprite
// touched must read back as 0x102030. StartDirect3D spells it as D3DCOLOR_XRGB(0x10, 0x20, 0x30)
// and the reveal test does the same; change all of them together.
constexpr uint32_t kClearRgb = 0x102030;
constexpr int kWidth = 320, kHeight = 240;
constexpr int kPictureX = 20, kPictureY = 30, kPictureSize = 8;
// The digit sheet is one row of 11 cells, 44 x 4 pixels: a frame for each of the ten digits and
// one more.
constexpr int kCell = 4, kDigitFrames = 11;
// The number 12 covers x 100 to 107 and y 50 to 53, clear of the picture at x 20 to 27 and y 30 to
// 37. Expected can therefore test the two areas one after the other, with no overlap to settle.
constexpr int kNumberX = 100, kNumberY = 50;

// Digit d's cell is one solid colour, different for every frame.
uint32_t DigitColour(int d)
{
  // Digit 1 gives 0xFF3440E6 and digit 2 gives 0xFF4840DC. Neighbouring frames differ by 20 in red
  // and 10 in blue, well past the tolerance of 2 used on GDI, so a wrong digit cannot pass for the
  // right one. The last frame, 10, has red 232 and blue 140, so no channel runs into the next.
  return 0xFF000000u | static_cast<uint32_t>(0x20 + d * 20) << 16 | 0x40u << 8 | static_cast<uint32_t>(0xF0 - d * 10);
}

Bytes DigitSheet()
{
  // The sheet starts as all zero pixels and the loop below overwrites every one of them. The index
  // steps by the whole sheet's width for each row: column 1 of row 2 in cell 3 is 2 * 44 + 3 * 4 +
  // 1 = 101.
  Picture sheet = SolidPicture(kCell * kDigitFrames, kCell, 0);
  for (int d = 0; d < kDigitFrames; ++d)
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x)
        sheet.pixels[static_cast<size_t>(y) * sheet.width + d * kCell + x] = DigitColour(d);
  std::vector<TrailerFrame> frames(kDigitFrames);
  // The frames differ in where their cell starts on the sheet: frame 2 at u = 8. The other fields
  // stay as TrailerFrame's construction leaves them.
  for (int d = 0; d < kDigitFrames; ++d) frames[d].u = static_cast<uint16_t>(d * kCell);
  return Joined(PngFile(sheet), AnimTrailer(kCell, kCell, frames));
}

// A saved picture read back as 0x00RRGGBB, rows top to bottom.
Picture ReadBmp(const std::string& path)
{
  // When the file cannot be loaded or locked, the picture goes back as constructed, with no
  // pixels. Callers must therefore compare the size before they read a pixel, as ExpectScene and
  // ExpectTopLeft do.
  Picture out;
  CBITMAP bmp;
  if (!bmp.LoadFile(path.c_str()) || !bmp.Lock(CRECT())) return out;
  out.width = bmp.GetWidth();
  out.height = bmp.GetHeight();
  // Whole bytes a pixel: 3 for a 24-bit file, 4 for a 32-bit one. Below 3 there are no separate
  // colour bytes to read, and every pixel becomes the marker value.
  const int bytes = bmp.GetBitsPerPixel() / 8;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // The bytes lie blue, green, red in memory, so p[2] is the red that goes to the top of
      // 0x00RRGGBB. The fourth byte of a 32-bit pixel is left out. The marker 0xDEADBEEF has bits
      // above the 24 colour bits, which no pixel that could be read gives.
      const unsigned char* p = bmp.GetPixelBuffer().GetPixelAddress(x, y, true);
      out.pixels.push_back(p && bytes >= 3 ? (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) : 0xDEADBEEFu);
    }
  bmp.Unlock();
  return out;
}

// Fixture for both back ends: SetUp makes the window and the picture files but no display, so a
// test calls StartDirect3D or StartGdi before it runs a script. Scene, Expected and ExpectScene
// are shared, which holds both displays to the same picture. TearDown takes both back ends down
// whichever one was started.
class SpriteCommandTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    // The base fixture comes first: folder_, into which the pictures below are written, belongs to
    // it.
    RunLoopTest::SetUp();
    window_ = lumentest::MakeWindow(kWidth, kHeight, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, "sprites");
    ASSERT_NE(window_, nullptr);
    // With this folder set, scripts can name their pictures without a path, as Scene does with
    // pic.png.
    g_Environment.folders.picture = folder_.Path().c_str();
    picture_ = PatternPicture(kPictureSize, kPictureSize, false);
    // A single record with a cell of the picture's full size is enough to make pic.png an
    // animation; the Direct3D scene checks the sprite's animated flag for it.
    std::vector<TrailerFrame> one(1);
    SaveImage("pic.png", Joined(PngFile(picture_), AnimTrailer(kPictureSize, kPictureSize, one)));
    SaveImage("digits.png", DigitSheet());
  }
  void TearDown() override
  {
    // The sprites are emptied while the displays still exist, because their pictures belong to
    // them: textures on Direct3D, soft sprites on GDI.
    for (int i = 0; i < kSpriteArraySize; ++i) SpriteAt(i).Reset();
    RunLoopTest::TearDown();
    g_DGraphics.Release();
    // The GDI display lets go of its back buffer and its drawing target before the sprite behind
    // both is reset, so that neither pointer is left on an emptied sprite.
    g_GdiGraphics.SetBackBuffer(nullptr);
    g_GdiGraphics.SetDrawTarget(nullptr);
    g_GdiBackBuffer.Reset();
    g_Environment.folders.picture.Clear();
    g_Ini.options.Free();
    // The window goes last since both displays are created on it. The check is needed because
    // Google Test runs TearDown even when an assertion ended SetUp early, for instance when
    // MakeWindow returned null.
    if (window_) DestroyWindow(window_);
  }
  void StartDirect3D()
  {
    // An empty option list leaves GDI drawing off, which sends the sprite statements to the
    // Direct3D device. It also drops a GDI option set earlier in the same test.
    SetOptions({});
    ASSERT_TRUE(g_DGraphics.Create(window_, kWidth, kHeight, 32, DGFLAG_ENGINE, 60)) << g_DGraphics.GetError();
    ASSERT_TRUE(g_DGraphics.Clear(D3DCOLOR_XRGB(0x10, 0x20, 0x30), D3DCLEAR_TARGET));
  }
  void StartGdi()
  {
    // This option decides which form of each statement runs, and Screen asks for it too, so it is
    // set before any script starts.
    SetOptions({CINI::kOptionGdiDrawing});
    ASSERT_TRUE(g_GdiGraphics.Create(window_, kWidth, kHeight, 60));
    // The back buffer must have its pixels before it becomes the back buffer and the drawing
    // target. Both point at the same sprite, so drawing goes to the screen until a script sets
    // another target.
    ASSERT_TRUE(g_GdiGraphics.CreateSprite(&g_GdiBackBuffer, kWidth, kHeight, 32));
    g_GdiGraphics.SetBackBuffer(&g_GdiBackBuffer);
    g_GdiGraphics.SetDrawTarget(&g_GdiBackBuffer);
    CBITMAP& back = g_GdiBackBuffer.GetBitmap();
    ASSERT_TRUE(back.Lock(CRECT()));
    // The clear colour is written pixel by pixel here, as opaque 32-bit values. Copying 4 bytes to
    // each address relies on the depth of 32 asked for in CreateSprite above.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t clear = 0xFF000000u | kClearRgb;
        std::memcpy(back.GetPixelBuffer().GetPixelAddress(x, y, true), &clear, 4);
      }
    back.Unlock();
  }
  // The scene of both back ends: the picture at its place with preset 10, the number 12 with
  // the digit cells, a present, the capture and the saved file.
  std::vector<Statement> Scene(const std::string& saved)
  {
    // The first eight statements end with the present, and ScreenshotsAndThumbnailAtThePresent
    // cuts the list there by count, so a statement added before the present has to change that
    // count. Sprite 2 is created with size 0 x 0, which gives it the back buffer's size, 320 x
    // 240; the screen is captured into it and saved from it.
    return {
        Code(CMD_SPRITE_LOAD, {Spr(0), S("pic.png")}),
        Code(CMD_SPRITE_SET_BLEND, {Spr(0), I(BLENDPRESET_COPY)}),
        Code(CMD_SPRITE_SET_POSITION, {Spr(0), I(kPictureX), I(kPictureY)}),
        Code(CMD_SPRITE_DRAW, {Spr(0), B(false), B(false), B(false), I(0)}),
        Code(CMD_SPRITE_LOAD, {Spr(1), S("digits.png")}),
        Code(CMD_SPRITE_SET_BLEND, {Spr(1), I(BLENDPRESET_COPY)}),
        Code(CMD_SPRITE_DRAW_NUMBER, {Spr(1), B(true), B(false), I(0), I(12), I(kNumberX), I(kNumberY), I(0), I(0)}),
        Code(CMD_SCREEN_PRESENT, {B(false)}),
        Code(CMD_SPRITE_CREATE, {Spr(2), I(0), I(0), B(false), B(true)}),
        Code(CMD_SPRITE_CAPTURE_SCREEN, {Spr(2)}),
        Code(CMD_SPRITE_SAVE_TEXTURE, {Spr(2), S(saved)})};
  }
  // What the scene must show at (x, y).
  uint32_t Expected(int x, int y) const
  {
    // Each area is mapped back to its source, and alpha is masked off because ReadBmp returns
    // colour alone. Pixel (25, 33) must show picture pixel (5, 3); pixel (105, 51) lies in the
    // second digit cell and must be 0x4840DC, the colour of digit 2.
    if (x >= kPictureX && x < kPictureX + kPictureSize && y >= kPictureY && y < kPictureY + kPictureSize)
      return picture_.At(x - kPictureX, y - kPictureY) & 0xFFFFFFu;
    // The number 12 takes two cells side by side, with the 1 at its left edge; to the right of the
    // second cell the clear colour must show again.
    if (y >= kNumberY && y < kNumberY + kCell) {
      if (x >= kNumberX && x < kNumberX + kCell) return DigitColour(1) & 0xFFFFFFu;
      if (x >= kNumberX + kCell && x < kNumberX + 2 * kCell) return DigitColour(2) & 0xFFFFFFu;
    }
    return kClearRgb;
  }
  void ExpectScene(const Picture& saved, int tolerance)
  {
    // The size is asserted first: At is then called only for coordinates inside the saved picture.
    ASSERT_EQ(saved.width, kWidth);
    ASSERT_EQ(saved.height, kHeight);
    // Every wrong pixel is counted but only the first five are printed, so a scene that is wrong
    // all over gives a short report. The count goes up inside the condition, after NearColour has
    // failed.
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!NearColour(saved.At(x, y), Expected(x, y), tolerance) && ++wrong <= 5)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << Hex(saved.At(x, y)) << ", expected "
                        << Hex(Expected(x, y));
    EXPECT_EQ(wrong, 0);
  }

  HWND window_ = nullptr;
  Picture picture_;
};

TEST_F(SpriteCommandTest, SceneCapturedAndSavedOnDirect3D)
{
  StartDirect3D();
  const std::string saved = folder_ / "direct3d.bmp";
  ASSERT_EQ(RunStatements("scene", Scene(saved)), COMMAND_END);
  EXPECT_TRUE(SpriteAt(0).animated);
  // No tolerance is needed here: blend preset 10 is source times one plus destination times zero,
  // so the picture's colours arrive unchanged.
  ExpectScene(ReadBmp(saved), 0);
}

TEST_F(SpriteCommandTest, SameSceneOnTheGdiDisplay)
{
  StartGdi();
  const std::string saved = folder_ / "gdi.bmp";
  ASSERT_EQ(RunStatements("scene", Scene(saved)), COMMAND_END);
  // On GDI the picture is held in the sprite's soft half. Checking both halves shows that the
  // statement took the GDI form instead of loading a texture as well.
  EXPECT_FALSE(SpriteAt(0).soft.IsEmpty());
  EXPECT_TRUE(SpriteAt(0).texture.IsEmpty()) << "the Direct3D half stays empty";
  // The same scene may differ by 2 in a channel here, where Direct3D must match exactly.
  ExpectScene(ReadBmp(saved), 2);
}

// A picture of three 4 x 4 frames whose records carry every field the queries read.
Bytes AnimatedSheet()
{
  // Each field gets numbers of its own, so a query that reads the wrong field or the wrong frame
  // is caught. Frame 1 is at (11, 12) with u = 4, value 101, flag 1, real 1.5 and text "frame1";
  // frame 2 is at (21, 22) with u = 8, value 102, flag 0 and real 2.5.
  std::vector<TrailerFrame> frames(3);
  for (int i = 0; i < 3; ++i) {
    frames[i].x = static_cast<int16_t>(i * 10 + 1);
    frames[i].y = static_cast<int16_t>(i * 10 + 2);
    frames[i].u = static_cast<uint16_t>(i * kCell);
    frames[i].v = 0;
    frames[i].value = 100 + i;
    frames[i].flag = i % 2;
    frames[i].real = 0.5f + i;
    frames[i].text = "frame" + std::to_string(i);
  }
  return Joined(PngFile(PatternPicture(3 * kCell, kCell, false)), AnimTrailer(kCell, kCell, frames));
}

// Makes the fixture's variables public for the case tables. Their lambdas sit in a class derived
// from this one and reach the fixture through a reference to this type, which C++ does not allow
// for protected members.
class SpriteStatementTest : public SpriteCommandTest {
public:
  using RunLoopTest::Bool;
  using RunLoopTest::Float;
  using RunLoopTest::Font;
  using RunLoopTest::Int;
  using RunLoopTest::RectAt;
  using RunLoopTest::RectList;
  using RunLoopTest::SpriteAt;
  using RunLoopTest::Str;
  Picture& PictureOfTest() { return picture_; }
  std::string Path(const std::string& name) { return folder_ / name; }

protected:
  void SetUp() override
  {
    SpriteCommandTest::SetUp();
    SaveImage("anim.png", AnimatedSheet());
    // The file holds "pic.png", a line end, then "digits.png" with nothing after it. A reader that
    // takes a line only at its line feed would lose the second picture.
    ASSERT_TRUE(WriteFileBytes(folder_ / "list.txt", Bytes{'p', 'i', 'c', '.', 'p', 'n', 'g', '\r', '\n', 'd', 'i', 'g',
                                                           'i', 't', 's', '.', 'p', 'n', 'g'}));
  }
  void TearDown() override
  {
    // The lock is a global that outlives the fixture, and several tests set it to 1; clearing it
    // here keeps it from reaching the next test.
    g_SystemLock = 0;
    SpriteCommandTest::TearDown();
  }
};

Statement LoadAnim(int i = 0) { return Code(CMD_SPRITE_LOAD, {Spr(i), S("anim.png")}); }

// Every statement of the group on the Direct3D device: arguments in, results and variables out.
TEST_F(SpriteStatementTest, EveryStatementOnDirect3D)
{
  StartDirect3D();
  using T = SpriteStatementTest;
  const std::string picturePath = folder_ / "pic.png";
  // One row of the table: before prepares variables once the sprites are emptied, statements run
  // as one script, and check looks at the result queue and the variables. A row without before
  // leaves it null, and the loop skips it.
  struct CASE {
    const char* name;
    std::vector<Statement> statements;
    std::function<void(T&)> check;
    std::function<void(T&)> before = nullptr;
  };
  const std::vector<CASE> cases = {
    {"load and total frames", {LoadAnim(), Code(CMD_SPRITE_GET_TOTAL_FRAMES, {Spr(0)})},
     [](T& t) { EXPECT_EQ(g_ResultQueue.staging.intValue, 3); EXPECT_TRUE(t.SpriteAt(0).animated); }},
    {"current frame", {LoadAnim(), Code(CMD_SPRITE_GET_CURRENT_FRAME, {Spr(0)})},
     [](T&) { EXPECT_EQ(g_ResultQueue.staging.intValue, 0); }},
    {"frame origin", {LoadAnim(), Code(CMD_SPRITE_GET_FRAME_ORIGIN, {Spr(0), I(1), G(0), G(1)})},
     [](T& t) { EXPECT_EQ(t.Int(0), 11); EXPECT_EQ(t.Int(1), 12); }},
    {"frame rects appended to a list", {LoadAnim(), Code(CMD_SPRITE_GET_FRAME_RECT, {Spr(0), Rl()})},
     [](T& t) {
       // The list already held the rect added by this row's before step, so three frames make four
       // entries and frame i is at index i + 1. Index 3 is therefore frame 2, whose x is 2 * 10 +
       // 1 = 21.
       ASSERT_EQ(t.RectList().GetCount(), 4);
       EXPECT_EQ(t.RectList().GetRect(0).left, 100) << "what the list held stays first";
       EXPECT_EQ(t.RectList().GetRect(1).left, 1);
       EXPECT_EQ(t.RectList().GetRect(3).left, 21);
     },
     [](T& t) { t.RectList().Add(100, 100, 110, 110); }},
    {"frame rect into a rect", {LoadAnim(), Code(CMD_SPRITE_GET_FRAME_RECT, {Spr(0), I(2), Rc(0)})},
     [](T& t) { EXPECT_EQ(t.RectAt(0).left, 21); EXPECT_EQ(t.RectAt(0).bottom, 22 + kCell); }},
    {"frame rect into four ints", {LoadAnim(), Code(CMD_SPRITE_GET_FRAME_RECT, {Spr(0), I(1), G(0), G(1), G(2), G(3)})},
     [](T& t) { EXPECT_EQ(t.Int(0), 11); EXPECT_EQ(t.Int(1), 12); EXPECT_EQ(t.Int(2), 11 + kCell); EXPECT_EQ(t.Int(3), 12 + kCell); }},
    {"frame range set and read", {LoadAnim(), Code(CMD_SPRITE_SET_FRAME_RANGE, {Spr(0), I(1), I(2)}),
                                  Code(CMD_SPRITE_GET_FRAME_RANGE, {Spr(0), G(0), G(1)})},
     [](T& t) { EXPECT_EQ(t.Int(0), 1); EXPECT_EQ(t.Int(1), 2); }},
    {"cell size", {LoadAnim(), Code(CMD_SPRITE_GET_CELL_SIZE, {Spr(0), G(0), G(1)})},
     [](T& t) { EXPECT_EQ(t.Int(0), kCell); EXPECT_EQ(t.Int(1), kCell); }},
    {"cell origin", {LoadAnim(), Code(CMD_SPRITE_GET_FRAME_ORIGIN2, {Spr(0), I(2), G(0), G(1)})},
     [](T& t) { EXPECT_EQ(t.Int(0), 2 * kCell); EXPECT_EQ(t.Int(1), 0); }},
    {"sheet rect", {LoadAnim(), Code(CMD_SPRITE_GET_FRAME_RECT_VAR, {Spr(0), I(1), Rc(0)})},
     [](T& t) { EXPECT_EQ(t.RectAt(0).left, kCell); EXPECT_EQ(t.RectAt(0).right, 2 * kCell); }},
    // The rect-list group reads the same frames from the sprite's animation.
    {"rect list from the frames", {LoadAnim(), Code(CMD_RECT_LIST_FROM_ANIMATION, {Rl(), Spr(0), I(1), I(2)})},
     [](T& t) {
       // The range 1 to 2 includes both ends, so two rects come back, placed at the frames' own x:
       // 11 and 21.
       ASSERT_EQ(t.RectList().GetCount(), 2);
       EXPECT_EQ(t.RectList().GetRect(0).left, 11);
       EXPECT_EQ(t.RectList().GetRect(1).left, 21);
     }},
    {"rect list from the sheet", {LoadAnim(), Code(CMD_RECT_LIST_FROM_ANIMATION2, {Rl(), Spr(0), I(0), I(-1)})},
     [](T& t) {
       // A last frame of -1 means up to the end, which gives all three frames. This statement
       // takes the cells' place on the sheet, not the frames' x: cell 1 runs from 4 to 8, where
       // the row above has 11.
       ASSERT_EQ(t.RectList().GetCount(), 3);
       EXPECT_EQ(t.RectList().GetRect(1).left, kCell);
       EXPECT_EQ(t.RectList().GetRect(1).right, 2 * kCell);
     }},
    {"frame flag", {LoadAnim(), Code(CMD_SPRITE_GET_FRAME_FLAG, {Spr(0), I(1)})},
     [](T&) { EXPECT_EQ(g_ResultQueue.staging.boolValue, 1); }},
    {"frame float", {LoadAnim(), Code(CMD_SPRITE_GET_FRAME_FLOAT, {Spr(0), I(2)})},
     [](T&) { EXPECT_FLOAT_EQ(g_ResultQueue.staging.floatValue, 2.5f); }},
    {"frame int", {LoadAnim(), Code(CMD_SPRITE_GET_FRAME_INT, {Spr(0), I(2)})},
     [](T&) { EXPECT_EQ(g_ResultQueue.staging.intValue, 102); }},
    {"frame text", {LoadAnim(), Code(CMD_SPRITE_GET_FRAME_TEXT, {Spr(0), I(1)})},
     [](T&) { EXPECT_STREQ(g_ResultQueue.staging.stringValue.GetString(), "frame1"); }},
    {"font", {Code(CMD_SPRITE_SET_FONT, {Spr(0), Fnt()})}, [](T& t) { EXPECT_EQ(t.SpriteAt(0).font, &t.Font()); }},
    {"reset", {LoadAnim(), Code(CMD_SPRITE_RESET, {Spr(0)})},
     [](T& t) { EXPECT_TRUE(t.SpriteAt(0).texture.IsEmpty()); EXPECT_FALSE(t.SpriteAt(0).animated); }},
    {"release to the end", {LoadAnim(0), LoadAnim(1), LoadAnim(2), Code(CMD_SPRITE_RELEASE, {Spr(1), I(0)})},
     [](T& t) {
       // With 0 as its second argument the release runs from the given sprite onwards: 1 and 2 are
       // emptied, while 0 lies before the start and keeps its picture.
       EXPECT_FALSE(t.SpriteAt(0).texture.IsEmpty());
       EXPECT_TRUE(t.SpriteAt(1).texture.IsEmpty());
       EXPECT_TRUE(t.SpriteAt(2).texture.IsEmpty());
     }},
    {"cross-fade", {LoadAnim(0), LoadAnim(1), Code(CMD_SPRITE_START_EFFECT, {Spr(0), Spr(1), I(100)}),
                    Code(CMD_SPRITE_HAS_EFFECT, {Spr(0)})},
     [](T&) { EXPECT_EQ(g_ResultQueue.staging.boolValue, 1); }},
    {"empty", {Code(CMD_SPRITE_IS_EMPTY, {Spr(3)})}, [](T&) { EXPECT_EQ(g_ResultQueue.staging.boolValue, 1); }},
    {"list, last line without a line feed", {Code(CMD_SPRITE_LOAD_LIST, {Spr(0), S("list.txt")})},
     [](T& t) {
       // The list fills elements from the given sprite on, one for each line: pic.png into 0 and
       // digits.png into 1.
       EXPECT_EQ(g_ResultQueue.staging.boolValue, 1);
       EXPECT_FALSE(t.SpriteAt(0).texture.IsEmpty());
       EXPECT_TRUE(t.SpriteAt(1).animated) << "digits.png, the line without a line feed";
     }},
    {"blend preset 10", {LoadAnim(), Code(CMD_SPRITE_SET_BLEND, {Spr(0), I(BLENDPRESET_COPY)})},
     [](T& t) { EXPECT_EQ(t.SpriteAt(0).sprite.m_SrcBlend, D3DBLEND_ONE); EXPECT_EQ(t.SpriteAt(0).sprite.m_DestBlend, D3DBLEND_ZERO); }},
    {"vertex colour of all four", {LoadAnim(), Code(CMD_SPRITE_SET_VERTEX_COLOR, {Spr(0), I(-1), I(0x80), I(1), I(2), I(3)})},
     [](T& t) { for (int i = 0; i < 4; ++i) EXPECT_EQ(t.SpriteAt(0).sprite.GetCorner(i).diffuse, 0x80010203u); }},
    {"position", {LoadAnim(), Code(CMD_SPRITE_SET_POSITION, {Spr(0), I(10), I(-3)}), Code(CMD_SPRITE_GET_POSITION, {Spr(0), G(0), G(1)})},
     [](T& t) { EXPECT_EQ(t.Int(0), 10); EXPECT_EQ(t.Int(1), -3); }},
    {"source rect", {LoadAnim(), Code(CMD_SPRITE_SET_SOURCE_RECT, {Spr(0), I(4), I(0), I(8), I(4)}),
                     Code(CMD_SPRITE_GET_VERTEX_UV, {Spr(0), I(3), G(0), G(1)})},
     [](T& t) { EXPECT_EQ(t.Int(0), 8); EXPECT_EQ(t.Int(1), 4); }},
    {"source rect from a variable", {LoadAnim(), Code(CMD_SPRITE_SET_SOURCE_RECT_VAR, {Spr(0), Rc(0)}),
                                     Code(CMD_SPRITE_GET_VERTEX_UV, {Spr(0), I(0), G(0), G(1)})},
     [](T& t) { EXPECT_EQ(t.Int(0), 2); EXPECT_EQ(t.Int(1), 1); }, [](T& t) { t.RectAt(0) = CRECT(2, 1, 6, 3); }},
    {"angle", {LoadAnim(), Code(CMD_SPRITE_SET_ANGLE, {Spr(0), F(30.0f)}), Code(CMD_SPRITE_GET_ANGLE, {Spr(0)})},
     [](T&) { EXPECT_FLOAT_EQ(g_ResultQueue.staging.floatValue, 30.0f); }},
    {"scale", {LoadAnim(), Code(CMD_SPRITE_SET_SCALE, {Spr(0), F(2.0f), F(0.5f)}), Code(CMD_SPRITE_GET_SCALE, {Spr(0), Gf(0), Gf(1)})},
     [](T& t) { EXPECT_FLOAT_EQ(t.Float(0), 2.0f); EXPECT_FLOAT_EQ(t.Float(1), 0.5f); }},
    {"vertex texture point", {LoadAnim(), Code(CMD_SPRITE_SET_VERTEX_UV, {Spr(0), I(1), I(6), I(2)}),
                              Code(CMD_SPRITE_GET_VERTEX_UV, {Spr(0), I(1), G(0), G(1)})},
     [](T& t) { EXPECT_EQ(t.Int(0), 6); EXPECT_EQ(t.Int(1), 2); }},
    {"vertex position", {LoadAnim(), Code(CMD_SPRITE_SET_VERTEX_POS, {Spr(0), I(2), I(7), I(9)}),
                         Code(CMD_SPRITE_GET_VERTEX_POS, {Spr(0), I(2), G(0), G(1)})},
     [](T& t) { EXPECT_EQ(t.Int(0), 7); EXPECT_EQ(t.Int(1), 9); }},
    {"texture from another", {LoadAnim(0), Code(CMD_SPRITE_CREATE, {Spr(2), I(4), I(4), B(false), B(false)}),
                              Code(CMD_SPRITE_SET_TEXTURE_FROM, {Spr(2), Spr(0)})},
     [](T& t) { EXPECT_TRUE(t.SpriteAt(2).animated); EXPECT_EQ(t.SpriteAt(2).sprite.GetTexture(0), &t.SpriteAt(0).texture); }},
    {"centre", {LoadAnim(), Code(CMD_SPRITE_SET_CENTER, {Spr(0), I(3), I(5)}), Code(CMD_SPRITE_GET_CENTER, {Spr(0), G(0), G(1)})},
     [](T& t) { EXPECT_EQ(t.Int(0), 3); EXPECT_EQ(t.Int(1), 5); }},
    {"file name", {LoadAnim(), Code(CMD_SPRITE_GET_FILE_NAME, {Spr(0)})},
     [](T&) { EXPECT_STREQ(g_ResultQueue.staging.stringValue.GetString(), "anim.png"); }},
    {"texture memory", {Code(CMD_GET_TEXTURE_MEMORY, {})}, [](T&) { EXPECT_GE(g_ResultQueue.staging.intValue, 0); }},
    {"load by path", {Code(CMD_SPRITE_LOAD_IMAGE, {Spr(0), B(true), S(picturePath)})},
     [](T& t) {
       // pic.png does carry an animation trailer, and CMD_SPRITE_LOAD makes an animated sprite of
       // it. Loading by path takes the picture alone, so the flag must stay off.
       EXPECT_FALSE(t.SpriteAt(0).texture.IsEmpty());
       EXPECT_FALSE(t.SpriteAt(0).animated);
     }},
    {"create at the back buffer's size", {Code(CMD_SPRITE_CREATE, {Spr(0), I(0), I(0), B(false), B(true)})},
     [](T& t) { EXPECT_EQ(t.SpriteAt(0).GetImageWidth(), kWidth); EXPECT_EQ(t.SpriteAt(0).GetImageHeight(), kHeight); }},
  };
  // The counter gives each row a script name of its own: case0, case1 and so on.
  int number = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = "case" + std::to_string(number++);
    // All rows share one device and one fixture, so the sprites and the rect list are emptied
    // before each. Otherwise "empty" or the count of four in the appended list would depend on the
    // rows before them. The before step must come after this, or its rect would be cleared away.
    for (int i = 0; i < kSpriteArraySize; ++i) SpriteAt(i).Reset();
    RectList().Clear();
    if (c.before) c.before(*this);
    ASSERT_EQ(RunStatements(script, c.statements), COMMAND_END);
    c.check(*this);
  }
}

// The picture reduced as the reduction copy must: truncated means of each box.
Picture Reduced(const Picture& source, int w, int h)
{
  Picture out = SolidPicture(w, h, 0);
  std::vector<uint32_t> from(source.pixels.begin(), source.pixels.end());
  // Every source pixel is made opaque before the means are taken, and alpha is masked off the
  // result, so only the colour means are compared.
  for (uint32_t& p : from) p |= 0xFF000000u;
  std::vector<uint32_t> into(static_cast<size_t>(w) * h);
  // The expected pixels come from the engine's own reduction, so these cases test that the
  // statements hand it the right pixels and rectangles. The arithmetic itself is held to worked
  // numbers in BoxMeansAreTruncated.
  ReduceByBoxAverage(into.data(), w, h, from.data(), source.width, source.height);
  for (size_t i = 0; i < into.size(); ++i) out.pixels[i] = into[i] & 0xFFFFFFu;
  return out;
}

// The saved file may be larger than the expected picture; what lies beyond the expected size is
// not compared. A mismatch ends the method at the first wrong pixel, shown in hexadecimal.
void ExpectTopLeft(const Picture& saved, const Picture& expected)
{
  ASSERT_GE(saved.width, expected.width);
  ASSERT_GE(saved.height, expected.height);
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      ASSERT_EQ(Hex(saved.At(x, y)), Hex(expected.At(x, y) & 0xFFFFFFu)) << "(" << x << ", " << y << ")";
}

// Pixel copies between sprites, the reduction and drawing into a render target under the lock;
// each result saved and read back.
TEST_F(SpriteStatementTest, CopiesReductionsAndRenderTargets)
{
  StartDirect3D();
  const Statement loadPicture = Code(CMD_SPRITE_LOAD, {Spr(0), S("pic.png")});
  // One row: whatever its statements do, the result must end up in sprite 1, because the loop adds
  // a statement that saves that sprite and compares the file with expected.
  struct CASE {
    const char* name;
    std::vector<Statement> statements;
    Picture expected;
    std::function<void(SpriteStatementTest&)> before = nullptr;
  };
  const std::vector<CASE> cases = {
      {"copy of a rectangle",
       {loadPicture, Code(CMD_SPRITE_CREATE, {Spr(1), I(8), I(8), B(false), B(true)}),
        Code(CMD_SPRITE_COPY_RECT, {Spr(1), Spr(0), I(0), I(0), I(8), I(8), I(0), I(0), I(8), I(8)})},
       picture_},
      {"copy of rectangle variables",
       {loadPicture, Code(CMD_SPRITE_CREATE, {Spr(1), I(8), I(8), B(false), B(true)}),
        Code(CMD_SPRITE_COPY_RECT_VAR, {Spr(1), Spr(0), Rc(0), Rc(1)})},
       picture_,
       [](SpriteStatementTest& t) {
         // Variable 0 is the destination and variable 1 the source; here both are the full 8 x 8,
         // so the copy must equal the picture.
         t.RectAt(0) = CRECT(0, 0, 8, 8);
         t.RectAt(1) = CRECT(0, 0, 8, 8);
       }},
      {"reduction by half",
       {loadPicture, Code(CMD_SPRITE_CREATE, {Spr(1), I(4), I(4), B(false), B(true)}),
        Code(CMD_SPRITE_STRETCH_COPY, {Spr(1), Spr(0), I(0), I(0), I(4), I(4), I(0), I(0), I(8), I(8)})},
       Reduced(picture_, 4, 4)},
      {"reduction of rectangle variables",
       {loadPicture, Code(CMD_SPRITE_CREATE, {Spr(1), I(3), I(2), B(false), B(true)}),
        Code(CMD_SPRITE_STRETCH_COPY_VAR, {Spr(1), Spr(0), Rc(0), Rc(1)})},
       Reduced(picture_, 3, 2),
       [](SpriteStatementTest& t) {
         // The destination is 3 x 2 and the source 8 x 8. As 8 does not divide by 3, this row also
         // covers a reduction whose ratio is not a whole number.
         t.RectAt(0) = CRECT(0, 0, 3, 2);
         t.RectAt(1) = CRECT(0, 0, 8, 8);
       }},
      {"drawing into a render target",
       {loadPicture, Code(CMD_SPRITE_SET_BLEND, {Spr(0), I(BLENDPRESET_COPY)}),
        Code(CMD_SPRITE_CREATE, {Spr(2), I(16), I(16), B(true), B(true)}), Code(CMD_SPRITE_GET_RENDER_TARGET, {Spr(3)}),
        Code(CMD_SPRITE_SET_RENDER_TARGET, {Spr(2)}),
        Code(CMD_SPRITE_DRAW, {Spr(0), B(false), B(false), B(false), I(0)}),
        Code(CMD_SPRITE_SET_RENDER_TARGET, {Spr(3)}), Code(CMD_SPRITE_RELEASE_SURFACE, {Spr(2)}),
        Code(CMD_SPRITE_RELEASE_SURFACE, {Spr(3)}),
        // The render target read back through the reduction at equal size.
        Code(CMD_SPRITE_CREATE, {Spr(1), I(8), I(8), B(false), B(true)}),
        Code(CMD_SPRITE_STRETCH_COPY, {Spr(1), Spr(2), I(0), I(0), I(8), I(8), I(0), I(0), I(8), I(8)})},
       picture_,
       [](SpriteStatementTest&) { g_SystemLock = 1; }},
  };
  int number = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < kSpriteArraySize; ++i) SpriteAt(i).Reset();
    // The lock is off for each row unless its before step raises it. The render-target row does:
    // its statements need the lock. That row also keeps the screen's target in sprite 3, draws
    // into sprite 2, then puts the screen back before both surfaces are released.
    g_SystemLock = 0;
    if (c.before) c.before(*this);
    const std::string saved = folder_ / ("copy" + std::to_string(number) + ".bmp");
    // The table is constant, so the save of sprite 1 is added to a copy of the row's statements.
    std::vector<Statement> statements = c.statements;
    statements.push_back(Code(CMD_SPRITE_SAVE_TEXTURE, {Spr(1), S(saved)}));
    ASSERT_EQ(RunStatements("copy" + std::to_string(number++), statements), COMMAND_END);
    ExpectTopLeft(ReadBmp(saved), c.expected);
  }
  // The screen is back as the target and untouched by the drawing into the sprite.
  EXPECT_EQ(Hex(ReadBack(g_DGraphics.GetDevice()).At(2, 2)), Hex(kClearRgb));
}

// Run in a child by the test below: a render-target statement without the system lock.
TEST_F(SpriteStatementTest, DISABLED_RenderTargetWithoutTheLock)
{
  StartDirect3D();
  // The lock is left at 0 and no result is checked, because this statement ends the whole process.
  // Google Test skips names that begin with DISABLED_ in a normal run, so it does not take the
  // other tests down with it.
  RunStatements("nolock", {Code(CMD_SPRITE_GET_RENDER_TARGET, {Spr(0)})});
}

TEST(SpriteRenderTarget, WithoutTheSystemLockTheRunEndsWithTheReportAndExitMinusOne)
{
  // The child finds its test by this text, fixture and name together; if either is renamed, the
  // text must follow.
  const ChildRun run = RunTestInChild("SpriteStatementTest.DISABLED_RenderTargetWithoutTheLock", "ランタイムエラー");
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.ended);
  EXPECT_NE(run.box.text.find(kNotSystemLockedMessage), std::string::npos) << run.box.text;
  // A process exit code is unsigned, so -1 comes back as 0xFFFFFFFF and has to be converted before
  // it is compared.
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));
}

// The menu's screenshot and the save screen's thumbnail, taken by the next present.
TEST_F(SpriteStatementTest, ScreenshotsAndThumbnailAtThePresent)
{
  StartDirect3D();
  std::string shots = folder_.Path();
  shots.pop_back();  // the screenshot folder has no closing backslash
  g_Environment.folders.screenshot = shots.c_str();
  // One byte is enough: the file is there to take the number 0001, and its content plays no part.
  // It makes the second screenshot step over a number in use.
  ASSERT_TRUE(WriteFileBytes(folder_ / "ScreenShot0001.bmp", Bytes{'x'}));
  std::vector<Statement> scene = Scene(folder_ / "unused.bmp");
  scene.resize(8);  // up to the present
  // Guards the count of eight: if a statement is added to Scene or taken out before the present,
  // the test stops here instead of running a wrong script.
  ASSERT_EQ(scene.back().code, CMD_SCREEN_PRESENT);
  // The request only marks the capture as wanted; the present inside the script takes it.
  // IsPending is false again once the file has been written.
  g_Environment.capture.RequestScreenshot();
  ASSERT_EQ(RunStatements("shot0", scene), COMMAND_END);
  EXPECT_FALSE(g_Environment.capture.IsPending());
  const Picture first = ReadBmp(folder_ / "ScreenShot0000.bmp");
  // ReadBmp gives back colours and no depth, so the file is loaded once more to check that it has
  // 24 bits a pixel.
  CBITMAP header;
  ASSERT_TRUE(header.LoadFile((folder_ / "ScreenShot0000.bmp").c_str()));
  EXPECT_EQ(header.GetBitsPerPixel(), 24);
  ExpectScene(first, 0);

  // 0000 was written by the first run and 0001 is the one-byte file, so the next free number is
  // 0002.
  g_Environment.capture.RequestScreenshot();
  ASSERT_EQ(RunStatements("shot1", {Code(CMD_SCREEN_PRESENT, {B(false)})}), COMMAND_END);
  EXPECT_EQ(ReadBmp(folder_ / "ScreenShot0002.bmp").width, kWidth) << "0001 was taken";

  // The thumbnail is not written to a file: it stays in the capture state, where its size is read.
  g_Environment.capture.RequestThumbnail();
  ASSERT_EQ(RunStatements("shot2", {Code(CMD_SCREEN_PRESENT, {B(false)})}), COMMAND_END);
  EXPECT_FALSE(g_Environment.capture.IsPending());
  EXPECT_EQ(g_Environment.capture.thumbnail.GetWidth(), CAPTURESTATE::kThumbnailWidth);
  EXPECT_EQ(g_Environment.capture.thumbnail.GetHeight(), CAPTURESTATE::kThumbnailHeight);
  // TearDown clears the picture folder but not this one, so the test that set it clears it.
  g_Environment.folders.screenshot.Clear();
}

// The GDI twin where it differs: the soft sprite's state, the statements without a software
// form advancing at once.
TEST_F(SpriteStatementTest, GdiTwinStatements)
{
  StartGdi();
  using T = SpriteStatementTest;
  // One row of the GDI table. It has no before step; the lock is raised for every row in the loop
  // instead.
  struct CASE {
    const char* name;
    std::vector<Statement> statements;
    std::function<void(T&)> check;
  };
  // In the first row the statements have no GDI form, and each must hand over to the next. The
  // frame count at the end proves it: the result is 3 only if the script got that far and sprite 0
  // still has its animation.
  const std::vector<CASE> cases = {
      {"transitions advance without drawing",
       {LoadAnim(0), LoadAnim(1), Code(CMD_WIPE_SHATTER, {Spr(0), Spr(1), S("pieces.txt"), F(1), F(1)}),
        Code(CMD_WIPE_ROW_MESH, {Spr(0), Spr(1), F(1), F(1), F(1), F(1)}),
        Code(CMD_WIPE_GRID, {Spr(0), Spr(1), I(1), I(1)}), Code(CMD_WIPE_FADE, {Spr(0), I(4)}),
        Code(CMD_WIPE_IRIS, {Spr(0), Spr(1), F(1), F(1)}),
        Code(CMD_WIPE_KIND6_SETUP, {Spr(0), B(false), B(false), I(9), I(0)}),
        Code(CMD_WIPE_KIND7, {Spr(0), B(false), B(false)}), Code(CMD_WIPE_BLOCKS, {I(7), Spr(0), Spr(1), B(false)}),
        Code(CMD_SPRITE_STRETCH_COPY, {Spr(0), Spr(1), I(0), I(0), I(1), I(1), I(0), I(0), I(1), I(1)}),
        Code(CMD_SPRITE_GET_TOTAL_FRAMES, {Spr(0)})},
       [](T&) { EXPECT_EQ(g_ResultQueue.staging.intValue, 3); }},
      {"no rotation",
       {LoadAnim(), Code(CMD_SPRITE_SET_ANGLE, {Spr(0), F(30)}), Code(CMD_SPRITE_GET_ANGLE, {Spr(0)})},
       [](T&) { EXPECT_EQ(g_ResultQueue.staging.floatValue, 0.0f); }},
      {"one colour for every vertex",
       {LoadAnim(), Code(CMD_SPRITE_SET_VERTEX_COLOR, {Spr(0), I(2), I(0x80), I(1), I(2), I(3)})},
       [](T& t) { EXPECT_EQ(t.SpriteAt(0).soft.GetColor(), 0x80010203u); }},
      {"frame range",
       {LoadAnim(), Code(CMD_SPRITE_SET_FRAME_RANGE, {Spr(0), I(1), I(2)}),
        Code(CMD_SPRITE_GET_FRAME_RANGE, {Spr(0), G(0), G(1)})},
       [](T& t) {
         EXPECT_EQ(t.Int(0), 1);
         EXPECT_EQ(t.Int(1), 2);
       }},
      {"texture memory",
       {Code(CMD_GET_TEXTURE_MEMORY, {})},
       [](T&) { EXPECT_EQ(g_ResultQueue.staging.intValue, -1879048193); }},
      {"no effect",
       {LoadAnim(0), LoadAnim(1), Code(CMD_SPRITE_START_EFFECT, {Spr(0), Spr(1), I(100)}),
        Code(CMD_SPRITE_HAS_EFFECT, {Spr(0)})},
       [](T&) { EXPECT_EQ(g_ResultQueue.staging.boolValue, 0); }},
      {"source rect corners",
       {LoadAnim(), Code(CMD_SPRITE_SET_SOURCE_RECT, {Spr(0), I(4), I(0), I(8), I(4)}),
        Code(CMD_SPRITE_SET_VERTEX_UV, {Spr(0), I(3), I(7), I(3)}),
        Code(CMD_SPRITE_GET_VERTEX_UV, {Spr(0), I(3), G(0), G(1)}),
        Code(CMD_SPRITE_GET_VERTEX_POS, {Spr(0), I(3), G(2), G(3)})},
       [](T& t) {
         // The source rect (4, 0) to (8, 4) puts corner 3 at texture point (8, 4) and at position
         // (4, 4), the rect's size. The next statement moves the texture point to (7, 3), and the
         // position must not follow it.
         EXPECT_EQ(t.Int(0), 7);
         EXPECT_EQ(t.Int(1), 3);
         EXPECT_EQ(t.Int(2), 4);
         EXPECT_EQ(t.Int(3), 4);
       }},
      {"render target under the lock",
       {Code(CMD_SPRITE_CREATE, {Spr(2), I(16), I(16), B(true), B(true)}), Code(CMD_SPRITE_GET_RENDER_TARGET, {Spr(3)}),
        Code(CMD_SPRITE_SET_RENDER_TARGET, {Spr(2)})},
       [](T& t) {
         EXPECT_EQ(g_GdiGraphics.GetDrawTarget(), &t.SpriteAt(2).soft);
         // Sprite 3 asked for the target before sprite 2 became it, so it holds the screen's back
         // buffer.
         EXPECT_EQ(t.SpriteAt(3).savedTarget, &g_GdiBackBuffer);
         // The target is put back by hand, as the script left it on sprite 2, which the next row
         // or TearDown resets.
         g_GdiGraphics.SetDrawTarget(&g_GdiBackBuffer);
       }},
  };
  int number = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < kSpriteArraySize; ++i) SpriteAt(i).Reset();
    g_SystemLock = 1;
    ASSERT_EQ(RunStatements("gdi" + std::to_string(number++), c.statements), COMMAND_END);
    c.check(*this);
  }
}

// 4 x 2 into 2 x 1: each pixel the mean of a 2 x 2 block, remainders dropped.
TEST(SpriteReduction, BoxMeansAreTruncated)
{
  // The two lines are the two rows of the 4 x 2 source, and the numbers sit in the lowest channel.
  // The left block is 0, 2, 4 and 7, sum 13, mean 3; the right one is 16, 16, 16 and 17, sum 65,
  // mean 16. Rounding to the nearest would also give 3 and 16, as would dropping the remainder.
  const uint32_t source[8] = {0xFF000000, 0xFF000002, 0xFF000010, 0xFF000010,
                              0xFF000004, 0xFF000007, 0xFF000010, 0xFF000011};
  uint32_t out[2] = {};
  ReduceByBoxAverage(out, 2, 1, source, 4, 2);
  EXPECT_EQ(out[0], 0xFF000003u);  // 13 / 4
  EXPECT_EQ(out[1], 0xFF000010u);  // 65 / 4
  uint32_t same[8] = {};
  // At equal size each box is one pixel and the result must be the source unchanged. The
  // render-target row of CopiesReductionsAndRenderTargets relies on this to read its target back.
  ReduceByBoxAverage(same, 4, 2, source, 4, 2);
  EXPECT_EQ(std::vector<uint32_t>(same, same + 8), std::vector<uint32_t>(source, source + 8));
}

}  // namespace

namespace {

// Without a screenshot folder the request is dropped with the report instead of waiting for ever.
TEST_F(SpriteStatementTest, ScreenshotWithoutAFolderIsReportedAndDropped)
{
  StartDirect3D();
  g_Environment.folders.screenshot.Clear();
  g_Environment.capture.RequestScreenshot();
  ScriptWriter w;
  w.Add(Code(CMD_SCREEN_PRESENT, {B(false)}));
  // Start and Finish are used in place of RunStatements because the script stops at a message box,
  // which has to be answered while it is still running.
  Save("nofolder.spt", w);
  Start("nofolder.spt");
  const BoxSeen box = AnswerBox(GetCurrentProcessId(), IDOK, 10000, "ランタイムエラー");
  EXPECT_TRUE(box.found);
  EXPECT_NE(box.text.find(kNoScreenshotFolderMessage), std::string::npos) << box.text;
  // Once the box is answered the script runs on to its end, and the request is gone, so the next
  // present does not report it again.
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_FALSE(g_Environment.capture.IsPending());
}

}  // namespace

namespace {

// These colours carry alpha in their top byte, since they also fill the picture files; ExpectAt
// masks it off before comparing.
constexpr uint32_t kGreen = 0xFF00C000u, kBlue = 0xFF0000C0u, kRed = 0xFFFF0000u;
constexpr int kAt = 40;  // where the pictures of the tests below are drawn

// Solid pictures of two sizes and an opaque mask, for the reveals and the loans.
class SpritePictureTest : public SpriteStatementTest {
protected:
  void SetUp() override
  {
    SpriteStatementTest::SetUp();
    CEFFECT::Initialize();  // as the main window's creation does: texture copies go through the blender
    SaveImage("green.png", PngFile(SolidPicture(8, 8, kGreen)));
    // The mask leaves the colour alone and cuts the alpha from 0xFF to 0x80, giving 0x8000C000.
    // Blended, it would mix with what is behind it; copied, it shows as plain green.
    SaveImage("halfgreen.png", PngFile(SolidPicture(8, 8, kGreen & 0x80FFFFFFu)));
    SaveImage("blue.png", PngFile(SolidPicture(16, 16, kBlue)));
    SaveImage("mask.png", PngFile(SolidPicture(8, 8, 0xFFFFFFFFu)));
  }
  // The screen of the back end in use: the Direct3D back buffer or the GDI one.
  Picture Screen()
  {
    // The choice follows the option that StartDirect3D or StartGdi has set, so one of them must
    // have run before the screen is read.
    return IsGdiDrawingOn() ? lumentest::ReadSoftSprite(g_GdiBackBuffer) : ReadBack(g_DGraphics.GetDevice());
  }
  void ExpectAt(const Picture& screen, int x, int y, uint32_t want)
  {
    EXPECT_EQ(Hex(screen.At(x, y) & 0xFFFFFFu), Hex(want & 0xFFFFFFu)) << "at " << x << ", " << y;
  }
  static Statement DrawWhole(int i) { return Code(CMD_SPRITE_DRAW, {Spr(i), B(false), B(false), B(false), I(0)}); }
};

// A reveal given up half-way, by reloading its sprite or resetting the mask's owner, leaves the
// sprite drawing its own picture with its own blend and corners. Blend 10 copies the picture's
// colour whatever its alpha: half-transparent pixels show any blending left behind.
TEST_F(SpritePictureTest, ARevealBrokenOffLeavesTheSpriteItsOwnPicture)
{
  StartDirect3D();
  // The duration of 100000 is far longer than the script takes, so the reveal is still under way
  // after the two draws, when the statements of each row break it off.
  const std::vector<Statement> halfWay = {Code(CMD_SPRITE_LOAD, {Spr(0), S("halfgreen.png")}),
                                          Code(CMD_SPRITE_SET_BLEND, {Spr(0), I(BLENDPRESET_COPY)}),
                                          Code(CMD_SPRITE_LOAD, {Spr(1), S("mask.png")}),
                                          Code(CMD_SPRITE_START_EFFECT, {Spr(0), Spr(1), I(100000)}),
                                          DrawWhole(0),
                                          DrawWhole(0)};
  const Statement reload[] = {Code(CMD_SPRITE_RESET, {Spr(0)}), Code(CMD_SPRITE_LOAD, {Spr(0), S("blue.png")})};
  // then is what breaks the reveal off, colour is what the sprite must show afterwards, and size
  // is the edge of the square it must cover.
  struct CASE {
    const char* name;
    std::vector<Statement> then;
    uint32_t colour;
    int size;
  };
  // The size is 16 where blue.png is loaded into sprite 0 itself. In the last row sprite 0 borrows
  // the texture of sprite 2 but keeps the corners of its own 8 x 8 picture, so the square stays 8
  // wide.
  const CASE cases[] = {
      {"sprite reset and loaded again", {reload[0], reload[1]}, kBlue, 16},
      {"reloaded and revealed again at once",
       {reload[0], reload[1], Code(CMD_SPRITE_START_EFFECT, {Spr(0), Spr(1), I(0)})},
       kBlue,
       16},
      // The sprite then shows another's texture: no stage of the reveal may still draw the old one.
      {"mask's owner reset",
       {Code(CMD_SPRITE_RESET, {Spr(1)}), Code(CMD_SPRITE_LOAD, {Spr(2), S("blue.png")}),
        Code(CMD_SPRITE_SET_TEXTURE_FROM, {Spr(0), Spr(2)}), Code(CMD_SPRITE_SET_BLEND, {Spr(0), I(BLENDPRESET_COPY)})},
       kBlue,
       8},
  };
  int number = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < kSpriteArraySize; ++i) SpriteAt(i).Reset();
    // Each row draws at the same place, so the screen is cleared first; a square left by the row
    // before could otherwise pass for this one's.
    ASSERT_TRUE(g_DGraphics.Clear(D3DCOLOR_XRGB(0x10, 0x20, 0x30), D3DCLEAR_TARGET));
    std::vector<Statement> statements = halfWay;
    statements.insert(statements.end(), c.then.begin(), c.then.end());
    // The position is set after the reveal has been broken off, so the square checked below comes
    // from the last draw and not from the two draws of the reveal.
    statements.push_back(Code(CMD_SPRITE_SET_POSITION, {Spr(0), I(kAt), I(kAt)}));
    statements.push_back(DrawWhole(0));
    ASSERT_EQ(RunStatements("reveal" + std::to_string(number++), statements), COMMAND_END);
    const Picture screen = Screen();
    // The first and last pixel on the square's diagonal must have the colour and the next one must
    // be clear: for size 16 that is (40, 40), (55, 55) and (56, 56). Corners left over from the
    // reveal would move that edge.
    ExpectAt(screen, kAt, kAt, c.colour);
    ExpectAt(screen, kAt + c.size - 1, kAt + c.size - 1, c.colour);
    ExpectAt(screen, kAt + c.size, kAt + c.size, kClearRgb);
  }
}

// SpriteSetTextureFrom: a reset of the lender keeps the borrower on the lender's texture, which
// then shows what the lender loads next.
TEST_F(SpritePictureTest, AResetLenderKeepsLendingItsTexture)
{
  StartDirect3D();
  ASSERT_EQ(RunStatements("lend", {Code(CMD_SPRITE_LOAD, {Spr(0), S("green.png")}),
                                   Code(CMD_SPRITE_CREATE, {Spr(2), I(8), I(8), B(false), B(false)}),
                                   Code(CMD_SPRITE_SET_TEXTURE_FROM, {Spr(2), Spr(0)}),
                                   Code(CMD_SPRITE_RESET, {Spr(0)}), Code(CMD_SPRITE_LOAD, {Spr(0), S("blue.png")}),
                                   Code(CMD_SPRITE_SET_BLEND, {Spr(2), I(BLENDPRESET_COPY)}),
                                   Code(CMD_SPRITE_SET_POSITION, {Spr(2), I(kAt), I(kAt)}), DrawWhole(2)}),
            COMMAND_END);
  // The borrower points at the lender's texture object itself. That is why blue.png, loaded into
  // sprite 0 after its reset, appears on sprite 2, which has loaded no file of its own.
  EXPECT_EQ(SpriteAt(2).sprite.GetTexture(0), &SpriteAt(0).texture);
  const Picture screen = Screen();
  ExpectAt(screen, kAt + 1, kAt + 1, kBlue);
  ExpectAt(screen, kAt + 6, kAt + 6, kBlue);
}

// A sprite passed by value to a function is a copy that keeps the file name and, for a sprite
// without picture, its colour fill: the function draws and names it as the caller would.
class SpriteCopyTest : public SpritePictureTest {
protected:
  void RunCopies()
  {
    ScriptWriter callee;
    // The local p is the function's parameter: the function statement below names it, and each
    // call fills it with the sprite passed.
    const int p = callee.Local(KIND_SPRITE, Decl::Var("p"));
    const Expr param = {item::Local(KIND_SPRITE, p)};
    callee.Add(stmt::Function(param));
    callee.Add(Code(CMD_SPRITE_GET_FILE_NAME, {param}));
    // The file name is kept in string variable 0 straight after the query, so the caller can check
    // it when the function's own variables are gone.
    KeepResult(callee, KIND_STRING, 0);
    callee.Add(Code(CMD_SPRITE_DRAW, {param, B(false), B(false), B(false), I(0)}));
    Save("copy.spt", callee);
    const auto call = [](int i) { return Code(CMD_CALL, {I(1), S("copy.spt"), Spr(i)}); };
    // Each call overwrites string variable 0, and the second passes a sprite that loaded no file.
    // The picture is therefore loaded and passed once more at the end, so that the variable
    // finishes with the name to be checked.
    ASSERT_EQ(RunStatements("copies", {Code(CMD_SPRITE_LOAD, {Spr(0), S("green.png")}),
                                       Code(CMD_SPRITE_SET_BLEND, {Spr(0), I(BLENDPRESET_COPY)}),
                                       Code(CMD_SPRITE_SET_POSITION, {Spr(0), I(kAt), I(kAt)}), call(0),
                                       Code(CMD_SPRITE_CREATE, {Spr(1), I(8), I(8), B(false), B(false)}),
                                       Code(CMD_SPRITE_SET_VERTEX_COLOR, {Spr(1), I(-1), I(255), I(255), I(0), I(0)}),
                                       Code(CMD_SPRITE_SET_POSITION, {Spr(1), I(2 * kAt), I(kAt)}), call(1),
                                       Code(CMD_SPRITE_LOAD, {Spr(0), S("green.png")}), call(0)}),
              COMMAND_END);
    EXPECT_STREQ(Str(0).GetString(), "green.png");
    const Picture screen = Screen();
    ExpectAt(screen, kAt + 7, kAt + 7, kGreen);
    // Sprite 1 has no picture and is filled with opaque red. It is drawn from (80, 40) with size
    // 8, so (87, 47) is its last pixel and (88, 48) must be clear.
    ExpectAt(screen, 2 * kAt + 7, kAt + 7, kRed);
    ExpectAt(screen, 2 * kAt + 8, kAt + 8, kClearRgb);
  }
};

TEST_F(SpriteCopyTest, ValueCopiesOnDirect3D)
{
  StartDirect3D();
  RunCopies();
}

TEST_F(SpriteCopyTest, ValueCopiesOnTheGdiDisplay)
{
  StartGdi();
  RunCopies();
}

// GDI: a function that leaves its own sprite as the drawing target, and another element's saved
// target, when its script is released after the call: both fall back to the screen.
TEST_F(SpritePictureTest, ADrawTargetThatGoesWithItsScriptFallsBackToTheScreen)
{
  StartGdi();
  // The render-target statements in the called script need the lock; without it they would end the
  // run.
  g_SystemLock = 1;
  ScriptWriter callee;
  callee.Flags(0, 1, 0);
  // The sprite is a local of the called script, so it goes when that script is released, while
  // sprite 3 belongs to the test and stays.
  const Expr r = {item::Local(KIND_SPRITE, callee.Local(KIND_SPRITE, Decl::Var("r")))};
  callee.Add(stmt::Function());
  callee.Add(Code(CMD_SPRITE_CREATE, {r, I(16), I(16), B(true), B(true)}));
  callee.Add(Code(CMD_SPRITE_SET_RENDER_TARGET, {r}));
  // By now r is the drawing target, so what sprite 3 saves is r and not the screen. Two pointers
  // thus refer to the sprite that is about to go: the display's target and the one saved in sprite
  // 3.
  callee.Add(Code(CMD_SPRITE_GET_RENDER_TARGET, {Spr(3)}));
  Save("target.spt", callee);
  ASSERT_EQ(RunStatements("main", {Code(CMD_CALL, {I(1), S("target.spt")})}), COMMAND_END);
  EXPECT_EQ(g_GdiGraphics.GetDrawTarget(), &g_GdiBackBuffer);
  EXPECT_EQ(SpriteAt(3).savedTarget, &g_GdiBackBuffer);
  // Sprite 3's saved target is set and drawn to, which shows that it can be used and leads to the
  // screen.
  ASSERT_EQ(RunStatements(
                "after", {Code(CMD_SPRITE_SET_RENDER_TARGET, {Spr(3)}), Code(CMD_SPRITE_LOAD, {Spr(0), S("green.png")}),
                          Code(CMD_SPRITE_SET_BLEND, {Spr(0), I(BLENDPRESET_COPY)}),
                          Code(CMD_SPRITE_SET_POSITION, {Spr(0), I(kAt), I(kAt)}), DrawWhole(0)}),
            COMMAND_END);
  ExpectAt(Screen(), kAt + 3, kAt + 3, kGreen);
}

// GDI: a cell of the trailer that reaches past the sheet keeps the animation; drawing the frame
// shows the part on the sheet.
TEST_F(SpritePictureTest, GdiKeepsAnAnimationWhoseCellLeavesTheSheet)
{
  StartGdi();
  const Picture sheet = PatternPicture(8, 4, false);
  std::vector<TrailerFrame> frames(2);
  // The cell covers columns 6 to 9 of a sheet whose last column is 7.
  frames[1].u = 6;  // 4 wide: two columns past the sheet
  SaveImage("edge.png", Joined(PngFile(sheet), AnimTrailer(4, 4, frames)));
  ASSERT_EQ(RunStatements("edge",
                          {Code(CMD_SPRITE_LOAD, {Spr(0), S("edge.png")}), Code(CMD_SPRITE_GET_TOTAL_FRAMES, {Spr(0)}),
                           Code(CMD_SPRITE_SET_BLEND, {Spr(0), I(BLENDPRESET_COPY)}),
                           Code(CMD_SPRITE_SET_POSITION, {Spr(0), I(kAt), I(kAt)}),
                           Code(CMD_SPRITE_DRAW, {Spr(0), B(true), B(false), B(true), I(1)})}),
            COMMAND_END);
  EXPECT_TRUE(SpriteAt(0).animated);
  // Both frames are counted: the cell that reaches past the sheet is neither dropped nor does it
  // cost the sprite its animation.
  EXPECT_EQ(g_ResultQueue.staging.intValue, 2);
  const Picture screen = Screen();
  for (int y = 0; y < 4; ++y) {
    SCOPED_TRACE(y);
    // Drawn columns 0 and 1 are sheet columns 6 and 7. Column 2 would be sheet column 8, which
    // does not exist, so the screen must show through there.
    ExpectAt(screen, kAt, kAt + y, sheet.At(6, y));
    ExpectAt(screen, kAt + 1, kAt + y, sheet.At(7, y));
    ExpectAt(screen, kAt + 2, kAt + y, kClearRgb);
  }
}

// GDI: a scale of 0 or below is kept as given and the sprite then draws nothing.
TEST_F(SpritePictureTest, GdiKeepsAScaleOfZeroOrBelowAndDrawsNothing)
{
  StartGdi();
  // One pair has a zero width, one a negative height and one both below zero, so each factor is
  // tested alone as well as together.
  const float scales[][2] = {{0.0f, 1.0f}, {1.0f, -2.0f}, {-1.0f, -1.0f}};
  int number = 0;
  for (const auto& scale : scales) {
    SCOPED_TRACE(number);
    ASSERT_EQ(RunStatements("scale" + std::to_string(number++),
                            {Code(CMD_SPRITE_LOAD, {Spr(0), S("green.png")}),
                             Code(CMD_SPRITE_SET_POSITION, {Spr(0), I(kAt), I(kAt)}),
                             Code(CMD_SPRITE_SET_SCALE, {Spr(0), F(scale[0]), F(scale[1])}),
                             Code(CMD_SPRITE_GET_SCALE, {Spr(0), Gf(0), Gf(1)}), DrawWhole(0)}),
              COMMAND_END);
    // The values are compared exactly: the scale must come back as given, not raised to some
    // smallest size.
    EXPECT_EQ(Float(0), scale[0]);
    EXPECT_EQ(Float(1), scale[1]);
    const Picture screen = Screen();
    // The diagonal is probed from 8 pixels before the position to 13 after it. The points before
    // it would catch a picture mirrored by a negative scale, which would lie to the left of or
    // above the position.
    for (int d = -8; d < 16; d += 3) ExpectAt(screen, kAt + d, kAt + d, kClearRgb);
  }
}

// A list file's report names the picture's own line in the file, empty lines counted.
TEST_F(SpritePictureTest, AListFileReportNamesTheFilesOwnLine)
{
  StartDirect3D();
  const std::string list = "green.png\r\n\r\n\r\nmissing.png\r\nblue.png\r\n";
  ASSERT_TRUE(WriteFileBytes(folder_ / "gaps.txt", Bytes(list.begin(), list.end())));
  // A started game that asks whether to go on: Yes goes on with the next line.
  g_Ini.startupCompleted = 1;
  // The flag is reached by its index, so the array needs one element more than that index.
  g_Ini.featureFlags.Allocate(CINI::kFeatureAskToContinue + 1, __FILE__, __LINE__);
  *g_Ini.featureFlags.GetAt(CINI::kFeatureAskToContinue) = 1;
  ScriptWriter w;
  w.Add(Code(CMD_SPRITE_LOAD_LIST, {Spr(0), S("gaps.txt")}));
  Save("gaps.spt", w);
  Start("gaps.spt");
  const BoxSeen box = AnswerBox(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
  const int result = Finish();
  // The settings go back only after Finish, as the script may still read them, and before the
  // assertions, since a failed ASSERT_TRUE would leave the test with them still set.
  g_Ini.startupCompleted = 0;
  g_Ini.featureFlags.Free();
  EXPECT_EQ(result, COMMAND_END);
  ASSERT_TRUE(box.found);
  char want[256];
  std::snprintf(want, sizeof want, kListLineFailedMessage, 4, "missing.png");
  // A search from the end that may start no later than position 0 is a test for a beginning: the
  // box must open with the formatted report, and more text may follow it.
  EXPECT_EQ(box.text.rfind(want, 0), 0u) << box.text;
  // Neither the empty lines nor the failed picture uses up an element, so blue.png goes into
  // sprite 1 and not into sprite 4.
  EXPECT_FALSE(SpriteAt(1).texture.IsEmpty()) << "blue.png went into the element after green.png";
}

// SpriteLoadImage of a missing file: no report and no result; the sprite stays empty.
TEST_F(SpritePictureTest, LoadImageOfAMissingFileSetsNothingAndReportsNothing)
{
  for (const bool gdi : {false, true}) {
    SCOPED_TRACE(gdi ? "GDI" : "Direct3D");
    if (gdi) StartGdi();
    else StartDirect3D();
    // Asking about the empty sprite 3 first puts a 1 in the result. If the failed load set a
    // result of its own, such as 0, the check below would see it.
    ASSERT_EQ(RunStatements(gdi ? "image1" : "image0",
                            {Code(CMD_SPRITE_IS_EMPTY, {Spr(3)}),
                             Code(CMD_SPRITE_LOAD_IMAGE, {Spr(0), B(true), S(folder_ / "missing.png")})}),
              COMMAND_END);
    EXPECT_EQ(g_ResultQueue.staging.boolValue, 1) << "the result of SpriteIsEmpty before it";
    // This second script asks about sprite 0 itself, which the failed load must have left without
    // a picture.
    ASSERT_EQ(RunStatements(gdi ? "empty1" : "empty0", {Code(CMD_SPRITE_IS_EMPTY, {Spr(0)})}), COMMAND_END);
    EXPECT_EQ(g_ResultQueue.staging.boolValue, 1);
  }
}

}  // namespace
