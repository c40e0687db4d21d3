// The CD player through winmm (no CD drive here: it refuses, and nothing is left open) and through
// a fake MCI that answers as a drive with a five-track disc.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>
#include "FakeMci.h"
#include "audio/cCdAudio.h"

using namespace halvotest;

TEST(CdAudio, WithoutADriveEveryOperationFailsQuietly)
{
  CCDAUDIO cd;
  EXPECT_FALSE(cd.Open(nullptr, nullptr));
  EXPECT_NE(cd.GetError(), 0u);
  EXPECT_EQ(cd.GetDevice(), 0u);  // whatever id the refused open wrote
  EXPECT_FALSE(cd.Play(3));
  // The loop bit is taken also by a play that did not start: the game reads the track as playing.
  EXPECT_FALSE(cd.PlayLoop(3));
  EXPECT_NE(cd.IsLooping(), 0);
  EXPECT_FALSE(cd.OnNotify(1));
  EXPECT_FALSE(cd.Stop());
  EXPECT_EQ(cd.IsPlaying(), 0);
  EXPECT_FALSE(cd.Close());
}

TEST(CdAudio, OpensInTrackTimeAndPlaysATrackToTheNext)
{
  FakeMci mci;
  UseMci use(mci);
  CCDAUDIO cd;
  ASSERT_TRUE(cd.Open(nullptr, nullptr));
  EXPECT_EQ(cd.GetDevice(), mci.deviceId);
  EXPECT_EQ(cd.GetState(), CCDAUDIO::kStopped);
  std::vector<FakeMci::COMMAND> c = mci.Commands();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].message, static_cast<uint32_t>(MCI_OPEN));
  EXPECT_EQ(c[0].flags, static_cast<uintptr_t>(MCI_OPEN_TYPE | MCI_WAIT));
  EXPECT_EQ(c[1].message, static_cast<uint32_t>(MCI_SET));
  // A second open changes nothing.
  EXPECT_FALSE(cd.Open(nullptr, nullptr));
  EXPECT_EQ(mci.Commands().size(), 2u);

  ASSERT_TRUE(cd.Play(3));
  FakeMci::COMMAND play = mci.Plays().back();
  EXPECT_EQ(play.from, static_cast<DWORD>(MCI_MAKE_TMSF(3, 0, 0, 0)));
  EXPECT_EQ(play.to, static_cast<DWORD>(MCI_MAKE_TMSF(4, 0, 0, 0)));
  EXPECT_EQ(play.flags, static_cast<uintptr_t>(MCI_NOTIFY | MCI_FROM | MCI_TO));
  EXPECT_EQ(cd.GetTrack(), 3);
  EXPECT_EQ(cd.GetState(), CCDAUDIO::kPlaying);
  // The disc's last track has no next one: it plays to the end of the disc.
  ASSERT_TRUE(cd.Play(5));
  play = mci.Plays().back();
  EXPECT_EQ(play.from, static_cast<DWORD>(MCI_MAKE_TMSF(5, 0, 0, 0)));
  EXPECT_EQ(play.flags, static_cast<uintptr_t>(MCI_NOTIFY | MCI_FROM));
  // No such track on any disc: MCI is not asked.
  const size_t plays = mci.Plays().size();
  for (int track : {0, -1, 100, 256}) EXPECT_FALSE(cd.Play(track)) << track;
  EXPECT_EQ(mci.Plays().size(), plays);
  EXPECT_TRUE(cd.Close());
  EXPECT_EQ(cd.GetDevice(), 0u);
  EXPECT_EQ(mci.Count(MCI_CLOSE), 1u);
}

TEST(CdAudio, ALoopingTrackIsPlayedAgainOnlyOnItsOwnStoppedNotification)
{
  FakeMci mci;
  UseMci use(mci);
  CCDAUDIO cd;
  ASSERT_TRUE(cd.Open(nullptr, nullptr));
  ASSERT_TRUE(cd.PlayLoop(2));
  EXPECT_EQ(cd.GetState(), CCDAUDIO::kPlaying | CCDAUDIO::kLooping);
  // Still playing (a play that another replaced): not again.
  EXPECT_FALSE(cd.OnNotify(mci.deviceId));
  mci.EndTrack();
  EXPECT_FALSE(cd.OnNotify(mci.deviceId + 1));  // another device's
  EXPECT_EQ(mci.Plays().size(), 1u);
  EXPECT_TRUE(cd.OnNotify(mci.deviceId));
  ASSERT_EQ(mci.Plays().size(), 2u);
  EXPECT_EQ(mci.Plays().back().from, static_cast<DWORD>(MCI_MAKE_TMSF(2, 0, 0, 0)));
  EXPECT_NE(cd.IsLooping(), 0);
  // A stop clears the loop bit: the stop's own notification is ignored.
  EXPECT_TRUE(cd.Stop());
  EXPECT_FALSE(cd.OnNotify(mci.deviceId));
  // Played once, the end of the track is the end.
  ASSERT_TRUE(cd.Play(4));
  mci.EndTrack();
  EXPECT_FALSE(cd.OnNotify(mci.deviceId));
  EXPECT_EQ(mci.Plays().size(), 3u);
}

TEST(CdAudio, ARefusedTimeFormatClosesTheDevice)
{
  FakeMci mci;
  mci.setResult = MCIERR_UNSUPPORTED_FUNCTION;
  UseMci use(mci);
  CCDAUDIO cd;
  EXPECT_FALSE(cd.Open(nullptr, nullptr));
  EXPECT_EQ(cd.GetDevice(), 0u);
  EXPECT_EQ(mci.Count(MCI_CLOSE), 1u);
  EXPECT_EQ(cd.GetError(), static_cast<uint32_t>(MCIERR_UNSUPPORTED_FUNCTION));
  // A refused open keeps no id, though MCI wrote one.
  mci.setResult = 0;
  mci.openResult = MCIERR_CANNOT_LOAD_DRIVER;
  EXPECT_FALSE(cd.Open(nullptr, nullptr));
  EXPECT_EQ(cd.GetDevice(), 0u);
  EXPECT_FALSE(cd.Play(1));
}
