// Command group 10: the player's input. Waits that repeat until a key, button or joystick input
// comes (running the input object's idle script, or sleeping, between passes), tests that set the
// flag register at once, the pointer, the key assignment, and the queues the window procedure
// fills (bridge/InputEvents.h), taken one code at a time from the front.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/input/InputCodes.h"
#include "script/Command.h"

struct INPUT_OBJ;

class CINPUTCOMMAND : public CCOMMANDGROUP<CINPUTCOMMAND> {
public:
  // From INPUT_COMMAND_LIST.
  static const CCOMMANDTABLE<CINPUTCOMMAND>& Table();
  // The current input object := argument 0's input element (null for another kind); a statement
  // without arguments keeps the previous one.
  bool BindOperands();

  int InputWaitKey();
  int InputWaitClick();
  int InputWaitPad();
  int InputWaitAny();
  int InputWaitKeyRelease();
  int InputWaitClickRelease();
  int InputWaitKeyReleaseFree();
  int InputWaitAllRelease();
  int InputTestKeyDown();
  int InputTestClickDown();
  int InputTestPadDown();
  int InputTestAnyDown();
  int InputTestKeyEdge();
  int InputTestClickEdge();
  int InputTestPadEdge();
  int InputTestAnyEdge();
  int InputGetMousePos();
  int InputSetMousePos();
  int InputClear();
  int InputSetIdleScript();
  int KeyAssignGetKey();
  int KeyAssignGetPad();
  int KeyAssignSetKey();
  int KeyAssignSetPad();
  // The int register := the first code of the queue, which is removed; 0 when it is empty.
  int InputPopDown();
  int InputPopUp();
  int InputFlushDown();
  int InputFlushUp();
  int InputFlushAll();

  INPUT_OBJ* input = nullptr;  // the current input object

private:
  // How a waiting pass ends: satisfied goes on; otherwise paused or idle.
  int Wait(bool satisfied);
  // Paused: the statement again after a short sleep, without the idle script.
  int Paused();
  // The idle script to its end (or a short sleep without one); the statement again unless the
  // idle script stopped or switched.
  int Idle();
  // The flag register := the test.
  int Flag(bool value);
  // The first listed code (arguments 1..) that passes the test.
  template <class TEST>
  bool AnyCode(TEST test);
  // The mouse code test of the click tests: the wheel codes take their flag; another code counts
  // while the pointer is inside the client area.
  bool ClickTest(int code, bool edge);
  bool Inside() const;
  // The action and code of the key assignment, range-checked; false: the player went on after a
  // range report, and the statement does nothing.
  bool AssignArguments(int& action, int& code, bool withCode);
};

extern CINPUTCOMMAND g_InputCommand;
