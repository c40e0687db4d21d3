#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "ManualTimers.h"
#include "SoundFixture.h"
#include "SoundWriter.h"
#include "audio/cSoundStream.h"
#include "audio/cWaveFile.h"

using namespace halvotest;
using namespace lumentest;

namespace {

// `bytes` of the data repeated from its start, beginning at stream offset `from`.
Bytes Cyclic(const Bytes& data, size_t from, size_t bytes)
{
  Bytes out;
  while (out.size() < bytes) {
    const size_t at = (from + out.size()) % data.size();
    out += data.substr(at, std::min(data.size() - at, bytes - out.size()));
  }
  return out;
}

// Puts the play cursor where the test wants it: the buffer is halted first, so it stays there.
void SetCursor(CDSOUNDBUFFER& b, uint32_t at)
{
  b.GetBuffer()->Stop();
  ASSERT_EQ(b.GetBuffer()->SetCurrentPosition(at), DS_OK);
}

class WaveStreamTest : public SoundDeviceTest {
protected:
  static constexpr uint32_t kRate = 8000;  // 16-bit mono: pieces of 16000 bytes, a 32000-byte buffer
  void SetUp() override
  {
    samples = RampSamples16(kRate * 9 / 2, 1);  // 4.5 seconds
    ASSERT_TRUE(WriteFileBytes(folder / "bgm.wav", WaveWriter(kRate, 16, 1).Build(samples)));
    ASSERT_TRUE(Device().OpenWaveStream(&s, (folder / "bgm.wav").c_str(), nullptr, nullptr)) << Device().GetError();
  }
  // One tick with the cursor just inside the piece written last; answers the piece written.
  Bytes Tick()
  {
    const uint32_t from = static_cast<uint32_t>(s.GetNextWrite());
    SetCursor(s, static_cast<uint32_t>(s.GetLastWrite()) + 4);
    EXPECT_TRUE(timers.Fire(s.GetRefillTimer()));
    uint32_t n = (static_cast<uint32_t>(s.GetNextWrite()) + s.GetBufferBytes() - from) % s.GetBufferBytes();
    return ReadBack(s, from, n ? n : s.GetBufferBytes());
  }

  TempFolder folder{"stream"};
  ManualTimers timers;
  UseTimers use{timers};
  Bytes samples;
  CDWAVESTREAM s;
};

class OggStreamTest : public SoundDeviceTest {
protected:
  void Make(uint32_t frames)
  {
    const Bytes ogg = EncodeOgg(ToneSamples16(frames, 2, 22050, 330, 7000), 2, 22050);
    reference = DecodeOggReference(ogg);
    ASSERT_TRUE(WriteFileBytes(folder / "bgm.ogg", ogg));
    ASSERT_TRUE(Device().OpenOggStream(&s, (folder / "bgm.ogg").c_str(), nullptr, nullptr)) << Device().GetError();
    half = s.GetBufferBytes() / 2;
  }

  TempFolder folder{"stream"};
  ManualTimers timers;
  UseTimers use{timers};
  Bytes reference;
  COGGSTREAM s;
  uint32_t half = 0;
};

}  // namespace

TEST_F(WaveStreamTest, ALoopingStreamDeliversItsPiecesBackToBackInOrder)
{
  ASSERT_TRUE(s.PlayLooping());
  EXPECT_EQ(timers.Last().period, static_cast<uint32_t>(CDWAVESTREAM::kRefillMs));
  EXPECT_TRUE(SameBytes(ReadBack(s, 0, 16000), samples.substr(0, 16000)));
  // 1, 1, 1, 1 and 0.5 seconds, then from the start again, each where the last one ended.
  size_t streamed = 16000;
  const size_t pieces[] = {16000, 16000, 16000, 8000, 16000, 16000, 16000, 16000, 8000, 16000};
  for (size_t expected : pieces) {
    const Bytes piece = Tick();
    ASSERT_EQ(piece.size(), expected) << streamed;
    ASSERT_TRUE(SameBytes(piece, Cyclic(samples, streamed, expected))) << streamed;
    streamed += expected;
  }
  // A cursor outside the piece written last writes nothing.
  const int next = s.GetNextWrite();
  SetCursor(s, static_cast<uint32_t>(s.GetNextWrite()) + 4);
  timers.Fire(s.GetRefillTimer());
  EXPECT_EQ(s.GetNextWrite(), next);
  ASSERT_TRUE(s.Stop());
  EXPECT_EQ(timers.Alive(), 0);
  EXPECT_EQ(s.GetReadPosition(), s.GetDataStart());
  EXPECT_FALSE(s.Stop());
}

TEST_F(WaveStreamTest, DataOfAPartFrameLoopsOnWholeFrames)
{
  // The data ends one byte into a frame: that byte is never played, so every pass starts on frame 0.
  ASSERT_TRUE(WriteFileBytes(folder / "odd.wav", WaveWriter(kRate, 16, 1).Build(samples + Bytes(1, '\x7f'))));
  ASSERT_TRUE(Device().OpenWaveStream(&s, (folder / "odd.wav").c_str(), nullptr, nullptr)) << Device().GetError();
  EXPECT_EQ(s.GetDataEnd() - s.GetDataStart(), static_cast<int>(samples.size()));
  ASSERT_TRUE(s.PlayLooping());
  size_t streamed = 16000;
  const size_t pieces[] = {16000, 16000, 16000, 8000, 16000, 16000};
  for (size_t expected : pieces) {
    const Bytes piece = Tick();
    ASSERT_EQ(piece.size(), expected) << streamed;
    ASSERT_TRUE(SameBytes(piece, Cyclic(samples, streamed, expected))) << streamed;
    streamed += expected;
  }
}

TEST_F(WaveStreamTest, AStreamPlayedOnceGoesOnInSilenceUntilStopped)
{
  ASSERT_TRUE(s.PlayOnce());
  for (int i = 0; i < 4; ++i) Tick();  // the rest of the data
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Tick(), Bytes(16000, '\0'));
  s.GetBuffer()->Play(0, 0, DSBPLAY_LOOPING);
  EXPECT_TRUE(s.IsPlaying());
  ASSERT_TRUE(s.Stop());
  EXPECT_FALSE(s.IsPlaying());
  // Played again from the start.
  ASSERT_TRUE(s.PlayOnce());
  EXPECT_TRUE(SameBytes(ReadBack(s, 0, 16000), samples.substr(0, 16000)));
}

TEST_F(WaveStreamTest, AStreamWhoseTimerCannotStartIsStopped)
{
  timers.refuse = true;
  EXPECT_FALSE(s.PlayLooping());
  EXPECT_EQ(s.GetError(), CDSOUNDBUFFERERROR::ERR_TIMER_CREATE);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.GetState(), CDSOUNDBUFFER::STATE_STOPPED);
  timers.refuse = false;
  EXPECT_TRUE(s.PlayLooping());
}

TEST_F(WaveStreamTest, AStreamWhoseFileWentAwayWritesNothingAndTriesAgain)
{
  ASSERT_TRUE(s.PlayLooping());
  const std::string moved = folder / "moved.wav";
  ASSERT_TRUE(MoveFileA((folder / "bgm.wav").c_str(), moved.c_str()));
  SetCursor(s, 4);
  timers.Fire(s.GetRefillTimer());
  EXPECT_EQ(s.GetNextWrite(), 16000);
  ASSERT_TRUE(MoveFileA(moved.c_str(), (folder / "bgm.wav").c_str()));
  EXPECT_TRUE(SameBytes(Tick(), samples.substr(16000, 16000)));
}

TEST_F(OggStreamTest, ALoopingStreamShorterThanAHalfRepeatsWithoutAGap)
{
  Make(28665);  // 1.3 seconds: less than the two-second half
  ASSERT_GT(half, reference.size());
  ASSERT_TRUE(s.PlayLooping());
  EXPECT_EQ(timers.Last().period, static_cast<uint32_t>(COGGSTREAM::kRefillMs));
  EXPECT_TRUE(SameBytes(ReadBack(s, 0, half), Cyclic(reference, 0, half)));
  size_t streamed = half;
  for (int i = 0; i < 6; ++i) {
    const uint32_t writes = i % 2 ? 0 : half;  // the half the cursor has left
    SetCursor(s, i % 2 ? half + 8 : 8);
    ASSERT_TRUE(timers.Fire(s.GetRefillTimer()));
    ASSERT_TRUE(SameBytes(ReadBack(s, writes, half), Cyclic(reference, streamed, half))) << i;
    streamed += half;
  }
  // The first half was written last: a cursor still in the second half, or exactly at the
  // middle, triggers nothing.
  const Bytes before = ReadAll(s);
  SetCursor(s, half + 8);
  timers.Fire(s.GetRefillTimer());
  SetCursor(s, half);
  timers.Fire(s.GetRefillTimer());
  EXPECT_TRUE(SameBytes(ReadAll(s), before));
}

TEST_F(OggStreamTest, AStreamPlayedOnceWritesSilenceAfterItsEnd)
{
  Make(22050 * 5);  // five seconds
  ASSERT_TRUE(s.PlayOnce());
  EXPECT_TRUE(SameBytes(ReadBack(s, 0, half), reference.substr(0, half)));
  SetCursor(s, 8);
  timers.Fire(s.GetRefillTimer());
  const Bytes second = ReadBack(s, half, half);
  EXPECT_TRUE(SameBytes(second, (reference.substr(half) + Bytes(half, '\0')).substr(0, half)));
  SetCursor(s, half + 8);
  timers.Fire(s.GetRefillTimer());
  EXPECT_TRUE(SameBytes(ReadBack(s, 0, half), (reference.substr(2 * half) + Bytes(half, '\0')).substr(0, half)));
  SetCursor(s, 8);
  timers.Fire(s.GetRefillTimer());
  EXPECT_TRUE(SameBytes(ReadBack(s, half, half), Bytes(half, '\0')));
  EXPECT_TRUE(s.IsPlaying() || (s.GetBuffer()->Play(0, 0, DSBPLAY_LOOPING), s.IsPlaying()));
  EXPECT_TRUE(s.Stop());
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(OggStreamTest, StopRightAfterPlayKillsTheTimerAndRewinds)
{
  Make(30000);
  ASSERT_TRUE(s.PlayOnce());
  EXPECT_TRUE(s.IsPlaying());
  ASSERT_TRUE(s.Stop());
  EXPECT_EQ(timers.Alive(), 0);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.GetPlayPosition(), 0u);
  EXPECT_FALSE(s.Stop());
  EXPECT_EQ(s.GetError(), 0);
  // After the stop the piece starts over.
  ASSERT_TRUE(s.PlayLooping());
  EXPECT_TRUE(SameBytes(ReadBack(s, 0, 4000), reference.substr(0, 4000)));
  timers.refuse = true;
  s.Stop();
  EXPECT_FALSE(s.PlayLooping());
  EXPECT_EQ(s.GetError(), CDSOUNDBUFFERERROR::ERR_TIMER_CREATE);
  EXPECT_FALSE(s.IsPlaying());
}

// The real multimedia timers: refills happen while the streams play, and a stop or release while
// they tick leaves nothing running.
TEST(SoundStreamTimers, RealTimersRefillAndStopSynchronously)
{
  HWND window = MakeWindow(64, 64);
  CDSOUND device;
  ASSERT_TRUE(device.Create(window, CDSOUND::OPTION_SOFTWARE, nullptr));
  TempFolder folder("stream");
  ASSERT_TRUE(WriteFileBytes(folder / "a.wav", WaveWriter(8000, 16, 1).Build(RampSamples16(8000 * 5, 1))));
  ASSERT_TRUE(WriteFileBytes(folder / "a.ogg", EncodeOgg(ToneSamples16(22050 * 2, 2, 22050, 200, 6000), 2, 22050)));
  for (int round = 0; round < 3; ++round) {
    CDWAVESTREAM wave;
    COGGSTREAM ogg;
    ASSERT_TRUE(device.OpenWaveStream(&wave, (folder / "a.wav").c_str(), nullptr, nullptr));
    ASSERT_TRUE(device.OpenOggStream(&ogg, (folder / "a.ogg").c_str(), nullptr, nullptr));
    ASSERT_TRUE(wave.PlayLooping());
    ASSERT_TRUE(ogg.PlayLooping());
    // The first refill of the wave stream comes within a few ticks.
    const DWORD started = GetTickCount();
    while (wave.GetNextWrite() == 16000 && GetTickCount() - started < 5000) Sleep(20);
    EXPECT_NE(wave.GetNextWrite(), 16000);
    if (round == 1) {
      wave.Release();
      ogg.Release();
      EXPECT_TRUE(wave.IsEmpty());
    } else {
      EXPECT_TRUE(wave.Stop());
      EXPECT_TRUE(ogg.Stop());
      const int next = wave.GetNextWrite();
      Sleep(600);
      EXPECT_EQ(wave.GetNextWrite(), next);  // no tick after the stop
    }
  }
  DestroyWindow(window);
}

namespace {

// Streams whose refill the test holds running, as a refill that takes longer than a stop waits.
class HeldWaveStream : public CDWAVESTREAM {
public:
  void Hold(bool on) { m_Busy = on; }
};
class HeldOggStream : public COGGSTREAM {
public:
  void Hold(bool on) { m_Busy = on; }
};

}  // namespace

TEST_F(SoundDeviceTest, AReleaseFreesNothingWhileARefillStillRuns)
{
  TempFolder folder("stream");
  ASSERT_TRUE(WriteFileBytes(folder / "a.wav", WaveWriter(8000, 16, 1).Build(RampSamples16(8000 * 5, 1))));
  ASSERT_TRUE(WriteFileBytes(folder / "a.ogg", EncodeOgg(ToneSamples16(22050 * 2, 2, 22050, 200, 6000), 2, 22050)));
  ManualTimers timers;
  UseTimers use(timers);
  HeldWaveStream wave;
  HeldOggStream ogg;
  ASSERT_TRUE(Device().OpenWaveStream(&wave, (folder / "a.wav").c_str(), nullptr, nullptr));
  ASSERT_TRUE(Device().OpenOggStream(&ogg, (folder / "a.ogg").c_str(), nullptr, nullptr));
  ASSERT_TRUE(wave.PlayLooping());
  ASSERT_TRUE(ogg.PlayLooping());
  wave.Hold(true);
  ogg.Hold(true);
  std::atomic<int> released{0};
  std::thread releaseWave([&] {
    wave.Release();
    ++released;
  });
  std::thread releaseOgg([&] {
    ogg.Release();
    ++released;
  });
  Sleep(4600);  // far longer than a refill takes
  EXPECT_EQ(released.load(), 0);
  EXPECT_FALSE(wave.IsEmpty());
  EXPECT_EQ(wave.GetHalfSize(), 16000);
  EXPECT_TRUE(ogg.IsDecoderOpen());
  wave.Hold(false);
  ogg.Hold(false);
  releaseWave.join();
  releaseOgg.join();
  EXPECT_EQ(released.load(), 2);
  EXPECT_TRUE(wave.IsEmpty());
  EXPECT_TRUE(ogg.IsEmpty());
}
