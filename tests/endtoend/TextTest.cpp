// halvo.exe on a writer-made game that tells two lines of Japanese text through the GDI back end:
// the frames the game window shows, the player's answer that moves to the next line, the start
// hook, the backlog and the skip map across two runs. On the Direct3D back end: a line and a
// backlog line drawn by BacklogDrawLine, read back from the back buffer the game saves.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "GameBuilder.h"
#include "GameProcess.h"
#include "GdiPixels.h"
#include "PictureFiles.h"
#include "commands/font/FontCodes.h"
#include "script/GlobalCodes.h"
#include "commands/sprite/SpriteCodes.h"
#include "commands/text/TextCodes.h"
#include "presentation/TextSystem.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

constexpr int kOriginX = 40, kFirstY = 100, kSecondY = 30;
// The part of the window no box of the game covers: boxes come up over its middle.
constexpr int kClearBelow = 160;
// Globals: int started, int count; strings older, newer; bools of the skip flags; fonts.
enum { INT_STARTED = 0, INT_COUNT = 1 };
enum { STR_OLDER = 0, STR_NEWER = 1 };
enum { FONT_BODY = 0, FONT_RUBY = 1, FONT_BIG = 2 };

Expr G(int kind, int index) { return {item::Global(kind, index)}; }
Expr Int(int v) { return {item::Int(v)}; }
Expr Str(const std::string& s) { return {item::Str(s)}; }
Expr Bool(bool v) { return {item::Bool(v)}; }
Statement Take(int kind, int index)
{
  return stmt::Evaluate({item::Global(kind, index), item::Result(kind), item::Op(OP_ASSIGN)});
}

// 漢字 with かんじ over it and だ in the big font; then, lower down, 次の行.
TextLine FirstLine()
{
  TextLine line;
  line.ops = {{TextOpChar, 0, "漢"}, {TextOpChar, 0, "字"}, {TextOpRubyBegin, 2, ""}, {TextOpChar, 0, "か"},
              {TextOpChar, 0, "ん"}, {TextOpChar, 0, "じ"}, {TextOpRubyEnd, 0, ""},   {TextOpFont, 1, ""},
              {TextOpChar, 0, "だ"}, {TextOpEnd, 0, ""}};
  return line;
}

GameBuilder TextGame()
{
  GameBuilder game;
  game.hvi.Caption("テキストゲーム");
  game.hvi.displayMode = 1;
  game.hvi.options[4] = 1;     // GDI drawing
  game.hvi.textSpeeds[5] = 5;  // the speed without per-character waits
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  DeclTables& g = game.global.globals;
  g.Add(KIND_INT, Decl::Var("started"));
  g.Add(KIND_INT, Decl::Var("count"));
  g.Add(KIND_STRING, Decl::Var("older"));
  g.Add(KIND_STRING, Decl::Var("newer"));
  for (const char* b : {"autoSkip", "skipRead", "skipChoice", "read"}) g.Add(KIND_BOOL, Decl::Var(b));
  for (const char* f : {"body", "ruby", "big"}) g.Add(KIND_FONT, Decl::Var(f));

  ScriptWriter main;
  main.Add(stmt::Function());
  const int heights[3] = {24, 12, 32};
  for (int f = 0; f < 3; ++f)
    main.Add(stmt::Code(CMD_FONT_CREATE,
                        {G(KIND_FONT, f), Int(heights[f]), Str("ＭＳ ゴシック"), Bool(false), Bool(false)}));
  main.Add(stmt::Code(CMD_TEXT_SET_FONT, {Int(0), G(KIND_FONT, FONT_BODY)}));
  main.Add(stmt::Code(CMD_TEXT_SET_FONT, {Int(255), G(KIND_FONT, FONT_RUBY)}));
  main.Add(stmt::Code(CMD_TEXT_SET_FONT, {Int(1), G(KIND_FONT, FONT_BIG)}));
  main.Add(stmt::Code(CMD_TEXT_SET_HOOK_START, {Str("start.spt")}));
  main.Add(stmt::Code(CMD_TEXT_SET_HOOK_AFTER_DRAW, {Str("shown.spt")}));
  main.Add(stmt::Code(CMD_TEXT_SET_ORIGIN, {Int(kOriginX), Int(kFirstY)}));
  Statement first = stmt::Text(FirstLine());
  first.line = 20;
  main.Add(first);
  main.Add(stmt::Code(CMD_TEXT_SET_ORIGIN, {Int(kOriginX), Int(kSecondY)}));
  Statement second = stmt::Text(TextLine::Of("次の行"));
  second.line = 21;
  main.Add(second);
  main.Add(stmt::Code(CMD_BACKLOG_GET_COUNT));
  main.Add(stmt::Code(CMD_PUSH_RESULT));
  main.Add(Take(KIND_INT, INT_COUNT));
  main.Add(stmt::Code(CMD_BACKLOG_GET_TEXT, {Int(1), Bool(true)}));
  main.Add(stmt::Code(CMD_PUSH_RESULT));
  main.Add(Take(KIND_STRING, STR_OLDER));
  main.Add(stmt::Code(CMD_BACKLOG_GET_TEXT, {Int(0), Bool(true)}));
  main.Add(stmt::Code(CMD_PUSH_RESULT));
  main.Add(Take(KIND_STRING, STR_NEWER));
  main.Add(
      stmt::Code(CMD_SHOW_MESSAGE, {Str("結果"), Str("%d %d %s|%s"), G(KIND_INT, INT_STARTED), G(KIND_INT, INT_COUNT),
                                    G(KIND_STRING, STR_OLDER), G(KIND_STRING, STR_NEWER)}));
  main.Add(stmt::Code(CMD_WAIT_MS, {Int(50)}));
  main.Add(stmt::Jump(-1));

  // The start hook: counts, and tells whether the line was read before.
  ScriptWriter start;
  start.Add(stmt::Function());
  start.Add(stmt::Evaluate({item::Global(KIND_INT, INT_STARTED), item::Global(KIND_INT, INT_STARTED), item::Int(1),
                            item::Op(OP_ADD), item::Op(OP_ASSIGN)}));
  start.Add(stmt::Code(CMD_TEXT_GET_FLAGS, {G(KIND_BOOL, 0), G(KIND_BOOL, 1), G(KIND_BOOL, 2), G(KIND_BOOL, 3)}));
  start.Add(stmt::Code(CMD_SHOW_MESSAGE, {Str("既読"), Str("%d"), G(KIND_BOOL, 3)}));
  // After each draw: the frame is shown, and the line waits for the player.
  ScriptWriter shown;
  shown.Add(stmt::Function());
  shown.Add(stmt::Code(CMD_SCREEN_PRESENT, {Bool(true)}));
  shown.Add(stmt::Code(CMD_SHOW_MESSAGE, {Str("次へ"), Str("クリックで次へ")}));
  shown.Add(stmt::Code(CMD_TEXT_ADVANCE));
  game.Script("main.spt", main).Script("start.spt", start).Script("shown.spt", shown);
  // The game's skip map lists both lines, unread.
  SkipMapWriter skip;
  skip.Add("main.spt", "main.src", {{20, 0}, {21, 0}});
  game.File("skip.map", skip.Build());
  return game;
}

// Pixels brighter than the background inside [left, right) x [top, bottom).
int InkIn(const lumentest::BackBufferPixels& p, int left, int top, int right, int bottom)
{
  int n = 0;
  for (int y = top; y < bottom && y < p.height; ++y)
    for (int x = left; x < right && x < p.width; ++x) {
      const DWORD c = p.At(x, y);
      if (((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff) > 300) ++n;
    }
  return n;
}

// The characters where the layout puts them: cells of the font's height from the origin, aligned to
// the bottom of the line (the big だ sets its height), the ruby centred above its two characters.
void ExpectFirstLine(const lumentest::BackBufferPixels& p)
{
  const int line = 32, body = 24, ruby = 12;
  const int baseTop = kFirstY + line - body;
  EXPECT_GT(InkIn(p, kOriginX, baseTop, kOriginX + body, baseTop + body), 20) << "漢";
  EXPECT_GT(InkIn(p, kOriginX + body, baseTop, kOriginX + 2 * body, baseTop + body), 20) << "字";
  EXPECT_GT(InkIn(p, kOriginX + 2 * body, kFirstY, kOriginX + 2 * body + line, kFirstY + line), 20) << "だ";
  const int rubyLeft = kOriginX + body - 3 * ruby / 2;
  EXPECT_GT(InkIn(p, rubyLeft, baseTop - ruby, rubyLeft + 3 * ruby, baseTop), 5) << "かんじ";
  EXPECT_EQ(InkIn(p, 0, kFirstY + line + 4, p.width, kClearBelow), 0) << "nothing below the line";
  EXPECT_EQ(InkIn(p, kOriginX + 2 * body + line + 4, 0, p.width, kClearBelow), 0) << "nothing right of it";
  EXPECT_EQ(InkIn(p, 0, 0, p.width, baseTop - ruby - 4), 0) << "nothing above the ruby";
}

// Waits until a box of the process with the caption is up, without answering it.
bool WaitForBox(DWORD processId, const char* caption, DWORD timeoutMs = 20000)
{
  struct SEARCH {
    DWORD processId;
    const char* caption;
    bool found;
  } search{processId, caption, false};
  const DWORD end = GetTickCount() + timeoutMs;
  while (!search.found && GetTickCount() < end) {
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
          SEARCH& s = *reinterpret_cast<SEARCH*>(l);
          DWORD pid = 0;
          GetWindowThreadProcessId(w, &pid);
          char cls[16] = {}, text[64] = {};
          GetClassNameA(w, cls, sizeof cls);
          GetWindowTextA(w, text, sizeof text);
          if (pid == s.processId && IsWindowVisible(w) && !strcmp(cls, "#32770") && !strcmp(text, s.caption))
            s.found = true;
          return !s.found;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(50);
  }
  return search.found;
}

// The window's pixels once the region holds ink: the box can come up before the window has
// painted the frame presented just before it, on a loaded machine.
lumentest::BackBufferPixels ReadOnceInked(HWND window, int left, int top, int right, int bottom, int ink)
{
  lumentest::BackBufferPixels p = lumentest::ReadWindowClient(window);
  for (int i = 0; i < 60 && InkIn(p, left, top, right, bottom) <= ink; ++i) {
    Sleep(50);
    p = lumentest::ReadWindowClient(window);
  }
  return p;
}

class TextGameTest : public ::testing::Test {
protected:
  // One run up to the result box; answers what it asks and reads the two frames.
  void RunOnce(const char* readFlag)
  {
    GameProcess process;
    ASSERT_TRUE(process.Start(folder_.Path()));
    EXPECT_EQ(Answer(process, "既読", IDOK).text, readFlag) << "first line";
    ASSERT_TRUE(WaitForBox(process.Id(), "次へ"));
    HWND window = process.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ExpectFirstLine(ReadOnceInked(window, kOriginX, kFirstY, kOriginX + 72, kFirstY + 32, 60));
    ASSERT_TRUE(Answer(process, "次へ", IDOK).found) << "the player's click";
    EXPECT_EQ(Answer(process, "既読", IDOK).text, readFlag) << "second line";
    ASSERT_TRUE(WaitForBox(process.Id(), "次へ"));
    const lumentest::BackBufferPixels p = ReadOnceInked(window, kOriginX, kSecondY, kOriginX + 72, kSecondY + 24, 60);
    EXPECT_GT(InkIn(p, kOriginX, kSecondY, kOriginX + 72, kSecondY + 24), 60) << "次の行";
    // The GDI back buffer keeps the first line: a game's hooks draw their message window over it.
    ASSERT_TRUE(Answer(process, "次へ", IDOK).found);
    const BoxSeen result = Answer(process, "結果", IDOK);
    EXPECT_EQ(result.text, "2 2 漢字だ|次の行") << "two starts, both lines in the backlog, no ruby";
    CloseAndQuit(process, window);
  }
  TempFolder folder_{"textgame"};
};

// The first line in yellow (its ruby white) on Direct3D; once it is in the backlog, BacklogDrawLine draws it lower
// down with the big font for its body; the back buffer is saved after each.
constexpr int kBacklogY = 300;
GameBuilder Direct3DTextGame(const std::string& lineBmp, const std::string& backlogBmp)
{
  GameBuilder game;
  game.hvi.Caption("テキストゲーム");
  game.hvi.displayMode = 1;
  game.hvi.textSpeeds[5] = 5;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  DeclTables& g = game.global.globals;
  for (const char* f : {"body", "ruby", "big"}) g.Add(KIND_FONT, Decl::Var(f));
  g.Add(KIND_SPRITE, Decl::Var("shot"));
  const Expr shot = G(KIND_SPRITE, 0);

  ScriptWriter main;
  main.Add(stmt::Function());
  const int heights[3] = {24, 12, 32};
  for (int f = 0; f < 3; ++f) {
    main.Add(stmt::Code(CMD_FONT_CREATE,
                        {G(KIND_FONT, f), Int(heights[f]), Str("ＭＳ ゴシック"), Bool(false), Bool(false)}));
    // The ruby stays white: twelve smoothed pixels of yellow leave too few bright ones to find.
    if (f != FONT_RUBY)
      main.Add(stmt::Code(CMD_FONT_SET_COLOR, {G(KIND_FONT, f), Int(255), Int(255), Int(255), Int(0)}));
  }
  main.Add(stmt::Code(CMD_TEXT_SET_FONT, {Int(0), G(KIND_FONT, FONT_BODY)}));
  main.Add(stmt::Code(CMD_TEXT_SET_FONT, {Int(255), G(KIND_FONT, FONT_RUBY)}));
  main.Add(stmt::Code(CMD_TEXT_SET_FONT, {Int(1), G(KIND_FONT, FONT_BIG)}));
  main.Add(stmt::Code(CMD_TEXT_SET_HOOK_AFTER_DRAW, {Str("shown.spt")}));
  main.Add(stmt::Code(CMD_TEXT_SET_ORIGIN, {Int(kOriginX), Int(kFirstY)}));
  main.Add(stmt::Text(FirstLine()));
  main.Add(stmt::Code(CMD_SPRITE_CREATE, {shot, Int(0), Int(0), Bool(false), Bool(true)}));
  main.Add(stmt::Code(CMD_SPRITE_CAPTURE_SCREEN, {shot}));
  main.Add(stmt::Code(CMD_SPRITE_SAVE_TEXTURE, {shot, Str(lineBmp)}));
  main.Add(stmt::Code(CMD_BACKLOG_DRAW_LINE,
                      {Int(0), Int(kOriginX), Int(kBacklogY), G(KIND_FONT, FONT_BIG), G(KIND_FONT, FONT_RUBY)}));
  main.Add(stmt::Code(CMD_SPRITE_CAPTURE_SCREEN, {shot}));
  main.Add(stmt::Code(CMD_SPRITE_SAVE_TEXTURE, {shot, Str(backlogBmp)}));
  main.Add(stmt::Code(CMD_SHOW_MESSAGE, {Str("保存"), Str("ok")}));
  main.Add(stmt::Code(CMD_WAIT_MS, {Int(50)}));
  main.Add(stmt::Jump(-1));
  // Each draw moves on at once: the line is drawn once, then goes into the backlog.
  ScriptWriter shown;
  shown.Add(stmt::Function());
  shown.Add(stmt::Code(CMD_TEXT_ADVANCE));
  game.Script("main.spt", main).Script("shown.spt", shown);
  return game;
}

// Yellow pixels (red and green lit, blue not) inside the rectangle.
int YellowIn(const Picture& p, int left, int top, int right, int bottom)
{
  int n = 0;
  for (int y = top; y < bottom && y < p.height; ++y)
    for (int x = left; x < right && x < p.width; ++x) {
      const DWORD c = p.At(x, y);
      if (((c >> 16) & 0xff) > 150 && ((c >> 8) & 0xff) > 150 && (c & 0xff) < 100) ++n;
    }
  return n;
}

}  // namespace

// Ink is a pixel brighter than 300 of 765 (the edges of the glyphs are smoothed); yellow is red
// and green over 150 with blue under 100, which no shade of white between the edges reaches.
TEST(TextGameDirect3D, ALineAndItsBacklogDrawingReadBackFromTheBackBuffer)
{
  TempFolder folder("textd3d");
  const std::string lineBmp = folder / "line.bmp", backlogBmp = folder / "backlog.bmp";
  ASSERT_TRUE(Direct3DTextGame(lineBmp, backlogBmp).WriteTo(folder.Path()));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder.Path()));
  ASSERT_TRUE(Answer(process, "保存", IDOK).found);

  const Picture line = ReadBmpFile(lineBmp);
  ASSERT_GT(line.width, 0);
  ExpectFirstLine(line);
  EXPECT_GT(YellowIn(line, kOriginX, kFirstY - 16, kOriginX + 100, kFirstY + 32), 60) << "in the fonts' yellow";
  EXPECT_EQ(InkIn(line, 0, kClearBelow, line.width, line.height), 0) << "no backlog line yet";

  const Picture backlog = ReadBmpFile(backlogBmp);
  ASSERT_GT(backlog.width, 0);
  ExpectFirstLine(backlog);  // the message line stays where it was drawn
  const int big = 32, ruby = 12;
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(InkIn(backlog, kOriginX + i * big, kBacklogY, kOriginX + (i + 1) * big, kBacklogY + big), 30)
        << "character " << i << " in the big font";
  const int rubyLeft = kOriginX + big - 3 * ruby / 2;
  EXPECT_GT(InkIn(backlog, rubyLeft, kBacklogY - ruby, rubyLeft + 3 * ruby, kBacklogY), 5) << "かんじ above 漢字";
  EXPECT_EQ(YellowIn(backlog, 0, kClearBelow, backlog.width, backlog.height), 0) << "drawn white, not yellow";
  EXPECT_EQ(InkIn(backlog, kOriginX + 3 * big + 4, kClearBelow, backlog.width, backlog.height), 0)
      << "nothing right of it";
  EXPECT_EQ(InkIn(backlog, 0, kBacklogY + big + 4, backlog.width, backlog.height), 0) << "nothing below it";
  EXPECT_EQ(InkIn(backlog, 0, kClearBelow, backlog.width, kBacklogY - ruby - 4), 0) << "nothing above its ruby";

  HWND window = process.WaitForWindow();
  ASSERT_NE(window, nullptr);
  CloseAndQuit(process, window);
}

TEST_F(TextGameTest, TwoLinesWithRubyAndAFontChangeReadTwice)
{
  ASSERT_TRUE(TextGame().WriteTo(folder_.Path()));
  RunOnce("0");
  RunOnce("1");  // skip.map kept both lines as read
}
