/*
 * Serves the menu bar statements by pointing the shared item handlers at g_MenuItems and
 * g_MenuChoice, hanging the first filled menu on the window and handing a waiting choice to the
 * script.
 */
#include "commands/menu/MenuCommand.h"
#include "game/Ini.h"
#include "script/ResultQueue.h"
#include "window/cWindow.h"

CMENUCOMMAND g_MenuCommand;

COMMAND_TABLE(CMENUCOMMAND, MENU_COMMAND_LIST)

CMENUCOMMAND::CMENUCOMMAND()
{
  m_Menus = g_MenuItems;
  m_IdBase = 0;
  m_Choice = &g_MenuChoice;
}

int CMENUCOMMAND::AddText()
{
  int menu = 0;
  if (!AppendText(menu)) return resultCode;
  if (!g_MainWindow.m_Menu.Get()) {
    // The bar takes its rows from the window, not from the game's drawing area.
    const RECT client = g_MainWindow.m_Client.Get();
    g_MainWindow.m_Menu.Set(m_Menus[menu].GetHandle());
    if (IsDisplayWindowed()) g_MainWindow.m_Menu.Redraw();
    // Restores the size read before the bar was set, so a 640 x 480 client area stays that large.
    g_MainWindow.m_Client.SetSize(client.right - client.left, client.bottom - client.top);
  }
  g_MainWindow.m_Menu.Redraw();
  return resultCode;
}

int CMENUCOMMAND::GetChosen()
{
  // Read and reset in one atomic step, so a choice stored meanwhile is not lost; asking again
  // gives kNoChoice.
  g_ResultQueue.staging.intValue = g_MenuChoice.exchange(kNoChoice);
  return resultCode;
}
