// The runtime error report: which box it shows, when it offers to go on, what Debug\err.txt holds,
// the argument range check, and the fatal stop end to end (in a child whose box the test answers).
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "ChildProcess.h"
#include "script/CommandTable.h"
#include "script/Command.h"
#include "game/ErrorReport.h"
#include "game/Ini.h"
#include "Player.h"
#include "TestWindow.h"
#include "ScriptFixture.h"

using namespace halvotest;

namespace {

// A statement of a stand-in group in the stream group's slot.
constexpr int32_t kStandInStatement = CodeOf(GROUP_STREAM, 0x05);

// The answerers below are given this caption to find the error box, so it must match the report's
// caption exactly.
const char kCaption[] = "ランタイムエラー";
// Starts with a newline of its own. After a script's line number, which already ends in one, this
// leaves an empty line; with no script running it follows the message directly.
const char kQuestion[] = "\n続行しますか？\n※予測出来ないエラーが発生する可能性があります";

// A file that can't be opened gives the empty string. Since the expected reports are not empty, a
// missing file fails the comparison like a wrong one.
std::string ReadAll(const std::string& path)
{
  // Binary, because the report mixes lone \n with \r\n, and text mode on Windows would turn \r\n
  // into \n before the comparison.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The settings as start-up leaves them: started or not, feature flag 1, files under a folder.
void Configure(bool startedUp, bool askToContinue, const std::string& userFolder)
{
  g_Ini.startupCompleted = startedUp ? 1 : 0;
  // The flags must be allocated before GetAt has an element to point to. ResetSettings frees them
  // again.
  g_Ini.featureFlags.Allocate(4, __FILE__, __LINE__);
  *g_Ini.featureFlags.GetAt(CINI::kFeatureAskToContinue) = askToContinue;
  // An empty userFolder also switches the option off, which sends the report to the folder beside
  // the program instead.
  g_Ini.options.Allocate(8, __FILE__, __LINE__);
  *g_Ini.options.GetAt(CINI::kOptionUserSaveFolder) = !userFolder.empty();
  g_Ini.userFolder = userFolder.c_str();
}

// The settings are global to the process, so whatever Configure allocated is released here before
// the next test.
void ResetSettings()
{
  g_Ini.startupCompleted = 0;
  g_Ini.featureFlags.Free();
  g_Ini.options.Free();
  g_Ini.userFolder.Clear();
}

// Two scripts on the call stack: outer at its statement of line 3, inner at line 12.
class CallStackScripts : public ScriptFolderTest {
protected:
  void SetUp() override
  {
    ScriptFolderTest::SetUp();
    ScriptWriter outer, inner;
    Statement a = stmt::Code(kStandInStatement);
    a.line = 2;
    outer.Add(a);
    Statement b = stmt::Code(kStandInStatement);
    b.line = 30;
    inner.Add(b);
    b.line = 11;
    inner.Add(b);
    Save("outer.spt", outer);
    Save("inner.spt", inner);
    CSCRIPT* o = LoadScript(nullptr, "outer.spt");
    CSCRIPT* i = LoadScript(nullptr, "inner.spt");
    i->position = 1;
    g_CallStack.entries[0] = o;
    g_CallStack.entries[1] = nullptr;  // an empty entry is skipped
    g_CallStack.entries[2] = i;
    // depth is the index of the top entry, not a count: 2 covers entries 0 to 2, and -1 means that
    // no script is running.
    g_CallStack.depth = 2;
  }
  void TearDown() override
  {
    ResetSettings();
    ScriptFolderTest::TearDown();
  }
  std::string ErrorFile() const { return reports_ / "Debug\\err.txt"; }
  // Shows one report and returns the box it put up, with the return value of ReportRuntimeError in
  // goOn.
  BoxSeen Report(int button, bool* goOn, const char* format, int value)
  {
    // The answerer has to exist before the report, because the call below does not return until
    // its box is closed.
    BoxAnswerer answer(GetCurrentProcessId(), button, 10000, kCaption);
    *goOn = ReportRuntimeError(format, value);
    return answer.Wait();
  }
  TempFolder reports_{"reports"};
};

}  // namespace

TEST_F(CallStackScripts, BeforeStartUpOnlyOkAndNoFile)
{
  // Flag 1 is on here, yet start-up has not completed, and that alone rules out both the question
  // and the file.
  Configure(false, true, reports_.Path());
  // Starts as the opposite of the expected answer, as in the tests below.
  bool goOn = true;
  const BoxSeen box = Report(IDOK, &goOn, "値が不正です %d", 7);
  ASSERT_TRUE(box.found) << "an OK box, whatever feature flag 1 says";
  EXPECT_FALSE(goOn);
  EXPECT_EQ(box.text, "値が不正です 7\nスクリプト名:inner.spt\nライン:12\n");
  EXPECT_FALSE(Exists(ErrorFile()));
}

TEST_F(CallStackScripts, AskedYesGoesOnWithoutFile)
{
  Configure(true, true, reports_.Path());
  bool goOn = false;
  const BoxSeen box = Report(IDYES, &goOn, "値が不正です %d", 7);
  ASSERT_TRUE(box.found);
  EXPECT_TRUE(goOn);
  // The box names only the top script, inner.spt; outer.spt appears just in the call stack of the
  // file.
  EXPECT_EQ(box.text, std::string("値が不正です 7\nスクリプト名:inner.spt\nライン:12\n") + kQuestion);
  EXPECT_FALSE(Exists(ErrorFile()));
}

TEST_F(CallStackScripts, AskedNoWritesTheReportAndTheCallStack)
{
  Configure(true, true, reports_.Path());
  bool goOn = true;
  const BoxSeen box = Report(IDNO, &goOn, "値が不正です %d", 7);
  ASSERT_TRUE(box.found);
  EXPECT_FALSE(goOn);
  const std::string shown = std::string("値が不正です 7\nスクリプト名:inner.spt\nライン:12\n") + kQuestion;
  // The file repeats the box text, question included, then lists the stack from the outermost
  // script inwards. The empty entry 1 leaves no trace between the two scripts.
  EXPECT_EQ(ReadAll(ErrorFile()), "□Error Message\n\r\n" + shown +
                                      "\r\n□Call Stack Info\n\r\n"
                                      "スクリプト名:outer.spt\nライン:3\n\n\r\n"
                                      "スクリプト名:inner.spt\nライン:12\n\n\r\n");
}

TEST_F(CallStackScripts, NotAskedShowsOkAndWritesTheFile)
{
  Configure(true, false, reports_.Path());
  // With no script running the stack heading is still written, with nothing below it.
  g_CallStack.depth = -1;
  bool goOn = true;
  const BoxSeen box = Report(IDOK, &goOn, "ファイルがありません %d", 3);
  ASSERT_TRUE(box.found);
  EXPECT_FALSE(goOn);
  EXPECT_EQ(box.text, "ファイルがありません 3") << "no script is running: no name, no line";
  EXPECT_EQ(ReadAll(ErrorFile()), "□Error Message\n\r\nファイルがありません 3\r\n□Call Stack Info\n\r\n");
}

TEST_F(CallStackScripts, TextsAreBoundedAndNeverUsedAsFormats)
{
  Configure(false, false, "");
  g_CallStack.depth = -1;
  {
    BoxAnswerer answer(GetCurrentProcessId(), IDOK, 10000, kCaption);
    // The argument is itself full of format marks. If the finished text were used as a format a
    // second time, %d, %s and %n would read arguments that don't exist and %% would shrink to %.
    ReportRuntimeError("%s", "100%d %s %n%%");
    EXPECT_EQ(answer.Wait().text, "100%d %s %n%%");
  }
  {
    // 1500 double-byte characters: cut to the whole characters that fit in 2047 bytes.
    std::string longText;
    // Two bytes each make 3000 bytes. 1023 characters take 2046; the 1024th would need byte 2048,
    // so it is dropped whole rather than cut in half.
    for (int i = 0; i < 1500; ++i) longText += "語";
    BoxAnswerer answer(GetCurrentProcessId(), IDOK, 10000, kCaption);
    ReportRuntimeError("%s", longText.c_str());
    const BoxSeen box = answer.Wait();
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.text, longText.substr(0, 2046));
  }
}

TEST_F(CallStackScripts, ArgumentRange)
{
  Configure(true, true, reports_.Path());
  // The lower bound belongs to the range and the upper does not: for 0 and 5, 4 is the last valid
  // value.
  EXPECT_TRUE(IsInRange(0, 5, 4));
  EXPECT_FALSE(IsInRange(0, 5, 5));
  EXPECT_FALSE(IsInRange(0, 5, -1));
  EXPECT_TRUE(CheckArgumentRange(0, 5, 4, 2));
  // The distance between these bounds does not fit in an int, so the check has to compare with
  // each bound and not subtract them.
  EXPECT_TRUE(CheckArgumentRange(INT_MIN, INT_MAX, -7, 1));
  {
    BoxAnswerer answer(GetCurrentProcessId(), IDYES, 10000, kCaption);
    // Answering Yes lets the program go on but does not make the argument valid: the check still
    // returns false, and the caller has to skip its work.
    EXPECT_FALSE(CheckArgumentRange(0, 5, 5, 2));
    const BoxSeen box = answer.Wait();
    ASSERT_TRUE(box.found);
    // Compared only up to the script name, which the report appends from the call stack. The text
    // gives the argument number 2, the bounds 0 and 5, and the value 5.
    EXPECT_EQ(
        box.text.substr(0, box.text.find("\nスクリプト名")),
        "2 番目の引数は設定範囲を超えています。\n値は 0 以上 5 未満で設定しなくてはいけません。\n現在の値は 5 です。");
  }
  for (int value : {2, 3, 4}) {
    // An empty range fails for every value.
    BoxAnswerer answer(GetCurrentProcessId(), IDYES, 10000, kCaption);
    EXPECT_FALSE(CheckArgumentRange(3, 3, value, 1));
    EXPECT_TRUE(answer.Wait().found);
  }
}

// --- end to end: a fatal error in a running statement ---------------------------------------

namespace {

// A fixed path that parent and child work out alike, so the parent can read what the child wrote.
// GetTempPathA ends its result with a backslash, so the name is appended directly.
std::string FatalReportFolder()
{
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  return std::string(temp) + "halvo-fatal-report\\";
}

// Does nothing but bind its arguments. Evaluating them is what raises the fault, before the
// command has any work of its own.
class CFORWARDCOMMAND : public CCOMMAND {
public:
  int Execute(CSCRIPT* running) override
  {
    Bind(running);
    return resultCode;
  }
};

class FatalReportChild : public ScriptFolderTest {
protected:
  void RunFaultyStatement()
  {
    // Static, because the command table keeps its address after this method has returned.
    static CFORWARDCOMMAND group;
    g_CommandTable[GROUP_STREAM] = &group;
    ScriptWriter outer, w;
    const int n = w.Local(KIND_INT, Decl::Var("n"));
    Statement call = stmt::Code(kStandInStatement);
    call.line = 4;
    outer.Add(call);
    // Fills position 0, so the report has to follow the script's position to find the faulty
    // statement after it.
    w.Add(stmt::Code(kStandInStatement));
    // n % 0: the remainder has no value to go on with, so evaluation ends in the fatal report.
    Statement s = stmt::Code(kStandInStatement, {{item::Local(KIND_INT, n), item::Int(0), item::Op(OP_REMAINDER)}});
    s.line = 8;
    w.Add(s);
    Save("main.spt", outer);
    Save("divide.spt", w);
    // Loaded as Main.spt but saved as main.spt; the expected stack shows the lower-case name.
    g_CallStack.entries[0] = LoadScript(nullptr, "Main.spt");
    CSCRIPT* script = LoadScript(nullptr, "divide.spt");
    script->position = 1;
    g_CallStack.entries[1] = script;
    g_CallStack.depth = 1;
    DispatchCommand(script);
  }
};

}  // namespace

// The DISABLED_ prefix keeps googletest from running this in a normal pass, where it would end the
// whole test program. FatalReport starts it in a child by its full name.
TEST_F(FatalReportChild, DISABLED_UserFolder)
{
  Configure(true, true, FatalReportFolder());
  RunFaultyStatement();
}

// With flag 1 off the box has just OK, and with no user folder the file goes beside the program.
TEST_F(FatalReportChild, DISABLED_ProgramFolder)
{
  Configure(true, false, "");
  RunFaultyStatement();
}

TEST(FatalReport, BoxFileAndExitCode)
{
  const std::string expectedText = "Integer Divide by Zero\nスクリプト名:divide.spt\nライン:9\n";
  const std::string stack =
      "□Call Stack Info\n\r\nスクリプト名:main.spt\nライン:5\n\n\r\n"
      "スクリプト名:divide.spt\nライン:9\n\n\r\n";
  {
    const std::string file = FatalReportFolder() + "Debug\\err.txt";
    // Removes a report left by an earlier run, so the text read below can only come from this
    // child.
    DeleteFileA(file.c_str());
    const ChildRun run = RunTestInChild("FatalReportChild.DISABLED_UserFolder", kCaption, IDNO);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.box.found) << "a Yes/No box: the player stops the game";
    EXPECT_EQ(run.box.text, expectedText + kQuestion);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));
    EXPECT_EQ(ReadAll(file), "□Error Message\n\r\n" + expectedText + kQuestion + "\r\n" + stack);
  }
  {
    const std::string file = ProgramBeside("Debug\\err.txt");
    DeleteFileA(file.c_str());
    const ChildRun run = RunTestInChild("FatalReportChild.DISABLED_ProgramFolder", kCaption, IDOK);
    ASSERT_TRUE(run.box.found);
    // No question is appended, since going on was not offered.
    EXPECT_EQ(run.box.text, expectedText);
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));
    EXPECT_EQ(ReadAll(file), "□Error Message\n\r\n" + expectedText + "\r\n" + stack);
  }
}

// --- the two reporting calls: which answer lets the caller go on ------------------------------

TEST_F(CallStackScripts, ReportOrStopReturnsWhenThePlayerGoesOn)
{
  Configure(true, true, reports_.Path());
  g_CallStack.depth = -1;
  BoxAnswerer answer(GetCurrentProcessId(), IDYES, 10000, kCaption);
  // Has to return after Yes. If it stopped the program, this test process would end with it.
  ReportOrStop("値が不正です %d", 7);
  const BoxSeen box = answer.Wait();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, std::string("値が不正です 7") + kQuestion);
  EXPECT_FALSE(Exists(ErrorFile())) << "going on writes no file";
}

TEST_F(CallStackScripts, DISABLED_ReportOrStopChild)
{
  Configure(true, true, "");
  g_CallStack.depth = -1;
  ReportOrStop("値が不正です %d", 7);
  // 3 differs from the -1 of a stopped program, so the parent can tell from the exit code which
  // way the call went.
  std::exit(3);  // reached only when the player went on
}

TEST_F(CallStackScripts, DISABLED_StopWithErrorChild)
{
  Configure(true, true, "");
  g_CallStack.depth = -1;
  // No exit code is set after this call: the program is expected to end inside it, after Yes as
  // well as No.
  StopWithError("値が不正です %d", 7);
}

TEST(ReportingCalls, WhichAnswerEndsTheProgram)
{
  struct Case {
    const char* child;
    int button;
    DWORD exitCode;
  };
  // Both calls show the same box and question. They differ in the Yes rows: ReportOrStop returns
  // and the child exits with 3, while StopWithError still ends with -1.
  const Case cases[] = {
      {"CallStackScripts.DISABLED_ReportOrStopChild", IDYES, 3},
      {"CallStackScripts.DISABLED_ReportOrStopChild", IDNO, static_cast<DWORD>(-1)},
      {"CallStackScripts.DISABLED_StopWithErrorChild", IDYES, static_cast<DWORD>(-1)},  // whatever the answer
      {"CallStackScripts.DISABLED_StopWithErrorChild", IDNO, static_cast<DWORD>(-1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.child) + (c.button == IDYES ? " / Yes" : " / No"));
    const ChildRun run = RunTestInChild(c.child, kCaption, c.button);
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.box.found);
    EXPECT_EQ(run.box.text, std::string("値が不正です 7") + kQuestion);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, c.exitCode);
  }
}

// The engine's boxes stand on their own once the game window is gone, instead of failing unseen.
TEST(GameBox, ShownAlsoAfterTheGameWindowIsGone)
{
  HWND window = lumentest::MakeWindow(200, 100);
  ASSERT_NE(window, nullptr);
  SetGameWindow(window);
  // The engine still holds the handle at this point. A message box given a destroyed owner window
  // fails without showing anything.
  ASSERT_TRUE(DestroyWindow(window));
  BoxAnswerer answer(GetCurrentProcessId(), IDOK, 10000, "確認");
  const int button = ShowGameBox("終了します。", "確認", MB_OK);
  // Drops the dead handle, so that later tests in this process don't use it as an owner.
  SetGameWindow(nullptr);
  EXPECT_TRUE(answer.Wait().found);
  EXPECT_EQ(button, IDOK);
}
