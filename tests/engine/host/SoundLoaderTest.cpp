// The environment's sound loaders: categories, the case-sensitive ".ogg" test, and the voice
// loader's override folder found by the voice character whose archive it is.
#include <gtest/gtest.h>
#include "GameWriter.h"
#include "SoundWriter.h"
#include "TestWindow.h"
#include "audio/cDSound.h"
#include "audio/cOggSound.h"
#include "game/Environment.h"
#include "game/Ini.h"

using namespace halvotest;

namespace {

class SoundLoaderTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    if (!g_DirectSound.GetDevice()) {
      ASSERT_TRUE(g_DirectSound.Create(lumentest::MakeWindow(64, 64), g_Ini.SoundOptions(), nullptr));
    }
  }
  void SetUp() override
  {
    g_Environment.folders.sound = folder_.Path().c_str();
    g_Environment.archives.voices.Clear();
    g_Environment.overrides.voices.Clear();
  }
  void TearDown() override
  {
    g_Environment.folders.sound.Clear();
    g_Environment.archives.sound.Clear();
    g_Environment.overrides.sound.Clear();
    g_Environment.archives.voices.Clear();
    g_Environment.overrides.voices.Clear();
  }
  std::string Path(const std::string& name) const { return folder_ / name; }

  TempFolder folder_{"sndload"};
};

Bytes Wave(int seed) { return WaveWriter(8000, 16, 1).Build(RampSamples16(800, 1, seed)); }
Bytes Ogg() { return EncodeOgg(ToneSamples16(4000, 1, 8000, 300, 5000), 1, 8000); }

}  // namespace

TEST_F(SoundLoaderTest, SoundsByCategoryAndTheirOggTest)
{
  ASSERT_TRUE(WriteFileBytes(Path("a.wav"), Wave(1)));
  ASSERT_TRUE(WriteFileBytes(Path("b.ogg"), Ogg()));
  ASSERT_TRUE(WriteFileBytes(Path("c.OGG"), Ogg()));
  COGGSOUND s;
  EXPECT_TRUE(g_Environment.LoadSound(&s, "a.wav"));
  EXPECT_EQ(s.GetBits(), 16);
  EXPECT_TRUE(g_Environment.LoadSound(&s, "b.ogg"));
  EXPECT_EQ(s.GetBufferBytes(), DecodeOggReference(Ogg()).size());
  // ".ogg" is looked for as written: an upper-case name is taken for WAVE, which an Ogg file is not.
  EXPECT_FALSE(g_Environment.LoadSound(&s, "c.OGG"));
  EXPECT_TRUE(s.IsEmpty());
  // With an archive: the override folder first, then the member.
  PackWriter pack;
  pack.Add("m.wav", Wave(2)).Add("o.wav", Wave(3));
  ASSERT_TRUE(pack.Save(Path("se.pak")));
  TempFolder over("sndover");
  ASSERT_TRUE(WriteFileBytes(over / "o.wav", Wave(4)));
  g_Environment.archives.sound = Path("se.pak").c_str();
  g_Environment.overrides.sound = over.Path().c_str();
  ASSERT_TRUE(g_Environment.LoadSound(&s, "o.wav"));
  EXPECT_STREQ(s.GetPackName().GetString(), "");  // the override's plain file
  ASSERT_TRUE(g_Environment.LoadSound(&s, "m.wav"));
  EXPECT_STREQ(s.GetPackName().GetString(), Path("se.pak").c_str());
}

TEST_F(SoundLoaderTest, VoicesTakeTheOverrideOfTheirCharacter)
{
  PackWriter pack;
  pack.Add("v001.wav", Wave(5)).Add("v002.ogg", Ogg());
  const std::string archive = Path("CharA.pak");
  ASSERT_TRUE(pack.Save(archive));
  TempFolder over("voiceover");
  ASSERT_TRUE(WriteFileBytes(over / "v001.wav", WaveWriter(11025, 8, 1).Build(Bytes(100, '\x80'))));
  g_Environment.archives.voices.Append("");
  g_Environment.archives.voices.Append("x:\\elsewhere\\chara.pak");  // the file-name part matters, any case
  g_Environment.overrides.voices.Append("");
  g_Environment.overrides.voices.Append(over.Path().c_str());
  COGGSOUND s;
  EXPECT_FALSE(g_Environment.LoadVoice(&s, nullptr, archive.c_str()));
  ASSERT_TRUE(g_Environment.LoadVoice(&s, "v001.wav", archive.c_str()));
  EXPECT_EQ(s.GetBits(), 8);  // from the override folder
  ASSERT_TRUE(g_Environment.LoadVoice(&s, "v002.ogg", archive.c_str()));
  EXPECT_STREQ(s.GetPackName().GetString(), archive.c_str());  // not overridden: the member
  // An archive no character uses: no override, the member of the given archive.
  const std::string other = Path("other.pak");
  ASSERT_TRUE(pack.Save(other));
  ASSERT_TRUE(g_Environment.LoadVoice(&s, "v001.wav", other.c_str()));
  EXPECT_EQ(s.GetBits(), 16);
  // Without an archive the file is a full path.
  ASSERT_TRUE(WriteFileBytes(Path("loose.wav"), Wave(6)));
  EXPECT_TRUE(g_Environment.LoadVoice(&s, Path("loose.wav").c_str(), nullptr));
  EXPECT_FALSE(g_Environment.LoadVoice(&s, "loose.wav", nullptr));
}
