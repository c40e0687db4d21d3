// Group 2 through writer-made statements on the script thread, the sounds read back from their
// buffers; fades driven tick by tick.
#include "Player.h"
#include "SoundFixture.h"
#include "commands/sound/SoundCommand.h"
#include "elements/Sound.h"
#include "audio/cDSound.h"
#include "script/Operator.h"

using namespace halvotest;
using namespace runlooptest::ex;
using namespace soundtest;

namespace {

// 0.3 s of 22050 Hz stereo: a tone at peak 12000.
Bytes Hit() { return ToneSamples16(6615, 2, 22050, 440, 12000); }

// The volumes of a fade of `ticks` ticks towards target, tick by tick, as the fade computes them.
std::vector<int> FadeSteps(bool in, int target, int durationMs)
{
  std::vector<int> out;
  // The change in 100 ms, in float and in this order of operations, because the rounding decides
  // the truncated volumes and on which tick the fade ends. A target of 100 over 1000 ms gives 10;
  // 127 over 500 ms gives 25.4. The duration must be above 0, or the loop below may not end.
  const float step = static_cast<float>(target) / static_cast<float>(durationMs) * 100;
  // A fade in starts from silence, a fade out from the target volume itself.
  float v = in ? 0.0f : static_cast<float>(target);
  for (;;) {
    v += in ? step : -step;
    // The tick that reaches the end is not part of the list, so callers fire one more tick and
    // check the end state themselves. A fade in to 100 over 1000 ms lists 10 to 90, nine values.
    if (in && target <= v) break;
    if (!in && v <= 0.0f) break;
    // The fraction is cut off, not rounded: a fade out from 127 in steps of 25.4 goes to 101.6 and
    // lists 101.
    out.push_back(static_cast<int>(v));
  }
  return out;
}

// Gives every test two sounds to load by name: hit.wav, short enough to wait for, and loop.ogg,
// one second long and meant to be looped.
class SoundStatements : public SoundCommandTest {
protected:
  void SetUp() override
  {
    SoundCommandTest::SetUp();
    WriteFile("hit.wav", WaveWriter(22050, 16, 2).Build(Hit()));
    WriteFile("loop.ogg", EncodeOgg(ToneSamples16(22050, 2, 22050, 300, 10000), 2, 22050));
  }
};

}  // namespace

// One script walks through loading, state, level, volume, kind and waiting. The answers are kept
// in globals on the way, because by the time the checks run the sounds have moved on.
TEST_F(SoundStatements, LoadPlayAndAskAboutASound)
{
  // The flags are set before each load because the load acts on them: the first makes the sound
  // play as soon as it is loaded, the second makes it loop. No play statement appears here, yet b2
  // is expected to be true.
  SaveSounds("se.spt",
             {
                 Call(CMD_SOUND_IS_EMPTY, {Se(0)}),
                 ToBool(0),
                 Call(CMD_SOUND_SET_FLAGS, {Se(0), {item::Bool(true)}, {item::Bool(false)}}),
                 Call(CMD_SOUND_LOAD, {Se(0), S("hit%s"), S(".wav")}),  // the name is formatted from the arguments
                 Call(CMD_SOUND_IS_EMPTY, {Se(0)}),
                 ToBool(1),
                 Call(CMD_SOUND_IS_PLAYING, {Se(0)}),
                 ToBool(2),
                 Call(CMD_SOUND_GET_FILE_NAME, {Se(0)}),
                 ToStr(0),
                 Call(CMD_SOUND_NOP1),
                 Call(CMD_SOUND_NOP2),
                 Call(CMD_SOUND_SET_FLAGS, {Se(1), {item::Bool(true)}, {item::Bool(true)}}),
                 Call(CMD_SOUND_LOAD, {Se(1), S("loop.ogg")}),
                 Call(CMD_SOUND_IS_LOOPING, {Se(1)}),
                 ToBool(3),
                 Call(CMD_SOUND_GET_LEVEL, {Se(1), I(256), I(1)}),
                 ToInt(0),
                 Call(CMD_SOUND_GET_LEVEL, {Se(1), I(256), I(0)}),
                 ToInt(1),
                 Call(CMD_SOUND_GET_LEVEL, {Se(2), I(256), I(1)}),
                 ToInt(2),
                 Call(CMD_SOUND_GET_LEVEL, {Se(1), I(0), I(1)}),
                 ToInt(3),
                 Call(CMD_SOUND_SET_VOLUME, {Se(0), I(40)}),
                 Call(CMD_SOUND_GET_VOLUME, {Se(0)}),
                 ToInt(4),
                 Call(CMD_SOUND_SET_KIND, {Se(1), I(1)}),
                 Call(CMD_SOUND_GET_KIND, {Se(1)}),
                 ToInt(5),
                 Call(CMD_SOUND_WAIT, {Se(0)}),
                 Call(CMD_SOUND_WAIT, {Se(1)}),  // a looping sound: at once
             });
  EXPECT_EQ(Run("se.spt"), 2);
  EXPECT_TRUE(Bool(0));
  EXPECT_FALSE(Bool(1));
  EXPECT_TRUE(Bool(2));
  EXPECT_STREQ(Str(0).GetString(), "hit.wav");
  EXPECT_TRUE(Bool(3));
  // The last argument of the level statement chooses between mean (1) and sum (0).
  EXPECT_GT(Int(0), 1000);          // the mean magnitude of a tone at 10000
  // 256 frames of stereo are 512 samples, so a mean m goes with a sum of about 512 * m. The bound
  // is half of that, which leaves room for two levels taken one after the other from a sound that
  // is playing.
  EXPECT_GT(Int(1), Int(0) * 256);  // the sum over 512 samples
  EXPECT_EQ(Int(2), 0);             // an empty element
  EXPECT_EQ(Int(3), 0);             // an empty window
  EXPECT_EQ(Int(4), 40);
  EXPECT_EQ(Int(5), 1);
  // The qualified name calls the buffer class's own function, so the buffer is asked and not the
  // element.
  EXPECT_FALSE(Element(0).CDSOUNDBUFFER::IsPlaying());  // the wait lasted until its end
  // The effect's buffer holds the file's samples; the Ogg one plays on, looping.
  SOUND& hit = Element(0);
  // The lock starts at 0 and covers the whole buffer, so it does not wrap and the first region
  // holds all the samples.
  ASSERT_TRUE(hit.Lock(0, hit.GetBufferBytes())) << hit.GetError() << " " << std::hex << hit.GetLastResult();
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(hit.GetRegion(0)), hit.GetRegionSize(0)), Hit());
  hit.Unlock();
  EXPECT_TRUE(Element(1).IsLooping());
  EXPECT_EQ(Element(1).kind, SOUND::KIND_VOICE);
}

// Loop.ogg already plays when sound is switched off. Hit.wav is loaded after that with the flag to
// play at once and is then told to play as well, so both ways of starting a sound are tried.
TEST_F(SoundStatements, SoundSwitchedOffLoadsButPlaysNothing)
{
  SaveSounds("off.spt", {
                            Call(CMD_SOUND_SET_FLAGS, {Se(0), {item::Bool(true)}, {item::Bool(true)}}),
                            Call(CMD_SOUND_LOAD, {Se(0), S("loop.ogg")}),
                            Call(CMD_SOUND_SET_ENABLED, {{item::Bool(false)}}),
                            Call(CMD_SOUND_IS_ENABLED),
                            ToBool(0),
                            Call(CMD_SOUND_SET_FLAGS, {Se(1), {item::Bool(true)}, {item::Bool(true)}}),
                            Call(CMD_SOUND_LOAD, {Se(1), S("hit.wav")}),
                            Call(CMD_SOUND_PLAY, {Se(1), {item::Bool(true)}}),
                            Call(CMD_SOUND_IS_PLAYING, {Se(1)}),
                            ToBool(1),
                        });
  EXPECT_EQ(Run("off.spt"), 2);
  EXPECT_FALSE(Bool(0));
  EXPECT_FALSE(Bool(1));
  // Switching off stopped the sound that played, its buffer kept.
  EXPECT_FALSE(Element(0).CDSOUNDBUFFER::IsPlaying());
  EXPECT_TRUE(Element(0).HasBuffer());
  EXPECT_TRUE(Element(1).HasBuffer());
  // The volume is set up even for a sound loaded while sound is off.
  EXPECT_EQ(Element(1).CDSOUNDBUFFER::GetVolume(), 127);
  // The script turned this global off; left at 0 it would keep the sounds of later tests silent.
  g_SoundEnabled = 1;
}

// The second argument of a range is an index and not a count, and the element at that index is
// left out: from 1 with end 3 means elements 1 and 2.
TEST_F(SoundStatements, RangesStopAndReleaseUpToTheirEndAndNeverPastTheArray)
{
  std::vector<Statement> s;
  // Fills the whole array with playing sounds, so that each element left alone shows it by still
  // playing or still having its buffer.
  for (int i = 0; i < 4; ++i) {
    s.push_back(Call(CMD_SOUND_SET_FLAGS, {Se(i), {item::Bool(true)}, {item::Bool(true)}}));
    s.push_back(Call(CMD_SOUND_LOAD, {Se(i), S("loop.ogg")}));
  }
  s.push_back(Call(CMD_SOUND_STOP_RANGE, {Se(1), I(3)}));
  s.push_back(Call(CMD_SOUND_RELEASE_RANGE, {Se(1), I(1)}));   // an end at its own index: nothing
  s.push_back(Call(CMD_SOUND_RELEASE_RANGE, {Se(3), I(99)}));  // an end past the array: to its end
  SaveSounds("range.spt", s);
  EXPECT_EQ(Run("range.spt"), 2);
  // Checked before the elements, so that a DirectSound failure shows up with its result code and
  // not just as a sound that does not play.
  EXPECT_EQ(g_DirectSound.GetError(), 0) << std::hex << g_DirectSound.GetLastResult();
  EXPECT_TRUE(Element(0).CDSOUNDBUFFER::IsPlaying());
  EXPECT_FALSE(Element(1).CDSOUNDBUFFER::IsPlaying());
  EXPECT_FALSE(Element(2).CDSOUNDBUFFER::IsPlaying());
  // Stopping keeps the buffers. The empty release range that starts at element 1 must not have
  // dropped one either.
  EXPECT_TRUE(Element(1).HasBuffer());
  EXPECT_TRUE(Element(2).HasBuffer());
  EXPECT_FALSE(Element(3).HasBuffer());
  EXPECT_STREQ(Element(3).fileName.GetString(), "loop.ogg");  // kept after the release
}

TEST_F(SoundStatements, AListLoadsLineByLineIntoTheArrayAsFarAsItReaches)
{
  // Eight bits, unlike the other files, so that GetBits shows which file went into the element.
  WriteFile("a.wav", WaveWriter(8000, 8, 1).Build(Bytes(800, '\x90')));
  // Both kinds of line break are mixed. Loading starts at element 1 of four, so three of the five
  // lines find a place.
  WriteFile("list.txt", "a.wav\r\nhit.wav\nloop.ogg\nhit.wav\nlast.wav");  // the last line has no break
  SaveSounds("list.spt", {Call(CMD_SOUND_LOAD_LIST, {Se(1), S("list.txt")})});
  EXPECT_EQ(Run("list.spt"), 2);
  EXPECT_FALSE(Element(0).HasBuffer());
  EXPECT_STREQ(Element(1).fileName.GetString(), "a.wav");
  EXPECT_EQ(Element(1).GetBits(), 8);
  EXPECT_STREQ(Element(2).fileName.GetString(), "hit.wav");
  EXPECT_STREQ(Element(3).fileName.GetString(), "loop.ogg");  // the fourth line has no element left
  // No flags were set for these elements, so loading does not start them.
  EXPECT_FALSE(Element(3).CDSOUNDBUFFER::IsPlaying());
}

// The fixture's timers move only when the test fires them, so no tick passes while the script runs
// and the later fades on element 0 meet one still under way. Both are refused with false.
TEST_F(SoundStatements, AFadeInStepsToTheSoundsOwnVolumeAndRefusesASecondFade)
{
  // The target for element 0, which has no volume of its own: steps of 10 over 1000 ms.
  g_SoundVolume = 100;
  SaveSounds("fadein.spt", {
                               Call(CMD_SOUND_SET_FLAGS, {Se(0), {item::Bool(false)}, {item::Bool(true)}}),
                               Call(CMD_SOUND_SET_VOLUME, {Se(1), I(40)}),
                               Call(CMD_SOUND_LOAD_FADE_IN, {Se(0), I(1000), S("loop.ogg")}),
                               ToBool(0),
                               Call(CMD_SOUND_LOAD_FADE_IN, {Se(0), I(1000), S("hit.wav")}),
                               ToBool(1),
                               Call(CMD_SOUND_FADE_OUT, {Se(0), I(1000)}),
                               ToBool(2),
                               Call(CMD_SOUND_IS_FADING, {Se(0)}),
                               ToBool(3),
                               Call(CMD_SOUND_LOAD_FADE_IN, {Se(1), I(300), S("hit.wav")}),
                           });
  EXPECT_EQ(Run("fadein.spt"), 2);
  EXPECT_TRUE(Bool(0));
  EXPECT_FALSE(Bool(1));
  EXPECT_FALSE(Bool(2));
  EXPECT_TRUE(Bool(3));
  SOUND& s = Element(0);
  // The refused fade in named hit.wav; the element still has its first file.
  EXPECT_STREQ(s.fileName.GetString(), "loop.ogg");
  // The fade starts silent, and the first step comes with the first tick.
  EXPECT_EQ(s.CDSOUNDBUFFER::GetVolume(), 0);
  EXPECT_EQ(timers_.timers[0].period, static_cast<uint32_t>(SOUND::kFadeTickMs));
  for (int expected : FadeSteps(true, 100, 1000)) {
    ASSERT_TRUE(timers_.Fire(s.fadeTimer.load()));
    EXPECT_EQ(s.CDSOUNDBUFFER::GetVolume(), expected);
  }
  // The tenth tick reaches 100 and ends the fade.
  ASSERT_TRUE(timers_.Fire(s.fadeTimer.load()));
  EXPECT_FALSE(s.IsFading());
  EXPECT_EQ(s.fadeDone.load(), 1);
  EXPECT_EQ(s.CDSOUNDBUFFER::GetVolume(), 100);
  EXPECT_TRUE(s.IsLooping());
  // The fade of a sound with a volume of its own ends there, not at the global volume.
  SOUND& own = Element(1);
  // 40 over 300 ms is about 13.3 a tick, so the third tick gets there. The limit on i makes a fade
  // that does not end fail the check below instead of hanging the test.
  for (int i = 0; i < 3 && own.IsFading(); ++i) timers_.Fire(own.fadeTimer.load());
  EXPECT_FALSE(own.IsFading());
  EXPECT_EQ(own.CDSOUNDBUFFER::GetVolume(), 40);
}

// Each of the four elements has a case of its own: a normal fade, a negative time, nothing loaded,
// and a time of 0.
TEST_F(SoundStatements, AFadeOutEndsStoppedRewoundAndBackAtItsVolume)
{
  SaveSounds("fadeout.spt",
             {
                 Call(CMD_SOUND_SET_FLAGS, {Se(0), {item::Bool(true)}, {item::Bool(true)}}),
                 Call(CMD_SOUND_LOAD, {Se(0), S("loop.ogg")}), Call(CMD_SOUND_FADE_OUT, {Se(0), I(500)}), ToBool(0),
                 Call(CMD_SOUND_SET_FLAGS, {Se(1), {item::Bool(true)}, {item::Bool(true)}}),
                 Call(CMD_SOUND_LOAD, {Se(1), S("loop.ogg")}),
                 Call(CMD_SOUND_FADE_OUT, {Se(1), I(-20)}),             // a negative time ends the fade at once
                 Call(CMD_SOUND_FADE_OUT, {Se(2), I(500)}), ToBool(1),  // an empty element: true, nothing
                 Call(CMD_SOUND_SET_FLAGS, {Se(3), {item::Bool(true)}, {item::Bool(true)}}),
                 Call(CMD_SOUND_LOAD, {Se(3), S("loop.ogg")}),
                 Call(CMD_SOUND_FADE_OUT, {Se(3), I(0)}),  // no time: the first tick ends it
             });
  EXPECT_EQ(Run("fadeout.spt"), 2);
  EXPECT_TRUE(Bool(0));
  EXPECT_TRUE(Bool(1));
  SOUND& s = Element(0);
  // 127 is the volume the element plays at, and the fade counts down from it.
  for (int expected : FadeSteps(false, 127, 500)) {
    ASSERT_TRUE(timers_.Fire(s.fadeTimer.load()));
    EXPECT_EQ(s.CDSOUNDBUFFER::GetVolume(), expected);
    // The sound plays on through every step; only the tick after the last of them stops it.
    EXPECT_TRUE(s.CDSOUNDBUFFER::IsPlaying());
  }
  ASSERT_TRUE(timers_.Fire(s.fadeTimer.load()));
  EXPECT_FALSE(s.IsFading());
  EXPECT_FALSE(s.CDSOUNDBUFFER::IsPlaying());
  EXPECT_EQ(s.GetPlayPosition(), 0u);
  // The volume is put back once the sound has stopped, so the next play is not silent.
  EXPECT_EQ(s.CDSOUNDBUFFER::GetVolume(), 127);
  // No tick was fired for this element, so the fade was over within the statement.
  EXPECT_FALSE(Element(1).IsFading());
  EXPECT_FALSE(Element(1).CDSOUNDBUFFER::IsPlaying());
  EXPECT_EQ(Element(1).CDSOUNDBUFFER::GetVolume(), 127);
  EXPECT_FALSE(Element(2).IsFading());
  // Unlike a negative time, a time of 0 leaves the fade running until one tick has come.
  ASSERT_TRUE(Element(3).IsFading());
  timers_.Fire(Element(3).fadeTimer.load());
  EXPECT_FALSE(Element(3).IsFading());
  EXPECT_FALSE(Element(3).CDSOUNDBUFFER::IsPlaying());
}

TEST_F(SoundStatements, AReleaseDuringAFadeStopsItsTimerFirst)
{
  SaveSounds("release.spt", {
                                Call(CMD_SOUND_SET_FLAGS, {Se(0), {item::Bool(true)}, {item::Bool(true)}}),
                                Call(CMD_SOUND_LOAD, {Se(0), S("loop.ogg")}),
                                Call(CMD_SOUND_FADE_OUT, {Se(0), I(2000)}),
                                Call(CMD_SOUND_RELEASE_RANGE, {Se(0), I(1)}),
                            });
  EXPECT_EQ(Run("release.spt"), 2);
  EXPECT_FALSE(Element(0).HasBuffer());
  // A timer still alive here could tick for a sound whose buffer has been released.
  EXPECT_EQ(timers_.Alive(), 0);
}

TEST_F(SoundStatements, MissingFilesAreReportedAndTheReportCanBeSilenced)
{
  // With this set, the error report is followed by a question whether to leave out such reports
  // from then on.
  AskToContinue(true);
  WriteFile("voice.OGG", EncodeOgg(Hit(), 2, 22050));
  SaveSounds("missing.spt",
             {
                 Call(CMD_SOUND_LOAD, {Se(0), S("absent.wav")}), Call(CMD_SOUND_LOAD, {Se(1), S("absent2.wav")}),
                 Call(CMD_SOUND_LOAD, {Se(2), S("voice.OGG")}),  // ".ogg" is looked for as it is written: WAVE
             });
  // Both answerers have to exist before the run, because the boxes come up while Run is still
  // waiting for the script.
  BoxAnswerer report(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
  BoxAnswerer question(GetCurrentProcessId(), IDYES, 10000, "質問");
  EXPECT_EQ(Run("missing.spt"), 2);
  const BoxSeen seenReport = report.Wait();
  const BoxSeen seenQuestion = question.Wait();
  ASSERT_TRUE(seenReport.found);
  EXPECT_NE(seenReport.text.find("ﾌｧｲﾙ[ absent.wav ]のﾛｰﾄﾞに失敗しました"), std::string::npos) << seenReport.text;
  ASSERT_TRUE(seenQuestion.found);
  EXPECT_NE(seenQuestion.text.find("同じｴﾗｰﾒｯｾｰｼﾞをこれ以後出さないようにしますか？"), std::string::npos);
  // The yes to the question cleared this. The second and third load fail as well, but without a
  // box to answer.
  EXPECT_FALSE(g_ShowSoundLoadErrors);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Element(i).HasBuffer()) << i;
  // With the report silenced a fade-in's failure still reports, in its own words.
  SaveSounds("missingfade.spt", {Call(CMD_SOUND_LOAD_FADE_IN, {Se(0), I(100), S("gone.wav")}), ToBool(0)});
  // A new answerer is needed, since this failure is reported although the flag is off.
  BoxAnswerer fadeReport(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
  EXPECT_EQ(Run("missingfade.spt"), 2);
  const BoxSeen seenFade = fadeReport.Wait();
  ASSERT_TRUE(seenFade.found);
  // Full-width letters here, half-width ones in the load's report: the two texts are not
  // interchangeable in a search.
  EXPECT_NE(seenFade.text.find("ファイル[ gone.wav ]のロードに失敗しました"), std::string::npos);
  // True although nothing was loaded: the answer says that the fade in was not refused, not that
  // the file was found.
  EXPECT_TRUE(Bool(0));
}

// The source is released before the copy plays, so the copy can only pass with a buffer that does
// not depend on the source.
TEST_F(SoundStatements, ACopiedSoundHasABufferOfItsOwn)
{
  SaveSounds("copy.spt", {Call(CMD_SOUND_LOAD, {Se(0), S("hit.wav")})});
  EXPECT_EQ(Run("copy.spt"), 2);
  SOUND copy;
  copy.CopyFrom(Element(0));
  ASSERT_TRUE(copy.HasBuffer());
  EXPECT_NE(copy.GetBuffer(), Element(0).GetBuffer());
  EXPECT_STREQ(copy.fileName.GetString(), "hit.wav");
  Element(0).Release();
  EXPECT_TRUE(copy.CDSOUNDBUFFER::Play(false));
  EXPECT_TRUE(copy.CDSOUNDBUFFER::IsPlaying());
}

// Three ways to get a volume: element 0 follows the sound volume, element 1 as a voice follows the
// voice volume, and element 2 has its own and follows neither.
TEST_F(SoundStatements, GlobalVolumesReachEverySoundThatFollowsThem)
{
  SaveSounds("vol.spt", {
                            Call(CMD_SOUND_LOAD, {Se(0), S("hit.wav")}),
                            Call(CMD_SOUND_LOAD, {Se(1), S("hit.wav")}),
                            Call(CMD_SOUND_SET_KIND, {Se(1), I(1)}),
                            Call(CMD_SOUND_LOAD, {Se(2), S("hit.wav")}),
                            Call(CMD_SOUND_SET_VOLUME, {Se(2), I(30)}),
                        });
  EXPECT_EQ(Run("vol.spt"), 2);
  // Set after the sounds are loaded, so the new values have to reach buffers that already exist.
  g_SoundVolume = 50;
  g_VoiceVolume = 90;
  ApplyVolumeToAllSounds();
  EXPECT_EQ(Element(0).CDSOUNDBUFFER::GetVolume(), 50);
  EXPECT_EQ(Element(1).CDSOUNDBUFFER::GetVolume(), 90);
  EXPECT_EQ(Element(2).CDSOUNDBUFFER::GetVolume(), 30);
}

TEST_F(SoundStatements, ASoundPassedAsAValueNeverSharesItsBuffer)
{
  // The function plays its parameter and releases it; the caller's sound stays as it was.
  ScriptWriter callee;
  // The local is declared first and then named as the function's parameter below; the statements
  // of the function reach the passed sound through it.
  const int p = callee.Local(KIND_SOUND, Decl::Var("p"));
  const Expr param = {item::Local(KIND_SOUND, p)};
  callee.Add(stmt::Function({item::Local(KIND_SOUND, p)}));
  callee.Add(Call(CMD_SOUND_PLAY, {param, {item::Bool(true)}}));
  callee.Add(Call(CMD_SOUND_IS_PLAYING, {param}));
  callee.Add(stmt::Code(CMD_PUSH_RESULT));  // the registers into the queue, from which the read takes them
  // Kept in b0 while the function runs, because its parameter can no longer be asked once the
  // caller has control again.
  callee.Add(stmt::Evaluate(Assign({item::Global(KIND_BOOL, 0)}, {item::Result(KIND_BOOL)})));
  callee.Add(Call(CMD_SOUND_RELEASE_RANGE, {param, I(0)}));
  callee.Add(stmt::Return());
  Save("callee.spt", callee);
  // Element 0 is loaded without flags and so is silent. If it played after the call, the function
  // would have started the caller's buffer.
  SaveSounds("caller.spt", {
                               Call(CMD_SOUND_LOAD, {Se(0), S("hit.wav")}),
                               stmt::Code(CMD_CALL, {I(1), S("callee.spt"), Se(0)}),
                           });
  EXPECT_EQ(Run("caller.spt"), 2);
  EXPECT_TRUE(Bool(0));                 // the copy played
  ASSERT_TRUE(Element(0).HasBuffer());  // its release left the caller's sound alone
  EXPECT_FALSE(Element(0).CDSOUNDBUFFER::IsPlaying());
  // Playing it once more shows that the buffer is still usable, not just present.
  EXPECT_TRUE(Element(0).CDSOUNDBUFFER::Play(false));
  EXPECT_TRUE(Element(0).CDSOUNDBUFFER::IsPlaying());
}

TEST_F(SoundStatements, EveryCodeOfTheGroupIsReached)
{
  // No script runs here, so the codes have to come from statements run before this. A code added
  // to the table needs such a statement, or this fails with its name.
  for (const auto& e : CSOUNDCOMMAND::Table()) EXPECT_EQ(Reached().count(e.code), 1u) << e.name;
}

// A fade toward a global volume of 0 that takes no time ends at its first tick (it once divided
// 0 by 0 and never ended).
TEST_F(SoundStatements, AFadeOfNoTimeTowardSilenceEndsAtItsFirstTick)
{
  // With target and time both 0 the formula in FadeSteps has no usable step, so this case is
  // checked by firing a single tick and not against a list.
  g_SoundVolume = 0;
  SaveSounds("silent.spt", {
                               Call(CMD_SOUND_SET_FLAGS, {Se(0), B(true), B(true)}),
                               Call(CMD_SOUND_LOAD, {Se(0), S("loop.ogg")}),
                               Call(CMD_SOUND_FADE_OUT, {Se(0), I(0)}),
                               Call(CMD_SOUND_LOAD_FADE_IN, {Se(1), I(0), S("loop.ogg")}),
                           });
  EXPECT_EQ(Run("silent.spt"), 2);
  for (int e : {0, 1}) {
    // Even without any time the fade is still under way when the script ends; the tick below
    // finishes it.
    ASSERT_TRUE(Element(e).IsFading()) << e;
    timers_.Fire(Element(e).fadeTimer.load());
    EXPECT_FALSE(Element(e).IsFading()) << e;
    EXPECT_EQ(Element(e).CDSOUNDBUFFER::GetVolume(), 0) << e;
  }
  // A fade out ends with the sound stopped, a fade in with it playing, even at volume 0. Element 1
  // had no flags set, so the fade in itself started it.
  EXPECT_FALSE(Element(0).CDSOUNDBUFFER::IsPlaying());
  EXPECT_TRUE(Element(1).CDSOUNDBUFFER::IsPlaying());
}

// On the real multimedia timers: the moment the script sees a fade over, the fade has stopped
// its sound at the target volume, and the script plays or releases that same sound at once.
// se[1] is a voice whose global volume is 0, faded without time.
TEST_F(SoundStatements, OnTheRealTimersAFadeIsOverOnlyOnceItHasStoppedItsSound)
{
  // Takes the place of the hand-fired timers for this test, so ticks come on their own while the
  // script runs.
  UseTimers real(g_MultimediaSoundTimers);
  g_VoiceVolume = 0;
  constexpr int kRounds = 16;
  // The number serves as element and as kind. Element 0 fades over 150 ms and is played again
  // after each fade; element 1 fades without time towards 0 and is released.
  for (int e : {0, 1}) {
    ScriptWriter w;
    w.Add(stmt::Function());
    w.Add(stmt::Evaluate(Assign(G(0), I(0))));  // rounds
    w.Add(stmt::Evaluate(Assign(G(1), I(0))));  // faults seen
    w.Add(Call(CMD_SOUND_SET_KIND, {Se(e), I(e)}));
    w.Add(Call(CMD_SOUND_SET_FLAGS, {Se(e), B(true), B(true)}));
    // The index of the next statement, kept as the target for the jump at the end of a round.
    const int round = w.Count();
    w.Add(Call(CMD_SOUND_LOAD, {Se(e), S("loop.ogg")}));
    w.Add(Call(CMD_SOUND_FADE_OUT, {Se(e), I(e ? 0 : 150)}));
    // Start of the waiting loop: it asks again without a pause, so the script goes on as soon as
    // the fade is seen to be over.
    const int spin = w.Count();
    w.Add(Call(CMD_SOUND_IS_FADING, {Se(e)}));
    KeepResult(w, KIND_BOOL, 0);
    // A false condition moves two statements on, over the jump; a true one falls into it and asks
    // again.
    w.Add(stmt::If(Gb(0), 2));
    // Jumps are relative to their own statement. The count is taken before the jump is added and
    // so is the jump's own index: from statement 12 back to 8 is -4.
    w.Add(stmt::Jump(spin - w.Count()));
    // State and volume are asked straight after the loop, before anything else can change them,
    // and judged only afterwards.
    w.Add(Call(CMD_SOUND_IS_PLAYING, {Se(e)}));
    KeepResult(w, KIND_BOOL, 1);
    w.Add(Call(CMD_SOUND_GET_VOLUME, {Se(e)}));
    KeepResult(w, KIND_INT, 2);
    w.Add(stmt::If(Gb(1), 2));
    w.Add(stmt::Evaluate(Assign(G(1), Bin(G(1), I(1), OP_ADD))));  // still playing
    // At the target volume the next statement jumps over the count; at another volume that jump is
    // skipped and the fault is counted.
    w.Add(stmt::If(Bin(G(2), I(e ? 0 : 127), OP_EQUAL), 2));
    w.Add(stmt::Jump(2));
    w.Add(stmt::Evaluate(Assign(G(1), Bin(G(1), I(1), OP_ADD))));  // not yet at the target
    // Using the sound at once is the point of the round: a tick still at work on it would collide
    // with the play or the release.
    if (e) w.Add(Call(CMD_SOUND_RELEASE_RANGE, {Se(1), I(2)}));
    else w.Add(Call(CMD_SOUND_PLAY, {Se(0), B(true)}));
    w.Add(stmt::Evaluate(Assign(G(0), Bin(G(0), I(1), OP_ADD))));
    w.Add(stmt::If(Bin(G(0), I(kRounds), OP_LESS), 2));
    w.Add(stmt::Jump(round - w.Count()));
    Save("realfade.spt", w);
    // Sixteen fades of 150 ms take 2.4 s at the least, so the run is given a long limit of its
    // own.
    EXPECT_EQ(Run("realfade.spt", 10000), 2) << e;
    // All rounds have to be done, or a fault count of 0 would prove nothing.
    EXPECT_EQ(Int(0), kRounds) << e;
    EXPECT_EQ(Int(1), 0) << e << ": times a fade was seen over before it had stopped its sound at the target";
    EXPECT_FALSE(Element(e).IsFading()) << e;
  }
  // The last round ended with the release.
  EXPECT_TRUE(Element(1).IsEmpty());
}

// Damaged data inside an Ogg file is left silent: the sound loads and the stream plays.
TEST_F(SoundStatements, AnOggWithADamagedPageLoadsAndStreams)
{
  const Bytes damaged = DamageOggPage(EncodeOgg(NoiseSamples16(22050 * 5, 2, 8000), 2, 22050), 0.2);
  // Stops here if there is no damaged file to test with.
  ASSERT_FALSE(damaged.empty());
  WriteFile("gap.ogg", damaged);
  // The same file goes through two paths: loaded into an element, and played as a stream.
  SaveSounds("gap.spt", {
                            Call(CMD_SOUND_LOAD, {Se(0), S("gap.ogg")}),
                            Call(CMD_SOUND_IS_EMPTY, {Se(0)}),
                            ToBool(0),
                            Call(CMD_STREAM_PLAY, {S("gap.ogg")}),
                            Call(CMD_STREAM_IS_PLAYING),
                            ToBool(1),
                        });
  EXPECT_EQ(Run("gap.spt"), 2);
  // Not empty: the damage did not make the load fail.
  EXPECT_FALSE(Bool(0));
  EXPECT_TRUE(Bool(1));
}
