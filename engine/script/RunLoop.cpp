#include "script/RunLoop.h"
#include <windows.h>
#include "bridge/TextBoxRequest.h"
#include "game/Environment.h"
#include "game/MenuItems.h"
#include "script/CallStack.h"
#include "script/Command.h"
#include "script/Debugger.h"
#include "game/ErrorReport.h"
#include "script/FastStatement.h"
#include "script/CommandTable.h"
#include "script/Script.h"
#include "core/cClock.h"
#include "graphics/cDgraphics.h"
#include "window/cWindow.h"

CTHREAD g_ScriptThread;

std::atomic<int32_t> g_ProfilerOn{0};
CSCRIPT* g_PendingScript = nullptr;
int32_t g_PendingPosition = 0;
CSTRING g_EndCallFunction;

ITEMSCRIPTLOOKUP g_MenuItemScript = nullptr;
ITEMSCRIPTLOOKUP g_PopupItemScript = nullptr;
void (*g_ApplySettingsChanges)() = nullptr;
bool (*g_MoviePlaying)() = nullptr;
void (*g_RepaintEditBoxes)() = nullptr;

const char kCallStackOverflowMessage[] = "スタックオーバーフロー(CallStack)";
const char kEndCallLoadMessage[] = "終了呼び出し関数のﾛｰﾄﾞに失敗しました。";
const char kNegativePositionMessage[] = "実行位置が不正です(位置 %d)";

namespace {

constexpr DWORD kPollMs = 100;
constexpr int kFastRun = 1024;

bool s_DumpWritten = false;
CSCRIPT* s_EndCallRunning = nullptr;
// Atomic: the debugger's system-info page reads them on the UI thread.
std::atomic<bool> s_PopupRunning{false};
std::atomic<bool> s_MenuRunning{false};

// A wheel turn made while a menu or popup script ran is not taken by the script after it.
void ClearWheelFlags()
{
  g_WheelForward = 0;
  g_WheelBackward = 0;
}

// Runs the script of a chosen item unless it is already running somewhere on the call stack;
// ran tells which.
int RunItemScript(CSCRIPT* item, bool& ran)
{
  ran = item && item->activeCount == 0;
  if (!ran) return COMMAND_DONE;
  item->position = 0;
  return RunScript(item);
}

}  // namespace

bool IsRunning() { return g_ScriptThread.runFlag.load() != 0; }

bool IsSystemLocked() { return g_SystemLock.load() == 1; }

bool ApplyPendingDisplayChange()
{
  if (!g_DisplayChangePending.exchange(0)) return false;
  CWINDOWREQUEST change(REQUEST_DISPLAYCHANGE);
  g_RequestChannel.Send(change);
  return true;
}

bool CheckQuitRequest()
{
  if (!g_QuitRequest.load()) return false;
  if (!g_EndCallFunction.IsEmpty()) {
    if (s_EndCallRunning) return false;
    CSCRIPT* endCall = g_ScriptList.Find(g_EndCallFunction.GetString());
    if (!endCall) {
      ReportOrStop("%s", kEndCallLoadMessage);
      g_QuitRequest = 0;
      return false;
    }
    s_EndCallRunning = endCall;
    endCall->position = 0;
    RunScript(endCall);
    s_EndCallRunning = nullptr;
    g_QuitRequest = 0;
    return false;
  }
  REQUEST_TEXTBOX& request = g_QuitConfirmRequest;
  if (!request.pending) {
    if (!request.Post()) {
      g_QuitRequest = 0;  // no window to ask: the game goes on
      return false;
    }
    return true;
  }
  if (!WaitForBoxAnswer(request)) return true;
  g_QuitRequest = 0;
  return false;
}

int RunPopupItemScript(CSCRIPT*)
{
  int32_t id = g_PopupChoice.load();
  if (!IsPopupId(id) || s_PopupRunning) return COMMAND_DONE;
  // Used up before its script runs, whether it has one or not: the script's own PopupGetChosen
  // sees only a later choice, which otherwise waits for the next pass.
  if (!g_PopupChoice.compare_exchange_strong(id, kNoChoice)) return COMMAND_DONE;
  s_PopupRunning = true;
  CSCRIPT* item = g_PopupItemScript ? g_PopupItemScript(MenuOfId(id), ItemOfId(id)) : nullptr;
  bool ran = false;
  const int r = RunItemScript(item, ran);
  s_PopupRunning = false;
  ClearWheelFlags();
  return r;
}

int RunMenuItemScript(CSCRIPT*)
{
  const int32_t id = g_MenuChoice.load();
  if (id < 0 || s_MenuRunning) return COMMAND_DONE;
  s_MenuRunning = true;
  CSCRIPT* item = g_MenuItemScript ? g_MenuItemScript(MenuOfId(id), ItemOfId(id)) : nullptr;
  // An item without a script leaves the choice for the menu command that reads it; one whose
  // script is running already keeps it until that run is over.
  bool ran = false;
  const int r = RunItemScript(item, ran);
  // Only the choice it ran: one the player made meanwhile waits for the next pass.
  int32_t taken = id;
  if (ran) g_MenuChoice.compare_exchange_strong(taken, kNoChoice);
  s_MenuRunning = false;
  ClearWheelFlags();
  return r;
}

int RunSaveScreenScript(CSCRIPT*)
{
  // Runs before every statement: a plain read, the exchange only once a script was handed over.
  if (g_SaveScreen.script.load(std::memory_order_relaxed) != SAVESCREENSTATE::SCRIPT_HANDED) return COMMAND_DONE;
  int32_t handed = SAVESCREENSTATE::SCRIPT_HANDED;
  if (!g_SaveScreen.script.compare_exchange_strong(handed, SAVESCREENSTATE::SCRIPT_RUNNING)) return COMMAND_DONE;
  const SCRIPTNAMES& names = g_Environment.scriptNames;
  CSTRING name(g_SaveScreen.saving.load() ? names.save : names.load);
  name.MakeLower();
  // A game without the script still gets its slot recorded; the screen closes all the same.
  CSCRIPT* handedScript = name.IsEmpty() ? nullptr : g_ScriptList.Find(name.GetString());
  bool ran = false;
  const int r = RunItemScript(handedScript, ran);
  // A screen opened meanwhile may have handed its own script: that one stays handed.
  int32_t running = SAVESCREENSTATE::SCRIPT_RUNNING;
  g_SaveScreen.script.compare_exchange_strong(running, SAVESCREENSTATE::SCRIPT_RAN);
  g_RequestChannel.Notify();
  ClearWheelFlags();
  return r;
}

void DebuggerStatementHook(CSCRIPT* script)
{
  if (!g_DebugBuild || !g_DebugStepping || g_Debugger.noPause.load()) return;
  CDEBUGGER& d = g_Debugger;
  SCRIPT* statement = script->GetStatement(script->position);
  // Read by the UI thread only once the pause's request has passed: no ordering needed here.
  d.currentScript.store(script, std::memory_order_relaxed);
  d.currentStatement.store(statement, std::memory_order_relaxed);
  d.RefreshHardwareMemory();
  d.RefreshSystemInfo();
  // A step ends where it began; anywhere else a breakpoint still stops the script.
  const int32_t state = d.runState.load();
  // A step-over anchor that died with its script ends the step at the next breakable statement.
  CSCRIPT* anchor = d.stepOverScript.load();
  if ((state == CDEBUGGER::STEP_OVER && (anchor == nullptr || script == anchor)) ||
      (state == CDEBUGGER::STEP_OUT && g_CallStack.depth == d.stepOutDepth) || state == CDEBUGGER::STEP_IN) {
    d.runState = CDEBUGGER::PAUSED;
  } else if (state != CDEBUGGER::PAUSED && d.CheckBreakpoint(script)) {
    d.runState = CDEBUGGER::PAUSED;
  }
  if (d.runState != CDEBUGGER::PAUSED) return;
  if (!statement || CDEBUGGER::IsNoBreakStatement(statement->code)) return;
  g_DebugStepping = 1;
  // The window thread shows the debugger and fills its views; this thread touches no window.
  // A refresh asked for while the views are being filled is served after them, not dropped.
  d.treeRefreshRequest = 0;
  CWINDOWREQUEST pause(REQUEST_DEBUGPAUSE);
  pause.argument = kDebugPauseBegin;
  // The UI thread reads and edits variables and breakpoints only while this thread stands here.
  d.standingInPause = 1;
  ++d.pauses;
  g_RequestChannel.Send(pause);
  // The UI thread ends the pause (its run command wakes this wait); a stop of the program ends it too.
  while (d.runState == CDEBUGGER::PAUSED && IsRunning()) {
    if (d.treeRefreshRequest.exchange(0)) {
      CWINDOWREQUEST refresh(REQUEST_DEBUGPAUSE);
      refresh.argument = kDebugPauseRefreshTree;
      g_RequestChannel.Send(refresh);
    }
    g_RequestChannel.WaitForChange(kPollMs);
  }
  d.standingInPause = 0;
}

void ProfilerEnter(CSCRIPT* script)
{
  if (!g_DebugBuild) return;
  script->timed = 0;
  if (g_ProfilerOn.load()) {
    script->timed = 1;
    script->startTime = GetPerformanceMilliseconds();
  }
}

void ProfilerLeave(CSCRIPT* script, int result)
{
  if (!g_DebugBuild) return;
  if (result == COMMAND_STOP) g_ProfilerOn = 0;
  if (!g_ProfilerOn.load() || !script->timed) return;
  script->endTime = GetPerformanceMilliseconds();
  const int depth = g_CallStack.depth;
  const CSCRIPT* caller = depth >= 1 && depth < CALLSTACK::kEntries ? g_CallStack.entries[depth - 1] : nullptr;
  const char* callerName = caller && caller->GetName() ? caller->GetName() : "";
  g_Debugger.AddProfileSample(script->GetName() ? script->GetName() : "", callerName,
                              script->endTime - script->startTime);
}

void RepaintScreenAfterErase()
{
  if (!g_EraseRepaint.load() || (g_MoviePlaying && g_MoviePlaying()) || !g_DGraphics.GetDevice()) return;
  if (g_PresentWhileWaiting) g_PresentWhileWaiting();
  g_EraseRepaint = 0;
  if (g_RepaintEditBoxes) g_RepaintEditBoxes();
}

CSCRIPT* GetEndCallRunning() { return s_EndCallRunning; }

bool IsMenuItemScriptRunning() { return s_MenuRunning.load(); }
bool IsPopupItemScriptRunning() { return s_PopupRunning.load(); }

int RunScript(CSCRIPT* script)
{
  ProfilerEnter(script);
  if (g_CallStack.depth >= CALLSTACK::kEntries - 1) {
    ReportOrStop("%s", kCallStackOverflowMessage);
    ProfilerLeave(script, COMMAND_END);
    return COMMAND_END;  // the player went on: the script is not entered
  }
  ++g_CallStack.depth;
  g_CallStack.entries[g_CallStack.depth] = script;
  ++script->activeCount;

  const bool lockOwner = g_SystemLock.load() == 0;
  if (lockOwner && script->systemLock != 0) g_SystemLock = script->systemLock;
  const bool steppingSaved = g_DebugStepping != 0;
  if (steppingSaved) g_DebugStepping = script->steppingOff == 0 ? 1 : 0;

  int32_t groupOnce = -1;  // a direct statement that goes through its group this time
  int result = COMMAND_STOP;
  for (;;) {
    if (!IsRunning()) {
      // At shutdown the script thread holds here, between two statements, where it holds no lock.
      g_ScriptThread.HoldIfAsked();
      break;
    }
    if (!IsSystemLocked()) {
      if (ApplyPendingDisplayChange()) continue;
      if (CheckQuitRequest()) continue;
      if (g_StopAll.load()) {
        g_ScriptThread.runFlag = 0;
        continue;
      }
    }
    if (script->position >= script->statementCount) {
      result = COMMAND_END;
      break;
    }
    if (script->position < 0) {
      ReportOrStop(kNegativePositionMessage, script->position);
      result = COMMAND_END;
      break;
    }
    // Like the item scripts, whether the system lock holds or not.
    if (g_SettingsChanges.pending.load() && g_ApplySettingsChanges) g_ApplySettingsChanges();
    int r = RunPopupItemScript(script);
    if (r == COMMAND_SWITCH) {
      result = r;
      break;
    }
    r = RunMenuItemScript(script);
    if (r == COMMAND_SWITCH) {
      result = r;
      break;
    }
    r = RunSaveScreenScript(script);
    if (r == COMMAND_SWITCH) {
      result = r;
      break;
    }
    DebuggerStatementHook(script);
    SCRIPT* statement = script->statements.GetAt(script->position);
    script->current = statement;
    // Runs of plain int statements go without the command group; the checks above come round
    // again after at most kFastRun of them. Not while the debugger steps: it sees every statement.
    if (!(g_DebugBuild && g_DebugStepping)) {
      // Taken at every pass: a statement may have read the variables anew.
      const CFASTSTATEMENTS* fast = CFASTSTATEMENTS::For(script);
      if (fast->IsDirect(script->position) && script->position != groupOnce) {
        r = fast->Run(script, kFastRun);
        if (r == COMMAND_AGAIN) groupOnce = script->position;
        if (r == COMMAND_END || r == COMMAND_STOP || r == COMMAND_SWITCH) {
          result = r;
          break;
        }
        continue;
      }
    }
    groupOnce = -1;
    r = DispatchCommand(script);
    if (r == COMMAND_UNKNOWN || r == COMMAND_PASS || r == COMMAND_DONE) {
      script->position += statement->jump != 0 ? statement->jump : 1;
      continue;
    }
    if (r == COMMAND_END || r == COMMAND_EXIT) {
      result = COMMAND_END;
      break;
    }
    if (r == COMMAND_STOP || r == COMMAND_SWITCH) {
      result = r;
      break;
    }
    // COMMAND_AGAIN and any other value: the same statement again.
  }

  if (lockOwner && script->systemLock != 0) g_SystemLock = 0;
  if (steppingSaved && script->steppingOff != 0) g_DebugStepping = 1;
  if (!IsRunning()) {
    if (!s_DumpWritten) {
      s_DumpWritten = true;
      g_Debugger.WriteHtmlDump();
    }
    result = COMMAND_STOP;
  }
  script->locals.ResetValues();
  ProfilerLeave(script, result);
  --script->activeCount;
  --g_CallStack.depth;
  return result;
}
