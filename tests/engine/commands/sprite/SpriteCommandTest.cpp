// Command group 1 as scripts run it: pictures loaded through the picture locator, drawn with
// blend preset 10 and as numbers, presented, captured and saved; the same script on the GDI
// display; the box-average reduction.
#include <functional>
#include <string>
#include <vector>
#include "PictureFiles.h"
#include "PictureWriter.h"
#include "Player.h"
#include "RunLoopFixture.h"
#include "TestWindow.h"
#include "commands/sprite/GdiSpriteCommand.h"
#include "commands/sprite/SpriteCommand.h"
#include "commands/sprite/SpritePixels.h"
#include "elements/Sprite.h"
#include "graphics/cBitmap.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "host/Ini.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

constexpr uint32_t kClearRgb = 0x102030;
constexpr int kWidth = 320, kHeight = 240;
constexpr int kPictureX = 20, kPictureY = 30, kPictureSize = 8;
constexpr int kCell = 4, kDigitFrames = 11;
constexpr int kNumberX = 100, kNumberY = 50;

// Digit d's cell is one solid colour, different for every frame.
uint32_t DigitColour(int d)
{
  return 0xFF000000u | static_cast<uint32_t>(0x20 + d * 20) << 16 | 0x40u << 8 | static_cast<uint32_t>(0xF0 - d * 10);
}

Bytes DigitSheet()
{
  Picture sheet = SolidPicture(kCell * kDigitFrames, kCell, 0);
  for (int d = 0; d < kDigitFrames; ++d)
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) sheet.pixels[static_cast<size_t>(y) * sheet.width + d * kCell + x] = DigitColour(d);
  std::vector<TrailerFrame> frames(kDigitFrames);
  for (int d = 0; d < kDigitFrames; ++d) frames[d].u = static_cast<uint16_t>(d * kCell);
  return Joined(PngFile(sheet), AnimTrailer(kCell, kCell, frames));
}

// A saved picture read back as 0x00RRGGBB, rows top to bottom.
Picture ReadBmp(const std::string& path)
{
  Picture out;
  CBITMAP bmp;
  if (!bmp.LoadFile(path.c_str()) || !bmp.Lock(CRECT())) return out;
  out.width = bmp.GetWidth();
  out.height = bmp.GetHeight();
  const int bytes = bmp.GetBitsPerPixel() / 8;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const unsigned char* p = bmp.GetPixelBuffer().GetPixelAddress(x, y, true);
      out.pixels.push_back(p && bytes >= 3 ? (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) : 0xDEADBEEFu);
    }
  bmp.Unlock();
  return out;
}

class SpriteCommandTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    window_ = lumentest::MakeWindow(kWidth, kHeight, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, "sprites");
    ASSERT_NE(window_, nullptr);
    g_Environment.folders.picture = folder_.Path().c_str();
    picture_ = PatternPicture(kPictureSize, kPictureSize, false);
    std::vector<TrailerFrame> one(1);
    SaveImage("pic.png", Joined(PngFile(picture_), AnimTrailer(kPictureSize, kPictureSize, one)));
    SaveImage("digits.png", DigitSheet());
  }
  void TearDown() override
  {
    for (int i = 0; i < kSpriteArraySize; ++i) SpriteAt(i).Reset();
    RunLoopTest::TearDown();
    g_DGraphics.Release();
    g_GdiGraphics.SetBackBuffer(nullptr);
    g_GdiGraphics.SetDrawTarget(nullptr);
    g_GdiBackBuffer.Reset();
    g_Environment.folders.picture.Clear();
    g_Ini.options.Free();
    if (window_) DestroyWindow(window_);
  }
  static void SetOptions(std::initializer_list<int> on)
  {
    g_Ini.options.Allocate(8, __FILE__, __LINE__);
    for (int i = 0; i < 8; ++i) *g_Ini.options.GetAt(i) = false;
    for (int i : on) *g_Ini.options.GetAt(i) = true;
  }
  int RunStatements(const std::string& name, const std::vector<Statement>& statements)
  {
    ScriptWriter w;
    for (const Statement& s : statements) w.Add(s);
    Save(name + ".spt", w);
    return Run(name + ".spt");
  }
  void StartDirect3D()
  {
    SetOptions({});
    ASSERT_TRUE(g_DGraphics.Create(window_, kWidth, kHeight, 32, DGFLAG_ENGINE, 60)) << g_DGraphics.GetError();
    ASSERT_TRUE(g_DGraphics.Clear(D3DCOLOR_XRGB(0x10, 0x20, 0x30), D3DCLEAR_TARGET));
  }
  void StartGdi()
  {
    SetOptions({CINI::kOptionGdiDrawing});
    ASSERT_TRUE(g_GdiGraphics.Create(window_, kWidth, kHeight, 60));
    ASSERT_TRUE(g_GdiGraphics.CreateSprite(&g_GdiBackBuffer, kWidth, kHeight, 32));
    g_GdiGraphics.SetBackBuffer(&g_GdiBackBuffer);
    g_GdiGraphics.SetDrawTarget(&g_GdiBackBuffer);
    CBITMAP& back = g_GdiBackBuffer.GetBitmap();
    ASSERT_TRUE(back.Lock(CRECT()));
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
    return {Code(CMD_SPRITE_LOAD, {Spr(0), S("pic.png")}),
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
    if (x >= kPictureX && x < kPictureX + kPictureSize && y >= kPictureY && y < kPictureY + kPictureSize)
      return picture_.At(x - kPictureX, y - kPictureY) & 0xFFFFFFu;
    if (y >= kNumberY && y < kNumberY + kCell) {
      if (x >= kNumberX && x < kNumberX + kCell) return DigitColour(1) & 0xFFFFFFu;
      if (x >= kNumberX + kCell && x < kNumberX + 2 * kCell) return DigitColour(2) & 0xFFFFFFu;
    }
    return kClearRgb;
  }
  void ExpectScene(const Picture& saved, int tolerance)
  {
    ASSERT_EQ(saved.width, kWidth);
    ASSERT_EQ(saved.height, kHeight);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!NearColour(saved.At(x, y), Expected(x, y), tolerance) && ++wrong <= 5)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << Hex(saved.At(x, y)) << ", expected " << Hex(Expected(x, y));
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
  ExpectScene(ReadBmp(saved), 0);
}

TEST_F(SpriteCommandTest, SameSceneOnTheGdiDisplay)
{
  StartGdi();
  const std::string saved = folder_ / "gdi.bmp";
  ASSERT_EQ(RunStatements("scene", Scene(saved)), COMMAND_END);
  EXPECT_FALSE(SpriteAt(0).soft.IsEmpty());
  EXPECT_TRUE(SpriteAt(0).texture.IsEmpty()) << "the Direct3D half stays empty";
  ExpectScene(ReadBmp(saved), 2);
}

// 4 x 2 into 2 x 1: each pixel the mean of a 2 x 2 block, remainders dropped.
TEST(SpriteReduction, BoxMeansAreTruncated)
{
  const uint32_t source[8] = {0xFF000000, 0xFF000002, 0xFF000010, 0xFF000010,
                              0xFF000004, 0xFF000007, 0xFF000010, 0xFF000011};
  uint32_t out[2] = {};
  ReduceByBoxAverage(out, 2, 1, source, 4, 2);
  EXPECT_EQ(out[0], 0xFF000003u);  // 13 / 4
  EXPECT_EQ(out[1], 0xFF000010u);  // 65 / 4
  uint32_t same[8] = {};
  ReduceByBoxAverage(same, 4, 2, source, 4, 2);
  EXPECT_EQ(std::vector<uint32_t>(same, same + 8), std::vector<uint32_t>(source, source + 8));
}

}  // namespace
