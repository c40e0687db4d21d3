// Command group 10: the player's input. The queue statements take the codes the window
// procedure queued (bridge/InputEvents.h) one at a time from the front, or drop them all.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/input/InputCodes.h"
#include "script/Command.h"

class CINPUTCOMMAND : public CCOMMANDGROUP<CINPUTCOMMAND> {
public:
  // From INPUT_COMMAND_LIST.
  static const CCOMMANDTABLE<CINPUTCOMMAND>& Table();

  // The int register := the first code of the queue, which is removed; 0 when it is empty.
  int InputPopDown();
  int InputPopUp();
  int InputFlushDown();
  int InputFlushUp();
  int InputFlushAll();
};

extern CINPUTCOMMAND g_InputCommand;
