// The message-text system through writer-made text statements on the script thread: the phases
// and the result codes they hand the run loop, the hooks, the speed table, the voice lookup, the
// backlog, the skip map and the font pointers that must not outlive their variables.
#include <cctype>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include "ChildProcess.h"
#include "Player.h"
#include "TextFixture.h"
#include "elements/Font.h"
#include "elements/Sound.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "presentation/Skip.h"
#include "presentation/TextSystem.h"

using namespace halvotest;
using namespace runlooptest::ex;
using namespace texttest;

namespace {

// 0.2 s and 0.5 s of tone: voices told apart by their length.
Bytes ShortVoice() { return WaveWriter(22050, 16, 2).Build(ToneSamples16(4410, 2, 22050, 440, 9000)); }
// Each frame is two 16-bit channels, 4 bytes: 44100 bytes here against 17640 for ShortVoice, which
// is how the tests see which file was loaded.
Bytes LongVoice() { return WaveWriter(22050, 16, 2).Build(ToneSamples16(11025, 2, 22050, 440, 9000)); }

// A voiced line whose characters come in three segments: two pauses.
TextLine ThreeSegments()
{
  // Voice number 10 belongs to the first segment; each pause moves it on by one, so the three
  // segments carry 10, 11 and 12.
  TextLine line;
  line.voiceCharacter = 0;
  line.voiceNumber = 10;
  line.ops = {{TextOpChar, 0, "あ"}, {TextOpPause, 0, ""},  {TextOpChar, 0, "い"},
              {TextOpPause, 0, ""},  {TextOpChar, 0, "う"}, {TextOpEnd, 0, ""}};
  return line;
}

// Runs scripts whose text statements call hook scripts, then checks the globals the hooks wrote.
// Count(n) adds one to global int n, read back by Int(n); ToInt and ToBool keep the result of the
// call before them.
class TextSystemTest : public TextTest {
public:
  using RunLoopTest::Arr;
  using RunLoopTest::Bool;
  using RunLoopTest::Int;
  using RunLoopTest::Str;
  using SoundCommandTest::Element;

protected:
  // The after-draw hook "advance": every draw ends its segment.
  void AdvanceEveryDraw() { SaveHook("advance", {Count(0), Call(CMD_TEXT_ADVANCE)}); }
  static Statement Hook(int code, const char* name) { return Call(code, {S(name)}); }
};

}  // namespace

TEST_F(TextSystemTest, ALineRunsSegmentBySegmentIntoTheBacklog)
{
  AdvanceEveryDraw();
  // The start hook keeps each segment's voice number: arr[g1] := current voice number.
  SaveHook("start", {Call(CMD_TEXT_GET_LINE_INFO, {G(5), G(6), G(7), G(8), G(9)}),
                     stmt::Evaluate(Assign(halvotest::Element(OPERAND_GLOBAL_BASE + KIND_INT, RunLoopTest::kIntArray,
                                                              {{item::Global(KIND_INT, 1)}}),
                                           G(6))),
                     Count(1)});
  // TextGetLineInfo puts the voice number in g6, and the start hook copies it to arr[g1] before
  // Count(1) raises g1. The three runs thus fill arr[0], arr[1] and arr[2]; counting first would
  // leave arr[0] unwritten.
  EXPECT_EQ(RunText("line", {Hook(CMD_TEXT_SET_HOOK_START, "start.spt"),
                             Hook(CMD_TEXT_SET_HOOK_AFTER_DRAW, "advance.spt"), stmt::Text(ThreeSegments()), Count(2)}),
            COMMAND_END);
  EXPECT_EQ(Int(1), 3) << "the start hook runs once per segment";
  EXPECT_EQ(Int(0), 3) << "one draw per segment";
  EXPECT_EQ(Arr(0), 10);
  EXPECT_EQ(Arr(1), 11);
  EXPECT_EQ(Arr(2), 12);
  EXPECT_EQ(Int(2), 1) << "the statement after the line runs";
  // Three segments still make one backlog line, with the characters of all of them and the voice
  // number of the first.
  ASSERT_EQ(g_TextSystem.backlog.GetCount(), 1);
  CBACKLOGLINE* line = g_TextSystem.backlog.GetLine(0);
  EXPECT_STREQ(CTEXTSYSTEM::CharactersOf(line->GetList(), true, true).GetString(), "あいう");
  EXPECT_EQ(line->voice.voiceNumber, 10);
  EXPECT_EQ(g_TextSystem.renderer.GetCount(), 3) << "the renderer keeps the glyphs until the next line";
}

// What each way of leaving a line hands the run loop, and what it leaves behind.
TEST_F(TextSystemTest, ResultCodesOfThePhases)
{
  struct ROW {
    const char* name;
    std::vector<Statement> hooks;   // set before the line
    std::vector<Statement> before;  // run before the line in the main script
    int lines;                      // text statements in a row
    int result;                     // of the run
    int backlog;                    // lines in the backlog afterwards
    int after;                      // g2: statements after the lines that ran
    int switched;                   // g3: the switch target ran
  };
  // These hooks are saved once for the whole table; a row chooses among them by name. The leave
  // hook switches to target.spt, which sets g3.
  SaveHook("advance", {Count(0), Call(CMD_TEXT_ADVANCE)});
  SaveHook("cancel", {Call(CMD_TEXT_CANCEL), Call(CMD_TEXT_ADVANCE)});
  SaveHook("leave", {Call(CMD_JUMP_SCRIPT, {I(0), S("target.spt")})});
  {
    ScriptWriter target;
    target.Add(stmt::Evaluate(Assign(G(3), I(1))));
    Save("target.spt", target);
  }
  // The run gives COMMAND_END in each row, so the backlog and the two counters tell the ways
  // apart: a cancel that takes effect stops before Count(2) runs, and a switch does too but leaves
  // g3 at 1. A switch from the end hook keeps the line out of the backlog although it was drawn.
  const ROW cases[] = {
      {"Finished", {Hook(CMD_TEXT_SET_HOOK_AFTER_DRAW, "advance.spt")}, {}, 2, COMMAND_END, 2, 1, 0},
      {"CancelFromTheStartHook", {Hook(CMD_TEXT_SET_HOOK_START, "cancel.spt")}, {}, 1, COMMAND_END, 0, 0, 0},
      {"CancelWhileDrawing", {Hook(CMD_TEXT_SET_HOOK_BEFORE_DRAW, "cancel.spt")}, {}, 1, COMMAND_END, 0, 0, 0},
      // Asked for as the line ends: the line is shown, and the next one is not cut short unseen.
      {"CancelFromTheEndHookEndsNothing",
       {Hook(CMD_TEXT_SET_HOOK_END, "cancel.spt"), Hook(CMD_TEXT_SET_HOOK_AFTER_DRAW, "advance.spt")},
       {},
       2,
       COMMAND_END,
       2,
       1,
       0},
      {"CancelBetweenLinesEndsNothing",
       {Hook(CMD_TEXT_SET_HOOK_AFTER_DRAW, "advance.spt")},
       {Call(CMD_TEXT_CANCEL)},
       1,
       COMMAND_END,
       1,
       1,
       0},
      {"SwitchFromTheStartHook", {Hook(CMD_TEXT_SET_HOOK_START, "leave.spt")}, {}, 1, COMMAND_END, 0, 0, 1},
      {"SwitchFromTheAfterDrawHook", {Hook(CMD_TEXT_SET_HOOK_AFTER_DRAW, "leave.spt")}, {}, 1, COMMAND_END, 0, 0, 1},
      {"SwitchFromTheEndHook",
       {Hook(CMD_TEXT_SET_HOOK_AFTER_DRAW, "advance.spt"), Hook(CMD_TEXT_SET_HOOK_END, "leave.spt")},
       {},
       1,
       COMMAND_END,
       0,
       0,
       1},
  };
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset clears the hooks and the backlog of the row before; the counters are script globals
    // and have to be zeroed apart.
    g_TextSystem.Reset();
    for (int i = 0; i < 4; ++i) Int(i) = 0;
    std::vector<Statement> body = c.hooks;
    // Order matters: hooks are set first, then the before statements run, then the lines; Count(2)
    // comes last so g2 shows whether the script got past its lines.
    body.insert(body.end(), c.before.begin(), c.before.end());
    for (int i = 0; i < c.lines; ++i) body.push_back(stmt::Text(TextLine::Of("本文")));
    body.push_back(Count(2));
    EXPECT_EQ(RunText(std::string("codes_") + c.name, body), c.result);
    EXPECT_EQ(g_TextSystem.backlog.GetCount(), c.backlog);
    EXPECT_EQ(Int(2), c.after);
    EXPECT_EQ(Int(3), c.switched);
    EXPECT_EQ(g_TextSystem.phase, TEXTPHASE_START) << "the next text statement starts a fresh line";
    // A request left set could cut the next line, and a custom-call mark left set could make it
    // look like text in a hook; both must be cleared also when a line is left halfway.
    EXPECT_FALSE(g_TextSystem.resetRequest);
    EXPECT_FALSE(g_TextSystem.inCustomCall);
  }
}

TEST_F(TextSystemTest, NoWaitEndsTheSegmentAfterOneDraw)
{
  // The hook counts and never asks for an advance, so it is the no-wait mark of the line itself
  // that ends the segment.
  SaveHook("count", {Count(0)});
  EXPECT_EQ(RunText("nowait", {Hook(CMD_TEXT_SET_HOOK_AFTER_DRAW, "count.spt"), stmt::Text(NoWait("すぐ"))}),
            COMMAND_END);
  EXPECT_EQ(Int(0), 1);
  EXPECT_EQ(g_TextSystem.backlog.GetCount(), 1);
}

TEST_F(TextSystemTest, AFontChangeAndRubyLastOnlyToTheNextPause)
{
  AdvanceEveryDraw();
  TextLine line;
  line.ops = {{TextOpFont, 1, ""},  {TextOpChar, 0, "赤"}, {TextOpRubyBegin, 1, ""}, {TextOpChar, 0, "あ"},
              {TextOpPause, 0, ""}, {TextOpChar, 0, "白"}, {TextOpEnd, 0, ""}};
  // Slot 1 gets element 0 of the font array, while slot 0 keeps the default font that Font()
  // returns; the two differ, so each glyph shows which slot it took.
  EXPECT_EQ(RunText("fonts", {Call(CMD_FONT_CREATE, {FntAt(0), I(16), S(fonttest::kFace), B(false), B(false)}),
                              Call(CMD_TEXT_SET_FONT, {I(1), FntAt(0)}),
                              Hook(CMD_TEXT_SET_HOOK_AFTER_DRAW, "advance.spt"), stmt::Text(line)}),
            COMMAND_END);
  const std::list<CFONTOPERATOR>& glyphs = g_TextSystem.renderer.GetList();
  ASSERT_EQ(glyphs.size(), 3u);
  auto it = glyphs.begin();
  EXPECT_EQ(it->m_Font, FontAt(0).GetSpriteFont()) << "slot 1";
  ++it;
  EXPECT_EQ(it->m_RubySpan, 1) << "ruby with an empty slot 255 keeps the font but carries its value";
  EXPECT_EQ(it->m_Font, FontAt(0).GetSpriteFont());
  ++it;
  EXPECT_EQ(it->m_Font, Font().GetSpriteFont()) << "after the pause: slot 0 again";
  EXPECT_EQ(it->m_RubySpan, 0);
}

// The speed index stored by TextSetSpeed, clamped to the table, and the reveal it gives the next
// line.
TEST_F(TextSystemTest, SpeedTable)
{
  struct ROW {
    std::vector<Expr> speeds;  // index, then entries 0-4
    int index;                 // as stored
    bool reveal;
    DWORD interval;
  };
  // The index is held to 0 to 5, so 9 becomes 5 and -2 becomes 0. Indexes 0 to 4 pick one of the
  // five entries as the reveal interval, as 3 picks 25; 5 turns the reveal off.
  const ROW cases[] = {
      {{I(5), I(80), I(64), I(48), I(32), I(16)}, 5, false, 0},
      {{I(0), I(80), I(64), I(48), I(32), I(16)}, 0, true, 80},
      {{I(3), I(100), I(90), I(70), I(25), I(5)}, 3, true, 25},
      {{I(9), I(100), I(90), I(70), I(25), I(5)}, 5, false, 0},
      {{I(-2), I(100), I(90), I(70), I(25), I(5)}, 0, true, 100},
  };
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.index);
    // Each row writes its scripts under the same names, so the ones loaded for the row before are
    // dropped first.
    g_ScriptList.DeleteAll();
    g_TextSystem.Reset();
    SaveSounds("speed.spt",
               {Call(CMD_TEXT_SET_SPEED, c.speeds), Call(CMD_TEXT_GET_SPEED, {G(0), G(1), G(2), G(3), G(4), G(5)})});
    ASSERT_EQ(Run("speed.spt"), COMMAND_END);
    EXPECT_EQ(Int(0), c.index);
    // g0 receives the index and g1 to g5 the entries, so g4 is entry 3, which is speeds[4] in the
    // row because the index comes first there too.
    EXPECT_EQ(Int(4), c.speeds[4][0].immInt);
    // A line takes up the stored speed as it starts, so one is run before the renderer's reveal is
    // checked.
    EXPECT_EQ(RunText("speedline", {stmt::Text(NoWait("速"))}), COMMAND_END);
    EXPECT_EQ(g_TextSystem.renderer.m_Animate, c.reveal);
    if (c.reveal) {
      EXPECT_EQ(g_TextSystem.renderer.m_RevealInterval, c.interval);
    }
  }
  // Set during a line: that line keeps its pace.
  g_ScriptList.DeleteAll();
  g_TextSystem.Reset();
  SaveHook("faster", {Call(CMD_TEXT_SET_SPEED, {I(1), I(80), I(64), I(48), I(32), I(16)}), Call(CMD_TEXT_ADVANCE)});
  EXPECT_EQ(RunText("during", {Hook(CMD_TEXT_SET_HOOK_AFTER_DRAW, "faster.spt"), stmt::Text(TextLine::Of("遅"))}),
            COMMAND_END);
  // The line began with the reveal off after Reset. Index 1 is stored, and would give a line
  // started later the interval 64.
  EXPECT_FALSE(g_TextSystem.renderer.m_Animate);
  EXPECT_EQ(g_TextSystem.GetSpeedIndex(), 1);
}

TEST_F(TextSystemTest, ReadLinesAreRecordedInTheSkipMap)
{
  // The game's skip.map lists the script's text lines (source lines 10 and 11), none read.
  const std::string map = folder_.Path() + "\\skip.map";
  ASSERT_TRUE(SkipMapWriter().Add("skip.spt", "skip.src", {{10, 0}, {11, 0}}).Save(map));
  ASSERT_TRUE(g_SkipMapList.LoadFrom(map.c_str()));
  SaveHook("flags", {Call(CMD_TEXT_GET_FLAGS, {Gb(0), Gb(1), Gb(2), Gb(3)}), Call(CMD_TEXT_ADVANCE)});
  Statement first = stmt::Text(TextLine::Of("一")), second = stmt::Text(TextLine::Of("二"));
  first.line = 10;
  second.line = 11;
  EXPECT_EQ(RunText("skip", {Call(CMD_TEXT_SET_HOOK_AFTER_DRAW, {S("flags.spt")}), first, second}), COMMAND_END);
  EXPECT_EQ(Bool(3), 0) << "not read before";
  EXPECT_EQ(g_SkipMapList.GetFlag("skip.spt", 10), 1);
  EXPECT_EQ(g_SkipMapList.GetFlag("skip.spt", 11), 1);
  ASSERT_TRUE(g_SkipMapList.SaveTo(map.c_str()));
  // Release drops the flags in memory, so the second run can know of the first only through the
  // saved file.
  g_SkipMapList.Release();
  ASSERT_TRUE(g_SkipMapList.LoadFrom(map.c_str()));
  EXPECT_EQ(Run("skip.spt"), COMMAND_END);
  EXPECT_EQ(Bool(3), 1) << "read in the first run";
}

TEST_F(TextSystemTest, BacklogMaximum)
{
  struct ROW {
    int maximumBefore;  // set before the first lines
    int linesBefore;
    int maximumAfter;  // then set, and one more line shown
    int countBeforeLast;
    int countAtEnd;
  };
  // -1 means no limit, but -5 keeps nothing, like 0. In the third row a maximum lowered from none
  // to 3 leaves the 8 lines standing; the trimming comes with the next line, 8 + 1 down to 3.
  const ROW cases[] = {
      {-1, 3, -1, 3, 4}, {2, 3, 2, 2, 2}, {-1, 8, 3, 8, 3}, {0, 2, 0, 0, 0}, {-5, 2, -5, 0, 0},
  };
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.maximumBefore * 100 + c.maximumAfter);
    g_ScriptList.DeleteAll();
    g_TextSystem.Reset();
    std::vector<Statement> body = {Call(CMD_BACKLOG_SET_MAX_LINES, {I(c.maximumBefore)})};
    for (int i = 0; i < c.linesBefore; ++i) {
      // Lines are the letters a, b, c and on, and the last is z, so the text alone shows that
      // index 0 of the backlog is the newest line.
      TextLine line = NoWait(std::string(1, static_cast<char>('a' + i)));
      body.push_back(stmt::Text(line));
    }
    body.push_back(Call(CMD_BACKLOG_SET_MAX_LINES, {I(c.maximumAfter)}));
    // Read between the new maximum and the last line, since that is the one moment at which an
    // untrimmed backlog can be seen.
    body.push_back(Call(CMD_BACKLOG_GET_COUNT));
    body.push_back(ToInt(0));
    body.push_back(stmt::Text(NoWait("z")));
    EXPECT_EQ(RunText("max", body), COMMAND_END);
    EXPECT_EQ(Int(0), c.countBeforeLast);
    EXPECT_EQ(g_TextSystem.backlog.GetCount(), c.countAtEnd);
    if (c.countAtEnd > 0) {
      EXPECT_STREQ(CTEXTSYSTEM::CharactersOf(g_TextSystem.backlog.GetLine(0)->GetList(), true, true).GetString(), "z");
    }
  }
}

// Where a line's voice is found: by name or number, in a folder or an archive, the override
// folder first, and the other extension when the first is missing.
TEST_F(TextSystemTest, VoiceLookup)
{
  const std::string dir = folder_.Path() + "\\";
  ASSERT_TRUE(CreateDirectoryA((dir + "chara0").c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(CreateDirectoryA((dir + "override").c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  WriteFile("named.wav", LongVoice());
  WriteFile("chara0\\007.ogg", EncodeOgg(ToneSamples16(4410, 2, 22050, 440, 9000), 2, 22050));
  WriteFile("chara0\\008.wav", ShortVoice());
  // 020 exists twice: short in the override folder and long in the pack, so the buffer size tells
  // which one was taken.
  WriteFile("override\\020.wav", ShortVoice());
  PackWriter pack;
  pack.Add("inpack.wav", ShortVoice())
      .Add("020.wav", LongVoice())
      .Add("021.ogg", EncodeOgg(ToneSamples16(4410, 2, 22050, 440, 9000), 2, 22050));
  ASSERT_TRUE(pack.Save(dir + "voice.pak"));
  // Numbers are padded to three digits, so voice 7 is looked for as 007.
  g_Ini.voiceDigits = 3;

  struct ROW {
    const char* name;
    std::string file, archive;  // the line's voice names
    int character, number;
    bool archived;  // character 0's voices in voice.pak, its override folder "override"
    bool enabled;
    bool played;
    const char* extensionAfter;
    DWORD bytes;  // of the loaded buffer; 0 = not checked
  };
  const DWORD shortBytes = 4410 * 4, longBytes = 11025 * 4;
  // A numbered voice is tried as wav and then as ogg, and the extension stays at the last one
  // tried, so a voice found nowhere leaves ogg. A missing voice given by name leaves wav, as do
  // the rows without a number or a character.
  const ROW cases[] = {
      {"ByNameInTheFolder", "named.wav", "", -1, -1, false, true, true, "wav", longBytes},
      {"ByNameInAnArchive", "inpack.wav", "voice.pak", -1, -1, false, true, true, "wav", shortBytes},
      {"ByNameMissing", "absent.wav", "", -1, -1, false, true, false, "wav", 0},
      {"NumberedWave", "", "", 0, 8, false, true, true, "wav", shortBytes},
      {"NumberedOggAfterTheWaveIsMissing", "", "", 0, 7, false, true, true, "ogg", 0},
      {"NumberedMissingTriesBoth", "", "", 0, 9, false, true, false, "ogg", 0},
      {"NumberedInTheArchiveOverrideFirst", "", "", 0, 20, true, true, true, "wav", shortBytes},
      {"NumberedOggInTheArchive", "", "", 0, 21, true, true, true, "ogg", 0},
      {"NoVoiceNumber", "", "", 0, -1, false, true, false, "wav", 0},
      {"NoVoiceCharacter", "", "", -1, 8, false, true, false, "wav", 0},
      {"SwitchedOff", "named.wav", "", -1, -1, false, false, false, "wav", 0},
  };
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.name);
    g_ScriptList.DeleteAll();
    g_TextSystem.Reset();
    g_Environment.folders.voiceFolders.Clear();
    g_Environment.archives.voices.Clear();
    g_Environment.overrides.voices.Clear();
    // One entry is appended to each list, and its index 0 is the voice character. The temporary
    // strings live until the end of the whole statement, so the pointers from c_str hold for the
    // call.
    g_Environment.folders.voiceFolders.Append(c.archived ? "" : (dir + "chara0\\").c_str());
    g_Environment.archives.voices.Append(c.archived ? (dir + "voice.pak").c_str() : "");
    g_Environment.overrides.voices.Append(c.archived ? (dir + "override\\").c_str() : "");
    g_TextSystem.SetVoiceEnabled(c.enabled);
    TextLine line = NoWait("声");
    line.voiceFile = c.file;
    line.voiceArchive = c.archive;
    line.voiceCharacter = c.character;
    line.voiceNumber = c.number;
    SaveHook("voice", {Call(CMD_TEXT_PLAY_VOICE), ToBool(0)});
    // Cleared so that a true from the row before cannot pass for this row's result.
    Bool(0) = 0;
    EXPECT_EQ(RunText("voiced", {Call(CMD_TEXT_ATTACH_VOICE_BUFFER2, {Se(0)}),
                                 Hook(CMD_TEXT_SET_HOOK_START, "voice.spt"), stmt::Text(line)}),
              COMMAND_END);
    EXPECT_EQ(Bool(0) != 0, c.played);
    EXPECT_STREQ(g_TextSystem.lineVoice.extension.GetString(), c.extensionAfter);
    EXPECT_EQ(Element(0).HasBuffer(), c.played) << "a switched-off voice leaves nothing to start";
    if (c.bytes) {
      EXPECT_EQ(Element(0).GetBufferBytes(), c.bytes);
    }
    // The element is marked as a voice also in the rows where nothing was found or voices are off.
    EXPECT_EQ(Element(0).kind, SOUND::KIND_VOICE);
    if (c.played) {
      EXPECT_FALSE(Element(0).IsPlaying()) << "loaded, not started";
    }
    Element(0).Stop(true, true, true, false);
  }
}

// A voice loads into a script's sound element: a fade that ran on that element ends with the
// sound it faded, and no tick of it touches the voice.
TEST_F(TextSystemTest, AVoiceLoadedOverAFadingSoundEndsTheFade)
{
  WriteFile("named.wav", LongVoice());
  WriteFile("before.wav", ShortVoice());
  TextLine line = NoWait("声");
  line.voiceFile = "named.wav";
  SaveHook("voice", {Call(CMD_TEXT_PLAY_VOICE), ToBool(0)});
  // The 2000 ms fade on before.wav is begun just ahead of the line, whose start hook then loads
  // the voice into the same element.
  EXPECT_EQ(RunText("faded", {Call(CMD_SOUND_SET_FLAGS, {Se(0), B(true), B(true)}),
                              Call(CMD_SOUND_LOAD, {Se(0), S("before.wav")}),
                              Call(CMD_SOUND_FADE_OUT, {Se(0), I(2000)}), Call(CMD_TEXT_ATTACH_VOICE_BUFFER2, {Se(0)}),
                              Hook(CMD_TEXT_SET_HOOK_START, "voice.spt"), stmt::Text(line)}),
            COMMAND_END);
  EXPECT_EQ(Bool(0), 1);
  EXPECT_EQ(Element(0).GetBufferBytes(), 11025u * 4);
  EXPECT_FALSE(Element(0).IsFading());
  EXPECT_EQ(timers_.Alive(), 0);
  Element(0).Stop(true, true, true, false);
}

TEST_F(TextSystemTest, AVoiceWithoutABufferIsMissing)
{
  WriteFile("named.wav", ShortVoice());
  TextLine line = NoWait("声");
  line.voiceFile = "named.wav";
  SaveHook("voice", {Call(CMD_TEXT_PLAY_VOICE), ToBool(0)});
  // Set to 1 beforehand, so the 0 below has to come from the hook and not from a call that never
  // ran.
  Bool(0) = 1;
  EXPECT_EQ(RunText("unattached", {Hook(CMD_TEXT_SET_HOOK_START, "voice.spt"), stmt::Text(line)}), COMMAND_END);
  EXPECT_EQ(Bool(0), 0);
}

// Pointers into script variables go with the variable.
TEST_F(TextSystemTest, FontsAndVoiceBuffersOfAScriptDoNotOutliveIt)
{
  ScriptWriter w;
  const int local = w.Local(KIND_FONT, Decl::Var("localFont"));
  const int sound = w.Local(KIND_SOUND, Decl::Var("localVoice"));
  const Expr lf = {item::Local(KIND_FONT, local)};
  // Two slots point at the one local font, so clearing must reach each slot that holds it, not
  // just the first match.
  AddStatements(w,
                {Call(CMD_FONT_CREATE, {lf, I(kFontHeight), S(fonttest::kFace), B(false), B(false)}),
                 Call(CMD_TEXT_SET_FONT, {I(0), lf}), Call(CMD_TEXT_SET_FONT, {I(7), lf}),
                 Call(CMD_TEXT_ATTACH_VOICE_BUFFER2, {{item::Local(KIND_SOUND, sound)}}), stmt::Text(NoWait("局所"))});
  Save("local.spt", w);
  EXPECT_EQ(Run("local.spt"), COMMAND_END);
  EXPECT_EQ(g_TextSystem.GetFontSlot(0), nullptr) << "the script's locals were reset as it returned";
  EXPECT_EQ(g_TextSystem.GetFontSlot(7), nullptr);
  ASSERT_EQ(g_TextSystem.backlog.GetCount(), 1);
  // The backlog line survives its font: its glyphs stay in the list with a null m_Font, which code
  // that draws the backlog has to expect.
  for (const CFONTOPERATOR& g : g_TextSystem.backlog.GetLine(0)->GetList()) EXPECT_EQ(g.m_Font, nullptr);
  for (const CFONTOPERATOR& g : g_TextSystem.renderer.GetList()) EXPECT_EQ(g.m_Font, nullptr);
  // The sound lasts longer than the font. It belongs to the loaded script, so the pointer goes
  // when the script is deleted and not when it returns.
  EXPECT_NE(g_TextSystem.lineVoice.GetAttached(), nullptr);
  g_ScriptList.DeleteAll();
  EXPECT_EQ(g_TextSystem.lineVoice.GetAttached(), nullptr) << "the script and its sound are gone";

  // FontRelease on a global font.
  EXPECT_EQ(RunText("release", {stmt::Text(NoWait("全体")), Call(CMD_FONT_RELEASE, {Fnt(), I(0)})}), COMMAND_END);
  EXPECT_EQ(g_TextSystem.GetFontSlot(0), nullptr);
  for (const CFONTOPERATOR& g : g_TextSystem.backlog.GetLine(0)->GetList()) EXPECT_EQ(g.m_Font, nullptr);
}

// Runs in a child: the fatal stops end the process. Without the sound device, which the
// shutdown of a fatal stop would take down from the script thread.
class TextFatalChild : public runlooptest::RunLoopTest {
protected:
  void SetUp() override
  {
    // The run loop part alone is set up here, not the rest of TextTest; the fonts draw on canvas_,
    // a small bitmap, with the GDI option alone switched on.
    RunLoopTest::SetUp();
    g_TextSystem.Reset();
    g_Ini.options.Allocate(8, __FILE__, __LINE__);
    for (int i = 0; i < 8; ++i) *g_Ini.options.GetAt(i) = false;
    *g_Ini.options.GetAt(CINI::kOptionGdiDrawing) = true;
    ASSERT_TRUE(canvas_.Create(64, 64, kCanvasRgb));
    SetGdiFontTarget(&canvas_);
  }
  void SaveFunction(const std::string& name, const std::vector<Statement>& statements)
  {
    ScriptWriter w;
    w.Add(stmt::Function());
    for (const Statement& s : statements) w.Add(s);
    Save(name, w);
  }
  void RunWithFont(const std::string& name, std::vector<Statement> statements)
  {
    // The default font comes first; without it the text statement would stop on the missing font,
    // the case of DISABLED_NoDefaultFont, and hide the stop under test.
    ScriptWriter w;
    for (const Statement& s : TextTest::DefaultFontStatements()) w.Add(s);
    for (const Statement& s : statements) w.Add(s);
    Save(name, w);
    Run(name);
  }
  fonttest::DIBTARGET canvas_;
};

TEST_F(TextFatalChild, DISABLED_TextInAHook)
{
  SaveFunction("texthook.spt", {stmt::Text(TextLine::Of("中"))});
  RunWithFont("fatalhook.spt", {Code(CMD_TEXT_SET_HOOK_START, {S("texthook.spt")}), stmt::Text(TextLine::Of("外"))});
}

TEST_F(TextFatalChild, DISABLED_NoDefaultFont)
{
  ScriptWriter w;
  w.Add(stmt::Text(TextLine::Of("無")));
  Save("nofont.spt", w);
  Run("nofont.spt");
}

TEST_F(TextFatalChild, DISABLED_HookThatDoesNotExist)
{
  // No text line follows: a missing hook script stops the program already when the hook is set.
  RunWithFont("nohook.spt", {Code(CMD_TEXT_SET_HOOK_START, {S("absent.spt")})});
}

TEST(TextSystemFatal, StopsTheProgram)
{
  const std::pair<const char*, const char*> cases[] = {
      {"TextInAHook", "カスタムコール中にこのコマンドを呼び出すことはできません。"},
      {"NoDefaultFont", "デフォルトフォントが存在しないのにテキスト描画が呼び出されました。"},
      {"HookThatDoesNotExist", "absent.spt"},
  };
  // The DISABLED_ prefix keeps these cases out of a normal run, where their stop would end the
  // whole test program. Here each runs in its own child, and its error box must hold the expected
  // text.
  for (const auto& c : cases) {
    const ChildRun run = RunTestInChild(std::string("TextFatalChild.DISABLED_") + c.first, "ランタイムエラー");
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.box.found) << c.first;
    EXPECT_NE(run.box.text.find(c.second), std::string::npos) << c.first << ": " << run.box.text;
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1)) << c.first;
  }
}

// The settings file's text speeds and flags onto the text system at start-up.
TEST(TextSettings, ApplyTextSettings)
{
  struct ROW {
    std::vector<int> speeds;   // five speeds, then the index
    std::vector<int> flagsOn;  // of the fourteen text flags
    bool reveal;
    DWORD interval;
    bool byCount, indent, rules, ignoreNewlines;
  };
  // Flag 3 works in reverse: set, it turns m_IgnoreNewlines off, so the third row with no flags
  // has it on. The first row's flags 1, 5 and 13 together turn on breaking by count, the indent
  // and the line-start rules.
  const ROW cases[] = {
      {{90, 70, 50, 30, 10, 1}, {1, 5, 13}, true, 70, true, true, true, true},
      {{90, 70, 50, 30, 10, 5}, {3}, false, 0, false, false, false, false},
      {{90, 70, 50, 30, 10, 12}, {}, false, 0, false, false, false, true},  // an index past the table: clamped
  };
  for (const ROW& c : cases) {
    SCOPED_TRACE(c.speeds[5]);
    g_TextSystem.Reset();
    g_Ini.textSpeeds.Allocate(CINI::kTextSpeeds, __FILE__, __LINE__);
    for (int i = 0; i < CINI::kTextSpeeds; ++i) *g_Ini.textSpeeds.GetAt(i) = c.speeds[i];
    g_Ini.textFlags.Allocate(14, __FILE__, __LINE__);
    for (int i = 0; i < 14; ++i) *g_Ini.textFlags.GetAt(i) = false;
    for (int i : c.flagsOn) *g_Ini.textFlags.GetAt(i) = true;
    g_Ini.columnCount = 36;
    g_Ini.pixelWidth = 480;
    g_Ini.ApplyTextSettings();
    const CFONTRENDERER& r = g_TextSystem.renderer;
    EXPECT_EQ(r.m_Animate, c.reveal);
    if (c.reveal) {
      EXPECT_EQ(r.m_RevealInterval, c.interval);
    }
    EXPECT_EQ(g_TextSystem.GetSpeed(4), 10);
    EXPECT_EQ(r.m_BreakByCount, c.byCount);
    EXPECT_EQ(r.m_BreakByWidth, !c.byCount);
    EXPECT_EQ(r.m_Indent, c.indent);
    EXPECT_EQ(r.m_LineStartRules, c.rules);
    EXPECT_EQ(r.m_IgnoreNewlines, c.ignoreNewlines);
    EXPECT_EQ(r.m_MaximumColumns, 36);
    EXPECT_EQ(r.m_MaximumWidth, 480);
  }
  // g_Ini and g_TextSystem are shared by the whole test program, so the next test must not meet
  // these values.
  g_Ini.textSpeeds.Free();
  g_Ini.textFlags.Free();
  g_TextSystem.Reset();
}

// With the debugger on, each line read queues its script's skip row for the window, computed
// here on the script thread; lines read before the window served them leave one row, the newest.
TEST_F(TextSystemTest, ReadLinesQueueTheDebuggersSkipRow)
{
  using Cells = std::vector<std::string>;
  struct LINES {
    const char* script;  // also the table's name, in its letter case
    std::vector<std::pair<int32_t, int32_t>> entries;
    std::vector<int> lines;  // 0-based source lines of the text statements
    Cells start, row;
  } cases[] = {
      {"TWOLINES",
       {{10, 0}, {11, 0}, {20, 0}},
       {10, 11},
       {"TWOLINES.src", "TWOLINES.spt", "false", "   0 /    3", "   0 /    3", ""},
       {"TWOLINES.src", "TWOLINES.spt", "false", "   2 /    3", "   2 /    3", "  12"}},
      {"noentry",
       {{10, 1}, {11, 1}, {20, 0}},
       {15},
       {"noentry.src", "noentry.spt", "false", "   2 /    3", "   0 /    3", ""},
       {"noentry.src", "noentry.spt", "false", "   2 /    3", "   0 /    3", "  16"}},
      {"allread",
       {{10, 1}, {11, 1}, {20, 0}},
       {20},
       {"allread.src", "allread.spt", "false", "   2 /    3", "   0 /    3", ""},
       {"allread.src", "allread.spt", "true", "   3 /    3", "   3 /    3", "  21"}},
      {"empty", {}, {}, {"empty.src", "empty.spt", "true", "   0 /    0", "   0 /    0", ""}, {}},
  };
  SkipMapWriter writer;
  for (const LINES& c : cases) writer.Add(std::string(c.script) + ".spt", std::string(c.script) + ".src", c.entries);
  const std::string map = folder_.Path() + "\\skip.map";
  ASSERT_TRUE(writer.Save(map));
  ASSERT_TRUE(g_SkipMapList.LoadFrom(map.c_str()));
  g_Debugger.debugMode = 1;
  g_Debugger.skipMap = &g_SkipMapList;
  // A destructor does this so that the global debugger is put back also when an ASSERT leaves the
  // test early.
  struct Reset {
    ~Reset()
    {
      g_Debugger.debugMode = 0;
      g_Debugger.skipMap = nullptr;
      g_Debugger.ClearMessageQueue();
    }
  } reset;
  std::vector<DEBUGROW> rows;
  const auto cells = [&rows](size_t i) {
    Cells c;
    // A cell may give a null string, which std::string cannot be built from; it is taken as empty.
    for (int k = 0; k < 6; ++k) c.push_back(rows[i].cells[k].GetString() ? rows[i].cells[k].GetString() : "");
    return c;
  };

  // The rows at the window's start: one per table, nothing current.
  g_Debugger.UpdateSkipList(nullptr);
  // Taking the rows also empties the queue, so each later call returns just the rows queued since.
  g_Debugger.TakeQueuedRows(rows);
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_FALSE(rows[i].replace);
    EXPECT_EQ(rows[i].page, PAGE_SKIP);
    EXPECT_EQ(cells(i), cases[i].start);
  }

  // The scripts are loaded under names in small letters: the tables are found in any case.
  for (const LINES& c : cases) {
    if (c.lines.empty()) continue;
    SCOPED_TRACE(c.script);
    std::vector<Statement> body;
    for (int line : c.lines) {
      body.push_back(stmt::Text(NoWait("行")));
      // Set by hand to match the entries: the key is the 0-based line, shown as line + 1, so 20
      // appears as 21.
      body.back().line = line;
    }
    std::string name = c.script;
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(RunText(name, body), COMMAND_END);
    g_Debugger.TakeQueuedRows(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].replace);
    // The cells keep the table's own letter case, TWOLINES.spt, though the script ran as
    // twolines.spt.
    EXPECT_EQ(cells(0), c.row);
  }

  // A script without a table queues nothing.
  EXPECT_EQ(RunText("untabled", {stmt::Text(NoWait("行"))}), COMMAND_END);
  g_Debugger.TakeQueuedRows(rows);
  EXPECT_TRUE(rows.empty());
}
