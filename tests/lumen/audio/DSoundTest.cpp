/*
 * Checks the sound device and what it loads: the saved device record, creation with fallback, the
 * buffer flag tables, wave and Ogg sounds, and streams. Most tests build a file in a temporary
 * folder, load it through the device and compare the buffer byte for byte with the source samples
 * or with libvorbisfile's own decoding. Stream refills run from a timer, which the test replaces
 * with one it fires by hand. Failed loads are also checked for their error code and for leaving
 * the object empty.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include "ManualTimers.h"
#include "SoundFixture.h"
#include "SoundWriter.h"
#include "audio/cSoundStream.h"
#include "audio/cWaveFile.h"
#include "audio/cOggSound.h"

using namespace halvotest;
using namespace lumentest;

namespace {

// dsdrv.inf field by field: magic, GUID, DSCAPS, the two text areas, score, usable, padding.
Bytes DeviceFile(const GUID& guid, const char* magic = DSDEVICEINFO::kMagic)
{
  // The record comes to 192 bytes: 16 magic, 16 GUID, 96 caps, 2 x 28 text, 4 score, then the
  // usable byte and 3 of padding.
  ByteWriter w;
  w.FixedNoNul(magic, 16);
  w.I32(static_cast<int32_t>(guid.Data1)).U16(guid.Data2).U16(guid.Data3).Raw(guid.Data4, 8);
  w.I32(96);
  // DSCAPS is 24 DWORDs with its size first. Field i holds i * 11, so a value shows which place it
  // was read from: dwFlags is field 1 and gives 11, dwReserved2 is field 23 and gives 253.
  for (int i = 1; i < 24; ++i) w.I32(i * 11);
  w.Fixed("Some device", 28).Fixed("some.drv", 28).I32(7).U8(1).U8(0).U8(0).U8(0);
  return w.Get();
}

const GUID kAbsentDevice = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

class DSoundTest : public SoundDeviceTest {};

}  // namespace

TEST(DsDeviceInfo, ReadsTheRecordFieldByField)
{
  TempFolder folder("dsdrv");
  ASSERT_TRUE(WriteFileBytes(folder / "dsdrv.inf", DeviceFile(kAbsentDevice)));
  DSDEVICEINFO info;
  ASSERT_TRUE(info.Load((folder / "dsdrv.inf").c_str()));
  EXPECT_EQ(0, std::memcmp(&info.guid, &kAbsentDevice, sizeof(GUID)));
  EXPECT_EQ(info.caps.dwSize, 96u);
  EXPECT_EQ(info.caps.dwFlags, 11u);
  EXPECT_EQ(info.caps.dwReserved2, 23u * 11u);
  EXPECT_EQ(info.score, 7);
  EXPECT_TRUE(info.usable);
  EXPECT_TRUE(info.description.IsEmpty());  // the text areas are not taken
}

TEST(DsDeviceInfo, RefusesAnyOtherMagicAndKeepsWhatAShortFileDoesNotReach)
{
  TempFolder folder("dsdrv");
  const std::string path = folder / "dsdrv.inf";
  // Spoils one of the 16 magic bytes at a time, so a comparison that stops early would let a later
  // one through. The swap between x and y makes sure that the byte really changes.
  for (int i = 0; i < 16; ++i) {
    std::string magic = DSDEVICEINFO::kMagic;
    magic[i] = magic[i] == 'x' ? 'y' : 'x';
    ASSERT_TRUE(WriteFileBytes(path, DeviceFile(kAbsentDevice, magic.c_str())));
    DSDEVICEINFO info;
    EXPECT_FALSE(info.Load(path.c_str())) << i;
    // The GUID follows the magic in the file; still 0, it shows that nothing was taken from a
    // refused record.
    EXPECT_EQ(info.guid.Data1, 0u);
  }
  // 40 bytes are 16 of magic, 16 of GUID and 8 of caps, so the file ends after dwSize and dwFlags.
  Bytes shortFile = DeviceFile(kAbsentDevice).substr(0, 40);  // the GUID and two caps fields
  ASSERT_TRUE(WriteFileBytes(path, shortFile));
  DSDEVICEINFO info;
  // Set before the load, since a 0 afterwards could not be told from a field that Load had
  // cleared.
  info.score = 99;
  ASSERT_TRUE(info.Load(path.c_str()));
  EXPECT_EQ(info.guid.Data1, kAbsentDevice.Data1);
  EXPECT_EQ(info.caps.dwFlags, 11u);
  EXPECT_EQ(info.caps.dwMinSecondarySampleRate, 0u);
  EXPECT_EQ(info.score, 99);
  EXPECT_FALSE(DSDEVICEINFO().Load((folder / "absent.inf").c_str()));
}

TEST(DSound, AnAbsentPreferredDeviceFallsBackToTheDefault)
{
  HWND window = MakeWindow(64, 64);
  DSDEVICEINFO info;
  info.guid = kAbsentDevice;
  CDSOUND device;
  ASSERT_TRUE(device.Create(window, CDSOUND::OPTION_SOFTWARE, &info)) << device.GetError();
  EXPECT_NE(device.GetDevice(), nullptr);
  EXPECT_NE(device.GetPrimary(), nullptr);
  EXPECT_EQ(device.GetError(), 0);
  // Without the software options the primary format stays as it is.
  CDSOUND plain;
  ASSERT_TRUE(plain.Create(window, 0, nullptr));
  EXPECT_FALSE(plain.SetPrimaryFormat(InitPcmFormat(44100, 16, 2)));
  EXPECT_EQ(plain.GetError(), CDSOUNDERROR::ERR_SETFORMAT_FLAG);
  // The device made with OPTION_SOFTWARE accepts the same format that the plain one refused.
  EXPECT_TRUE(device.SetPrimaryFormat(InitPcmFormat(44100, 16, 2))) << device.GetError();
  device.Release();
  EXPECT_EQ(device.GetDevice(), nullptr);
  EXPECT_FALSE(device.SetPrimaryFormat(InitPcmFormat(44100, 16, 2)));
  EXPECT_EQ(device.GetError(), CERRORCODE::ERR_POINTER_NULL);
  DestroyWindow(window);
}

TEST(DSound, FlagTablesHoldTheirLocationsAndControls)
{
  CDSOUND d;
  // The order counts as well as the values: a buffer remembers its set by index, and
  // kSecondaryFirst2dSoftware marks a place in this table.
  const uint32_t secondary[] = {0x100B4, 0x10094, 0x10034, 0x100B8, 0x10098, 0x10038, 0x100B0, 0x10090,
                                0x10030, 0x100E4, 0x100C4, 0x100A4, 0x10064, 0x10084, 0x10044, 0x10024,
                                0x10004, 0x100E8, 0x100C8, 0x100A8, 0x10068, 0x10088, 0x10048, 0x10028,
                                0x10008, 0x100E0, 0x100C0, 0x100A0, 0x10060, 0x10080, 0x10040, 0x10020};
  for (int i = 0; i < CDSOUND::kFlagSets; ++i) {
    EXPECT_EQ(d.GetSecondaryFlagSet(i), secondary[i]) << i;
    // A primary set is the secondary one without DSBCAPS_GETCURRENTPOSITION2 (0x10000) and with
    // DSBCAPS_PRIMARYBUFFER (1): 0x100B4 becomes 0xB5.
    EXPECT_EQ(d.GetPrimaryFlagSet(i), (secondary[i] & ~0x10000u) | 1u) << i;
  }
}

TEST(DSound, SecondaryBuffersTakeTheSoftwareSetsAndGlobalFocus)
{
  HWND window = MakeWindow(64, 64);
  // The two option values differ in bit 0x02 alone.
  for (unsigned options : {0x04u, 0x06u}) {
    CDSOUND device;
    ASSERT_TRUE(device.Create(window, options, nullptr));
    CDSOUNDBUFFER b;
    ASSERT_TRUE(device.CreateStreamBuffer(&b, InitPcmFormat(22050, 16, 1), 1));
    // Any set from the first 2D software one onwards is accepted, so the test does not depend on a
    // fixed index.
    EXPECT_GE(b.GetFlagSetIndex(), CDSOUND::kSecondaryFirst2dSoftware);
    // Global focus is not part of the table; it is added to the chosen set when the buffer is
    // created.
    const uint32_t focus = (options & CDSOUND::OPTION_GLOBAL_FOCUS) ? DSBCAPS_GLOBALFOCUS : 0;
    EXPECT_EQ(b.GetCreationFlags(), device.GetSecondaryFlagSet(b.GetFlagSetIndex()) | focus);
    EXPECT_EQ(b.GetState(), CDSOUNDBUFFER::STATE_STOPPED);
    // One second of 22050 Hz, 16-bit mono is 22050 x 2 = 44100 bytes, or 1000 ms.
    EXPECT_EQ(b.GetLength(), 1000);
    EXPECT_EQ(b.GetBufferBytes(), 44100u);
    // 3D was not asked for at creation.
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    EXPECT_FALSE(device.CreateBuffer(&b, d, true));
    EXPECT_EQ(device.GetError(), CDSOUNDERROR::ERR_3D_FLAG);
  }
  DestroyWindow(window);
}

TEST_F(DSoundTest, WaveEffectFromAPackHoldsExactlyTheFileSamples)
{
  TempFolder folder("dsound");
  // 22050 stereo frames of 16 bits are 88200 bytes, which is 500 ms at 44100 Hz.
  const Bytes samples = RampSamples16(22050, 2, 3);
  PackWriter pack;
  // Both waves carry the same sample bytes under different headers, one compressed in the pack and
  // one stored as it is. After the second load the channel count must change while the bytes stay
  // equal.
  pack.Add("other.bin", Bytes(100, 'o'))
      .AddCompressed("hit.wav", WaveWriter().Build(samples))
      .Add("raw.wav", WaveWriter(22050, 16, 1).Build(samples));
  ASSERT_TRUE(pack.Save(folder / "se.pak"));
  const std::string packPath = folder / "se.pak";
  CDSOUNDBUFFER b;
  ASSERT_TRUE(Device().LoadWave(&b, "hit.wav", packPath.c_str(), nullptr)) << Device().GetError();
  EXPECT_TRUE(SameBytes(ReadAll(b), samples));
  EXPECT_EQ(b.GetLength(), 500);
  EXPECT_EQ(b.GetSampleRate(), 44100);
  EXPECT_EQ(b.GetChannels(), 2);
  EXPECT_EQ(b.GetBits(), 16);
  EXPECT_STREQ(b.GetFileName().GetString(), "hit.wav");
  EXPECT_STREQ(b.GetPackName().GetString(), packPath.c_str());
  // Loading again into the same object replaces the sound.
  ASSERT_TRUE(Device().LoadWave(&b, "raw.wav", packPath.c_str(), nullptr));
  EXPECT_EQ(b.GetChannels(), 1);
  EXPECT_TRUE(SameBytes(ReadAll(b), samples));
  // A failed load leaves the object empty.
  EXPECT_FALSE(Device().LoadWave(&b, "absent.wav", packPath.c_str(), nullptr));
  EXPECT_EQ(Device().GetError(), CERRORCODE::ERR_LOAD);
  EXPECT_TRUE(b.IsEmpty());
  // A rate no buffer can play is refused before the device sees it.
  WaveWriter fast(44100, 16, 2);
  fast.rate = 0x7F002B11;
  // The byte rate stays that of 44100 Hz, 16-bit stereo (44100 x 4), so it gives no hint of the
  // odd sample rate.
  fast.byteRate = 176400;
  ASSERT_TRUE(WriteFileBytes(folder / "fast.wav", fast.Build(samples)));
  EXPECT_FALSE(Device().LoadWave(&b, (folder / "fast.wav").c_str(), nullptr, nullptr));
  EXPECT_EQ(Device().GetError(), CDSOUNDERROR::ERR_BUFFER_CREATE);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_FALSE(Device().LoadWave(nullptr, "raw.wav", packPath.c_str(), nullptr));
  EXPECT_EQ(Device().GetError(), CERRORCODE::ERR_POINTER_NULL);
}

TEST_F(DSoundTest, OggVoiceDecodesToWhatLibvorbisfileGives)
{
  TempFolder folder("dsound");
  // The last case is 4097 x 4 = 16388 bytes, a length that does not end on a 4096-byte block.
  struct {
    int rate, channels;
    uint32_t frames;
  } cases[] = {{22050, 1, 22050}, {44100, 2, 30000}, {32000, 2, 4097}};
  for (auto& c : cases) {
    const Bytes ogg =
        EncodeOgg(ToneSamples16(c.frames, static_cast<uint16_t>(c.channels), c.rate, 440, 9000), c.channels, c.rate);
    ASSERT_FALSE(ogg.empty());
    // Vorbis is lossy, so the buffer cannot be compared with the tone that went in; the reference
    // is the same Ogg data decoded by libvorbisfile.
    const Bytes reference = DecodeOggReference(ogg);
    ASSERT_TRUE(WriteFileBytes(folder / "v.ogg", ogg));
    COGGSOUND s;
    ASSERT_TRUE(Device().LoadOgg(&s, (folder / "v.ogg").c_str(), nullptr, nullptr)) << Device().GetError();
    EXPECT_EQ(s.GetBufferBytes(), reference.size()) << c.rate;
    EXPECT_TRUE(SameBytes(ReadAll(s), reference)) << c.rate;
    EXPECT_EQ(s.GetSampleRate(), c.rate);
    EXPECT_EQ(s.GetChannels(), c.channels);
    EXPECT_FALSE(s.IsDecoderOpen());  // the compressed bytes are not kept
  }
  // 22050 frames of mono: 44100 bytes, one second.
  const Bytes mono = EncodeOgg(ToneSamples16(22050, 1, 22050, 300, 5000), 1, 22050);
  ASSERT_TRUE(WriteFileBytes(folder / "m.ogg", mono));
  COGGSOUND m;
  ASSERT_TRUE(Device().LoadOgg(&m, (folder / "m.ogg").c_str(), nullptr, nullptr));
  EXPECT_EQ(m.GetBufferBytes(), 44100u);
  EXPECT_EQ(m.GetLength(), 1000);
}

TEST_F(DSoundTest, DamagedOggFailsCleanly)
{
  TempFolder folder("dsound");
  const Bytes ogg = EncodeOgg(ToneSamples16(8000, 2, 44100, 440, 9000), 2, 44100);
  // An empty file still counts as found and fails as bad Ogg data; ERR_LOAD is left for the file
  // that is absent, checked after the loop.
  struct {
    const char* what;
    Bytes bytes;
    int code;
  } cases[] = {
      {"not Ogg", Bytes(500, 'q'), CDSOUNDERROR::ERR_OGG_CALLBACK_OPEN},
      {"headers cut", ogg.substr(0, 60), CDSOUNDERROR::ERR_OGG_CALLBACK_OPEN},
      {"empty", Bytes(), CDSOUNDERROR::ERR_OGG_CALLBACK_OPEN},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(WriteFileBytes(folder / "bad.ogg", c.bytes));
    COGGSOUND s;
    EXPECT_FALSE(Device().LoadOgg(&s, (folder / "bad.ogg").c_str(), nullptr, nullptr)) << c.what;
    EXPECT_EQ(Device().GetError(), c.code) << c.what;
    EXPECT_TRUE(s.IsEmpty()) << c.what;
    // The stream has its own way of opening the file, so it gets the same damaged bytes and must
    // end up empty too.
    COGGSTREAM stream;
    EXPECT_FALSE(Device().OpenOggStream(&stream, (folder / "bad.ogg").c_str(), nullptr, nullptr)) << c.what;
    EXPECT_TRUE(stream.IsEmpty()) << c.what;
  }
  // The temporary object lives until the end of the full expression, so it outlasts the call.
  EXPECT_FALSE(Device().LoadOgg(&*std::make_unique<COGGSOUND>(), (folder / "absent.ogg").c_str(), nullptr, nullptr));
  EXPECT_EQ(Device().GetError(), CERRORCODE::ERR_LOAD);
}

// Damage inside an Ogg file ends the sound there: the sound loads, a stream plays, and what
// follows the damage is silence (a loop starts over instead).
TEST_F(DSoundTest, DamageInsideAnOggIsLeftSilent)
{
  TempFolder folder("dsound");
  const Bytes ogg = EncodeOgg(NoiseSamples16(44100 * 3, 2, 9000), 2, 44100);
  const Bytes late = DamageOggPage(ogg, 0.4);
  ASSERT_FALSE(late.empty());
  const Bytes beforeLate = DecodeOggReference(late);  // libvorbisfile alone stops at the damage
  // 44100 x 4 / 2 is half a second of this sound: enough must decode before the damage for the
  // comparison to cover real audio.
  ASSERT_GT(beforeLate.size(), 44100u * 4 / 2);
  ASSERT_TRUE(WriteFileBytes(folder / "late.ogg", late));
  COGGSOUND s;
  ASSERT_TRUE(Device().LoadOgg(&s, (folder / "late.ogg").c_str(), nullptr, nullptr)) << Device().GetError();
  const Bytes heard = ReadAll(s);
  // The buffer is longer than what could be decoded, and the rest of it has to be zeros, which is
  // silence in 16-bit PCM.
  ASSERT_GT(heard.size(), beforeLate.size());
  EXPECT_TRUE(SameBytes(heard, beforeLate + Bytes(heard.size() - beforeLate.size(), '\0')));
  // A stream whose first half holds the damage.
  const Bytes early = DamageOggPage(ogg, 0.1);
  const Bytes beforeEarly = DecodeOggReference(early);
  ASSERT_TRUE(WriteFileBytes(folder / "early.ogg", early));
  COGGSTREAM stream;
  ASSERT_TRUE(Device().OpenOggStream(&stream, (folder / "early.ogg").c_str(), nullptr, nullptr));
  const uint32_t half = stream.GetBufferBytes() / 2;
  // The damage must fall inside the first half, or the first fill would never meet it.
  ASSERT_LT(beforeEarly.size(), half);
  ManualTimers timers;
  // Must be in place before the stream plays, so that the refill timer started there is one the
  // test can fire.
  UseTimers use(timers);
  ASSERT_TRUE(stream.PlayOnce()) << stream.GetError();
  EXPECT_TRUE(SameBytes(ReadBack(stream, 0, half), beforeEarly + Bytes(half - beforeEarly.size(), '\0')));
  // The refill after it writes silence: the decoder is not driven on past the damage.
  stream.GetBuffer()->Stop();
  // The buffer is stopped first, so the cursor stays at byte 8. That lies in the first half, so
  // the fired refill writes the second.
  ASSERT_EQ(stream.GetBuffer()->SetCurrentPosition(8), DS_OK);
  ASSERT_TRUE(timers.Fire(stream.GetRefillTimer()));
  EXPECT_EQ(ReadBack(stream, half, half), Bytes(half, '\0'));
  ASSERT_TRUE(stream.Stop());
  ASSERT_TRUE(stream.PlayLooping()) << stream.GetError();
  // A loop goes back to the start where the damage begins, with no silence between. The expected
  // half is therefore the decodable part repeated and cut to length.
  Bytes looped;
  while (looped.size() < half) looped += beforeEarly;
  EXPECT_TRUE(SameBytes(ReadBack(stream, 0, half), looped.substr(0, half)));
  // Released while the manual timers still exist: locals are destroyed in reverse order, so the
  // stream, declared earlier, would otherwise outlive them.
  stream.Release();
}

TEST_F(DSoundTest, WaveStreamsNeedFourSecondsOfPcmStoredAsItIs)
{
  TempFolder folder("dsound");
  const uint32_t rate = 8000;  // 16-bit mono: 16000 bytes a second
  // 4000 ms give 32000 frames, or 64000 bytes; 3999 ms give 31992 frames, or 63984 bytes. The two
  // files sit on either side of the limit, and exactly four seconds is accepted.
  auto file = [&](uint32_t ms) { return WaveWriter(rate, 16, 1).Build(RampSamples16(rate * ms / 1000, 1)); };
  PackWriter pack;
  // The compressed wave lasts five seconds, so its length cannot be the reason it is refused. The
  // same goes for the ADPCM file below.
  pack.Add("long.wav", file(4000)).AddCompressed("packed.wav", file(5000));
  ASSERT_TRUE(pack.Save(folder / "bgm.pak"));
  const std::string packPath = folder / "bgm.pak";
  ASSERT_TRUE(WriteFileBytes(folder / "short.wav", file(3999)));
  WaveWriter adpcm(rate, 16, 1);
  adpcm.formatTag = 2;
  ASSERT_TRUE(WriteFileBytes(folder / "adpcm.wav", adpcm.Build(RampSamples16(rate * 5, 1))));
  CDWAVESTREAM s;
  EXPECT_FALSE(Device().OpenWaveStream(&s, (folder / "short.wav").c_str(), nullptr, nullptr));
  EXPECT_EQ(Device().GetError(), CDSOUNDERROR::ERR_STREAM_LENGTH);
  EXPECT_FALSE(Device().OpenWaveStream(&s, (folder / "adpcm.wav").c_str(), nullptr, nullptr));
  EXPECT_FALSE(Device().OpenWaveStream(&s, "packed.wav", packPath.c_str(), nullptr));
  EXPECT_TRUE(s.IsEmpty());
  ASSERT_TRUE(Device().OpenWaveStream(&s, "long.wav", packPath.c_str(), nullptr)) << Device().GetError();
  // The buffer holds two seconds, 2 x 16000 bytes, in halves of one second.
  EXPECT_EQ(s.GetBufferBytes(), 32000u);
  EXPECT_EQ(s.GetHalfSize(), 16000);
  EXPECT_STREQ(s.GetSourceFile().GetString(), packPath.c_str());
  // The offsets count from the start of the pack, which the stream reads directly. long.wav was
  // added first, so it begins where the directory of two entries ends, and its samples follow a
  // 44-byte wave header.
  EXPECT_EQ(s.GetDataStart(), static_cast<int>(PackWriter::DirectoryEnd(2)) + 44);
  EXPECT_EQ(s.GetDataEnd(), s.GetDataStart() + 64000);
  EXPECT_EQ(s.GetState(), CDSOUNDBUFFER::STATE_STOPPED);
}
