#include "commands/input/InputCommand.h"
#include "bridge/InputEvents.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CINPUTCOMMAND g_InputCommand;

namespace {

using T = CINPUTCOMMAND;

const COMMANDENTRY<CINPUTCOMMAND> kInputCommands[] = {
    {CMD_INPUT_POP_DOWN, "InputPopDown", &T::InputPopDown},
    {CMD_INPUT_POP_UP, "InputPopUp", &T::InputPopUp},
    {CMD_INPUT_FLUSH_DOWN, "InputFlushDown", &T::InputFlushDown},
    {CMD_INPUT_FLUSH_UP, "InputFlushUp", &T::InputFlushUp},
    {CMD_INPUT_FLUSH_ALL, "InputFlushAll", &T::InputFlushAll},
};

// An empty queue reads 0, as a queued 0 would (the window procedure never queues one).
int32_t PopFrom(CINPUTQUEUE& queue)
{
  int code = 0;
  return queue.Take(code) ? code : 0;
}

}  // namespace

const CCOMMANDTABLE<CINPUTCOMMAND>& CINPUTCOMMAND::Table()
{
  static const CCOMMANDTABLE<CINPUTCOMMAND> table(kInputCommands);
  return table;
}

const char* CINPUTCOMMAND::NameOf(int32_t code) const { return Table().NameOf(code); }

int CINPUTCOMMAND::Execute(CSCRIPT* running)
{
  Bind(running);
  if (!statement) return COMMAND_END;
  return Table().Run(*this, statement->code);
}

int CINPUTCOMMAND::InputPopDown()
{
  g_ResultQueue.staging.intValue = PopFrom(g_KeyDownQueue);
  return resultCode;
}

int CINPUTCOMMAND::InputPopUp()
{
  g_ResultQueue.staging.intValue = PopFrom(g_KeyUpQueue);
  return resultCode;
}

int CINPUTCOMMAND::InputFlushDown()
{
  g_KeyDownQueue.Clear();
  return resultCode;
}

int CINPUTCOMMAND::InputFlushUp()
{
  g_KeyUpQueue.Clear();
  return resultCode;
}

int CINPUTCOMMAND::InputFlushAll()
{
  g_KeyDownQueue.Clear();
  g_KeyUpQueue.Clear();
  return resultCode;
}
