// Command group 26: sixteen scroll bars the scripts define, update with what they know of the
// mouse button, and read.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/scrollbar/ScrollBar.h"
#include "commands/scrollbar/ScrollBarCodes.h"
#include "script/Command.h"

class CSCROLLBARSCRIPT : public CCOMMANDGROUP<CSCROLLBARSCRIPT> {
public:
  static constexpr int kBars = 16;

  // From SCROLLBAR_COMMAND_LIST.
  static const CCOMMANDTABLE<CSCROLLBARSCRIPT>& Table();
  // The bar of argument 0; a number outside 0-15 is reported (argument 1), and after the report
  // the statement does nothing.
  bool BindOperands();

  int ScrollBarDefine();
  int ScrollBarUpdate();
  int ScrollBarGetThumb();
  int ScrollBarGetValue();
  int ScrollBarSetValue();

  SCROLLBAR bars[kBars];

private:
  SCROLLBAR* m_Bar = nullptr;
};

extern CSCROLLBARSCRIPT g_ScrollBarScript;
