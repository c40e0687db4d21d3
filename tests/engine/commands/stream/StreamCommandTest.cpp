// Group 3 through writer-made statements: the music channels, their fades tick by tick and the
// channel swap of a cross-fade.
#include "Player.h"
#include "SoundFixture.h"
#include "commands/stream/StreamChannel.h"
#include "commands/stream/StreamCommand.h"
#include "script/Operator.h"

using namespace halvotest;
using namespace runlooptest::ex;
using namespace soundtest;

namespace {

// Drives the music channels through scripts written on the spot, then checks what the script
// stored and what state the two channels are in. The fixture puts one wave and one Ogg file in
// place for each test, so the stream a channel reports as in use also tells which piece it holds.
// Most tests run the script first and then fire the fade timers by hand, so no volume moves until
// a test asks for it. The last test uses real timers and leaves the waiting to the script itself.
class StreamStatements : public SoundCommandTest {
protected:
  void SetUp() override
  {
    SoundCommandTest::SetUp();
    // Five seconds of mono sound; the Ogg piece below has three seconds in stereo.
    WriteFile("a.wav", WaveWriter(8000, 16, 1).Build(RampSamples16(8000 * 5, 1)));
    WriteFile("b.ogg", EncodeOgg(ToneSamples16(22050 * 3, 2, 22050, 250, 9000), 2, 22050, 0.1f));
  }
  STREAM_CHANNEL& Channel(int i) { return g_StreamChannels[i]; }
  // -1 stands for a channel with no stream in use, which keeps it apart from a loaded stream at
  // volume 0.
  static int Volume(STREAM_CHANNEL& c) { return c.InUse() ? c.InUse()->GetVolume() : -1; }
  // Ticks the channel's fade until it ends; the volumes it went through.
  std::vector<int> RunFade(STREAM_CHANNEL& c)
  {
    std::vector<int> seen;
    // The limit of 100 ticks keeps a fade that never ends from hanging the test.
    for (int i = 0; i < 100 && c.IsFading(); ++i) {
      timers_.Fire(c.fadeTimer.load());
      // Read after the tick, so the last entry is the volume once the fade has ended. For a
      // fade-out that is the restored stream volume, not 0.
      seen.push_back(Volume(c));
    }
    return seen;
  }
};

}  // namespace

TEST_F(StreamStatements, PlayLoopAndStopTheCurrentChannel)
{
  // The name is built from a format and its argument, giving "a.wav". The looping state is stored
  // before the loop is switched off, so slot 1 shows how a plain play starts.
  SaveSounds("play.spt", {
                             Call(CMD_STREAM_PLAY, {S("a.%s"), S("wav")}),
                             Call(CMD_STREAM_IS_PLAYING),
                             ToBool(0),
                             Call(CMD_STREAM_IS_LOOPING),
                             ToBool(1),
                             Call(CMD_STREAM_GET_FILE_NAME),
                             ToStr(0),
                             Call(CMD_STREAM_IS_ENABLED),
                             ToBool(2),
                             Call(CMD_STREAM_SET_LOOP, {{item::Bool(false)}}),
                             Call(CMD_STREAM_IS_FADING),
                             ToBool(3),
                         });
  EXPECT_EQ(Run("play.spt"), 2);
  EXPECT_TRUE(Bool(0));
  EXPECT_TRUE(Bool(1));
  EXPECT_STREQ(Str(0).GetString(), "a.wav");
  EXPECT_TRUE(Bool(2));
  EXPECT_FALSE(Bool(3));
  EXPECT_EQ(g_CurrentStreamChannel, &Channel(0));
  EXPECT_EQ(Channel(0).InUse(), &Channel(0).wave);
  EXPECT_EQ(Channel(0).wave.GetState(), CDSOUNDBUFFER::STATE_ONCE);  // played again, once
  EXPECT_EQ(Channel(0).loop, 0);
  SaveSounds("stop.spt", {Call(CMD_STREAM_STOP_ALL), Call(CMD_STREAM_IS_PLAYING), ToBool(0)});
  EXPECT_EQ(Run("stop.spt"), 2);
  EXPECT_FALSE(Bool(0));
  // A volume other than -1 shows that the stop left the stream loaded in its channel.
  EXPECT_EQ(Volume(Channel(0)), 127);
  EXPECT_EQ(timers_.Alive(), 0);  // the refill timer went with the stop
}

TEST_F(StreamStatements, AFadeInRisesByTheStepsAndRefusesAnotherFade)
{
  // A stream volume of 100 gives round steps: a fade of 1000 takes ten ticks, so each one adds 10.
  g_StreamVolume = 100;
  SaveSounds("fade.spt", {
                             Call(CMD_STREAM_FADE_IN, {I(1000), S("b.ogg")}),
                             ToBool(0),
                             Call(CMD_STREAM_FADE_IN, {I(1000), S("a.wav")}),
                             ToBool(1),
                             Call(CMD_STREAM_CROSS_FADE, {I(1000), S("a.wav")}),
                             ToBool(2),
                             Call(CMD_STREAM_IS_FADING),
                             ToBool(3),
                         });
  EXPECT_EQ(Run("fade.spt"), 2);
  EXPECT_TRUE(Bool(0));
  EXPECT_FALSE(Bool(1));
  EXPECT_FALSE(Bool(2));
  EXPECT_TRUE(Bool(3));
  STREAM_CHANNEL& c = Channel(0);
  // Still the Ogg stream: the two refused requests for a.wav did not replace the piece that is
  // fading in.
  EXPECT_EQ(c.InUse(), &c.ogg);
  EXPECT_EQ(Volume(c), 0);
  const std::vector<int> steps = RunFade(c);
  const std::vector<int> expected = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  EXPECT_EQ(steps, expected);
  EXPECT_TRUE(c.IsPlaying());
  SaveSounds("out.spt", {Call(CMD_STREAM_FADE_OUT, {I(300)}), ToBool(0)});
  EXPECT_EQ(Run("out.spt"), 2);
  EXPECT_TRUE(Bool(0));
  const std::vector<int> down = RunFade(c);
  ASSERT_FALSE(down.empty());
  // A fade of 300 takes three ticks of 33.3 each, so the first leaves 66.7, cut down to 66.
  EXPECT_EQ(down.front(), 66);
  EXPECT_FALSE(c.IsPlaying());  // stopped at the end
  EXPECT_EQ(Volume(c), 100);    // and back at the stream volume for the next piece
  EXPECT_EQ(c.ogg.GetPlayPosition(), 0u);
}

TEST_F(StreamStatements, ACrossFadeSwapsTheChannels)
{
  SaveSounds("cross.spt", {
                              Call(CMD_STREAM_PLAY, {S("a.wav")}),
                              Call(CMD_STREAM_CROSS_FADE, {I(500), S("b.ogg")}),
                              ToBool(0),
                              Call(CMD_STREAM_GET_FILE_NAME),
                              ToStr(0),
                          });
  EXPECT_EQ(Run("cross.spt"), 2);
  EXPECT_TRUE(Bool(0));
  // The new piece gives the current name as soon as the cross-fade starts, while it is still
  // silent.
  EXPECT_STREQ(Str(0).GetString(), "b.ogg");
  ASSERT_EQ(g_CurrentStreamChannel, &Channel(1));
  ASSERT_EQ(g_IdleStreamChannel, &Channel(0));
  STREAM_CHANNEL& old = Channel(0);
  STREAM_CHANNEL& next = Channel(1);
  EXPECT_EQ(Volume(old), 127);
  EXPECT_EQ(Volume(next), 0);
  for (int tick = 1; tick <= 5; ++tick) {
    // Each channel fades on a timer of its own, so one step of the cross-fade means firing both.
    timers_.Fire(old.fadeTimer.load());
    timers_.Fire(next.fadeTimer.load());
    // The last tick is left out because a finished fade-out puts the volume back instead of
    // leaving it at 0.
    if (tick < 5) {
      // 127 over five ticks is 25.4 a tick, and each side is cut down separately. Tick 1 gives 101
      // and 25, tick 2 gives 76 and 50, so the two sum to 126 and not 127.
      EXPECT_EQ(Volume(old), static_cast<int>(127 - tick * 25.4f)) << tick;
      EXPECT_EQ(Volume(next), static_cast<int>(tick * 25.4f)) << tick;
    }
  }
  EXPECT_FALSE(old.IsFading());
  EXPECT_FALSE(next.IsFading());
  EXPECT_FALSE(old.IsPlaying());
  EXPECT_TRUE(old.wave.HasBuffer());  // kept until the next cross-fade
  EXPECT_TRUE(next.IsPlaying());
  EXPECT_EQ(Volume(next), 127);
  // The loop flag of both channels survives the swap.
  SaveSounds("flags.spt", {Call(CMD_STREAM_SET_CHANNEL_FLAGS, {{item::Bool(false)}, {item::Bool(false)}})});
  EXPECT_EQ(Run("flags.spt"), 2);
  EXPECT_EQ(Channel(0).loop, 0);
  EXPECT_EQ(Channel(1).playOnLoad, 0);
}

TEST_F(StreamStatements, APlayDuringACrossFadeEndsTheCurrentFadeAndReplacesThePiece)
{
  // The cross-fade has already made channel 1 current when the second play comes, so that play
  // lands there and not on the channel a.wav started on.
  SaveSounds("cut.spt", {
                            Call(CMD_STREAM_PLAY, {S("a.wav")}),
                            Call(CMD_STREAM_CROSS_FADE, {I(2000), S("b.ogg")}),
                            Call(CMD_STREAM_PLAY, {S("a.wav")}),
                        });
  EXPECT_EQ(Run("cut.spt"), 2);
  EXPECT_EQ(g_CurrentStreamChannel, &Channel(1));
  EXPECT_FALSE(Channel(1).IsFading());
  EXPECT_EQ(Channel(1).InUse(), &Channel(1).wave);
  // Full volume shows that the play did not inherit the 0 at which the fade-in had begun.
  EXPECT_EQ(Volume(Channel(1)), 127);
  EXPECT_TRUE(Channel(0).IsFading());  // the old piece's fade-out goes on
}

TEST_F(StreamStatements, StreamSoundSwitchedOff)
{
  // The cross-fade comes while the sound is off: it still loads its piece and swaps the channels,
  // but starts nothing.
  SaveSounds("off.spt", {
                            Call(CMD_STREAM_PLAY, {S("a.wav")}),
                            Call(CMD_STREAM_SET_ENABLED, {{item::Bool(false)}}),
                            Call(CMD_STREAM_IS_ENABLED),
                            ToBool(0),
                            Call(CMD_STREAM_IS_PLAYING),
                            ToBool(1),
                            Call(CMD_STREAM_CROSS_FADE, {I(500), S("b.ogg")}),
                            Call(CMD_STREAM_SET_ENABLED, {{item::Bool(true)}}),
                            Call(CMD_STREAM_IS_PLAYING),
                            ToBool(2),
                        });
  EXPECT_EQ(Run("off.spt"), 2);
  EXPECT_FALSE(Bool(0));
  EXPECT_FALSE(Bool(1));
  EXPECT_FALSE(Bool(2));  // switching on from a script restarts nothing
  EXPECT_EQ(g_CurrentStreamChannel, &Channel(1));
  EXPECT_TRUE(Channel(1).ogg.HasBuffer());
  EXPECT_FALSE(Channel(0).InUse());  // the old piece was released
  // The volume page's switch plays the current piece again as it was set to play.
  SetStreamSoundEnabled(0);
  SetStreamSoundEnabled(1);
  EXPECT_TRUE(Channel(1).IsPlaying());
  EXPECT_EQ(Channel(1).ogg.GetState(), CDSOUNDBUFFER::STATE_LOOPING);
  // Changing the flag on the channel alone is enough, as the restart reads it again: the same
  // piece now plays once instead of looping.
  Channel(1).loop = 0;
  SetStreamSoundEnabled(0);
  SetStreamSoundEnabled(1);
  EXPECT_EQ(Channel(1).ogg.GetState(), CDSOUNDBUFFER::STATE_ONCE);
}

TEST_F(StreamStatements, APieceThatDoesNotOpenIsReported)
{
  AskToContinue(true);
  WriteFile("song.mp3", Bytes(100, 'm'));
  SaveSounds("bad.spt", {Call(CMD_STREAM_PLAY, {S("song.mp3")}), Call(CMD_STREAM_GET_FILE_NAME), ToStr(0)});
  // The answerer has to be waiting before the script runs, because the error box holds the script
  // up until someone answers it.
  BoxAnswerer report(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
  EXPECT_EQ(Run("bad.spt"), 2);
  const BoxSeen seen = report.Wait();
  ASSERT_TRUE(seen.found);
  EXPECT_NE(seen.text.find("ファイル[ song.mp3 ]のロードに失敗しました"), std::string::npos) << seen.text;
  EXPECT_TRUE(Str(0).IsEmpty());  // a piece that did not open leaves no name behind
  EXPECT_FALSE(Channel(0).InUse());
}

TEST_F(StreamStatements, EveryCodeOfTheGroupIsReached)
{
  // No script runs here, so the result depends on what was reached before this test. A code in the
  // table that nothing has reached fails under its own name.
  for (const auto& e : CSTREAMSOUNDCOMMAND::Table()) EXPECT_EQ(Reached().count(e.code), 1u) << e.name;
}

// A fade toward a stream volume of 0 that takes no time ends at its first tick.
TEST_F(StreamStatements, AFadeOfNoTimeTowardSilenceEndsAtItsFirstTick)
{
  g_StreamVolume = 0;
  SaveSounds("silent.spt", {Call(CMD_STREAM_FADE_IN, {I(0), S("b.ogg")})});
  EXPECT_EQ(Run("silent.spt"), 2);
  STREAM_CHANNEL& c = *g_CurrentStreamChannel;
  // Even with no time and no distance to cover, the fade counts as running until its timer has
  // fired once.
  ASSERT_TRUE(c.IsFading());
  timers_.Fire(c.fadeTimer.load());
  EXPECT_FALSE(c.IsFading());
  EXPECT_TRUE(c.IsPlaying());
  SaveSounds("silentout.spt", {Call(CMD_STREAM_FADE_OUT, {I(0)})});
  EXPECT_EQ(Run("silentout.spt"), 2);
  ASSERT_TRUE(c.IsFading());
  timers_.Fire(c.fadeTimer.load());
  EXPECT_FALSE(c.IsFading());
  EXPECT_FALSE(c.IsPlaying());
}

// On the real multimedia timers: the moment the script sees a fade or a cross-fade over, the
// faded-out stream has stopped and the faded-in one plays at the stream volume; the script
// replaces the pieces at once.
TEST_F(StreamStatements, OnTheRealTimersAFadeIsOverOnlyOnceItHasStoppedItsStream)
{
  // Multimedia timers call back on a thread of their own, so the script can look at a channel at
  // any point while a fade is ending.
  UseTimers real(g_MultimediaSoundTimers);
  WriteFile("c.ogg", EncodeOgg(ToneSamples16(22050 * 3, 2, 22050, 400, 9000), 2, 22050, 0.1f));
  // The outcome depends on timing, so the sequence is repeated to give a bad moment more chances
  // to show.
  constexpr int kRounds = 12;
  ScriptWriter w;
  w.Add(stmt::Function());
  w.Add(stmt::Evaluate(Assign(G(0), I(0))));  // rounds
  w.Add(stmt::Evaluate(Assign(G(1), I(0))));  // faults seen
  auto waitForTheFades = [&w] {
    const int spin = w.Count();
    w.Add(Call(CMD_STREAM_IS_FADING));
    KeepResult(w, KIND_BOOL, 0);
    // While a fade runs, control goes on to the jump; otherwise it moves two statements ahead,
    // past it.
    w.Add(stmt::If(Gb(0), 2));
    // Jumps count from their own statement, and Count() is taken before this one is added. With
    // the query at statement 5 and the jump at 8, say, the offset is -3.
    w.Add(stmt::Jump(spin - w.Count()));
  };
  // A fault when the current channel's playing is not `playing`.
  auto expectPlaying = [&w](bool playing) {
    w.Add(Call(CMD_STREAM_IS_PLAYING));
    KeepResult(w, KIND_BOOL, 1);
    w.Add(stmt::If(Gb(1), 2));  // playing: on to the next statement, else the one after
    // When playing is expected, this jump carries the true case over the fault count, and the
    // false case lands on it. Without the jump the roles turn round: playing falls into the count
    // and silence skips it.
    if (playing) w.Add(stmt::Jump(2));
    w.Add(stmt::Evaluate(Assign(G(1), Bin(G(1), I(1), OP_ADD))));
  };
  // Taken after both counters are set, so going back for another round does not clear them.
  const int round = w.Count();
  w.Add(Call(CMD_STREAM_PLAY, {S("b.ogg")}));
  w.Add(Call(CMD_STREAM_FADE_OUT, {I(0)}));
  waitForTheFades();
  expectPlaying(false);
  w.Add(Call(CMD_STREAM_PLAY, {S("a.wav")}));
  w.Add(Call(CMD_STREAM_CROSS_FADE, {I(150), S("c.ogg")}));
  waitForTheFades();
  expectPlaying(true);
  // This second cross-fade also swaps the channels back, so every round starts on the same one.
  w.Add(Call(CMD_STREAM_CROSS_FADE, {I(0), S("b.ogg")}));  // releases the piece faded out just now
  waitForTheFades();
  expectPlaying(true);
  w.Add(stmt::Evaluate(Assign(G(0), Bin(G(0), I(1), OP_ADD))));
  // Below the limit control goes on to the jump back; after the twelfth round 12 < 12 is false and
  // the script leaves the loop.
  w.Add(stmt::If(Bin(G(0), I(kRounds), OP_LESS), 2));
  w.Add(stmt::Jump(round - w.Count()));
  Save("realfade.spt", w);
  EXPECT_EQ(Run("realfade.spt", 15000), 2);
  // Checked along with the faults, since a count of 0 would mean nothing if the script had stopped
  // early.
  EXPECT_EQ(Int(0), kRounds);
  EXPECT_EQ(Int(1), 0) << "times a fade was seen over before it had finished";
  EXPECT_FALSE(g_IdleStreamChannel->IsPlaying());
  EXPECT_EQ(Volume(*g_CurrentStreamChannel), 127);
}
