// Command group 17: a script's own place of execution: its statement position and name, the
// position and name of its caller, and the watched text location.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/function/FunctionCodes.h"
#include "script/Command.h"

class CFUNCTIONCOMMAND : public CCOMMAND {
public:
  // Bind, then the handler of the statement's code from the group's table.
  int Execute(CSCRIPT* script) override;
  // The statement name of a code of the group, null for a code the table lacks.
  const char* NameOf(int32_t code) const;
  static const CCOMMANDTABLE<CFUNCTIONCOMMAND>& Table();

  int ScriptGetPosition();
  int ScriptSetPosition();
  int WatchTextLocation();
  int ScriptGetName();
  int ScriptGetCaller();
};

extern CFUNCTIONCOMMAND g_FunctionCommand;
