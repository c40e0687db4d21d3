// Command group 12: arithmetic on a rect variable {left, top, right, bottom}.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/rect/RectCodes.h"
#include "script/Command.h"

class CRECT;

class CRECTCOMMAND : public CCOMMANDGROUP<CRECTCOMMAND> {
public:
  // From RECT_COMMAND_LIST.
  static const CCOMMANDTABLE<CRECTCOMMAND>& Table();
  // The rect variable of argument 0; false without one.
  bool BindOperands();

  int RectSet();
  int RectGet();
  int RectContains();
  int RectOffset();
  int RectMoveToOrigin();
  int RectMoveTo();
  int RectWidth();
  int RectHeight();

private:
  CRECT* m_Rect = nullptr;  // the rect variable of argument 0
};

extern CRECTCOMMAND g_RectCommand;
