/*
 * Both procedures record the message in their page's state and return FALSE, which leaves the
 * handling to the dialog's defaults.
 */
#include "dialogs/SettingsVersionPages.h"

CDIALOGSTATE g_VersionPage;
CDIALOGSTATE g_GameVersionPage;

INT_PTR CALLBACK VersionPageProc(HWND dialog, UINT, WPARAM wParam, LPARAM lParam)
{
  g_VersionPage.SetMessage(dialog, wParam, lParam);
  return FALSE;
}

INT_PTR CALLBACK GameVersionPageProc(HWND dialog, UINT, WPARAM wParam, LPARAM lParam)
{
  g_GameVersionPage.SetMessage(dialog, wParam, lParam);
  return FALSE;
}
