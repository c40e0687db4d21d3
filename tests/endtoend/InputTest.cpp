// halvo.exe end to end: the player's clicks and keys reach the script through the one input
// queue, every one of them while the script takes them in a tight loop, and a queue that is not
// read fast enough keeps the newest and says how many it dropped.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include "DebugMonitor.h"
#include "GameBuilder.h"
#include "GameProcess.h"
#include "bridge/InputEvents.h"
#include "commands/input/InputCodes.h"

using namespace halvotest;

namespace {

constexpr int kEscape = VK_ESCAPE;  // the last key up of a run: the script has seen everything

// Globals of the games: ints g0-g4.
enum { G_DOWNS = 0, G_UPS = 1, G_DOWN = 2, G_UP = 3, G_FIRST = 4 };

Statement Assign(int global, Expr value)
{
  Expr e = {item::Global(0, global)};
  e.insert(e.end(), value.begin(), value.end());
  e.push_back(item::Op(OP_ASSIGN));
  return stmt::Evaluate(e);
}
// global := the int register of the statement before.
void Take(ScriptWriter& s, int code, int global)
{
  s.Add(stmt::Code(code));
  s.Add(stmt::Code(CMD_PUSH_RESULT));
  s.Add(Assign(global, {item::Result(0)}));
}
Expr Compare(int global, int32_t value, int op) { return {item::Global(0, global), item::Int(value), item::Op(op)}; }
Statement Count(int global) { return stmt::Evaluate({item::Global(0, global), item::Int(1), item::Op(OP_ADD_ASSIGN)}); }
// Shows "g0 g1 g4" in a box captioned "入力", then waits to be closed.
void Report(ScriptWriter& s)
{
  s.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str("入力")},
                                      {item::Str("%d %d %d")},
                                      {item::Global(0, G_DOWNS)},
                                      {item::Global(0, G_UPS)},
                                      {item::Global(0, G_FIRST)}}));
  s.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(50)}}));
  s.Add(stmt::Jump(-1));
}

GameBuilder InputGame(const ScriptWriter& main)
{
  GameBuilder game;
  game.hvi.Caption("入力テスト");
  game.hvi.displayMode = 3;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  for (int i = 0; i <= G_FIRST; ++i) game.global.globals.Add(0, Decl::Var("g" + std::to_string(i)));
  game.Script("main.spt", main);
  return game;
}

class InputTest : public ::testing::Test {
protected:
  // Runs the game, lets send do its part on the window, and answers the report box: its text.
  std::string Play(const ScriptWriter& main, void (*send)(HWND))
  {
    if (!InputGame(main).WriteTo(folder_.Path())) {
      ADD_FAILURE() << "cannot write the game";
      return "";
    }
    if (!process_.Start(folder_.Path())) {
      ADD_FAILURE() << "cannot start halvo.exe";
      return "";
    }
    HWND window = process_.WaitForWindow();
    if (!window) {
      ADD_FAILURE() << "no game window";
      return "";
    }
    send(window);
    const BoxSeen report = Answer(process_, "入力", IDOK);
    EXPECT_TRUE(report.found);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Answer(process_, "確認", IDYES).found);
    EXPECT_TRUE(process_.WaitForExit());
    return report.text;
  }

  TempFolder folder_{"input"};
  GameProcess process_;
};

TEST_F(InputTest, ClicksAtRandomMomentsAllArriveWhileTheScriptTakesThemInATightLoop)
{
  // Takes a press and a release on every round, counting the left button's, until the last key
  // up; then the presses still queued.
  ScriptWriter s;
  s.Add(stmt::Function());
  Take(s, CMD_INPUT_POP_DOWN, G_DOWN);  // 1
  s.Add(stmt::If(Compare(G_DOWN, kInputLeftButton, OP_EQUAL), 2));
  s.Add(Count(G_DOWNS));
  Take(s, CMD_INPUT_POP_UP, G_UP);  // 6
  s.Add(stmt::If(Compare(G_UP, kInputLeftButton, OP_EQUAL), 2));
  s.Add(Count(G_UPS));
  s.Add(stmt::If(Compare(G_UP, kEscape, OP_EQUAL), 2));  // 11
  s.Add(stmt::Jump(2));
  s.Add(stmt::Jump(-12));
  Take(s, CMD_INPUT_POP_DOWN, G_DOWN);  // 14
  s.Add(stmt::If(Compare(G_DOWN, kInputLeftButton, OP_EQUAL), 2));
  s.Add(Count(G_DOWNS));
  s.Add(stmt::If(Compare(G_DOWN, 0, OP_NOT_EQUAL), 2));  // 19
  s.Add(stmt::Jump(-6));
  Report(s);
  const std::string seen = Play(s, [](HWND window) {
    PostMessageA(window, WM_KEYDOWN, kEscape, 0);
    std::mt19937 random(1000);
    RECT client{};
    GetClientRect(window, &client);
    for (int i = 0; i < 1000; ++i) {
      const LPARAM at = MAKELPARAM(random() % client.right, random() % client.bottom);
      PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
      if (random() % 3 == 0) Sleep(random() % 3);
      PostMessageA(window, WM_LBUTTONUP, 0, at);
      if (random() % 3 == 0) Sleep(random() % 3);
    }
    PostMessageA(window, WM_KEYUP, kEscape, 0);
  });
  EXPECT_EQ(seen, "1000 1000 0");
}

// The presses pile up while the script reads only the releases: the oldest go, and the debugger
// output says how many.
TEST_F(InputTest, AFullQueueKeepsTheNewestAndTellsHowManyItDropped)
{
  constexpr int kExtra = 7;
  constexpr int kFirstCode = 1000;
  ScriptWriter s;
  s.Add(stmt::Function());
  Take(s, CMD_INPUT_POP_UP, G_UP);                       // 1
  s.Add(stmt::If(Compare(G_UP, kEscape, OP_EQUAL), 2));  // 4
  s.Add(stmt::Jump(2));
  s.Add(stmt::Jump(-5));
  Take(s, CMD_INPUT_POP_DOWN, G_DOWN);                   // 7
  s.Add(stmt::If(Compare(G_DOWN, 0, OP_NOT_EQUAL), 5));  // 10
  s.Add(Count(G_DOWNS));
  s.Add(stmt::If(Compare(G_DOWNS, 1, OP_EQUAL), 2));
  s.Add(Assign(G_FIRST, {item::Global(0, G_DOWN)}));
  s.Add(stmt::Jump(-7));
  Report(s);
  DebugMonitor monitor;
  ASSERT_TRUE(monitor.Start());
  const std::string seen = Play(s, [](HWND window) {
    // The first press, dropped with the oldest: a release is queued only after its press.
    PostMessageA(window, WM_KEYDOWN, kEscape, 0);
    for (int i = 0; i < static_cast<int>(CINPUTEVENTS::kCapacity) + kExtra; ++i)
      PostMessageA(window, WM_KEYDOWN, static_cast<WPARAM>(kFirstCode + i), 0);
    PostMessageA(window, WM_KEYUP, kEscape, 0);
  });
  EXPECT_EQ(seen, std::to_string(CINPUTEVENTS::kCapacity) + " 0 " + std::to_string(kFirstCode + kExtra));
  std::string told;
  for (const DebugMonitor::Line& line : monitor.From(process_.Id()))
    if (line.text.rfind("input events dropped:", 0) == 0) told = line.text;
  EXPECT_EQ(told.substr(0, told.find_last_not_of("\r\n") + 1), "input events dropped: " + std::to_string(kExtra + 1));
}

}  // namespace
