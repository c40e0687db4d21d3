// Keyboard, mouse-button and joystick input.
#include "system/cInput.h"
#include <cstring>

namespace {

// The shared edge test of keys and joystick inputs.
bool EdgeTest(int& edge, int state, int trigger)
{
  // A poll outside the trigger state arms the flag, and the first poll in that state reports and
  // disarms it. With trigger 1, polls reading 0, 1, 1, 0, 1 return false, true, false, false,
  // true.
  if (state != trigger) {
    edge = 1;
    return false;
  }
  if (edge == 1) {
    edge = 0;
    return true;
  }
  return false;
}

}  // namespace

// ---- keyboard

CKEYBOARD::CKEYBOARD() : m_Window(nullptr), m_Trigger(0) { ResetTriggers(); }

// Zero means disarmed, so with trigger 1 a key already held now is not reported until one poll has
// seen it up.
void CKEYBOARD::ResetTriggers() { std::memset(m_Edges, 0, sizeof m_Edges); }

bool CKEYBOARD::IsDown(int code) const
{
  if (code < 0 || code >= kKeys) return false;
  // Code 1 is always the primary button, whichever physical button that is.
  if (GetSystemMetrics(SM_SWAPBUTTON)) {
    // GetAsyncKeyState reports physical buttons, so with swapped buttons code 1 must ask for the
    // right one and code 2 for the left.
    if (code == VK_LBUTTON) code = VK_RBUTTON;
    else if (code == VK_RBUTTON) code = VK_LBUTTON;
  }
  return GetAsyncKeyState(code) < 0;
}

bool CKEYBOARD::IsTriggered(int code)
{
  if (code < 0 || code >= kKeys) return false;
  return EdgeTest(m_Edges[code], IsDown(code) ? 1 : 0, m_Trigger);
}

bool CKEYBOARD::IsDownActive(int code) const { return IsActive() && IsDown(code); }

// While another window is in front, && skips IsTriggered, so the edge flag keeps its earlier
// value.
bool CKEYBOARD::IsTriggeredActive(int code) { return IsActive() && IsTriggered(code); }

bool CKEYBOARD::IsCursorInRect(const RECT& rect) const
{
  POINT p{0, 0};
  if (!GetCursorPos(&p)) return false;
  // A popup window fills the screen: its client and screen coordinates are the same.
  if (m_Window && !(GetWindowLongA(m_Window, GWL_STYLE) & WS_POPUP)) ScreenToClient(m_Window, &p);
  // Right and bottom edges lie outside, so a cursor on the border of two adjoining rectangles
  // belongs to one of them.
  return rect.left <= p.x && p.x < rect.right && rect.top <= p.y && p.y < rect.bottom;
}

bool CKEYBOARD::IsCursorInRectActive(const RECT& rect) const { return IsActive() && IsCursorInRect(rect); }

// ---- joystick

MMRESULT CJOYSTICKSOURCE::Read(UINT id, JOYINFOEX* info) { return joyGetPosEx(id, info); }

CJOYSTICKSOURCE* CJOYSTICKSOURCE::System()
{
  static CJOYSTICKSOURCE system;
  return &system;
}

CJOYSTICK::CJOYSTICK() : m_Window(nullptr), m_Id(0), m_Trigger(0), m_Source(CJOYSTICKSOURCE::System())
{
  ResetTriggers();
  for (int i = 0; i < kButtons; ++i) m_Masks[i] = 1u << i;
}

void CJOYSTICK::ResetTriggers() { std::memset(m_Edges, 0, sizeof m_Edges); }

void CJOYSTICK::SetSource(CJOYSTICKSOURCE* source) { m_Source = source ? source : CJOYSTICKSOURCE::System(); }

int CJOYSTICK::ReadState(int input)
{
  // Input 32 has no button bit of its own.
  if (input < 0 || input >= kInputs || input == kButtons) return -1;
  JOYINFOEX info;
  std::memset(&info, 0, sizeof info);
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  if (m_Source->Read(m_Id, &info) != JOYERR_NOERROR) return -1;
  switch (input) {
    // The dead zone puts the limits at 0x8800 and 0x7800; a reading equal to either still counts
    // as centred.
    case RIGHT: return info.dwXpos > kCentre + kDeadZone;
    case LEFT: return info.dwXpos < kCentre - kDeadZone;
    case UP: return info.dwYpos < kCentre - kDeadZone;
    case DOWN: return info.dwYpos > kCentre + kDeadZone;
    default: return (info.dwButtons & m_Masks[input]) != 0;
  }
}

bool CJOYSTICK::IsDown(int input) { return ReadState(input) == 1; }

bool CJOYSTICK::IsTriggered(int input)
{
  const int state = ReadState(input);
  // This return keeps bad inputs from indexing m_Edges. It also stops a failed read from arming
  // the flag, since -1 differs from both trigger values.
  if (state < 0) return false;
  return EdgeTest(m_Edges[input], state, m_Trigger);
}

bool CJOYSTICK::IsDownActive(int input) { return IsActive() && IsDown(input); }

bool CJOYSTICK::IsTriggeredActive(int input) { return IsActive() && IsTriggered(input); }
