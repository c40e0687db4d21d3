#include "commands/timer/TimerCommand.h"
#include "script/Operand.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CTIMERCOMMAND g_TimerCommand;

COMMAND_TABLE(CTIMERCOMMAND, TIMER_COMMAND_LIST)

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
