// halvo.exe switching between window and full screen as a game asks with SystemSetFullScreen, on
// the display that offers the game's mode (display_child.exe): thirty round trips with a
// texture, a render target and a font alive, then the picture drawn and captured.
#include <gtest/gtest.h>
#include <string>
#include "GameScript.h"
#include "PictureFiles.h"
#include "PictureWriter.h"
#include "commands/font/FontCodes.h"
#include "commands/sprite/SpriteCodes.h"
#include "graphics/cTextureStages.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

// The client size of display mode 1, which Game sets, so the captured screen must measure exactly
// this.
constexpr int kWidth = 640, kHeight = 480;
constexpr int kX = 40, kY = 24, kSize = 8;
constexpr int kRoundTrips = 30;
constexpr uint32_t kBlack = 0x000000;

Expr Sprite(int i) { return {item::Global(KIND_SPRITE, i)}; }
Expr Font() { return {item::Global(KIND_FONT, 0)}; }
Expr Int(int v) { return {item::Int(v)}; }
Expr Bool(bool v) { return {item::Bool(v)}; }
Expr Str(const std::string& v) { return {item::Str(v)}; }
Statement Draw(int sprite)
{
  return stmt::Code(CMD_SPRITE_DRAW, {Sprite(sprite), Bool(false), Bool(false), Bool(false), Int(0)});
}
Statement Present() { return stmt::Code(CMD_SCREEN_PRESENT, {Bool(false)}); }
// Compiles to global += other; with a 0 or 1 in other it counts how often an answer was true.
Statement Add(int global, int other)
{
  return stmt::Evaluate({item::Global(0, global), item::Global(0, other), item::Op(OP_ADD_ASSIGN)});
}

// Game has to run before Wrong: it fills picture_, which is both the file the game loads and the
// pattern its capture is compared with.
class FullScreenTest : public ::testing::Test {
protected:
  // g0 counts the round trips, g1 the times the screen read full after the switch to it, g3 the
  // times it still read full after the switch back.
  GameBuilder Game(const std::string& saved)
  {
    picture_ = PatternPicture(kSize, kSize, false);
    ScriptWriter s;
    s.Add(stmt::Function());
    s.Add(stmt::Code(CMD_SPRITE_LOAD, {Sprite(0), Str("pic.png")}));
    s.Add(stmt::Code(CMD_SPRITE_SET_BLEND, {Sprite(0), Int(BLENDPRESET_COPY)}));
    s.Add(stmt::Code(CMD_SPRITE_SET_POSITION, {Sprite(0), Int(kX), Int(kY)}));
    s.Add(stmt::Code(CMD_SPRITE_CREATE, {Sprite(1), Int(64), Int(64), Bool(true), Bool(true)}));
    s.Add(stmt::Code(CMD_FONT_CREATE, {Font(), Int(16), Str("ＭＳ ゴシック"), Bool(false), Bool(false)}));
    // Text is drawn once before the loop, so the font has already been in use when the first
    // switch comes.
    s.Add(stmt::Code(CMD_FONT_DRAW_TEXT, {Font(), Int(400), Int(400), Bool(false), Str("字")}));
    s.Add(Present());
    // Index of the next statement, here 8, where each round trip begins.
    const int loop = s.Count();
    s.Add(stmt::Code(CMD_SYSTEM_SET_FULL_SCREEN, {Bool(true)}));
    s.Add(stmt::Code(CMD_SYSTEM_IS_FULL_SCREEN));
    // KeepResult takes the register left by the statement before it, so it must directly follow
    // the query. The bool lands in g2 as 0 or 1 and is added to g1: thirty switches that took
    // effect give 30.
    KeepResult(s, 1, 2);
    s.Add(Add(1, 2));
    s.Add(stmt::Code(CMD_SYSTEM_SET_FULL_SCREEN, {Bool(false)}));
    s.Add(stmt::Code(CMD_SYSTEM_IS_FULL_SCREEN));
    // g2 is reused for the answer after the switch back; a window answers 0, so g3 stays 0.
    KeepResult(s, 1, 2);
    s.Add(Add(3, 2));
    s.Add(stmt::Evaluate({item::Global(0, 0), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
    // The If goes on to the next statement when its condition holds and otherwise jumps by the
    // offset. Count is read before the If is added, so it is the If's own index: 8 - 19 = -11
    // leads back to the loop's start.
    s.Add(stmt::If({item::Global(0, 0), item::Int(kRoundTrips), item::Op(OP_GREATER_EQUAL)}, loop - s.Count()));
    // Nothing is loaded or created again after the loop; what is drawn here are the sprites and
    // font made before the first switch.
    s.Add(Draw(0));
    s.Add(stmt::Code(CMD_SPRITE_SET_POSITION, {Sprite(1), Int(300), Int(300)}));
    s.Add(Draw(1));
    s.Add(stmt::Code(CMD_FONT_DRAW_TEXT, {Font(), Int(400), Int(400), Bool(false), Str("字")}));
    s.Add(Present());
    s.Add(stmt::Code(CMD_SPRITE_CREATE, {Sprite(2), Int(0), Int(0), Bool(false), Bool(true)}));
    s.Add(stmt::Code(CMD_SPRITE_CAPTURE_SCREEN, {Sprite(2)}));
    s.Add(stmt::Code(CMD_SPRITE_SAVE_TEXTURE, {Sprite(2), Str(saved)}));
    // The caption comes after the save, so once the test reads it the bitmap has already been
    // asked for and written.
    s.Add(Caption("n%d f%d w%d", {Global(0), Global(1), Global(3)}));
    s.Add(WaitMs(50));
    s.Add(stmt::Jump(-1));
    GameBuilder game = CaptionGame("全画面", s);
    // Replaces the mode 3 (800 x 600) that CaptionGame sets.
    game.hvi.displayMode = 1;  // 640 x 480, 32 bits: a mode of the child's display
    game.hvi.Folder(HviWriter::FOLDER_PICTURE, "graph");
    // Globals are addressed by index within their kind: CaptionGame has added g0 to g2, so this
    // one becomes int 3.
    game.global.globals.Add(0, Decl::Var("g3"));
    for (int i = 0; i < 3; ++i) game.global.globals.Add(KIND_SPRITE, Decl::Var("s" + std::to_string(i)));
    game.global.globals.Add(KIND_FONT, Decl::Var("f"));
    game.File("graph\\pic.png", PngFile(picture_));
    return game;
  }
  // The picture where it was drawn and black far from everything drawn.
  int Wrong(const Picture& p) const
  {
    int wrong = 0;
    // Compares without tolerance and counts each mismatch, but reports only the first three to
    // keep a failing log short.
    const auto check = [&](int x, int y, uint32_t expected) {
      if (!NearColour(p.At(x, y), expected, 0) && ++wrong <= 3)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << Hex(p.At(x, y)) << ", expected " << Hex(expected);
    };
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) check(kX + x, kY + y, picture_.At(x, y) & 0xFFFFFFu);
    // This square lies clear of the picture (40 to 47 across), sprite 1 (300 to 363 both ways) and
    // the text, which starts at y 400.
    for (int y = 200; y < 260; ++y)
      for (int x = 500; x < 560; ++x) check(x, y, kBlack);
    return wrong;
  }
  Picture picture_;
  TempFolder folder_{"fullscreen"};
};

TEST_F(FullScreenTest, ThirtyRoundTripsWithTexturesAndAFontAliveKeepThePicture)
{
  const std::string saved = folder_ / "saved.bmp";
  ASSERT_TRUE(Game(saved).WriteTo(folder_.Path()));
  GameProcess game;
  ASSERT_TRUE(game.Start(folder_.Path(), "display_child.exe"));
  HWND window = game.WaitForWindow();
  ASSERT_NE(window, nullptr);
  // Two minutes, as all sixty mode switches must finish before this caption appears.
  EXPECT_TRUE(WaitForCaption(window, "n30 f30 w0", 120000)) << WindowCaption(window);
  const Picture p = ReadBmpFile(saved);
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);
  EXPECT_EQ(Wrong(p), 0);
  CloseAndQuit(game, window);
}

}  // namespace
