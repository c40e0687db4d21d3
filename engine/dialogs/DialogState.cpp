/*
 * Overwrites the previous message's window and parameters on every call.
 */
#include "dialogs/DialogState.h"

void CDIALOGSTATE::SetMessage(HWND window, WPARAM wParam, LPARAM lParam)
{
  m_Dialog = window;
  m_WParam = wParam;
  m_LParam = lParam;
}
