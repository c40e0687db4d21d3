// The device's display part.
#include "cDgDisplay.h"

void CDGDISPLAY::SaveStyle()
{
  // Must run before SetFullScreenFrame, or the popup style would be saved as the one to restore.
  m_SavedStyle = m_Window.m_Style.Get();
  m_SavedExStyle = m_Window.m_ExStyle.Get();
}

void CDGDISPLAY::RestoreStyle()
{
  m_Window.m_Style.Set(m_SavedStyle | WS_VISIBLE);
  m_Window.m_ExStyle.Set(m_SavedExStyle);
  // HWND_NOTOPMOST ends a topmost state first; HWND_TOP then raises the window among the ordinary
  // ones.
  m_Window.m_ZOrder.Set(HWND_NOTOPMOST);
  m_Window.m_ZOrder.Set(HWND_TOP);
}

void CDGDISPLAY::SetFullScreenFrame()
{
  m_Window.m_Style.Set(WS_POPUP | WS_VISIBLE);
  m_Window.m_ExStyle.Set(0);
}

void CDGDISPLAY::SavePosition()
{
  m_SavedX = m_Window.m_Rect.m_X.Get();
  m_SavedY = m_Window.m_Rect.m_Y.Get();
}

bool CDGDISPLAY::RestorePosition() { return m_Window.m_Rect.Move(m_SavedX, m_SavedY); }
bool CDGDISPLAY::MoveToOrigin() { return m_Window.m_Rect.Move(0, 0); }
bool CDGDISPLAY::SetClientSize(int width, int height) { return m_Window.m_Client.SetSize(width, height); }

void CDGDISPLAY::RemoveMenu()
{
  // Saved before the menu is taken off, since RestoreMenu has no other source for the handle.
  m_SavedMenu = m_Window.m_Menu.Get();
  m_Window.m_Menu.Set(nullptr);
}

bool CDGDISPLAY::RestoreMenu()
{
  const bool set = m_Window.m_Menu.Set(m_SavedMenu);
  m_Window.m_Menu.Redraw();
  return set;
}
