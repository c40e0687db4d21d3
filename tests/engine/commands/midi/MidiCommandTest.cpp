// Group 4 through writer-made statements on the script thread: the song goes out through a
// recording MIDI port, the player's and the fade's timers driven tick by tick.
#include <string>
#include <vector>
#include "MidiRecorder.h"
#include "MidiWriter.h"
#include "SoundFixture.h"
#include "commands/midi/MidiCodes.h"
#include "commands/midi/MidiCommand.h"
#include "commands/midi/MidiMusic.h"
#include "game/Environment.h"
#include "window/cWindow.h"
#include "script/Operator.h"

using namespace halvotest;
using namespace runlooptest::ex;
using namespace soundtest;

namespace {

using MESSAGES = std::vector<MidiRecorder::MESSAGE>;

// A program change, then a note on and off a beat later (120 bpm, 480 ticks a beat).
Bytes Song()
{
  // Event takes the ticks since the event before. At 500000 microseconds a beat, 480 ticks are 500
  // ms, so the note starts at 0.5 s and ends at 1.0 s.
  SmfWriter w;
  w.Track().Tempo(0, 500000).Event(0, Bytes("\xC0\x05", 2)).Event(480, Bytes("\x90\x3C\x64", 3));
  w.Event(480, Bytes("\x80\x3C\x00", 3)).EndOfTrack();
  return w.Build();
}

// The MIDI master volume message with its low byte left at 0; the volume, 0 to 127, is the seventh
// byte.
Bytes MasterVolume(int v) { return Bytes("\xF0\x7F\x7F\x04\x01\x00", 6) + Bytes(1, static_cast<char>(v)) + "\xF7"; }

// The master volumes of the long messages, in order.
std::vector<int> Volumes(const MESSAGES& m)
{
  // Only the first six bytes are compared, so any volume matches, and other messages are passed
  // over.
  std::vector<int> v;
  for (const MidiRecorder::MESSAGE& e : m)
    if (e.isLong && e.bytes.size() == 8 && e.bytes.compare(0, 6, MasterVolume(0), 0, 6) == 0)
      v.push_back(static_cast<unsigned char>(e.bytes[6]));
  return v;
}

size_t Count(const MESSAGES& m, const Bytes& bytes)
{
  size_t n = 0;
  for (const MidiRecorder::MESSAGE& e : m) n += e.bytes == bytes ? 1 : 0;
  return n;
}

// Wants controller 7B with value 0 on each of the 16 channels, status bytes B0 to BF. Order and
// repeats do not matter.
bool HasAllNotesOff(const MESSAGES& m)
{
  for (int c = 0; c < 16; ++c)
    if (!Count(m, Bytes(1, static_cast<char>(0xB0 + c)) + Bytes("\x7B\x00", 2))) return false;
  return true;
}

// The volumes a fade of the duration sends tick by tick (the last is its end, 0 or 127), reckoned
// here from 127 / duration x 10 a tick.
std::vector<int> FadeVolumes(bool in, int durationMs)
{
  // A duration of 100 ms gives 12.7 a tick, so a fade out sends 114, 101, 88 and so on. Zero or
  // less takes a step so large that the first tick passes the end, which also avoids dividing by
  // zero.
  const float step = durationMs <= 0 ? 1e30f : 127.0f / static_cast<float>(durationMs) * 10.0f;
  std::vector<int> out;
  float v = in ? 0.0f : 127.0f;
  for (;;) {
    v += in ? step : -step;
    // The end is tested before the value is stored, so the last volume is added once, after the
    // loop, as exactly 127 or 0. The running value stays a float and is cut to a whole number only
    // when stored, so the cuts do not add up.
    if (in && v >= 127.0f) break;
    if (!in && v <= 0.0f) break;
    out.push_back(static_cast<int>(v));
  }
  out.push_back(in ? 127 : 0);
  return out;
}

// Runs the statements against the global g_Midi while its messages go to port_ and its timers wait
// in timers_ to be fired by hand. The folder, the song file, the recorder's player and the enabled
// flag are all set before StartMidi. Most tests run a script first, then fire timers and read what
// the port recorded, clearing the port in between to leave earlier messages out.
class MidiStatements : public SoundCommandTest {
protected:
  void SetUp() override
  {
    SoundCommandTest::SetUp();
    g_Environment.folders.midi = folder_.Path().c_str();
    WriteFile("song.mid", Song());
    port_.player = &g_Midi.player;
    g_Midi.enabled = 1;
    StartMidi();
  }
  void TearDown() override
  {
    // Song and fade are stopped before the player closes and before the base class cleans up. The
    // fields after that are reset because g_Midi outlives the test.
    MidiStopAll();
    g_Midi.player.Close();
    g_Midi.fileName = "";
    g_Midi.enabled = 1;
    g_Environment.folders.midi.Clear();
    SoundCommandTest::TearDown();
  }
  // Ticks the fade until it ends; false when it does not within the ticks.
  bool RunFade(int ticks = 1000)
  {
    // The tick limit keeps a fade that never ends from hanging the test. At 10 ms a tick, 1000
    // ticks cover a fade of 10 s.
    for (int i = 0; i < ticks && g_Midi.IsFading(); ++i) timers_.Fire(g_Midi.fadeTimer.load());
    return !g_Midi.IsFading();
  }

  MidiRecorder port_;
  // Declared after port_, so it is made later and destroyed first, and the recorder outlives its
  // use.
  UseMidiPort usePort_{port_};
};

}  // namespace

TEST_F(MidiStatements, PlayAsksAndStopsTheSong)
{
  SaveSounds("play.spt", {
                             Call(CMD_MIDI_PLAY, {S("song.%s"), S("mid")}),
                             Call(CMD_MIDI_IS_PLAYING),
                             ToBool(0),
                             Call(CMD_MIDI_IS_LOOPING),
                             ToBool(1),
                             Call(CMD_MIDI_GET_FILE_NAME),
                             ToStr(0),
                             Call(CMD_MIDI_IS_ENABLED),
                             ToBool(2),
                             Call(CMD_MIDI_IS_FADING),
                             ToBool(3),
                         });
  EXPECT_EQ(Run("play.spt"), COMMAND_END);
  EXPECT_TRUE(Bool(0));
  EXPECT_TRUE(Bool(1));  // the start-up's loop flag
  EXPECT_STREQ(Str(0).GetString(), "song.mid");
  EXPECT_TRUE(Bool(2));
  EXPECT_FALSE(Bool(3));
  // Only the song's timer may be alive; a fade would have added its own.
  ASSERT_EQ(timers_.Alive(), 1);
  EXPECT_EQ(timers_.Last().period, static_cast<uint32_t>(MIDIMUSIC::kPlayPeriodMs));
  port_.Clear();
  // The note ends at 1.0 s, so 1.1 s is enough to see all three messages.
  timers_.FireAll(110);  // 1.1 s: the song's second beat
  MESSAGES m = port_.Messages();
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(m[0].bytes, Bytes("\xC0\x05", 2));
  EXPECT_EQ(m[1].bytes, Bytes("\x90\x3C\x64", 3));
  EXPECT_EQ(m[2].bytes, Bytes("\x80\x3C\x00", 3));
  // Steps are milliseconds here, and the span may be off by one either way.
  EXPECT_GE(m[2].step - m[1].step, 499);  // a beat at 120 bpm
  EXPECT_LE(m[2].step - m[1].step, 501);

  port_.Clear();
  SaveSounds("stop.spt", {Call(CMD_MIDI_STOP), Call(CMD_MIDI_IS_PLAYING), ToBool(0)});
  EXPECT_EQ(Run("stop.spt"), COMMAND_END);
  EXPECT_FALSE(Bool(0));
  m = port_.Messages();
  EXPECT_TRUE(HasAllNotesOff(m));
  // A stop sends the master volume once, at full, even though no fade changed it.
  EXPECT_EQ(Volumes(m), std::vector<int>{127});
  EXPECT_EQ(timers_.Alive(), 0);
}

TEST_F(MidiStatements, WithoutPlayOnLoadTheSongWaitsForReplay)
{
  // The first flag is play on load, the second is loop. With the first off, the play only loads
  // the song. The replay's own argument then wins over the loop flag just set, so looping reads
  // false and g_Midi.loop ends at 0.
  SaveSounds("replay.spt", {
                               Call(CMD_MIDI_SET_FLAGS, {B(false), B(true)}),
                               Call(CMD_MIDI_PLAY, {S("song.mid")}),
                               Call(CMD_MIDI_IS_PLAYING),
                               ToBool(0),
                               Call(CMD_MIDI_REPLAY, {B(false)}),
                               Call(CMD_MIDI_IS_PLAYING),
                               ToBool(1),
                               Call(CMD_MIDI_IS_LOOPING),
                               ToBool(2),
                           });
  EXPECT_EQ(Run("replay.spt"), COMMAND_END);
  EXPECT_FALSE(Bool(0));
  EXPECT_TRUE(Bool(1));
  EXPECT_FALSE(Bool(2));
  EXPECT_EQ(g_Midi.loop, 0);
  // Played once, the song stops itself after its last event.
  timers_.FireAll(150);
  // 150 ticks are 1.5 s, well past the last event at 1.0 s; a looping song would still be playing.
  EXPECT_EQ(g_Midi.player.IsPlaying(), 0);
  EXPECT_TRUE(HasAllNotesOff(port_.Messages()));
}

TEST_F(MidiStatements, AFadeOutSendsItsVolumesThenStopsAndRestores)
{
  SaveSounds("out.spt", {
                            Call(CMD_MIDI_PLAY, {S("song.mid")}),
                            Call(CMD_MIDI_FADE_OUT, {I(100)}),
                            ToBool(0),
                            Call(CMD_MIDI_FADE_OUT, {I(100)}),
                            ToBool(1),
                            Call(CMD_MIDI_IS_FADING),
                            ToBool(2),
                        });
  EXPECT_EQ(Run("out.spt"), COMMAND_END);
  EXPECT_TRUE(Bool(0));
  EXPECT_FALSE(Bool(1));  // one fade at a time
  EXPECT_TRUE(Bool(2));
  // Drops what the start of the song sent, so the volumes compared below are the fade's alone.
  port_.Clear();
  ASSERT_TRUE(RunFade());
  std::vector<int> want = FadeVolumes(false, 100);
  // The fade ends at 0, and the stop after it sets the volume back to 127, so the next song is not
  // left at volume 0.
  want.push_back(127);
  EXPECT_EQ(Volumes(port_.Messages()), want);
  EXPECT_EQ(g_Midi.player.IsPlaying(), 0);
  EXPECT_TRUE(HasAllNotesOff(port_.Messages()));
  EXPECT_EQ(timers_.Alive(), 0);
}

TEST_F(MidiStatements, AFadeInLoadsPlaysAndRisesToFull)
{
  SaveSounds("in.spt", {
                           Call(CMD_MIDI_SET_FLAGS, {B(false), B(false)}),
                           Call(CMD_MIDI_FADE_IN, {I(50), S("song%s"), S(".mid")}),
                           ToBool(0),
                           Call(CMD_MIDI_GET_FILE_NAME),
                           ToStr(0),
                           Call(CMD_MIDI_IS_PLAYING),
                           ToBool(1),
                       });
  const DWORD started = GetTickCount();
  EXPECT_EQ(Run("in.spt"), COMMAND_END);
  // GetTickCount moves in steps of some 10 to 16 ms, so the half second is checked with slack. The
  // unsigned difference also holds when the counter wraps.
  EXPECT_GE(GetTickCount() - started, 450u);  // the half second before the song starts
  EXPECT_TRUE(Bool(0));
  EXPECT_STREQ(Str(0).GetString(), "song.mid");
  EXPECT_TRUE(Bool(1));  // the play-on-load flag plays no part
  // Volume 0 goes out while the script runs, before any fade tick is fired, so the song does not
  // begin at full volume.
  EXPECT_EQ(Volumes(port_.Messages()), std::vector<int>{0});
  ASSERT_TRUE(RunFade());
  // The port was not cleared, so the list begins with that first 0. The rise goes by 25.4 a tick,
  // as 25, 50, 76 and on, and 127 is expected twice: as the fade's end and once more after it.
  std::vector<int> want = {0};
  for (int v : FadeVolumes(true, 50)) want.push_back(v);
  want.push_back(127);
  EXPECT_EQ(Volumes(port_.Messages()), want);
  EXPECT_NE(g_Midi.player.IsPlaying(), 0);
  EXPECT_EQ(g_Midi.player.IsLooping(), 0);
}

TEST_F(MidiStatements, NoTimeAndANegativeDurationEndOnTheFirstTick)
{
  for (int duration : {0, -5}) {
    SCOPED_TRACE(duration);
    SaveSounds("zero.spt", {Call(CMD_MIDI_PLAY, {S("song.mid")}), Call(CMD_MIDI_FADE_OUT, {I(duration)})});
    EXPECT_EQ(Run("zero.spt"), COMMAND_END);
    port_.Clear();
    // A fade moves only when its timer fires, so even one without any time is still running when
    // the script ends.
    ASSERT_TRUE(g_Midi.IsFading());
    timers_.Fire(g_Midi.fadeTimer.load());
    EXPECT_FALSE(g_Midi.IsFading());
    // The first tick jumps straight to 0, and the restored 127 follows within the same tick.
    EXPECT_EQ(Volumes(port_.Messages()), (std::vector<int>{0, 127}));
    EXPECT_EQ(g_Midi.player.IsPlaying(), 0);
  }
}

TEST_F(MidiStatements, AStopEndsTheFadeAndDisablingLetsItFinish)
{
  // The second fade out is accepted though the stop has already ended the song: what blocks a new
  // fade is a running one, not a silent player.
  SaveSounds("stopfade.spt", {
                                 Call(CMD_MIDI_PLAY, {S("song.mid")}),
                                 Call(CMD_MIDI_FADE_OUT, {I(1000)}),
                                 Call(CMD_MIDI_STOP),
                                 Call(CMD_MIDI_IS_FADING),
                                 ToBool(0),
                                 Call(CMD_MIDI_FADE_OUT, {I(1000)}),
                                 ToBool(1),
                             });
  EXPECT_EQ(Run("stopfade.spt"), COMMAND_END);
  EXPECT_FALSE(Bool(0));
  EXPECT_TRUE(Bool(1));  // a new fade may start
  // The one timer left is the new fade's; the stop ended those of the song and the first fade.
  EXPECT_EQ(timers_.Alive(), 1);

  SaveSounds("disable.spt", {
                                Call(CMD_MIDI_SET_ENABLED, {B(false)}),
                                Call(CMD_MIDI_IS_ENABLED),
                                ToBool(0),
                                Call(CMD_MIDI_IS_FADING),
                                ToBool(1),
                            });
  EXPECT_EQ(Run("disable.spt"), COMMAND_END);
  EXPECT_FALSE(Bool(0));
  // Switching MIDI off leaves the fade running, so it can still bring the volume back to 127.
  EXPECT_TRUE(Bool(1));
  port_.Clear();
  // 1000 ms are about 100 ticks, well inside the limit of RunFade.
  ASSERT_TRUE(RunFade());
  EXPECT_EQ(Volumes(port_.Messages()).back(), 127);

  // Disabled, a fade in does nothing and answers true; a play loads but stays silent.
  SaveSounds("off.spt", {
                            Call(CMD_MIDI_FADE_IN, {I(100), S("missing.mid")}),
                            ToBool(0),
                            Call(CMD_MIDI_IS_FADING),
                            ToBool(1),
                            Call(CMD_MIDI_PLAY, {S("song.mid")}),
                            Call(CMD_MIDI_REPLAY, {B(true)}),
                            Call(CMD_MIDI_IS_PLAYING),
                            ToBool(2),
                            Call(CMD_MIDI_FADE_OUT, {I(100)}),
                            ToBool(3),
                        });
  EXPECT_EQ(Run("off.spt"), COMMAND_END);
  // The file does not exist and a load of it would end the program, so the true answer also shows
  // that no load was tried.
  EXPECT_TRUE(Bool(0));
  EXPECT_FALSE(Bool(1));
  EXPECT_FALSE(Bool(2));
  // The fade out answers true as well, yet no fade is running afterwards.
  EXPECT_TRUE(Bool(3));
  EXPECT_FALSE(g_Midi.IsFading());
  EXPECT_EQ(g_Midi.player.GetTrackCount(), 1);
}

TEST_F(MidiStatements, TheResetsSendTheirSystemExclusiveMessages)
{
  SaveSounds("reset.spt", {Call(CMD_MIDI_RESET_GM), Call(CMD_MIDI_RESET_XG), Call(CMD_MIDI_RESET_GS)});
  EXPECT_EQ(Run("reset.spt"), COMMAND_END);
  // The three statements send five messages, compared in order. Each literal is given its length,
  // because the zero bytes inside would cut it short.
  const std::vector<Bytes> want = {
      Bytes("\xF0\x7E\x7F\x09\x01\xF7", 6),
      Bytes("\xF0\x43\x10\x4C\x00\x00\x7E\x00\xF7", 9),
      Bytes("\xF0\x43\x10\x49\x00\x00\x12\x01\xF7", 9),
      Bytes("\xF0\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 11),
      Bytes("\xF0\x41\x10\x42\x12\x00\x00\x7F\x00\x01\xF7", 11),
  };
  const MESSAGES m = port_.Messages();
  // The loop indexes m by the size of want, so a different count must stop the test here.
  ASSERT_EQ(m.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_TRUE(m[i].isLong) << i;
    EXPECT_EQ(m[i].bytes, want[i]) << i;
  }
}

// No MIDI device (as on this machine): the song still loads, nothing plays, nothing is sent and
// the state never reads playing or looping.
TEST_F(MidiStatements, WithoutADeviceTheGameGoesOnSilent)
{
  // SetUp has already started the player with a working port, so it is closed and started again
  // with an open that fails.
  g_Midi.player.Close();
  port_.openResult = MIDIERR_INVALIDSETUP;
  StartMidi();
  ASSERT_FALSE(g_Midi.player.HasDevice());
  SaveSounds("silent.spt", {
                               Call(CMD_MIDI_PLAY, {S("song.mid")}),
                               Call(CMD_MIDI_IS_PLAYING),
                               ToBool(0),
                               Call(CMD_MIDI_IS_LOOPING),
                               ToBool(1),
                               Call(CMD_MIDI_GET_FILE_NAME),
                               ToStr(0),
                               Call(CMD_MIDI_RESET_GS),
                               Call(CMD_MIDI_FADE_OUT, {I(0)}),
                           });
  EXPECT_EQ(Run("silent.spt"), COMMAND_END);
  EXPECT_FALSE(Bool(0));
  EXPECT_FALSE(Bool(1));
  EXPECT_STREQ(Str(0).GetString(), "song.mid");
  // Without a device the fade still starts and runs on its timer, and it must come to an end as
  // usual.
  ASSERT_TRUE(RunFade());
  // The port was never cleared, so this also covers the start in SetUp and the close above.
  EXPECT_TRUE(port_.Messages().empty());
}

// The fatal loads, each in a child. The shutdown runs on the script thread: the test's window
// does not serve the game window's shutdown message.
TEST_F(MidiStatements, DISABLED_DamagedSongStops)
{
  g_MainWindow.SetHandle(nullptr);
  // A MIDI file opens with a 14-byte header chunk, so 20 bytes break off inside the 8 bytes that
  // head the track chunk.
  WriteFile("bad.mid", Song().substr(0, 20));
  SaveSounds("bad.spt", {Call(CMD_MIDI_PLAY, {S("bad.mid")})});
  Run("bad.spt");
}

TEST_F(MidiStatements, DISABLED_MissingFadeInSongStops)
{
  g_MainWindow.SetHandle(nullptr);
  // The same file name would pass unnoticed with MIDI disabled; here it is enabled, so the fade in
  // has to load the file and fails.
  SaveSounds("gone.spt", {Call(CMD_MIDI_FADE_IN, {I(100), S("gone.mid")})});
  Run("gone.spt");
}

// A failed load ends the process, so both tests run as children. The reports name the bare file,
// without the MIDI folder.
TEST(MidiStatementsFatal, ADamagedOrMissingSongIsReportedAndStops)
{
  runlooptest::ExpectFatalReport("MidiStatements.DISABLED_DamagedSongStops",
                                 "ファイル[ bad.mid ]のロードに失敗しました");
  runlooptest::ExpectFatalReport("MidiStatements.DISABLED_MissingFadeInSongStops",
                                 "ファイル[ gone.mid ]のロードに失敗しました");
}
