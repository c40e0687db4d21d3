// Game folders, archives and override folders from the settings, and the lookup of every loader.
#include <gtest/gtest.h>
#include "game/Environment.h"
#include "GameBuilder.h"
#include "MidiWriter.h"
#include "audio/cMidi.h"
#include "game/Ini.h"
#include "core/cLineList.h"
#include "system/cPack.h"
#include "core/cRect.h"

using halvotest::Bytes;
using halvotest::HviWriter;

namespace {

// Drives the global environment the way start-up does: a test puts folders, loose files and
// archives into a temporary folder, describes them with an HviWriter and hands that to Build,
// which saves and reads the settings and then derives the paths from them. The checks look either
// at the derived path strings or at what a loader returns, where different content in the
// candidate files tells which source was used. g_Ini and g_Environment outlive a test, so TearDown
// clears settings and paths again.
class EnvironmentTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    cwd_ = cwd;
  }
  void TearDown() override
  {
    // The current directory belongs to the whole process, so a change would carry over into the
    // next test. Windows also refuses to remove a folder that is a current directory, and game_ is
    // destroyed only after TearDown.
    SetCurrentDirectoryA(cwd_.c_str());
    g_Ini.Clear();
    Reset(g_Environment);
  }
  static void Reset(CENVIRONMENT& env)
  {
    for (int k = 0; k < CENVIRONMENT::kCategories; ++k) {
      env.folders.Category(k).Clear();
      env.archives.Category(k).Clear();
      env.overrides.Category(k).Clear();
    }
    env.folders.install.Clear();
    env.folders.save.Clear();
    env.folders.cd.Clear();
  }
  // Reads the settings, then builds the folders as start-up does, with the temporary folder as
  // the installation folder.
  void Build(const HviWriter& w)
  {
    // An ASSERT in a helper leaves only the helper: if the write or the read fails, Build returns
    // early with the failure recorded and the calling test goes on without built folders.
    ASSERT_TRUE(halvotest::WriteFileBytes(game_ / "halvo.hvi", w.Build()));
    ASSERT_TRUE(g_Ini.ReadFrom((game_ / "halvo.hvi").c_str()));
    // The installation folder comes first because the expected category paths start with it, and
    // the folders come before the archives because an archive's path starts with its category's
    // folder, as in scr\data.pak.
    g_Environment.folders.install = game_.Path().c_str();
    g_Environment.folders.SetSaveFolder();
    g_Environment.folders.SetCategoryFolders();
    g_Environment.archives.Build();
    g_Environment.overrides.Build();
  }
  void Put(const std::string& relative, const Bytes& bytes)
  {
    const std::string path = game_ / relative;
    // Parent folders are made first, so a nested name such as over\scr\a.spt can be written into a
    // fresh temporary folder.
    ASSERT_TRUE(halvotest::MakeParentFolders(path));
    ASSERT_TRUE(halvotest::WriteFileBytes(path, bytes));
  }
  // Opens a script through the environment and returns its bytes as text. A script that is not
  // found gives "(none)", which cannot be mistaken for an empty file. The length comes from
  // GetDataSize, so the data needs no terminating zero.
  std::string Script(const char* name)
  {
    CFILE file;
    if (!g_Environment.OpenScriptFile(file, name)) return "(none)";
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetDataSize()));
  }

  halvotest::TempFolder game_{"env"};
  std::string cwd_;
};

TEST_F(EnvironmentTest, FoldersOfTheInstallationEndWithABackslash)
{
  CreateDirectoryA((game_ / "pic").c_str(), nullptr);
  CreateDirectoryA((game_ / "scr").c_str(), nullptr);
  HviWriter w;
  w.Folder(HviWriter::FOLDER_PICTURE, "pic").Folder(HviWriter::FOLDER_SCRIPT, "scr");
  Build(w);
  // The settings give the bare name "pic"; the backslash is added while the category folders are
  // built.
  EXPECT_STREQ(g_Environment.folders.picture.GetString(), (game_ / "pic\\").c_str());
  EXPECT_STREQ(g_Environment.folders.script.GetString(), (game_ / "scr\\").c_str());
  // An empty name is the installation folder itself.
  EXPECT_STREQ(g_Environment.folders.sound.GetString(), game_.Path().c_str());
  EXPECT_TRUE(g_Environment.archives.script.IsEmpty());
}

TEST_F(EnvironmentTest, SaveFolderIsCreatedWithEveryLevel)
{
  HviWriter w;
  w.Folder(HviWriter::FOLDER_SAVE, "save\\slot\\a");
  Build(w);
  // None of the three levels exists beforehand, so save, save\slot and save\slot\a must all be
  // made. Unlike a category folder, the save folder is kept without a closing backslash.
  EXPECT_STREQ(g_Environment.folders.save.GetString(), (game_ / "save\\slot\\a").c_str());
  EXPECT_NE(GetFileAttributesA((game_ / "save\\slot\\a").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Three names probe three outcomes. a.spt is in the archive and in the override folder, and the
// override's text comes back; b.spt is in the archive and loose in scr, and the archive's text
// comes back decompressed; c.spt is in none of these places and is not found.
TEST_F(EnvironmentTest, OverrideWinsOverTheArchiveMemberAndOthersComeFromTheArchive)
{
  CreateDirectoryA((game_ / "scr").c_str(), nullptr);
  halvotest::PackWriter pack;
  pack.Add("a.spt", "archive a").AddCompressed("b.spt", "archive b, compressed");
  ASSERT_TRUE(pack.Save(game_ / "scr\\data.pak"));
  Put("over\\scr\\a.spt", "override a");
  Put("scr\\b.spt", "loose b is not looked at");
  HviWriter w;
  w.Folder(HviWriter::FOLDER_SCRIPT, "scr").Folder(HviWriter::FOLDER_OVERRIDE_ROOT, "over");
  w.Line(HviWriter::LIST_ARCHIVES, 1, "data.pak").Line(HviWriter::LIST_OVERRIDES, 1, "scr");
  Build(w);
  EXPECT_STREQ(g_Environment.archives.script.GetString(), (game_ / "scr\\data.pak").c_str());
  // Once a category has an archive its plain folder is empty, which fits the loose scr\b.spt being
  // passed over.
  EXPECT_TRUE(g_Environment.folders.script.IsEmpty());
  EXPECT_STREQ(g_Environment.overrides.script.GetString(), (game_ / "over\\scr\\").c_str());
  EXPECT_EQ(Script("a.spt"), "override a");
  EXPECT_EQ(Script("b.spt"), "archive b, compressed");
  EXPECT_EQ(Script("c.spt"), "(none)");
}

TEST_F(EnvironmentTest, OverrideIsIgnoredWithoutAnArchive)
{
  Put("a.spt", "plain a");
  Put("over\\scr\\a.spt", "override a");
  HviWriter w;
  w.Folder(HviWriter::FOLDER_OVERRIDE_ROOT, "over").Line(HviWriter::LIST_OVERRIDES, 1, "scr");
  Build(w);
  // The override root, the override line and the file are all present; only the archive is
  // missing, and that is enough for the loose script in the installation folder to be used.
  EXPECT_EQ(Script("a.spt"), "plain a");
}

TEST_F(EnvironmentTest, EveryOverrideIsEmptyWithoutTheOverrideRoot)
{
  HviWriter w;
  // Six category lines and one voice character name an override folder, but no root is set. The
  // names must then give empty paths, not paths relative to some other folder.
  w.lists[HviWriter::LIST_OVERRIDES] = {"p", "s", "o", "t", "m", "v"};
  w.voiceChars = {{"a", "a.pak", "ao"}};
  Build(w);
  for (int k = 0; k < CENVIRONMENT::kCategories; ++k) EXPECT_TRUE(g_Environment.overrides.Category(k).IsEmpty()) << k;
  EXPECT_STREQ(g_Environment.overrides.voices.GetLine(0), "");
}

TEST_F(EnvironmentTest, VoiceFoldersArchivesAndOverridesPerCharacter)
{
  HviWriter w;
  w.Folder(HviWriter::FOLDER_OVERRIDE_ROOT, "over").Line(HviWriter::LIST_OVERRIDES, 5, "voice");
  // Character a has an archive and an override folder, character b has neither, so b's voices are
  // expected as loose files in its own folder.
  w.voiceChars = {{"a", "a.pak", "ao"}, {"b", "", ""}};
  Build(w);
  const std::string base = game_.Path();
  EXPECT_STREQ(g_Environment.folders.voiceFolders.GetLine(0), "");  // its voices are in the archive
  EXPECT_STREQ(g_Environment.archives.voices.GetLine(0), (base + "a\\a.pak").c_str());
  EXPECT_STREQ(g_Environment.folders.voiceFolders.GetLine(1), (base + "b\\").c_str());
  EXPECT_STREQ(g_Environment.archives.voices.GetLine(1), "");
  EXPECT_STREQ(g_Environment.overrides.voices.GetLine(0), (base + "over\\voice\\ao\\").c_str());
  EXPECT_STREQ(g_Environment.overrides.voices.GetLine(1), "");
}

TEST_F(EnvironmentTest, TextListAndExistenceLoadersUseTheirCategories)
{
  CreateDirectoryA((game_ / "pic").c_str(), nullptr);
  Put("list.txt", "one\r\ntwo\r\n");
  halvotest::ByteWriter rects;
  // A rectangle list is a count followed by four 32-bit numbers per rectangle, here 1 and then 1,
  // 2, 3, 4: one rectangle in 20 bytes.
  rects.I32(1).I32(1).I32(2).I32(3).I32(4);
  Put("r.dat", rects.Get());
  Put("pic\\shown.bmp", "x");
  HviWriter w;
  w.Folder(HviWriter::FOLDER_PICTURE, "pic");
  Build(w);
  CSTRING text;
  ASSERT_TRUE(g_Environment.LoadTextFile(text, "list.txt"));
  EXPECT_STREQ(text.GetString(), "one\r\ntwo\r\n");
  CLINELIST lines;
  ASSERT_TRUE(g_Environment.LoadLineListFile(lines, "list.txt"));
  EXPECT_EQ(lines.GetCount(), 2);
  CRECTLIST list;
  ASSERT_TRUE(g_Environment.LoadRectListFile(list, "r.dat"));
  EXPECT_EQ(list.GetCount(), 1);
  // shown.bmp lies only in pic and list.txt only in the installation folder, so the two checks
  // together show that the existence test looks in the picture folder.
  EXPECT_TRUE(g_Environment.DataFileExists("shown.bmp"));
  EXPECT_FALSE(g_Environment.DataFileExists("list.txt"));  // a script-category file
  EXPECT_FALSE(g_Environment.LoadTextFile(text, nullptr));
}

}  // namespace

// A song found through the override folder, and the fade-in's load that passes over it for the
// archive member of the same name.
TEST_F(EnvironmentTest, SongsComeFromTheOverrideFolderButTheFadeInsFromTheArchive)
{
  // The track count is the mark that tells the two songs apart: two empty tracks in the archive's
  // a.mid, one in the override's.
  auto song = [](int tracks) {
    halvotest::SmfWriter w;
    for (int i = 0; i < tracks; ++i) w.Track().EndOfTrack();
    return w.Build();
  };
  CreateDirectoryA((game_ / "mid").c_str(), nullptr);
  halvotest::PackWriter pack;
  pack.Add("a.mid", song(2));
  ASSERT_TRUE(pack.Save(game_ / "mid\\music.pak"));
  Put("over\\mid\\a.mid", song(1));
  HviWriter w;
  w.Folder(HviWriter::FOLDER_MIDI, "mid").Folder(HviWriter::FOLDER_OVERRIDE_ROOT, "over");
  w.Line(HviWriter::LIST_ARCHIVES, CENVIRONMENT::CATEGORY_MIDI, "music.pak");
  w.Line(HviWriter::LIST_OVERRIDES, CENVIRONMENT::CATEGORY_MIDI, "mid");
  Build(w);
  CMIDI midi;
  ASSERT_TRUE(g_Environment.LoadMidi(midi, "a.mid"));
  EXPECT_EQ(midi.GetTrackCount(), 1);
  // The same object is loaded again; a count of 2 and not 3 also shows that a load replaces the
  // earlier tracks.
  ASSERT_TRUE(g_Environment.LoadMidiSkippingOverride(midi, "a.mid"));
  EXPECT_EQ(midi.GetTrackCount(), 2);
  EXPECT_FALSE(g_Environment.LoadMidi(midi, "b.mid"));
  // A failed load leaves the object without tracks instead of keeping the two of the song before.
  EXPECT_EQ(midi.GetTrackCount(), 0);
}
