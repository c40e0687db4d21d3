// Reading halvo.hvi: every section into its field, and every short or corrupt file refused.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <functional>
#include "GameWriter.h"
#include "game/Ini.h"

using halvotest::Bytes;
using halvotest::HviWriter;

namespace {

// Checks the settings reader against files built in memory: an HviWriter turns field values into
// bytes, Read saves them in a temporary folder, and ini_ parses them back. Some tests vary the
// format version and the contents and compare fields, while the table of damaged files cuts or
// patches a good image at known offsets and expects a refusal. In that table one ini_ object is
// read again and again, so a case starts from whatever the read before it left. The display mode
// test at the end needs no file.
class IniTest : public ::testing::Test {
protected:
  bool Read(const Bytes& bytes)
  {
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns bool.
    EXPECT_TRUE(halvotest::WriteFileBytes(Path(), bytes));
    return ini_.ReadFrom(Path().c_str());
  }
  bool Read(const HviWriter& w) { return Read(w.Build()); }
  std::string Path() const { return folder_ / "halvo.hvi"; }

  halvotest::TempFolder folder_{"ini"};
  CINI ini_;
};

// Asks Windows for the documents folder at run time, since the expected user folder differs from
// one account to the next. The path comes without a closing backslash, so the tests add it
// themselves.
std::string Documents()
{
  char path[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path);
  return path;
}

TEST_F(IniTest, EverySectionLandsInItsField)
{
  HviWriter w;
  // Neighbouring fields mostly get different values, so that a section read from the wrong offset
  // shows up as a wrong number.
  w.displayMode = 3;
  w.displayFrequency = 75;
  w.soundByte0 = 0;
  w.soundByte1 = 5;
  w.cdAudio = 1;
  w.Script(HviWriter::SCRIPT_STARTUP, "boot").Script(HviWriter::SCRIPT_START, "main.spt");
  w.Folder(HviWriter::FOLDER_PICTURE, "画像");
  w.Line(HviWriter::LIST_GAME, 1, "ゲーム");
  w.featureFlags = {0, 1, 0, 1};
  w.textSpeeds = {50, 40, 30, 20, 10, 3};
  w.columnCount = 26;
  w.textFlags = std::vector<uint8_t>(14, 0);
  w.textFlags[13] = 1;
  w.pixelWidth = 512;
  w.menuFlags = std::vector<uint8_t>(18, 1);
  w.volumes = {{7, 0x0201}};
  w.voiceDigits = 5;
  w.voiceChars = {{"a", "a.pak", "ao"}, {"b", "", ""}};
  w.inputs = {{1, 2}, {3, 4}};
  w.options = {0, 0, 0, 0, 1, 0};
  w.userSubFolder = "Game\\Save";
  ASSERT_TRUE(Read(w));

  EXPECT_EQ(ini_.version, 2u);
  EXPECT_EQ(ini_.displayMode, 3);
  EXPECT_EQ(ini_.displayFrequency, 75);
  EXPECT_EQ(ini_.soundByte0, 0);
  EXPECT_EQ(ini_.soundByte1, 5);
  EXPECT_EQ(ini_.cdAudio, 1);
  EXPECT_STREQ(ini_.GetListLine(0, 0), "boot");
  EXPECT_STREQ(ini_.GetListLine(0, 1), "");
  EXPECT_STREQ(ini_.GetListLine(0, 5), "main.spt");
  EXPECT_STREQ(ini_.GetListLine(0, 6), "");  // no such line
  // The first number picks the list: 0 holds the scripts, 1 the folders and 4 the LIST_GAME lines.
  EXPECT_STREQ(ini_.GetListLine(1, 2), "画像");
  EXPECT_STREQ(ini_.GetListLine(4, 1), "ゲーム");
  EXPECT_TRUE(ini_.IsFeatureOn(1));
  EXPECT_FALSE(ini_.IsFeatureOn(2));
  EXPECT_TRUE(ini_.IsFeatureOn(3));
  EXPECT_FALSE(ini_.IsFeatureOn(4));  // past the array: off, not an overread
  EXPECT_EQ(ini_.GetTextSpeed(0), 50);
  EXPECT_EQ(ini_.GetTextSpeed(5), 3);
  // Six speeds were written, so index 6 is past the end and reads as 0.
  EXPECT_EQ(ini_.GetTextSpeed(6), 0);
  EXPECT_EQ(ini_.columnCount, 26);
  EXPECT_TRUE(ini_.IsTextFlagOn(13));
  EXPECT_FALSE(ini_.IsTextFlagOn(12));
  EXPECT_EQ(ini_.pixelWidth, 512);
  EXPECT_TRUE(ini_.IsMenuFlagOn(17));
  ASSERT_EQ(ini_.volumes.GetCount(), 1u);
  EXPECT_EQ(ini_.volumes.GetAt(0)->value, 7);
  // The second number of the pair is split into bytes, low byte first: 0x0201 gives byte0 = 1 and
  // byte1 = 2.
  EXPECT_EQ(ini_.volumes.GetAt(0)->byte0, 1);
  EXPECT_EQ(ini_.volumes.GetAt(0)->byte1, 2);
  EXPECT_EQ(ini_.voiceDigits, 5);
  ASSERT_EQ(ini_.voiceChars.GetCount(), 2u);
  EXPECT_STREQ(ini_.voiceChars.GetAt(0)->archiveName.GetString(), "a.pak");
  EXPECT_STREQ(ini_.voiceChars.GetAt(1)->folder.GetString(), "b");
  EXPECT_STREQ(ini_.voiceChars.GetAt(1)->overrideFolder.GetString(), "");
  ASSERT_EQ(ini_.inputs.GetCount(), 2u);
  // The second pair is {3, 4}, and the joystick index is the second number of a pair.
  EXPECT_EQ(ini_.inputs.GetAt(1)->joystickIndex, 4);
  EXPECT_TRUE(ini_.IsOptionOn(4));
  EXPECT_FALSE(ini_.IsOptionOn(5));
  // The sub-folder is put behind the documents folder and closed with a backslash, so a file name
  // can be appended directly.
  EXPECT_STREQ(ini_.userFolder.GetString(), (Documents() + "\\Game\\Save\\").c_str());
  EXPECT_STREQ(ini_.filePath.GetString(), Path().c_str());
}

TEST_F(IniTest, VersionZeroHasNoPixelWidthNorUserFolder)
{
  HviWriter w;
  w.version = 0;
  w.options = {0, 0, 0, 0, 0, 1};
  w.userSubFolder = "ignored";
  ASSERT_TRUE(Read(w));
  EXPECT_EQ(ini_.pixelWidth, 0);
  // The options lie behind the text section, so option 5 being on shows that the reader did not
  // skip over a pixel width that version 0 lacks.
  EXPECT_TRUE(ini_.IsOptionOn(5));
  EXPECT_TRUE(ini_.userFolder.IsEmpty());
}

// Version 1 adds the pixel width to the text section and has no user folder yet: every later
// section must still land in its field.
TEST_F(IniTest, VersionOneHasThePixelWidthButNoUserFolder)
{
  HviWriter w;
  w.version = 1;
  w.textSpeeds = {9, 8};
  w.columnCount = 31;
  w.pixelWidth = 777;
  w.menuFlags = std::vector<uint8_t>(18, 0);
  w.menuFlags[4] = 1;
  w.voiceDigits = 6;
  w.inputs = {{5, 6}};
  w.options = {0, 0, 1};
  w.userSubFolder = "ignored";
  ASSERT_TRUE(Read(w));
  EXPECT_EQ(ini_.version, 1u);
  EXPECT_EQ(ini_.GetTextSpeed(1), 8);
  EXPECT_EQ(ini_.columnCount, 31);
  EXPECT_EQ(ini_.pixelWidth, 777);
  EXPECT_TRUE(ini_.IsMenuFlagOn(4));
  EXPECT_FALSE(ini_.IsMenuFlagOn(3));
  EXPECT_EQ(ini_.voiceDigits, 6);
  ASSERT_EQ(ini_.inputs.GetCount(), 1u);
  EXPECT_EQ(ini_.inputs.GetAt(0)->joystickIndex, 6);
  EXPECT_TRUE(ini_.IsOptionOn(2));
  EXPECT_FALSE(ini_.IsOptionOn(3));
  EXPECT_TRUE(ini_.userFolder.IsEmpty());
}

TEST_F(IniTest, EmptyUserSubFolderIsDocumentsAndOneBackslash)
{
  HviWriter w;
  ASSERT_TRUE(Read(w));
  // Joining an empty name must not leave two backslashes in a row.
  EXPECT_STREQ(ini_.userFolder.GetString(), (Documents() + "\\").c_str());
}

TEST_F(IniTest, NegativeLengthLeavesTheLineOutAndLaterLinesMoveUp)
{
  HviWriter w;
  w.Folder(0, "cd").Folder(1, HviWriter::kNoEntry).Folder(2, "").Folder(3, "scripts");
  ASSERT_TRUE(Read(w));
  // Of four entries the one with the negative length is dropped, leaving "cd", "" and "scripts",
  // so "scripts" moves from index 3 to 2. A length of zero is different: it keeps its place as an
  // empty line.
  EXPECT_EQ(ini_.lists[1].GetCount(), 3);
  EXPECT_STREQ(ini_.GetListLine(1, 1), "");
  EXPECT_STREQ(ini_.GetListLine(1, 2), "scripts");
}

TEST_F(IniTest, MissingFileFails) { EXPECT_FALSE(ini_.ReadFrom((folder_ / "none.hvi").c_str())); }

// Each case damages a good file; every one must be refused, none may read past the file.
TEST_F(IniTest, ShortOrCorruptFilesAreRefused)
{
  HviWriter base;
  base.Script(5, "main").voiceChars = {{"v", "", ""}};
  const Bytes good = base.Build();
  // The first section is list 0. Its line count is at a and the length of its first string at a +
  // 4; the patches below rely on this layout.
  const size_t a = HviWriter::kSectionsOffset;
  struct Case {
    const char* name;
    std::function<Bytes()> make;
  };
  const Case cases[] = {
      {"empty", [] { return Bytes(); }},
      {"inside block A", [&] { return good.substr(0, 100); }},
      {"before the sections", [&] { return good.substr(0, a); }},
      {"inside a string", [&] { return good.substr(0, a + 4 * 6 + 2); }},
      {"one byte short", [&] { return good.substr(0, good.size() - 1); }},
      {"list count negative",
       [&] {
         Bytes b = good;
         halvotest::PatchI32(b, a, -2);
         return b;
       }},
      {"list count huge",
       [&] {
         Bytes b = good;
         // Multiplied by four, this count wraps to -4 in 32-bit arithmetic, so a bounds check made
         // on such a product would let it through.
         halvotest::PatchI32(b, a, 0x7FFFFFFF);
         return b;
       }},
      {"string longer than the file",
       [&] {
         HviWriter w = base;
         // With a single known line the length at a + 4 belongs to "x", and the patch claims
         // 0x10000000 bytes for it, far more than the file holds.
         w.lists[0] = {"x"};
         Bytes b = w.Build();
         halvotest::PatchI32(b, a + 4, 0x10000000);
         return b;
       }},
      {"display mode 8",
       [&] {
         Bytes b = good;
         // The display mode is at offset 4. Valid modes run from 0 to 7, so 8 is the first one too
         // large.
         halvotest::PatchI32(b, 4, 8);
         return b;
       }},
      {"display mode -1",
       [&] {
         Bytes b = good;
         halvotest::PatchI32(b, 4, -1);
         return b;
       }},
      {"negative length in a voice character",
       [&] {
         HviWriter w = base;
         // A negative length only drops a line in the lists, but a voice character has a fixed set
         // of strings, and here it makes the whole file invalid.
         w.voiceChars = {{HviWriter::kNoEntry, "", ""}};
         return w.Build();
       }},
      {"negative user sub-folder length",
       [&] {
         HviWriter w = base;
         // A zero length would be accepted and mean the documents folder itself; a negative one is
         // refused.
         w.userSubFolder = HviWriter::kNoEntry;
         return w.Build();
       }},
  };
  // The undamaged image has to be accepted first; otherwise the refusals below could have a cause
  // other than the damage.
  ASSERT_TRUE(Read(good));
  for (const Case& c : cases) EXPECT_FALSE(Read(c.make())) << c.name;
}

// Half the mode, rounded down, picks the size and an odd mode means 32 bits. Mode 3 gives size 1,
// 800 x 600, at 32 bits; mode 6 gives size 3, 1280 x 1024, at 16 bits.
TEST(DisplayModes, SizeFromHalfTheModeAndBitsFromItsParity)
{
  const struct {
    int mode, width, height, bits;
  } table[] = {{0, 640, 480, 16},  {1, 640, 480, 32},   {3, 800, 600, 32},
               {5, 1024, 768, 32}, {6, 1280, 1024, 16}, {7, 1280, 1024, 32}};
  for (const auto& t : table) {
    DISPLAYMODESIZE s{};
    ASSERT_TRUE(GetDisplayModeSize(t.mode, s)) << t.mode;
    EXPECT_EQ(s.width, t.width);
    EXPECT_EQ(s.height, t.height);
    EXPECT_EQ(s.bitsPerPixel, t.bits);
  }
  DISPLAYMODESIZE s{};
  EXPECT_FALSE(GetDisplayModeSize(8, s));
  // In C++ -1 / 2 is 0, so without a lower bound check -1 would pass as 640 x 480.
  EXPECT_FALSE(GetDisplayModeSize(-1, s));
}

}  // namespace
