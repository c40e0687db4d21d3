#include "commands/input/InputCommand.h"
#include "bridge/InputEvents.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CINPUTCOMMAND g_InputCommand;

COMMAND_TABLE(CINPUTCOMMAND, INPUT_COMMAND_LIST)

namespace {

// An empty queue reads 0, as a queued 0 would (the window procedure never queues one).
int32_t PopFrom(CINPUTQUEUE& queue)
{
  int code = 0;
  return queue.Take(code) ? code : 0;
}

}  // namespace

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
