// String lists as scripts use them: line counts and the current line, list files read and written
// byte for byte in the script and save folders, and the failures that stop the program.
#include <algorithm>
#include <string>
#include <vector>
#include "ChildProcess.h"
#include "RunLoopFixture.h"
#include "commands/liststring/ListStringCodes.h"
#include "core/cLineList.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// String list statements run from small scripts built on the spot, and the outcome is read back
// from registers, from the global lists and from the bytes of files on disk. SetUp points the save
// folder at a temporary folder, so saves land there. Most tests queue statements in a
// ScriptWriter, keep chosen results in registers, run the script through RunScript and compare the
// lists through this function. Saves and loads that must end the program sit in DISABLED_ tests,
// which the ListStringFatal tests start in a child process.
std::vector<std::string> Lines(CLINELIST& list)
{
  std::vector<std::string> lines;
  // A std::string cannot be built from a null pointer, so a null line becomes a visible text. A
  // count of -1 skips the loop and gives an empty vector.
  for (int i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetLine(i) ? list.GetLine(i) : "(null)");
  return lines;
}

class ListStringTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    std::string save = saves_.Path();
    save.pop_back();  // the save folder has no trailing backslash
    g_Environment.folders.save = save.c_str();
  }
  void TearDown() override
  {
    // g_Environment is global and outlives the test, while the folder behind this path goes with
    // the fixture.
    g_Environment.folders.save.Clear();
    RunLoopTest::TearDown();
  }
  void RunScript(const std::string& name, const ScriptWriter& w)
  {
    Save(name, w);
    EXPECT_EQ(Run(name), COMMAND_END);
  }
  TempFolder saves_{"saves"};
};

TEST_F(ListStringTest, CountsAreMinusOneUntilTheFirstLineAndAfterAClear)
{
  ScriptWriter w;
  const std::vector<Statement> steps = {
      Code(CMD_LIST_STR_COUNT, {Ls(0)}),  // g0: never used
      Code(CMD_LIST_STR_ADD, {Ls(0), S("ソ表能")}),
      Code(CMD_LIST_STR_COUNT, {Ls(0)}),  // g1
      Code(CMD_LIST_STR_REMOVE, {Ls(0), I(0)}),
      Code(CMD_LIST_STR_COUNT, {Ls(0)}),  // g2: every line taken out
      Code(CMD_LIST_STR_ADD, {Ls(0), S("a")}),
      Code(CMD_LIST_STR_CLEAR, {Ls(0)}),
      Code(CMD_LIST_STR_COUNT, {Ls(0)}),  // g3: cleared
  };
  int kept = 0;
  for (const Statement& s : steps) {
    w.Add(s);
    // Only counts are kept, so the registers follow the counts and not the steps: of eight steps,
    // the four counts fill g0 to g3.
    if (s.code == CMD_LIST_STR_COUNT) KeepResult(w, KIND_INT, kept++);
  }
  RunScript("counts.spt", w);
  // Two kinds of empty are told apart: -1 for a list never used or cleared, 0 for one whose lines
  // were removed one by one.
  EXPECT_EQ(Int(0), -1);
  EXPECT_EQ(Int(1), 1);
  EXPECT_EQ(Int(2), 0);
  EXPECT_EQ(Int(3), -1);
}

// The lines of a list file in the script folder, as ListStrLoad reads them.
TEST_F(ListStringTest, ListFilesSplitIntoLines)
{
  const std::string longLine(5000, 'x');
  // A CR pairs only with an LF right after it: in a CR CR LF b the first CR ends "a", the CR LF
  // ends an empty line and "b" is the third. The text with a zero byte needs its length of 9, as a
  // plain literal would stop at the zero; "cd" behind the zero is lost, but the next line is still
  // read.
  const struct {
    const char* name;
    Bytes file;
    int count;
    std::vector<std::string> lines;
  } cases[] = {
      {"CrLf", "a\r\nb\r\n", 2, {"a", "b"}},
      {"EmptyLineBetweenLineFeeds", "a\n\nb", 3, {"a", "", "b"}},
      // A lone CR ends its line and keeps the next byte.
      {"LoneCr", "a\rb", 2, {"a", "b"}},
      {"LoneCrBeforeLf", "a\r\r\nb", 3, {"a", "", "b"}},
      {"Empty", "", -1, {}},
      {"ZeroByteCutsTheLine", Bytes("ab\0cd\r\nef", 9), 2, {"ab", "ef"}},
      {"ShiftJis", "ソ\\表\r\n能\r\n", 2, {"ソ\\表", "能"}},
      {"LongLine", longLine + "\r\nend", 2, {longLine, "end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string(c.name) + ".txt";
    SaveImage(file, c.file);
    // A line from before the load shows that loading replaces the list: the empty file must give
    // -1, not 1.
    LineList(0).Append("old");
    ScriptWriter w;
    // The file name goes through the statement's format text, so "%s" with the name as argument
    // loads that file.
    w.Add(Code(CMD_LIST_STR_LOAD, {Ls(0), S("%s"), S(file)}));
    w.Add(Code(CMD_LIST_STR_COUNT, {Ls(0)}));
    KeepResult(w, KIND_INT, 0);
    w.Add(Code(CMD_LIST_STR_GET, {Ls(0), I(-1)}));  // no current line after a load
    KeepResult(w, KIND_STRING, 0);
    // Set beforehand, so that the null expected below can only come from the Get and not from a
    // register nobody wrote.
    Str(0) = "stale";
    RunScript(std::string(c.name) + ".spt", w);
    EXPECT_EQ(Int(0), c.count);
    EXPECT_EQ(Lines(LineList(0)), c.lines);
    EXPECT_STREQ(Str(0).GetString(), nullptr);
  }
}

TEST_F(ListStringTest, SavedListsRoundTripByteForByteInTheSaveFolder)
{
  // The save folder doubles as the script folder, so that the saved file loads again.
  g_Environment.folders.script = saves_.Path().c_str();
  // In Shift-JIS the second byte of ソ, 表 and 能 is 5C, the code of the backslash, so code that
  // handles these texts byte by byte could change them. The empty line must survive as a bare CR
  // LF.
  const char* lines[] = {"ソ", "表", "能", "a\\b", "", "ア B"};
  Bytes expected;
  ScriptWriter w;
  for (const char* line : lines) {
    w.Add(Code(CMD_LIST_STR_ADD, {Ls(0), S(line)}));
    expected += std::string(line) + "\r\n";
  }
  w.Add(Code(CMD_LIST_STR_SAVE, {Ls(0), S("memo%02d.txt"), I(1)}));
  // The first save formats its name to memo01.txt. Loading that into another list and saving it
  // again must give the same bytes, so neither direction may lose or add anything.
  w.Add(Code(CMD_LIST_STR_LOAD, {Ls(1), S("memo01.txt")}));
  w.Add(Code(CMD_LIST_STR_SAVE, {Ls(1), S("memo02.txt")}));
  w.Add(Code(CMD_LIST_STR_SAVE, {Ls(2), S("never.txt")}));  // never used: an empty file
  // ls[3] gets a line and loses it, which leaves a count of 0 where the unused ls[2] has -1. Both
  // must still save as an empty file.
  w.Add(Code(CMD_LIST_STR_ADD, {Ls(3), S("x")}));
  w.Add(Code(CMD_LIST_STR_REMOVE, {Ls(3), I(0)}));
  w.Add(Code(CMD_LIST_STR_SAVE, {Ls(3), S("emptied.txt")}));
  // Written straight into saves_, because that folder is now the one scripts are loaded from.
  ASSERT_TRUE(w.Save(saves_ / "roundtrip.spt", false));
  EXPECT_EQ(Run("roundtrip.spt"), COMMAND_END);
  EXPECT_EQ(ReadFileBytes(saves_ / "memo01.txt"), expected);
  EXPECT_EQ(ReadFileBytes(saves_ / "memo02.txt"), expected);
  EXPECT_EQ(Lines(LineList(1)), Lines(LineList(0)));
  for (const char* name : {"never.txt", "emptied.txt"}) {
    SCOPED_TRACE(name);
    // Existence is asked for separately, since the comparison of contents alone does not say that
    // a file was made.
    EXPECT_NE(GetFileAttributesA((saves_ / name).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadFileBytes(saves_ / name), "");
  }
}

TEST_F(ListStringTest, WithoutASaveFolderTheNameStaysRelative)
{
  // The current folder, never the root of the drive.
  g_Environment.folders.save.Clear();
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(saves_.Path().c_str()));
  ScriptWriter w;
  w.Add(Code(CMD_LIST_STR_ADD, {Ls(0), S("表")}));
  w.Add(Code(CMD_LIST_STR_SAVE, {Ls(0), S("halvo-relative-save.txt")}));
  RunScript("relative.spt", w);
  // The current directory belongs to the whole process. It is put back before the fixture goes, as
  // Windows does not remove a directory that is a process's current one.
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(ReadFileBytes(saves_ / "halvo-relative-save.txt"), "表\r\n");
  // A leading backslash means the root of the current drive, which is where an empty folder joined
  // to the name with a backslash would lead.
  EXPECT_EQ(GetFileAttributesA("\\halvo-relative-save.txt"), INVALID_FILE_ATTRIBUTES);
}

// Lines by index and the current line, as each statement leaves them.
TEST_F(ListStringTest, LinesByIndexAndTheCurrentLine)
{
  // Index -1 differs by statement: Get reads the current line, Insert overwrites it, and Remove
  // takes the first line. A Get or Insert past the end leaves no current line, so Gets of 1, 7 and
  // -1 give 表, null and null, and a later Insert at -1 changes nothing. A Remove makes the first
  // line current: after Get 2 and Remove 1, Get -1 reads ソ. Insert overwrites and never adds a
  // line here.
  const struct {
    const char* name;
    std::vector<Statement> steps;  // on ls[0] holding "ソ", "表", "能"; each Get is kept in s0, s1, ...
    std::vector<const char*> got;  // null: no text
    std::vector<std::string> lines;
  } cases[] = {
      {"GetPastTheEnd", {Code(CMD_LIST_STR_GET, {Ls(0), I(3)})}, {nullptr}, {"ソ", "表", "能"}},
      {"CurrentLineAfterAGet",
       {Code(CMD_LIST_STR_GET, {Ls(0), I(2)}), Code(CMD_LIST_STR_GET, {Ls(0), I(-1)})},
       {"能", "能"},
       {"ソ", "表", "能"}},
      {"NoCurrentLineAfterAMiss",
       {Code(CMD_LIST_STR_GET, {Ls(0), I(1)}), Code(CMD_LIST_STR_GET, {Ls(0), I(7)}),
        Code(CMD_LIST_STR_GET, {Ls(0), I(-1)})},
       {"表", nullptr, nullptr},
       {"ソ", "表", "能"}},
      {"RemovePastTheEnd", {Code(CMD_LIST_STR_REMOVE, {Ls(0), I(3)})}, {}, {"ソ", "表", "能"}},
      {"RemoveNegativeTakesTheFirst", {Code(CMD_LIST_STR_REMOVE, {Ls(0), I(-1)})}, {}, {"表", "能"}},
      {"RemoveLeavesTheFirstCurrent",
       {Code(CMD_LIST_STR_GET, {Ls(0), I(2)}), Code(CMD_LIST_STR_REMOVE, {Ls(0), I(1)}),
        Code(CMD_LIST_STR_GET, {Ls(0), I(-1)})},
       {"能", "ソ"},
       {"ソ", "能"}},
      {"InsertReplaces", {Code(CMD_LIST_STR_INSERT, {Ls(0), S("ア"), I(1)})}, {}, {"ソ", "ア", "能"}},
      {"InsertPastTheEnd", {Code(CMD_LIST_STR_INSERT, {Ls(0), S("ア"), I(3)})}, {}, {"ソ", "表", "能"}},
      {"InsertPastTheEndLeavesNoCurrentLine",
       {Code(CMD_LIST_STR_GET, {Ls(0), I(1)}), Code(CMD_LIST_STR_INSERT, {Ls(0), S("ア"), I(3)}),
        Code(CMD_LIST_STR_GET, {Ls(0), I(-1)}), Code(CMD_LIST_STR_INSERT, {Ls(0), S("ア"), I(-1)})},
       {"表", nullptr},
       {"ソ", "表", "能"}},
      {"InsertNegativeReplacesTheCurrent",
       {Code(CMD_LIST_STR_GET, {Ls(0), I(0)}), Code(CMD_LIST_STR_INSERT, {Ls(0), S("ア"), I(-1)}),
        Code(CMD_LIST_STR_GET, {Ls(0), I(-1)})},
       {"ソ", "ア"},
       {"ア", "表", "能"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ls[0] is global and the case before may have changed it, so each case starts again from the
    // same three lines.
    LineList(0).Clear();
    for (const char* line : {"ソ", "表", "能"}) LineList(0).Append(line);
    ScriptWriter w;
    int kept = 0;
    for (const Statement& s : c.steps) {
      w.Add(s);
      if (s.code == CMD_LIST_STR_GET) KeepResult(w, KIND_STRING, kept++);
    }
    // No case keeps more than three Gets, so four registers cover them all, and a null found later
    // was really written.
    for (int i = 0; i < 4; ++i) Str(i) = "stale";
    RunScript(std::string(c.name) + ".spt", w);
    // The loop below indexes c.got by the number of Gets, so a table row with too few texts has to
    // stop here.
    ASSERT_EQ(kept, static_cast<int>(c.got.size()));
    for (int i = 0; i < kept; ++i) {
      if (c.got[i]) {
        EXPECT_STREQ(Str(i).GetString(), c.got[i]) << i;
      } else {
        EXPECT_STREQ(Str(i).GetString(), nullptr) << i;
      }
    }
    EXPECT_EQ(Lines(LineList(0)), c.lines);
  }
}

TEST_F(ListStringTest, FindComparesWholeLinesWithoutLetterCaseAndPartsExactly)
{
  // The expected value is the index of the first match, or -1. "b" is found at 2 although later
  // lines hold it too. "アB" must pass over ヂb at 3 and match at 4. The lone backslash must not
  // match the trail byte 5C inside ソ表 at 1, only the real one at 5.
  const struct {
    const char* name;
    const char* text;
    bool whole;
    int32_t expected;
  } cases[] = {
      {"WholeIgnoresCase", "ABC", true, 2},
      {"PartKeepsCase", "B", false, -1},
      {"Part", "b", false, 2},
      // ア (83 41) and ヂ (83 61) differ only in a trail byte that a byte-wise fold would fold.
      {"WholeDoubleByteNotFolded", "アB", true, 4},
      {"PartBackslashNotATrailByte", "\\", false, 5},
      // An empty text matches no line, not even an empty one.
      {"WholeEmpty", "", true, -1},
      {"EmptyPart", "", false, -1},
      {"NoMatch", "能", true, -1},
  };
  LineList(0).Clear();
  // Filled once for all cases, since a find changes neither the lines nor the current one.
  for (const char* line : {"", "ソ表", "abc", "ヂb", "アb", "a\\b"}) LineList(0).Append(line);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptWriter w;
    w.Add(Code(CMD_LIST_STR_GET, {Ls(0), I(1)}));
    w.Add(Code(CMD_LIST_STR_FIND, {Ls(0), S(c.text), B(c.whole)}));
    KeepResult(w, KIND_INT, 0);
    w.Add(Code(CMD_LIST_STR_GET, {Ls(0), I(-1)}));  // the walk keeps the current line
    KeepResult(w, KIND_STRING, 0);
    RunScript(std::string(c.name) + ".spt", w);
    EXPECT_EQ(Int(0), c.expected);
    EXPECT_STREQ(Str(0).GetString(), "ソ表");
  }
}

TEST_F(ListStringTest, ReleaseEmptiesElementsUpToTheEndIndex)
{
  // Release starts at the given element, here ls[2], and stops before the end index, which counts
  // from the start of the array: end 4 empties 2 and 3. An end of 0 means through the last
  // element. An end at the start or below it, such as 2 or -1, empties nothing.
  const struct {
    int32_t end;
    std::vector<int> emptied;  // elements of ls counting -1 afterwards
  } cases[] = {
      {0, {2, 3, 4}}, {4, {2, 3}}, {3, {2}},
      {2, {}},        {-1, {}},    {99, {2, 3, 4}},  // past the array: through its last element
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    // Every element gets one line, so afterwards 1 means untouched and -1 means released.
    for (int e = 0; e < kListElements; ++e) {
      LineList(e).Clear();
      LineList(e).Append("表");
    }
    ScriptWriter w;
    w.Add(Code(CMD_LIST_STR_RELEASE, {Ls(2), I(c.end)}));
    RunScript("release.spt", w);
    // The next case saves another script under the same name, so this one must not stay in the
    // list.
    g_ScriptList.DeleteAll();
    for (int e = 0; e < kListElements; ++e) {
      const bool emptied = std::find(c.emptied.begin(), c.emptied.end(), e) != c.emptied.end();
      EXPECT_EQ(LineList(e).GetCount(), emptied ? -1 : 1) << "ls[" << e << "]";
    }
  }
}

// Each stops the program with its message.
TEST(ListStringFatal, ReportsAndStops)
{
  const struct {
    const char* test;
    const char* message;
  } cases[] = {
      {"LoadOfAMissingFile", "ファイル[ missing-表.txt ]のロードに失敗しました"},
      {"SaveIntoAMissingFolder", "ファイル[ memo.txt ]のセーブに失敗しました"},
  };
  // The fatal report ends the process it happens in, so each case runs as a child with its
  // disabled test picked by name.
  for (const auto& c : cases) ExpectFatalReport(std::string("ListStringTest.DISABLED_") + c.test, c.message);
}

// The report must name the file after formatting, missing-表.txt, and not the format text.
TEST_F(ListStringTest, DISABLED_LoadOfAMissingFile)
{
  LineList(0).Append("kept");
  ScriptWriter w;
  w.Add(Code(CMD_LIST_STR_LOAD, {Ls(0), S("missing-%s.txt"), S("表")}));
  RunScript("f.spt", w);
}

TEST_F(ListStringTest, DISABLED_SaveIntoAMissingFolder)
{
  // This folder is never created, so the save has nowhere to write. The report names only
  // memo.txt, without the folder.
  g_Environment.folders.save = (saves_ / "no-such-folder").c_str();
  ScriptWriter w;
  w.Add(Code(CMD_LIST_STR_ADD, {Ls(0), S("表")}));
  w.Add(Code(CMD_LIST_STR_SAVE, {Ls(0), S("memo.txt")}));
  RunScript("f.spt", w);
}

// A save that cannot replace the old file reports and keeps it.
TEST(ListStringFatal, ASaveThatCannotReplaceTheFileKeepsIt)
{
  TempFolder folder("kept");
  const std::string kept = folder / "kept.txt";
  ASSERT_TRUE(WriteFileBytes(kept, "old\r\n"));
  // Held open without delete sharing, as another program reading it would: it cannot be replaced.
  HANDLE held = CreateFileA(kept.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The child sets up a fixture with a temporary folder of its own, so it learns of this one
  // through an environment variable. A child inherits the variables as they are when it starts, so
  // this comes before the run.
  SetEnvironmentVariableA("HALVO_KEPT_FOLDER", folder.Path().c_str());
  const ChildRun run = RunTestInChild("ListStringTest.DISABLED_SaveOverAHeldFile", "ランタイムエラー");
  SetEnvironmentVariableA("HALVO_KEPT_FOLDER", nullptr);
  // The handle stays open until the child has ended, or the save would succeed. It is closed ahead
  // of the asserts, which may leave the function early.
  CloseHandle(held);
  ASSERT_TRUE(run.started);
  EXPECT_NE(run.box.text.find("ファイル[ kept.txt ]のセーブに失敗しました"), std::string::npos) << run.box.text;
  // Windows exit codes are unsigned, so -1 is compared as 4294967295.
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));
  EXPECT_EQ(ReadFileBytes(kept), "old\r\n");
  // No temporary file is left beside it.
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder / "*").c_str(), &found);
  int files = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // Skipping directories leaves out the "." and ".." entries, so a count of 1 means kept.txt
      // alone.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  EXPECT_EQ(files, 1);
}

TEST_F(ListStringTest, DISABLED_SaveOverAHeldFile)
{
  char folder[MAX_PATH] = {};
  // Without the parent test the variable is missing and the call returns 0, so the test stops
  // before it saves anything.
  ASSERT_NE(GetEnvironmentVariableA("HALVO_KEPT_FOLDER", folder, MAX_PATH), 0u);
  g_Environment.folders.save = folder;
  g_Environment.folders.save.RemoveTail(1);  // no trailing backslash
  ScriptWriter w;
  // Differs from the "old" in the held file, so the parent can tell whether the save got through.
  w.Add(Code(CMD_LIST_STR_ADD, {Ls(0), S("new")}));
  w.Add(Code(CMD_LIST_STR_SAVE, {Ls(0), S("kept.txt")}));
  RunScript("f.spt", w);
}

}  // namespace
