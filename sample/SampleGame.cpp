// The bundled sample game, written out by the game writer at build time: its settings, its
// global data and its scripts, as the game's own tools would produce them.
//
//   caption      "Halvo サンプルゲーム", a 640 x 480 window (display mode 1)
//   boot.spt     the start-up script: returns at once
//   main.spt     the start script: shows title.bmp from the picture archive graph\graph.pak in
//                the middle of the window, presenting it every 100 ms until the player closes the
//                window
//   shots\       where the menu's screenshots go
//   end.spt      the end script: returns at once
//
// Usage: sample_game.exe FOLDER (ending with a backslash).
#include <cstdio>
#include <string>
#include "GameBuilder.h"
#include "PictureWriter.h"
#include "commands/sprite/SpriteCodes.h"
#include "graphics/cTextureStages.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

ScriptWriter Returning()
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Return());
  return s;
}

constexpr int kTitleWidth = 64, kTitleHeight = 48;

// The picture the sample ships: four horizontal bands of colour.
Bytes TitlePicture()
{
  const uint32_t bands[4] = {0xE04030, 0xF0C040, 0x40A060, 0x3060D0};
  BmpWriter bmp(kTitleWidth, kTitleHeight, 24);
  for (int y = 0; y < kTitleHeight; ++y)
    for (int x = 0; x < kTitleWidth; ++x) bmp.Pixel(x, y, bands[y * 4 / kTitleHeight]);
  return bmp.Build();
}

ScriptWriter ShowingLoop()
{
  const Expr title = {item::Global(KIND_SPRITE, 0)};
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_SPRITE_LOAD, {title, {item::Str("title.bmp")}}));
  s.Add(stmt::Code(CMD_SPRITE_SET_BLEND, {title, {item::Int(BLENDPRESET_COPY)}}));
  s.Add(stmt::Code(CMD_SPRITE_SET_POSITION, {title, {item::Int((640 - kTitleWidth) / 2)}, {item::Int((480 - kTitleHeight) / 2)}}));
  s.Add(stmt::Code(CMD_SPRITE_DRAW, {title, {item::Bool(false)}, {item::Bool(false)}, {item::Bool(false)}, {item::Int(0)}}));
  s.Add(stmt::Code(CMD_SCREEN_PRESENT, {{item::Bool(false)}}));
  s.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(100)}}));
  s.Add(stmt::Jump(-3));   // back to the draw
  return s;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: sample_game FOLDER\\\n");
    return 2;
  }
  std::string folder = argv[1];
  if (folder.empty() || folder.back() != '\\') folder += '\\';

  GameBuilder game;
  game.hvi.Caption("Halvo サンプルゲーム");
  game.hvi.displayMode = 1;
  game.hvi.Script(HviWriter::SCRIPT_STARTUP, "boot");
  game.hvi.Script(HviWriter::SCRIPT_END, "end");
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  game.Script("boot.spt", Returning());
  game.hvi.Folder(HviWriter::FOLDER_PICTURE, "graph");
  game.hvi.Folder(HviWriter::FOLDER_SCREENSHOT, "shots");
  game.hvi.Line(HviWriter::LIST_ARCHIVES, 0, "graph.pak");
  game.global.globals.Add(KIND_SPRITE, Decl::Var("title"));
  PackWriter pictures;
  pictures.Add("title.bmp", TitlePicture());
  game.File("graph\\graph.pak", pictures.Build());
  game.Script("main.spt", ShowingLoop());
  game.Script("end.spt", Returning());
  if (!game.WriteTo(folder)) {
    std::fprintf(stderr, "sample_game: cannot write %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
