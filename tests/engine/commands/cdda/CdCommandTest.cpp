// Group 5 through writer-made statements on the script thread: the CD player sends through a fake
// MCI drive whose notifications reach the game window's procedure on the UI thread, and the fades,
// driven tick by tick, write the CD line of a fake mixer device.
#include <vector>
#include "FakeMci.h"
#include "FakeMixer.h"
#include "SoundFixture.h"
#include "commands/cdda/CddaCodes.h"
#include "commands/cdda/CdMusic.h"
#include "commands/mixer/MixerCommand.h"
#include "game/Ini.h"
#include "script/Operator.h"

using namespace halvotest;
using namespace runlooptest::ex;
using namespace soundtest;

namespace {

constexpr uint32_t kCd = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;

DWORD Tmsf(int track) { return static_cast<DWORD>(MCI_MAKE_TMSF(track, 0, 0, 0)); }

class CdStatements : public SoundCommandTest {
protected:
  void SetUp() override
  {
    SoundCommandTest::SetUp();
    SetOptions({});
    OpenMixerLines(ui_.Window(), false);
    g_CdVolume = 127;
    g_CdAudio.enabled = 1;
    g_CdAudio.track = 0;
    StartCdAudio(ui_.Window());
    ASSERT_EQ(g_CdAudio.player.GetDevice(), mci_.deviceId);
  }
  void TearDown() override
  {
    CdStopAll();
    g_CdAudio.player.Close();
    g_CdAudio.repeat = 0;
    CloseMixerLines();
    g_Ini.options.Free();
    SoundCommandTest::TearDown();
  }
  // Ticks the fade until it ends; false when it does not within the ticks.
  bool RunFade(int ticks = 1000)
  {
    for (int i = 0; i < ticks && g_CdAudio.IsFading(); ++i) timers_.Fire(g_CdAudio.fadeTimer.load());
    return !g_CdAudio.IsFading();
  }
  // The window has handled every message posted to it so far.
  void Settle()
  {
    Sleep(100);
    SendMessageA(ui_.Window(), WM_NULL, 0, 0);
    Sleep(100);
  }

  // The levels written to the CD line since the set-up.
  std::vector<int> Line()
  {
    std::vector<int> levels;
    for (uint32_t v : mixer_.Writes(kCd, MIXERCONTROL_CONTROLTYPE_VOLUME))
      levels.push_back(CMIXERCONTROL::LevelFromValue(v));
    return levels;
  }

  FakeMci mci_;
  UseMci useMci_{mci_};
  FakeMixer mixer_{{FakeMixer::Line(kCd, 2, 2, 0, 1)}};
};

}  // namespace

TEST_F(CdStatements, ARepeatingTrackPlaysAgainWhenTheWindowHearsItEnded)
{
  SaveSounds("play.spt", {
                             Call(CMD_CD_PLAY, {I(3), B(true)}),
                             Call(CMD_CD_IS_PLAYING),
                             ToBool(0),
                             Call(CMD_CD_IS_LOOPING),
                             ToBool(1),
                             Call(CMD_CD_GET_TRACK),
                             ToInt(0),
                             Call(CMD_CD_IS_ENABLED),
                             ToBool(2),
                             Call(CMD_CD_IS_FADING),
                             ToBool(3),
                         });
  EXPECT_EQ(Run("play.spt"), COMMAND_END);
  EXPECT_TRUE(Bool(0));
  EXPECT_TRUE(Bool(1));
  EXPECT_EQ(Int(0), 3);
  EXPECT_TRUE(Bool(2));
  EXPECT_FALSE(Bool(3));
  std::vector<FakeMci::COMMAND> plays = mci_.Plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].from, Tmsf(3));
  EXPECT_EQ(plays[0].to, Tmsf(4));
  EXPECT_EQ(g_CdVolume.load(), 127);  // a play leaves the volume alone
  EXPECT_TRUE(Line().empty());

  mci_.EndTrack();
  ASSERT_TRUE(runlooptest::WaitUntil([&] { return mci_.Plays().size() == 2; }));
  EXPECT_EQ(mci_.Plays().back().from, Tmsf(3));
  // Another device's notification is not the player's.
  PostMessageA(ui_.Window(), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, mci_.deviceId + 1);
  Settle();
  EXPECT_EQ(mci_.Plays().size(), 2u);

  // Played once: the end is the end. Track 5 is the disc's last: it plays to the disc's end.
  SaveSounds("once.spt", {Call(CMD_CD_PLAY, {I(5), B(false)})});
  EXPECT_EQ(Run("once.spt"), COMMAND_END);
  plays = mci_.Plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[2].from, Tmsf(5));
  EXPECT_EQ(plays[2].flags & MCI_TO, 0u);
  mci_.EndTrack();
  Settle();
  EXPECT_EQ(mci_.Plays().size(), 3u);

  SaveSounds("stop.spt", {Call(CMD_CD_STOP), Call(CMD_CD_IS_PLAYING), ToBool(0)});
  EXPECT_EQ(Run("stop.spt"), COMMAND_END);
  EXPECT_FALSE(Bool(0));
}

TEST_F(CdStatements, AFadeOutLowersTheLineTickByTickThenStopsAndRestores)
{
  SaveSounds("out.spt", {
                            Call(CMD_CD_PLAY, {I(2), B(true)}),
                            Call(CMD_CD_FADE_OUT, {I(1000)}),
                            ToBool(0),
                            Call(CMD_CD_FADE_OUT, {I(1000)}),
                            ToBool(1),
                            Call(CMD_CD_IS_FADING),
                            ToBool(2),
                        });
  EXPECT_EQ(Run("out.spt"), COMMAND_END);
  EXPECT_TRUE(Bool(0));
  EXPECT_FALSE(Bool(1));  // one fade at a time
  EXPECT_TRUE(Bool(2));
  const size_t stops = mci_.Count(MCI_STOP);
  ASSERT_TRUE(RunFade());
  const std::vector<int> line = Line();
  // 1.27 a tick from 127: about 100 ticks down to 0, then back at the volume it had.
  ASSERT_GE(line.size(), 100u);
  ASSERT_LE(line.size(), 102u);
  EXPECT_EQ(line.front(), 125);
  for (size_t i = 1; i + 1 < line.size(); ++i) EXPECT_LE(line[i], line[i - 1]) << i;
  EXPECT_EQ(line[line.size() - 2], 0);
  EXPECT_EQ(line.back(), 127);
  EXPECT_EQ(g_CdVolume.load(), 127);
  EXPECT_EQ(mci_.Count(MCI_STOP), stops + 1);
  EXPECT_EQ(g_CdAudio.player.IsPlaying(), 0);
  EXPECT_EQ(timers_.Alive(), 0);
}

TEST_F(CdStatements, AFadeInStartsItsTrackFromSilenceAndAStopRestores)
{
  g_CdVolume = 100;
  SaveSounds("in.spt", {
                           Call(CMD_CD_PLAY, {I(1), B(true)}),
                           Call(CMD_CD_FADE_IN, {I(4), I(1000), B(false)}),
                           ToBool(0),
                           Call(CMD_CD_GET_TRACK),
                           ToInt(0),
                       });
  EXPECT_EQ(Run("in.spt"), COMMAND_END);
  EXPECT_TRUE(Bool(0));
  EXPECT_EQ(Int(0), 1);  // the track of the last CdPlay
  EXPECT_EQ(mci_.Plays().back().from, Tmsf(4));
  EXPECT_EQ(g_CdAudio.repeat.load(), 0);
  EXPECT_EQ(g_CdVolume.load(), 0);
  EXPECT_EQ(Line(), std::vector<int>{0});
  for (int i = 0; i < 10; ++i) timers_.Fire(g_CdAudio.fadeTimer.load());
  EXPECT_EQ(Line().back(), 10);
  SaveSounds("stop.spt", {Call(CMD_CD_STOP), Call(CMD_CD_IS_FADING), ToBool(0)});
  EXPECT_EQ(Run("stop.spt"), COMMAND_END);
  EXPECT_FALSE(Bool(0));
  EXPECT_EQ(g_CdVolume.load(), 100);
  EXPECT_EQ(Line().back(), 100);
  EXPECT_EQ(timers_.Alive(), 0);

  // Run to its end, a fade in stays at the volume with the track playing.
  SaveSounds("full.spt", {Call(CMD_CD_FADE_IN, {I(6), I(100), B(true)})});
  EXPECT_EQ(Run("full.spt"), COMMAND_END);
  ASSERT_TRUE(RunFade());
  const std::vector<int> line = Line();
  EXPECT_EQ(line.back(), 100);
  EXPECT_EQ(line[line.size() - 2], 100);
  EXPECT_NE(g_CdAudio.player.IsPlaying(), 0);
  EXPECT_EQ(g_CdAudio.repeat.load(), 1);
}

TEST_F(CdStatements, NoTimeAndANegativeDurationEndOnTheFirstTick)
{
  for (int duration : {0, -5}) {
    SCOPED_TRACE(duration);
    const size_t written = Line().size();
    SaveSounds("zero.spt", {Call(CMD_CD_PLAY, {I(2), B(true)}), Call(CMD_CD_FADE_OUT, {I(duration)})});
    EXPECT_EQ(Run("zero.spt"), COMMAND_END);
    ASSERT_TRUE(g_CdAudio.IsFading());
    timers_.Fire(g_CdAudio.fadeTimer.load());
    EXPECT_FALSE(g_CdAudio.IsFading());
    const std::vector<int> line = Line();
    EXPECT_EQ(std::vector<int>(line.begin() + static_cast<long>(written), line.end()), (std::vector<int>{0, 127}));
    EXPECT_EQ(g_CdAudio.player.IsPlaying(), 0);
  }
}

TEST_F(CdStatements, DisabledNothingPlaysOrFades)
{
  SaveSounds("off.spt", {
                            Call(CMD_CD_PLAY, {I(2), B(true)}),
                            Call(CMD_CD_SET_ENABLED, {B(false)}),
                            Call(CMD_CD_IS_ENABLED),
                            ToBool(0),
                            Call(CMD_CD_IS_PLAYING),
                            ToBool(1),
                            Call(CMD_CD_FADE_IN, {I(3), I(100), B(true)}),
                            ToBool(2),
                            Call(CMD_CD_PLAY, {I(4), B(true)}),
                            Call(CMD_CD_FADE_OUT, {I(100)}),
                            ToBool(3),
                            Call(CMD_CD_GET_TRACK),
                            ToInt(0),
                        });
  EXPECT_EQ(Run("off.spt"), COMMAND_END);
  EXPECT_FALSE(Bool(0));
  EXPECT_FALSE(Bool(1));  // switched off, the CD stopped
  EXPECT_TRUE(Bool(2));
  EXPECT_TRUE(Bool(3));
  EXPECT_FALSE(g_CdAudio.IsFading());
  EXPECT_EQ(Int(0), 2);
  EXPECT_EQ(mci_.Plays().size(), 1u);
  EXPECT_EQ(timers_.Alive(), 0);
  EXPECT_TRUE(Line().empty());
}
