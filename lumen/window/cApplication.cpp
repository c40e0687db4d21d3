// The application object and the UI thread's message loop.
#include "window/cApplication.h"
#include <cstring>

CAPPLICATION g_Application;

namespace {

// One hook per process: the block is process-wide, whatever object installed it.
HHOOK g_KeyboardHook = nullptr;

// The top bit of the SHORT means the key is down now and makes the value negative. The low bit
// alone, a press since an earlier call, gives 1 and does not count.
bool IsKeyDown(int key) { return GetAsyncKeyState(key) < 0; }

}  // namespace

CAPPLICATION::CAPPLICATION()
{
  Clear();
  OSVERSIONINFOA version;
  std::memset(&version, 0, sizeof version);
  // GetVersionExA fails unless the size is filled in. m_IsNt is set after Clear, which zeroes it.
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) m_IsNt = TRUE;
}

CAPPLICATION::~CAPPLICATION() { Reset(); }

// Overwrites handles without freeing them, so Reset deletes the brush first. cbSize is restored
// because RegisterClassExA refuses a record without it.
void CAPPLICATION::Clear()
{
  std::memset(&m_Class, 0, sizeof m_Class);
  m_Class.cbSize = sizeof m_Class;
  std::memset(&m_Message, 0, sizeof m_Message);
  m_Brush = nullptr;
  m_KeysBlocked = FALSE;
  m_PreviousScreenSaver = 0;
  m_IsNt = FALSE;
  for (int i = 0; i < kSlots; ++i) {
    m_Dialogs[i] = nullptr;
    m_AcceleratorWindows[i] = nullptr;
    m_Accelerators[i] = nullptr;
  }
  m_DialogOwner = nullptr;
  m_TrackedDialogs[0] = m_TrackedDialogs[1] = nullptr;
  m_Idle = FALSE;
  m_IdleProc = nullptr;
}

void CAPPLICATION::Reset()
{
  if (m_Brush) DeleteObject(m_Brush);
  Clear();
}

void CAPPLICATION::SetWindowClass(UINT classStyle, WNDPROC procedure, HINSTANCE instance, const char* className)
{
  m_Class.style = classStyle;
  m_Class.lpfnWndProc = procedure;
  m_Class.hInstance = instance;
  // Only the pointer is stored: the name must stay valid until RegisterClass has run.
  m_Class.lpszClassName = className;
}

void CAPPLICATION::SetClassAppearance(DWORD background, WORD menuId, HCURSOR cursor, HICON icon, HICON smallIcon)
{
  // The brush of an earlier call is replaced. For the new one, 0xFF000004 selects stock object 4,
  // while 0x000000FF has a clear top byte and becomes a solid red brush, as red is the low byte of
  // a COLORREF.
  if (m_Brush) DeleteObject(m_Brush);
  // A value with its top byte set names a stock object; otherwise it is a colour.
  if (background & 0xFF000000u) m_Brush = static_cast<HBRUSH>(GetStockObject(static_cast<int>(background & 0xFFFFFFu)));
  else m_Brush = CreateSolidBrush(background);
  m_Class.hbrBackground = m_Brush;
  m_Class.lpszMenuName = MAKEINTRESOURCEA(menuId);
  m_Class.hCursor = cursor;
  m_Class.hIcon = icon;
  m_Class.hIconSm = smallIcon;
}

bool CAPPLICATION::RegisterClass() { return ::RegisterClassExA(&m_Class) != 0; }

// This and the loaders below search the module passed to SetWindowClass, so that call has to come
// first.
HMENU CAPPLICATION::LoadMenu(WORD id) const { return ::LoadMenuA(m_Class.hInstance, MAKEINTRESOURCEA(id)); }
HACCEL CAPPLICATION::LoadAccelerators(WORD id) const
{
  return ::LoadAcceleratorsA(m_Class.hInstance, MAKEINTRESOURCEA(id));
}
HICON CAPPLICATION::LoadIcon(WORD id) const { return ::LoadIconA(m_Class.hInstance, MAKEINTRESOURCEA(id)); }
HCURSOR CAPPLICATION::LoadCursor(WORD id) const { return ::LoadCursorA(m_Class.hInstance, MAKEINTRESOURCEA(id)); }
HBITMAP CAPPLICATION::LoadBitmap(WORD id) const { return ::LoadBitmapA(m_Class.hInstance, MAKEINTRESOURCEA(id)); }

INT_PTR CAPPLICATION::DialogBox(WORD templateId, DLGPROC procedure) const
{
  // The same value DialogBoxParamA gives on failure, so callers need one test for both.
  if (!m_DialogOwner) return -1;
  return ::DialogBoxParamA(m_Class.hInstance, MAKEINTRESOURCEA(templateId), m_DialogOwner, procedure, 0);
}

HWND CAPPLICATION::CreateDialog(WORD templateId, DLGPROC procedure) const
{
  if (!m_DialogOwner) return nullptr;
  return ::CreateDialogParamA(m_Class.hInstance, MAKEINTRESOURCEA(templateId), m_DialogOwner, procedure, 0);
}

bool CAPPLICATION::IsDialogMessage()
{
  // These entries are addresses of handle variables, so both the entry and the handle behind it
  // can be null. The first dialog that claims the message ends the search.
  for (HWND* tracked : m_TrackedDialogs) {
    if (tracked && *tracked && ::IsDialogMessageA(*tracked, &m_Message)) return true;
  }
  for (HWND dialog : m_Dialogs) {
    if (dialog && ::IsDialogMessageA(dialog, &m_Message)) return true;
  }
  return false;
}

void CAPPLICATION::TranslateAccelerators()
{
  // Every pair sees every message; a translated key is still dispatched by the loop.
  for (int i = 0; i < kSlots; ++i) {
    if (m_AcceleratorWindows[i] && m_Accelerators[i])
      ::TranslateAcceleratorA(m_AcceleratorWindows[i], m_Accelerators[i], &m_Message);
  }
}

bool CAPPLICATION::Pump()
{
  // GetMessageA answers -1 on a bad argument; only the quit message (0) ends the loop.
  if (GetMessageA(&m_Message, nullptr, 0, 0) == 0) return false;
  // A message claimed by a dialog has already been translated and dispatched; going on would
  // deliver it twice.
  if (IsDialogMessage()) return true;
  TranslateAccelerators();
  TranslateMessage(&m_Message);
  DispatchMessageA(&m_Message);
  return true;
}

bool CAPPLICATION::Run()
{
  if (!m_Idle) {
    while (Pump()) {}
  } else {
    for (;;) {
      MSG peeked;
      // Peeking without removal leaves the message for Pump, whose GetMessageA then does not
      // block. The quit message is seen here too and ends the loop through Pump.
      if (PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!Pump()) break;
      } else if (m_IdleProc) {
        m_IdleProc(this);
      }
    }
  }
  // Leaving the loop lifts the key block, so Run answers true only if one was in force.
  return BlockSystemKeys(true);
}

// On NT a low-level hook filters the keys; its callback runs on the installing thread, which must
// keep pumping messages. Elsewhere the system is told that a screen saver is running, which
// disables the task-switching keys. Blocking twice, or releasing when nothing is blocked, answers
// false and changes nothing.
bool CAPPLICATION::BlockSystemKeys(bool release)
{
  if (!release) {
    if (m_KeysBlocked) return false;
    if (m_IsNt) g_KeyboardHook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardHookProc, m_Class.hInstance, 0);
    else SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, &m_PreviousScreenSaver, 0);
    m_KeysBlocked = TRUE;
    return true;
  }
  if (!m_KeysBlocked) return false;
  if (m_IsNt) {
    if (g_KeyboardHook) UnhookWindowsHookEx(g_KeyboardHook);
    g_KeyboardHook = nullptr;
  } else {
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, &m_PreviousScreenSaver, 0);
  }
  m_KeysBlocked = FALSE;
  return true;
}

// Answering 1 swallows the key. That happens for both Windows keys, Alt+Tab, and Esc with Alt,
// Ctrl or Shift; plain Tab and Esc pass on. The record carries the Alt state, but Ctrl and Shift
// have to be asked for.
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
  if (code == HC_ACTION) {
    const KBDLLHOOKSTRUCT* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool alt = (key->flags & LLKHF_ALTDOWN) != 0;
    switch (key->vkCode) {
      case VK_LWIN:
      case VK_RWIN: return 1;
      case VK_TAB:
        if (alt) return 1;
        break;
      case VK_ESCAPE:
        if (alt || IsKeyDown(VK_CONTROL) || IsKeyDown(VK_SHIFT)) return 1;
        break;
      default: break;
    }
  }
  return CallNextHookEx(g_KeyboardHook, code, wParam, lParam);
}
