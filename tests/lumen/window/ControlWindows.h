// What the control tests share: child windows made from a record, and a player's click.
#pragma once
#include <windows.h>
#include "TestWindow.h"
#include "window/cWindow.h"

namespace lumentest {

inline WINDOWCREATEINFO ChildInfo(HWND parent, RECT rect, DWORD style, const char* caption = nullptr)
{
  WINDOWCREATEINFO info;
  info.instance = GetModuleHandleA(nullptr);
  info.parent = parent;
  info.rect = rect;
  info.style = WS_CHILD | WS_VISIBLE | style;
  info.caption = caption;
  return info;
}

// A click through SendInput at a point of the window's client area.
inline void ClickAt(HWND window, POINT client)
{
  ClientToScreen(window, &client);
  SetCursorPos(client.x, client.y);
  Pump(20);
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  MouseButton(MOUSEEVENTF_LEFTUP);
  Pump(20);
}

}  // namespace lumentest
