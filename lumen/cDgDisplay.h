// The device's display part: what a switch to full screen changes about the game window.
#pragma once
#include <windows.h>
#include "cWindow.h"

class CDGDISPLAY {
public:
  void SetWindow(HWND window) { m_Window.SetHandle(window); }
  CWINDOWCONTROL& GetWindow() { return m_Window; }
  void SaveStyle();
  void RestoreStyle();
  void SetFullScreenFrame();
  void SavePosition();
  bool RestorePosition();
  bool MoveToOrigin();
  bool SetClientSize(int width, int height);
  void RemoveMenu();
  bool RestoreMenu();

  int m_SavedX = 0;
  int m_SavedY = 0;
  DWORD m_SavedStyle = 0;
  DWORD m_SavedExStyle = 0;
  CWINDOWCONTROL m_Window;
  HMENU m_SavedMenu = nullptr;
};
