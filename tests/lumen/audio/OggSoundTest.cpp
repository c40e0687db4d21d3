/*
 * Checks COGGSOUND's decoding against a reference decode of the same Ogg bytes held in memory. The
 * fixture encodes a tone for each test; Open then makes a buffer of the wanted size and starts the
 * decoder, and Decode fills a range and reads it back. Decode needs Open first. The last test
 * leaves the decoder out and calls the memory callbacks directly.
 */
#include <gtest/gtest.h>
#include "SoundFixture.h"
#include "SoundWriter.h"
#include "audio/cWaveFile.h"
#include "audio/cOggSound.h"

using namespace halvotest;
using namespace lumentest;

namespace {

class OggSoundTest : public SoundDeviceTest {
protected:
  void SetUp() override
  {
    // Vorbis is lossy, so fills are compared with a decode of the file and not with the tone's
    // samples.
    ogg = EncodeOgg(ToneSamples16(3000, 2, 22050, 500, 8000), 2, 22050);
    reference = DecodeOggReference(ogg);
    ASSERT_GT(reference.size(), 10000u);
  }
  // A buffer of `bytes` with the decoder opened over the file.
  void Open(uint32_t bytes)
  {
    WAVEFORMATEX f = InitPcmFormat(22050, 16, 2);
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = &f;
    ASSERT_TRUE(Device().CreateBuffer(&s, d, false));
    s.SetMemorySource(reinterpret_cast<unsigned char*>(&ogg[0]), static_cast<int32_t>(ogg.size()), false);
    ASSERT_TRUE(s.OpenDecoder());
  }
  // Decoding goes on from where the decoder stands. The lock is released before ReadBack, which
  // takes its own.
  Bytes Decode(bool loop, uint32_t offset, uint32_t bytes, bool* result = nullptr)
  {
    EXPECT_TRUE(s.Lock(offset, bytes));
    const bool ok = s.DecodeIntoLock(loop);
    if (result) *result = ok;
    s.Unlock();
    return ReadBack(s, offset, bytes);
  }

  // Declared before s, so the bytes whose address Open hands to s outlive it.
  Bytes ogg, reference;
  COGGSOUND s;
};

}  // namespace

TEST_F(OggSoundTest, CountsItsFramesAndRewinds)
{
  Open(4000);
  EXPECT_EQ(s.CountFrames(), static_cast<int64_t>(reference.size() / 4));
  EXPECT_TRUE(SameBytes(Decode(false, 0, 4000), reference.substr(0, 4000)));
}

TEST_F(OggSoundTest, AFillBeyondTheStreamEndsInSilenceOrRepeatsWhenLooping)
{
  // With a reference of 12000 bytes this makes 25000: one pass and 13000 bytes of silence, or,
  // looping, two passes and 1000 bytes of a third.
  const uint32_t size = static_cast<uint32_t>(reference.size()) * 2 + 1000;
  Open(size);
  const Bytes once = Decode(false, 0, size);
  EXPECT_EQ(once.substr(0, reference.size()), reference);
  EXPECT_EQ(once.substr(reference.size()), Bytes(size - reference.size(), '\0'));
  // The first fill used up the stream; reopening starts it from the beginning.
  s.CloseDecoder();
  ASSERT_TRUE(s.OpenDecoder());
  const Bytes looped = Decode(true, 0, size);
  const Bytes expected = (reference + reference + reference).substr(0, size);
  EXPECT_TRUE(SameBytes(looped, expected));
}

TEST_F(OggSoundTest, AFillAcrossTheBufferEndGoesOnInTheSecondRegion)
{
  const uint32_t size = 8000;
  Open(size);
  const Bytes filled = Decode(false, 6000, 4000);  // 2000 bytes at the end, 2000 at the start
  EXPECT_TRUE(SameBytes(filled, reference.substr(0, 4000)));
}

TEST_F(OggSoundTest, MemoryCallbacksStayInsideTheData)
{
  Open(4000);
  s.CloseDecoder();
  const long size = static_cast<long>(ogg.size());
  char b[16];
  EXPECT_EQ(COGGSOUND::OggMemorySeek(&s, 0, SEEK_END), 0);
  EXPECT_EQ(COGGSOUND::OggMemoryTell(&s), size);
  EXPECT_EQ(COGGSOUND::OggMemoryRead(b, 1, sizeof b, &s), 0u);
  EXPECT_EQ(COGGSOUND::OggMemorySeek(&s, -4, SEEK_CUR), 0);
  EXPECT_EQ(COGGSOUND::OggMemoryRead(b, 1, sizeof b, &s), 4u);
  EXPECT_EQ(Bytes(b, 4), ogg.substr(ogg.size() - 4));
  // Before the start or past the end: refused, the position stays.
  EXPECT_EQ(COGGSOUND::OggMemorySeek(&s, -1, SEEK_SET), -1);
  EXPECT_EQ(COGGSOUND::OggMemorySeek(&s, 1, SEEK_END), -1);
  // An offset of -2^32 cut to 32 bits would be 0 and pass as a seek that moves nothing.
  EXPECT_EQ(COGGSOUND::OggMemorySeek(&s, -(static_cast<ogg_int64_t>(1) << 32), SEEK_CUR), -1);
  EXPECT_EQ(COGGSOUND::OggMemoryTell(&s), size);
  EXPECT_EQ(COGGSOUND::OggMemorySeek(&s, 2, SEEK_SET), 0);
  EXPECT_EQ(COGGSOUND::OggMemoryRead(b, 1, 2, &s), 2u);
  EXPECT_TRUE(SameBytes(Bytes(b, 2), ogg.substr(2, 2)));
  EXPECT_EQ(COGGSOUND::OggMemoryClose(&s), 0);
}
