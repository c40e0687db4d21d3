// The bundled sample game, written out by the game writer at build time: its settings, its
// global data and its scripts, as the game's own tools would produce them.
//
//   caption      "Halvo サンプルゲーム", a 640 x 480 window (display mode 1)
//   boot.spt     the start-up script: returns at once
//   main.spt     the start script: waits 100 ms and again, until the player closes the window
//   end.spt      the end script: returns at once
//
// Usage: sample_game.exe FOLDER (ending with a backslash).
#include <cstdio>
#include <string>
#include "GameBuilder.h"

using namespace halvotest;

namespace {

ScriptWriter Returning()
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Return());
  return s;
}

ScriptWriter WaitingLoop()
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(100)}}));
  s.Add(stmt::Jump(-1));   // back to the wait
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
  game.Script("main.spt", WaitingLoop());
  game.Script("end.spt", Returning());
  if (!game.WriteTo(folder)) {
    std::fprintf(stderr, "sample_game: cannot write %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
