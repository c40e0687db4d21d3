/*
 * Walks, counts, creates and deletes folders in a temporary directory, and compares file and
 * system times. The walk tests share one walker whose callbacks write each visit into a log, so
 * order, depth and nesting can be compared as plain lines. A stop stays with the walker, so tests
 * that need a working one after it use another object.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "GameWriter.h"
#include "system/cDirectory.h"
#include "system/cFile.h"

using namespace halvotest;

namespace {

// Reaches the callbacks through the walker's user pointer, since they are plain functions without
// state.
struct Log {
  std::vector<std::string> lines;
  std::string stopAt;  // a file callback for this name asks to stop
};

bool OnEnter(DIRECTORYITEM* i)
{
  static_cast<Log*>(i->user)->lines.push_back(std::string("enter ") + i->relativePath + " " + std::to_string(i->depth));
  return false;
}
bool OnLeave(DIRECTORYITEM* i)
{
  static_cast<Log*>(i->user)->lines.push_back(std::string("leave ") + i->relativePath);
  return false;
}
// The line is logged before the answer, so the file that stops the walk is still in the log.
// Returning true stops, false goes on.
bool OnFile(DIRECTORYITEM* i)
{
  Log* log = static_cast<Log*>(i->user);
  log->lines.push_back(std::string(i->relativePath) + " " + std::to_string(i->depth));
  return log->stopAt == i->name;
}

class Directory : public ::testing::Test {
protected:
  Directory() : dir_("dir") {}
  // A failed ASSERT here ends only this helper, not the test that called it.
  void Touch(const std::string& relative) { ASSERT_TRUE(WriteFileBytes(dir_ / relative, "x")); }
  // The log lives only for this call, so the walker's user pointer is set anew each time. The
  // walker itself is kept between calls, and with it a stop asked for earlier.
  std::vector<std::string> Walk(bool sorted, const char* pattern, const std::string& stopAt = "")
  {
    Log log;
    log.stopAt = stopAt;
    walker_.m_EnterFolder = OnEnter;
    walker_.m_LeaveFolder = OnLeave;
    walker_.m_File = OnFile;
    walker_.m_User = &log;
    walker_.Walk(dir_.Path().c_str(), pattern, true, sorted);
    return log.lines;
  }
  TempFolder dir_;
  CDIRECTORY walker_;
};

TEST_F(Directory, CreateMakesEveryMissingLevel)
{
  CDIRECTORY d;
  std::string deep = dir_ / "a\\b\\c";
  EXPECT_TRUE(d.Create(deep.c_str()));
  EXPECT_TRUE(CEASYFILE::Exists(dir_.Path().c_str(), "a\\b\\c"));
  EXPECT_FALSE(d.Create(deep.c_str())) << "an existing folder is not created now";
  EXPECT_TRUE(d.Create((dir_ / "Debug\\").c_str())) << "a trailing separator is no level of its own";
  // 表 and ソ end in the backslash code: they must not split the path.
  std::string japanese = dir_ / "表示\\ソフト";
  // In Shift-JIS 表 is 0x95 0x5C, and 0x5C is also the backslash. A split by bytes would create a
  // folder named by the lone 0x95, which is looked for below.
  EXPECT_TRUE(d.Create(japanese.c_str()));
  EXPECT_TRUE(CEASYFILE::Exists(dir_.Path().c_str(), "表示\\ソフト"));
  EXPECT_FALSE(CEASYFILE::Exists(dir_.Path().c_str(), "\x95")) << "no folder from half a character";
}

TEST_F(Directory, SortedWalkVisitsFoldersFirstThenFilesByName)
{
  Touch("B.txt");
  Touch("a.txt");
  Touch("C.txt");
  CDIRECTORY().Create((dir_ / "z").c_str());
  Touch("z\\in.txt");
  // Case is ignored in the order: by byte value B and C would come before a. A folder is entered
  // at the depth of its contents, so z and the file in it are both at 1 while the root's files are
  // at 0.
  std::vector<std::string> expect = {"enter z 1", "z\\in.txt 1", "leave z", "a.txt 0", "B.txt 0", "C.txt 0"};
  EXPECT_EQ(Walk(true, "*.*"), expect);
}

TEST_F(Directory, PatternsMatchExtensionsOrWholeNames)
{
  Touch("page.htm");
  Touch("PAGE2.HTM");
  Touch("htm");
  Touch("page.html");
  Touch("a.b.htm");  // the extension is everything after the first dot
  // Of the five files, htm has no extension, page.html has a longer one, and a.b.htm has the
  // extension b.htm, so two remain.
  EXPECT_EQ(Walk(true, "*.htm"), (std::vector<std::string>{"page.htm 0", "PAGE2.HTM 0"}));
  EXPECT_EQ(Walk(true, "PAGE.HTM"), (std::vector<std::string>{"page.htm 0"}));
  EXPECT_EQ(Walk(true, "b.htm").size(), 0u);
  // A null pattern lets all five files through.
  EXPECT_EQ(Walk(false, nullptr).size(), 5u);
}

TEST_F(Directory, StopLastsAndBlocksLaterWalks)
{
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) Touch(n);
  std::vector<std::string> seen = Walk(true, "*.*", "a.txt");
  EXPECT_EQ(seen, (std::vector<std::string>{"a.txt 0"}));
  EXPECT_TRUE(walker_.IsCancelled());
  EXPECT_TRUE(Walk(false, "*.*").empty()) << "a stopped walker walks no more";

  CDIRECTORY fresh;
  // A fresh walker is needed here: the stopped one walks nothing whatever the folder, and would
  // prove nothing about a missing one.
  EXPECT_FALSE(fresh.Walk((dir_ / "missing").c_str(), "*.*", true, false));
}

TEST_F(Directory, CountAndDeleteByPattern)
{
  CDIRECTORY d;
  Touch("one.txt");
  Touch("two.txt");
  Touch("keep.bin");
  d.Create((dir_ / "sub").c_str());
  d.Create((dir_ / "sub.txt").c_str());
  Touch("sub\\x.txt");
  Touch("sub.txt\\y.txt");
  EXPECT_EQ(d.CountFiles(dir_.Path().c_str(), "*.txt", false), 2);
  // The pattern also chooses the folders to go into: sub.txt matches and adds y.txt to the two
  // files above, while sub does not match and x.txt stays uncounted.
  EXPECT_EQ(d.CountFiles(dir_.Path().c_str(), "*.txt", true), 3) << "only a subfolder matching the pattern";
  EXPECT_EQ(d.CountFiles(dir_.Path().c_str(), "*.none", true), 0);

  EXPECT_TRUE(d.DeleteFiles(dir_.Path().c_str(), "*.txt", false, true));
  EXPECT_EQ(d.CountFiles(dir_.Path().c_str(), "*.*", true), 2) << "keep.bin and sub\\x.txt";
  EXPECT_FALSE(d.DeleteFiles(dir_.Path().c_str(), "*.none", false, false)) << "nothing matches";
  EXPECT_TRUE(CEASYFILE::Exists(dir_.Path().c_str(), "sub.txt")) << "no folder is removed";

  Touch("sub\\locked.txt");
  // Windows refuses to delete a read-only file, so removing the tree has to deal with the
  // attribute first.
  SetFileAttributesA((dir_ / "sub\\locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(d.DeleteTree((dir_ / "sub").c_str(), true));
  EXPECT_FALSE(CEASYFILE::Exists(dir_.Path().c_str(), "sub"));
  EXPECT_FALSE(d.DeleteTree((dir_ / "sub").c_str(), true));
}

TEST(TimeValues, CompareAndConvert)
{
  CSYSTEMTIMEVALUE now;
  now.SetNowUtc();
  FILETIME f = now.ToFileTime();
  CFILETIMEVALUE a(f);
  EXPECT_TRUE(a.IsEqual(a));
  EXPECT_FALSE(a.IsEarlier(a));
  EXPECT_FALSE(a.IsLater(a));
  CFILETIMEVALUE later(f);
  // One step of the high half is 2^32 units of 100 ns, about seven minutes, while the low half
  // stays equal. The comparison must therefore take in the high half.
  later.GetPointer()->dwHighDateTime += 1;
  EXPECT_TRUE(a.IsEarlier(later));
  EXPECT_TRUE(later.IsLater(a));
  EXPECT_TRUE(a.ToLocal().ToUtc().IsEqual(a));

  CSYSTEMTIMEVALUE back;
  back.SetFromFileTime(f);
  // SYSTEMTIME counts whole milliseconds and FILETIME units of 100 ns, so nothing is lost on the
  // way there and back.
  EXPECT_TRUE(back.IsEqual(now));
  CSYSTEMTIMEVALUE earlier = now;
  earlier.GetPointer()->wYear -= 1;
  EXPECT_TRUE(earlier.IsEarlier(now));
  EXPECT_TRUE(now.IsLater(earlier));
  EXPECT_EQ(CompareItemNames("abc", "ABD") < 0, true);
  EXPECT_EQ(CompareItemNames("ab", "ABC") < 0, true);
  // By byte value B (0x42) would come before a (0x61); only a comparison that ignores case puts it
  // after.
  EXPECT_EQ(CompareItemNames("B", "a") > 0, true);
}

}  // namespace
