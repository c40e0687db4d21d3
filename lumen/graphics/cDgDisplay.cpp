// The device's display part.
#include "graphics/cDgDisplay.h"
#include <cstring>
#include <vector>
#include "graphics/cDgraphics.h"

// Each saving call copies a piece of window state into members that its restoring counterpart
// writes back, so the saving call has to come first. Other windows are collected through an
// EnumWindows callback. Around a device reset the hooks of the registered objects run in two
// walks, one before it and one after it.
void CDGDISPLAY::SaveStyle()
{
  m_SavedStyle = m_Window.m_Style.Get();
  m_SavedExStyle = m_Window.m_ExStyle.Get();
}

void CDGDISPLAY::RestoreStyle()
{
  // The saved style may come from a window not yet shown; without WS_VISIBLE, writing it back
  // would mark the window hidden.
  m_Window.m_Style.Set(m_SavedStyle | WS_VISIBLE);
  m_Window.m_ExStyle.Set(m_SavedExStyle);
  // Two steps: HWND_NOTOPMOST takes the window out of the topmost group, then HWND_TOP raises it
  // among the ordinary ones. HWND_TOP alone would not end topmost status.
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
  m_PositionSaved = true;
}

bool CDGDISPLAY::RestorePosition()
{
  // The frame check of the host also lands here; a window never taken to full screen keeps
  // the place it was given rather than jumping to the corner.
  if (!m_PositionSaved) return true;
  return m_Window.m_Rect.Move(m_SavedX, m_SavedY);
}

bool CDGDISPLAY::MoveToOrigin() { return m_Window.m_Rect.Move(0, 0); }
bool CDGDISPLAY::SetClientSize(int width, int height) { return m_Window.m_Client.SetSize(width, height); }

void CDGDISPLAY::RemoveMenu()
{
  // The handle must be read before the menu is taken off, as RestoreMenu has no other record of
  // it.
  m_SavedMenu = m_Window.m_Menu.Get();
  m_Window.m_Menu.Set(nullptr);
}

bool CDGDISPLAY::RestoreMenu()
{
  const bool set = m_Window.m_Menu.Set(m_SavedMenu);
  m_Window.m_Menu.Redraw();
  return set;
}

BOOL CALLBACK CDGDISPLAY::EnumWindowsProc(HWND window, LPARAM display)
{
  CDGDISPLAY& self = *reinterpret_cast<CDGDISPLAY*>(display);
  if (window == self.m_Window.GetHandle()) return TRUE;
  const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  // Hidden windows need no restoring, and the rectangle of a minimized one is not its normal
  // place. TRUE goes on to the next window.
  if (!(style & WS_VISIBLE) || (style & WS_MINIMIZE)) return TRUE;
  CDGDISPLAYWINDOW entry;
  GetWindowRect(window, &entry.rect);
  entry.exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
  entry.window = window;
  entry.style = style;
  GetWindowThreadProcessId(window, &entry.process);
  GetClassNameA(window, entry.className, sizeof entry.className);
  self.m_OtherWindows.AddTail(entry);
  return TRUE;
}

void CDGDISPLAY::SaveOtherWindows()
{
  m_OtherWindows.Clear();
  EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(this));
}

namespace {

// A handle of a window closed since may have been given to another window meanwhile.
bool IsSameWindow(const CDGDISPLAYWINDOW& w)
{
  if (!IsWindow(w.window)) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(w.window, &process);
  char className[sizeof w.className] = {};
  GetClassNameA(w.window, className, sizeof className);
  // Both must match: the process alone would accept another window of the same program, the class
  // alone a similar window of another program.
  return process == w.process && std::strcmp(className, w.className) == 0;
}

}  // namespace

void CDGDISPLAY::RestoreOtherWindows()
{
  for (const CDGDISPLAYWINDOW& w : m_OtherWindows.GetList()) {
    if (!IsSameWindow(w)) continue;
    SetWindowLongA(w.window, GWL_STYLE, static_cast<LONG>(w.style));
    SetWindowLongA(w.window, GWL_EXSTYLE, static_cast<LONG>(w.exStyle));
    SetWindowPos(w.window, HWND_NOTOPMOST, w.rect.left, w.rect.top, w.rect.right - w.rect.left,
                 w.rect.bottom - w.rect.top, SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

void CDGDISPLAY::SaveAllForReset()
{
  CDGDISPLAYLIST<CDGRESETHOOK*>* registries[] = {&m_Textures, &m_Surfaces, &m_SpriteFonts};
  for (auto* registry : registries) registry->ForEach([](CDGRESETHOOK* hook) { hook->SaveForReset(); });
}

void CDGDISPLAY::RestoreAllAfterReset(CDGRAPHICS* device)
{
  CDGDISPLAYLIST<CDGRESETHOOK*>* registries[] = {&m_Textures, &m_Surfaces, &m_SpriteFonts};
  for (auto* registry : registries) {
    // An object that could not be made again leaves its registry once the walk is over.
    std::vector<CDGRESETHOOK*> lost;
    registry->ForEach([&](CDGRESETHOOK* hook) {
      if (!hook->RestoreAfterReset()) lost.push_back(hook);
    });
    for (CDGRESETHOOK* hook : lost) registry->Remove(hook);
  }
  // Null comes from a switch that was called off: no reset took place, so the cached states still
  // hold.
  if (!device) return;
  // A reset puts the device's states back to their defaults, so values remembered from before it
  // no longer describe the device.
  device->RenderStates().Invalidate();
  device->SamplerStates().Invalidate();
  device->TextureStageStates().Invalidate();
}

void CDGDISPLAY::DetachAll()
{
  CDGDISPLAYLIST<CDGRESETHOOK*>* registries[] = {&m_Textures, &m_Surfaces, &m_SpriteFonts};
  for (auto* registry : registries) registry->ForEach([](CDGRESETHOOK* hook) { hook->DetachDevice(); });
}

void CDGDISPLAY::ClearRegistries()
{
  m_Textures.Clear();
  m_Surfaces.Clear();
  m_SpriteFonts.Clear();
}
