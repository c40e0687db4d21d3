// The element of an input variable: a keyboard and a joystick, each with its own edge flags and
// owned by the main window, and the idle script of the waiting input commands.
#pragma once
#include "core/cString.h"
#include "system/cInput.h"

class CSCRIPT;

struct INPUT_OBJ {
  CKEYBOARD keyboard;
  CJOYSTICK joystick;
  CSCRIPT* idleScript = nullptr;  // run on every unsatisfied pass of a waiting input command
  CSTRING idleName;               // its name: a script the list deleted is loaded again by it

  // Both devices owned by the main window.
  INPUT_OBJ();
  // Edge flags cleared, no idle script, owner window the main window.
  void Reset();
  void CopyFrom(const INPUT_OBJ& other);
  // The owner window of both devices, once the main window exists (a variable made before it,
  // or in a test without one, takes it on first use).
  void AttachWindow();
};
