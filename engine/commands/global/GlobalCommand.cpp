#include "commands/global/GlobalCommand.h"
#include "script/Script.h"

CGLOBALCOMMAND g_GlobalCommand;

COMMAND_TABLE(CGLOBALCOMMAND, GLOBAL_COMMAND_LIST)

void CGLOBALCOMMAND::BindStatement(CSCRIPT* running)
{
  // Only the pass of a waiting statement skips its argument evaluation.
  const bool waiting = IsWaitingAt(running);
  takeArguments = !waiting;
  Bind(running);
  if (waiting) arguments.ShareFrom(running->arguments);
  takeArguments = true;
}
