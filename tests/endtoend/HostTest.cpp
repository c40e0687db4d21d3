// halvo.exe end to end on writer-made games: the window, the quit question, a second instance,
// skip.map at shutdown, the failures of start-up, and where scripts are read from.
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "ChildProcess.h"
#include "DebugMonitor.h"
#include "GameBuilder.h"
#include "resource.h"
#include "GameProcess.h"
#include "GdiPixels.h"
#include "graphics/cBitmap.h"
#include "script/CommandTable.h"
#include "commands/sprite/SpriteCodes.h"
#include "game/StartupLog.h"
#include "system/cDirectory.h"

using namespace halvotest;

namespace {

const char kRuntimeError[] = "ランタイムエラー";

// A start script that waits in a loop until the game ends.
ScriptWriter LoopingScript()
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(50)}}));  // WaitMs 50
  s.Add(stmt::Jump(-1));
  return s;
}

ScriptWriter ReturningScript()
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Return());
  return s;
}

// order := order x 10 + digit, order being global int 0.
Statement AppendDigit(int digit)
{
  return stmt::Evaluate({item::Global(0, 0), item::Global(0, 0), item::Int(10), item::Op(OP_MULTIPLY), item::Int(digit),
                         item::Op(OP_ADD), item::Op(OP_ASSIGN)});
}

// A game that runs until it is closed: caption, display mode 3, one looping start script.
GameBuilder MinimalGame(bool withStartScript = true)
{
  GameBuilder game;
  game.hvi.Caption("テストゲーム");
  game.hvi.displayMode = 3;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  if (withStartScript) game.Script("main.spt", LoopingScript());
  return game;
}

class HostTest : public ::testing::Test {
protected:
  bool Install(const GameBuilder& game) { return game.WriteTo(folder_.Path()); }
  // The box of the run: caption "ランタイムエラー" answered OK; then the exit code.
  struct Failure {
    BoxSeen box;
    bool ended = false;
    DWORD exitCode = 0;
  };
  Failure RunToFailure(const GameBuilder& game)
  {
    Failure f;
    if (!Install(game)) {
      ADD_FAILURE() << "cannot write the game";
      return f;
    }
    GameProcess process;
    if (!process.Start(folder_.Path())) {
      ADD_FAILURE() << "cannot start halvo.exe";
      return f;
    }
    f.box = Answer(process, kRuntimeError, IDOK);
    f.ended = process.WaitForExit();
    f.exitCode = process.ExitCode();
    return f;
  }

  // Closes the game window and answers Yes to the quit question; the game ends with 0.
  static void QuitAsThePlayer(GameProcess& process)
  {
    HWND window = process.WaitForWindow();
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Answer(process, "確認", IDYES).found);
    ASSERT_TRUE(process.WaitForExit());
    EXPECT_EQ(process.ExitCode(), 0u);
  }

  TempFolder folder_{"host"};
};

TEST_F(HostTest, WindowShowsTheCaptionAndDisplaySizeAndAsksBeforeQuitting)
{
  ASSERT_TRUE(Install(MinimalGame()));
  GameProcess game;
  ASSERT_TRUE(game.Start(folder_.Path()));
  HWND window = game.WaitForWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowCaption(window), "テストゲーム");
  const SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, 800);
  EXPECT_EQ(client.cy, 600);

  PostMessageA(window, WM_CLOSE, 0, 0);
  BoxSeen no = Answer(game, "確認", IDNO);
  ASSERT_TRUE(no.found);
  EXPECT_EQ(no.text, "終了します。\nよろしいですか？");
  Sleep(500);
  EXPECT_TRUE(game.Running()) << "No goes on";

  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(game, "確認", IDYES).found);
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.ExitCode(), 0u);

  // There was no skip map: the shutdown wrote the empty one.
  SkipMapWriter written;
  ASSERT_TRUE(SkipMapWriter::Parse(ReadFileBytes(folder_ / "skip.map"), written));
  EXPECT_EQ(written.version, 100);
  EXPECT_TRUE(written.tables.empty());
}

// What a debug-output viewer shows of a start: every step once, in order, each with its time since
// the process was created; a second present is not told again.
TEST_F(HostTest, StartUpStepsAreToldOnceInOrderWithTheirTimes)
{
  GameBuilder game = MinimalGame(false);
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_SCREEN_PRESENT, {{item::Bool(false)}}));
  s.Add(stmt::Code(CMD_SCREEN_PRESENT, {{item::Bool(true)}}));
  s.Add(stmt::Return());
  game.Script("main.spt", s);
  ASSERT_TRUE(Install(game));
  DebugMonitor monitor;
  ASSERT_TRUE(monitor.Start()) << "another debug-output monitor runs";
  GameProcess process;
  ASSERT_TRUE(process.Start(folder_.Path()));
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process.Id());
  ASSERT_NE(handle, nullptr);
  const std::string last = std::string("start-up ") + GetStartupStepName(STARTUP_FIRSTPRESENT) + " ";
  EXPECT_TRUE(monitor.WaitFor(process.Id(), handle, last, 20000));
  CloseHandle(handle);
  ASSERT_TRUE(process.WaitForExit());
  EXPECT_EQ(process.ExitCode(), 0u);

  std::vector<std::string> names;
  double previous = 0;
  for (const DebugMonitor::Line& line : monitor.From(process.Id())) {
    char name[32];
    double ms = -1;
    char unit[4];
    if (std::sscanf(line.text.c_str(), "start-up %31s %lf %3s", name, &ms, unit) != 3) continue;
    names.push_back(name);
    EXPECT_EQ(std::string(unit), "ms") << line.text;
    EXPECT_GE(ms, previous) << line.text;
    EXPECT_EQ(line.text.back(), '\n') << line.text;
    previous = ms;
  }
  std::vector<std::string> expected;
  for (int step = 0; step < STARTUP_STEPS; ++step) expected.push_back(GetStartupStepName(step));
  EXPECT_EQ(names, expected);
  EXPECT_GT(previous, 0.0);
}

TEST_F(HostTest, SkipMapIsSavedBackAtShutdown)
{
  GameBuilder game = MinimalGame();
  SkipMapWriter map;
  map.Add("main.spt", "main.txt", {{1, 1}, {2, 0}});
  game.File("skip.map", map.Build());
  ASSERT_TRUE(Install(game));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder_.Path()));
  HWND window = process.WaitForWindow();
  ASSERT_NE(window, nullptr);
  // Replaced by the save: a changed time stamp would be too coarse, so the file goes first.
  ASSERT_TRUE(DeleteFileA((folder_ / "skip.map").c_str()));
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(process, "確認", IDYES).found);
  ASSERT_TRUE(process.WaitForExit());
  EXPECT_EQ(ReadFileBytes(folder_ / "skip.map"), map.Build());
}

TEST_F(HostTest, SecondInstanceEndsWhileTheFirstKeepsRunning)
{
  ASSERT_TRUE(Install(MinimalGame()));
  TempFolder second("host2");
  ASSERT_TRUE(MinimalGame().WriteTo(second.Path()));
  GameProcess first;
  ASSERT_TRUE(first.Start(folder_.Path()));
  HWND window = first.WaitForWindow();
  ASSERT_NE(window, nullptr);

  GameProcess other;
  ASSERT_TRUE(other.Start(second.Path()));
  ASSERT_TRUE(other.WaitForExit());
  EXPECT_EQ(other.ExitCode(), 0u);
  EXPECT_EQ(GetFileAttributesA((second / "skip.map").c_str()), INVALID_FILE_ATTRIBUTES)
      << "a second instance does not write the skip map";
  EXPECT_TRUE(first.Running());

  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(first, "確認", IDYES).found);
  ASSERT_TRUE(first.WaitForExit());
  EXPECT_EQ(first.ExitCode(), 0u);
}

TEST_F(HostTest, GameWithoutCaptionDoesNotTakeItsOwnWindowForAnother)
{
  GameBuilder game = MinimalGame();
  game.hvi.lists[HviWriter::LIST_GAME].clear();
  ASSERT_TRUE(Install(game));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder_.Path()));
  HWND window = process.WaitForWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowCaption(window), "【Halvo Version2.1】");
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(process, "確認", IDYES).found);
  ASSERT_TRUE(process.WaitForExit());
  EXPECT_EQ(process.ExitCode(), 0u);
}

TEST_F(HostTest, StartUpStartAndEndScriptsRunInTheirOrder)
{
  GameBuilder game = MinimalGame(false);
  game.global.globals.Add(0, Decl::Var("order"));
  game.hvi.Script(HviWriter::SCRIPT_STARTUP, "boot").Script(HviWriter::SCRIPT_END, "end");
  ScriptWriter boot;
  boot.Add(stmt::Function());
  boot.Add(AppendDigit(1));
  boot.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str("起動")}, {item::Str("%d")}, {item::Global(0, 0)}}));
  ScriptWriter start;
  start.Add(stmt::Function());
  start.Add(AppendDigit(2));
  start.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str("開始")}, {item::Str("%d")}, {item::Global(0, 0)}}));
  start.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(50)}}));
  start.Add(stmt::Jump(-1));
  ScriptWriter end;
  end.Add(stmt::Function());
  end.Add(AppendDigit(3));
  end.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str("結果")}, {item::Str("%d")}, {item::Global(0, 0)}}));  // ShowMessage
  game.Script("boot.spt", boot).Script("main.spt", start).Script("end.spt", end);
  ASSERT_TRUE(Install(game));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder_.Path()));
  BoxSeen booted = Answer(process, "起動", IDOK);
  EXPECT_EQ(booted.text, "1");
  EXPECT_EQ(Answer(process, "開始", IDOK).text, "12");
  HWND window = process.WaitForWindow();
  ASSERT_NE(window, nullptr);
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(process, "確認", IDYES).found);
  BoxSeen result = Answer(process, "結果", IDOK);
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.text, "123");
  ASSERT_TRUE(process.WaitForExit());
  EXPECT_EQ(process.ExitCode(), 0u);
}

// Immediate values before a later argument: a formatted box text and a call by formatted name.
TEST_F(HostTest, FormattedTextsTakeImmediateValues)
{
  GameBuilder game = MinimalGame(false);
  ScriptWriter start;
  start.Add(stmt::Function());
  // ShowMessage("名前", "%s-%02d.dat", "save", 3)
  start.Add(stmt::Code(CMD_SHOW_MESSAGE,
                       {{item::Str("名前")}, {item::Str("%s-%02d.dat")}, {item::Str("save")}, {item::Int(3)}}));
  // Call(0, "dou%s.spt", "ble", 21): the name takes "ble", 21 is the parameter.
  start.Add(stmt::Code(CMD_CALL, {{item::Int(0)}, {item::Str("dou%s.spt")}, {item::Str("ble")}, {item::Int(21)}}));
  start.Add(stmt::Code(CMD_WAIT_MS, {{item::Int(50)}}));
  start.Add(stmt::Jump(-1));
  ScriptWriter twice;
  const int p = twice.Local(0, Decl::Var("p"));  // an int
  twice.Add(stmt::Function({item::Local(0, p)}));
  twice.Add(stmt::Code(
      CMD_SHOW_MESSAGE,
      {{item::Str("倍")}, {item::Str("%d")}, {item::Local(0, p), item::Int(2), item::Op(OP_MULTIPLY)}}));  // p * 2
  twice.Add(stmt::Return());
  game.Script("main.spt", start).Script("double.spt", twice);
  ASSERT_TRUE(Install(game));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder_.Path()));
  EXPECT_EQ(Answer(process, "名前", IDOK).text, "save-03.dat");
  const BoxSeen called = Answer(process, "倍", IDOK);
  EXPECT_TRUE(called.found) << "double.spt was not called";
  EXPECT_EQ(called.text, "42");
  QuitAsThePlayer(process);
}

TEST_F(HostTest, FatalErrorInAScriptShutsDownAndEndsWithMinusOne)
{
  GameBuilder game = MinimalGame(false);
  ScriptWriter start;
  start.Add(stmt::Function());
  start.Add(stmt::Code(CodeOf(GROUP_EMPTY_SLOT, 0x00)));  // no such group
  game.Script("main.spt", start);
  ASSERT_TRUE(Install(game));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder_.Path()));
  ASSERT_TRUE(Answer(process, kRuntimeError, IDOK).found);
  ASSERT_TRUE(process.WaitForExit());
  EXPECT_EQ(process.ExitCode(), DWORD(-1));
  // Start-up had completed: the shutdown of the fatal stop saved the skip map.
  SkipMapWriter written;
  EXPECT_TRUE(SkipMapWriter::Parse(ReadFileBytes(folder_ / "skip.map"), written));
}

// Each damaged game gives its message; the program then ends with -1 and no crash.
TEST_F(HostTest, DamagedGamesReportAndEndWithMinusOne)
{
  const std::string hviPath = folder_ / "halvo.hvi";
  struct Case {
    const char* name;
    std::function<void(GameBuilder&)> damage;
    std::string message;  // the start of the box's text
    std::function<void()> afterInstall = [] {};
    bool startedUp = false;  // start-up completed: the shutdown saves the skip map
  };
  const Case cases[] = {
      {"halvo.hvi cut short", [](GameBuilder&) {}, "初期化ファイルのオープンに失敗しました\n" + hviPath,
       [&] { WriteFileBytes(hviPath, MinimalGame().hvi.Build().substr(0, HviWriter::kSectionsOffset + 10)); }},
      {"halvo.hvi display mode 9", [](GameBuilder& g) { g.hvi.displayMode = 9; },
       "初期化ファイルのオープンに失敗しました\n" + hviPath},
      {"global.dat cut short",
       [](GameBuilder& g) {
         g.writeGlobalData = false;
         g.File("global.dat", g.global.Image().substr(0, 30));
       },
       "ﾌｧｲﾙ[ global.dat ]のﾛｰﾄﾞに失敗しました"},
      {"global.dat missing", [](GameBuilder& g) { g.writeGlobalData = false; },
       "ﾌｧｲﾙ[ global.dat ]のﾛｰﾄﾞに失敗しました"},
      {"skip.map of version 101",
       [](GameBuilder& g) {
         SkipMapWriter map;
         map.version = 101;
         g.File("skip.map", map.Build());
       },
       "スキップマップのロードに失敗しました\n" + (folder_ / "skip.map")},
      {"skip.map cut short",
       [](GameBuilder& g) {
         SkipMapWriter map;
         map.Add("main.spt", "main.txt", {{1, 0}});
         g.File("skip.map", map.Build().substr(0, 20));
       },
       "スキップマップのロードに失敗しました\n" + (folder_ / "skip.map")},
      {"start script file missing", [](GameBuilder& g) { g.hvi.Script(HviWriter::SCRIPT_START, "absent"); },
       "関数[ absent.spt ]のﾛｰﾄﾞに失敗しました"},
      {"no start script named", [](GameBuilder& g) { g.hvi.lists[HviWriter::LIST_SCRIPTS].clear(); },
       "開始スクリプトが指定されていません。", [] {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDIRECTORY().DeleteTree(folder_.Path().c_str(), true);
    CDIRECTORY().Create(folder_.Path().c_str());
    GameBuilder game = MinimalGame();
    c.damage(game);
    ASSERT_TRUE(Install(game));
    c.afterInstall();
    const Bytes skipMapBefore = ReadFileBytes(folder_ / "skip.map");
    GameProcess process;
    ASSERT_TRUE(process.Start(folder_.Path()));
    BoxSeen box = Answer(process, kRuntimeError, IDOK);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.text.substr(0, c.message.size()), c.message);
    ASSERT_TRUE(process.WaitForExit());
    EXPECT_EQ(process.ExitCode(), DWORD(-1));
    if (c.startedUp) EXPECT_FALSE(ReadFileBytes(folder_ / "skip.map").empty());
    else EXPECT_EQ(ReadFileBytes(folder_ / "skip.map"), skipMapBefore) << "start-up did not complete: no save";
  }
}

TEST_F(HostTest, MissingFolderAsksForTheCdUntilThePlayerCancels)
{
  GameBuilder game = MinimalGame();
  game.hvi.Folder(HviWriter::FOLDER_PICTURE, "絵");
  ASSERT_TRUE(Install(game));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder_.Path()));
  // No CD in any drive: Retry looks again, finds none, and the second box says so.
  BoxSeen first = Answer(process, "エラー", IDRETRY);
  ASSERT_TRUE(first.found);
  EXPECT_EQ(first.text,
            "インストール先にフォルダ「絵」が存在しません。\nフォルダのデータをＣＤから読み込むため、ＣＤが必要です。\n"
            "正しいＣＤを入れて再試行ボタンを押してください。");
  Sleep(500);  // the answered box closes before the next one is looked for: both have one caption
  BoxSeen second = Answer(process, "エラー", IDRETRY);
  ASSERT_TRUE(second.found);
  EXPECT_EQ(second.text, "ＣＤに「絵」フォルダがありません\n正しいＣＤを入れて再試行ボタンを押してください");
  // Its Retry brings the first box back; Cancel there ends the program.
  Sleep(500);
  BoxSeen again = Answer(process, "エラー", IDCANCEL);
  ASSERT_TRUE(again.found);
  EXPECT_EQ(again.text, first.text);
  ASSERT_TRUE(process.WaitForExit());
  EXPECT_EQ(process.ExitCode(), DWORD(-1));
}

TEST_F(HostTest, OverrideScriptWinsOverTheArchiveMember)
{
  GameBuilder game = MinimalGame(false);
  game.hvi.Folder(HviWriter::FOLDER_SCRIPT, "data").Folder(HviWriter::FOLDER_OVERRIDE_ROOT, "patch");
  game.hvi.Line(HviWriter::LIST_ARCHIVES, 1, "script.pak").Line(HviWriter::LIST_OVERRIDES, 1, "scr");
  game.hvi.Script(HviWriter::SCRIPT_STARTUP, "boot");
  // The archive's start script is damaged; only the one in the override folder can run. The
  // start-up script and global.dat come from the archive.
  game.ScriptImage("main.spt", Bytes("damaged"));
  game.Script("boot.spt", ReturningScript());
  game.File("patch\\scr\\main.spt", LoopingScript().Image(false));
  ASSERT_TRUE(Install(game));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder_.Path()));
  QuitAsThePlayer(process);
}

}  // namespace

namespace {

// A debug build of a game checks at start-up that every engine part is registered: none is
// reported, and the game whose start script returns ends on its own with exit code 0.
TEST_F(HostTest, DebugBuildFindsEveryEnginePartRegistered)
{
  GameBuilder game = MinimalGame(false);
  game.global.debugFlag = 1;
  game.Script("main.spt", ReturningScript());
  ASSERT_TRUE(Install(game));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder_.Path()));
  ASSERT_TRUE(process.WaitForExit());
  EXPECT_EQ(process.ExitCode(), 0u);
}

}  // namespace

namespace {

// The bundled sample game, as the README's run command starts it, written by its own writer into
// a folder of its own.
TEST_F(HostTest, SampleGameOpensItsWindowAndEndsWhenClosed)
{
  std::string folder = folder_.Path();
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();  // a \" would quote the quote
  const ChildRun writer = RunCapturingOutput(ProgramBeside("sample_game_writer.exe"), "\"" + folder + "\"");
  ASSERT_TRUE(writer.ended) << writer.output;
  ASSERT_EQ(writer.exitCode, 0u) << writer.output;
  for (const char* name : {"halvo.hvi", "global.dat", "boot.spt", "main.spt", "end.spt"})
    ASSERT_NE(GetFileAttributesA((folder_ / name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
  GameProcess game;
  ASSERT_TRUE(game.Start(folder_.Path()));
  HWND window = game.WaitForWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowCaption(window), "Halvo サンプルゲーム");
  EXPECT_EQ(ClientSize(window).cx, 640);
  EXPECT_EQ(ClientSize(window).cy, 480);
  Sleep(300);
  EXPECT_TRUE(game.Running());
  // The opening lines, revealed and shown by the message text's hook: light text below y 340.
  int ink = 0;
  for (int tries = 0; tries < 40 && ink < 200; ++tries, Sleep(100)) {
    const lumentest::BackBufferPixels shown = lumentest::ReadWindowClient(window);
    ink = 0;
    for (int y = 340; y < shown.height && y < 400; ++y)
      for (int x = 40; x < shown.width; ++x) {
        const DWORD c = shown.At(x, y);
        if (((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff) > 300) ++ink;
      }
  }
  EXPECT_GE(ink, 200) << "the opening lines are on the screen";
  // Above them only the title picture, in the middle of the window.
  const RECT title{(640 - 64) / 2, (480 - 48) / 2, (640 + 64) / 2, (480 + 48) / 2};
  const lumentest::BackBufferPixels shown = lumentest::ReadWindowClient(window);
  int above = 0;
  for (int y = 0; y < 300 && y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      const POINT p{x, y};
      if (!PtInRect(&title, p)) above += (shown.At(x, y) & 0xffffff) != 0 ? 1 : 0;
    }
  EXPECT_EQ(above, 0) << "and nothing else";
  EXPECT_TRUE(game.Running()) << "and wait for the player";

  // The picture it ships: the menu's screenshot has its bands in the middle.
  PostMessageA(window, WM_COMMAND, IDM_SCREENSHOT, 0);
  const std::string shot = folder_ / "shots\\ScreenShot0000.bmp";
  CBITMAP taken;
  for (int i = 0; i < 100 && !taken.LoadFile(shot.c_str()); ++i) Sleep(50);
  ASSERT_TRUE(taken.Lock(CRECT()));
  ASSERT_EQ(taken.GetWidth(), 640);
  const unsigned char* top = taken.GetPixelBuffer().GetPixelAddress(320, 216 + 2, true);
  const unsigned char* bottom = taken.GetPixelBuffer().GetPixelAddress(320, 216 + 45, true);
  ASSERT_TRUE(top && bottom);
  EXPECT_EQ((top[2] << 16) | (top[1] << 8) | top[0], 0xE04030);
  EXPECT_EQ((bottom[2] << 16) | (bottom[1] << 8) | bottom[0], 0x3060D0);
  taken.Unlock();
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(game, "確認", IDYES).found);
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.ExitCode(), 0u);
}

}  // namespace
