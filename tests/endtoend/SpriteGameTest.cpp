// halvo.exe shows a game's pictures: a PNG with a trailer from the picture archive drawn with
// preset 10 and a number drawn with its cells, presented, captured and saved, on Direct3D and
// with the GDI option; the screenshot menu command after a present.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "GameBuilder.h"
#include "resource.h"
#include "GameProcess.h"
#include "PictureFiles.h"
#include "PictureWriter.h"
#include "commands/sprite/SpriteCodes.h"
#include "script/GlobalCodes.h"
#include "graphics/cBitmap.h"
#include "graphics/cTextureStages.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

constexpr int kWidth = 640, kHeight = 480;
// The picture's left and top edge and its side: with the digit drawn beside it, the two copies
// cover x 40 to 55 and y 24 to 31.
constexpr int kX = 40, kY = 24, kSize = 8;
constexpr uint32_t kBlack = 0x000000;  // the device's clear colour

Expr Sprite(int i) { return {item::Global(KIND_SPRITE, i)}; }

Picture ReadBmp(const std::string& path, int* bits = nullptr) { return ReadBmpFile(path, bits); }

// Builds the game and holds what its screen should show. Game has to run before Expected or Wrong,
// because it fills the picture they compare with.
class SpriteGameTest : public ::testing::Test {
protected:
  // Writes a game that draws the picture twice, presents, saves the captured screen to the given
  // path, and then shows a box. The box comes after the save, so a test that has seen it can read
  // the file.
  GameBuilder Game(bool gdi, const std::string& saved)
  {
    GameBuilder game;
    game.hvi.Caption("スプライト");
    game.hvi.displayMode = 1;
    // This option selects the back end: 1 draws with GDI, 0 with Direct3D.
    game.hvi.options[4] = gdi ? 1 : 0;
    game.hvi.Folder(HviWriter::FOLDER_PICTURE, "graph");
    game.hvi.Folder(HviWriter::FOLDER_SCREENSHOT, "shots");
    game.hvi.Line(HviWriter::LIST_ARCHIVES, 0, "graph.pak");
    game.hvi.Script(HviWriter::SCRIPT_START, "main");
    for (int i = 0; i < 3; ++i) game.global.globals.Add(KIND_SPRITE, Decl::Var("s" + std::to_string(i)));
    // Kept in the fixture as well as packed into the archive, so the expected pixels come from the
    // same source as the drawn ones.
    picture_ = PatternPicture(kSize, kSize, false);
    std::vector<TrailerFrame> one(1);
    PackWriter pack;
    pack.Add("pic.png", Joined(PngFile(picture_), AnimTrailer(kSize, kSize, one)));
    game.File("graph\\graph.pak", pack.Build());
    ScriptWriter s;
    s.Add(stmt::Function());
    s.Add(stmt::Code(CMD_SPRITE_LOAD, {Sprite(0), {item::Str("pic.png")}}));
    s.Add(stmt::Code(CMD_SPRITE_SET_BLEND, {Sprite(0), {item::Int(BLENDPRESET_COPY)}}));
    s.Add(stmt::Code(CMD_SPRITE_SET_POSITION, {Sprite(0), {item::Int(kX)}, {item::Int(kY)}}));
    s.Add(stmt::Code(CMD_SPRITE_DRAW,
                     {Sprite(0), {item::Bool(false)}, {item::Bool(false)}, {item::Bool(false)}, {item::Int(0)}}));
    // The picture's one frame as digit 0, drawn once more to its right.
    s.Add(stmt::Code(CMD_SPRITE_DRAW_NUMBER, {Sprite(0),
                                              {item::Bool(false)},
                                              {item::Bool(false)},
                                              {item::Int(0)},
                                              {item::Int(0)},
                                              {item::Int(kX + kSize)},
                                              {item::Int(kY)},
                                              {item::Int(0)},
                                              {item::Int(0)}}));
    // The drawing is presented before the capture below reads the screen.
    s.Add(stmt::Code(CMD_SCREEN_PRESENT, {{item::Bool(false)}}));
    s.Add(stmt::Code(CMD_SPRITE_CREATE,
                     {Sprite(2), {item::Int(0)}, {item::Int(0)}, {item::Bool(false)}, {item::Bool(true)}}));
    s.Add(stmt::Code(CMD_SPRITE_CAPTURE_SCREEN, {Sprite(2)}));
    s.Add(stmt::Code(CMD_SPRITE_SAVE_TEXTURE, {Sprite(2), {item::Str(saved)}}));
    s.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str("保存")}, {item::Str("ok")}}));
    s.Add(stmt::Code(CMD_SCREEN_PRESENT, {{item::Bool(false)}}));
    s.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(30)}}));
    // Jumps count from the jump itself, so -2 returns to the present and not to the wait. The loop
    // has to keep presenting, since a screenshot asked for from the menu is only written by a
    // later present.
    s.Add(stmt::Jump(-2));
    game.Script("main.spt", s);
    return game;
  }
  // The remainder folds the second copy onto the first: x = 50 is 10 pixels from the left edge and
  // reads column 2 of the picture. The mask drops the top byte, leaving only the colour.
  uint32_t Expected(int x, int y) const
  {
    if (y >= kY && y < kY + kSize && x >= kX && x < kX + 2 * kSize)
      return picture_.At((x - kX) % kSize, y - kY) & 0xFFFFFFu;
    return kBlack;
  }
  // Counts every pixel outside the tolerance but reports only the first three, so a wholly wrong
  // screen does not flood the log. An empty picture gives 0, which is why the callers check the
  // size as well.
  int Wrong(const Picture& p, int tolerance) const
  {
    int wrong = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (!NearColour(p.At(x, y), Expected(x, y), tolerance) && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << Hex(p.At(x, y)) << ", expected " << Hex(Expected(x, y));
    return wrong;
  }

  Picture picture_;
};

TEST_F(SpriteGameTest, PictureFromTheArchiveCapturedOnBothBackEnds)
{
  struct CASE {
    const char* name;
    bool gdi;
    // Direct3D has to match exactly, while GDI may differ by up to 2.
    int tolerance;
  } cases[] = {{"Direct3D", false, 0}, {"GDI", true, 2}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder("spritegame");
    const std::string saved = folder / "saved.bmp";
    // The picture is built anew for each back end, and this call also sets the one that Wrong
    // compares with below.
    ASSERT_TRUE(Game(c.gdi, saved).WriteTo(folder.Path()));
    GameProcess process;
    ASSERT_TRUE(process.Start(folder.Path()));
    // Waiting for this box is what makes the saved file ready to read; answering it lets the
    // script go on to its present loop.
    ASSERT_TRUE(Answer(process, "保存", IDOK).found);
    const Picture p = ReadBmp(saved);
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    EXPECT_EQ(Wrong(p, c.tolerance), 0);

    // The menu's screenshot: the next present writes ScreenShot0000.bmp, 24 bits at the display size.
    HWND window = process.WaitForWindow();
    ASSERT_NE(window, nullptr);
    // Posted rather than sent, so the test does not wait for the game to handle the command; the
    // loop below waits for the file instead.
    PostMessageA(window, WM_COMMAND, IDM_SCREENSHOT, 0);
    const std::string shot = folder / "shots\\ScreenShot0000.bmp";
    Picture taken;
    int bits = 0;
    // Polls for about five seconds, taking a width of 0 as no readable file yet. If none turns up,
    // bits stays 0 and the checks below fail.
    for (int i = 0; i < 100 && taken.width == 0; ++i) {
      Sleep(50);
      taken = ReadBmp(shot, &bits);
    }
    EXPECT_EQ(bits, 24);
    ASSERT_EQ(taken.width, kWidth);
    EXPECT_EQ(taken.height, kHeight);
    EXPECT_EQ(Wrong(taken, c.tolerance), 0);
    // The close request brings up the quit question, and the process ends with code 0 only after
    // it is answered with yes.
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Answer(process, "確認", IDYES).found);
    ASSERT_TRUE(process.WaitForExit());
    EXPECT_EQ(process.ExitCode(), 0u);
  }
}

}  // namespace

namespace {

// A debug build of a game whose picture is missing: the report names it, and the shutdown of the
// fatal stop leaves it in Debug\err.txt.
TEST(SpriteGameDebug, MissingPictureLeavesItsMessageInErrTxt)
{
  TempFolder folder("spritedebug");
  GameBuilder game;
  game.hvi.Caption("スプライト");
  game.hvi.displayMode = 1;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  // The error log checked at the end depends on this flag.
  game.global.debugFlag = 1;
  game.global.globals.Add(KIND_SPRITE, Decl::Var("s0"));
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_SPRITE_LOAD, {{item::Global(KIND_SPRITE, 0)}, {item::Str("missing.png")}}));
  s.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(30)}}));
  // Repeats the wait for good, so the script never ends by itself and the exit seen below comes
  // from the failed load.
  s.Add(stmt::Jump(-1));
  game.Script("main.spt", s);
  ASSERT_TRUE(game.WriteTo(folder.Path()));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder.Path()));
  // The game stops at its error box, so the box has to be answered before the wait for the exit.
  const BoxSeen box = Answer(process, "ランタイムエラー", IDOK);
  ASSERT_TRUE(box.found);
  const std::string message = "ﾌｧｲﾙ[ missing.png ]のﾛｰﾄﾞに失敗しました";
  EXPECT_NE(box.text.find(message), std::string::npos) << box.text;
  ASSERT_TRUE(process.WaitForExit());
  // The exit code is unsigned, so -1 is read back as 0xFFFFFFFF.
  EXPECT_EQ(process.ExitCode(), DWORD(-1));
  // Read only after the process has ended, because the log is written during its shutdown. The
  // same message is expected here as in the box.
  const Bytes log = ReadFileBytes(folder / "Debug\\err.txt");
  EXPECT_NE(std::string(log.begin(), log.end()).find(message), std::string::npos);
}

}  // namespace
