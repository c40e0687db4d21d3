// halvo.exe end to end: the input group's waits and tests on real keys, clicks and wheel turns
// sent with SendInput to the game window in front, the key and button queues, the pointer, the
// key assignment from halvo.hvi, and the buttons' frames read back from the window. Each game
// waits for a go code in its key queue, runs the statements of its case with an idle script
// counting the passes, and reports in a box.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include "GameBuilder.h"
#include "GameProcess.h"
#include "GdiPixels.h"
#include "PictureFiles.h"
#include "PictureWriter.h"
#include "TestWindow.h"
#include "bridge/InputEvents.h"
#include "commands/button/ButtonCodes.h"
#include "commands/cursor/CursorCodes.h"
#include "commands/input/InputCodes.h"
#include "commands/scrollbar/ScrollBarCodes.h"
#include "commands/sprite/SpriteCodes.h"
#include "graphics/cTextureStages.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

constexpr int kGo = VK_F24;              // posted as a key press: the case's statements start
constexpr int kStop = VK_F23;            // posted as a key press: a loop of the case ends
constexpr int kReadyX = 7, kReadyY = 9;  // where a game's script puts the pointer once it runs
constexpr DWORD kNoBoxMs = 400;          // a wait that must not end is watched this long
constexpr DWORD kHoldMs = 80;            // polled tests see a held input at 16 ms a pass

// Globals of the games: ints g0-g9 (g0 counts the idle passes), and the input variable in.
enum { G_PASSES = 0, G_TAKEN = 1, G_A = 2, G_B = 3 };
constexpr int kInts = 10;

Expr In() { return {item::Global(KIND_INPUT, 0)}; }
Expr Int(int32_t v) { return {item::Int(v)}; }
Expr G(int i) { return {item::Global(0, i)}; }
Statement Assign(int global, Expr value)
{
  Expr e = G(global);
  e.insert(e.end(), value.begin(), value.end());
  e.push_back(item::Op(OP_ASSIGN));
  return stmt::Evaluate(e);
}
Statement Count(int global) { return stmt::Evaluate({item::Global(0, global), item::Int(1), item::Op(OP_ADD_ASSIGN)}); }
Expr Compare(int global, int32_t value, int op) { return {item::Global(0, global), item::Int(value), item::Op(op)}; }
// global := the int or bool register of the statement just added.
void Keep(ScriptWriter& s, int kind, int global)
{
  s.Add(stmt::Code(CMD_PUSH_RESULT));
  s.Add(Assign(global, {item::Result(kind)}));
}

// The statements before a case: the idle script set, then the wait for the go code.
void Prologue(ScriptWriter& s)
{
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_INPUT_SET_IDLE_SCRIPT, {In(), {item::Str("idle.spt")}}));
  // The script runs: the test sees the pointer there.
  s.Add(stmt::Code(CMD_INPUT_SET_MOUSE_POS, {Int(kReadyX), Int(kReadyY)}));
  const int loop = s.Add(stmt::Code(CMD_WAIT_MS, {Int(10)}));
  s.Add(stmt::Code(CMD_INPUT_POP_DOWN));
  Keep(s, 0, G_TAKEN);
  s.Add(stmt::If(Compare(G_TAKEN, kGo, OP_EQUAL), 2));
  s.Add(stmt::Jump(2));
  s.Add(stmt::Jump(loop - s.Count()));
  s.Add(Assign(G_PASSES, Int(0)));
}

// Shows "g0 g2 g3" in a box captioned "入力", then waits to be closed.
void AddReport(ScriptWriter& s)
{
  s.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str("入力")}, {item::Str("%d %d %d")}, G(G_PASSES), G(G_A), G(G_B)}));
  s.Add(stmt::Code(CMD_WAIT_MS, {Int(50)}));
  s.Add(stmt::Jump(-1));
}

GameBuilder InputGame(const ScriptWriter& main)
{
  GameBuilder game;
  game.hvi.Caption("入力テスト");
  game.hvi.displayMode = 3;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  for (int i = 0; i < kInts; ++i) game.global.globals.Add(0, Decl::Var("g" + std::to_string(i)));
  game.global.globals.Add(KIND_INPUT, Decl::Var("in"));
  game.global.globals.Add(KIND_BOOL, Decl::Var("held"));
  game.global.globals.Add(KIND_SPRITE, Decl::Var("picture"));
  game.global.globals.Add(KIND_BUTTON, Decl::Var("buttons"));
  ScriptWriter idle;
  idle.Add(stmt::Function());
  idle.Add(Count(G_PASSES));
  game.Script("idle.spt", idle);
  game.Script("main.spt", main);
  return game;
}

using lumentest::BringToFront;
using lumentest::ClientPointer;
using lumentest::PointAt;
using lumentest::PointAtScreen;
using lumentest::Settle;

void Click(DWORD down, DWORD up)
{
  lumentest::MouseButton(down);
  Sleep(kHoldMs);
  lumentest::MouseButton(up);
}
void Press(WORD key)
{
  lumentest::KeyDown(key);
  Sleep(kHoldMs);
  lumentest::KeyUp(key);
}
void Wheel(int delta)
{
  lumentest::MouseWheel(delta);
  Sleep(kHoldMs);
}

class InputCommandTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { lumentest::SpendFirstInjectedKey(); }

  // Starts the game in front with the pointer inside it, once its script runs when it tells
  // (Prologue); null on failure.
  HWND Start(const GameBuilder& game, bool tellsReady = true)
  {
    if (!game.WriteTo(folder_.Path())) {
      ADD_FAILURE() << "cannot write the game";
      return nullptr;
    }
    if (!process_.Start(folder_.Path())) {
      ADD_FAILURE() << "cannot start halvo.exe";
      return nullptr;
    }
    HWND window = process_.WaitForWindow();
    if (!window) {
      ADD_FAILURE() << "no game window";
      return nullptr;
    }
    Settle(window);
    EXPECT_TRUE(BringToFront(window));
    if (tellsReady) {
      POINT at{};
      for (int i = 0; i < 500 && ((at = ClientPointer(window)).x != kReadyX || at.y != kReadyY); ++i) Sleep(20);
      EXPECT_EQ(at.x, kReadyX);
      EXPECT_EQ(at.y, kReadyY);
    }
    EXPECT_TRUE(PointAt(window, 300, 200));
    return window;
  }
  // The case's statements start within a pass of the script's loop.
  static void Go(HWND window)
  {
    PostMessageA(window, WM_KEYDOWN, kGo, 0);
    Sleep(50);
  }

public:
  // No report box within the time: the wait goes on.
  void ExpectNoReport(const char* when)
  {
    const BoxSeen early = Answer(process_, "入力", IDOK, kNoBoxMs);
    EXPECT_FALSE(early.found) << when << ": " << early.text;
  }

protected:
  // The report's text; then the game is closed.
  std::string Report(HWND window)
  {
    const BoxSeen report = Answer(process_, "入力", IDOK);
    EXPECT_TRUE(report.found);
    CloseAndQuit(process_, window);
    return report.text;
  }

  TempFolder folder_{"inputcmd"};
  GameProcess process_;
};

// A test statement whose bool register adds one to the global when true.
void CountIf(std::vector<Statement>& body, Statement test, int global)
{
  body.push_back(std::move(test));
  body.push_back(stmt::Code(CMD_PUSH_RESULT));
  body.push_back(stmt::If({item::Result(KIND_BOOL)}, 2));
  body.push_back(Count(global));
}
// A test statement whose bool register sets the global to 1 when true.
void SetIf(std::vector<Statement>& body, Statement test, int global)
{
  body.push_back(std::move(test));
  body.push_back(stmt::Code(CMD_PUSH_RESULT));
  body.push_back(stmt::If({item::Result(KIND_BOOL)}, 2));
  body.push_back(Assign(global, Int(1)));
}
// The body again every 10 ms until the stop code comes through the key queue.
std::vector<Statement> Loop(std::vector<Statement> body)
{
  const int size = static_cast<int>(body.size());
  body.push_back(stmt::Code(CMD_WAIT_MS, {Int(10)}));
  body.push_back(stmt::Code(CMD_INPUT_POP_DOWN));
  body.push_back(stmt::Code(CMD_PUSH_RESULT));
  body.push_back(Assign(G_TAKEN, {item::Result(0)}));
  body.push_back(stmt::If(Compare(G_TAKEN, kStop, OP_EQUAL), 2));
  body.push_back(stmt::Jump(2));
  body.push_back(stmt::Jump(-(size + 6)));
  return body;
}

struct INPUTCASE {
  const char* name;
  std::vector<Statement> statements;                   // after the go code, before the report
  std::function<void(HWND)> before;                    // before the go code
  std::function<void(HWND, InputCommandTest&)> drive;  // after it
  const char* values;                                  // g2 and g3 of the report
  bool idles;                                          // the idle script ran meanwhile
};

void ExpectReport(const std::string& report, const INPUTCASE& c)
{
  const size_t space = report.find(' ');
  ASSERT_NE(space, std::string::npos) << report;
  const int passes = std::stoi(report.substr(0, space));
  EXPECT_EQ(report.substr(space + 1), c.values);
  // About 60 passes a second; the case's inputs take at least 400 ms.
  if (c.idles) EXPECT_GT(passes, 5) << report;
  else EXPECT_EQ(passes, 0) << report;
}

std::vector<Statement> KeyTests()
{
  std::vector<Statement> body;
  SetIf(body, stmt::Code(CMD_INPUT_TEST_KEY_DOWN, {In(), Int('X'), Int('K')}), G_A);
  CountIf(body, stmt::Code(CMD_INPUT_TEST_KEY_EDGE, {In(), Int('K')}), G_B);
  return Loop(body);
}
std::vector<Statement> WheelTests()
{
  std::vector<Statement> body;
  CountIf(body, stmt::Code(CMD_INPUT_TEST_CLICK_DOWN, {In(), Int(kInputWheelForward)}), G_A);
  CountIf(body, stmt::Code(CMD_INPUT_TEST_CLICK_EDGE, {In(), Int(kInputLeftButton), Int(kInputWheelBackward)}), G_B);
  return Loop(body);
}
std::vector<Statement> AnyTests()
{
  std::vector<Statement> body;
  SetIf(body, stmt::Code(CMD_INPUT_TEST_ANY_DOWN, {In(), Int('X'), Int(kInputLeftButton), Int(5)}), G_A);
  CountIf(body, stmt::Code(CMD_INPUT_TEST_ANY_EDGE, {In(), Int('X'), Int(kInputLeftButton), Int(5)}), G_B);
  return Loop(body);
}
std::vector<Statement> PadTests()
{
  std::vector<Statement> body;
  SetIf(body, stmt::Code(CMD_INPUT_TEST_PAD_DOWN, {In(), Int(0), Int(8)}), G_A);
  CountIf(body, stmt::Code(CMD_INPUT_TEST_PAD_EDGE, {In(), Int(0), Int(8)}), G_B);
  return Loop(body);
}

void StopLoop(HWND window) { PostMessageA(window, WM_KEYDOWN, kStop, 0); }
// The stop code as a key press, after the input sent before it: a posted code is taken before
// input the window's thread has not taken yet.
void StopLoopAfterInput() { Press(kStop); }
void OpenMenu(HWND window) { SendMessageA(window, WM_INITMENU, 0, 0); }
void CloseMenu(HWND window) { PostMessageA(window, WM_MBUTTONUP, 0, 0); }

// The waits end on real input and idle meanwhile; the tests set the flag register at once.
TEST_F(InputCommandTest, WaitsAndTestsOnRealInput)
{
  const INPUTCASE cases[] = {
      {"a held Enter does not end InputWaitKey; its release does",
       {stmt::Code(CMD_INPUT_WAIT_KEY, {In(), Int('X'), Int(VK_RETURN)})},
       nullptr,
       [](HWND, InputCommandTest& t) {
         lumentest::KeyDown(VK_RETURN);
         t.ExpectNoReport("Enter held");
         lumentest::KeyUp(VK_RETURN);
       },
       "0 0",
       true},
      {"a click outside the client area is spent by InputWaitClick",
       {stmt::Code(CMD_INPUT_WAIT_CLICK, {In(), Int(kInputLeftButton)})},
       nullptr,
       [](HWND window, InputCommandTest& t) {
         RECT frame{};
         GetWindowRect(window, &frame);
         EXPECT_TRUE(PointAtScreen(POINT{frame.left + 40, frame.bottom + 20}));
         Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
         EXPECT_TRUE(PointAt(window, 300, 200));
         t.ExpectNoReport("clicked outside");
         Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
       },
       "0 0",
       true},
      {"InputWaitAny ends on the mouse button of its three",
       {stmt::Code(CMD_INPUT_WAIT_ANY, {In(), Int('X'), Int(kInputRightButton), Int(3)})},
       nullptr,
       [](HWND, InputCommandTest& t) {
         Press('Y');
         t.ExpectNoReport("another key");
         Click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
       },
       "0 0",
       true},
      {"InputWaitClickRelease ends once the button is up",
       {stmt::Code(CMD_INPUT_WAIT_CLICK_RELEASE, {In(), Int(kInputLeftButton)})},
       [](HWND) { lumentest::MouseButton(MOUSEEVENTF_LEFTDOWN); },
       [](HWND, InputCommandTest& t) {
         t.ExpectNoReport("button held");
         lumentest::MouseButton(MOUSEEVENTF_LEFTUP);
       },
       "0 0",
       true},
      {"InputWaitAllRelease ends at once without a joystick",
       {stmt::Code(CMD_INPUT_WAIT_ALL_RELEASE, {In(), Int(VK_SHIFT), Int(kInputLeftButton), Int(0)})},
       [](HWND) { lumentest::KeyDown(VK_SHIFT); },
       [](HWND, InputCommandTest&) { lumentest::KeyUp(VK_SHIFT); },
       "0 0",
       false},
      {"while a menu is open InputWaitKeyReleaseFree ends at once",
       {stmt::Code(CMD_INPUT_WAIT_KEY_RELEASE_FREE, {In(), Int(VK_SHIFT)})},
       [](HWND window) {
         lumentest::KeyDown(VK_SHIFT);
         OpenMenu(window);
       },
       [](HWND window, InputCommandTest&) {
         lumentest::KeyUp(VK_SHIFT);
         CloseMenu(window);
       },
       "0 0",
       false},
      {"while a menu is open InputWaitKeyRelease repeats without idling",
       {stmt::Code(CMD_INPUT_WAIT_KEY_RELEASE, {In(), Int(VK_SHIFT)})},
       [](HWND window) {
         lumentest::KeyDown(VK_SHIFT);
         OpenMenu(window);
       },
       [](HWND window, InputCommandTest& t) {
         t.ExpectNoReport("Shift held");
         lumentest::KeyUp(VK_SHIFT);
         t.ExpectNoReport("the menu open");
         CloseMenu(window);
       },
       "0 0",
       false},
      {"InputTestKeyDown sees the held key, InputTestKeyEdge one release per press", KeyTests(), nullptr,
       [](HWND window, InputCommandTest&) {
         Press('K');
         Sleep(kHoldMs);
         Press('K');
         Sleep(kHoldMs);
         StopLoop(window);
       },
       "1 2", false},
      {"one wheel code per turn", WheelTests(), nullptr,
       [](HWND window, InputCommandTest&) {
         for (int i = 0; i < 3; ++i) Wheel(WHEEL_DELTA);
         for (int i = 0; i < 2; ++i) Wheel(-WHEEL_DELTA);
         StopLoop(window);
       },
       "3 2", false},
      {"InputTestAnyDown and InputTestAnyEdge on the mouse button", AnyTests(), nullptr,
       [](HWND window, InputCommandTest&) {
         Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
         Sleep(kHoldMs);
         StopLoop(window);
       },
       "1 1", false},
      {"the joystick tests are false without a device", PadTests(), nullptr,
       [](HWND window, InputCommandTest&) {
         Sleep(kHoldMs);
         StopLoop(window);
       },
       "0 0", false},
  };
  for (const INPUTCASE& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptWriter s;
    Prologue(s);
    for (const Statement& st : c.statements) s.Add(st);
    AddReport(s);
    HWND window = Start(InputGame(s));
    if (!window) continue;
    if (c.before) c.before(window);
    Go(window);
    c.drive(window, *this);
    ExpectReport(Report(window), c);
  }
}

// A press and its release, taken from the two queues, for each kind of input.
TEST_F(InputCommandTest, KeysButtonsAndTheWheelReachTheQueuesAsTheirCodes)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  const int downs = s.Add(stmt::Code(CMD_WAIT_MS, {Int(10)}));
  s.Add(stmt::Code(CMD_INPUT_POP_DOWN));
  Keep(s, 0, G_A);
  s.Add(stmt::If(Compare(G_A, 0, OP_EQUAL), 2));
  s.Add(stmt::Jump(downs - s.Count()));
  const int ups = s.Add(stmt::Code(CMD_WAIT_MS, {Int(10)}));
  s.Add(stmt::Code(CMD_INPUT_POP_UP));
  Keep(s, 0, G_B);
  s.Add(stmt::If(Compare(G_B, 0, OP_EQUAL), 2));
  s.Add(stmt::Jump(ups - s.Count()));
  s.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str("入力")}, {item::Str("%d %d")}, G(G_A), G(G_B)}));
  s.Add(stmt::Jump(downs - s.Count()));
  HWND window = Start(InputGame(s), false);
  ASSERT_TRUE(window);
  const struct {
    const char* name;
    std::function<void()> send;
    int code;
  } cases[] = {
      {"A", [] { Press('A'); }, 'A'},
      {"Enter", [] { Press(VK_RETURN); }, VK_RETURN},
      {"Shift", [] { Press(VK_SHIFT); }, VK_SHIFT},
      {"left button", [] { Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }, kInputLeftButton},
      {"right button", [] { Click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }, kInputRightButton},
      {"middle button", [] { Click(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP); }, kInputMiddleButton},
      {"wheel forward", [] { Wheel(WHEEL_DELTA); }, kInputWheelForward},
      {"wheel backward", [] { Wheel(-WHEEL_DELTA); }, kInputWheelBackward},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(BringToFront(window));
    EXPECT_TRUE(PointAt(window, 300, 200));
    c.send();
    const BoxSeen report = Answer(process_, "入力", IDOK);
    EXPECT_TRUE(report.found);
    EXPECT_EQ(report.text, std::to_string(c.code) + " " + std::to_string(c.code));
  }
  CloseAndQuit(process_, window);
}

TEST_F(InputCommandTest, ThePointerIsReadWhereItIsAndPlacedOnlyWhileTheGameIsInFront)
{
  ScriptWriter s;
  Prologue(s);
  s.Add(stmt::Code(CMD_INPUT_GET_MOUSE_POS, {G(G_A), G(G_B)}));
  s.Add(stmt::Code(CMD_INPUT_SET_MOUSE_POS, {Int(200), Int(150)}));
  AddReport(s);
  HWND window = Start(InputGame(s));
  ASSERT_TRUE(window);
  ASSERT_TRUE(PointAt(window, 123, 45));
  HWND other = lumentest::MakeWindow(200, 150);
  ASSERT_TRUE(BringToFront(other));
  ASSERT_TRUE(PointAt(window, 123, 45));
  Go(window);
  ExpectNoReport("another window in front");
  POINT now = ClientPointer(window);
  EXPECT_EQ(now.x, 123);
  EXPECT_EQ(now.y, 45);
  ASSERT_TRUE(BringToFront(window));
  const BoxSeen report = Answer(process_, "入力", IDOK);
  EXPECT_TRUE(report.found);
  EXPECT_EQ(report.text, "0 123 45");
  now = ClientPointer(window);
  EXPECT_EQ(now.x, 200);
  EXPECT_EQ(now.y, 150);
  DestroyWindow(other);
  CloseAndQuit(process_, window);
}

// Settings give actions 0 and 1 the joystick's "Start" and "M", action 4 the key "Enter"; the
// script reads them and stores a key and a joystick code that have no name.
TEST_F(InputCommandTest, TheKeyAssignmentComesFromTheSettingsAndStoresOnlyNamedCodes)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_KEY_ASSIGN_GET_PAD, {Int(0)}));
  Keep(s, 0, 2);
  s.Add(stmt::Code(CMD_KEY_ASSIGN_GET_PAD, {Int(1)}));
  Keep(s, 0, 3);
  s.Add(stmt::Code(CMD_KEY_ASSIGN_GET_KEY, {Int(4)}));
  Keep(s, 0, 4);
  s.Add(stmt::Code(CMD_KEY_ASSIGN_SET_KEY, {Int(2), Int(0x2A)}));
  s.Add(stmt::Code(CMD_KEY_ASSIGN_GET_KEY, {Int(2)}));
  Keep(s, 0, 5);
  s.Add(stmt::Code(CMD_KEY_ASSIGN_SET_PAD, {Int(3), Int(12)}));
  s.Add(stmt::Code(CMD_KEY_ASSIGN_GET_PAD, {Int(3)}));
  Keep(s, 0, 6);
  s.Add(stmt::Code(CMD_KEY_ASSIGN_SET_KEY, {Int(5), Int('M')}));
  s.Add(stmt::Code(CMD_KEY_ASSIGN_GET_KEY, {Int(5)}));
  Keep(s, 0, 7);
  s.Add(stmt::Code(CMD_SHOW_MESSAGE,
                   {{item::Str("入力")}, {item::Str("%d %d %d %d %d %d")}, G(2), G(3), G(4), G(5), G(6), G(7)}));
  s.Add(stmt::Code(CMD_WAIT_MS, {Int(50)}));
  s.Add(stmt::Jump(-1));
  GameBuilder game = InputGame(s);
  game.hvi.inputs[0] = {0, 14};
  game.hvi.inputs[1] = {0, 13};
  game.hvi.inputs[4] = {3, 0};
  HWND window = Start(game, false);
  ASSERT_TRUE(window);
  EXPECT_EQ(Report(window), "8 9 13 0 10 77");
}

// The cursor the game window shows over its client area, as another process reads it.
HCURSOR ShownCursor(HWND window, int x)
{
  // A move over the window makes it set its cursor.
  PointAt(window, x, 30);
  Sleep(100);
  CURSORINFO info{};
  info.cbSize = sizeof info;
  GetCursorInfo(&info);
  return info.hCursor;
}

bool Cross(int x, int y) { return x == 15 || y == 15 || x == y; }

TEST_F(InputCommandTest, ACursorLoadedIntoSlotZeroIsTheOneTheWindowShows)
{
  const struct {
    int slot;
    bool shown;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    ScriptWriter s;
    Prologue(s);
    s.Add(stmt::Code(CMD_CURSOR_LOAD, {Int(c.slot), {item::Str("cross.cur")}}));
    AddReport(s);
    GameBuilder game = InputGame(s);
    game.hvi.Folder(HviWriter::FOLDER_PICTURE, "graph");
    game.File("graph\\cross.cur", CursorFile(15, 15, Cross));
    HWND window = Start(game);
    ASSERT_TRUE(window);
    const HCURSOR before = ShownCursor(window, 20);
    EXPECT_NE(before, nullptr);
    Go(window);
    const BoxSeen report = Answer(process_, "入力", IDOK);
    EXPECT_TRUE(report.found);
    const HCURSOR after = ShownCursor(window, 24);
    EXPECT_NE(after, nullptr);
    EXPECT_EQ(after != before, c.shown);
    CloseAndQuit(process_, window);
  }
}

TEST_F(InputCommandTest, ACursorFileThatCannotBeLoadedStopsTheGame)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_CURSOR_LOAD, {Int(0), {item::Str("missing.cur")}}));
  AddReport(s);
  ASSERT_TRUE(InputGame(s).WriteTo(folder_.Path()));
  ASSERT_TRUE(process_.Start(folder_.Path()));
  const BoxSeen error = Answer(process_, "ランタイムエラー", IDOK);
  EXPECT_TRUE(error.found);
  EXPECT_NE(error.text.find("ｶｰｿﾙのﾛｰﾄﾞに失敗しました。"), std::string::npos) << error.text;
  ASSERT_TRUE(process_.WaitForExit());
  EXPECT_EQ(static_cast<int>(process_.ExitCode()), -1);
}

// The pointer moves over the time, slowly at first, and arrives at its end; a time of 0 places it.
TEST_F(InputCommandTest, MouseMoveToArrivesOverItsTime)
{
  ScriptWriter s;
  Prologue(s);
  s.Add(stmt::Code(CMD_MOUSE_MOVE_TO, {Int(500), Int(300), Int(500)}));
  s.Add(stmt::Code(CMD_INPUT_GET_MOUSE_POS, {G(G_A), G(G_B)}));
  for (const Statement& st : Loop({})) s.Add(st);
  s.Add(stmt::Code(CMD_MOUSE_MOVE_TO, {Int(40), Int(50), Int(0)}));
  AddReport(s);
  HWND window = Start(InputGame(s));
  ASSERT_TRUE(window);
  ASSERT_TRUE(PointAt(window, 100, 100));
  struct SAMPLE {
    DWORD ms;
    POINT at;
  };
  std::vector<SAMPLE> samples;
  const DWORD start = GetTickCount();
  Go(window);
  for (;;) {
    const POINT at = ClientPointer(window);
    const DWORD ms = GetTickCount() - start;
    samples.push_back({ms, at});
    if ((at.x == 500 && at.y == 300) || ms > 3000) break;
    Sleep(10);
  }
  const DWORD arrived = samples.back().ms;
  EXPECT_GE(arrived, 500u);
  EXPECT_LE(arrived, 700u);
  // Steadily toward the target: never outside the way from the start, never back farther than
  // kLagPx behind the farthest sample (under Wine a sample can read a step before, set back a
  // moment by the game's window thread taking that step's motion late), and halfway in time the
  // pointer is less than halfway there (1 - cos 45° = 0.29).
  constexpr LONG kLagPx = 12;
  POINT farthest = samples.front().at;
  for (const SAMPLE& sample : samples) {
    EXPECT_GE(sample.at.x, 100) << sample.ms;
    EXPECT_LE(sample.at.x, 500) << sample.ms;
    EXPECT_GE(sample.at.y, 100) << sample.ms;
    EXPECT_LE(sample.at.y, 300) << sample.ms;
    EXPECT_GE(sample.at.x, farthest.x - kLagPx) << sample.ms;
    EXPECT_GE(sample.at.y, farthest.y - kLagPx) << sample.ms;
    farthest.x = std::max(farthest.x, sample.at.x);
    farthest.y = std::max(farthest.y, sample.at.y);
  }
  for (const SAMPLE& sample : samples)
    if (sample.ms > 300 && sample.ms < 330) {
      EXPECT_LT(sample.at.x, 300) << sample.ms;
    }
  StopLoop(window);
  const BoxSeen report = Answer(process_, "入力", IDOK);
  EXPECT_EQ(report.text, "0 500 300");
  const POINT placed = ClientPointer(window);
  EXPECT_EQ(placed.x, 40);
  EXPECT_EQ(placed.y, 50);
  CloseAndQuit(process_, window);
}

// The script tells its bar what the left button does: held now, and a click just ended.
TEST_F(InputCommandTest, AScrollBarFollowsARealDragAndStepsOnAClickBesideTheThumb)
{
  const Expr held = {item::Global(KIND_BOOL, 0)};
  ScriptWriter s;
  Prologue(s);
  // Track 100..400 at y 100..120, thumb 20 wide: travel 280; maximum 100, step 10, value 50.
  s.Add(stmt::Code(CMD_SCROLLBAR_DEFINE, {Int(0),
                                          Int(100),
                                          Int(100),
                                          Int(400),
                                          Int(120),
                                          Int(20),
                                          Int(20),
                                          Int(100),
                                          Int(10),
                                          {item::Float(50.0f)},
                                          {item::Bool(false)},
                                          {item::Bool(true)}}));
  std::vector<Statement> body;
  body.push_back(stmt::Code(CMD_INPUT_TEST_CLICK_DOWN, {In(), Int(kInputLeftButton)}));
  body.push_back(stmt::Code(CMD_PUSH_RESULT));
  body.push_back(stmt::Evaluate({item::Global(KIND_BOOL, 0), item::Result(KIND_BOOL), item::Op(OP_ASSIGN)}));
  // The click is an int: 1 for a click.
  constexpr int kClicked = 4;
  body.push_back(Assign(kClicked, Int(0)));
  SetIf(body, stmt::Code(CMD_INPUT_TEST_CLICK_EDGE, {In(), Int(kInputLeftButton)}), kClicked);
  body.push_back(stmt::Code(CMD_SCROLLBAR_UPDATE, {Int(0), G(kClicked), held}));
  for (const Statement& st : Loop(body)) s.Add(st);
  s.Add(stmt::Code(CMD_SCROLLBAR_GET_THUMB, {Int(0), G(G_A), G(G_TAKEN)}));
  s.Add(stmt::Code(CMD_SCROLLBAR_GET_VALUE, {Int(0)}));
  Keep(s, KIND_FLOAT, G_B);
  AddReport(s);
  HWND window = Start(InputGame(s));
  ASSERT_TRUE(window);
  ASSERT_TRUE(PointAt(window, 250, 110));  // on the thumb, 240..260
  Go(window);
  lumentest::MouseButton(MOUSEEVENTF_LEFTDOWN);
  Sleep(3 * kHoldMs);
  for (int x = 300; x <= 750; x += 50) {
    PointAt(window, x, 110);
    Sleep(30);
  }
  Sleep(kHoldMs);
  lumentest::MouseButton(MOUSEEVENTF_LEFTUP);
  Sleep(kHoldMs);
  // Left of the thumb, now at 380..400: one step down, 90, which puts the thumb at 100 + 252.
  ASSERT_TRUE(PointAt(window, 150, 110));
  Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Sleep(kHoldMs);
  StopLoopAfterInput();
  EXPECT_EQ(Report(window), "0 352 90");
}

// One button over the whole window, updated again and again: every click is one choice.
TEST_F(InputCommandTest, EveryClickOnAButtonIsOneChoice)
{
  constexpr int kClicks = 100;
  const Expr buttons = {item::Global(KIND_BUTTON, 0)};
  ScriptWriter s;
  Prologue(s);
  s.Add(stmt::Code(CMD_BUTTON_ADD, {buttons, {item::Global(KIND_SPRITE, 0)}, Int(0), Int(0)}));
  s.Add(stmt::Code(CMD_BUTTON_SET_SIZE, {buttons, Int(0), Int(2000), Int(2000)}));
  std::vector<Statement> body;
  body.push_back(stmt::Code(CMD_BUTTON_UPDATE, {buttons}));
  body.push_back(stmt::Code(CMD_PUSH_RESULT));
  body.push_back(Assign(G_B, {item::Result(0)}));
  body.push_back(stmt::If(Compare(G_B, 0, OP_EQUAL), 2));
  body.push_back(Count(G_A));
  for (const Statement& st : Loop(body)) s.Add(st);
  s.Add(Assign(G_B, Int(0)));
  AddReport(s);
  HWND window = Start(InputGame(s));
  ASSERT_TRUE(window);
  Go(window);
  std::mt19937 random(77);
  for (int i = 0; i < kClicks; ++i) {
    lumentest::MouseButton(MOUSEEVENTF_LEFTDOWN);
    Sleep(random() % 3);
    lumentest::MouseButton(MOUSEEVENTF_LEFTUP);
    // Two updates at least before the next: the click is reported by the update after its own.
    Sleep(10 + random() % 10);
  }
  Sleep(kHoldMs);
  StopLoop(window);
  EXPECT_EQ(Report(window), "0 " + std::to_string(kClicks) + " 0");
}

}  // namespace

namespace {

// Three buttons of a picture whose three frames (normal, hover, pressed) each have a colour of
// their own, lying top left, where no box of the game covers them.
constexpr int kStep = VK_F22;     // pressed: one update, presented, its result in a box
constexpr int kDisable = VK_F21;  // pressed: button 1 disabled
constexpr int kCell = 40, kButtonsY = 20;
constexpr uint32_t kFrameColours[3] = {0x3060D0, 0x30C060, 0xE04030};
constexpr int kColourTolerance = 4;

int ButtonX(int i) { return 20 + 60 * i; }

Picture ButtonPicture()
{
  Picture p;
  p.width = 3 * kCell;
  p.height = kCell;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.pixels.push_back(0xFF000000u | kFrameColours[x / kCell]);
  return p;
}

GameBuilder ButtonGame()
{
  const Expr buttons = {item::Global(KIND_BUTTON, 0)};
  const Expr picture = {item::Global(KIND_SPRITE, 0)};
  ScriptWriter s;
  Prologue(s);
  s.Add(stmt::Code(CMD_SPRITE_LOAD, {picture, {item::Str("button.png")}}));
  s.Add(stmt::Code(CMD_SPRITE_SET_BLEND, {picture, Int(BLENDPRESET_COPY)}));
  for (int i = 0; i < 3; ++i) s.Add(stmt::Code(CMD_BUTTON_ADD, {buttons, picture, Int(ButtonX(i)), Int(kButtonsY)}));
  s.Add(stmt::Code(CMD_BUTTON_SET_NEXT_KEYS, {buttons, Int(VK_DOWN), Int(-255), Int(-255), Int(-255)}));
  s.Add(stmt::Code(CMD_BUTTON_SET_DECIDE_KEYS, {buttons, Int(VK_RETURN), Int(-255), Int(-255), Int(-255)}));
  s.Add(stmt::Code(CMD_BUTTON_RESET, {buttons}));
  const int loop = s.Add(stmt::Code(CMD_WAIT_MS, {Int(10)}));
  s.Add(stmt::Code(CMD_INPUT_POP_DOWN));
  Keep(s, 0, G_TAKEN);
  s.Add(stmt::If(Compare(G_TAKEN, kDisable, OP_EQUAL), 2));
  s.Add(stmt::Code(CMD_BUTTON_SET_ENABLED, {buttons, Int(1), {item::Bool(false)}}));
  s.Add(stmt::If(Compare(G_TAKEN, kStep, OP_EQUAL), 6));
  s.Add(stmt::Code(CMD_BUTTON_UPDATE, {buttons}));
  Keep(s, 0, G_A);
  s.Add(stmt::Code(CMD_SCREEN_PRESENT, {{item::Bool(false)}}));
  s.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str("ボタン")}, {item::Str("%d")}, G(G_A)}));
  s.Add(stmt::Jump(loop - s.Count()));
  GameBuilder game = InputGame(s);
  game.hvi.Folder(HviWriter::FOLDER_PICTURE, "graph");
  std::vector<TrailerFrame> frames(3);
  for (int i = 0; i < 3; ++i) frames[i].u = static_cast<uint16_t>(i * kCell);
  game.File("graph\\button.png", Joined(PngFile(ButtonPicture()), AnimTrailer(kCell, kCell, frames)));
  return game;
}

// Where a button's frame is wrong in the window: every pixel of its cell but a two-pixel rim.
std::string WrongFrames(const lumentest::BackBufferPixels& shown, const char* frames)
{
  std::string wrong;
  for (int i = 0; i < 3; ++i) {
    const uint32_t expected = kFrameColours[std::string("NHP").find(frames[i])];
    for (int y = kButtonsY + 2; y < kButtonsY + kCell - 2 && wrong.empty(); ++y)
      for (int x = ButtonX(i) + 2; x < ButtonX(i) + kCell - 2 && wrong.empty(); ++x) {
        const uint32_t seen = y < shown.height && x < shown.width ? shown.At(x, y) : 0xDEADBEEF;
        if (!NearColour(seen, expected, kColourTolerance))
          wrong = "button " + std::to_string(i) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                  "): " + Hex(seen) + ", expected " + Hex(expected);
      }
    if (!wrong.empty()) break;
  }
  return wrong;
}

void PressByInput(WORD key)
{
  lumentest::KeyDown(key);
  lumentest::KeyUp(key);
}

// One update a step: what the player did before it, what it returns, and the frame of each
// button the window shows after it (N normal, H hover, P pressed).
TEST_F(InputCommandTest, ButtonsShowTheFrameOfTheirStateInTheWindow)
{
  const POINT beside{300, 200};
  const POINT onButton2{ButtonX(2) + kCell / 2, kButtonsY + kCell / 2};
  const struct {
    const char* name;
    std::function<void(HWND)> input;
    int result;
    const char* frames;
  } steps[] = {
      {"the pointer beside the buttons", [&](HWND w) { PointAt(w, beside.x, beside.y); }, -1, "NNN"},
      {"the pointer over button 2", [&](HWND w) { PointAt(w, onButton2.x, onButton2.y); }, -1, "NNH"},
      {"the left button held down over it: still hovered", [](HWND) { lumentest::MouseButton(MOUSEEVENTF_LEFTDOWN); },
       -1, "NNH"},
      {"its release shows the pressed frame", [](HWND) { lumentest::MouseButton(MOUSEEVENTF_LEFTUP); }, -1, "NNP"},
      {"the next update reports it", nullptr, 2, "NNH"},
      {"a click beside every button",
       [&](HWND w) {
         PointAt(w, beside.x, beside.y);
         Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
       },
       -2, "NNN"},
      {"next from no focus", [](HWND) { Press(VK_DOWN); }, -1, "HNN"},
      {"next", [](HWND) { Press(VK_DOWN); }, -1, "NHN"},
      {"next again", [](HWND) { Press(VK_DOWN); }, -1, "NNH"},
      {"decide after three nexts", [](HWND) { Press(VK_RETURN); }, 2, "NNP"},
      {"next wraps to the first", [](HWND) { Press(VK_DOWN); }, -1, "HNN"},
      {"next skips the disabled button 1",
       [](HWND) {
         PressByInput(kDisable);
         Press(VK_DOWN);
       },
       -1, "NNH"},
      {"decide", [](HWND) { Press(VK_RETURN); }, 2, "NNP"},
  };
  HWND window = Start(ButtonGame());
  ASSERT_TRUE(window);
  Go(window);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(BringToFront(window));
    if (step.input) step.input(window);
    // Sent as input, behind the step's own: the update sees all of it.
    PressByInput(kStep);
    const BoxSeen box = Answer(process_, "ボタン", IDOK, 5000);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.text, std::to_string(step.result));
    // The script waits for the next step: the frame stays on the screen.
    std::string wrong = WrongFrames(lumentest::ReadWindowClient(window), step.frames);
    for (int i = 0; i < 40 && !wrong.empty(); ++i) {
      Sleep(50);
      wrong = WrongFrames(lumentest::ReadWindowClient(window), step.frames);
    }
    EXPECT_EQ(wrong, "") << step.frames;
  }
  CloseAndQuit(process_, window);
}

}  // namespace
