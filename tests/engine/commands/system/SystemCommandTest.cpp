// The system commands as scripts run them: the lock and its counter against the run loop's quit
// and stop checks, the local time and the folders, the dialogs that nothing serves yet, the
// full-screen switch, the effect flag and the debugger's statements.
#include <windows.h>
#include <string>
#include <vector>
#include "RunLoopFixture.h"
#include "bridge/SharedState.h"
#include "commands/system/SystemCodes.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "script/Debugger.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Without an argument the statement sets the lock and touches no variable: LockWithoutCounter
// starts with g0 at 5 and ends with 5.
Statement Lock() { return Code(CMD_SYSTEM_LOCK, {}); }
// The counter is a global int of the script, passed as a variable so that the statement can raise
// it. Nested stretches share one counter.
Statement Lock(int counter) { return Code(CMD_SYSTEM_LOCK, {G(counter)}); }
Statement Unlock() { return Code(CMD_SYSTEM_UNLOCK, {}); }
// Lowers the counter and releases the lock when it reaches zero. A counter already at zero or
// below stays as it is, and the lock is released all the same.
Statement Unlock(int counter) { return Code(CMD_SYSTEM_UNLOCK, {G(counter)}); }
// Serves as a progress mark: the value found in the global afterwards tells how far the script
// came.
Statement Set(int global, int32_t value) { return stmt::Evaluate(Assign(G(global), I(value))); }

// The lock, the quit request and the stop flag are globals that outlive a test. The fixture clears
// the lock on both sides and the rest afterwards, so no run starts under the state of an earlier
// one.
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
    // A request or stop left over here would be seen by the run loop in the next test's script.
    g_QuitRequest = 0;
    g_StopAll = 0;
    g_EndCallFunction.Empty();
    RunLoopTest::TearDown();
  }
};

TEST_F(SystemCommandTest, TheLockIsReleasedByTheUnlockThatBringsItsCounterBackToZero)
{
  // TwoLocksOneUnlock takes g0 through 1, 2 and 1, so the lock holds; a second unlock brings 0 and
  // releases it. The unlock without a counter releases at once and leaves g0 at 2.
  const struct {
    const char* name;
    std::vector<Statement> statements;
    int32_t counterBefore, counter;
    // The lock is a flag and not a count: after two locks it is still 1. The nesting lives in the
    // script's counter alone.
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
    // Needed for each case, since some end with the lock still on.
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
  // The end-call script copies g1 into g5, which freezes the main script's progress at the moment
  // the question would be asked.
  ScriptWriter endCall;
  endCall.Add(stmt::Function());
  endCall.Add(stmt::Evaluate(Assign(G(5), G(1))));
  Save("endcall.spt", endCall);
  LoadScript(nullptr, "endcall.spt");
  g_EndCallFunction = "endcall.spt";
  // The main script never writes -1 to g1, so -1 afterwards would mean that the end call did not
  // run.
  Int(5) = -1;
  // The quit comes at depth 2. The first unlock lowers g0 to 1 and the lock holds, so g1 goes on
  // to 2; the second unlock brings 0 and the end call reads 2. An end call after the first unlock
  // would have read 1. The script then goes on and sets g1 to 3.
  EXPECT_EQ(RunStatements("nested", {Lock(0), Lock(0), Code(CMD_SYSTEM_QUIT_REQUEST, {}), Set(1, 1), Unlock(0),
                                     Set(1, 2), Unlock(0), Set(1, 3)}),
            COMMAND_END);
  EXPECT_EQ(Int(5), 2) << "the end call ran right after the last unlock";
  EXPECT_EQ(Int(1), 3);
  // The request is used up by the end call, so it is not asked a second time.
  EXPECT_EQ(g_QuitRequest.load(), 0);
}

TEST_F(SystemCommandTest, SystemExitStopsTheScriptsOnceTheLockIsOff)
{
  // The result is COMMAND_STOP and not COMMAND_END. The exit comes while the lock is on, so the
  // assignment to g0 still runs; the stop takes effect at the unlock, before the assignment to g1.
  EXPECT_EQ(RunStatements("exit", {Lock(), Code(CMD_SYSTEM_EXIT, {}), Set(0, 1), Unlock(), Set(1, 1)}), COMMAND_STOP);
  EXPECT_EQ(Int(0), 1) << "the locked stretch ran to its end";
  EXPECT_EQ(Int(1), 0) << "nothing ran after the unlock";
}

// Elements past the array's end are never written: from arr[5] only five of the eight.
TEST_F(SystemCommandTest, SystemGetTimeWritesTheLocalTimeIntoTheElementsPresent)
{
  // No part of a date or time is negative, so -7 marks an element the statement did not write.
  for (int i = 0; i < kIntArray; ++i) Arr(i) = -7;
  Int(0) = -7;
  Int(1) = -7;
  SYSTEMTIME before{};
  GetLocalTime(&before);
  // The same statement is given an array element and a plain int. From arr[0] all eight values
  // fit; g0 has room for one, and g1 behind it must keep its mark.
  EXPECT_EQ(RunStatements("time", {Code(CMD_SYSTEM_GET_TIME, {A(0)}), Code(CMD_SYSTEM_GET_TIME, {G(0)})}), COMMAND_END);
  EXPECT_EQ(Arr(0), before.wYear);
  EXPECT_EQ(Arr(1), before.wMonth);
  EXPECT_EQ(Arr(2), before.wDay);
  // SYSTEMTIME itself has the day of week before the day. The statement swaps the two, so copying
  // the structure straight into the array would fail here.
  EXPECT_EQ(Arr(3), before.wDayOfWeek) << "day of week is the fourth";
  FILETIME then{}, now{};
  // The time of day moves on between the two readings, so it is compared as a distance. The
  // elements are put back into a SYSTEMTIME for that, leaving out arr[3], because
  // SystemTimeToFileTime ignores the day of week.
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
  // FILETIME counts steps of 100 ns in two halves. Joined to 64 bits they can be subtracted, and
  // 20000000 steps are 2 seconds.
  const auto ticks = [](const FILETIME& f) { return (static_cast<int64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  EXPECT_LT(std::llabs(ticks(then) - ticks(now)), 20000000LL) << "within 2 s";
  EXPECT_EQ(Arr(8), -7);
  EXPECT_EQ(Arr(9), -7);
  EXPECT_EQ(Int(0), before.wYear) << "a plain int takes the year alone";
  EXPECT_EQ(Int(1), -7);

  for (int i = 0; i < kIntArray; ++i) Arr(i) = -7;
  // The array ends at arr[9], so arr[5] to arr[9] take year, month, day, day of week and hour;
  // minute, second and milliseconds are dropped.
  EXPECT_EQ(RunStatements("tail", {Code(CMD_SYSTEM_GET_TIME, {A(5)})}), COMMAND_END);
  EXPECT_EQ(Arr(4), -7);
  EXPECT_EQ(Arr(5), before.wYear);
  EXPECT_EQ(Arr(8), before.wDayOfWeek);
  // The hour may have changed since the first reading, so the check asks only that the mark is
  // gone.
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
    // 0 to 4 choose a folder. Any other number, negative ones too, gives an empty text and lets
    // the script go on.
    int which;
    // Only the drive's root is handed out: "E:\game\" gives "E:\". An empty setting gives an empty
    // text.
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
    // Differs from each expected folder, so the empty answers are shown to be written and not
    // merely left over.
    Str(0) = "old";
    ScriptWriter w;
    w.Add(Code(CMD_SYSTEM_GET_FOLDER, {I(c.which)}));
    // The statement leaves its answer in the string register; this adds the statement that stores
    // it in s0, where the test can read it.
    KeepResult(w, KIND_STRING, 0);
    Save(std::string(c.name) + ".spt", w);
    EXPECT_EQ(Run(std::string(c.name) + ".spt"), COMMAND_END);
    EXPECT_EQ(std::string(Str(0).GetString()), c.folder);
  }
  // The environment is global, so the folders are emptied again for the tests that follow.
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
  // The variables start with values other than the answers: the text is not empty, the int is not
  // -1 and the bool is not 0. Each answer must therefore have been written.
  Str(0) = "kept?";
  Int(0) = 5;
  Bool(0) = 1;
  ScriptWriter w;
  w.Add(Code(CMD_SELECT_DIALOG, {Ls(0), S("選択")}));
  KeepResult(w, KIND_INT, 0);
  w.Add(Code(CMD_FILE_DIALOG, {Gs(0), S("フォルダ"), S("C:\\")}));
  KeepResult(w, KIND_BOOL, 0);
  Save("dialogs.spt", w);
  // The time limit is what proves "at once": a statement that waited for a dialog would not come
  // back within 2 s. The unsigned difference stays right when the tick counter wraps.
  const DWORD start = GetTickCount();
  EXPECT_EQ(Run("dialogs.spt"), COMMAND_END);
  EXPECT_LT(GetTickCount() - start, 2000u);
  EXPECT_EQ(Int(0), -1);
  EXPECT_EQ(Bool(0), 0);
  EXPECT_STREQ(Str(0).GetString(), "");
  LineList(0).Clear();
}

// Three things must hold for a script that opens the screen with no window: it comes back, it
// reads slot -1, and the state is idle again, so a later opening starts afresh.
TEST_F(SystemCommandTest, WithoutAWindowTheSaveScreenClosesAtOnceWithNoSlot)
{
  ScriptWriter w;
  w.Add(Code(CMD_OPEN_SYSTEM_SCREEN, {I(5)}));
  w.Add(Code(CMD_GET_SAVE_SCREEN_SLOT, {}));
  KeepResult(w, KIND_INT, 0);
  Save("screen.spt", w);
  // Any value but -1 will do; it shows that the slot was really stored.
  Int(0) = 7;
  EXPECT_EQ(Run("screen.spt", 5000), COMMAND_END);
  EXPECT_EQ(Int(0), -1);
  EXPECT_EQ(g_SaveScreen.state.load(), SAVESCREENSTATE::IDLE);
}

// A switch is asked of the window thread only when the script wants the other state, on either
// drawing back end; the answer of SystemIsFullScreen is the display's own.
TEST_F(SystemCommandTest, SystemSetFullScreenAsksForASwitchOnlyToTheOtherState)
{
  // Two drawing back ends and two wishes make four runs. The expected counts come from the
  // display's actual state, so they hold whether the test display is windowed or not.
  for (bool gdi : {false, true}) {
    SCOPED_TRACE(gdi ? "GDI" : "Direct3D");
    // Both branches name the list type, because a bare braced list has no type that the
    // conditional operator could use.
    SetOptions(gdi ? std::initializer_list<int>{CINI::kOptionGdiDrawing} : std::initializer_list<int>{});
    const bool windowed = IsDisplayWindowed();
    for (bool full : {false, true}) {
      SCOPED_TRACE(full ? "full" : "window");
      // Made anew in each round, so that its count covers the changes asked for by this run alone.
      UiThread ui;
      // The opposite of the expected answer, which is "not windowed". If the statement stored
      // nothing, the check below would fail.
      Bool(0) = windowed ? 1 : 0;
      ScriptWriter w;
      w.Add(Code(CMD_SYSTEM_SET_FULL_SCREEN, {B(full)}));
      w.Add(Code(CMD_SYSTEM_IS_FULL_SCREEN, {}));
      KeepResult(w, KIND_BOOL, 0);
      const std::string name = std::string(gdi ? "gdi" : "d3d") + (full ? "full.spt" : "window.spt");
      Save(name, w);
      EXPECT_EQ(Run(name), COMMAND_END);
      // On a windowed display, asking for full screen gives 1 == 1 and one change, while asking
      // for a window gives none. On a full-screen display it is the other way round.
      EXPECT_EQ(ui.DisplayChanges(), full == windowed ? 1 : 0);
      EXPECT_EQ(Bool(0) != 0, !windowed) << "the display did not change: the fixture only counts";
      EXPECT_EQ(g_DisplayChangePending.load(), 0) << "the run loop took the change";
    }
  }
  g_Ini.options.Free();
}

TEST_F(SystemCommandTest, SystemSetFlagASetsTheEffectQualityThatGetFlagAReads)
{
  // On, off and on again: the last case shows that the flag can be set after it was cleared, not
  // just from its first state.
  const struct {
    bool set;
    int32_t quality;
  } cases[] = {{true, 1}, {false, 0}, {true, 1}};
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    // Two cases set the same value, so the file name takes a running number and not the value.
    const std::string name = "flag" + std::to_string(run++) + ".spt";
    // Starts as the opposite of what the script must read back.
    Bool(0) = !c.set;
    ScriptWriter w;
    w.Add(Code(CMD_SYSTEM_SET_FLAG_A, {B(c.set)}));
    w.Add(Code(CMD_SYSTEM_GET_FLAG_A, {}));
    KeepResult(w, KIND_BOOL, 0);
    Save(name, w);
    EXPECT_EQ(Run(name), COMMAND_END);
    EXPECT_EQ(Bool(0) != 0, c.set);
    EXPECT_EQ(g_EffectQuality.load(), c.quality);
  }
  g_EffectQuality = 0;
}

class SystemDebuggerStatements : public SystemCommandTest {
protected:
  void TearDown() override
  {
    // Comes before the base TearDown: a failed assertion can leave the script paused, and the run
    // state lets it go on first.
    g_Debugger.runState = CDEBUGGER::RUN;
    SystemCommandTest::TearDown();
    g_DebugStepping = 0;
    g_DebugTrace = 0;
    g_DebugBuild = 0;
    g_Debugger.debugMode = 0;
    g_Debugger.ClearMessageQueue();
    // These point to the script and statement of the last run; they are cleared so that no later
    // test reads them.
    g_Debugger.currentScript = nullptr;
    g_Debugger.currentStatement = nullptr;
  }
};

// In a debug build a break or a step pauses the script before a statement until the debugger
// lets it go on (here the test, as the debugger window's run or step-in); stepping off, or a game
// built without debugging, runs on.
TEST_F(SystemDebuggerStatements, BreaksAndStepsPauseOnlyADebugBuild)
{
  // A break or step-on pauses before the statement that follows, so index 1. StepOff starts with
  // stepping already on and pauses before the step-off itself, index 0. It is released with
  // STEP_IN, which would pause again at index 1, but the step-off has run by then, so the script
  // goes to its end.
  const struct {
    const char* name;
    std::vector<Statement> statements;
    int32_t stateBefore;
    int32_t steppingBefore;
    bool debugBuild;
    int pausesAt;  // the statement paused before, -1 none
    int32_t release;
  } cases[] = {
      {"BreakIn", {Code(CMD_DEBUG_BREAK_IN, {})}, CDEBUGGER::RUN, 0, true, 1, CDEBUGGER::RUN},
      {"BreakInWithoutDebugging", {Code(CMD_DEBUG_BREAK_IN, {})}, CDEBUGGER::RUN, 0, false, -1, CDEBUGGER::RUN},
      {"StepOn", {Code(CMD_DEBUG_STEP_ON, {})}, CDEBUGGER::STEP_IN, 0, true, 1, CDEBUGGER::RUN},
      // Stepped into, the step off ends the stepping: the next step-in finds no pause.
      {"StepOff", {Code(CMD_DEBUG_STEP_OFF, {})}, CDEBUGGER::STEP_IN, 1, true, 0, CDEBUGGER::STEP_IN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_DebugStepping = c.steppingBefore;
    g_DebugBuild = c.debugBuild ? 1 : 0;
    g_Debugger.runState = c.stateBefore;
    g_Debugger.currentStatement = nullptr;
    Int(0) = 0;
    ScriptWriter w;
    for (const Statement& st : c.statements) w.Add(st);
    // The two assignments show where the script stands: g0 is 0 while it is paused before the
    // first and 2 once both have run.
    w.Add(stmt::Evaluate(Assign(G(0), I(1))));
    w.Add(stmt::Evaluate(Assign(G(0), I(2))));
    const std::string name = std::string(c.name) + ".spt";
    Save(name, w, c.debugBuild);
    // Started without waiting for the end, because the test itself must release the pause. A plain
    // Run would never come back to do it.
    Start(name);
    if (c.pausesAt >= 0) {
      ASSERT_TRUE(WaitUntil([] { return g_Debugger.runState.load() == CDEBUGGER::PAUSED; }));
      // Gives a script that only reported the pause time to run on; without the wait, g0 could
      // still be 0 by chance.
      Sleep(50);
      // The debugger must point at the very statement object of the running script, the next one
      // to be run.
      EXPECT_EQ(g_Debugger.currentStatement.load(), run_.script->GetStatement(c.pausesAt));
      EXPECT_EQ(Int(0), 0) << "the script waits";
      g_Debugger.runState = c.release;
    }
    EXPECT_EQ(Finish(), COMMAND_END);
    EXPECT_EQ(Int(0), 2);
    // The StepOff case leaves STEP_IN behind; the next script must not start from it.
    g_Debugger.runState = CDEBUGGER::RUN;
  }
}

// Trace texts reach the debugger's message queue with the script and its line only while tracing
// is on and the game is being debugged; more than one argument formats the text.
TEST_F(SystemDebuggerStatements, TraceTextsReachTheMessageQueueWhileTracing)
{
  for (bool debugging : {true, false}) {
    SCOPED_TRACE(debugging);
    g_Debugger.debugMode = debugging ? 1 : 0;
    g_Debugger.ClearMessageQueue();
    Int(0) = 3;
    // The opposite of the answer expected from CMD_IS_DEBUG_MODE.
    Bool(0) = !debugging;
    ScriptWriter w;
    // Sent before tracing is on, as "after" is sent when it is off again. Neither may reach the
    // queue, so four texts give two messages.
    w.Add(Code(CMD_DEBUG_TRACE, {S("before")}));
    w.Add(Code(CMD_DEBUG_SET_TRACE, {B(true)}));
    Statement traced = Code(CMD_DEBUG_TRACE, {S("足跡")});
    // Lines are stored from 0 and shown from 1: 6 appears as "7" in the message.
    traced.line = 6;
    w.Add(traced);
    w.Add(Code(CMD_DEBUG_TRACE, {S("x%d"), G(0)}));
    w.Add(Code(CMD_DEBUG_SET_TRACE, {B(false)}));
    w.Add(Code(CMD_DEBUG_TRACE, {S("after")}));
    w.Add(Code(CMD_IS_DEBUG_MODE, {}));
    KeepResult(w, KIND_BOOL, 0);
    Save("trace.spt", w);
    EXPECT_EQ(Run("trace.spt"), COMMAND_END);
    EXPECT_EQ(Bool(0) != 0, debugging);
    EXPECT_EQ(g_DebugTrace.load(), 0);
    if (!debugging) {
      // Here the script still switches tracing on, so an empty queue shows that debug mode is
      // needed as well.
      EXPECT_EQ(g_Debugger.GetQueuedMessageCount(), 0);
      continue;
    }
    ASSERT_EQ(g_Debugger.GetQueuedMessageCount(), 2);
    DEBUGMESSAGE m;
    ASSERT_TRUE(g_Debugger.GetQueuedMessage(0, m));
    EXPECT_STREQ(m.text.GetString(), "足跡");
    EXPECT_STREQ(m.scriptName.GetString(), run_.script->GetName());
    EXPECT_STREQ(m.line.GetString(), "7");
    ASSERT_TRUE(g_Debugger.GetQueuedMessage(1, m));
    EXPECT_STREQ(m.text.GetString(), "x3");
  }
}

}  // namespace
