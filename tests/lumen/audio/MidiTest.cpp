// The MIDI player through a recording out port: what leaves, in which order, at which step.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>
#include <string>
#include <vector>
#include "ManualTimers.h"
#include "MidiRecorder.h"
#include "MidiWriter.h"
#include "audio/cMidi.h"
#include "audio/cSoundTimer.h"

using namespace halvotest;

namespace {

const Bytes kSysEx32 = Bytes("\xF0\x20", 2) + Bytes("\x43\x10\x4C", 3) + Bytes(28, '\x11') + "\xF7";

// Three tracks: the tempo (120 bpm, then 240 at beat 2), a program change with a running-status
// one after it and a three-note chord at beat 1, a 32-byte System Exclusive and a note at beat 3.
Bytes SampleSong()
{
  SmfWriter w;
  w.Track().Tempo(0, 500000).Tempo(960, 250000).EndOfTrack(480);
  w.Track().Event(0, Bytes("\xC0\x05", 2)).Event(0, Bytes("\x07", 1));
  w.Event(480, Bytes("\x90\x3C\x64", 3)).Event(0, Bytes("\x40\x64", 2)).Event(0, Bytes("\x43\x64", 2)).EndOfTrack();
  w.Track().Event(0, kSysEx32).Event(1440, Bytes("\x91\x30\x50", 3)).EndOfTrack();
  return w.Build();
}

Bytes Short(const char* b, size_t n) { return Bytes(b, n); }

// The first step whose position (32.32 ticks, `step` per millisecond from `from` at step `start`)
// reaches the tick.
int64_t StepReaching(int64_t tick, int64_t from, int64_t start, int64_t step)
{
  const int64_t need = (tick << 32) - from;
  return need <= 0 ? start : start + (need + step - 1) / step;
}

struct PLAYER {
  MidiRecorder port;
  ManualTimers timers;
  UseTimers useTimers{timers};
  UseMidiPort usePort{port};
  CMIDI midi;
  PLAYER()
  {
    port.player = &midi;
    EXPECT_TRUE(midi.OpenDevice());
  }
  bool Parse(const Bytes& b)
  {
    return midi.Parse(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }
};

bool IsAllNotesOff(const std::vector<MidiRecorder::MESSAGE>& m, size_t from)
{
  if (m.size() < from + 16) return false;
  for (int c = 0; c < 16; ++c) {
    if (m[from + c].bytes != Bytes(1, static_cast<char>(0xB0 + c)) + Bytes("\x7B\x00", 2)) return false;
  }
  return true;
}

}  // namespace

TEST(Midi, AFormatOneSongLeavesInOrderAtItsComputedSteps)
{
  PLAYER p;
  ASSERT_TRUE(p.Parse(SampleSong()));
  EXPECT_EQ(p.midi.GetTrackCount(), 3);
  ASSERT_TRUE(p.midi.Play(10));
  EXPECT_EQ(p.timers.Last().period, 10u);
  p.timers.FireAll(200);

  const int64_t q120 = CMIDI::StepOf(480, 500000), q240 = CMIDI::StepOf(480, 250000);
  EXPECT_EQ(q120, 4123168604);
  const int64_t chord = StepReaching(480, 0, 0, q120);
  const int64_t faster = StepReaching(960, 0, 0, q120);  // the tempo event leaves here
  const int64_t last = StepReaching(1440, faster * q120, faster, q240);
  const std::vector<MidiRecorder::MESSAGE> m = p.port.Messages();
  // Each track's empty first event takes step 0; one event a track a step.
  const std::vector<MidiRecorder::MESSAGE> want = {
      {1, Short("\xC0\x05", 2), false},
      {1, kSysEx32.substr(0, 1) + kSysEx32.substr(2), true},  // sent without its length
      {2, Short("\xC0\x07", 2), false},
      {chord, Short("\x90\x3C\x64", 3), false},
      {chord + 1, Short("\x90\x40\x64", 3), false},
      {chord + 2, Short("\x90\x43\x64", 3), false},
      {last, Short("\x91\x30\x50", 3), false},
  };
  ASSERT_GE(m.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(m[i].step, want[i].step) << i;
    EXPECT_EQ(m[i].bytes, want[i].bytes) << i;
    EXPECT_EQ(m[i].isLong, want[i].isLong) << i;
  }
  EXPECT_EQ(m[1].bytes.size(), 33u);
  // Played once: after the last event it stops itself with All Notes Off.
  EXPECT_EQ(m.size(), want.size() + 16);
  EXPECT_TRUE(IsAllNotesOff(m, want.size()));
  EXPECT_EQ(p.midi.IsPlaying(), 0);
  EXPECT_EQ(p.midi.GetState(), CMIDI::kStopped);
  EXPECT_EQ(p.timers.Alive(), 0);
}

TEST(Midi, ALoopingSongStartsAgainAndAStopRewinds)
{
  PLAYER p;
  ASSERT_TRUE(p.Parse(SampleSong()));
  ASSERT_TRUE(p.midi.PlayLoop(10));
  EXPECT_NE(p.midi.IsLooping(), 0);
  p.timers.FireAll(300);  // 3 s: the song (about 1.25 s) twice over
  std::vector<MidiRecorder::MESSAGE> m = p.port.Messages();
  int programs = 0;
  for (const MidiRecorder::MESSAGE& e : m) programs += e.bytes == Short("\xC0\x05", 2) ? 1 : 0;
  EXPECT_GE(programs, 2);
  EXPECT_NE(p.midi.IsPlaying(), 0);
  EXPECT_NE(p.midi.IsLooping(), 0);

  ASSERT_TRUE(p.midi.Stop());
  m = p.port.Messages();
  EXPECT_TRUE(IsAllNotesOff(m, m.size() - 16));
  EXPECT_EQ(p.midi.IsPlaying(), 0);
  EXPECT_FALSE(p.midi.Stop());
  p.port.Clear();
  ASSERT_TRUE(p.midi.Play(10));
  p.timers.FireAll(1);
  m = p.port.Messages();
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(m[0].bytes, Short("\xC0\x05", 2));  // from the beginning again
  EXPECT_FALSE(p.midi.Play(10));                // already playing
}

TEST(Midi, SystemExclusiveTextsAndTheMasterVolume)
{
  PLAYER p;
  EXPECT_TRUE(p.midi.SendSysExHex("F07E7F0901F7"));
  EXPECT_TRUE(p.midi.SendSysExHex(("F0" + std::string(60, 'a') + "F7" + "1").c_str()));  // 65: the last one ignored
  EXPECT_FALSE(p.midi.SendSysExHex(("F0" + std::string(62, 'a') + "F7").c_str()));       // 66
  EXPECT_TRUE(p.midi.SetMasterVolume(64));
  EXPECT_TRUE(p.midi.SetMasterVolume(300));
  const std::vector<MidiRecorder::MESSAGE> m = p.port.Messages();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].bytes, Bytes("\xF0\x7E\x7F\x09\x01\xF7", 6));
  EXPECT_EQ(m[1].bytes, Bytes("\xF0", 1) + Bytes(30, '\xAA') + "\xF7");
  EXPECT_EQ(m[2].bytes, Bytes("\xF0\x7F\x7F\x04\x01\x00\x40\xF7", 8));
  EXPECT_EQ(m[3].bytes, Bytes("\xF0\x7F\x7F\x04\x01\x00\x7F\xF7", 8));
  p.midi.Close();
  EXPECT_EQ(p.port.closes, 1);
  EXPECT_FALSE(p.midi.SetMasterVolume(64));
  EXPECT_FALSE(p.midi.AllNotesOff());
}

// This machine's mapper has no device: the open fails, songs still parse, plays do nothing.
TEST(Midi, TheMapperWithoutADevice)
{
  if (midiOutGetNumDevs() != 0) GTEST_SKIP() << "a MIDI device is present";
  CMIDI midi;
  EXPECT_FALSE(midi.OpenDevice());
  EXPECT_EQ(midi.GetOpenResult(), static_cast<uint32_t>(MIDIERR_INVALIDSETUP));
  EXPECT_FALSE(midi.HasDevice());
  const Bytes song = SampleSong();
  EXPECT_TRUE(midi.Parse(reinterpret_cast<const unsigned char*>(song.data()), static_cast<int>(song.size())));
  EXPECT_FALSE(midi.PlayLoop(10));
  EXPECT_EQ(midi.IsPlaying(), 0);
  EXPECT_EQ(midi.IsLooping(), 0);
  EXPECT_FALSE(midi.SendSysExHex("F07E7F0901F7"));
  midi.Close();
}

// The real multimedia timer: the same messages at the same steps.
TEST(Midi, TheRealTimerSendsTheSameSteps)
{
  MidiRecorder port;
  UseMidiPort use(port);
  CMIDI midi;
  port.player = &midi;
  ASSERT_TRUE(midi.OpenDevice());
  SmfWriter w;
  w.Track().Event(0, Bytes("\x90\x3C\x64", 3)).Event(96, Bytes("\x80\x3C\x00", 3)).EndOfTrack();
  const Bytes song = w.Build();
  ASSERT_TRUE(midi.Parse(reinterpret_cast<const unsigned char*>(song.data()), static_cast<int>(song.size())));
  ASSERT_TRUE(midi.Play(10));
  for (int i = 0; i < 300 && midi.IsPlaying(); ++i) Sleep(10);
  EXPECT_EQ(midi.IsPlaying(), 0);
  const std::vector<MidiRecorder::MESSAGE> m = port.Messages();
  ASSERT_EQ(m.size(), 18u);
  EXPECT_EQ(m[0].step, 1);  // after the track's empty first event
  EXPECT_EQ(m[1].step, StepReaching(96, 0, 0, CMIDI::StepOf(480, CMIDI::kDefaultTempo)));  // 120 bpm before any tempo
  EXPECT_TRUE(IsAllNotesOff(m, 2));
  midi.Close();
}

TEST(Midi, FilesItCannotPlayAreRefused)
{
  auto header = [](uint16_t format, uint16_t count, uint16_t division) {
    SmfWriter w;
    w.format = format;
    w.division = division;
    w.statedTrackCount = count;
    return w.Build();
  };
  auto track = [](const Bytes& events) {
    SmfWriter w;
    w.Track().Raw(events);
    return w.Build();
  };
  auto tracks = [](int n) {
    SmfWriter w;
    for (int i = 0; i < n; ++i) w.Track().EndOfTrack();
    return w.Build();
  };
  auto records = [](int n) {  // n records with the placeholder and the end of the track
    SmfWriter w;
    w.Track().Event(0, Bytes("\xC0\x01", 2));
    for (int i = 3; i < n; ++i) w.Event(0, Bytes("\x01", 1));
    return w.EndOfTrack().Build();
  };
  Bytes swapped = tracks(1);
  swapped[14] = 'X';
  Bytes longChunk = tracks(1);
  longChunk[21] = 9;  // the chunk says 9 bytes, 4 follow
  SmfWriter slow;     // nine of the longest deltas: past 2^31 ticks
  slow.Track().Event(0, Bytes("\x90\x3C\x64", 3));
  for (int i = 0; i < 9; ++i) slow.Event(0x0FFFFFFF, Bytes("\x3C\x00", 2));
  const Bytes pastTicks = slow.EndOfTrack().Build();
  const Bytes sysex33 = Bytes("\xF0\x21", 2) + Bytes(32, '\x11') + "\xF7";
  struct CASE {
    const char* what;
    Bytes file;
  };
  const std::vector<CASE> bad = {
      {"not a MIDI file", Bytes("RIFF") + tracks(1).substr(4)},
      {"format 2", header(2, 1, 480) + tracks(1).substr(14)},
      {"no track", header(1, 0, 480)},
      {"64 tracks", tracks(64)},
      {"SMPTE time", header(1, 1, 0xE728) + tracks(1).substr(14)},
      {"division 0", header(1, 1, 0) + tracks(1).substr(14)},
      {"another chunk", swapped},
      {"chunk past the end", longChunk},
      {"fewer tracks than said", header(1, 2, 480) + tracks(1).substr(14)},
      {"five-byte delta", track(Bytes("\x81\x81\x81\x81\x01\xFF\x2F\x00", 8))},
      {"meta past the chunk", track(Bytes("\x00\xFF\x01\x10"
                                          "abc"
                                          "\x00\xFF\x2F\x00",
                                          11))},
      {"tempo 0", track(Bytes("\x00\xFF\x51\x03\x00\x00\x00\x00\xFF\x2F\x00", 11))},
      {"tempo of two bytes", track(Bytes("\x00\xFF\x51\x02\x07\xA1\x00\xFF\x2F\x00", 10))},
      {"33 bytes of SysEx", track(Bytes(1, '\0') + sysex33 + Bytes("\x00\xFF\x2F\x00", 4))},
      {"status F1", track(Bytes("\x00\xF1\x00\x00\xFF\x2F\x00", 7))},
      {"running status first", track(Bytes("\x00\x3C\x64\x00\xFF\x2F\x00", 7))},
      {"running status after a meta only", track(Bytes("\x00\xFF\x01\x00\x00\x3C\x64\x00\xFF\x2F\x00", 11))},
      {"no end of track", track(Bytes("\x00\x90\x3C\x64", 4))},
      {"times past 32.32", pastTicks},
      {"65537 records", records(65537)},
  };
  PLAYER p;
  for (const CASE& c : bad) {
    EXPECT_FALSE(p.Parse(c.file)) << c.what;
    EXPECT_EQ(p.midi.GetTrackCount(), 0) << c.what;
  }
  // Every truncation of a good file.
  const Bytes song = SampleSong();
  for (size_t n = 0; n < song.size(); ++n) {
    EXPECT_FALSE(p.Parse(song.substr(0, n))) << n;
    EXPECT_EQ(p.midi.GetTrackCount(), 0) << n;
  }
  // The limits themselves still play.
  EXPECT_TRUE(p.Parse(tracks(63)));
  EXPECT_TRUE(p.Parse(records(65536)));
  EXPECT_EQ(p.midi.GetTrack(0).events.size(), 65536u);
  EXPECT_TRUE(p.Parse(track(Bytes("\x00\xFF\x7F\x00\x00\xFF\x2F\x00", 8))));  // an empty meta skipped
  EXPECT_FALSE(p.midi.Play(0));
}
