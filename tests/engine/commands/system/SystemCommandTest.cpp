// The system commands as scripts run them: the lock and its counter against the run loop's quit
// and stop checks, the local time and the folders, and the dialogs that nothing serves yet.
#include <windows.h>
#include <string>
#include <vector>
#include "RunLoopFixture.h"
#include "bridge/SharedState.h"
#include "commands/system/SystemCodes.h"
#include "game/Environment.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

Statement Lock() { return Code(CMD_SYSTEM_LOCK, {}); }
Statement Lock(int counter) { return Code(CMD_SYSTEM_LOCK, {G(counter)}); }
Statement Unlock() { return Code(CMD_SYSTEM_UNLOCK, {}); }
Statement Unlock(int counter) { return Code(CMD_SYSTEM_UNLOCK, {G(counter)}); }
Statement Set(int global, int32_t value) { return stmt::Evaluate(Assign(G(global), I(value))); }

class SystemCommandTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    g_SystemLock = 0;
  }
  void TearDown() override
  {
    g_SystemLock = 0;
    g_QuitRequest = 0;
    g_StopAll = 0;
    g_EndCallFunction.Empty();
    RunLoopTest::TearDown();
  }
};

TEST_F(SystemCommandTest, TheLockIsReleasedByTheUnlockThatBringsItsCounterBackToZero)
{
  const struct {
    const char* name;
    std::vector<Statement> statements;
    int32_t counterBefore, counter;
    int32_t locked;
  } cases[] = {
      {"TwoLocksOneUnlock", {Lock(0), Lock(0), Unlock(0)}, 0, 1, 1},
      {"TwoLocksTwoUnlocks", {Lock(0), Lock(0), Unlock(0), Unlock(0)}, 0, 0, 0},
      {"UnlockWithoutCounterReleasesAtOnce", {Lock(0), Lock(0), Unlock()}, 0, 2, 0},
      {"UnlockAtZeroReleases", {Lock(), Unlock(0)}, 0, 0, 0},
      {"UnlockBelowZeroReleasesAndKeepsTheCounter", {Lock(), Unlock(0)}, -3, -3, 0},
      {"LockWithoutCounter", {Lock()}, 5, 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_SystemLock = 0;
    Int(0) = c.counterBefore;
    std::vector<Statement> statements = c.statements;
    EXPECT_EQ(RunStatements(c.name, statements), COMMAND_END);
    EXPECT_EQ(Int(0), c.counter);
    EXPECT_EQ(g_SystemLock.load(), c.locked);
  }
}

// The quit request of the player waits while any stretch holds the lock; the end-call script
// stands for the question and records how far the main script had come.
TEST_F(SystemCommandTest, AQuitWaitsForTheLastUnlockOfNestedStretches)
{
  ScriptWriter endCall;
  endCall.Add(stmt::Function());
  endCall.Add(stmt::Evaluate(Assign(G(5), G(1))));
  Save("endcall.spt", endCall);
  LoadScript(nullptr, "endcall.spt");
  g_EndCallFunction = "endcall.spt";
  Int(5) = -1;
  EXPECT_EQ(RunStatements("nested", {Lock(0), Lock(0), Code(CMD_SYSTEM_QUIT_REQUEST, {}), Set(1, 1), Unlock(0),
                                     Set(1, 2), Unlock(0), Set(1, 3)}),
            COMMAND_END);
  EXPECT_EQ(Int(5), 2) << "the end call ran right after the last unlock";
  EXPECT_EQ(Int(1), 3);
  EXPECT_EQ(g_QuitRequest.load(), 0);
}

TEST_F(SystemCommandTest, SystemExitStopsTheScriptsOnceTheLockIsOff)
{
  EXPECT_EQ(RunStatements("exit", {Lock(), Code(CMD_SYSTEM_EXIT, {}), Set(0, 1), Unlock(), Set(1, 1)}), COMMAND_STOP);
  EXPECT_EQ(Int(0), 1) << "the locked stretch ran to its end";
  EXPECT_EQ(Int(1), 0) << "nothing ran after the unlock";
}

// Elements past the array's end are never written: from arr[5] only five of the eight.
TEST_F(SystemCommandTest, SystemGetTimeWritesTheLocalTimeIntoTheElementsPresent)
{
  for (int i = 0; i < kIntArray; ++i) Arr(i) = -7;
  Int(0) = -7;
  Int(1) = -7;
  SYSTEMTIME before{};
  GetLocalTime(&before);
  EXPECT_EQ(RunStatements("time", {Code(CMD_SYSTEM_GET_TIME, {A(0)}), Code(CMD_SYSTEM_GET_TIME, {G(0)})}), COMMAND_END);
  EXPECT_EQ(Arr(0), before.wYear);
  EXPECT_EQ(Arr(1), before.wMonth);
  EXPECT_EQ(Arr(2), before.wDay);
  EXPECT_EQ(Arr(3), before.wDayOfWeek) << "day of week is the fourth";
  FILETIME then{}, now{};
  SYSTEMTIME read{};
  read.wYear = static_cast<WORD>(Arr(0));
  read.wMonth = static_cast<WORD>(Arr(1));
  read.wDay = static_cast<WORD>(Arr(2));
  read.wHour = static_cast<WORD>(Arr(4));
  read.wMinute = static_cast<WORD>(Arr(5));
  read.wSecond = static_cast<WORD>(Arr(6));
  read.wMilliseconds = static_cast<WORD>(Arr(7));
  ASSERT_TRUE(SystemTimeToFileTime(&read, &then));
  ASSERT_TRUE(SystemTimeToFileTime(&before, &now));
  const auto ticks = [](const FILETIME& f) { return (static_cast<int64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  EXPECT_LT(std::llabs(ticks(then) - ticks(now)), 20000000LL) << "within 2 s";
  EXPECT_EQ(Arr(8), -7);
  EXPECT_EQ(Arr(9), -7);
  EXPECT_EQ(Int(0), before.wYear) << "a plain int takes the year alone";
  EXPECT_EQ(Int(1), -7);

  for (int i = 0; i < kIntArray; ++i) Arr(i) = -7;
  EXPECT_EQ(RunStatements("tail", {Code(CMD_SYSTEM_GET_TIME, {A(5)})}), COMMAND_END);
  EXPECT_EQ(Arr(4), -7);
  EXPECT_EQ(Arr(5), before.wYear);
  EXPECT_EQ(Arr(8), before.wDayOfWeek);
  EXPECT_GE(Arr(9), 0);
}

TEST_F(SystemCommandTest, SystemGetFolderNamesTheProgramsFolders)
{
  GAMEFOLDERS& folders = g_Environment.folders;
  folders.install = "C:\\game\\";
  folders.save = "C:\\game\\save";
  folders.screenshot = "C:\\game\\shots";
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  const struct {
    const char* name;
    int which;
    const char* cd;
    std::string folder;
  } cases[] = {
      {"Program", 0, "", "C:\\game\\"},
      {"Windows", 1, "", windows},
      {"CdRoot", 2, "E:\\game\\", "E:\\"},
      {"NoCd", 2, "", ""},
      {"Save", 3, "", "C:\\game\\save"},
      {"Screenshots", 4, "", "C:\\game\\shots"},
      {"Other", 5, "", ""},
      {"Negative", -1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folders.cd = c.cd;
    Str(0) = "old";
    ScriptWriter w;
    w.Add(Code(CMD_SYSTEM_GET_FOLDER, {I(c.which)}));
    KeepResult(w, KIND_STRING, 0);
    Save(std::string(c.name) + ".spt", w);
    EXPECT_EQ(Run(std::string(c.name) + ".spt"), COMMAND_END);
    EXPECT_EQ(std::string(Str(0).GetString()), c.folder);
  }
  folders.install.Empty();
  folders.save.Empty();
  folders.screenshot.Empty();
  folders.cd.Empty();
}

// With no dialog to serve them the requests are answered at once: index -1, an empty path and
// false, and the script goes on.
TEST_F(SystemCommandTest, DialogsNobodyServesAnswerAtOnce)
{
  UiThread ui;
  LineList(0).Append("a");
  Str(0) = "kept?";
  Int(0) = 5;
  Bool(0) = 1;
  ScriptWriter w;
  w.Add(Code(CMD_SELECT_DIALOG, {Ls(0), S("選択")}));
  KeepResult(w, KIND_INT, 0);
  w.Add(Code(CMD_FILE_DIALOG, {Gs(0), S("フォルダ"), S("C:\\")}));
  KeepResult(w, KIND_BOOL, 0);
  Save("dialogs.spt", w);
  const DWORD start = GetTickCount();
  EXPECT_EQ(Run("dialogs.spt"), COMMAND_END);
  EXPECT_LT(GetTickCount() - start, 2000u);
  EXPECT_EQ(Int(0), -1);
  EXPECT_EQ(Bool(0), 0);
  EXPECT_STREQ(Str(0).GetString(), "");
  LineList(0).Clear();
}

TEST_F(SystemCommandTest, WithoutAWindowTheSaveScreenClosesAtOnceWithNoSlot)
{
  ScriptWriter w;
  w.Add(Code(CMD_OPEN_SYSTEM_SCREEN, {I(5)}));
  w.Add(Code(CMD_GET_SAVE_SCREEN_SLOT, {}));
  KeepResult(w, KIND_INT, 0);
  Save("screen.spt", w);
  Int(0) = 7;
  EXPECT_EQ(Run("screen.spt", 5000), COMMAND_END);
  EXPECT_EQ(Int(0), -1);
  EXPECT_EQ(g_SaveScreen.state.load(), SAVESCREENSTATE::IDLE);
}

}  // namespace
