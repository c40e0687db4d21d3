// Command group 8: the millisecond stopwatch of timer variables.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/timer/TimerCodes.h"
#include "script/Command.h"

class CTIMERCOMMAND : public CCOMMANDGROUP<CTIMERCOMMAND> {
public:
  // From TIMER_COMMAND_LIST.
  static const CCOMMANDTABLE<CTIMERCOMMAND>& Table();

  int TimerStart();
  int TimerElapsed();
};

extern CTIMERCOMMAND g_TimerCommand;
