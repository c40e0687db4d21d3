#include "host/ScriptThread.h"
#include <cstdlib>
#include <ctime>
#include "commands/file/FileCommand.h"
#include "script/CallStack.h"
#include "script/Command.h"
#include "game/Environment.h"
#include "game/StartupLog.h"
#include "game/ErrorReport.h"
#include "script/Random.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "window/cWindow.h"

std::atomic<int> g_ExitCode{0};

namespace {

const char kNoStartScript[] = "開始スクリプトが指定されていません。";

CSCRIPT* FindSlot(int slot)
{
  // The script list keeps its names in lower case.
  CSTRING name(g_Environment.scriptNames[slot]);
  if (name.IsEmpty()) return nullptr;
  name.MakeLower();
  return g_ScriptList.Find(name.GetString());
}

void RunToEnd(CSCRIPT* script)
{
  script->position = 0;
  RunScript(script);
}

void Finish()
{
  CommitOpenDataFiles();  // the orderly end keeps what the scripts saved
  g_ScriptThread.exitFlag = 1;
  g_MainWindow.PostMessage(WM_DESTROY, 0, 0);
}

}  // namespace

void RunStartupScript()
{
  CSCRIPT* script = FindSlot(SCRIPTNAMES::STARTUP);
  if (!script) return;
  RunToEnd(script);
  g_SystemLock = 0;
}

void RunEndScript()
{
  CSCRIPT* script = FindSlot(SCRIPTNAMES::END);
  if (!script) return;
  // The scripts stopped for the end script to run, unless a shutdown stopped them: then the
  // thread holds instead, also when the shutdown's stop comes in just now.
  if (!g_ScriptThread.Rearm()) {
    g_ScriptThread.HoldIfAsked();
    return;
  }
  g_ResultQueue.Clear();
  RunToEnd(script);
  g_ScriptThread.runFlag = 0;
}

unsigned __stdcall ScriptThreadMain(void*)
{
  LogStartupStep(STARTUP_SCRIPTTHREAD);
  SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
  g_ScriptThread.runFlag = 1;
  RunStartupScript();

  CSCRIPT* current = FindSlot(SCRIPTNAMES::START);
  if (!current) {
    ReportRuntimeError("%s", kNoStartScript);
    g_ExitCode = -1;  // a game that cannot start has failed
    Finish();
    return 0;
  }
  g_CallStack.depth = -1;
  current->position = 0;
  while (g_ScriptThread.runFlag) {
    const int result = RunScript(current);
    if (result == COMMAND_END || result == COMMAND_STOP) break;
    if (result == COMMAND_SWITCH) {
      CSCRIPT* next = g_PendingScript;
      const int32_t position = g_PendingPosition;
      if (current->releaseAfterCall) g_ScriptList.Release(current);
      g_PendingScript = nullptr;
      g_PendingPosition = 0;
      if (!next) break;  // a switch without a target ends the game as a return would
      current = next;
      current->position = position;
    }
    // Any other result: the same script goes on from where it is while the run flag is set.
  }
  RunEndScript();
  Finish();
  return 1;
}
