#include <windows.h>
#include "commands/global/BoxRecords.h"
#include "game/ErrorReport.h"
#include "script/Evaluate.h"
#include "commands/global/GlobalCommand.h"
#include "script/ResultQueue.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "core/cClock.h"
#include "system/cProcess.h"

const char kProgramStartMessage[] = "%s は実行できませんでした。";

namespace {

constexpr DWORD kPollMs = 100;
constexpr DWORD kSliceMs = 50;

CGLOBALCOMMAND::WAITSPOT s_ProgramWait;
CPROCESS s_WaitedProcess;

const UINT kButtonSets[5] = {MB_OK, MB_OKCANCEL, MB_RETRYCANCEL, MB_YESNOCANCEL, MB_ABORTRETRYIGNORE};
const UINT kIcons[3] = {MB_ICONINFORMATION, MB_ICONERROR, MB_ICONQUESTION};

bool StartProgram(CPROCESS& process, const char* path)
{
  if (path && process.Start(path, nullptr, nullptr)) return true;
  ReportOrStop(kProgramStartMessage, path ? path : "");
  return false;
}

}  // namespace

bool CGLOBALCOMMAND::IsWaitingAt(const CSCRIPT* s) const
{
  return s_ProgramWait.At(s) || g_InfoBoxRecords.Find(s, s->position) || g_MessageBoxRecords.Find(s, s->position);
}

int CGLOBALCOMMAND::WaitMs()
{
  // The milliseconds are taken from the expression once more, as the statement always did.
  const ARGUMENT* argument = statement->arguments.GetAt(0);
  OPERATORRESULT r;
  if (argument && argument->itemCount > 0) EvaluateExpression(script, &r, argument->items, argument->itemCount);
  const int32_t ms = r.intValue;
  if (ms <= 0) return COMMAND_DONE;
  // Slept in slices on the millisecond clock, so that a program that stops need not wait it out.
  const double end = GetPerformanceMilliseconds() + ms;
  for (;;) {
    const double left = end - GetPerformanceMilliseconds();
    if (left <= 0.0 || !IsRunning()) break;
    Sleep(left < kSliceMs ? static_cast<DWORD>(left) + 1 : kSliceMs);
  }
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::RunProgram()
{
  CPROCESS process;  // not waited for; its handles are closed at once
  StartProgram(process, script->FormatArgument(0));
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::RunProgramWait()
{
  if (!s_ProgramWait.At(script)) {
    EndWait(s_ProgramWait);  // a wait left by a stopped script is forgotten
    s_WaitedProcess.Close();
    if (!StartProgram(s_WaitedProcess, script->FormatArgument(0))) return COMMAND_DONE;
    BeginWait(s_ProgramWait);
    return COMMAND_AGAIN;
  }
  if (!s_WaitedProcess.Wait(kPollMs)) return COMMAND_AGAIN;
  s_WaitedProcess.Close();
  EndWait(s_ProgramWait);
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::ShowMessage()
{
  REQUEST_TEXTBOX* request = g_InfoBoxRecords.Find(script, position);
  if (!request) {
    request = g_InfoBoxRecords.Take(script, position);
    if (!request) return COMMAND_DONE;  // boxes nested deeper than the records: none shown
    const char* caption = GetArgText(0);
    request->caption = caption ? caption : "";
    const char* text = script->FormatArgument(1);
    request->text = text ? text : "";
    request->style = MB_ICONINFORMATION;
    if (!request->Post()) {
      g_InfoBoxRecords.Release(request);
      return COMMAND_DONE;
    }
    return COMMAND_AGAIN;
  }
  // The passes after the post: 3 while the box is up, then 1.
  if (!WaitForBoxAnswer(*request)) return COMMAND_AGAIN;
  g_InfoBoxRecords.Release(request);
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::ShowMessageEx()
{
  REQUEST_TEXTBOX* request = g_MessageBoxRecords.Find(script, position);
  if (!request) {
    const int32_t buttons = GetArgInt(0);
    const int32_t icon = GetArgInt(1);
    // A number outside its table, when the player chose to go on, shows no box.
    if (!CheckArgumentRange(0, 5, buttons, 1) || !CheckArgumentRange(0, 3, icon, 2)) return COMMAND_DONE;
    request = g_MessageBoxRecords.Take(script, position);
    if (!request) return COMMAND_DONE;
    request->style = static_cast<int32_t>(kButtonSets[buttons] | kIcons[icon]);
    const char* caption = GetArgText(2);
    request->caption = caption ? caption : "";
    const char* text = script->FormatArgument(3);
    request->text = text ? text : "";
    request->answer = 0;
    if (!request->Post()) {
      g_MessageBoxRecords.Release(request);
      return COMMAND_DONE;
    }
    return COMMAND_AGAIN;
  }
  if (!WaitForBoxAnswer(*request)) return COMMAND_AGAIN;
  g_ResultQueue.staging.intValue = request->answer - 1;
  g_MessageBoxRecords.Release(request);
  return COMMAND_DONE;
}
