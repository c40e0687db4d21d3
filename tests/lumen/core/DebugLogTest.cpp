/*
 * Checks what the debug output functions and CDEBUGLOG write, and where. DebugCapture collects the
 * text sent to the debugger, and files are read back from a temporary folder that is the current
 * folder during each test, because the code under test opens them by relative names. Log lines are
 * assembled from flags, held until their line feed arrives, and then sent to the chosen outputs.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <fstream>
#include <sstream>
#include <string>
#include "DebugCapture.h"
#include "core/cDebugLog.h"

namespace {

using halvotest::DebugCapture;

// Runs a test inside a fresh temporary folder, so files written to the current folder land there.
class InTempFolder : public testing::Test {
protected:
  void SetUp() override
  {
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    previous_ = previous;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test programs running at the same time out of each other's folder.
    folder_ = std::string(temp) + "halvo_debuglog_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
  }
  void TearDown() override
  {
    // Must come first: Windows does not remove a folder that is the current folder of a process.
    SetCurrentDirectoryA(previous_.c_str());
    // RemoveDirectoryA removes only empty folders, so a test that writes another file has to add
    // its name here.
    for (const char* name : {"DebugLF.DLF", "debug.txt", "log.txt"}) DeleteFileA((folder_ + "\\" + name).c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  // Reads in binary so that the carriage returns the writers add stay visible to the comparisons.
  static std::string ReadAll(const char* name)
  {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string previous_, folder_;
  DebugCapture capture;
};

using DebugOutput = InTempFolder;

TEST_F(DebugOutput, DebugPrintfFormatsOneLine)
{
  DebugPrintf("file %s closed (%d)\n", "a.dat", 3);
  DebugPrintf(nullptr);
  // The null format sends nothing, not even an empty line.
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Lines()[0], "file a.dat closed (3)\n");
}

TEST_F(DebugOutput, DebugPrintfCutsAtItsBuffer)
{
  const std::string longText(5000, 'x');
  DebugPrintf("%s", longText.c_str());
  ASSERT_EQ(capture.Count(), 1u);
  // 2047 characters and a terminator make 2048 bytes; the rest of the text is dropped.
  EXPECT_EQ(capture.Lines()[0], std::string(2047, 'x'));
}

TEST_F(DebugOutput, AppendDebugFileAppends)
{
  AppendDebugFile("mode %dx%d\n", 640, 480);
  AppendDebugFile("%s", "second\n");
  AppendDebugFile(nullptr);
  EXPECT_EQ(ReadAll("DebugLF.DLF"), "mode 640x480\r\nsecond\r\n");
}

TEST_F(DebugOutput, LastErrorGoesOutAsSystemText)
{
  char expected[512] = {};
  // The expected text is asked of the system, since it depends on the Windows language.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND, 0, expected,
                 sizeof expected, nullptr);
  // Set after FormatMessageA, which may itself change the last error.
  SetLastError(ERROR_FILE_NOT_FOUND);
  DebugPrintLastError();
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Lines()[0], expected);
}

TEST_F(DebugOutput, LogBuildsItsLineFromTheFlags)
{
  struct Case {
    int flags;
    const char* line;
  } cases[] = {
      {CDEBUGLOG::OUT_DEBUGGER, "msg\n"},
      {CDEBUGLOG::OUT_DEBUGGER | CDEBUGLOG::PART_SOURCE, "Effect.cppmsg\n"},
      {CDEBUGLOG::OUT_DEBUGGER | CDEBUGLOG::PART_SOURCE | CDEBUGLOG::PART_LINE, "Effect.cpp(42)msg\n"},
      {CDEBUGLOG::OUT_DEBUGGER | CDEBUGLOG::PART_LINE | CDEBUGLOG::PART_PREFIX, "(42)>> msg\n"},
  };
  // The parts always come in the order source, line, prefix, message, with no separator added. The
  // prefix is set in every case but shows only with PART_PREFIX.
  for (const Case& c : cases) {
    CDEBUGLOG log;
    log.SetFlags(c.flags);
    log.SetPrefix(">> ");
    log.PrintAt("Effect.cpp", 42, "%s\n", "msg");
    ASSERT_EQ(capture.Count(), 1u) << c.flags;
    EXPECT_EQ(capture.Lines()[0], c.line);
    capture.Clear();
  }
}

TEST_F(DebugOutput, LogEmitsEachLineOnce)
{
  CDEBUGLOG log;
  log.SetText("no line feed");
  EXPECT_EQ(capture.Count(), 0u);
  // Completes the held text, which goes out as one line. The next append starts empty, otherwise
  // lines[1] would repeat it.
  log.AppendText(" yet\n");
  log.AppendText("next\n");
  log.Print("n=%d\n", 5);
  log.Print(nullptr);
  const std::vector<std::string> lines = capture.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "no line feed yet\n");
  EXPECT_EQ(lines[1], "next\n");
  EXPECT_EQ(lines[2], "n=5\n");
}

TEST_F(DebugOutput, LogAppendsToItsFile)
{
  CDEBUGLOG defaults;
  // No file name is set, so the output goes to debug.txt.
  defaults.SetFlags(CDEBUGLOG::OUT_FILE);
  defaults.Print("to debug.txt\n");
  EXPECT_EQ(ReadAll("debug.txt"), "to debug.txt\r\n");

  CDEBUGLOG log;
  log.SetFlags(CDEBUGLOG::OUT_FILE);
  log.SetFileName("log.txt");
  log.Print("one\n");
  log.Print("two\n");
  EXPECT_EQ(ReadAll("log.txt"), "one\r\ntwo\r\n");
  // OUT_FILE alone sends nothing to the debugger.
  EXPECT_EQ(capture.Count(), 0u);

  log.SetFileName("no such folder\\log.txt");
  log.Print("lost\n");  // an output file that cannot be opened is skipped
}

}  // namespace
