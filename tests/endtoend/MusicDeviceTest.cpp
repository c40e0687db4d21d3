// halvo.exe with the MIDI and CD commands on a machine that has neither device: the game goes on
// silent to its end, and only a song that cannot be read stops it.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "GameBuilder.h"
#include "GameProcess.h"
#include "MidiWriter.h"
#include "script/GlobalCodes.h"
#include "commands/cdda/CddaCodes.h"
#include "commands/midi/MidiCodes.h"

using namespace halvotest;

namespace {

const char kReportCaption[] = "ランタイムエラー";

// I, S and B each wrap one literal in an expression of a single item, so every argument given to
// Call is an expression of its own.
Expr I(int v) { return {item::Int(v)}; }
Expr S(const std::string& s) { return {item::Str(s)}; }
Expr B(bool b) { return {item::Bool(b)}; }
Statement Call(int32_t code, std::vector<Expr> args = {}) { return stmt::Code(code, std::move(args)); }

// One note: key 60 goes on at tick 0 with velocity 100 and off at tick 480, at 500000 microseconds
// a quarter note (120 beats a minute).
Bytes Song()
{
  SmfWriter w;
  // The explicit length 3 keeps the zero velocity that ends the note-off; built from the bare
  // literal, the string would stop before it.
  w.Track().Tempo(0, 500000).Event(0, Bytes("\x90\x3C\x64", 3)).Event(480, Bytes("\x80\x3C\x00", 3)).EndOfTrack();
  return w.Build();
}

// A game whose start script runs the statements and returns: the game then ends by itself.
GameBuilder MusicGame(const std::vector<Statement>& statements, const Bytes& song)
{
  GameBuilder game;
  game.hvi.Caption("音楽のテスト");
  game.hvi.displayMode = 1;
  game.hvi.cdAudio = 1;
  game.hvi.Folder(HviWriter::FOLDER_MIDI, "midi");
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  // Stored under the MIDI folder set above, so the statements name the song as "song.mid" alone.
  game.File("midi\\song.mid", song);
  ScriptWriter s;
  s.Add(stmt::Function());
  for (const Statement& st : statements) s.Add(st);
  s.Add(stmt::Return());
  game.Script("main.spt", s);
  return game;
}

}  // namespace

TEST(MusicDeviceGame, RunsTheMidiAndCdStatementsToItsEndWithoutABox)
{
  // Declared before the process, so the folder is destroyed after it.
  TempFolder folder("midigame");
  ASSERT_TRUE(MusicGame(
                  {
                      Call(CMD_MIDI_RESET_GM),
                      Call(CMD_MIDI_PLAY, {S("song.mid")}),
                      Call(CMD_MIDI_FADE_OUT, {I(100)}),
                      Call(CMD_WAIT_MS, {I(200)}),
                      Call(CMD_MIDI_REPLAY, {B(true)}),
                      Call(CMD_MIDI_FADE_IN, {I(50), S("song.mid")}),
                      Call(CMD_MIDI_SET_ENABLED, {B(false)}),
                      Call(CMD_MIDI_SET_ENABLED, {B(true)}),
                      Call(CMD_MIDI_STOP),
                      Call(CMD_CD_PLAY, {I(2), B(true)}),
                      Call(CMD_CD_FADE_OUT, {I(100)}),
                      Call(CMD_WAIT_MS, {I(200)}),
                      Call(CMD_CD_FADE_IN, {I(3), I(50), B(true)}),
                      Call(CMD_WAIT_MS, {I(100)}),
                      Call(CMD_CD_SET_ENABLED, {B(false)}),
                      Call(CMD_CD_SET_ENABLED, {B(true)}),
                      Call(CMD_CD_STOP),
                  },
                  Song())
                  .WriteTo(folder.Path()));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder.Path()));
  // The script's own waits add up to 500 ms; a box left unanswered would hold the game past this
  // limit and fail here.
  ASSERT_TRUE(process.WaitForExit(30000));
  EXPECT_EQ(process.ExitCode(), 0u);
}

TEST(MusicDeviceGame, ADamagedSongIsReportedAndEndsTheGame)
{
  TempFolder folder("badmidi");
  // 30 bytes hold the 14-byte file header, the 8-byte track header and only 8 bytes of events,
  // fewer than the track header announces.
  ASSERT_TRUE(MusicGame({Call(CMD_MIDI_PLAY, {S("song.mid")})}, Song().substr(0, 30)).WriteTo(folder.Path()));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder.Path()));
  // The box has to be answered before the wait for the exit, since the game ends only after its
  // report.
  const BoxSeen box = Answer(process, kReportCaption, IDOK);
  ASSERT_TRUE(box.found);
  EXPECT_NE(box.text.find("ファイル[ song.mid ]のロードに失敗しました"), std::string::npos) << box.text;
  ASSERT_TRUE(process.WaitForExit());
  // Exit codes are unsigned, so -1 is compared as 0xFFFFFFFF.
  EXPECT_EQ(process.ExitCode(), DWORD(-1));
}
