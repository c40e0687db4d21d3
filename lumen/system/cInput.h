// Polling input: keys and mouse buttons, and the joystick, each with edge detection.
#pragma once
#include <windows.h>
#include <mmsystem.h>

// Edge flags: an input is reported once when it reaches the trigger state (1 pressed,
// 0 released) after having been seen in the other state.
class CKEYBOARD {
public:
  static const int kKeys = 256;

  CKEYBOARD();
  bool IsDown(int code) const;
  bool IsTriggered(int code);
  bool IsDownActive(int code) const;
  bool IsTriggeredActive(int code);
  bool IsCursorInRect(const RECT& rect) const;
  bool IsCursorInRectActive(const RECT& rect) const;
  void SetTrigger(int value) { m_Trigger = value ? 1 : 0; }
  void SetWindow(HWND window) { m_Window = window; }
  HWND GetWindow() const { return m_Window; }
  void ResetTriggers();

private:
  bool IsActive() const { return GetForegroundWindow() == m_Window; }

  HWND m_Window;
  int m_Edges[kKeys];
  int m_Trigger;
};

// Where the joystick is read: joyGetPosEx by default; tests put a source of their own in place.
class CJOYSTICKSOURCE {
public:
  virtual ~CJOYSTICKSOURCE() = default;
  virtual MMRESULT Read(UINT id, JOYINFOEX* info);
  static CJOYSTICKSOURCE* System();
};

class CJOYSTICK {
public:
  static const int kButtons = 32;
  static const int kInputs = 37;
  enum { RIGHT = 33, LEFT = 34, UP = 35, DOWN = 36 };
  static const DWORD kCentre = 0x8000;
  // A resting stick is seldom exactly centred.
  static const DWORD kDeadZone = 0x0800;

  CJOYSTICK();
  bool IsDown(int input);
  bool IsTriggered(int input);
  bool IsDownActive(int input);
  bool IsTriggeredActive(int input);
  void SetTrigger(int value) { m_Trigger = value ? 1 : 0; }
  void SetJoystickId(UINT id) { m_Id = id; }
  void SetWindow(HWND window) { m_Window = window; }
  void ResetTriggers();
  // Null puts joyGetPosEx back.
  void SetSource(CJOYSTICKSOURCE* source);

private:
  // Reads the device: -1 when it cannot answer for the input, else 0 or 1.
  int ReadState(int input);
  bool IsActive() const { return GetForegroundWindow() == m_Window; }

  HWND m_Window;
  UINT m_Id;
  int m_Edges[kInputs];
  DWORD m_Masks[kButtons];
  int m_Trigger;
  CJOYSTICKSOURCE* m_Source;
};
