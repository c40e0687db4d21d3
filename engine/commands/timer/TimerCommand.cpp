#include "commands/timer/TimerCommand.h"
#include "script/Operand.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CTIMERCOMMAND g_TimerCommand;

namespace {

using T = CTIMERCOMMAND;

static const COMMANDENTRY<CTIMERCOMMAND> kTimerCommands[] = {
  {CMD_TIMER_START, "TimerStart", &T::TimerStart},
  {CMD_TIMER_ELAPSED, "TimerElapsed", &T::TimerElapsed},
};

}  // namespace

const CCOMMANDTABLE<CTIMERCOMMAND>& CTIMERCOMMAND::Table()
{
  static const CCOMMANDTABLE<CTIMERCOMMAND> table(kTimerCommands);
  return table;
}

const char* CTIMERCOMMAND::NameOf(int32_t code) const
{
  return Table().NameOf(code);
}

int CTIMERCOMMAND::Execute(CSCRIPT* running)
{
  Bind(running);
  if (!statement) return COMMAND_END;
  return Table().Run(*this, statement->code);
}

int CTIMERCOMMAND::TimerStart()
{
  if (TIMERVALUE* timer = GetArgTimer(0)) *timer = TickNow();
  return resultCode;
}

int CTIMERCOMMAND::TimerElapsed()
{
  // Wraps as 32 bits: the count passes 2^32 every 49.7 days and the difference stays right.
  if (const TIMERVALUE* timer = GetArgTimer(0)) g_ResultQueue.staging.intValue = TimerToInt(*timer);
  return resultCode;
}
