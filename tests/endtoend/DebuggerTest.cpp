// halvo.exe on games built for debugging, with the debugger window driven from outside as the
// author drives it: the window and its pages, the queued script messages, the pause with its
// steps and call stack, breakpoints made on the break page, closing and stopping while paused.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <cstdio>
#include <d3d9.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>
#include "AdapterAnswers.h"
#include "ChildProcess.h"
#include "DebuggerDriver.h"
#include "GameScript.h"
#include "GdiPixels.h"
#include "PictureFiles.h"
#include "PictureWriter.h"
#include "RemoteLibrary.h"
#include "commands/font/FontCodes.h"
#include "commands/liststring/ListStringCodes.h"
#include "commands/sprite/SpriteCodes.h"
#include "commands/string/StringCodes.h"
#include "commands/text/TextCodes.h"
#include "graphics/cTextureStages.h"
#include "presentation/TextSystem.h"
#include "script/GlobalCodes.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::vector<std::string> kMessageColumns = {"ｽｸﾘﾌﾟﾄ", "ﾗｲﾝ", "ﾒｯｾｰｼﾞ"};
const std::vector<std::string> kCallStackColumns = {"ｽｸﾘﾌﾟﾄ", "ﾗｲﾝ", "ｺﾏﾝﾄﾞ", "String"};
const std::vector<std::string> kBreakColumns = {"ｽｸﾘﾌﾟﾄ", "ﾗｲﾝ", "ｽﾄｯﾌﾟｶｳﾝﾀ", "ｶﾚﾝﾄｶｳﾝﾀ値"};
const std::vector<std::string> kSystemInfoColumns = {"カテゴリ", "値"};
const std::vector<std::string> kHardwareColumns = {"カテゴリ", "カテゴリ or 値", "カテゴリ or 値"};

Statement OnLine(Statement s, int line1)
{
  s.line = line1 - 1;
  return s;
}

void WaitForever(ScriptWriter& s, int line1)
{
  s.Add(OnLine(WaitMs(50), line1));
  s.Add(OnLine(stmt::Jump(-1), line1 + 1));
}

// Script name and line of each call-stack row.
Rows Places(DebuggerDriver& d, HWND list)
{
  Rows places;
  for (const auto& row : d.Table(list)) places.push_back({row[0], row[1]});
  return places;
}

bool WaitForPlaces(DebuggerDriver& d, HWND list, const Rows& expected, DWORD timeoutMs = 8000)
{
  const DWORD start = GetTickCount();
  do {
    if (IsWindowVisible(d.Window()) && Places(d, list) == expected) return true;
    Sleep(50);
  } while (GetTickCount() - start < timeoutMs);
  return false;
}

std::string Describe(const Rows& rows)
{
  std::string text;
  for (const auto& row : rows) {
    text += "[";
    for (const auto& cell : row) text += cell + "|";
    text += "]";
  }
  return text;
}

class DebuggerTest : public ::testing::Test {
protected:
  HWND Start(const ScriptWriter& main, bool debug, const std::vector<std::pair<std::string, ScriptWriter>>& others = {},
             const std::vector<std::pair<int, Decl>>& globals = {}, bool profiler = false)
  {
    // The scripts are written as the debug flag says: set before them.
    GameBuilder game;
    game.global.debugFlag = debug ? 1 : 0;
    game.hvi.Caption("デバッガ");
    game.hvi.displayMode = 3;
    game.hvi.featureFlags[2] = profiler ? 1 : 0;
    game.hvi.Script(HviWriter::SCRIPT_START, "main");
    for (int i = 0; i < 3; ++i) game.global.globals.Add(0, Decl::Var("g" + std::to_string(i)));
    for (const auto& g : globals) game.global.globals.Add(g.first, g.second);
    if (adjust_) adjust_(game);
    game.Script("main.spt", main);
    for (const auto& other : others) game.Script(other.first + ".spt", other.second);
    if (!game.WriteTo(folder_.Path()) || !game_.Start(folder_.Path())) return nullptr;
    return game_.WaitForWindow();
  }
  static void SendAlt2(HWND window)
  {
    SetForegroundWindow(window);
    Sleep(200);
    lumentest::KeyDown(VK_MENU);
    PressKey('2');
    lumentest::KeyUp(VK_MENU);
    Sleep(200);
  }
  // Alt+2 on the game window until the debugger shows (the game window may take a moment to come
  // to the front after the previous game's end).
  static bool PressAlt2(HWND window, HWND debugger)
  {
    for (int attempt = 0; attempt < 4; ++attempt) {
      SendAlt2(window);
      const DWORD start = GetTickCount();
      while (GetTickCount() - start < 1500) {
        if (IsWindowVisible(debugger)) return true;
        Sleep(50);
      }
    }
    return false;
  }
  // The driver of the started game's debugger window; false when none came.
  bool Attach()
  {
    HWND debugger = DebuggerDriver::Find(game_.Id());
    if (debugger) driver_ = std::make_unique<DebuggerDriver>(game_.Id(), debugger);
    return debugger != nullptr;
  }
  // Settings of a case's own, applied to the game before it is written.
  std::function<void(GameBuilder&)> adjust_;
  TempFolder folder_{"debugger"};
  GameProcess game_;
  std::unique_ptr<DebuggerDriver> driver_;
};

// main.spt: a pause asked for on line 10 stands on the call of line 11; sub.spt (lines 20-22)
// counts in g1; line 12 counts the passes in g0 and shows them in the caption; then round again.
ScriptWriter CallingMain()
{
  ScriptWriter s;
  s.Add(OnLine(stmt::Function(), 1));
  s.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 10));
  s.Add(OnLine(stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("sub.spt")}}), 11));
  s.Add(OnLine(
      stmt::Evaluate({item::Global(0, 0), item::Global(0, 0), item::Int(1), item::Op(OP_ADD), item::Op(OP_ASSIGN)}),
      12));
  s.Add(OnLine(Caption("n%d g%d", {Global(0), Global(1)}), 13));
  s.Add(OnLine(WaitMs(100), 14));
  s.Add(OnLine(stmt::Jump(-5), 15));
  return s;
}

ScriptWriter Sub()
{
  ScriptWriter s;
  s.Add(OnLine(stmt::Function(), 20));
  s.Add(OnLine(
      stmt::Evaluate({item::Global(0, 1), item::Global(0, 1), item::Int(1), item::Op(OP_ADD), item::Op(OP_ASSIGN)}),
      21));
  s.Add(OnLine(stmt::Return(), 22));
  return s;
}

// main.spt: a pause asked for on line 2 stands on line 3; then it waits for ever.
ScriptWriter PausingMain()
{
  ScriptWriter s;
  s.Add(OnLine(stmt::Function(), 1));
  s.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 2));
  s.Add(OnLine(Caption("paused"), 3));
  WaitForever(s, 4);
  return s;
}

}  // namespace

TEST_F(DebuggerTest, WithoutTheDebugFlagThereIsNoWindowAndAlt2DoesNothing)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(Caption("ready"));
  WaitForever(s, 3);
  HWND window = Start(s, false);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForCaption(window, "ready"));
  EXPECT_EQ(DebuggerDriver::Find(game_.Id(), 1000), nullptr);
  SendAlt2(window);
  EXPECT_EQ(DebuggerDriver::Find(game_.Id(), 500), nullptr);
  CloseAndQuit(game_, window);
}

namespace {

// The three cells of the list's rows from `from` up to `to`.
Rows RowsOf(DebuggerDriver& d, HWND list, int from, int to)
{
  Rows rows;
  for (int r = from; r < to; ++r) rows.push_back({d.Cell(list, r, 0), d.Cell(list, r, 1), d.Cell(list, r, 2)});
  return rows;
}

}  // namespace

TEST_F(DebuggerTest, HiddenWindowQueuesScriptMessagesUntilAlt2ShowsIt)
{
  ScriptWriter s;
  s.Add(OnLine(stmt::Function(), 1));
  for (int line = 1; line <= 3; ++line)
    s.Add(OnLine(stmt::Evaluate(
                     {item::Global(0, 0), item::Global(0, 1), item::Int(0), item::Op(OP_DIVIDE), item::Op(OP_ASSIGN)}),
                 line));
  s.Add(OnLine(Caption("divided"), 4));
  WaitForever(s, 5);
  HWND window = Start(s, true);
  ASSERT_TRUE(window && Attach());
  DebuggerDriver& d = *driver_;
  HWND debugger = d.Window();
  ASSERT_TRUE(WaitForCaption(window, "divided"));
  EXPECT_FALSE(IsWindowVisible(debugger));
  RECT rect{};
  GetWindowRect(debugger, &rect);
  EXPECT_EQ(rect.left, 646);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, 634);
  EXPECT_EQ(rect.bottom - rect.top, 766);
  EXPECT_EQ(d.TabCount(), 11);
  HWND messages = d.ListByColumns(kMessageColumns);
  ASSERT_NE(messages, nullptr);
  EXPECT_EQ(d.Rows(messages), 0) << "nobody sees them yet";

  ASSERT_TRUE(PressAlt2(window, debugger));
  ASSERT_TRUE(d.WaitForRows(messages, 3));
  const Rows expected = {
      {"main.spt", "1", "Divide by Zero"}, {"main.spt", "2", "Divide by Zero"}, {"main.spt", "3", "Divide by Zero"}};
  EXPECT_EQ(d.Table(messages), expected) << Describe(d.Table(messages));

  // The hardware page: the device type, the machine's memory, and (its last rows) the adapter's
  // modes and formats as this process's own Direct3D object answers them. Only those rows are
  // read: each cell is a round trip to the game's window thread.
  HWND hardware = d.ListByColumns(kHardwareColumns);
  ASSERT_NE(hardware, nullptr);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DDISPLAYMODE current{};
  EXPECT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &current), D3D_OK);
  const Rows modes = DisplayModeRows(d3d, current.Format);
  const Rows formats = FormatRows(d3d, D3DDEVTYPE_HAL, current.Format);
  d3d->Release();
  EXPECT_FALSE(modes.empty());
  ASSERT_EQ(formats.size(), 28u);
  Rows tail = {{"DisplayMode", "", ""}};
  tail.insert(tail.end(), modes.begin(), modes.end());
  tail.push_back({"AdapterFormat", "", ""});
  tail.insert(tail.end(), formats.begin(), formats.end());
  const int count = d.Rows(hardware);
  ASSERT_GT(count, static_cast<int>(tail.size()) + 8);
  EXPECT_EQ(RowsOf(d, hardware, count - static_cast<int>(tail.size()), count), tail);

  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
  const Rows head = RowsOf(d, hardware, 0, 8);
  EXPECT_EQ(head[2][1], "TotalVideo");
  EXPECT_FALSE(head[2][2].empty()) << "the device's driver tells its video memory";
  EXPECT_EQ(head[5], (std::vector<std::string>{"", "TotalSystem", std::to_string(memory.ullTotalPhys)}));
  EXPECT_EQ(head[7], (std::vector<std::string>{"DeviceType", "Hal", ""}));
  CloseAndQuit(game_, window);
}

TEST_F(DebuggerTest, StepsFromAPauseOnACallAndTheCallStack)
{
  HWND window = Start(CallingMain(), true, {{"sub", Sub()}});
  ASSERT_TRUE(window && Attach());
  DebuggerDriver& d = *driver_;
  HWND debugger = d.Window();
  HWND stack = d.ListByColumns(kCallStackColumns);
  ASSERT_NE(stack, nullptr);
  // The pause shows the window, standing on the call.
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "11"}})) << Describe(d.Table(stack));
  ASSERT_TRUE(d.ClickTab(4));
  d.Focus(stack);

  // F7: over the call, which ran whole.
  PressKey(VK_F7);
  EXPECT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "12"}})) << Describe(d.Table(stack));
  PressKey(VK_F5);
  EXPECT_TRUE(WaitForCaption(window, "n1 g1")) << WindowCaption(window);

  // The next pass: F6 into the callee's first line, Shift+F6 back out to line 12.
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "11"}})) << Describe(d.Table(stack));
  d.Focus(stack);
  PressKey(VK_F6);
  EXPECT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "11"}, {"sub.spt", "21"}})) << Describe(d.Table(stack));
  PressKey(VK_F6, true);
  EXPECT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "12"}})) << Describe(d.Table(stack));
  EXPECT_EQ(WindowCaption(window), "n1 g1") << "the callee ran, line 12 not yet";

  // Closing the window while paused runs on; the next pause shows it again.
  PostMessageA(debugger, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitForCaption(window, "n2 g2")) << WindowCaption(window);
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "11"}})) << Describe(d.Table(stack));

  // Stop while paused: the run ends, the end script (none) runs and the program ends with 0.
  PostMessageA(debugger, WM_COMMAND, 10035, 0);
  ASSERT_TRUE(game_.WaitForExit());
  EXPECT_EQ(game_.ExitCode(), 0u);
}

TEST_F(DebuggerTest, BreakpointsMadeOnTheBreakPage)
{
  HWND window = Start(CallingMain(), true, {{"sub", Sub()}});
  ASSERT_TRUE(window && Attach());
  DebuggerDriver& d = *driver_;
  HWND debugger = d.Window();
  HWND stack = d.ListByColumns(kCallStackColumns);
  HWND breaks = d.ListByColumns(kBreakColumns);
  ASSERT_NE(breaks, nullptr);
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "11"}}));
  EXPECT_EQ(d.Table(breaks), Rows({{"追加", "", "", ""}}));
  ASSERT_TRUE(d.ClickTab(5));

  // The add row edited: its script cell, then the line cell of the row it became.
  ASSERT_TRUE(d.DoubleClickCell(breaks, 0, 0));
  HWND editor = d.Editor();
  ASSERT_NE(editor, nullptr);
  SetWindowTextA(editor, "SUB.SPT");
  PressKey(VK_RETURN);
  ASSERT_TRUE(d.WaitForRows(breaks, 2));
  ASSERT_TRUE(d.DoubleClickCell(breaks, 0, 1));
  editor = d.Editor();
  ASSERT_NE(editor, nullptr);
  SetWindowTextA(editor, "21");
  PressKey(VK_RETURN);
  EXPECT_EQ(d.Table(breaks), Rows({{"SUB.SPT", "21", "", ""}, {"追加", "", "", ""}})) << Describe(d.Table(breaks));

  // 10065: the current position, line 11.
  PostMessageA(debugger, WM_COMMAND, 10065, 0);
  ASSERT_TRUE(d.WaitForRows(breaks, 3));
  EXPECT_EQ(d.Table(breaks)[1], std::vector<std::string>({"main.spt", "11", "", ""}));

  // Run: the breakpoint in the callee stops it (letter case ignored).
  d.Focus(breaks);
  PressKey(VK_F5);
  EXPECT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "11"}, {"sub.spt", "21"}})) << Describe(d.Table(stack));

  // Delete removes the selected breakpoint; the add row stays.
  ASSERT_TRUE(d.ClickTab(5));
  d.DoubleClickCell(breaks, 0, 0);
  PressKey(VK_ESCAPE);
  PressKey(VK_DELETE);
  EXPECT_TRUE(d.WaitForRows(breaks, 2)) << Describe(d.Table(breaks));
  EXPECT_EQ(d.Table(breaks)[0][0], "main.spt");
  PostMessageA(debugger, WM_COMMAND, 10035, 0);
  ASSERT_TRUE(game_.WaitForExit());
  EXPECT_EQ(game_.ExitCode(), 0u);
}

TEST_F(DebuggerTest, SystemInfoShowsTheLockWhileTheTabIsShown)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_SYSTEM_LOCK, {Global(0)}));
  s.Add(Caption("locked"));
  WaitForever(s, 4);
  HWND window = Start(s, true);
  ASSERT_TRUE(window && Attach());
  ASSERT_TRUE(WaitForCaption(window, "locked"));
  DebuggerDriver& d = *driver_;
  HWND debugger = d.Window();
  ASSERT_TRUE(PressAlt2(window, debugger));
  ASSERT_TRUE(d.ClickTab(9));
  HWND info = d.ListByColumns(kSystemInfoColumns);
  ASSERT_NE(info, nullptr);
  const DWORD start = GetTickCount();
  while (d.Cell(info, 0, 1) != "true" && GetTickCount() - start < 2000) Sleep(20);
  EXPECT_EQ(d.Cell(info, 0, 0), "SystemLock");
  EXPECT_EQ(d.Cell(info, 0, 1), "true");
  EXPECT_LT(GetTickCount() - start, 1000u);
  PostMessageA(debugger, WM_COMMAND, 10033, 0);  // Break: a pause, then Stop ends the program
  Sleep(300);
  PostMessageA(debugger, WM_COMMAND, 10035, 0);
  ASSERT_TRUE(game_.WaitForExit());
  EXPECT_EQ(game_.ExitCode(), 0u);
}

// The Local tree's editor on a local int i: a committed text lands in the variable, a refused one
// keeps the editor open, Escape writes nothing.
TEST_F(DebuggerTest, LocalTreeEditsTheVariable)
{
  ScriptWriter s;
  const int i = s.Local(KIND_INT, Decl::Var("i"));
  s.Add(OnLine(stmt::Function(), 1));
  s.Add(OnLine(stmt::Evaluate({item::Local(KIND_INT, i), item::Int(5), item::Op(OP_ASSIGN)}), 2));
  s.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 3));
  s.Add(OnLine(Caption("i=%d", {{item::Local(KIND_INT, i)}}), 4));
  s.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 5));
  s.Add(OnLine(Caption("i=%d", {{item::Local(KIND_INT, i)}}), 6));
  WaitForever(s, 7);
  HWND window = Start(s, true);
  ASSERT_TRUE(window && Attach());
  DebuggerDriver& d = *driver_;
  HWND stack = d.ListByColumns(kCallStackColumns);
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "4"}})) << Describe(d.Table(stack));
  ASSERT_TRUE(d.ClickTab(3));
  HWND local = d.Tree(1);
  ASSERT_NE(local, nullptr);
  ASSERT_TRUE(d.DoubleClickTreeRow(local, 0));
  HWND editor = d.Editor();
  ASSERT_NE(editor, nullptr);
  // Another process's edit box answers its text only to the message.
  char text[64] = {};
  SendMessageA(editor, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "5");
  // Refused: the editor stays; Escape closes it with nothing written.
  SetWindowTextA(editor, "abc");
  PressKey(VK_RETURN);
  EXPECT_TRUE(IsWindowVisible(editor));
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(IsWindowVisible(editor));
  ASSERT_TRUE(d.DoubleClickTreeRow(local, 0));
  SetWindowTextA(d.Editor(), "7");
  PressKey(VK_RETURN);
  EXPECT_FALSE(IsWindowVisible(editor));
  PressKey(VK_F5);
  EXPECT_TRUE(WaitForCaption(window, "i=7")) << WindowCaption(window);
  // The next pause: "1.9" is 1.
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "6"}})) << Describe(d.Table(stack));
  ASSERT_TRUE(d.DoubleClickTreeRow(local, 0));
  SetWindowTextA(d.Editor(), "1.9");
  PressKey(VK_RETURN);
  PressKey(VK_F5);
  EXPECT_TRUE(WaitForCaption(window, "i=1")) << WindowCaption(window);
  CloseAndQuit(game_, window);
}

namespace {

// The text the editor opens with on the row-th visible row of the tree; empty when it did not open.
std::string EditorTextOnRow(DebuggerDriver& d, HWND tree, int row)
{
  if (!d.DoubleClickTreeRow(tree, row)) return "";
  HWND editor = d.Editor();
  if (!editor) return "";
  char text[64] = {};
  SendMessageA(editor, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  PressKey(VK_ESCAPE);
  return text;
}

int TreeItems(HWND tree) { return static_cast<int>(SendMessageA(tree, TVM_GETCOUNT, 0, 0)); }

bool WaitForTreeItems(HWND tree, int count)
{
  const DWORD start = GetTickCount();
  while (TreeItems(tree) != count && GetTickCount() - start < 5000) Sleep(20);
  return TreeItems(tree) == count;
}

}  // namespace

// The Global tree of g0-g2, a 2 x 3 int array and a bool: six element rows below the array's
// node; the Int filter taken off removes the int nodes, put back appends them after the bool.
TEST_F(DebuggerTest, GlobalTreeShowsArraysAndFollowsTheFilter)
{
  HWND window =
      Start(PausingMain(), true, {}, {{KIND_INT, Decl::Array("grid", {2, 3})}, {KIND_BOOL, Decl::Var("flag")}});
  ASSERT_TRUE(window && Attach());
  DebuggerDriver& d = *driver_;
  HWND debugger = d.Window();
  HWND stack = d.ListByColumns(kCallStackColumns);
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "3"}})) << Describe(d.Table(stack));
  ASSERT_TRUE(d.ClickTab(2));
  HWND global = d.Tree(0);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(TreeItems(global), 3 + 1 + 6 + 1) << "g0-g2, the array's node and its six elements, the bool";
  EXPECT_EQ(EditorTextOnRow(d, global, 0), "0") << "g0 first";
  EXPECT_EQ(EditorTextOnRow(d, global, 4), "false") << "the bool after the ints";

  PostMessageA(debugger, WM_COMMAND, 10080, 0);  // Int(&I) off
  ASSERT_TRUE(WaitForTreeItems(global, 1));
  EXPECT_EQ(EditorTextOnRow(d, global, 0), "false");
  PostMessageA(debugger, WM_COMMAND, 10080, 0);  // back on: appended last
  ASSERT_TRUE(WaitForTreeItems(global, 11));
  EXPECT_EQ(EditorTextOnRow(d, global, 0), "false");
  EXPECT_EQ(EditorTextOnRow(d, global, 1), "0");
  PostMessageA(debugger, WM_COMMAND, 10034, 0);  // Run: the quit question comes between statements
  CloseAndQuit(game_, window);
}

namespace {

// A script that calls f.spt n times (g0 counts), with line numbers for nothing in particular.
ScriptWriter Calling(int n)
{
  ScriptWriter w;
  w.Add(stmt::Function());
  w.Add(stmt::Evaluate({item::Global(0, 0), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("f.spt")}}));
  w.Add(stmt::Evaluate({item::Global(0, 0), item::Global(0, 0), item::Int(1), item::Op(OP_ADD), item::Op(OP_ASSIGN)}));
  w.Add(stmt::If({item::Global(0, 0), item::Int(n), item::Op(OP_LESS)}, 2));
  w.Add(stmt::Jump(-3));
  return w;
}

}  // namespace

// The profiler from halvo.hvi, with its micro time off and on: f.spt called 50 times from a.spt
// and 20 from b.spt gives two rows with those counts, their times in whole milliseconds or with six
// decimals; the maximum header sorts by number.
class DebuggerProfilerTest : public DebuggerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DebuggerProfilerTest, RowsPerCallerAndTheirSort)
{
  const bool microTime = GetParam();
  adjust_ = [microTime](GameBuilder& game) { game.hvi.featureFlags[3] = microTime ? 1 : 0; };
  ScriptWriter f;
  f.Add(stmt::Function());
  f.Add(WaitMs(1));
  ScriptWriter s;
  s.Add(OnLine(stmt::Function(), 1));
  s.Add(OnLine(stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("a.spt")}}), 2));
  s.Add(OnLine(stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("b.spt")}}), 3));
  s.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 4));
  s.Add(OnLine(Caption("paused"), 5));
  WaitForever(s, 6);
  HWND window = Start(s, true, {{"f", f}, {"a", Calling(50)}, {"b", Calling(20)}}, {}, true);
  ASSERT_TRUE(window && Attach());
  DebuggerDriver& d = *driver_;
  HWND debugger = d.Window();
  HWND stack = d.ListByColumns(kCallStackColumns);
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "5"}}, 20000)) << Describe(d.Table(stack));
  HWND profiler =
      d.ListByColumns({"スクリプト名", "呼び出し元", "タイム", "最大値", "最小値", "平均値", "呼び出し回数"});
  ASSERT_NE(profiler, nullptr);
  ASSERT_TRUE(d.ClickTab(8));
  const Rows rows = d.Table(profiler);
  const std::regex time(microTime ? "[0-9]+\\.[0-9]{6}" : "[0-9]+");
  std::string fromA, fromB;
  for (const auto& row : rows) {
    if (row[0] == "f.spt" && row[1] == "a.spt") fromA = row[6];
    if (row[0] == "f.spt" && row[1] == "b.spt") fromB = row[6];
    EXPECT_GE(std::atof(row[3].c_str()), std::atof(row[4].c_str())) << "max >= min: " << Describe({row});
    for (size_t column : {2, 3, 4})
      EXPECT_TRUE(std::regex_match(row[column], time)) << "time, maximum, minimum: " << Describe({row});
  }
  EXPECT_EQ(fromA, "50") << Describe(rows);
  EXPECT_EQ(fromB, "20") << Describe(rows);
  ASSERT_TRUE(d.ClickColumnHeader(profiler, 3));
  const Rows sorted = d.Table(profiler);
  for (size_t i = 1; i < sorted.size(); ++i)
    EXPECT_LE(std::atof(sorted[i - 1][3].c_str()), std::atof(sorted[i][3].c_str())) << Describe(sorted);
  PostMessageA(debugger, WM_COMMAND, 10034, 0);
  CloseAndQuit(game_, window);
}

INSTANTIATE_TEST_SUITE_P(MicroTime, DebuggerProfilerTest, ::testing::Bool());

namespace {

// The pause stands at the places, the call stack enabled again: a pause begun after the last Run.
bool WaitForPauseAt(DebuggerDriver& d, HWND stack, const Rows& expected, DWORD timeoutMs = 8000)
{
  const DWORD start = GetTickCount();
  do {
    if (IsWindowEnabled(stack) && IsWindowVisible(d.Window()) && Places(d, stack) == expected) return true;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return false;
}

// Stop (10035) while paused: the run ends, the end script (none) runs and the program ends with 0.
void StopWhilePaused(GameProcess& game, HWND debugger)
{
  PostMessageA(debugger, WM_COMMAND, 10035, 0);
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.ExitCode(), 0u);
}

// A double click on the break page's cell, the text typed into the editor and Enter.
bool EditBreakCell(DebuggerDriver& d, HWND breaks, int row, int column, const char* text)
{
  if (!d.DoubleClickCell(breaks, row, column)) return false;
  HWND editor = d.Editor();
  if (!editor) return false;
  SetWindowTextA(editor, text);
  PressKey(VK_RETURN);
  return !IsWindowVisible(editor);
}

// The lines of a text file; none when it cannot be read.
std::vector<std::string> FileLines(const std::string& path)
{
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t c : ReadFileBytes(path)) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> CountedLines(int from, int to)
{
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) lines.push_back("i=" + std::to_string(i));
  return lines;
}

// main.spt: paused first on line 3; then round and round, g0 counting the passes, "i=%d" added to
// the saved list on line 8 and the list saved on line 9.
ScriptWriter SavingLoop()
{
  const Expr log = {item::Global(KIND_LISTSTRING, 0)};
  ScriptWriter s;
  s.Add(OnLine(stmt::Function(), 1));
  s.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 2));
  s.Add(OnLine(stmt::Code(CMD_LIST_STR_SAVE, {log, {item::Str("log.txt")}}), 3));
  s.Add(OnLine(
      stmt::Evaluate({item::Global(0, 0), item::Global(0, 0), item::Int(1), item::Op(OP_ADD), item::Op(OP_ASSIGN)}),
      4));
  s.Add(OnLine(stmt::Code(CMD_STR_FORMAT, {{item::Str("i=%d")}, Global(0)}), 5));
  s.Add(OnLine(stmt::Code(CMD_PUSH_RESULT), 6));
  s.Add(OnLine(stmt::Evaluate({item::Global(KIND_STRING, 0), item::Result(KIND_STRING), item::Op(OP_ASSIGN)}), 7));
  s.Add(OnLine(stmt::Code(CMD_LIST_STR_ADD, {log, {item::Global(KIND_STRING, 0)}}), 8));
  s.Add(OnLine(stmt::Code(CMD_LIST_STR_SAVE, {log, {item::Str("log.txt")}}), 9));
  s.Add(OnLine(WaitMs(20), 10));
  s.Add(OnLine(stmt::Jump(-7), 11));
  return s;
}

}  // namespace

// One breakpoint on the line that adds to the saved list, its counters set on the page case by
// case: each stop stands at the hit the counters name, and the file then holds exactly the lines
// added before it.
TEST_F(DebuggerTest, BreakpointCountersOnASavingLoop)
{
  HWND window = Start(SavingLoop(), true, {}, {{KIND_STRING, Decl::Var("line")}, {KIND_LISTSTRING, Decl::Var("log")}});
  ASSERT_TRUE(window && Attach());
  DebuggerDriver& d = *driver_;
  HWND debugger = d.Window();
  HWND stack = d.ListByColumns(kCallStackColumns);
  HWND breaks = d.ListByColumns(kBreakColumns);
  ASSERT_TRUE(stack && breaks);
  ASSERT_TRUE(WaitForPauseAt(d, stack, {{"main.spt", "3"}})) << Describe(d.Table(stack));
  ASSERT_TRUE(d.ClickTab(5));
  ASSERT_TRUE(EditBreakCell(d, breaks, 0, 0, "main.spt"));
  ASSERT_TRUE(EditBreakCell(d, breaks, 0, 1, "8"));
  const std::string file = folder_.Path() + "log.txt";

  struct BREAKCASE {
    const char* what;
    const char* stopCounter;
    const char* currentCounter;
    int stops[2];  // the hits of the next two stops, counted from the pause the case starts in
    const char* currentAtStop;
  };
  const BREAKCASE cases[] = {
      {"a plain row stops at every hit", "", "", {1, 2}, ""},
      {"stop counter 3 from 0: the third hit, and after Run three hits later", "3", "0", {3, 6}, "3"},
      {"a stop counter without a current count stops at every hit", "3", "", {1, 2}, ""},
  };
  int hit = 0;  // the hit the pause stands on
  for (const BREAKCASE& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(EditBreakCell(d, breaks, 0, 2, c.stopCounter));
    ASSERT_TRUE(EditBreakCell(d, breaks, 0, 3, c.currentCounter));
    EXPECT_EQ(d.Table(breaks)[0], std::vector<std::string>({"main.spt", "8", c.stopCounter, c.currentCounter}));
    const int from = hit;
    for (int stop : c.stops) {
      d.Focus(breaks);
      PressKey(VK_F5);
      ASSERT_TRUE(WaitForPauseAt(d, stack, {{"main.spt", "8"}})) << Describe(d.Table(stack));
      hit = from + stop;
      EXPECT_EQ(FileLines(file), CountedLines(1, hit - 1)) << "stopped at hit " << hit;
      EXPECT_EQ(d.Cell(breaks, 0, 3), c.currentAtStop);
    }
  }
  StopWhilePaused(game_, debugger);
}

// A local int, bool, float and string and a global string, edited in the trees' editor pause by
// pause: each committed text changes what the script shows next; a refused text keeps the editor
// open and, like Escape after typing, changes nothing. In hexadecimal display an int row opens
// with its "0x%08x" text and takes such a text back.
TEST_F(DebuggerTest, TreeEditsOfEachKindChangeWhatTheScriptShowsNext)
{
  ScriptWriter s;
  const int i = s.Local(KIND_INT, Decl::Var("i"));
  const int b = s.Local(KIND_BOOL, Decl::Var("b"));
  const int f = s.Local(KIND_FLOAT, Decl::Var("f"));
  const int t = s.Local(KIND_STRING, Decl::Var("t"));
  s.Add(OnLine(stmt::Function(), 1));
  s.Add(OnLine(
      stmt::Evaluate({item::Global(0, 0), item::Global(0, 0), item::Int(1), item::Op(OP_ADD), item::Op(OP_ASSIGN)}),
      2));
  s.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 3));
  s.Add(OnLine(Caption("n%d i=%d b=%d f=%f t=%s g=%s", {Global(0),
                                                        {item::Local(KIND_INT, i)},
                                                        {item::Local(KIND_BOOL, b)},
                                                        {item::Local(KIND_FLOAT, f)},
                                                        {item::Local(KIND_STRING, t)},
                                                        {item::Global(KIND_STRING, 0)}}),
               4));
  s.Add(OnLine(stmt::Jump(-3), 5));
  HWND window = Start(s, true, {}, {{KIND_STRING, Decl::Var("gs")}});
  ASSERT_TRUE(window && Attach());
  DebuggerDriver& d = *driver_;
  HWND stack = d.ListByColumns(kCallStackColumns);
  ASSERT_NE(stack, nullptr);
  ASSERT_TRUE(WaitForPauseAt(d, stack, {{"main.spt", "4"}})) << Describe(d.Table(stack));

  enum { GLOBAL_TREE = 0, LOCAL_TREE = 1 };
  enum { ENTER, ESCAPE, REFUSED };  // how the edit ends
  struct EDITCASE {
    int tree;
    int row;  // locals by kind: the int, the bool, the float, the string; globals: g0-g2, the string
    bool hex;
    const char* opens;  // the editor's text when it opens; null: not looked at
    const char* text;
    int end;
    const char* shows;  // the values the script shows next: "i=... b=... f=... t=... g=..."
  };
  const EDITCASE cases[] = {
      {LOCAL_TREE, 0, false, "0", "7", ENTER, "i=7 b=0 f=0.000000 t= g="},
      {LOCAL_TREE, 0, false, "7", "", ENTER, "i=0 b=0 f=0.000000 t= g="},
      {LOCAL_TREE, 0, true, "0x00000000", "0x0000002a", ENTER, "i=42 b=0 f=0.000000 t= g="},
      {LOCAL_TREE, 0, true, "0x0000002a", "5", ENTER, "i=5 b=0 f=0.000000 t= g="},
      {LOCAL_TREE, 1, false, "false", "true", ENTER, "i=5 b=1 f=0.000000 t= g="},
      {LOCAL_TREE, 1, false, "true", "false", ENTER, "i=5 b=0 f=0.000000 t= g="},
      {LOCAL_TREE, 1, false, nullptr, "1", ENTER, "i=5 b=1 f=0.000000 t= g="},
      {LOCAL_TREE, 1, false, nullptr, "0", ENTER, "i=5 b=0 f=0.000000 t= g="},
      {LOCAL_TREE, 1, false, nullptr, "TRUE", ENTER, "i=5 b=1 f=0.000000 t= g="},
      {LOCAL_TREE, 1, false, nullptr, "yes", REFUSED, "i=5 b=1 f=0.000000 t= g="},
      {LOCAL_TREE, 1, false, nullptr, "false", ESCAPE, "i=5 b=1 f=0.000000 t= g="},
      {LOCAL_TREE, 2, false, "0.000000", "1.5", ENTER, "i=5 b=1 f=1.500000 t= g="},
      {LOCAL_TREE, 2, false, nullptr, "abc", REFUSED, "i=5 b=1 f=1.500000 t= g="},
      {LOCAL_TREE, 2, false, nullptr, "2.5", ESCAPE, "i=5 b=1 f=1.500000 t= g="},
      {LOCAL_TREE, 3, false, "", "abc", ENTER, "i=5 b=1 f=1.500000 t=abc g="},
      {LOCAL_TREE, 3, false, "abc", "xyz", ESCAPE, "i=5 b=1 f=1.500000 t=abc g="},
      {GLOBAL_TREE, 3, false, "", "def", ENTER, "i=5 b=1 f=1.500000 t=abc g=def"},
  };
  int pass = 0;
  int shownTree = -1;
  bool hex = false;
  for (const EDITCASE& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.tree != shownTree) {
      ASSERT_TRUE(d.ClickTab(c.tree == GLOBAL_TREE ? 2 : 3));
      shownTree = c.tree;
    }
    if (c.hex != hex) {
      PostMessageA(d.Window(), WM_COMMAND, 10094, 0);  // hexadecimal display on or off
      hex = c.hex;
    }
    HWND tree = d.Tree(c.tree);
    ASSERT_TRUE(d.DoubleClickTreeRow(tree, c.row));
    HWND editor = d.Editor();
    ASSERT_NE(editor, nullptr);
    char opened[64] = {};
    SendMessageA(editor, WM_GETTEXT, sizeof opened, reinterpret_cast<LPARAM>(opened));
    if (c.opens) {
      EXPECT_STREQ(opened, c.opens);
    }
    SetWindowTextA(editor, c.text);
    if (c.end == REFUSED) {
      PressKey(VK_RETURN);
      EXPECT_TRUE(IsWindowVisible(editor)) << "a refused text keeps the editor open";
    }
    PressKey(c.end == ENTER ? VK_RETURN : VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(editor));
    PressKey(VK_F5);
    ++pass;
    EXPECT_TRUE(WaitForCaption(window, "n" + std::to_string(pass) + " " + c.shows)) << WindowCaption(window);
    ASSERT_TRUE(WaitForPauseAt(d, stack, {{"main.spt", "4"}})) << Describe(d.Table(stack));
  }
  StopWhilePaused(game_, d.Window());
}

// Auto mode (10051): activating the debugger window pauses the script at its next statement,
// activating the game window lets it run on; the caption counts the passes.
TEST_F(DebuggerTest, AutoModePausesWhileTheDebuggerIsActive)
{
  ScriptWriter s;
  s.Add(OnLine(stmt::Function(), 1));
  s.Add(OnLine(
      stmt::Evaluate({item::Global(0, 0), item::Global(0, 0), item::Int(1), item::Op(OP_ADD), item::Op(OP_ASSIGN)}),
      2));
  s.Add(OnLine(Caption("n%d", {Global(0)}), 3));
  s.Add(OnLine(WaitMs(20), 4));
  s.Add(OnLine(stmt::Jump(-3), 5));
  HWND window = Start(s, true);
  ASSERT_TRUE(window && Attach());
  DebuggerDriver& d = *driver_;
  HWND debugger = d.Window();
  HWND stack = d.ListByColumns(kCallStackColumns);
  ASSERT_NE(stack, nullptr);
  ASSERT_TRUE(WaitForCaption(window, "n3"));
  ASSERT_TRUE(PressAlt2(window, debugger));
  ClickInto(window);
  PostMessageA(debugger, WM_COMMAND, 10051, 0);
  Sleep(300);
  // Whether the caption still counts, over a few passes of the loop; polled, since the display
  // server may deliver the activation a moment after the window came to the front.
  const auto counts = [&](bool expected) {
    const DWORD start = GetTickCount();
    do {
      const std::string before = WindowCaption(window);
      Sleep(300);
      if ((WindowCaption(window) != before) == expected) return true;
    } while (GetTickCount() - start < 5000);
    return false;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ClickInto(debugger);
    EXPECT_TRUE(counts(false)) << "the debugger active: a pause";
    // The pause stands on whichever statement of the loop came next.
    EXPECT_TRUE(IsWindowEnabled(stack));
    EXPECT_EQ(d.Rows(stack), 1);
    EXPECT_EQ(d.Cell(stack, 0, 0), "main.spt");
    ClickInto(window);
    EXPECT_TRUE(counts(true)) << "the game window active: the script runs";
  }
  CloseAndQuit(game_, window);
}

// With all but 100 of the game process's GDI objects held (by a library the test loads into the
// game), 1,000 repaints of the Global tree, whose columns the debugger draws itself, leave the 100
// creatable: no paint keeps an object.
TEST_F(DebuggerTest, TreeRepaintsKeepNoGdiObject)
{
  HWND window = Start(PausingMain(), true, {}, {{KIND_INT, Decl::Array("grid", {2, 3})}});
  ASSERT_TRUE(window && Attach());
  DebuggerDriver& d = *driver_;
  HWND stack = d.ListByColumns(kCallStackColumns);
  ASSERT_TRUE(WaitForPauseAt(d, stack, {{"main.spt", "3"}})) << Describe(d.Table(stack));
  ASSERT_TRUE(d.ClickTab(2));
  HWND tree = d.Tree(0);
  ASSERT_TRUE(tree && IsWindowVisible(tree));
  ASSERT_TRUE(d.DoubleClickTreeRow(tree, 3)) << "the array's node expanded: its rows painted too";

  RemoteLibrary gdi(game_.Id(), ProgramBeside("gdi_reserve.dll"));
  ASSERT_TRUE(gdi.Loaded());
  DWORD held = 0, creatable = 0;
  ASSERT_TRUE(gdi.Call("ReserveGdiObjects", 100, held));
  ASSERT_GT(held, 0u) << "the GDI table never filled";
  ASSERT_TRUE(gdi.Call("CountCreatableGdiObjects", 1000, creatable));
  ASSERT_EQ(creatable, 100u);
  // The first rows, with the array's node and its first element: a whole tree's repaint takes
  // about 10 ms under Wine, these about 3.
  RECT rows{};
  GetClientRect(tree, &rows);
  rows.bottom = std::min<LONG>(rows.bottom, 80);
  for (int i = 0; i < 1000; ++i) RedrawWindow(tree, &rows, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
  ASSERT_TRUE(gdi.Call("CountCreatableGdiObjects", 1000, creatable));
  EXPECT_EQ(creatable, 100u);
  DWORD released = 0;
  ASSERT_TRUE(gdi.Call("ReleaseGdiObjects", 0, released));
  EXPECT_EQ(released, held);
  StopWhilePaused(game_, d.Window());
}

namespace {

const std::vector<std::string> kSkipColumns = {"ソース名", "スクリプト名", "All", "個数", "カレント", "ライン"};

// A game built for debugging on the GDI display (640 x 480) with int globals g0-g2 and a font,
// whose main script begins by making the font the text's.
GameBuilder GdiDebugGame(ScriptWriter& main)
{
  GameBuilder game;
  game.global.debugFlag = 1;
  game.hvi.Caption("デバッガ");
  game.hvi.displayMode = 1;
  game.hvi.options[4] = 1;     // GDI drawing
  game.hvi.textSpeeds[5] = 5;  // the speed without per-character waits
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  for (int i = 0; i < 3; ++i) game.global.globals.Add(KIND_INT, Decl::Var("g" + std::to_string(i)));
  game.global.globals.Add(KIND_FONT, Decl::Var("font"));
  main.Add(OnLine(stmt::Function(), 1));
  main.Add(OnLine(stmt::Code(CMD_FONT_CREATE, {{item::Global(KIND_FONT, 0)},
                                               {item::Int(24)},
                                               {item::Str("ＭＳ ゴシック")},
                                               {item::Bool(false)},
                                               {item::Bool(false)}}),
                  2));
  main.Add(OnLine(stmt::Code(CMD_TEXT_SET_FONT, {{item::Int(0)}, {item::Global(KIND_FONT, 0)}}), 3));
  return game;
}

// A text line that goes on without waiting for the player.
Statement TextOnLine(const std::string& text, int line1)
{
  TextLine line = TextLine::Of(text);
  line.ops.insert(line.ops.end() - 1, TextOp{TextOpNoWait, 0, ""});
  return OnLine(stmt::Text(line), line1);
}

// A skip-map table's row as the page shows it before any of its lines was read this run.
std::vector<std::string> SkipRow(const std::string& source, const std::string& script, int read, int count,
                                 int current = 0, int line1 = 0)
{
  char counts[32], now[32], line[16] = "";
  std::snprintf(counts, sizeof counts, "%4d / %4d", read, count);
  std::snprintf(now, sizeof now, "%4d / %4d", current, count);
  if (line1 > 0) std::snprintf(line, sizeof line, "%4d", line1);
  return {source, script, read == count ? "true" : "false", counts, now, line};
}

bool WaitForTable(DebuggerDriver& d, HWND list, const Rows& expected, DWORD timeoutMs = 8000)
{
  const DWORD start = GetTickCount();
  do {
    if (d.Table(list) == expected) return true;
    Sleep(50);
  } while (GetTickCount() - start < timeoutMs);
  return false;
}

int SelectedListRow(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED)); }

// The debugger tests on games of GdiDebugGame.
class DebuggerGdiTest : public DebuggerTest {
protected:
  // The game started, its window, and the driver of its debugger window; null when either is missing.
  HWND StartAttached(const GameBuilder& game)
  {
    if (!game.WriteTo(folder_.Path()) || !game_.Start(folder_.Path())) return nullptr;
    HWND window = game_.WaitForWindow();
    return window && Attach() ? window : nullptr;
  }
};

}  // namespace

// main.spt and sub.spt tell text lines their skip-map tables list (sub's under its name in capitals);
// free.spt has no table; many tables of scripts that never run stand around them. Each pause reads
// the skip page: the counts of lines read, the entry of the current line and the line itself.
TEST_F(DebuggerGdiTest, SkipPageFollowsTheLinesRead)
{
  ScriptWriter main;
  GameBuilder game = GdiDebugGame(main);
  main.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 4));
  main.Add(OnLine(Caption("one"), 5));
  main.Add(TextOnLine("一行目", 6));
  main.Add(TextOnLine("二行目", 7));
  main.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 8));
  main.Add(OnLine(Caption("two"), 9));
  main.Add(TextOnLine("表にない行", 10));
  main.Add(OnLine(stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("free.spt")}}), 11));
  main.Add(OnLine(stmt::Code(CMD_CALL, {{item::Int(1)}, {item::Str("sub.spt")}}), 12));
  main.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 13));
  main.Add(OnLine(Caption("three"), 14));
  WaitForever(main, 15);
  ScriptWriter sub;
  sub.Add(OnLine(stmt::Function(), 20));
  sub.Add(TextOnLine("サブ一", 21));
  sub.Add(TextOnLine("サブ二", 22));
  sub.Add(OnLine(stmt::Return(), 23));
  ScriptWriter free;
  free.Add(OnLine(stmt::Function(), 30));
  free.Add(TextOnLine("表のない台本", 31));
  free.Add(OnLine(stmt::Return(), 32));
  game.Script("main.spt", main).Script("sub.spt", sub).Script("free.spt", free);

  // Keys are the 0-based lines. main lists line 8 too, which never tells text. The first filler
  // was read in an earlier run.
  SkipMapWriter skip;
  Rows initial;
  skip.Add("main.spt", "main.src", {{5, 0}, {6, 0}, {7, 0}});
  initial.push_back(SkipRow("main.src", "main.spt", 0, 3));
  constexpr int kSubRow = 31, kTables = 92;
  for (int i = 1; i < kTables; ++i) {
    if (i == kSubRow) {
      skip.Add("SUB.SPT", "sub.src", {{20, 0}, {21, 0}});
      initial.push_back(SkipRow("sub.src", "SUB.SPT", 0, 2));
      continue;
    }
    const std::string name = "filler" + std::to_string(i);
    skip.Add(name + ".spt", name + ".src", {{0, i == 1 ? 1 : 0}});
    initial.push_back(SkipRow(name + ".src", name + ".spt", i == 1 ? 1 : 0, 1));
  }
  game.File("skip.map", skip.Build());
  HWND window = StartAttached(game);
  ASSERT_NE(window, nullptr);
  DebuggerDriver& d = *driver_;
  HWND debugger = d.Window();
  HWND stack = d.ListByColumns(kCallStackColumns);
  HWND page = d.ListByColumns(kSkipColumns);
  ASSERT_NE(page, nullptr);

  // At start: one row per table, in map order, nothing current.
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "5"}})) << Describe(d.Table(stack));
  ASSERT_TRUE(d.ClickTab(7));
  EXPECT_TRUE(WaitForTable(d, page, initial)) << Describe(d.Table(page));
  EXPECT_EQ(initial[1][2], "true") << "a table read whole in an earlier run";

  // Lines 6 and 7 read: two of main's three, the second entry current.
  Rows expected = initial;
  PostMessageA(debugger, WM_COMMAND, 10034, 0);
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "9"}})) << Describe(d.Table(stack));
  expected[0] = SkipRow("main.src", "main.spt", 2, 3, 2, 7);
  EXPECT_TRUE(WaitForTable(d, page, expected)) << Describe(d.Table(page));
  EXPECT_EQ(SelectedListRow(page), 0);

  // Line 10 has no entry: current 0 of 3. free.spt has no table and changes nothing; sub.spt read
  // whole shows true, its row selected and brought to the top.
  PostMessageA(debugger, WM_COMMAND, 10034, 0);
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "14"}})) << Describe(d.Table(stack));
  expected[0] = SkipRow("main.src", "main.spt", 2, 3, 0, 10);
  expected[kSubRow] = SkipRow("sub.src", "SUB.SPT", 2, 2, 2, 22);
  EXPECT_TRUE(WaitForTable(d, page, expected)) << Describe(d.Table(page));
  EXPECT_EQ(SelectedListRow(page), kSubRow);
  EXPECT_EQ(SendMessageA(page, LVM_GETTOPINDEX, 0, 0), kSubRow);
  PostMessageA(debugger, WM_COMMAND, 10034, 0);
  CloseAndQuit(game_, window);
}

namespace {

constexpr int kPictureX = 40, kPictureY = 24, kPictureSize = 8;

// Pixels of the client area off what the game drew (its picture on black), up to the tolerance
// of each channel.
int OffThePicture(const lumentest::BackBufferPixels& shown, const Picture& picture, int tolerance)
{
  if (shown.width < 640 || shown.height < 480) return 640 * 480;
  int off = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inside =
          x >= kPictureX && x < kPictureX + kPictureSize && y >= kPictureY && y < kPictureY + kPictureSize;
      const uint32_t expected = inside ? picture.At(x - kPictureX, y - kPictureY) & 0xFFFFFFu : 0u;
      if (!NearColour(shown.At(x, y), expected, tolerance)) ++off;
    }
  return off;
}

}  // namespace

// Refresh (10096) while paused on the GDI display: the game window, painted over from outside,
// shows the game's back buffer again; outside a pause it does nothing.
TEST_F(DebuggerGdiTest, RefreshRepaintsTheGameWindowFromTheGdiBackBuffer)
{
  ScriptWriter main;
  GameBuilder game = GdiDebugGame(main);
  game.hvi.Folder(HviWriter::FOLDER_PICTURE, "graph");
  game.hvi.Line(HviWriter::LIST_ARCHIVES, 0, "graph.pak");
  game.global.globals.Add(KIND_SPRITE, Decl::Var("s"));
  const Picture picture = PatternPicture(kPictureSize, kPictureSize, false);
  PackWriter pack;
  pack.Add("pic.png", Joined(PngFile(picture), AnimTrailer(kPictureSize, kPictureSize, std::vector<TrailerFrame>(1))));
  game.File("graph\\graph.pak", pack.Build());
  const Expr sprite = {item::Global(KIND_SPRITE, 0)};
  main.Add(OnLine(stmt::Code(CMD_SPRITE_LOAD, {sprite, {item::Str("pic.png")}}), 4));
  main.Add(OnLine(stmt::Code(CMD_SPRITE_SET_BLEND, {sprite, {item::Int(BLENDPRESET_COPY)}}), 5));
  main.Add(OnLine(stmt::Code(CMD_SPRITE_SET_POSITION, {sprite, {item::Int(kPictureX)}, {item::Int(kPictureY)}}), 6));
  main.Add(OnLine(stmt::Code(CMD_SPRITE_DRAW,
                             {sprite, {item::Bool(false)}, {item::Bool(false)}, {item::Bool(false)}, {item::Int(0)}}),
                  7));
  main.Add(OnLine(stmt::Code(CMD_SCREEN_PRESENT, {{item::Bool(false)}}), 8));
  main.Add(OnLine(stmt::Code(CMD_DEBUG_BREAK_IN), 9));
  main.Add(OnLine(Caption("running"), 10));
  WaitForever(main, 11);
  game.Script("main.spt", main);
  HWND window = StartAttached(game);
  ASSERT_NE(window, nullptr);
  DebuggerDriver& d = *driver_;
  HWND debugger = d.Window();
  HWND stack = d.ListByColumns(kCallStackColumns);
  ASSERT_TRUE(WaitForPlaces(d, stack, {{"main.spt", "10"}})) << Describe(d.Table(stack));
  // GDI copies the picture exactly; 2 a channel for the window's depth conversion.
  constexpr int kTolerance = 2;
  EXPECT_EQ(OffThePicture(lumentest::ReadWindowClient(window), picture, kTolerance), 0) << "presented before the pause";

  const auto paintOver = [window] {
    HDC dc = GetDC(window);
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &client, magenta);
    DeleteObject(magenta);
    ReleaseDC(window, dc);
  };
  paintOver();
  Sleep(300);
  lumentest::BackBufferPixels shown = lumentest::ReadWindowClient(window);
  ASSERT_GT(shown.width, 0);
  ASSERT_TRUE(NearColour(shown.At(320, 240), 0xFF00FF, 0)) << Hex(shown.At(320, 240)) << ": nothing repaints by itself";

  PostMessageA(debugger, WM_COMMAND, 10096, 0);
  int off = 640 * 480;
  for (int tries = 0; tries < 40 && off != 0; ++tries, Sleep(50))
    off = OffThePicture(lumentest::ReadWindowClient(window), picture, kTolerance);
  EXPECT_EQ(off, 0) << "pixels off the back buffer after the refresh";

  // Running: the refresh does nothing.
  PostMessageA(debugger, WM_COMMAND, 10034, 0);
  ASSERT_TRUE(WaitForCaption(window, "running"));
  paintOver();
  PostMessageA(debugger, WM_COMMAND, 10096, 0);
  Sleep(300);
  shown = lumentest::ReadWindowClient(window);
  ASSERT_GT(shown.width, 0);
  EXPECT_TRUE(NearColour(shown.At(320, 240), 0xFF00FF, 0)) << Hex(shown.At(320, 240));
  CloseAndQuit(game_, window);
}
