// skip.map: load, flags, save through the safe save, and damaged files.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "FoldNames.h"
#include "GameWriter.h"
#include "presentation/Skip.h"

using halvotest::Bytes;
using halvotest::SkipMapWriter;

namespace {

// Each test gets its own temporary folder and a new map_, so a skip.map saved by one test is not
// there for the next.
class SkipMapTest : public ::testing::Test {
protected:
  std::string Path() const { return folder_ / "skip.map"; }
  bool Load(const Bytes& bytes)
  {
    // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning bool
    // cannot do. A failed write still shows as a test failure.
    EXPECT_TRUE(halvotest::WriteFileBytes(Path(), bytes));
    return map_.LoadFrom(Path().c_str());
  }
  static SkipMapWriter Sample()
  {
    SkipMapWriter w;
    // Key 10 stands here twice with different flags, so the tests can tell that a lookup takes the
    // first entry while a save keeps both.
    w.Add("main.spt", "main.txt", {{10, 0}, {12, 1}, {10, 1}});
    w.Add("シナリオ.spt", "シナリオ.txt", {{3, 0}});
    return w;
  }

  halvotest::TempFolder folder_{"skip"};
  CSKIPMAPLIST map_;
};

TEST_F(SkipMapTest, MissingFileIsAnEmptyMapAndSavingWritesIt)
{
  // A missing file loads as success with no tables, unlike a file of zero bytes, which
  // DamagedFilesFailAndLeaveTheMapEmpty expects to fail.
  ASSERT_TRUE(map_.LoadFrom(Path().c_str()));
  EXPECT_EQ(map_.GetTableCount(), 0);
  EXPECT_EQ(map_.GetFlag("main.spt", 10), 0);
  ASSERT_TRUE(map_.SaveTo(Path().c_str()));
  SkipMapWriter back;
  ASSERT_TRUE(SkipMapWriter::Parse(halvotest::ReadFileBytes(Path()), back));
  EXPECT_EQ(back.version, 100);
  EXPECT_TRUE(back.tables.empty());
}

// A map of many blocks' worth, with tables without entries or names, saves back byte for byte
// and leaves nothing but skip.map beside it.
TEST_F(SkipMapTest, LargeMapSavesBackAsItWasRead)
{
  SkipMapWriter w;
  for (int i = 0; i < 400; ++i) {
    std::vector<std::pair<int32_t, int32_t>> entries;
    // Tables 0, 5, 10 and so on get no entries; the other 320 get 90 to 102 each. Table 14 gets 90
    // + 14 % 13 = 91, with keys 14, 21, 28 and flags 0, 1, 0 to begin with.
    for (int k = 0; k < (i % 5 == 0 ? 0 : 90 + i % 13); ++k) entries.emplace_back(k * 7 + i, (i + k) % 2);
    w.Add(i % 97 == 0 ? "" : "s" + std::to_string(i) + ".spt", i % 50 == 0 ? "" : "t.txt", entries);
  }
  const Bytes bytes = w.Build();
  ASSERT_GT(bytes.size(), 3u * 64 * 1024);
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(map_.GetTableCount(), 400);
  // Deleted so that the bytes compared below can come only from SaveTo and not from the file Load
  // wrote.
  ASSERT_TRUE(DeleteFileA(Path().c_str()));
  ASSERT_TRUE(map_.SaveTo(Path().c_str()));
  EXPECT_EQ(halvotest::ReadFileBytes(Path()), bytes);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder_ / "*").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::vector<std::string> files;
  do {
    // The pattern * also returns the entries . and .., which are folders and are passed over. A
    // temporary file left by the save would appear in the list as a second name.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  EXPECT_EQ(files, std::vector<std::string>{"skip.map"});
}

// The tables' names and entries live in the list's own storage: they stay whole once the file is
// gone, entries aligned whatever the lengths of the names before them.
TEST_F(SkipMapTest, TablesKeepNamesAndEntriesAfterTheFileIsGone)
{
  SkipMapWriter w;
  for (int i = 0; i < 60; ++i) {
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (int k = 0; k < i % 7; ++k) entries.emplace_back(-k * 11 + i, (i * k) % 3 == 0 ? 1 : 0);
    // Table 13 is named aaaa13 with source name b and has 13 % 7 = 6 entries; the changing name
    // lengths move where the entries would fall if they simply followed the names.
    w.Add(std::string(i % 9, 'a') + std::to_string(i), std::string(i % 4, 'b'), entries);
  }
  ASSERT_TRUE(Load(w.Build()));
  ASSERT_TRUE(DeleteFileA(Path().c_str()));
  ASSERT_EQ(map_.GetTableCount(), 60);
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    const SKIPMAP* table = map_.GetTable(i);
    EXPECT_EQ(table->GetScriptName(), w.tables[i].scriptName);
    EXPECT_EQ(table->GetSourceName(), w.tables[i].sourceName);
    ASSERT_EQ(table->entryCount, static_cast<int32_t>(w.tables[i].entries.size()));
    if (table->entryCount) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(table->entries) % alignof(SKIPMAPDATA), 0u);
    }
    for (int32_t k = 0; k < table->entryCount; ++k) {
      EXPECT_EQ(table->entries[k].key, w.tables[i].entries[k].first);
      EXPECT_EQ(table->entries[k].flag, w.tables[i].entries[k].second);
    }
  }
}

TEST_F(SkipMapTest, FlagsByNameInAnyLetterCaseAndFirstEntryOfAKey)
{
  ASSERT_TRUE(Load(Sample().Build()));
  ASSERT_EQ(map_.GetTableCount(), 2);
  EXPECT_STREQ(map_.GetTable(0)->GetSourceName(), "main.txt");
  EXPECT_EQ(map_.GetFlag("MAIN.SPT", 12), 1);
  EXPECT_EQ(map_.GetFlag("main.spt", 10), 0);  // the first of the two entries of key 10
  EXPECT_EQ(map_.GetFlag("main.spt", 11), 0);  // not listed
  EXPECT_EQ(map_.GetFlag("other.spt", 12), 0);
  // Counts entries, not keys: 12 and the second 10 are set, which makes 2 although GetFlag gives 0
  // for key 10.
  EXPECT_EQ(map_.GetTable(0)->CountSetFlags(), 2);
  EXPECT_EQ(map_.GetTable(0)->FindKeyIndex(12), 1);

  map_.SetFlag("Main.Spt", 10, 1);
  map_.SetFlag("main.spt", 99, 1);  // not listed: nothing is added
  map_.SetFlag("シナリオ.spt", 3, 1);
  ASSERT_TRUE(map_.SaveTo(Path().c_str()));

  SkipMapWriter back;
  ASSERT_TRUE(SkipMapWriter::Parse(halvotest::ReadFileBytes(Path()), back));
  ASSERT_EQ(back.tables.size(), 2u);
  EXPECT_EQ(back.tables[0].scriptName, "main.spt");
  EXPECT_EQ(back.tables[0].sourceName, "main.txt");
  // The second entry of key 10 was 1 from the start; SetFlag changed the first. Key 99 has left no
  // entry.
  const std::vector<std::pair<int32_t, int32_t>> mainEntries = {{10, 1}, {12, 1}, {10, 1}};
  EXPECT_EQ(back.tables[0].entries, mainEntries);
  EXPECT_EQ(back.tables[1].entries[0].second, 1);
}

TEST_F(SkipMapTest, LetterTrailBytesAreNotFolded)
{
  SkipMapWriter w;
  // Tables are added in the order of kFoldNames, so a found value is an index into that array and
  // a negative one means no table may match.
  for (const char* name : halvotest::kFoldNames) w.Add(name, "source.txt", {{1, 0}});
  ASSERT_TRUE(Load(w.Build()));
  for (const halvotest::FOLDLOOKUP& c : halvotest::kFoldLookups) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(map_.FindByName(c.asked), c.found >= 0 ? map_.GetTable(c.found) : nullptr);
  }
}

TEST_F(SkipMapTest, DamagedFilesFailAndLeaveTheMapEmpty)
{
  const Bytes good = Sample().Build();
  struct Case {
    const char* name;
    std::function<Bytes()> make;
  };
  // Each case patches or cuts its own copy of good, so the cases do not affect each other. Offset
  // 0 holds the version, 4 the table count, 8 the first name's length and 16 the first table's
  // entry count.
  const Case cases[] = {
      {"empty file", [] { return Bytes(); }},
      {"version 101",
       [&] {
         Bytes b = good;
         halvotest::PatchI32(b, 0, 101);
         return b;
       }},
      {"no table count", [&] { return good.substr(0, 4); }},
      {"table count negative",
       [&] {
         Bytes b = good;
         halvotest::PatchI32(b, 4, -1);
         return b;
       }},
      {"table count huge",
       [&] {
         Bytes b = good;
         halvotest::PatchI32(b, 4, 0x7FFFFFFF);
         return b;
       }},
      {"name longer than the file",
       [&] {
         Bytes b = good;
         halvotest::PatchI32(b, 8, 1 << 30);
         return b;
       }},
      {"negative name length",
       [&] {
         Bytes b = good;
         halvotest::PatchI32(b, 8, -3);
         return b;
       }},
      {"entry count huge",
       [&] {
         Bytes b = good;
         // An entry is two 32-bit values, so 1 << 28 of them would take 2^31 bytes, just past what
         // a signed 32-bit size can hold.
         halvotest::PatchI32(b, 16, 1 << 28);
         return b;
       }},
      {"last entry cut", [&] { return good.substr(0, good.size() - 3); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Load(c.make())) << c.name;
    EXPECT_EQ(map_.GetTableCount(), 0) << c.name;
  }
}

TEST_F(SkipMapTest, SaveThatCannotBeWrittenKeepsTheOldFile)
{
  ASSERT_TRUE(Load(Sample().Build()));
  // A folder of that name stands where the file would go: the save must fail and leave it.
  const std::string blocked = folder_ / "blocked.map";
  ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
  EXPECT_FALSE(map_.SaveTo(blocked.c_str()));
  EXPECT_EQ(GetFileAttributesA(blocked.c_str()) & FILE_ATTRIBUTE_DIRECTORY, DWORD(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_FALSE(map_.SaveTo((folder_ / "no such folder\\skip.map").c_str()));
  EXPECT_EQ(halvotest::ReadFileBytes(Path()), Sample().Build());
}

TEST(SkipMapPath, DefaultIsBesideTheProgram)
{
  CSKIPMAPLIST map;
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  // Everything up to the last backslash of the program's own path, then skip.map; the map has this
  // path before any load.
  std::string expected = module;
  expected = expected.substr(0, expected.rfind('\\')) + "\\skip.map";
  EXPECT_STREQ(map.GetPathText(), expected.c_str());
  EXPECT_STREQ(map.GetPath().GetString(), expected.c_str());
}

}  // namespace
