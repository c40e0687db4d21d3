// halvo.exe end to end with sound: the game starts whatever dsdrv.inf says, and what it plays is
// captured (SoundCapture.h).
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "GameBuilder.h"
#include "GameProcess.h"
#include "SoundCapture.h"
#include "SoundWriter.h"
#include "script/GlobalCodes.h"
#include "script/Variable.h"
#include "commands/sound/SoundCodes.h"
#include "commands/stream/StreamCodes.h"

using namespace halvotest;

namespace {

constexpr int kLocalSound = KIND_SOUND;  // operand kind of a local sound variable

Statement Call(int32_t code, std::vector<Expr> args = {}) { return stmt::Code(code, std::move(args)); }
Expr Se(int i) { return Element(kLocalSound, 0, {{item::Int(i)}}); }
Expr I(int v) { return {item::Int(v)}; }
Expr S(const std::string& s) { return {item::Str(s)}; }
Expr B(bool b) { return {item::Bool(b)}; }
Statement Wait(int ms) { return stmt::Code(CMD_WAIT_MS, {I(ms)}); }

GameBuilder SoundGame(const ScriptWriter& main)
{
  GameBuilder game;
  game.hvi.Caption("音のテスト");
  game.hvi.displayMode = 1;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  game.Script("main.spt", main);
  return game;
}

ScriptWriter WaitingScript()
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(Wait(50));
  s.Add(stmt::Jump(-1));
  return s;
}

// The game of the script (the statements added to it) and the files, run by halvo.exe to its
// end: the envelope of what it played.
std::vector<float> Heard(ScriptWriter main, const std::vector<Statement>& statements,
                         const std::vector<std::pair<std::string, Bytes>>& files)
{
  TempFolder folder("sndgame");
  CaptureTo capture(folder, "capture.raw");
  if (!capture.Active()) {
    ADD_FAILURE() << "the harness's ALSA configuration cannot be taken over";
    return {};
  }
  for (const Statement& s : statements) main.Add(s);
  GameBuilder game = SoundGame(main);
  for (const auto& f : files) game.File(f.first, f.second);
  GameProcess process;
  if (!game.WriteTo(folder.Path()) || !process.Start(folder.Path()) || !process.WaitForExit(60000)) {
    ADD_FAILURE() << "the game did not run to its end";
    return {};
  }
  return capture.Envelope();
}

}  // namespace

TEST(SoundGame, StartsWhateverDsdrvInfSays)
{
  ByteWriter absent;
  absent.FixedNoNul("DSPREINFO01_____", 16).I32(0x0BADF00D).U16(1).U16(2).Raw("\1\2\3\4\5\6\7\x08", 8);
  for (int i = 0; i < 24; ++i) absent.I32(i == 0 ? 96 : 0);
  absent.Raw(Bytes(64, '\0'));
  Bytes damaged = absent.Get();
  damaged[3] = 'X';
  const struct {
    const char* what;
    Bytes file;
    bool present;
  } cases[] = {
      {"missing", Bytes(), false},
      {"absent device", absent.Get(), true},
      {"damaged magic", damaged, true},
      {"cut short", absent.Get().substr(0, 20), true},
  };
  for (const auto& c : cases) {
    TempFolder folder("sndgame");
    GameBuilder game = SoundGame(WaitingScript());
    if (c.present) game.File("dsdrv.inf", c.file);
    ASSERT_TRUE(game.WriteTo(folder.Path())) << c.what;
    GameProcess process;
    ASSERT_TRUE(process.Start(folder.Path())) << c.what;
    EXPECT_NE(process.WaitForWindow(), nullptr) << c.what;
  }
}

TEST(SoundGame, WhatTheGameSoundsLike)
{
  const int peak = 12000;
  // A second of 440 Hz, and a 4.5 s stream whose 1980 whole cycles loop without a seam.
  const Bytes tone = WaveWriter(44100, 16, 2).Build(ToneSamples16(44100, 2, 44100, 440, peak));
  const Bytes bgm = WaveWriter(44100, 16, 2).Build(ToneSamples16(44100 * 9 / 2, 2, 44100, 440, peak));
  ScriptWriter main;
  main.Local(KIND_SOUND, Decl::Array("se", {1}));
  const std::vector<float> e =
      Heard(main,
            {stmt::Function(), Wait(500), Call(CMD_SOUND_LOAD, {Se(0), S("tone.wav")}),
             Call(CMD_SOUND_PLAY, {Se(0), B(false)}), Wait(1500), Call(CMD_SOUND_SET_VOLUME, {Se(0), I(64)}),
             Call(CMD_SOUND_PLAY, {Se(0), B(false)}), Wait(1500), Call(CMD_SOUND_SET_VOLUME, {Se(0), I(-1)}),
             Call(CMD_SOUND_PLAY, {Se(0), B(true)}), Wait(300), Call(CMD_SOUND_FADE_OUT, {Se(0), I(1000)}), Wait(1700),
             Call(CMD_STREAM_PLAY, {S("bgm.wav")}), Wait(7000), Call(CMD_STREAM_STOP_ALL), Wait(800), stmt::Return()},
            {{"tone.wav", tone}, {"bgm.wav", bgm}});
  ASSERT_GT(e.size(), 1000u) << "nothing was captured";
  const float full = peak / 32768.0f;
  const auto runs = LoudRuns(e, 0.004f);
  const std::string seen = Describe(runs, e);
  ASSERT_EQ(runs.size(), 4u) << seen;
  // The effect, heard for its second at the file's peak.
  EXPECT_NEAR(runs[0].second, 100, 6) << seen;
  EXPECT_NEAR(PeakOf(e, runs[0].first, runs[0].second), full, full * 0.05) << seen;
  // Volume 64 is -12 dB.
  EXPECT_NEAR(runs[1].second, 100, 6) << seen;
  EXPECT_NEAR(PeakOf(e, runs[1].first, runs[1].second), full * std::pow(10.0f, -12.0f / 20), full * 0.03) << seen;
  // The fade: full at first, then falling step by step to silence. (Wine mixes for the null device
  // faster than the clock runs, so what a timer paces is stretched in the capture: the fade's
  // envelope is measured, not its length.)
  EXPECT_NEAR(PeakOf(e, runs[2].first, 30), full, full * 0.05) << seen;
  EXPECT_GE(runs[2].second, 60u) << seen;
  const size_t fadeEnd = runs[2].first + runs[2].second;
  float last = full * 1.05f;
  for (size_t block = runs[2].first + 30; block + 20 <= fadeEnd; block += 20) {
    const float p = PeakOf(e, block, 20);
    EXPECT_LE(p, last * 1.02f) << block << seen;
    last = p;
  }
  EXPECT_LT(PeakOf(e, fadeEnd - 10, 10), full * 0.1f) << seen;
  // The stream plays on past the end of its 4.5 s piece without a gap, at the file's peak, and is
  // silent once stopped.
  EXPECT_GT(runs[3].second, 450u + 50u) << seen;
  EXPECT_NEAR(PeakOf(e, runs[3].first, runs[3].second), full, full * 0.05) << seen;
  EXPECT_LT(PeakOf(e, runs[3].first + runs[3].second, 60), 0.004f);
}

TEST(SoundGame, AnOggStreamAndACrossFadeAsHeard)
{
  // Two looping Ogg pieces of whole cycles, the second 9.5 dB quieter than the first.
  const int loud = 12000, quiet = 4000;
  const Bytes first = EncodeOgg(ToneSamples16(44100 * 3, 2, 44100, 440, loud), 2, 44100, 0.5f);
  const Bytes second = EncodeOgg(ToneSamples16(44100 * 3, 2, 44100, 440, quiet), 2, 44100, 0.5f);
  const std::vector<float> e = Heard(
      ScriptWriter(),
      {stmt::Function(), Wait(500), Call(CMD_STREAM_PLAY, {S("first.ogg")}), Wait(4000),  // past the end of the piece
       Call(CMD_STREAM_CROSS_FADE, {I(1000), S("second.ogg")}), Wait(4000), Call(CMD_STREAM_STOP_ALL), Wait(800),
       stmt::Return()},
      {{"first.ogg", first}, {"second.ogg", second}});
  ASSERT_GT(e.size(), 1000u) << "nothing was captured";
  const auto runs = LoudRuns(e, 0.004f);
  const std::string seen = Describe(runs, e);
  // One run of music: the cross-fade never falls silent, the stop does.
  ASSERT_EQ(runs.size(), 1u) << seen;
  const size_t from = runs[0].first, n = runs[0].second;
  ASSERT_GT(n, 400u) << seen;
  const float loudLevel = loud / 32768.0f, quietLevel = quiet / 32768.0f;
  // The first piece at its own level all along, its loop included; the second at its own at the end.
  for (size_t block = from + 10; block + 50 <= from + n * 4 / 10; block += 50) {
    EXPECT_NEAR(PeakOf(e, block, 50), loudLevel, loudLevel * 0.1f) << block << seen;
  }
  EXPECT_NEAR(PeakOf(e, from + n - 60, 50), quietLevel, quietLevel * 0.15f) << seen;
  // In between, step by step, the first piece fades out while the second fades in: the level
  // falls to its lowest (never silent: one run) and rises from there to the second piece's.
  size_t fall = from + n * 4 / 10;
  while (fall < from + n && e[fall] > loudLevel * 0.9f) ++fall;
  ASSERT_LT(fall, from + n - 60) << seen;
  std::vector<float> blocks;
  std::string shape;
  for (size_t block = fall; block + 20 <= from + n - 60; block += 20) {
    blocks.push_back(PeakOf(e, block, 20));
    shape += " " + std::to_string(blocks.back());
  }
  const size_t lowest = static_cast<size_t>(std::min_element(blocks.begin(), blocks.end()) - blocks.begin());
  EXPECT_LT(blocks[lowest], quietLevel * 0.9f) << shape;
  for (size_t i = 1; i < blocks.size(); ++i) {
    // The fade ticks (100 ms) and the captured pieces (~120 ms) beat: a piece may hold one tick
    // more than its neighbour, so each step is allowed a fifth of its level.
    if (i <= lowest) EXPECT_LE(blocks[i], blocks[i - 1] * 1.2f) << i << shape;
    else EXPECT_GE(blocks[i], blocks[i - 1] * 0.8f) << i << shape;
  }
  EXPECT_GT(lowest, 2u) << "the fade out has steps" << shape;
  EXPECT_LT(PeakOf(e, from + n, 60), 0.004f) << seen;
}
