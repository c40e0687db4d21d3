// The element of an input variable. The input commands add its keyboard and joystick parts; the
// variable layer needs its life, its reset and its copy.
#pragma once

class CSCRIPT;

struct INPUT_OBJ {
  CSCRIPT* idleScript = nullptr;   // run on every unsatisfied pass of a waiting input command

  // Edge flags cleared, no idle script, owner window the main window.
  void Reset();
  void CopyFrom(const INPUT_OBJ& other);
};
