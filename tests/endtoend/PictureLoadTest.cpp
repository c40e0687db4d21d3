// Damaged pictures on the Direct3D back end of halvo.exe: each is the engine's load report, never
// a crash inside the platform's picture decoder.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "GameBuilder.h"
#include "GameProcess.h"
#include "PictureFiles.h"
#include "PictureWriter.h"
#include "script/GlobalCodes.h"
#include "commands/sprite/SpriteCodes.h"
#include "graphics/cPictureHeader.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

const char kReportCaption[] = "ランタイムエラー";

std::string LoadFailed(const std::string& name) { return "ﾌｧｲﾙ[ " + name + " ]のﾛｰﾄﾞに失敗しました"; }

// A 1 x 1 bitmap of 58 bytes whose height makes stride x height wrap 32 bits.
Bytes WrappedBitmap()
{
  Bytes b = BmpWriter(1, 1, 24).Build();
  PatchI32(b, BmpWriter::kHeight, 0x40000000);
  return b;
}

// A game on Direct3D whose start script loads each picture into sprite s0, then says "done".
GameBuilder LoadingGame(const std::vector<std::pair<std::string, Bytes>>& pictures, bool askToContinue)
{
  GameBuilder game;
  game.hvi.Caption("画像");
  game.hvi.displayMode = 1;
  game.hvi.featureFlags[1] = askToContinue ? 1 : 0;
  game.hvi.Folder(HviWriter::FOLDER_PICTURE, "graph");
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  game.global.globals.Add(KIND_SPRITE, Decl::Var("s0"));
  ScriptWriter s;
  s.Add(stmt::Function());
  for (const auto& p : pictures) {
    game.File("graph\\" + p.first, p.second);
    s.Add(stmt::Code(CMD_SPRITE_LOAD, {{item::Global(KIND_SPRITE, 0)}, {item::Str(p.first)}}));
  }
  s.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str("done")}, {item::Str("ok")}}));
  s.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(30)}}));
  s.Add(stmt::Jump(-1));
  game.Script("main.spt", s);
  return game;
}

TEST(PictureLoadTest, ADamagedBitmapIsReportedAndTheGameShutsDown)
{
  TempFolder folder("badbitmap");
  const Bytes bitmap = WrappedBitmap();
  ASSERT_EQ(bitmap.size(), 58u);
  ASSERT_TRUE(LoadingGame({{"bad.bmp", bitmap}}, false).WriteTo(folder.Path()));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder.Path()));
  const BoxSeen box = Answer(process, kReportCaption, IDOK);
  ASSERT_TRUE(box.found);
  EXPECT_NE(box.text.find(LoadFailed("bad.bmp")), std::string::npos) << box.text;
  // The fatal stop after the report: exit code -1, and the shutdown has saved the skip map.
  ASSERT_TRUE(process.WaitForExit());
  EXPECT_EQ(process.ExitCode(), DWORD(-1));
  EXPECT_FALSE(ReadFileBytes(folder / "skip.map").empty());
}

// One game, one damaged picture of each other kind the loader takes, and one of no kind: each is
// reported in turn while the player goes on, and the game then runs on to its message.
TEST(PictureLoadTest, DamagedHeadersOfEveryKindAreReportedOneByOne)
{
  const Picture picture = PatternPicture(8, 8, true);
  Bytes png = PngFile(picture);
  png[16] = 0x7F;  // IHDR width, big-endian: 2 thousand million pixels
  const Bytes jpeg = JpegFile(SmoothPicture(16, 16), 90).substr(0, 4);
  Bytes dds = DdsFile(picture);
  PatchI32(dds, DDSFIELD::AT_WIDTH, 0x7FFFFFFF);
  const Bytes tga = TgaFile(picture, true);
  // A run of five in a row of four.
  const Bytes rle = BmpWriter(4, 2, 8).Rle(Bytes("\x05\x01\x00\x01", 4)).Build();
  const std::vector<std::pair<std::string, Bytes>> pictures = {
      {"bad.bmp", rle},
      {"bad.png", png},
      {"bad.jpg", jpeg},
      {"bad.dds", dds},
      {"bad.tga", tga.substr(0, tga.size() - 3)},
      {"bad.gif", Bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)},
  };
  TempFolder folder("badheaders");
  ASSERT_TRUE(LoadingGame(pictures, true).WriteTo(folder.Path()));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder.Path()));
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.first);
    const BoxSeen box = Answer(process, kReportCaption, IDYES);
    ASSERT_TRUE(box.found);
    EXPECT_NE(box.text.find(LoadFailed(p.first)), std::string::npos) << box.text;
    // Go on, and keep seeing the reports.
    ASSERT_TRUE(Answer(process, "質問", IDNO).found);
  }
  ASSERT_TRUE(Answer(process, "done", IDOK).found);
  HWND window = process.WaitForWindow();
  ASSERT_NE(window, nullptr);
  CloseAndQuit(process, window);
}

// Pictures of 1 and 4 bits and run-length pictures load with no report: the game runs straight
// on to its message.
TEST(PictureLoadTest, LowDepthAndRunLengthBitmapsLoad)
{
  BmpWriter one(9, 3, 1), four(5, 3, 4);
  for (int x = 0; x < 5; ++x) {
    one.Pixel(x, 1, 1);
    four.Pixel(x, 2, static_cast<uint32_t>(x));
  }
  one.Palette({0x000000, 0xFFFFFF});
  const std::vector<std::pair<std::string, Bytes>> pictures = {
      {"one.bmp", one.Build()},
      {"four.bmp", four.TopDown().Build()},
      {"rle8.bmp", BmpWriter(4, 2, 8).Rle(Bytes("\x04\x01\x00\x00\x00\x02\x01\x00\x02\x02\x00\x01", 12)).Build()},
      {"rle4.bmp", BmpWriter(4, 2, 4).Rle(Bytes("\x04\x12\x00\x00\x00\x03\x34\x50\x00\x01", 10)).Build()},
  };
  TempFolder folder("lowdepth");
  ASSERT_TRUE(LoadingGame(pictures, false).WriteTo(folder.Path()));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder.Path()));
  ASSERT_TRUE(Answer(process, "done", IDOK).found);
  HWND window = process.WaitForWindow();
  ASSERT_NE(window, nullptr);
  CloseAndQuit(process, window);
}

}  // namespace
