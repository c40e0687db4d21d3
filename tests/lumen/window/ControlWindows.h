// What the control tests share: child windows made from a record, and a player's click.
#pragma once
#include <windows.h>
#include <thread>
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

// A click whose button comes up a moment later, from another thread: the tree and list views wait
// in a loop of their own for the release after the press, as they do for a player's hand.
inline void ClickHeldAt(HWND window, POINT client)
{
  ClientToScreen(window, &client);
  SetCursorPos(client.x, client.y);
  Pump(20);
  // Started first: the press itself pumps, and the view's loop would wait there for ever.
  std::thread release([] {
    Sleep(150);
    MouseButton(MOUSEEVENTF_LEFTUP);
  });
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(300);
  release.join();
  Pump(20);
}

}  // namespace lumentest
