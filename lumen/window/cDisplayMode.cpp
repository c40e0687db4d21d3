// Display modes and the window full-screen toggle.
#include "window/cDisplayMode.h"
#include <cstring>

// Finds, applies and undoes display modes, and switches one window between framed and full screen.
// Reads and changes of the mode go through a replaceable source. A toggle to full screen takes the
// desktop's colour depth, asks for the client size as the resolution, then restyles the window;
// the toggle back restores the registry mode and the saved styles, menu and position. SaveStyles
// has to run while the window still has its framed styles, because Toggle does not save them
// itself.
bool CDISPLAYMODESOURCE::ReadDesktop(int& bits, int& width, int& height, int& refresh)
{
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (!dc) return false;
  bits = GetDeviceCaps(dc, BITSPIXEL);
  width = GetDeviceCaps(dc, HORZRES);
  height = GetDeviceCaps(dc, VERTRES);
  refresh = GetDeviceCaps(dc, VREFRESH);
  ReleaseDC(desktop, dc);
  return true;
}

BOOL CDISPLAYMODESOURCE::EnumMode(DWORD number, DEVMODEA* mode) { return EnumDisplaySettingsA(nullptr, number, mode); }

LONG CDISPLAYMODESOURCE::ChangeMode(DEVMODEA* mode, DWORD flags) { return ChangeDisplaySettingsA(mode, flags); }

CDISPLAYMODESOURCE* CDISPLAYMODESOURCE::System()
{
  static CDISPLAYMODESOURCE system;
  return &system;
}

CDISPLAYMODE::CDISPLAYMODE() : m_Source(CDISPLAYMODESOURCE::System())
{
  std::memset(&m_Mode, 0, sizeof m_Mode);
  Reset();
}

// Reset puts the desktop back if a change is still in force, so the source must outlive this
// object.
CDISPLAYMODE::~CDISPLAYMODE() { Reset(); }

void CDISPLAYMODE::SetSource(CDISPLAYMODESOURCE* source) { m_Source = source ? source : CDISPLAYMODESOURCE::System(); }

void CDISPLAYMODE::Reset()
{
  if (m_Changed) m_Source->ChangeMode(nullptr, 0);
  m_Changed = false;
  std::memset(&m_Mode, 0, sizeof m_Mode);
  m_Width = m_Height = m_Bits = 0;
  m_Refresh = kAnyRate;
}

bool CDISPLAYMODE::GetCurrent() { return m_Source->ReadDesktop(m_Bits, m_Width, m_Height, m_Refresh); }

bool CDISPLAYMODE::FindMode()
{
  std::memset(&m_Mode, 0, sizeof m_Mode);
  // EnumDisplaySettings needs the structure's size filled in before the first call.
  m_Mode.dmSize = sizeof m_Mode;
  for (DWORD number = 0; m_Source->EnumMode(number, &m_Mode); ++number) {
    if (static_cast<int>(m_Mode.dmPelsWidth) == m_Width && static_cast<int>(m_Mode.dmPelsHeight) == m_Height &&
        static_cast<int>(m_Mode.dmBitsPerPel) == m_Bits &&
        (m_Refresh == kAnyRate || static_cast<int>(m_Mode.dmDisplayFrequency) == m_Refresh))
      return true;
  }
  return false;
}

bool CDISPLAYMODE::Change()
{
  // A rate that is not listed gives way to any rate: 1280 x 720 at 75 Hz, if missing, takes the
  // first listed 1280 x 720 of the same depth. m_Refresh then stays at kAnyRate, which also keeps
  // the frequency out of dmFields.
  if (!FindMode()) {
    m_Refresh = kAnyRate;
    if (!FindMode()) return false;
  }
  m_Mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  if (m_Refresh != kAnyRate) m_Mode.dmFields |= DM_DISPLAYFREQUENCY;
  // CDS_TEST only asks whether the mode would work, so a refusal here leaves the screen untouched.
  if (m_Source->ChangeMode(&m_Mode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) return false;
  // A temporary change: the registry keeps the desktop's own mode.
  if (m_Source->ChangeMode(&m_Mode, 0) != DISP_CHANGE_SUCCESSFUL) return false;
  m_Changed = true;
  return true;
}

bool CDISPLAYMODE::Restore()
{
  if (m_Source->ChangeMode(nullptr, 0) != DISP_CHANGE_SUCCESSFUL) return false;
  // Reached only on success; after a failure the flag stays set and Reset tries once more.
  m_Changed = false;
  return true;
}

void CFULLSCREEN::SaveStyles()
{
  m_SavedStyle = m_Window.m_Style.Get();
  m_SavedExStyle = m_Window.m_ExStyle.Get();
}

bool CFULLSCREEN::Toggle()
{
  if (m_WindowMode) {
    // The menu and position are read before the window is altered, as they could not be recovered
    // afterwards.
    m_SavedMenu = m_Window.m_Menu.Get();
    m_Window.m_Menu.Set(nullptr);
    m_SavedX = m_Window.m_Rect.m_X.Get();
    m_SavedY = m_Window.m_Rect.m_Y.Get();
  } else {
    m_Window.m_Menu.Set(m_SavedMenu);
    m_Window.m_Menu.Redraw();
  }
  // From here on m_WindowMode names the mode being entered, not the one being left.
  m_WindowMode = !m_WindowMode;

  bool changed;
  if (m_WindowMode) {
    // After a refused change there is nothing to put back.
    changed = !m_DisplayMode.IsChanged() || m_DisplayMode.Restore();
  } else {
    m_DisplayMode.GetCurrent();  // keeps the desktop's colour depth
    m_DisplayMode.m_Width = m_ClientWidth;
    m_DisplayMode.m_Height = m_ClientHeight;
    m_DisplayMode.m_Refresh = m_Refresh;
    changed = m_DisplayMode.Change();
    // Takes over a rate that Change relaxed, so the next toggle does not ask for the refused one
    // again.
    m_Refresh = m_DisplayMode.m_Refresh;
  }

  // The window follows the wanted mode even when the display could not: a refused change
  // leaves a borderless window over the unchanged desktop, and the caller is told.
  if (m_WindowMode) {
    m_Window.m_Style.Set(m_SavedStyle | WS_VISIBLE);
    m_Window.m_ExStyle.Set(m_SavedExStyle);
    // The first call drops any topmost state, the second raises the window among ordinary ones.
    m_Window.m_ZOrder.Set(HWND_NOTOPMOST);
    m_Window.m_ZOrder.Set(HWND_TOP);
    m_Window.m_Client.SetSize(m_ClientWidth, m_ClientHeight);
    m_Window.m_Rect.Move(m_SavedX, m_SavedY);
  } else {
    m_Window.m_Style.Set(WS_POPUP | WS_VISIBLE);
    m_Window.m_ExStyle.Set(0);
    m_Window.m_Client.SetSize(m_ClientWidth, m_ClientHeight);
    m_Window.m_Rect.Move(0, 0);
  }
  return changed;
}
