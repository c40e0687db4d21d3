/*
 * Points the inherited menu item commands at the popup menus' own items, id base and choice, and
 * adds showing the menu and fetching the choice.
 */
#include "commands/popup/PopupCommand.h"
#include "script/ResultQueue.h"

CPOPUPCOMMAND g_PopupCommand;

COMMAND_TABLE(CPOPUPCOMMAND, POPUP_COMMAND_LIST)

CPOPUPCOMMAND::CPOPUPCOMMAND()
{
  m_Menus = g_PopupMenuItems;
  m_IdBase = kPopupIdBase;
  m_Choice = &g_PopupChoice;
}

int CPOPUPCOMMAND::AddText()
{
  int menu = 0;
  AppendText(menu);
  return resultCode;
}

int CPOPUPCOMMAND::Show()
{
  if (!m_ShowRequest.IsOpen()) g_RequestChannel.Post(m_ShowRequest);
  return resultCode;
}

int CPOPUPCOMMAND::GetChosen()
{
  // The exchange leaves kNoChoice behind, so a choice is reported once.
  const int32_t id = g_PopupChoice.exchange(kNoChoice);
  g_ResultQueue.staging.intValue = IsPopupId(id) ? id - kPopupIdBase : kNoChoice;
  return resultCode;
}
