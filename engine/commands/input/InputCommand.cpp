/*
 * Lets scripts wait for, test and clear the player's input, read and move the pointer, change the
 * key assignment and drain the key queues. BindOperands takes the input object from argument 0,
 * and the waits and tests read their codes from argument 1 on. A wait does not block until the
 * input comes: it tests once and, if unsatisfied, goes through Idle or Paused, whose COMMAND_AGAIN
 * brings the statement back for another pass. Tests and queue reads leave their answer in
 * g_ResultQueue.staging. The wheel flags and key queues are global, so they work without an input
 * object.
 */
#include "commands/input/InputCommand.h"
#include <windows.h>
#include "bridge/InputEvents.h"
#include "bridge/SharedState.h"
#include "elements/Input.h"
#include "game/ErrorReport.h"
#include "game/KeyAssign.h"
#include "script/ResultQueue.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "window/cWindow.h"

CINPUTCOMMAND g_InputCommand;

COMMAND_TABLE(CINPUTCOMMAND, INPUT_COMMAND_LIST)

namespace {

// A pass that waits without an idle script, or paused, gives the window thread this long.
constexpr DWORD kIdleSleepMs = 16;

// An empty queue reads 0, as a queued 0 would (the window procedure never queues one).
int32_t PopFrom(CINPUTQUEUE& queue)
{
  int code = 0;
  return queue.Take(code) ? code : 0;
}

}  // namespace

// Answers true even when argument 0 gave no input object, so the handlers still run and those that
// use input must check it for null first.
bool CINPUTCOMMAND::BindOperands()
{
  if (GetArgCount() > 0) {
    input = GetArgInput(0);
    if (input) input->AttachWindow();
  }
  return true;
}

// Also used by InputSetMousePos, so a repeat from here does not always mean that g_InputPaused is
// set.
int CINPUTCOMMAND::Paused()
{
  Sleep(kIdleSleepMs);
  resultCode = COMMAND_AGAIN;
  return resultCode;
}

int CINPUTCOMMAND::Idle()
{
  // An idle script already running (the wait is inside it, or it waits itself) is not entered
  // again; one the script list deleted meanwhile is loaded again by its name.
  CSCRIPT* idle = input && !input->idleName.IsEmpty() ? LoadScript(script, input->idleName.GetString()) : nullptr;
  // Refreshed on each pass, null included, so the object does not keep a pointer to a script that
  // has since been deleted.
  if (input) input->idleScript = idle;
  if (!idle || idle->activeCount != 0) {
    Sleep(kIdleSleepMs);
    resultCode = COMMAND_AGAIN;
    return resultCode;
  }
  // The idle script's statements run through this object too: what the wait needs is put back.
  CSCRIPT* waiting = script;
  SCRIPT* waitingStatement = statement;
  const int32_t waitingPosition = position;
  INPUT_OBJ* waitingInput = input;
  // Each pass runs the idle script from its first statement, not from where an earlier run ended.
  idle->position = 0;
  // A nested run: the wait does not test its input again until this call returns.
  const int result = RunScript(idle);
  script = waiting;
  statement = waitingStatement;
  position = waitingPosition;
  // The idle script may have bound another input object through BindOperands; without this line
  // the next use of input could watch the wrong one.
  input = waitingInput;
  // A stop or a switch must reach the caller, or the wait would swallow it and repeat. Any other
  // result only means that the idle script has ended, so the wait goes on.
  resultCode = result == COMMAND_STOP || result == COMMAND_SWITCH ? result : COMMAND_AGAIN;
  return resultCode;
}

// The caller's test is evaluated before this call, so a wait satisfied on its first pass never
// starts the idle script.
int CINPUTCOMMAND::Wait(bool satisfied) { return satisfied ? resultCode : Idle(); }

int CINPUTCOMMAND::Flag(bool value)
{
  g_ResultQueue.staging.boolValue = value;
  return resultCode;
}

// Argument 0 is the input object, so the codes start at 1: with three arguments, codes 1 and 2 are
// tested. With argument 0 alone the answer is false, and a wait built on it keeps repeating.
template <class TEST>
bool CINPUTCOMMAND::AnyCode(TEST test)
{
  for (int i = 1; i < GetArgCount(); ++i)
    if (test(GetArgInt(i))) return true;
  return false;
}

bool CINPUTCOMMAND::Inside() const { return input && input->keyboard.IsCursorInRect(g_MainWindow.m_Client.Get()); }

// Needs a non-null input, which the callers check. The wheel codes ignore both edge and the
// pointer's place, so even a "down" test takes the wheel flag.
bool CINPUTCOMMAND::ClickTest(int code, bool edge)
{
  if (code == kInputWheelForward) return TakeWheelFlag(g_WheelForward);
  if (code == kInputWheelBackward) return TakeWheelFlag(g_WheelBackward);
  // An edge found while the pointer is outside is spent all the same.
  const bool seen = edge ? input->keyboard.IsTriggeredActive(code) : input->keyboard.IsDownActive(code);
  return seen && Inside();
}

int CINPUTCOMMAND::InputWaitKey()
{
  // Without an input object no code could ever arrive, so the statement goes on instead of
  // repeating forever.
  if (!input) return resultCode;
  if (g_InputPaused) return Paused();
  return Wait(AnyCode([this](int code) { return input->keyboard.IsTriggeredActive(code); }));
}

// The edge is tested before the pointer, as in ClickTest: a click outside the client area is used
// up and the wait continues.
int CINPUTCOMMAND::InputWaitClick()
{
  if (!input) return resultCode;
  if (g_InputPaused) return Paused();
  return Wait(AnyCode([this](int code) { return input->keyboard.IsTriggeredActive(code) && Inside(); }));
}

int CINPUTCOMMAND::InputWaitPad()
{
  if (!input) return resultCode;
  if (g_InputPaused) return Paused();
  return Wait(AnyCode([this](int code) { return input->joystick.IsTriggeredActive(code); }));
}

// The places are fixed here: argument 1 a key, 2 a mouse button, 3 a joystick input. The test
// stops at the first hit, so after a joystick edge the key and mouse edges are not looked at,
// unlike in InputTestAnyEdge.
int CINPUTCOMMAND::InputWaitAny()
{
  if (!input) return resultCode;
  if (g_InputPaused) return Paused();
  const bool satisfied = input->joystick.IsTriggeredActive(GetArgInt(3)) ||
                         input->keyboard.IsTriggeredActive(GetArgInt(1)) ||
                         (input->keyboard.IsTriggeredActive(GetArgInt(2)) && Inside());
  return Wait(satisfied);
}

// Tests the state, not an edge: a key that is already up ends the wait on the first pass.
int CINPUTCOMMAND::InputWaitKeyRelease()
{
  if (!input) return resultCode;
  if (g_InputPaused) return Paused();
  return Wait(!input->keyboard.IsDownActive(GetArgInt(1)));
}

// A button released outside the client area does not end the wait until the pointer is back
// inside.
int CINPUTCOMMAND::InputWaitClickRelease()
{
  if (!input) return resultCode;
  if (g_InputPaused) return Paused();
  return Wait(!input->keyboard.IsDownActive(GetArgInt(1)) && Inside());
}

// Only the pause value 1 lets the statement through at once. With 2, for example, it reaches
// InputWaitKeyRelease, which repeats through Paused.
int CINPUTCOMMAND::InputWaitKeyReleaseFree()
{
  if (!input || g_InputPaused == 1) return resultCode;
  return InputWaitKeyRelease();
}

// A pause value other than 1 does not hold this wait back: the inputs are tested as usual.
int CINPUTCOMMAND::InputWaitAllRelease()
{
  if (!input || g_InputPaused == 1) return resultCode;
  // Any one input up ends the wait; the mouse button counts as held while the pointer is outside.
  const bool satisfied = !input->joystick.IsDownActive(GetArgInt(3)) || !input->keyboard.IsDownActive(GetArgInt(1)) ||
                         (!input->keyboard.IsDownActive(GetArgInt(2)) && Inside());
  return Wait(satisfied);
}

// Only the pause value 1 forces false here; the other tests answer false for any nonzero value.
int CINPUTCOMMAND::InputTestKeyDown()
{
  if (!input || g_InputPaused == 1) return Flag(false);
  return Flag(AnyCode([this](int code) { return input->keyboard.IsDownActive(code); }));
}

// The first code that passes ends the test, so a wheel flag listed after a held button stays set
// for a later statement.
int CINPUTCOMMAND::InputTestClickDown()
{
  if (!input || g_InputPaused) return Flag(false);
  return Flag(AnyCode([this](int code) { return ClickTest(code, false); }));
}

int CINPUTCOMMAND::InputTestPadDown()
{
  if (!input || g_InputPaused) return Flag(false);
  return Flag(AnyCode([this](int code) { return input->joystick.IsDownActive(code); }));
}

int CINPUTCOMMAND::InputTestAnyDown()
{
  if (!input || g_InputPaused) return Flag(false);
  return Flag(input->joystick.IsDownActive(GetArgInt(3)) || input->keyboard.IsDownActive(GetArgInt(1)) ||
              (input->keyboard.IsDownActive(GetArgInt(2)) && Inside()));
}

int CINPUTCOMMAND::InputTestKeyEdge()
{
  // The first edge ends the test: the edges of later codes stay armed.
  if (!input || g_InputPaused) return Flag(false);
  return Flag(AnyCode([this](int code) { return input->keyboard.IsTriggeredActive(code); }));
}

// An edge found outside the client area is spent without passing, and the search then moves on to
// the next code.
int CINPUTCOMMAND::InputTestClickEdge()
{
  if (!input || g_InputPaused) return Flag(false);
  return Flag(AnyCode([this](int code) { return ClickTest(code, true); }));
}

int CINPUTCOMMAND::InputTestPadEdge()
{
  if (!input || g_InputPaused) return Flag(false);
  return Flag(AnyCode([this](int code) { return input->joystick.IsTriggeredActive(code); }));
}

int CINPUTCOMMAND::InputTestAnyEdge()
{
  if (!input || g_InputPaused) return Flag(false);
  // All three are tested, so each edge present is spent.
  const bool pad = input->joystick.IsTriggeredActive(GetArgInt(3));
  const bool key = input->keyboard.IsTriggeredActive(GetArgInt(1));
  const bool mouse = input->keyboard.IsTriggeredActive(GetArgInt(2)) && Inside();
  return Flag(pad || key || mouse);
}

// The position goes back through arguments 0 and 1, not through the result registers.
int CINPUTCOMMAND::InputGetMousePos()
{
  const POINT p = g_MainWindow.m_Mouse.GetPos();
  SetArgInt(0, p.x);
  SetArgInt(1, p.y);
  return resultCode;
}

int CINPUTCOMMAND::InputSetMousePos()
{
  // The pointer is the player's while another window is in front: the statement waits.
  if (!g_MainWindow.m_Foreground.Get()) return Paused();
  g_MainWindow.m_Mouse.SetPos(POINT{GetArgInt(0), GetArgInt(1)});
  return resultCode;
}

// The wheel flags are cleared even without an input object. The key queues are left alone; the
// flush statements empty those.
int CINPUTCOMMAND::InputClear()
{
  if (input) {
    input->keyboard.ResetTriggers();
    input->joystick.ResetTriggers();
  }
  g_WheelForward = 0;
  g_WheelBackward = 0;
  return resultCode;
}

int CINPUTCOMMAND::InputSetIdleScript()
{
  if (!input) return resultCode;
  const char* name = script->FormatArgument(1);
  if (!name) {
    // Both must go: Idle decides by the name and would load the script again if only the pointer
    // were cleared.
    input->idleScript = nullptr;
    input->idleName.Clear();
    return resultCode;
  }
  // Loaded now as well as by Idle later; the name is kept because Idle finds the script by it on
  // every pass.
  input->idleScript = LoadScript(script, name);
  input->idleName = name;
  return resultCode;
}

// Range reports count arguments from 1, so the action in argument 0 is reported as number 1 and
// the code as number 2. The code is not read when the action fails.
bool CINPUTCOMMAND::AssignArguments(int& action, int& code, bool withCode)
{
  action = GetArgInt(0);
  if (!CheckArgumentRange(0, CKEYASSIGNPAGE::kActions, action, 1)) return false;
  if (!withCode) return true;
  code = GetArgInt(1);
  return CheckArgumentRange(0, CKEYASSIGNPAGE::kCodes, code, 2);
}

int CINPUTCOMMAND::KeyAssignGetKey()
{
  int action = 0, code = 0;
  // After a failed range check the int register keeps whatever was staged before.
  if (AssignArguments(action, code, false)) g_ResultQueue.staging.intValue = g_KeyAssignPage.GetKeyCode(action);
  return resultCode;
}

int CINPUTCOMMAND::KeyAssignGetPad()
{
  int action = 0, code = 0;
  if (AssignArguments(action, code, false)) g_ResultQueue.staging.intValue = g_KeyAssignPage.GetJoystickCode(action);
  return resultCode;
}

int CINPUTCOMMAND::KeyAssignSetKey()
{
  int action = 0, code = 0;
  if (AssignArguments(action, code, true)) g_KeyAssignPage.AssignKeyCode(action, code);
  return resultCode;
}

int CINPUTCOMMAND::KeyAssignSetPad()
{
  int action = 0, code = 0;
  if (AssignArguments(action, code, true)) g_KeyAssignPage.AssignJoystickCode(action, code);
  return resultCode;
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

// Empties only the queues; edges and wheel flags wait for InputClear.
int CINPUTCOMMAND::InputFlushAll()
{
  InputFlushDown();
  return InputFlushUp();
}
