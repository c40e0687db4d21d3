// What every common-control wrapper shares.
#include "window/cControl.h"
#include <commctrl.h>

// Creates a control's window from a creation record and registers common-control classes, which
// must happen before a window of such a class is made.
bool CreateControlWindow(CWINDOWCONTROL& control, const WINDOWCREATEINFO& info, const char* className)
{
  if (control.GetHandle()) return false;
  // The record holds edges, the call wants a size: left 10 and right 110 give width 100.
  HWND window = CreateWindowExA(info.exStyle, className, info.caption, info.style, info.rect.left, info.rect.top,
                                info.rect.right - info.rect.left, info.rect.bottom - info.rect.top, info.parent,
                                nullptr, info.instance, nullptr);
  if (!window) return false;
  return control.SetHandle(window);
}

bool LoadCommonControls(DWORD classes)
{
  INITCOMMONCONTROLSEX init{};
  init.dwSize = sizeof init;
  init.dwICC = classes;
  return InitCommonControlsEx(&init) != FALSE;
}
