// Display modes and the switch of one window between a framed window and full screen.
#pragma once
#include <windows.h>
#include "window/cWindow.h"

// Where display modes are read and changed: the system by default. Tests put a source of
// their own in place, since a virtual display offers few modes.
class CDISPLAYMODESOURCE {
public:
  virtual ~CDISPLAYMODESOURCE() = default;
  // The desktop's bits per pixel, width, height and refresh rate; false without a DC.
  virtual bool ReadDesktop(int& bits, int& width, int& height, int& refresh);
  virtual BOOL EnumMode(DWORD number, DEVMODEA* mode);
  // A null mode goes back to the registry mode.
  virtual LONG ChangeMode(DEVMODEA* mode, DWORD flags);
  static CDISPLAYMODESOURCE* System();
};

class CDISPLAYMODE {
public:
  static const int kAnyRate = -1;

  CDISPLAYMODE();
  ~CDISPLAYMODE();
  CDISPLAYMODE(const CDISPLAYMODE&) = delete;
  CDISPLAYMODE& operator=(const CDISPLAYMODE&) = delete;

  void Reset();
  bool GetCurrent();
  bool FindMode();
  bool Change();
  bool IsChanged() const { return m_Changed; }
  bool Restore();
  // Null puts the system source back.
  void SetSource(CDISPLAYMODESOURCE* source);
  CDISPLAYMODESOURCE* GetSource() const { return m_Source; }

  bool m_Changed = false;
  DEVMODEA m_Mode;
  // Both the answer of GetCurrent and the mode Change asks for; users set them directly.
  int m_Width = 0;
  int m_Height = 0;
  int m_Bits = 0;
  int m_Refresh = kAnyRate;

private:
  CDISPLAYMODESOURCE* m_Source;
};

class CFULLSCREEN {
public:
  CFULLSCREEN() = default;
  CFULLSCREEN(const CFULLSCREEN&) = delete;
  CFULLSCREEN& operator=(const CFULLSCREEN&) = delete;

  void SaveStyles();
  // Switches between window and full screen; false when the display mode could not be
  // changed or put back (the window is switched all the same).
  bool Toggle();

  int m_SavedX = 0;
  int m_SavedY = 0;
  int m_ClientWidth = 0;
  int m_ClientHeight = 0;
  DWORD m_SavedStyle = 0;
  DWORD m_SavedExStyle = 0;
  HMENU m_SavedMenu = nullptr;
  CWINDOWCONTROL m_Window;
  int m_Refresh = CDISPLAYMODE::kAnyRate;
  CDISPLAYMODE m_DisplayMode;
  bool m_WindowMode = true;
};
