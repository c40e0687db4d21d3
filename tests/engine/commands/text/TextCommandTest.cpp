// Command group 6 as scripts run it: every statement written by the game writer in one table of
// cases, read back through the text system, the result registers and the script's variables; the
// range and array checks answered as the player would.
#include <functional>
#include <string>
#include <vector>
#include "Player.h"
#include "TestWindow.h"
#include "TextFixture.h"
#include "commands/text/TextCommand.h"
#include "elements/Font.h"
#include "elements/Sound.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "graphics/cDgraphics.h"
#include "presentation/TextSystem.h"

using namespace halvotest;
using namespace runlooptest::ex;
using namespace texttest;

namespace {

// The checks of the table are lambdas that reach the variables through a TextCommandTest
// reference. Protected members of a base are out of reach that way from the test class derived
// from this one, so the using declarations make them public.
class TextCommandTest : public TextTest {
public:
  using RunLoopTest::Arr;
  using RunLoopTest::Bool;
  using RunLoopTest::Float;
  using RunLoopTest::Font;
  using RunLoopTest::FontAt;
  using RunLoopTest::Int;
  using RunLoopTest::Str;
  using SoundCommandTest::Element;

  // Takes the line by value, so one prepared line such as "voiced" can be used in several cases
  // and stay unchanged.
  static Statement Line(TextLine line) { return stmt::Text(std::move(line)); }
  // A second font, fonts[0], in slot 1 (the 。 of the ruby line) at another height.
  static std::vector<Statement> SecondFont()
  {
    // The font must exist before it is put into the slot, so the order of the two statements is
    // fixed.
    return {Call(CMD_FONT_CREATE, {FntAt(0), I(16), S(fonttest::kFace), B(false), B(false)}),
            Call(CMD_TEXT_SET_FONT, {I(1), FntAt(0)})};
  }
};

// Puts a ready-made group such as SecondFont in front of a case's own statements. The parts keep
// their order, which is the order in which the script runs them.
std::vector<Statement> Join(std::vector<std::vector<Statement>> parts)
{
  std::vector<Statement> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

TEST_F(TextCommandTest, EveryStatementOfTheGroup)
{
  WriteFile("v.wav", WaveWriter(22050, 16, 2).Build(ToneSamples16(2205, 2, 22050, 440, 9000)));
  // p.wav exists only inside the archive and v.wav only in the folder, so each load shows which of
  // the two places was searched.
  PackWriter pack;
  pack.Add("p.wav", WaveWriter(22050, 16, 2).Build(ToneSamples16(2205, 2, 22050, 440, 9000)));
  ASSERT_TRUE(pack.Save(folder_.Path() + "\\voices.pak"));
  // The hook script does no more than advance the text, so a line that has it can go on without a
  // player.
  SaveHook("hook", {Call(CMD_TEXT_ADVANCE)});
  g_Environment.nameText = "アリス\n\nボブ\n";

  struct ROW {
    const char* name;
    std::vector<Statement> statements;
    // Runs after the script has ended and before the next case resets anything, so it may read the
    // script variables and the text system's own state.
    std::function<void(TextCommandTest&)> check;
  };
  // The four numbers all differ, so two fields handed back in the wrong order are noticed.
  TextLine voiced = NoWait("声");
  voiced.voiceFile = "v.wav";
  voiced.voiceCharacter = 3;
  voiced.displayCharacter = 4;
  voiced.extraValue = 5;
  voiced.voiceNumber = 6;
  const ROW cases[] = {
      {"AttachVoiceBuffers",
       {Call(CMD_TEXT_ATTACH_VOICE_BUFFER2, {Se(0)}), Call(CMD_TEXT_ATTACH_VOICE_BUFFER, {Se(1)})},
       [](TextCommandTest& t) {
         EXPECT_EQ(g_TextSystem.lineVoice.GetAttached(), &t.Element(0));
         EXPECT_EQ(g_TextSystem.backlog.voice.GetAttached(), &t.Element(1));
         EXPECT_EQ(t.Element(0).kind, SOUND::KIND_VOICE);
         EXPECT_EQ(t.Element(1).kind, SOUND::KIND_VOICE);
       }},
      {"BacklogCountTextAndClear",
       Join({SecondFont(),
             {Line(RubyLine()), Line(NoWait("次")), Call(CMD_BACKLOG_GET_COUNT), ToInt(0),
              Call(CMD_BACKLOG_GET_TEXT, {I(1), B(false)}), ToStr(0), Call(CMD_BACKLOG_GET_TEXT, {I(1), B(true)}),
              ToStr(1), Call(CMD_BACKLOG_GET_TEXT, {I(0), B(true)}), ToStr(2), Call(CMD_BACKLOG_CLEAR),
              Call(CMD_BACKLOG_GET_COUNT), ToInt(1)}}),
       [](TextCommandTest& t) {
         // Entry 0 is the newest. The ruby line was stored first and is therefore entry 1, while 次
         // is entry 0.
         EXPECT_EQ(t.Int(0), 2);
         EXPECT_STREQ(t.Str(0).GetString(), "漢字\n。") << "ruby never, line feeds unless asked";
         EXPECT_STREQ(t.Str(1).GetString(), "漢字。");
         EXPECT_STREQ(t.Str(2).GetString(), "次");
         EXPECT_EQ(t.Int(1), 0);
       }},
      {"BacklogEntryIntoVariablesAndIntoAnArray",
       {Call(CMD_TEXT_ATTACH_VOICE_BUFFER, {Se(1)}), Line(voiced),
        Call(CMD_BACKLOG_GET_ENTRY, {I(0), G(0), G(1), G(2), G(3), G(4)}), Call(CMD_BACKLOG_GET_ENTRY, {I(0), A(2)}),
        Call(CMD_BACKLOG_PLAY_VOICE, {I(0)})},
       [](TextCommandTest& t) {
         // Voice number, voice character, display character and extra value come in this order,
         // followed by a flag that the voice can be found.
         EXPECT_EQ(t.Int(0), 6);
         EXPECT_EQ(t.Int(1), 3);
         EXPECT_EQ(t.Int(2), 4);
         EXPECT_EQ(t.Int(3), 5);
         EXPECT_EQ(t.Int(4), 1) << "the backlog voice finds v.wav";
         // Given one array element, the statement fills five elements from there on, here arr[2]
         // to arr[6], with the same values as the five single variables.
         for (int i = 0; i < 5; ++i) EXPECT_EQ(t.Arr(2 + i), t.Int(i)) << i;
         EXPECT_TRUE(t.Element(1).HasBuffer()) << "BacklogPlayVoice loaded it";
       }},
      {"LineInfoSpeedAndText",
       Join({SecondFont(),
             {Call(CMD_TEXT_SET_HOOK_START, {S("hook.spt")}), Line(voiced), Call(CMD_TEXT_GET_LINE_INFO, {A(0)}),
              Call(CMD_TEXT_GET_LINE_INFO, {G(0), G(1), G(2), G(3), G(4)}), Line(RubyLine()),
              Call(CMD_TEXT_GET_LINE_TEXT, {B(false)}), ToStr(0), Call(CMD_TEXT_GET_LINE_TEXT, {B(true)}), ToStr(1)}}),
       [](TextCommandTest& t) {
         // Elements 1 to 4 are the voice number, voice character, display character and extra
         // value of "voiced". The array form and the five variables must agree.
         const int expected[5] = {6, 6, 3, 4, 5};
         for (int i = 0; i < 5; ++i) {
           EXPECT_EQ(t.Arr(i), expected[i]) << i;
           EXPECT_EQ(t.Int(i), expected[i]) << i;
         }
         // Unlike the backlog text, the line text includes the ruby when the flag is false. The
         // flag takes out both the ruby and the line feed.
         EXPECT_STREQ(t.Str(0).GetString(), "漢字かんじ\n。");
         EXPECT_STREQ(t.Str(1).GetString(), "漢字。");
       }},
      {"SpeedArrays",
       {stmt::Evaluate(Assign(A(0), I(2))), stmt::Evaluate(Assign(A(3), I(77))), Call(CMD_TEXT_SET_SPEED, {A(0)}),
        Call(CMD_TEXT_GET_SPEED, {A(4)})},
       [](TextCommandTest& t) {
         // An array for the speeds holds the chosen index first and then the five speeds, so speed
         // i stands at offset 1 + i. With arr[0] = 2, arr[3] = 77 is the speed of index 2. Read
         // back from arr[4], the index is in arr[4] and that speed in arr[7].
         EXPECT_EQ(g_TextSystem.GetSpeedIndex(), 2);
         EXPECT_EQ(g_TextSystem.GetSpeed(2), 77);
         EXPECT_EQ(t.Arr(4), 2);
         EXPECT_EQ(t.Arr(7), 77);
       }},
      {"HooksAndTheEmptyName",
       {Call(CMD_TEXT_SET_HOOK_START, {S("hook.spt")}), Call(CMD_TEXT_SET_HOOK_BEFORE_DRAW, {S("ho%s"), S("ok.spt")}),
        Call(CMD_TEXT_SET_HOOK_AFTER_DRAW, {S("hook.spt")}), Call(CMD_TEXT_SET_HOOK_END, {S("hook.spt")}),
        Call(CMD_TEXT_SET_HOOK_START, {S("")})},
       [](TextCommandTest&) {
         EXPECT_EQ(g_TextSystem.startHook, nullptr) << "an empty name takes the hook away";
         ASSERT_NE(g_TextSystem.beforeDrawHook, nullptr);
         // A hook name may be a format with arguments: "ho%s" with "ok.spt" gives "hook.spt".
         EXPECT_STREQ(g_TextSystem.beforeDrawHook->GetName(), "hook.spt");
         // The same pointer, so hooks of one name share one loaded script.
         EXPECT_EQ(g_TextSystem.afterDrawHook, g_TextSystem.beforeDrawHook);
         EXPECT_EQ(g_TextSystem.endHook, g_TextSystem.beforeDrawHook);
       }},
      {"DrawSwitchShowAllAndCompletion",
       {Call(CMD_TEXT_SET_SPEED, {I(0), I(80), I(64), I(48), I(32), I(16)}),
        Call(CMD_TEXT_SET_DRAW_ENABLED, {B(false)}), Call(CMD_TEXT_IS_DRAW_ENABLED), ToBool(0), Line(NoWait("長い行")),
        Call(CMD_TEXT_IS_LINE_COMPLETE), ToBool(1), Call(CMD_TEXT_SHOW_ALL), Call(CMD_TEXT_SET_DRAW_ENABLED, {B(true)}),
        Call(CMD_TEXT_IS_LINE_COMPLETE), ToBool(2), Call(CMD_TEXT_RESET_RENDERER)},
       [](TextCommandTest& t) {
         EXPECT_EQ(t.Bool(0), 0);
         // With speed index 0 the first character alone takes 80 ms, so the line is still being
         // shown when the script asks.
         EXPECT_EQ(t.Bool(1), 0) << "80 ms a character: not yet";
         for (const CFONTOPERATOR& g : g_TextSystem.renderer.GetList()) EXPECT_FLOAT_EQ(g.m_Fade, 1.0f) << "shown";
         EXPECT_TRUE(g_TextSystem.drawEnabled);
         EXPECT_EQ(g_TextSystem.renderer.m_FirstCompleted, 0) << "TextResetRenderer";
       }},
      {"Layout",
       {Call(CMD_TEXT_SET_LAYOUT, {I(0), B(true), B(false), F(30.0f), B(true), F(1.5f), B(true), I(-8), I(12)}),
        Call(CMD_TEXT_GET_LAYOUT,
             {Gb(0), Gb(1), Gb(2), Gf(0), Gb(3), Gf(1), {item::Global(KIND_BOOL, 0)}, G(0), G(1)})},
       [](TextCommandTest& t) {
         // Both the interval flag and the slide-in flag go to b0. The interval is 0 and reads as
         // false, then slide-in writes true over it, so 1 shows the order of writing. The next
         // case sends slide-in to b3 and sees the false.
         EXPECT_EQ(t.Bool(0), 1) << "slide-in, written last into b0";
         EXPECT_EQ(t.Bool(1), 1);
         EXPECT_EQ(t.Bool(2), 0);
         EXPECT_FLOAT_EQ(t.Float(0), 30.0f);
         EXPECT_EQ(t.Bool(3), 1);
         EXPECT_FLOAT_EQ(t.Float(1), 1.5f);
         EXPECT_EQ(t.Int(0), -8);
         EXPECT_EQ(t.Int(1), 12);
         EXPECT_EQ(g_TextSystem.renderer.m_TickInterval, 0u);
       }},
      {"IntervalZeroReadsFalse",
       {Call(CMD_TEXT_SET_LAYOUT, {I(0), B(false), B(false), F(0), B(false), F(0), B(false), I(0), I(0)}),
        Call(CMD_TEXT_GET_LAYOUT, {Gb(0), Gb(1), Gb(2), Gf(0), Gb(3), Gf(1), Gb(3), G(0), G(1)})},
       [](TextCommandTest& t) { EXPECT_EQ(t.Bool(0), 0); }},
      {"OriginAndRenderMode",
       {Call(CMD_TEXT_SET_ORIGIN, {I(40), I(300)}), Call(CMD_TEXT_SET_RENDER_MODE, {B(false), I(30), I(400)})},
       [](TextCommandTest&) {
         const CFONTRENDERER& r = g_TextSystem.renderer;
         EXPECT_FLOAT_EQ(r.m_Origin.x, 40.0f);
         EXPECT_FLOAT_EQ(r.m_Origin.y, 300.0f);
         // False chooses breaking by width. Both limits are stored whichever is chosen, so 30
         // columns stay set although only the 400 counts.
         EXPECT_FALSE(r.m_BreakByCount);
         EXPECT_TRUE(r.m_BreakByWidth);
         EXPECT_EQ(r.m_MaximumColumns, 30);
         EXPECT_EQ(r.m_MaximumWidth, 400);
       }},
      {"NameText",
       {Call(CMD_GET_NAME_TEXT, {I(2)}), ToStr(0), Call(CMD_GET_NAME_TEXT, {I(3)}), ToStr(1),
        Call(CMD_GET_NAME_TEXT, {I(1)}), ToStr(2), Call(CMD_GET_NAME_TEXT, {I(0)}), ToStr(3)},
       [](TextCommandTest& t) {
         EXPECT_STREQ(t.Str(0).GetString(), "ボブ");
         EXPECT_STREQ(t.Str(1).GetString(), "") << "past the last line";
         EXPECT_STREQ(t.Str(2).GetString(), "") << "an empty line, not the lines after it";
         EXPECT_STREQ(t.Str(3).GetString(), "アリス");
       }},
      {"SkipFlags",
       {Call(CMD_TEXT_SET_FLAGS, {B(true), B(false), B(true)}), Call(CMD_TEXT_GET_FLAGS, {Gb(0), Gb(1), Gb(2), Gb(3)})},
       [](TextCommandTest& t) {
         EXPECT_EQ(t.Bool(0), 1);
         EXPECT_EQ(t.Bool(1), 0);
         for (const CFONTOPERATOR& g : g_TextSystem.renderer.GetList()) EXPECT_FLOAT_EQ(g.m_Fade, 1.0f) << "shown";
         // The statement that sets the flags takes three, the one that reads them gives four; the
         // last is still off.
         EXPECT_EQ(t.Bool(3), 0);
       }},
      {"BacklogMaximum",
       {Call(CMD_BACKLOG_SET_MAX_LINES, {I(1)}), Line(NoWait("一")), Line(NoWait("二"))},
       [](TextCommandTest&) {
         EXPECT_EQ(g_TextSystem.backlog.GetMaximum(), 1);
         // Adding the second line pushes the first one out, so the count never passes the maximum.
         EXPECT_EQ(g_TextSystem.backlog.GetCount(), 1);
       }},
      {"FontListAndChoice",
       {Call(CMD_TEXT_LIST_ADD, {S("ゴシック%d"), I(1)}), Call(CMD_TEXT_LIST_ADD, {S("明朝")}),
        Call(CMD_TEXT_GET_FONT_CHOICE), ToInt(0)},
       [](TextCommandTest& t) {
         ASSERT_EQ(g_TextSystem.fontNames.GetCount(), 2);
         // The list entry is formatted like other texts: "ゴシック%d" with 1.
         EXPECT_STREQ(g_TextSystem.fontNames.GetLine(0), "ゴシック1");
         EXPECT_STREQ(g_TextSystem.fontNames.GetLine(1), "明朝");
         EXPECT_EQ(t.Int(0), 0);
       }},
      {"WindowColour",
       {Call(CMD_TEXT_SET_COLOR, {I(255), I(0), I(0), I(128)}), Call(CMD_TEXT_GET_COLOR, {G(0), G(1), G(2), G(3)})},
       [](TextCommandTest& t) {
         EXPECT_EQ(t.Int(0), 255);
         EXPECT_EQ(t.Int(1), 0);
         EXPECT_EQ(t.Int(2), 0);
         EXPECT_EQ(t.Int(3), 128);
         // The order is alpha, red, green, blue, both in the arguments and in the packed value:
         // 255, 0, 0, 128 become FF 00 00 80.
         EXPECT_EQ(g_TextSystem.windowColour, 0xFF000080u);
       }},
      {"VoiceLoadFromTheFolderAndFromAnArchive",
       {Call(CMD_VOICE_LOAD, {Se(2), S("v.wav"), S("")}), ToBool(0),
        Call(CMD_VOICE_LOAD, {Se(3), S("p.wav"), S("voices.pak")}), ToBool(1),
        Call(CMD_VOICE_LOAD, {Se(1), S("none.wav"), S("")}), ToBool(2)},
       [](TextCommandTest& t) {
         EXPECT_EQ(t.Bool(0), 1);
         EXPECT_EQ(t.Bool(1), 1);
         // A file that is not there answers false and does not stop the script. An empty archive
         // name means the folder.
         EXPECT_EQ(t.Bool(2), 0);
         EXPECT_TRUE(t.Element(3).HasBuffer());
       }},
      {"PlayAndAdvance",
       {Call(CMD_TEXT_ATTACH_VOICE_BUFFER2, {Se(0)}), Call(CMD_TEXT_SET_HOOK_AFTER_DRAW, {S("hook.spt")}), Line(voiced),
        Call(CMD_TEXT_PLAY_VOICE), ToBool(0), Call(CMD_TEXT_CANCEL)},
       [](TextCommandTest& t) {
         EXPECT_EQ(t.Bool(0), 1);
         EXPECT_FALSE(g_TextSystem.resetRequest) << "no line runs: nothing to cancel";
       }},
      {"DrawABacklogLineGivesItTheFontsAndWhiteAndShowsTheLineBeingRead",
       Join({SecondFont(),
             {Call(CMD_FONT_SET_COLOR, {Fnt(), I(255), I(255), I(0), I(0)}), Line(RubyLine()),
              Call(CMD_TEXT_SET_SPEED, {I(0), I(80), I(64), I(48), I(32), I(16)}), Line(NoWait("読み途中")),
              Call(CMD_BACKLOG_DRAW_LINE, {I(1), I(10), I(20), FntAt(1), FntAt(2)})}}),
       [](TextCommandTest& t) {
         // Entry 1 is the ruby line, stored in red before the second line came. Drawing it gives
         // ruby glyphs the last font argument and the others the one before it.
         for (const CFONTOPERATOR& g : g_TextSystem.backlog.GetLine(1)->GetList()) {
           EXPECT_EQ(g.m_Font, (g.IsRuby() ? t.FontAt(2) : t.FontAt(1)).GetSpriteFont()) << "the drawing's fonts";
           // Red and white both have a full red channel, so only green and blue can show that the
           // colour was replaced.
           EXPECT_FLOAT_EQ(g.m_Colour.green, 1.0f) << "white, not its own red";
           EXPECT_FLOAT_EQ(g.m_Colour.blue, 1.0f);
         }
         const CFONTRENDERER& r = g_TextSystem.renderer;
         // The second line was still at 80 ms a character. Drawing from the backlog completes it,
         // though it is not the line being drawn.
         EXPECT_EQ(r.m_RevealedCount, r.GetCount()) << "the line being read is shown whole";
         for (const CFONTOPERATOR& g : r.GetList()) EXPECT_FLOAT_EQ(g.m_Fade, 1.0f);
         EXPECT_FLOAT_EQ(r.m_Origin.x, 0.0f) << "the message text keeps its origin";
         // The fonts given to the draw statement must reach only the backlog entry, not the glyphs
         // of the message text.
         EXPECT_EQ(r.GetList().front().m_Font, t.Font().GetSpriteFont()) << "and its own glyphs";
       }},
      {"LineAndBacklogTextKeepTheIndentsOfWrappedLines",
       {Call(CMD_TEXT_SET_RENDER_MODE, {B(true), I(4), I(0)}), Line(NoWait("「あいう」")),
        Call(CMD_TEXT_GET_LINE_TEXT, {B(false)}), ToStr(0), Call(CMD_BACKLOG_GET_TEXT, {I(0), B(true)}), ToStr(1)},
       [](TextCommandTest& t) {
         EXPECT_STREQ(t.Str(0).GetString(), "「あ　い　う」") << "each continuation starts with an indent";
         EXPECT_STREQ(t.Str(1).GetString(), "「あ　い　う」");
       }},
      {"RemapFonts",
       {Line(NoWait("色")), Call(CMD_FONT_SET_COLOR, {Fnt(), I(255), I(0), I(255), I(0)}), Call(CMD_TEXT_REMAP_FONTS)},
       [](TextCommandTest&) {
         // The colour is changed after the line was drawn. The remap must bring the new green to
         // the stored entry and to the glyphs of the message text alike.
         const CFONTOPERATOR& g = g_TextSystem.backlog.GetLine(0)->GetList().front();
         EXPECT_FLOAT_EQ(g.m_Colour.green, 1.0f);
         EXPECT_FLOAT_EQ(g.m_Colour.red, 0.0f);
         EXPECT_FLOAT_EQ(g_TextSystem.renderer.GetList().front().m_Colour.red, 0.0f);
       }},
  };
  int n = 0;
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.name);
    // The hooks are pointers to scripts of this list. After it is emptied, the text system is
    // reset as well, before the next run could follow a hook of the last case.
    g_ScriptList.DeleteAll();
    g_TextSystem.Reset();
    // Stops the sounds that voice cases use, so that a later case does not find one still playing.
    for (int i = 0; i < 4; ++i) Element(i).Stop(true, true, true, false);
    // Ends the test at a script that fails, as its check would read variables that were never
    // filled.
    ASSERT_EQ(RunText("case" + std::to_string(n++), c.statements), COMMAND_END);
    c.check(*this);
  }
  // Walks the command table itself, so a command added to it without a case here makes the test
  // fail and is named in the message.
  for (const COMMANDENTRY<CTEXTCOMMAND>& e : CTEXTCOMMAND::Table())
    EXPECT_TRUE(Reached().count(e.code)) << e.name << " has no case";
}

// What BacklogDrawLine puts on the Direct3D back buffer: the stored line at the place given, in
// the body font and white, standing still although it entered the backlog half-way through a
// slide-in. D3DX smooths the glyphs: white is within 48 of 255 in each channel.
TEST_F(TextCommandTest, BacklogLineDrawnOnTheBackBuffer)
{
  // The same colour as the Clear below, so a pixel that differs from it has been drawn on.
  constexpr uint32_t kBackground = 0x102030;
  constexpr int kBody = 32, kX = 200, kY = 100, kSlide = 40;
  *g_Ini.options.GetAt(CINI::kOptionGdiDrawing) = false;
  HWND window = lumentest::MakeWindow(640, 480, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, "backlog");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(g_DGraphics.Create(window, 640, 480, 32, DGFLAG_ENGINE, 60)) << g_DGraphics.GetError();
  ASSERT_TRUE(g_DGraphics.Clear(D3DCOLOR_XRGB(0x10, 0x20, 0x30), D3DCLEAR_TARGET));
  // Two draws of the line: the second moves 田 part of the way in; then the player goes on.
  SaveHook("twice", {Count(0), stmt::If(Bin(G(0), I(2), OP_GREATER_EQUAL), 2), Call(CMD_TEXT_ADVANCE)});
  // The hook counts the draws in g0 and advances once it reaches 2, so it must start at 0 for the
  // line to stay for two draws.
  Int(0) = 0;
  // The message line is red and placed at y 400, with a slide-in of 40 pixels. The hook lets it
  // enter the backlog before the slide has ended, and then it is drawn at 200, 100. Place and
  // colour thus tell the two copies apart.
  ASSERT_EQ(RunText("drawline", {Call(CMD_FONT_SET_COLOR, {Fnt(), I(255), I(255), I(0), I(0)}),
                                 Call(CMD_FONT_CREATE, {FntAt(0), I(kBody), S(fonttest::kFace), B(false), B(false)}),
                                 Call(CMD_TEXT_SET_ORIGIN, {I(20), I(400)}),
                                 Call(CMD_TEXT_SET_LAYOUT,
                                      {I(0), B(false), B(false), F(0), B(false), F(0), B(true), I(kSlide), I(0)}),
                                 Call(CMD_TEXT_SET_SPEED, {I(0), I(80), I(64), I(48), I(32), I(16)}),
                                 Call(CMD_TEXT_SET_HOOK_AFTER_DRAW, {S("twice.spt")}), Line(TextLine::Of("田")),
                                 Call(CMD_BACKLOG_DRAW_LINE, {I(0), I(kX), I(kY), FntAt(0), FntAt(0)})}),
            COMMAND_END);
  EXPECT_EQ(Int(0), 2);
  ASSERT_EQ(g_TextSystem.backlog.GetCount(), 1);
  // The premise of the checks below: with no motion stored, a clean slide-in offset would prove
  // nothing.
  EXPECT_NE(g_TextSystem.backlog.GetLine(0)->GetList().front().m_Motion.x, 0.0f) << "stored mid-slide";
  const Picture p = ReadBack(g_DGraphics.GetDevice());
  // Counts the pixels of a rectangle that meet a condition. Right and bottom are excluded, as
  // usual for a RECT, and the alpha byte is masked off before the test.
  auto count = [&](const RECT& r, const std::function<bool(uint32_t)>& is) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += is(p.At(x, y) & 0xFFFFFF);
    return n;
  };
  // The 32-pixel character with one pixel of margin on each side: 199 to 233 across and 99 to 133
  // down, the ends excluded.
  const RECT backlog{kX - 1, kY - 1, kX + kBody + 1, kY + kBody + 1};
  EXPECT_GT(count(backlog, [](uint32_t c) { return NearColour(c, 0xFFFFFF, 48); }), 40) << "田 in white at its place";
  // Starts where the character's own area ends and reaches 233 + 40 + 32 = 305, which covers a
  // character moved right by any part of the slide up to the full 40.
  const RECT offset{backlog.right, backlog.top, backlog.right + kSlide + kBody, backlog.bottom};
  EXPECT_EQ(count(offset, [&](uint32_t c) { return c != kBackground; }), 0) << "nothing at the slide-in offset";
  // Red must lead both other channels by more than 60. That leaves out white and the background,
  // whose strongest channel is blue, but keeps most of a smoothed red edge.
  const auto reddish = [](uint32_t c) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r > g + 60 && r > b + 60;
  };
  // The upper 300 rows hold the backlog copy and the band from 380 the message line. The second
  // count shows that red is really drawn somewhere, so the zero above has meaning.
  EXPECT_EQ(count(RECT{0, 0, 640, 300}, reddish), 0) << "the stored line's red is not drawn";
  EXPECT_GT(count(RECT{0, 380, 640, 480}, reddish), 20) << "the message line itself, red, lower down";
  // The order goes from user to owner: the glyphs refer to the fonts, the fonts were made for the
  // device, and the device draws into the window.
  g_TextSystem.Reset();
  Font().Reset();
  FontAt(0).Reset();
  g_DGraphics.Release();
  DestroyWindow(window);
}

// The checks of the commands, answered as the player would: go on, and the command does nothing.
TEST_F(TextCommandTest, RangeAndArrayChecks)
{
  // Makes a runtime error ask whether to go on, so that the Yes given below leads to a normal end
  // of the script.
  AskToContinue(true);
  struct ROW {
    const char* name;
    Statement statement;
    const char* message;
  };
  const ROW cases[] = {
      {"FontSlot", Call(CMD_TEXT_SET_FONT, {I(256), Fnt()}), "1 番目の引数は設定範囲を超えています。"},
      {"BacklogLine", Call(CMD_BACKLOG_GET_TEXT, {I(0), B(false)}), "1 番目の引数は設定範囲を超えています。"},
      {"SpeedIntoTheArrayEnd", Call(CMD_TEXT_GET_SPEED, {A(7)}), "配列[ arr ]の領域を超えてアクセスしました。"},
      {"LineInfoIntoAPlainVariable", Call(CMD_TEXT_GET_LINE_INFO, {G(0)}),
       "配列[ g0 ]の領域を超えてアクセスしました。"},
      {"SpeedFromTheArrayEnd", Call(CMD_TEXT_SET_SPEED, {A(8)}), "配列[ arr ]の領域を超えてアクセスしました。"},
  };
  int n = 0;
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.name);
    g_TextSystem.Reset();
    // Marks each element: a statement that wrote the part that fits before it noticed the end
    // would be caught.
    for (int i = 0; i < 10; ++i) Arr(i) = -7;
    // g1 follows g0, so it is the first to be hit if the line info were written past g0.
    Int(1) = -7;
    // Has to be waiting before the script starts, since the message box holds up the run until
    // someone answers it.
    BoxAnswerer report(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
    ASSERT_EQ(RunText("check" + std::to_string(n++), {c.statement}), COMMAND_END);
    const BoxSeen seen = report.Wait();
    ASSERT_TRUE(seen.found);
    EXPECT_NE(seen.text.find(c.message), std::string::npos) << seen.text;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Arr(i), -7) << "nothing written past the array";
    EXPECT_EQ(Int(1), -7) << "nothing written past the variable";
    // A read from arr[8] that went ahead would have taken -7 as the speed index; the index is
    // still the one set by the reset.
    EXPECT_EQ(g_TextSystem.GetSpeedIndex(), CTEXTSYSTEM::kNoWaitSpeed);
    // The refused slot 256 must not have displaced the font in slot 0.
    EXPECT_EQ(g_TextSystem.GetFontSlot(0), &Font()) << "slot 0 as the script set it";
  }
}
