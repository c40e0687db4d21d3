#include "commands/function/FunctionCommand.h"
#include "script/CallStack.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "script/TextWatch.h"

CFUNCTIONCOMMAND g_FunctionCommand;

namespace {

using F = CFUNCTIONCOMMAND;

static const COMMANDENTRY<CFUNCTIONCOMMAND> kFunctionCommands[] = {
  {CMD_SCRIPT_GET_POSITION, "ScriptGetPosition", &F::ScriptGetPosition},
  {CMD_SCRIPT_SET_POSITION, "ScriptSetPosition", &F::ScriptSetPosition},
  {CMD_WATCH_TEXT_LOCATION, "WatchTextLocation", &F::WatchTextLocation},
  {CMD_SCRIPT_GET_NAME, "ScriptGetName", &F::ScriptGetName},
  {CMD_SCRIPT_GET_CALLER, "ScriptGetCaller", &F::ScriptGetCaller},
};

}  // namespace

const CCOMMANDTABLE<CFUNCTIONCOMMAND>& CFUNCTIONCOMMAND::Table()
{
  static const CCOMMANDTABLE<CFUNCTIONCOMMAND> table(kFunctionCommands);
  return table;
}

const char* CFUNCTIONCOMMAND::NameOf(int32_t code) const
{
  return Table().NameOf(code);
}

int CFUNCTIONCOMMAND::Execute(CSCRIPT* running)
{
  Bind(running);
  if (!statement) return COMMAND_END;
  return Table().Run(*this, statement->code);
}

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
