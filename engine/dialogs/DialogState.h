// The head every engine dialog object starts with: the window wrapper and the message being
// handled, recorded by the dialog procedure first so that the handlers can read it.
#pragma once
#include <windows.h>
#include "window/cWindow.h"

class CDIALOGSTATE : public CWINDOWCONTROL {
public:
  void SetMessage(HWND window, WPARAM wParam, LPARAM lParam);

  HWND m_Dialog = nullptr;
  WPARAM m_WParam = 0;
  LPARAM m_LParam = 0;
};
