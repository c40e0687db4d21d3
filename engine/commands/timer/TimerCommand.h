// Command group 8: the millisecond stopwatch of timer variables.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/timer/TimerCodes.h"
#include "script/Command.h"

class CTIMERCOMMAND : public CCOMMAND {
public:
  // Bind, then the handler of the statement's code from the group's table.
  int Execute(CSCRIPT* script) override;
  // The statement name of a code of the group, null for a code the table lacks.
  const char* NameOf(int32_t code) const;
  static const CCOMMANDTABLE<CTIMERCOMMAND>& Table();

  int TimerStart();
  int TimerElapsed();
};

extern CTIMERCOMMAND g_TimerCommand;
