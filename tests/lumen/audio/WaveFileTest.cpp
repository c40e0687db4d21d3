/*
 * Checks CWAVEFILE against byte images built in memory. A table of good and broken files goes
 * through three routes: Parse on the bytes, ReadHeader on the same bytes as a plain file, and
 * ReadHeader on them as a pack member, and all three must accept or refuse alike. Other tests
 * cover Load from disk and from packs, the PCM format record, and an image that is created,
 * reversed, saved and loaded again. Files go to a TempFolder that each test makes for itself.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "GameWriter.h"
#include "SoundFixture.h"
#include "SoundWriter.h"
#include "audio/cWaveFile.h"

using namespace halvotest;
using lumentest::SameBytes;

namespace {

// One input with its expected outcome. When ok is false the numbers are not compared, so those
// rows carry zeros.
struct PARSECASE {
  const char* what;
  Bytes file;
  bool ok;
  int headerSize;
  uint32_t dataSize;
  int lengthMs;
};

// Starts from 16-bit stereo at 44100 Hz, which gives 4 bytes a frame and 176400 bytes a second.
// The expected lengths below rest on that rate.
WaveWriter Writer(uint32_t fmt = 16)
{
  WaveWriter w(44100, 16, 2);
  w.formatChunkSize = fmt;
  return w;
}

std::vector<PARSECASE> ParseCases()
{
  std::vector<PARSECASE> cases;
  const Bytes second = RampSamples16(44100, 2);
  // 44 header bytes are 12 for RIFF, 8 + 16 for the format chunk and 8 for the data chunk's name
  // and size. 176400 bytes at 176400 a second last 1000 ms.
  cases.push_back({"16-byte format, data right after", Writer().Build(second), true, 44, 176400, 1000});
  WaveWriter fact = Writer(18);
  fact.chunksBeforeData.push_back({"fact", Bytes("\x10\x00\x00\x00", 4)});
  // The header grows to 12 + (8 + 18) + (8 + 4) + 8 = 58 bytes. 400 bytes last 2.27 ms, and the
  // length is cut to 2.
  cases.push_back({"18-byte format and a fact chunk", fact.Build(Bytes(400, '\1')), true, 58, 400, 2});
  // "d", "da", "dat" just before the chunk do not hide it.
  WaveWriter partial = Writer();
  partial.chunksBeforeData.push_back({"junk", Bytes("xxd"
                                                    "da"
                                                    "dat",
                                                    7)});
  Bytes p = partial.Build(Bytes(8, '\2'));
  // The 8 sample bytes end the file, so the header is whatever precedes them. They last under a
  // millisecond, hence length 0.
  cases.push_back({"partial names before data", p, true, static_cast<int>(p.size()) - 8, 8, 0});
  WaveWriter mono(22050, 8, 1);
  // One byte a frame gives 22050 bytes a second, so 11025 bytes last 500 ms.
  cases.push_back({"8-bit mono", mono.Build(Bytes(11025, '\x80')), true, 44, 11025, 500});

  Bytes notRiff = Writer().Build(second);
  notRiff[0] = 'X';
  cases.push_back({"not RIFF", notRiff, false, 0, 0, 0});
  cases.push_back({"format chunk of 14 bytes", Writer(14).Build(Bytes(16, 0)), false, 0, 0, 0});
  Bytes huge = Writer().Build(Bytes(16, 0));
  // Offset 16 holds the format chunk's size, after the 12 RIFF bytes and the 4-byte chunk name. A
  // size this near INT_MAX also overflows an int once an offset is added to it.
  PatchI32(huge, 16, 0x7FFFFFF0);
  cases.push_back({"format chunk beyond the file", huge, false, 0, 0, 0});
  Bytes noData = Writer().Build(Bytes());
  // With no samples the file ends in the data chunk's name and size, so cutting 8 bytes removes
  // the whole chunk.
  noData.resize(noData.size() - 8);
  cases.push_back({"no data chunk", noData, false, 0, 0, 0});
  WaveWriter longer = Writer();
  // One byte more than the 999 that follow, the smallest excess there can be.
  longer.statedDataSize = 1000;
  cases.push_back({"data size beyond the bytes", longer.Build(Bytes(999, 0)), false, 0, 0, 0});
  Bytes headerOnly = Writer().Build(Bytes());
  // Leaves the chunk name and only two of the four size bytes.
  headerOnly.resize(headerOnly.size() - 2);
  cases.push_back({"data chunk without its size", headerOnly, false, 0, 0, 0});
  WaveWriter noRate = Writer();
  noRate.byteRate = 0;
  noRate.rate = 0;
  cases.push_back({"byte rate 0", noRate.Build(Bytes(16, 0)), false, 0, 0, 0});
  cases.push_back({"shorter than a header", Bytes("RIFF\0\0\0\0WAVE", 12), false, 0, 0, 0});
  return cases;
}

// Shared by the memory and the plain file route. It leaves the sample bytes alone, since they are
// compared only after Parse.
void ExpectParsed(const CWAVEFILE& w, const PARSECASE& c)
{
  EXPECT_EQ(w.GetHeaderSize(), c.headerSize) << c.what;
  EXPECT_EQ(w.GetSampleBytes(), c.dataSize) << c.what;
  EXPECT_EQ(w.GetLength(), c.lengthMs) << c.what;
  ASSERT_NE(w.GetFormat(), nullptr) << c.what;
}

}  // namespace

TEST(WaveFile, ParseAndHeaderReadAgreeOnEveryCase)
{
  TempFolder folder("wave");
  for (const PARSECASE& c : ParseCases()) {
    CWAVEFILE w;
    EXPECT_EQ(w.Parse(reinterpret_cast<const unsigned char*>(c.file.data()), static_cast<int>(c.file.size())), c.ok)
        << c.what;
    if (c.ok) {
      ExpectParsed(w, c);
      EXPECT_EQ(0, std::memcmp(w.GetSampleData(), c.file.data() + c.headerSize, c.dataSize)) << c.what;
    } else {
      EXPECT_EQ(w.GetSampleData(), nullptr) << c.what;
    }
    // The header read of the same bytes on disk, plain and as the second member of a pack.
    ASSERT_TRUE(WriteFileBytes(folder / "case.wav", c.file));
    CWAVEFILE h;
    EXPECT_EQ(h.ReadHeader((folder / "case.wav").c_str(), nullptr, false), c.ok) << c.what;
    if (c.ok) ExpectParsed(h, c);
    PackWriter pack;
    // The 37 bytes in front move the wave file away from the start of the member data, so an
    // offset that ignores earlier members shows up.
    pack.Add("first.bin", Bytes(37, 'x')).Add("case.wav", c.file);
    ASSERT_TRUE(pack.Save(folder / "case.pak"));
    CWAVEFILE m;
    // The name is asked for in capitals although it was added in small letters: member lookup
    // ignores case.
    EXPECT_EQ(m.ReadHeader("CASE.WAV", (folder / "case.pak").c_str(), false), c.ok) << c.what;
    if (c.ok) {
      // Within a pack the header size counts from the start of the pack file, so it can serve as
      // the seek position of the samples. The first case gives the directory end + 37 + 44.
      EXPECT_EQ(m.GetHeaderSize(), static_cast<int>(PackWriter::DirectoryEnd(2)) + 37 + c.headerSize) << c.what;
    }
  }
}

TEST(WaveFile, HeaderReadRefusesCompressedAndMissingMembers)
{
  TempFolder folder("wave");
  const Bytes file = WaveWriter().Build(RampSamples16(1000, 2));
  PackWriter pack;
  pack.AddCompressed("packed.wav", file).Add("plain.wav", file);
  ASSERT_TRUE(pack.Save(folder / "s.pak"));
  CWAVEFILE w;
  EXPECT_FALSE(w.ReadHeader("packed.wav", (folder / "s.pak").c_str(), false));
  EXPECT_FALSE(w.ReadHeader("absent.wav", (folder / "s.pak").c_str(), false));
  EXPECT_FALSE(w.ReadHeader((folder / "absent.wav").c_str(), nullptr, false));
  // Succeeds on the same pack, so the refusals above come from the members and not from the pack.
  EXPECT_TRUE(w.ReadHeader("plain.wav", (folder / "s.pak").c_str(), false));
}

// Unlike ReadHeader, Load also accepts a compressed member; all three sources must yield identical
// samples.
TEST(WaveFile, LoadTakesPlainFilesAndMembersCompressedOrNot)
{
  TempFolder folder("wave");
  const Bytes samples = RampSamples16(3000, 2, 7);
  const Bytes file = WaveWriter().Build(samples);
  ASSERT_TRUE(WriteFileBytes(folder / "a.wav", file));
  PackWriter pack;
  pack.AddCompressed("z.wav", file).Add("p.wav", file);
  ASSERT_TRUE(pack.Save(folder / "s.pak"));
  struct {
    const char* name;
    std::string pack;
  } cases[] = {
      {nullptr, ""},
      {"z.wav", folder / "s.pak"},
      {"p.wav", folder / "s.pak"},
  };
  for (auto& c : cases) {
    CWAVEFILE w;
    const std::string plain = folder / "a.wav";
    ASSERT_TRUE(w.Load(c.name ? c.name : plain.c_str(), c.pack.empty() ? nullptr : c.pack.c_str(), nullptr));
    EXPECT_TRUE(SameBytes(Bytes(reinterpret_cast<const char*>(w.GetSampleData()), w.GetSampleBytes()), samples));
  }
}

TEST(WaveFile, PcmFormatRecord)
{
  const WAVEFORMATEX f = InitPcmFormat(44100, 16, 2);
  EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(f.nBlockAlign, 4);
  EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
  EXPECT_EQ(f.cbSize, 0);
  // Rates above 16 bits stay whole.
  EXPECT_EQ(InitPcmFormat(96000, 16, 2).nAvgBytesPerSec, 384000u);
}

TEST(WaveFile, CreatedImageReversesAndSaves)
{
  TempFolder folder("wave");
  CWAVEFILE w;
  // 8 is a byte count: four frames of 16-bit mono.
  ASSERT_TRUE(w.CreateImage(InitPcmFormat(8000, 16, 1), 8));
  EXPECT_EQ(w.GetHeaderSize(), CWAVEFILE::kImageHeaderBytes);
  unsigned char* data = const_cast<unsigned char*>(w.GetSampleData());
  for (int i = 0; i < 8; ++i) data[i] = static_cast<unsigned char>(i);
  ASSERT_TRUE(w.ReverseFrames());
  // Whole frames change places while the two bytes inside each keep their order: 0 1 | 2 3 | 4 5 |
  // 6 7 becomes 6 7 | 4 5 | 2 3 | 0 1. The pointer taken before the call is read again, so the
  // reversal has to work in place.
  EXPECT_TRUE(SameBytes(Bytes(reinterpret_cast<const char*>(data), 8), Bytes("\6\7\4\5\2\3\0\1", 8)));
  ASSERT_TRUE(w.SaveImage((folder / "made.wav").c_str()));
  CWAVEFILE back;
  ASSERT_TRUE(back.Load((folder / "made.wav").c_str(), nullptr, nullptr));
  EXPECT_EQ(back.GetSampleBytes(), 8u);
  EXPECT_EQ(back.GetFormat()->nSamplesPerSec, 8000u);
}
