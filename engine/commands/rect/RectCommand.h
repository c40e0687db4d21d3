// Command group 12: arithmetic on a rect variable {left, top, right, bottom}.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/rect/RectCodes.h"
#include "script/Command.h"

class CRECT;

class CRECTCOMMAND : public CCOMMAND {
public:
  // Bind, bind the rectangle of argument 0, then the handler of the statement's code.
  int Execute(CSCRIPT* script) override;
  // The statement name of a code of the group, null for a code the table lacks.
  const char* NameOf(int32_t code) const;
  static const CCOMMANDTABLE<CRECTCOMMAND>& Table();

  int RectSet();
  int RectGet();
  int RectContains();
  int RectOffset();
  int RectMoveToOrigin();
  int RectMoveTo();
  int RectWidth();
  int RectHeight();

private:
  CRECT* m_Rect = nullptr;   // the rect variable of argument 0
};

extern CRECTCOMMAND g_RectCommand;
