// Command group 22: the popup menus built from g_PopupMenuItems, the twin of the menu bar's group;
// popup menu 0 is shown at the cursor by the window thread (REQUEST_POPUPMENU).
#pragma once
#include <cstdint>
#include "bridge/RequestChannel.h"
#include "commands/menu/MenuItemCommand.h"
#include "commands/popup/PopupCodes.h"
#include "script/CommandTable.h"

class CPOPUPCOMMAND : public CCOMMANDGROUP<CPOPUPCOMMAND, CMENUITEMCOMMAND> {
public:
  CPOPUPCOMMAND();
  // From POPUP_COMMAND_LIST.
  static const CCOMMANDTABLE<CPOPUPCOMMAND>& Table();

  int AddText();
  // Posts the request and goes on; nothing while the last one is still shown.
  int Show();
  // n x 64 + i of the chosen item, or -1, taken in one exchange.
  int GetChosen();

private:
  CWINDOWREQUEST m_ShowRequest{REQUEST_POPUPMENU};
};

extern CPOPUPCOMMAND g_PopupCommand;
