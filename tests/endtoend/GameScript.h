// What the end-to-end games of the system, menu and popup tests share: statements that report in
// the caption and wait, the game around a main script, the caption read back from outside, and
// keys and clicks sent as a player makes them.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "GameBuilder.h"
#include "GameProcess.h"
#include "TestWindow.h"
#include "commands/system/SystemCodes.h"

namespace halvotest {

// SetWindowCaption with the format and its values.
inline Statement Caption(const std::string& format, std::vector<Expr> values = {})
{
  std::vector<Expr> args = {{item::Str(format)}};
  for (Expr& v : values) args.push_back(v);
  return stmt::Code(CMD_SET_WINDOW_CAPTION, args);
}
inline Statement WaitMs(int ms) { return stmt::Code(CMD_WAIT_MS, {{item::Int(ms)}}); }
inline Expr Global(int i) { return {item::Global(0, i)}; }
// global int := the register of the kind (0 int, 1 bool) after the statement before.
inline void KeepResult(ScriptWriter& s, int kind, int global)
{
  s.Add(stmt::Code(CMD_PUSH_RESULT));
  s.Add(stmt::Evaluate({item::Global(0, global), item::Result(kind), item::Op(OP_ASSIGN)}));
}

// A game in display mode 3 (800 x 600) with int globals g0-g2, the main script as its start
// script, and the other scripts by name.
inline GameBuilder CaptionGame(const char* caption, const ScriptWriter& main,
                               const std::vector<std::pair<std::string, ScriptWriter>>& others = {})
{
  GameBuilder game;
  game.hvi.Caption(caption);
  game.hvi.displayMode = 3;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  for (int i = 0; i < 3; ++i) game.global.globals.Add(0, Decl::Var("g" + std::to_string(i)));
  game.Script("main.spt", main);
  for (const auto& other : others) game.Script(other.first + ".spt", other.second);
  return game;
}

inline bool WaitForCaption(HWND window, const std::string& caption, DWORD timeoutMs = 10000)
{
  const DWORD start = GetTickCount();
  do {
    if (WindowCaption(window) == caption) return true;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return false;
}

// The game written into the folder and started; its window, in front once its caption shows,
// or null after a failure.
inline HWND StartInFront(GameProcess& process, const TempFolder& folder, const GameBuilder& game,
                         const std::string& caption)
{
  if (!game.WriteTo(folder.Path()) || !process.Start(folder.Path())) {
    ADD_FAILURE() << "cannot write or start the game";
    return nullptr;
  }
  HWND window = process.WaitForWindow();
  if (!window || !WaitForCaption(window, caption)) {
    ADD_FAILURE() << "no game window captioned " << caption;
    return nullptr;
  }
  lumentest::Settle(window);
  EXPECT_TRUE(lumentest::BringToFront(window));
  return window;
}

inline void Tap(WORD key)
{
  lumentest::KeyDown(key);
  Sleep(60);
  lumentest::KeyUp(key);
  Sleep(200);
}

inline void Click()
{
  lumentest::MouseButton(MOUSEEVENTF_LEFTDOWN);
  Sleep(60);
  lumentest::MouseButton(MOUSEEVENTF_LEFTUP);
  Sleep(200);
}

}  // namespace halvotest
