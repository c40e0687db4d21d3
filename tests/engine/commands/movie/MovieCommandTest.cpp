// Group 14 through writer-made statements run by the run loop: the movie opened on the fixture's UI
// thread by request 14 (the renderer the options choose), the repaint timer driven by the test.
#include <gtest/gtest.h>
#include "ManualTimers.h"
#include "MovieWriter.h"
#include "RunLoopFixture.h"
#include "bridge/RequestChannel.h"
#include "commands/movie/MovieCodes.h"
#include "commands/movie/MovieCommand.h"
#include "game/Environment.h"
#include "script/Operator.h"
#include "video/cMoviePlayer.h"

using namespace halvotest;
using namespace runlooptest::ex;

namespace {

// Fixture that runs movie statements as small scripts and reads their results from b0 and b1. A
// tick happens just when a test calls Fire on timers_, so a test decides how far the repaint gets.
class MovieCommandTest : public runlooptest::RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    // The renderer is chosen from the options at open, so each test starts from none set, which
    // gives the NOVMR renderer.
    SetOptions({});
    g_RequestChannel.SetHandler(REQUEST_MOVIEOPEN, HandleMovieOpenRequest);
    g_Environment.folders.movie = folder_.Path().c_str();
    ASSERT_TRUE(WriteFileBytes(folder_ / "redblue.avi", RedBlueMovie()));
  }
  void TearDown() override
  {
    // Stops first, while the request handler, ui_ and timers_ are still there; the members are
    // destroyed after TearDown returns.
    CMOVIECOMMAND::Stop();
    g_RequestChannel.SetHandler(REQUEST_MOVIEOPEN, nullptr);
    g_Environment.folders.movie.Clear();
    SetOptions({});
    RunLoopTest::TearDown();
  }
  // MovieOpen of the name into b0.
  int Open(const char* movie)
  {
    // The counter is shared with RunThenAskPlaying, so a test gets open1.spt, then2.spt, open3.spt
    // and so on.
    const std::string name = "open" + std::to_string(++runs_) + ".spt";
    ScriptWriter w;
    w.Add(Code(CMD_MOVIE_OPEN, {S(movie)}));
    KeepResult(w, KIND_BOOL, 0);
    Save(name, w);
    return Run(name);
  }
  // MovieIsPlaying after the statements, into b1.
  int RunThenAskPlaying(const std::vector<Statement>& statements)
  {
    // Each run its own script: the script list keeps a loaded one by its name.
    const std::string name = "then" + std::to_string(++runs_) + ".spt";
    ScriptWriter w;
    for (const Statement& s : statements) w.Add(s);
    // Asked last, so b1 holds the state after all the given statements and not between them.
    w.Add(Code(CMD_MOVIE_IS_PLAYING, {}));
    KeepResult(w, KIND_BOOL, 1);
    Save(name, w);
    return Run(name);
  }

  int runs_ = 0;
  runlooptest::UiThread ui_;
  ManualTimers timers_;
  // Must be declared after timers_: members are built in this order and destroyed in reverse, so
  // the list it refers to outlives it.
  UseTimers useTimers_{timers_};
};

}  // namespace

TEST_F(MovieCommandTest, MoviePlayTwiceStartsOneTimerAndAReplayKeepsIt)
{
  Open("redblue.avi");
  EXPECT_TRUE(Bool(0));
  // Both plays stand in one script, so the second one meets a movie that is already playing and
  // must not add a timer.
  RunThenAskPlaying({Code(CMD_MOVIE_PLAY, {}), Code(CMD_MOVIE_PLAY, {})});
  EXPECT_TRUE(Bool(1));
  ASSERT_EQ(timers_.timers.size(), 1u);
  EXPECT_EQ(timers_.Last().period, 50u);
  // The stored value is the timer's id, the same 1 that Fire takes below; 0 stands for no timer.
  EXPECT_EQ(g_MoviePollTimer.load(), 1u);
  // The repaint runs on its tick; the end stops the movie there.
  EXPECT_TRUE(timers_.Fire(1));
  EXPECT_EQ(g_MoviePollBusy.load(), 0);
  // Each poll fires a tick by hand, because the end of the movie is noticed in the tick. IsRunning
  // turns false there, yet the timer stays alive for the replay below.
  EXPECT_TRUE(runlooptest::WaitUntil(
      [this] {
        timers_.Fire(1);
        return !g_MoviePlayer.IsRunning();
      },
      6000));
  // Played again after its end, without a stop between: still the one timer.
  RunThenAskPlaying({Code(CMD_MOVIE_PLAY, {})});
  EXPECT_TRUE(Bool(1));
  EXPECT_EQ(timers_.timers.size(), 1u);
  EXPECT_EQ(timers_.Alive(), 1);
  RunThenAskPlaying({Code(CMD_MOVIE_STOP, {})});
  EXPECT_FALSE(Bool(1));
  // An explicit stop goes further than the movie's end: the timer dies, its id returns to 0 and no
  // renderer is left in use.
  EXPECT_EQ(timers_.Alive(), 0);
  EXPECT_EQ(g_MoviePollTimer.load(), 0u);
  EXPECT_EQ(g_MoviePlayer.InUse(), nullptr);
}

TEST_F(MovieCommandTest, OptionsTwoAndThreeChooseTheRenderer)
{
  // With both options set, 2 wins over 3.
  const struct {
    std::initializer_list<int> options;
    int renderer;
  } cases[] = {
      {{}, CMOVIEPLAYER::RENDERER_NOVMR},
      {{2}, CMOVIEPLAYER::RENDERER_VMR7},
      {{3}, CMOVIEPLAYER::RENDERER_VMR9},
      {{2, 3}, CMOVIEPLAYER::RENDERER_VMR7},
  };
  for (const auto& c : cases) {
    SetOptions(c.options);
    Open("redblue.avi");
    EXPECT_TRUE(Bool(0)) << c.renderer;
    const CMOVIECOMMON* inUse = g_MoviePlayer.InUse();
    // The renderer constant indexes this array, so its order must follow the constants' values.
    // With no renderer in use every cast gives null and the check fails.
    const bool kind[] = {dynamic_cast<const CNOVMR*>(inUse) != nullptr, dynamic_cast<const CVMR7*>(inUse) != nullptr,
                         dynamic_cast<const CVMR9*>(inUse) != nullptr};
    EXPECT_TRUE(kind[c.renderer]) << c.renderer;
  }
}

// The set and get mappings of the volume are not inverse.
TEST_F(MovieCommandTest, MovieGetValueReadsTheRenderersVolumeBack)
{
  // Only the ends come back unchanged here; 48 reads back as 102 and 24 as 89.
  const struct {
    int set, got;
  } cases[] = {{48, 102}, {24, 89}, {127, 127}, {0, 0}};
  Open("redblue.avi");
  for (const auto& c : cases) {
    ScriptWriter w;
    w.Add(Code(CMD_MOVIE_SET_VOLUME, {I(c.set)}));
    w.Add(Code(CMD_MOVIE_GET_VALUE, {}));
    KeepResult(w, KIND_INT, 0);
    const std::string name = "volume" + std::to_string(c.set) + ".spt";
    Save(name, w);
    Run(name);
    EXPECT_EQ(Int(0), c.got) << c.set;
  }
}

TEST_F(MovieCommandTest, MovieOpenEndsTheRepaintTimerBeforeTheOldMovieGoes)
{
  Open("redblue.avi");
  RunThenAskPlaying({Code(CMD_MOVIE_PLAY, {})});
  EXPECT_TRUE(Bool(1));
  EXPECT_EQ(timers_.Alive(), 1);
  // No stop in between: the open itself must end the timer, or a tick could repaint a movie that
  // is gone. The new movie is open but does not run yet.
  Open("redblue.avi");
  EXPECT_TRUE(Bool(0));
  EXPECT_EQ(timers_.Alive(), 0);
  EXPECT_EQ(g_MoviePollTimer.load(), 0u);
  EXPECT_FALSE(g_MoviePlayer.IsRunning());
}

TEST_F(MovieCommandTest, WithoutAMovieTheStatementsDoNothing)
{
  ScriptWriter w;
  w.Add(Code(CMD_MOVIE_STOP, {}));
  w.Add(Code(CMD_MOVIE_PLAY, {}));
  w.Add(Code(CMD_MOVIE_GET_VALUE, {}));
  KeepResult(w, KIND_INT, 0);
  w.Add(Code(CMD_MOVIE_IS_PLAYING, {}));
  KeepResult(w, KIND_BOOL, 1);
  Save("none.spt", w);
  // Preset to -1, so the 0 expected below must have been written by the get statement.
  Int(0) = -1;
  EXPECT_EQ(Run("none.spt"), COMMAND_END);
  EXPECT_EQ(Int(0), 0);
  EXPECT_FALSE(Bool(1));
  EXPECT_EQ(g_MoviePlayer.InUse(), nullptr);
}

// The prefix keeps this out of a normal run, since the report ends it; the test below runs it by
// name. 128 is one past 127, which the volume test accepts.
TEST_F(MovieCommandTest, DISABLED_VolumeOutOfRange)
{
  ScriptWriter w;
  w.Add(Code(CMD_MOVIE_SET_VOLUME, {I(128)}));
  Save("loud.spt", w);
  Run("loud.spt");
}

TEST(MovieCommandRange, AVolumeOf128IsRefusedByTheRangeReport)
{
  // The name is a plain string, so renaming the disabled test means changing it here too.
  runlooptest::ExpectFatalReport("MovieCommandTest.DISABLED_VolumeOutOfRange", "1 番目の引数は設定範囲を超えています");
}
