// Command group 17: a script's own place of execution: its statement position and name, the
// position and name of its caller, and the watched text location.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/function/FunctionCodes.h"
#include "script/Command.h"

class CFUNCTIONCOMMAND : public CCOMMANDGROUP<CFUNCTIONCOMMAND> {
public:
  // From FUNCTION_COMMAND_LIST.
  static const CCOMMANDTABLE<CFUNCTIONCOMMAND>& Table();

  int ScriptGetPosition();
  int ScriptSetPosition();
  int WatchTextLocation();
  int ScriptGetName();
  int ScriptGetCaller();
};

extern CFUNCTIONCOMMAND g_FunctionCommand;
