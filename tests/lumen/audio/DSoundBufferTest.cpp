/*
 * Checks the volume table and the behaviour of a single sound buffer: volume, play state, locking,
 * pan, frequency and the failures of an emptied object. The fixture makes a fresh 22050 Hz, 16-bit
 * stereo buffer for each of its tests. The tests drive it through the wrapper and go to the
 * DirectSound buffer behind GetBuffer() where the raw attenuation matters.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include "SoundFixture.h"
#include "audio/cWaveFile.h"

using namespace lumentest;

namespace {

class DSoundBufferTest : public SoundDeviceTest {
protected:
  void SetUp() override { ASSERT_TRUE(Device().CreateStreamBuffer(&b, InitPcmFormat(22050, 16, 2), 1)); }
  CDSOUNDBUFFER b;
};

}  // namespace

// GetVolume has to find the step again from the attenuation, so the table must rise strictly: two
// equal neighbours would make one of them read back as the other. The values are hundredths of a
// decibel, from -10000 (silence) to 0 (no attenuation).
TEST(SoundVolumeTable, RunsFromSilenceToFullVolumeWithDistinctSteps)
{
  EXPECT_EQ(g_SoundVolumeTable[0], -10000);
  EXPECT_EQ(g_SoundVolumeTable[127], 0);
  for (int v = 1; v < SOUND_VOLUME_STEPS; ++v) EXPECT_LT(g_SoundVolumeTable[v - 1], g_SoundVolumeTable[v]) << v;
}

TEST_F(DSoundBufferTest, VolumeRoundTripsAndClamps)
{
  for (int v = 0; v <= SOUND_VOLUME_MAX; ++v) {
    ASSERT_TRUE(b.SetVolume(v));
    ASSERT_EQ(b.GetVolume(), v);
  }
  // Attenuations are never above 0, so a 1 left in place would show that nothing was read.
  LONG raw = 1;
  ASSERT_TRUE(b.SetVolume(200));
  b.GetBuffer()->GetVolume(&raw);
  EXPECT_EQ(raw, 0);
  ASSERT_TRUE(b.SetVolume(-5));
  b.GetBuffer()->GetVolume(&raw);
  EXPECT_EQ(raw, -10000);
  // An attenuation that is not in the table reads back as 0.
  b.GetBuffer()->SetVolume(-1234);
  // No error is set for it, so this 0 looks the same as step 0.
  EXPECT_EQ(b.GetVolume(), 0);
  EXPECT_EQ(b.GetError(), 0);
}

TEST_F(DSoundBufferTest, PlayOnlyIfStoppedLeavesAPlayingSoundAlone)
{
  ASSERT_TRUE(b.Play(false));
  EXPECT_EQ(b.GetState(), CDSOUNDBUFFER::STATE_ONCE);
  EXPECT_TRUE(b.IsPlaying());
  EXPECT_FALSE(b.IsLooping());
  // Once playing, a play-once-only-if-stopped neither restarts nor stops it.
  EXPECT_TRUE(b.Play(true));
  EXPECT_EQ(b.GetState(), CDSOUNDBUFFER::STATE_ONCE);
  // A loop after a play once goes on from where it is.
  ASSERT_TRUE(b.PlayLoop(false));
  EXPECT_TRUE(b.IsLooping());
  EXPECT_EQ(b.GetState(), CDSOUNDBUFFER::STATE_LOOPING);
  EXPECT_TRUE(b.PlayLoop(true));
  EXPECT_TRUE(b.IsLooping());
  ASSERT_TRUE(b.Stop());
  EXPECT_FALSE(b.IsPlaying());
  // DirectSound's own Stop leaves the play cursor where it was; the wrapper's Stop also rewinds
  // it.
  EXPECT_EQ(b.GetPlayPosition(), 0u);
  EXPECT_EQ(b.GetState(), CDSOUNDBUFFER::STATE_STOPPED);
  ASSERT_TRUE(b.Play(true));
  EXPECT_TRUE(b.IsPlaying());
  b.Stop();
}

TEST_F(DSoundBufferTest, SecondLockFailsAndKeepsTheFirst)
{
  ASSERT_TRUE(b.Lock(100, 400));
  unsigned char* first = b.GetRegion(0);
  // The refused lock asks for another range, so had it touched the stored regions, the pointer or
  // the size of 400 would differ below.
  EXPECT_FALSE(b.Lock(0, 10));
  EXPECT_EQ(b.GetError(), CERRORCODE::ERR_LOCK_ALREADY);
  EXPECT_EQ(b.GetRegion(0), first);
  EXPECT_EQ(b.GetRegionSize(0), 400u);
  std::memset(first, 0x55, 400);
  ASSERT_TRUE(b.ClearLocked());
  EXPECT_EQ(first[0], 0);
  EXPECT_TRUE(b.Unlock());
  EXPECT_FALSE(b.Unlock());
  EXPECT_EQ(b.GetError(), CERRORCODE::ERR_UNLOCK_ALREADY);
  EXPECT_FALSE(b.ClearLocked());
  // A lock across the end wraps into the second region.
  ASSERT_TRUE(b.Lock(b.GetBufferBytes() - 8, 20));
  // The lock starts 8 bytes before the end and asks for 20: 8 fit there, the other 12 start at
  // byte 0.
  EXPECT_EQ(b.GetRegionSize(0), 8u);
  EXPECT_EQ(b.GetRegionSize(1), 12u);
  b.Unlock();
}

TEST_F(DSoundBufferTest, EveryOperationOfAnEmptyObjectFailsWithNullPointer)
{
  b.Release();
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.GetState(), CDSOUNDBUFFER::STATE_EMPTY);
  // Calls that return a number are compared with 0, so that 0 counts as their failure value.
  const std::pair<const char*, std::function<bool()>> calls[] = {
      {"Play", [&] { return b.Play(false); }},
      {"PlayLoop", [&] { return b.PlayLoop(false); }},
      {"Stop", [&] { return b.Stop(); }},
      {"IsPlaying", [&] { return b.IsPlaying(); }},
      {"IsLooping", [&] { return b.IsLooping(); }},
      {"SetVolume", [&] { return b.SetVolume(3); }},
      {"GetVolume", [&] { return b.GetVolume() != 0; }},
      {"Lock", [&] { return b.Lock(0, 4); }},
      {"Unlock", [&] { return b.Unlock(); }},
      {"GetPlayPosition", [&] { return b.GetPlayPosition() != 0; }},
      {"SetPan", [&] { return b.SetPan(64); }},
      {"SetFrequency", [&] { return b.SetFrequency(8000); }},
  };
  for (auto& c : calls) {
    EXPECT_FALSE(c.second()) << c.first;
    EXPECT_EQ(b.GetError(), CERRORCODE::ERR_POINTER_NULL) << c.first;
  }
  b.Release();  // releasing again only clears
}

TEST_F(DSoundBufferTest, PanAndFrequency)
{
  ASSERT_TRUE(b.SetPan(64));
  // The exact result is 63.5 and is cut to 63, so the centre does not survive a round trip.
  EXPECT_EQ(b.GetPan(), 63);  // centre 0 reads back as 10000 / 157.48
  ASSERT_TRUE(b.SetPan(0));
  EXPECT_EQ(b.GetPan(), 0);
  ASSERT_TRUE(b.SetFrequency(11025));
  EXPECT_EQ(b.GetFrequency(), 11025u);
  // DirectSound itself takes 0 as "back to the original rate"; the wrapper refuses it.
  EXPECT_FALSE(b.SetFrequency(0));
  EXPECT_EQ(b.GetError(), CDSOUNDBUFFERERROR::ERR_FREQUENCY_UNSUPPORTED);
}
