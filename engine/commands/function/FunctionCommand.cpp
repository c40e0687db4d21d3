/*
 * Lets a script read and move its own place of execution, learn its name and caller, and have its
 * text location watched. Positions are statement indexes held in the script object, so a change
 * takes effect through script->position. Single results go to g_ResultQueue.staging.
 */
#include "commands/function/FunctionCommand.h"
#include "script/CallStack.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "script/TextWatch.h"

CFUNCTIONCOMMAND g_FunctionCommand;

COMMAND_TABLE(CFUNCTIONCOMMAND, FUNCTION_COMMAND_LIST)

int CFUNCTIONCOMMAND::ScriptGetPosition()
{
  g_ResultQueue.staging.intValue = position;
  return resultCode;
}

int CFUNCTIONCOMMAND::ScriptSetPosition()
{
  const int32_t* variable = GetArgIntPtr(0);
  if (!variable) return resultCode;
  // -1 restarts the script at its first statement; anything lower names no statement.
  if (*variable < -1) {
    ReportOrStop(kNegativePositionMessage, *variable);
    return resultCode;
  }
  script->position = *variable;
  return resultCode;
}

// The leading :: selects the free function; without it the name would find this member.
int CFUNCTIONCOMMAND::WatchTextLocation()
{
  ::WatchTextLocation(GetArgIntPtr(0), GetArgIntDecl(0), GetArgStringPtr(1), GetArgStringDecl(1));
  return resultCode;
}

int CFUNCTIONCOMMAND::ScriptGetName()
{
  g_ResultQueue.staging.stringValue = script->name;
  return resultCode;
}

int CFUNCTIONCOMMAND::ScriptGetCaller()
{
  const int depth = g_CallStack.depth;
  // The caller is the top entry: at depth 2 that is entries[1]. An empty stack, or a depth of
  // kEntries or more, counts as no caller; the result is then 0 and the script's variables keep
  // their values.
  const CSCRIPT* caller = depth >= 1 && depth < CALLSTACK::kEntries ? g_CallStack.entries[depth - 1] : nullptr;
  if (!caller) {
    g_ResultQueue.staging.boolValue = 0;
    return resultCode;
  }
  SetArgInt(0, caller->position);
  if (CSTRING* name = GetArgStringPtr(1)) *name = caller->name;
  g_ResultQueue.staging.boolValue = 1;
  return resultCode;
}
