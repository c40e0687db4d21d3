// The bundled sample game, written out by the game writer when it is run: its settings, its
// global data, its picture archive and its scripts, as the game's own tools would produce them.
//
//   caption      "Halvo サンプルゲーム", a 640 x 480 window (display mode 1)
//   boot.spt     the start-up script: returns at once
//   main.spt     the start script: loads title.bmp from the picture archive graph\graph.pak,
//                makes the message font and shows the opening lines, which wait for the player
//                (until the window is closed)
//   present.spt  the after-draw hook of the message text: draws the title in the middle of the
//                window, shows the frame and rests 50 ms
//   end.spt      the end script: returns at once
//   shots\       where the menu's screenshots go
//
// Usage: sample_game.exe FOLDER (ending with a backslash).
#include <cstdio>
#include <string>
#include "GameBuilder.h"
#include "PictureWriter.h"
#include "commands/font/FontCodes.h"
#include "commands/sprite/SpriteCodes.h"
#include "commands/text/TextCodes.h"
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

const Expr kTitle = {item::Global(KIND_SPRITE, 0)};

// The message font is global font 0; it goes into slot 0 of the message text.
ScriptWriter Opening()
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_SPRITE_LOAD, {kTitle, {item::Str("title.bmp")}}));
  s.Add(stmt::Code(CMD_SPRITE_SET_BLEND, {kTitle, {item::Int(BLENDPRESET_COPY)}}));
  s.Add(stmt::Code(CMD_SPRITE_SET_POSITION,
                   {kTitle, {item::Int((640 - kTitleWidth) / 2)}, {item::Int((480 - kTitleHeight) / 2)}}));
  const Expr font = {item::Global(KIND_FONT, 0)};
  s.Add(stmt::Code(CMD_FONT_CREATE,
                   {font, {item::Int(24)}, {item::Str("ＭＳ ゴシック")}, {item::Bool(false)}, {item::Bool(false)}}));
  s.Add(stmt::Code(CMD_TEXT_SET_FONT, {{item::Int(0)}, font}));
  s.Add(stmt::Code(CMD_TEXT_SET_ORIGIN, {{item::Int(40)}, {item::Int(340)}}));
  s.Add(stmt::Code(CMD_TEXT_SET_HOOK_AFTER_DRAW, {{item::Str("present.spt")}}));
  s.Add(stmt::Text(TextLine::Of("ようこそ、Halvo のサンプルゲームへ。\nこの先の物語は、まだ書かれていません。")));
  s.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(100)}}));
  s.Add(stmt::Jump(-1));  // back to the wait
  return s;
}

// Nothing here advances the line: it stays up for the player.
ScriptWriter Present()
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_SPRITE_DRAW,
                   {kTitle, {item::Bool(false)}, {item::Bool(false)}, {item::Bool(false)}, {item::Int(0)}}));
  s.Add(stmt::Code(CMD_SCREEN_PRESENT, {{item::Bool(true)}}));
  s.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(50)}}));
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
  game.hvi.textSpeeds[5] = 2;  // the middle speed
  game.hvi.textFlags[3] = 1;   // line feeds break lines
  game.hvi.Folder(HviWriter::FOLDER_PICTURE, "graph");
  game.hvi.Folder(HviWriter::FOLDER_SCREENSHOT, "shots");
  game.hvi.Line(HviWriter::LIST_ARCHIVES, 0, "graph.pak");
  game.global.globals.Add(KIND_FONT, Decl::Var("messageFont"));
  game.global.globals.Add(KIND_SPRITE, Decl::Var("title"));
  PackWriter pictures;
  pictures.Add("title.bmp", TitlePicture());
  game.File("graph\\graph.pak", pictures.Build());
  game.hvi.Script(HviWriter::SCRIPT_STARTUP, "boot");
  game.hvi.Script(HviWriter::SCRIPT_END, "end");
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  game.Script("boot.spt", Returning());
  game.Script("main.spt", Opening());
  game.Script("present.spt", Present());
  game.Script("end.spt", Returning());
  if (!game.WriteTo(folder)) {
    std::fprintf(stderr, "sample_game: cannot write %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
