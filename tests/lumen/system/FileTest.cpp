/*
 * Checks file reading and writing, file times, searching, and saves that replace a file only once
 * they are complete. An easy file has one side open at a time, reading or writing, and a save
 * writes to a temporary file that takes the target's place at the commit. The tests therefore look
 * at the target's bytes and at leftover temporary files during and after each save. Interrupted
 * saves run in a child process that ends itself, and a full disk is imitated by replacing the
 * write function.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "ChildProcess.h"
#include "DebugCapture.h"
#include "GameWriter.h"
#include "system/cDirectory.h"
#include "system/cFile.h"

using namespace halvotest;

namespace {

class File : public ::testing::Test {
protected:
  File() : dir_("file") {}
  void SetUp() override
  {
    path_ = dir_ / "data.bin";
    // Byte n of the file holds n + 1, so the value read tells the position it came from.
    ASSERT_TRUE(WriteFileBytes(path_, "\x01\x02\x03\x04\x05\x06\x07\x08"));
  }
  TempFolder dir_;
  std::string path_;
};

TEST_F(File, OneSideOpenAtATime)
{
  CEASYFILE f;
  // The mode is 0 with nothing open, 1 for reading and 2 for writing. With nothing open, reads,
  // position and size answer -1, which keeps them apart from a read of 0 bytes at the end of a
  // file.
  EXPECT_EQ(f.GetMode(), 0);
  EXPECT_EQ(f.Read(nullptr, 1), -1);
  EXPECT_EQ(f.GetPosition(), -1);
  EXPECT_EQ(f.GetSize(), -1);
  EXPECT_FALSE(f.Close());

  ASSERT_TRUE(f.OpenWrite((dir_ / "out.bin").c_str()));
  EXPECT_EQ(f.Write("abc", 3), 3);
  char b[4];
  EXPECT_EQ(f.Read(b, 1), -1) << "only the write side is open";
  EXPECT_EQ(f.GetPosition(), 3) << "the write file's position";
  EXPECT_EQ(f.GetMode(), 2);

  DebugCapture debug;
  ASSERT_TRUE(f.OpenRead(path_.c_str())) << "closes the write file first";
  EXPECT_EQ(f.GetMode(), 1);
  ASSERT_TRUE(f.OpenRead(path_.c_str()));
  // The first open closes the write file, the second the read file, and each leaves its own
  // warning in that order.
  EXPECT_EQ(debug.Lines(),
            (std::vector<std::string>{"CEASYFILE: (WARN)オープンしていた書き込みファイルが強制的に閉じられました",
                                      "CEASYFILE: (WARN)オープンしていた読み取りファイルが強制的に閉じられました"}));
  EXPECT_EQ(f.Write("x", 1), -1);
  EXPECT_EQ(ReadFileBytes(dir_ / "out.bin"), "abc");
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(f.GetMode(), 0);
  EXPECT_FALSE(f.OpenRead((dir_ / "missing").c_str()));
  // A failed open leaves nothing open, so the mode does not stay at reading.
  EXPECT_EQ(f.GetMode(), 0);
}

TEST_F(File, ReadsReverseKeepAndSeek)
{
  CEASYFILE f;
  ASSERT_TRUE(f.OpenRead(path_.c_str()));
  EXPECT_EQ(f.GetSize(), 8);
  unsigned char b[4];
  // The reversal applies to the four bytes in the buffer; the file position still moves forward by
  // four.
  ASSERT_EQ(f.Read(b, 4, true), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 4), "\x04\x03\x02\x01");
  EXPECT_EQ(f.GetSize(), 8);
  EXPECT_EQ(f.GetPosition(), 4) << "measuring the size keeps the position";
  ASSERT_EQ(f.Read(b, 2), 2);
  EXPECT_EQ(b[0], 5) << "the reversal lasted one call";

  EXPECT_EQ(f.Peek(b, 2), 2);
  EXPECT_EQ(b[0], 7);
  EXPECT_EQ(f.GetPosition(), 6) << "a peek keeps the position";
  // The setting stays on the reader until it is switched off, unlike Peek, which keeps the
  // position for one call. Left on, it would make every later read return the same bytes.
  f.Reader().m_KeepPosition.Set(true);
  EXPECT_EQ(f.Read(b, 2), 2);
  EXPECT_EQ(f.Read(b + 2, 2), 2);
  EXPECT_EQ(b[2], 7) << "kept position reads the same bytes again";
  f.Reader().m_KeepPosition.Set(false);

  // 3 is no valid origin, so the seek fails and the position stays at 6. Origin 2 counts from the
  // end: 8 - 3 = 5, then two back is 3 and one on is 4.
  EXPECT_EQ(f.Seek(3, 1), -1);
  EXPECT_EQ(f.GetPosition(), 6);
  EXPECT_EQ(f.Seek(2, -3), 5);
  EXPECT_EQ(f.SeekBack(2), 3);
  EXPECT_EQ(f.Skip(1), 4);
  int v = 0;
  EXPECT_EQ(f.ReadInt32(&v), 4);
  // Bytes 5, 6, 7 and 8 are read with the lowest first, which makes 0x08070605.
  EXPECT_EQ(v, 0x08070605);
  EXPECT_EQ(f.Read(b, 4), 0) << "at the end";
}

TEST_F(File, WritesTruncateAndReverse)
{
  CEASYFILE f;
  ASSERT_TRUE(f.OpenWrite(path_.c_str()));
  EXPECT_EQ(f.GetSize(), 0) << "an existing file is truncated";
  const char text[] = "abcd";
  // The bytes are reversed on their way to the file and not in the caller's buffer, which is
  // const.
  EXPECT_EQ(f.Write(text, 4, true), 4);
  EXPECT_STREQ(text, "abcd") << "the caller's bytes stay as they were";
  f.Close();
  EXPECT_EQ(ReadFileBytes(path_), "dcba");

  // Lengths 0 and 1 have nothing to swap and must not make the function reach outside the string.
  for (std::string s : {std::string(), std::string("q")}) {
    std::string before = s;
    ReverseBytes(&s[0], static_cast<int>(s.size()));
    EXPECT_EQ(s, before);
  }
}

TEST_F(File, ReadersShareAndWritersDoNot)
{
  CFILEREADER a, b;
  ASSERT_TRUE(a.Open(path_.c_str()));
  EXPECT_TRUE(b.Open(path_.c_str())) << "reading is shared";
  CFILEWRITER w;
  EXPECT_FALSE(w.Open(path_.c_str(), false)) << "no writer while it is read";
  // Both readers have to close, since either one alone would keep the writer out.
  a.Close();
  b.Close();
  ASSERT_TRUE(w.Open(path_.c_str(), true));
  EXPECT_EQ(w.Size().GetCachedSize(), 8) << "keepExisting does not truncate";
  EXPECT_FALSE(a.Open(path_.c_str())) << "no reader while it is written";
}

TEST_F(File, TimesWrittenAreReadBack)
{
  SYSTEMTIME local{};
  local.wYear = 2004;
  local.wMonth = 7;
  local.wDay = 15;
  local.wHour = 13;
  local.wMinute = 45;
  local.wSecond = 30;
  FILETIME raw{};
  {
    CEASYFILE f;
    EXPECT_FALSE(f.SetLastWriteTime(local));
    ASSERT_TRUE(f.OpenWrite(path_.c_str()));
    // The refused call gets the same variable that is written to the file below, so a failure must
    // not alter it.
    EXPECT_FALSE(f.GetLastWriteTime(&local)) << "read side only";
    f.Write("z", 1);
    // The time is set after the write, because writing would move the last write time to now.
    ASSERT_TRUE(f.SetLastWriteTime(local));
    CFILETIMEVALUE v;
    v.SetFromSystemTime(local);
    // Files keep UTC, so the local time is converted before it is compared with the raw file time.
    // The block then ends and closes the writer, which would otherwise keep the reader out.
    raw = v.ToUtc().Get();
  }
  CEASYFILE f;
  ASSERT_TRUE(f.OpenRead(path_.c_str()));
  SYSTEMTIME back{};
  ASSERT_TRUE(f.GetLastWriteTime(&back));
  EXPECT_TRUE(CSYSTEMTIMEVALUE(back).IsEqual(CSYSTEMTIMEVALUE(local)));
  FILETIME rawBack{};
  ASSERT_TRUE(f.GetLastWriteFileTime(&rawBack));
  EXPECT_TRUE(CFILETIMEVALUE(rawBack).IsEqual(CFILETIMEVALUE(raw)));
  f.Close();
  FILETIME none{};
  EXPECT_FALSE(f.GetCreationFileTime(&none)) << "nothing open";
}

TEST_F(File, ExistsJoinsAsGivenAndFindWalks)
{
  ASSERT_TRUE(WriteFileBytes(dir_ / "second.bin", "2"));
  EXPECT_TRUE(CEASYFILE::Exists(dir_.Path().c_str(), "data.bin"));
  // The temporary folder's path ends in a separator. Without it the two parts join into a
  // different name, the folder's name run together with data.bin.
  std::string folder = dir_.Path().substr(0, dir_.Path().size() - 1);
  EXPECT_FALSE(CEASYFILE::Exists(folder.c_str(), "data.bin")) << "no separator is put between";
  EXPECT_TRUE(CEASYFILE::Exists(folder.c_str(), "\\data.bin"));
  // 250 and 10 characters make 260, which is MAX_PATH and leaves no room for the terminator.
  EXPECT_FALSE(CEASYFILE::Exists(std::string(250, 'a').c_str(), "0123456789"));

  CFINDFILE find;
  // Two files match. FindFirst yields one without setting the flag, the first FindNext yields the
  // other, and the second finds no more.
  ASSERT_TRUE(find.FindFirst((dir_ / "*.bin").c_str()));
  EXPECT_TRUE(find.IsDone()) << "only FindNext sets the found flag";
  EXPECT_TRUE(find.FindNext());
  EXPECT_FALSE(find.IsDone());
  EXPECT_FALSE(find.FindNext());
  EXPECT_TRUE(find.IsDone());
  EXPECT_FALSE(find.FindFirst((dir_ / "*.none").c_str()));
}

int FilesIn(const TempFolder& dir, const char* pattern = "*")
{
  CDIRECTORY d;
  return d.CountFiles(dir.Path().c_str(), pattern, false);
}

// Adds up both kinds of temporary name, so a leftover of either kind is seen.
int TempFilesIn(const TempFolder& dir)
{
  return FilesIn(dir, "*.tmp") + FilesIn(dir, (std::string("*") + CSAFESAVE::kTempSuffix).c_str());
}

const char kKilledSaveTarget[] = "HALVO_KILLED_SAVE";

// Run in a child: a save of the file named by the environment, cut off after more than one
// block was written, as a player's kill would.
TEST(SafeSaveChild, DISABLED_KilledWhileSaving)
{
  char path[MAX_PATH] = {};
  // The test works only when its parent has set the variable. The DISABLED_ prefix keeps it out of
  // an ordinary run, and the parent asks for it by name.
  ASSERT_NE(GetEnvironmentVariableA(kKilledSaveTarget, path, sizeof path), 0u);
  CSAFESAVE save;
  ASSERT_TRUE(save.Open(path));
  // Five half blocks are two and a half blocks, enough that some of the data has left the buffer
  // when the process ends.
  const std::vector<char> block(CSAFESAVE::kBlockBytes / 2, 'k');
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(save.Write(block.data(), static_cast<int>(block.size())));
  // TerminateProcess runs no destructors, so the save gets no chance to remove its temporary file.
  // The exit code 3 tells the parent that the child came this far and did not fail earlier.
  TerminateProcess(GetCurrentProcess(), 3);
}

TEST_F(File, SavesKilledHalfwayLeaveNoPileOfTemporaryFiles)
{
  // The child inherits the environment, which is how it learns the target's path.
  ASSERT_TRUE(SetEnvironmentVariableA(kKilledSaveTarget, path_.c_str()));
  for (int run = 0; run < 3; ++run) {
    const ChildRun child = RunTestInChild("SafeSaveChild.DISABLED_KilledWhileSaving");
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.exitCode, 3u);
    EXPECT_EQ(ReadFileBytes(path_), "\x01\x02\x03\x04\x05\x06\x07\x08") << "the old file stays";
    // One leftover is allowed because a killed process cannot clean up, but the following run must
    // reuse or remove it. With a new name for each save, three runs would leave three.
    EXPECT_LE(TempFilesIn(dir_), 1) << "after run " << run;
  }
  SetEnvironmentVariableA(kKilledSaveTarget, nullptr);
  ASSERT_TRUE(CSAFESAVE::SaveFile(path_.c_str(), "new", 3));
  EXPECT_EQ(ReadFileBytes(path_), "new");
  EXPECT_EQ(FilesIn(dir_), 1) << "the next save took the place of the one cut off";
}

// Many small writes come out as the same file as one large one.
TEST_F(File, SafeSaveCollectsSmallWrites)
{
  std::string expected;
  CSAFESAVE save;
  ASSERT_TRUE(save.Open(path_.c_str()));
  for (int i = 0; i < 40000; ++i) {
    ASSERT_TRUE(save.WriteInt32(i));
    expected.append(reinterpret_cast<const char*>(&i), 4);
    // Five times, at 0, 9999 and so on up to 39996, a write of at least a whole block falls
    // between the small ones. The extra i % 7 bytes vary its length. Small writes still waiting in
    // the buffer must reach the file before the large one, or the order would differ from
    // expected.
    if (i % 9999 == 0) {
      const std::string big(CSAFESAVE::kBlockBytes + i % 7, static_cast<char>('a' + i % 26));
      ASSERT_TRUE(save.Write(big.data(), static_cast<int>(big.size())));
      expected += big;
    }
  }
  ASSERT_TRUE(save.Commit());
  EXPECT_EQ(ReadFileBytes(path_), expected);
}

TEST_F(File, SafeSaveReplacesOnlyAfterAFullWrite)
{
  ASSERT_TRUE(CSAFESAVE::SaveFile(path_.c_str(), "new", 3));
  EXPECT_EQ(ReadFileBytes(path_), "new");
  // A save of no bytes is still a save: it creates an empty file.
  ASSERT_TRUE(CSAFESAVE::SaveFile((dir_ / "fresh.bin").c_str(), "", 0));
  EXPECT_TRUE(CEASYFILE::Exists(dir_.Path().c_str(), "fresh.bin"));

  {
    CSAFESAVE save;
    ASSERT_TRUE(save.Open(path_.c_str()));
    ASSERT_TRUE(save.Write("half", 4));
    EXPECT_EQ(ReadFileBytes(path_), "new") << "the old file is untouched while writing";
  }  // abandoned: never committed
  EXPECT_EQ(ReadFileBytes(path_), "new");

  {
    CSAFESAVE save;
    ASSERT_TRUE(save.Open(path_.c_str()));
    // After one failed write the save stays failed. The good write that follows is refused too, so
    // a file with a gap can never be committed.
    EXPECT_FALSE(save.Write(nullptr, 5)) << "a bad write dooms the save";
    EXPECT_TRUE(!save.Write("more", 4));
    EXPECT_FALSE(save.Commit());
  }
  EXPECT_EQ(ReadFileBytes(path_), "new");

  // The target is held open: the replacement is refused and reported.
  {
    CFILEREADER holder;
    ASSERT_TRUE(holder.Open(path_.c_str()));
    EXPECT_FALSE(CSAFESAVE::SaveFile(path_.c_str(), "lost", 4));
  }
  EXPECT_EQ(ReadFileBytes(path_), "new");
  // Missing folders are not created for the target; the save fails instead.
  EXPECT_FALSE(CSAFESAVE::SaveFile((dir_ / "no\\such\\folder.bin").c_str(), "x", 1));
  EXPECT_EQ(TempFilesIn(dir_), 0) << "no temporary file is left behind";
}

}  // namespace

namespace {

// A disk that fills up: every write after the first kFullAfter bytes fails.
constexpr DWORD kFullAfter = 10;
// Global because the replacement is a plain function with no place for state. A test that installs
// it sets the count to 0 first.
DWORD g_WrittenToFullDisk = 0;
BOOL WINAPI WriteToFullDisk(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
  // A write that does not fit is refused whole: after 8 bytes, a write of 4 fails with nothing
  // written, although 2 would still fit.
  if (g_WrittenToFullDisk + count > kFullAfter) {
    *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  g_WrittenToFullDisk += count;
  return WriteFile(file, data, count, written, overlapped);
}

std::vector<std::string> g_FailedSaves;
void NoteFailedSave(const char* target) { g_FailedSaves.push_back(target); }

// Adds the hooks for failed saves to the file fixture. Both hooks are static and so outlast the
// test; TearDown puts them back, or later tests would go on writing to the full disk.
class FileSave : public File {
protected:
  void SetUp() override
  {
    // The base SetUp has to run, as it creates the file at path_ that the saves replace.
    File::SetUp();
    g_FailedSaves.clear();
    CEASYFILE::SetSaveFailedHandler(NoteFailedSave);
  }
  void TearDown() override
  {
    CFILEWRITER::SetWriteFunction(nullptr);
    CEASYFILE::SetSaveFailedHandler(nullptr);
  }
};

}  // namespace

// The target changes only at the commit: Close, another open, or the commit of all at the end.
TEST_F(FileSave, ASafeSaveReplacesTheTargetOnlyWhenCommitted)
{
  const std::string old = ReadFileBytes(path_);
  const struct {
    const char* name;
    void (*finish)(CEASYFILE& f, const std::string& other);
    bool replaced;
  } cases[] = {
      {"Close", [](CEASYFILE& f, const std::string&) { EXPECT_TRUE(f.Close()); }, true},
      {"AnotherOpen", [](CEASYFILE& f, const std::string& other) { EXPECT_TRUE(f.OpenRead(other.c_str())); }, true},
      {"CommitAll", [](CEASYFILE&, const std::string&) { CEASYFILE::CommitAllSaves(); }, true},
      {"Dropped", [](CEASYFILE& f, const std::string&) { f.DropSave(); }, false},
      {"Destroyed", [](CEASYFILE&, const std::string&) {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have replaced the file, so each one starts again from the old bytes.
    ASSERT_TRUE(WriteFileBytes(path_, old));
    {
      CEASYFILE f;
      ASSERT_TRUE(f.OpenSave(path_.c_str()));
      EXPECT_EQ(f.GetMode(), 2);
      EXPECT_EQ(f.Write("abc", 3), 3);
      // Only this piece is reversed: abc followed by de written backwards gives abced.
      EXPECT_EQ(f.Write("de", 2, true), 2);
      EXPECT_EQ(f.GetSize(), 5) << "what was written so far";
      EXPECT_EQ(ReadFileBytes(path_), old);
      // The other file passed in is the target itself. For AnotherOpen the save must therefore be
      // committed before the file is opened for reading.
      c.finish(f, path_);
      if (c.replaced) {
        EXPECT_FALSE(f.IsSaving());
      }
    }
    // Checked after the block, when f is gone. This is what the Destroyed case is about: the
    // destructor drops an uncommitted save instead of finishing it.
    EXPECT_EQ(ReadFileBytes(path_), c.replaced ? "abced" : old);
    EXPECT_EQ(TempFilesIn(dir_), 0);
  }
  // Dropping a save, or letting it go with its object, is no failure and does not call the
  // handler.
  EXPECT_TRUE(g_FailedSaves.empty());
}

TEST_F(FileSave, AFailedWriteKeepsTheOldFileAndTellsTheHandler)
{
  const std::string old = ReadFileBytes(path_);
  g_WrittenToFullDisk = 0;
  CFILEWRITER::SetWriteFunction(WriteToFullDisk);
  CEASYFILE f;
  ASSERT_TRUE(f.OpenSave(path_.c_str()));
  const std::string big(CSAFESAVE::kBlockBytes, 'x');
  // The whole block exceeds the ten bytes the disk takes, so the write returns 0. The failure
  // shows at once, not only at the commit.
  EXPECT_EQ(f.Write(big.data(), static_cast<int>(big.size())), 0);
  EXPECT_STREQ(f.GetSaveTarget(), path_.c_str());
  // Close returns true although the save failed, so its result cannot be used to detect a lost
  // save. The handler is told once, with the target's path.
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(g_FailedSaves, std::vector<std::string>{path_});
  EXPECT_EQ(ReadFileBytes(path_), old);
  EXPECT_EQ(TempFilesIn(dir_), 0);
}
