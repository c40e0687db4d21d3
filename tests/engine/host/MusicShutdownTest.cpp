// The shutdown's MIDI and CD steps, in a child (the sequence releases the whole engine): running
// fades end, the MIDI device closes, and MCI hears a stop only from a game with CD audio.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>
#include "ChildProcess.h"
#include "FakeMci.h"
#include "ManualTimers.h"
#include "MidiRecorder.h"
#include "commands/cdda/CdMusic.h"
#include "commands/midi/MidiMusic.h"
#include "commands/mixer/MixerCommand.h"
#include "game/Ini.h"

using namespace halvotest;

TEST(MusicShutdown, DISABLED_EndsTheFadesAndStopsTheCdOnlyWithTheCdByte)
{
  FakeMci mci;
  UseMci useMci(mci);
  MidiRecorder port;
  UseMidiPort usePort(port);
  ManualTimers timers;
  UseTimers useTimers(timers);
  StartMidi();
  StartCdAudio(nullptr);
  ASSERT_TRUE(g_CdAudio.player.PlayLoop(2));
  g_CdVolume = 90;
  g_CdAudio.StartFade(false, 0, 1000, false);
  g_Midi.StartFade(false, 1000);
  timers.FireAll(3);
  ASSERT_EQ(timers.Alive(), 2);
  ASSERT_LT(g_CdVolume.load(), 90);
  const size_t stops = mci.Count(MCI_STOP);

  CINI withoutCd;
  withoutCd.cdAudio = 0;
  withoutCd.Shutdown();
  EXPECT_EQ(timers.Alive(), 0);
  EXPECT_EQ(g_CdVolume.load(), 90);
  EXPECT_EQ(mci.Count(MCI_STOP), stops);
  EXPECT_EQ(port.closes, 1);
  EXPECT_FALSE(g_Midi.player.HasDevice());

  CINI withCd;
  withCd.cdAudio = 1;
  withCd.Shutdown();
  EXPECT_EQ(mci.Count(MCI_STOP), stops + 1);
  g_CdAudio.player.Close();
}

TEST(MusicShutdown, EndsTheFadesAndStopsTheCdOnlyWithTheCdByte)
{
  const ChildRun run = RunTestInChild("MusicShutdown.DISABLED_EndsTheFadesAndStopsTheCdOnlyWithTheCdByte");
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0u);
}
