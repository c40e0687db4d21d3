// Command group 23: the game's own menu bar, built from g_MenuItems; a chosen item runs its
// script before the next statement, or waits in g_MenuChoice for MenuGetChosen.
#pragma once
#include <cstdint>
#include "commands/menu/MenuCodes.h"
#include "commands/menu/MenuItemCommand.h"
#include "script/CommandTable.h"

class CMENUCOMMAND : public CCOMMANDGROUP<CMENUCOMMAND, CMENUITEMCOMMAND> {
public:
  CMENUCOMMAND();
  // From MENU_COMMAND_LIST.
  static const CCOMMANDTABLE<CMENUCOMMAND>& Table();

  // Appends the item; the first menu to get one while the window has none becomes its menu bar.
  int AddText();
  int GetChosen();
};

extern CMENUCOMMAND g_MenuCommand;
