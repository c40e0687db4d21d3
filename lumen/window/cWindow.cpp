// The window wrapper and the game window.
#include "window/cWindow.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Wraps one Win32 window handle and forwards calls to it, answering with a null, zero, false or -1
// result when no window is held. The constructor points the property objects at their owner.
// Create or SetHandle then stores the handle, and Detach undoes both without destroying the
// window. A separate holder keeps the handle and can search its descendants, using its own fields
// as the state of the search.
CWINDOWCONTROL g_MainWindow;

// ---- handle holder

bool CWINDOWHANDLE::FromDlgItem(HWND dialog, int id)
{
  if (!dialog) return false;
  m_Handle = ::GetDlgItem(dialog, id);
  return true;
}

HWND CWINDOWHANDLE::GetDlgItem(int id) const { return m_Handle ? ::GetDlgItem(m_Handle, id) : nullptr; }

HWND CWINDOWHANDLE::GetParent() const { return m_Handle ? ::GetParent(m_Handle) : nullptr; }

// The search state is reset first, so one holder can search repeatedly. The enumeration finishes
// before this returns, so the name pointers are needed only during the call.
HWND CWINDOWHANDLE::FindChild(const char* className, const char* caption, int index)
{
  if (!m_Handle || (!className && !caption)) return nullptr;
  m_WantedClass = className;
  m_WantedCaption = caption;
  m_WantedIndex = index;
  m_Found = nullptr;
  m_Count = 0;
  EnumChildWindows(m_Handle, FindChildProc, reinterpret_cast<LPARAM>(this));
  return m_Found;
}

BOOL CALLBACK CWINDOWHANDLE::FindChildProc(HWND window, LPARAM self)
{
  CWINDOWHANDLE* search = reinterpret_cast<CWINDOWHANDLE*>(self);
  char name[256] = {};
  char text[256] = {};
  GetClassNameA(window, name, sizeof name);
  GetWindowTextA(window, text, sizeof text);
  if (search->m_WantedClass && std::strcmp(name, search->m_WantedClass) != 0) return TRUE;
  if (search->m_WantedCaption && std::strcmp(text, search->m_WantedCaption) != 0) return TRUE;
  // Only windows that passed both filters are counted: with index 2, two matches raise the count
  // to 2 and the third is taken. Returning FALSE ends the enumeration.
  if (search->m_Count == search->m_WantedIndex) {
    search->m_Found = window;
    return FALSE;
  }
  ++search->m_Count;
  return TRUE;
}

// ---- window control

CWINDOWCONTROL::CWINDOWCONTROL() { AttachProperties(this); }

// The body runs before the members are destroyed, so Detach can still use the property objects.
CWINDOWCONTROL::~CWINDOWCONTROL() { CWINDOWCONTROL::Detach(); }

void CWINDOWCONTROL::AttachProperties(CWINDOWCONTROL* owner)
{
  // A property added to the class must be listed here too, or it gets no owner from this loop.
  CWINPROPERTY* properties[] = {&m_Rect,      &m_Client,     &m_Caption, &m_Style,    &m_ExStyle, &m_Focus,
                                &m_Visible,   &m_Foreground, &m_Enable,  &m_Mouse,    &m_Font,    &m_Menu,
                                &m_PopupMenu, &m_Icon,       &m_ZOrder,  &m_Subclass, &m_Timer,   &m_DC,
                                &m_Drop,      &m_Ime,        &m_TaskIcon};
  for (CWINPROPERTY* property : properties) property->Attach(owner);
}

bool CWINDOWCONTROL::Create(WINDOWCREATEINFO info)
{
  // A second window would orphan the first one.
  if (GetHandle() || !info.className) return false;
  // The rectangle holds edges, not a size: left 100 and right 740 give a width of 640. Messages
  // sent during creation, such as WM_CREATE, arrive while GetHandle still returns null.
  HWND window = CreateWindowExA(info.exStyle, info.className, info.caption, info.style, info.rect.left, info.rect.top,
                                info.rect.right - info.rect.left, info.rect.bottom - info.rect.top, nullptr, nullptr,
                                info.instance, nullptr);
  if (!window) return false;
  return SetHandle(window);
}

void CWINDOWCONTROL::Detach()
{
  m_Subclass.Remove();
  m_TaskIcon.Remove();
  HWND window = GetHandle();
  // Only a capture this window holds is let go: another window's drag goes on.
  if (window && GetCapture() == window) ReleaseCapture();
  m_Timer.Set(0);
  m_DC.End();
  // Cleared only after the capture check and the removals above.
  m_Window.Set(nullptr);
  AttachProperties(nullptr);
}

bool CWINDOWCONTROL::SetHandle(HWND handle)
{
  m_Window.Set(handle);
  // A wrapper used again after Detach gets its properties back.
  AttachProperties(this);
  return true;
}

LRESULT CWINDOWCONTROL::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
  HWND window = GetHandle();
  return window ? SendMessageA(window, message, wParam, lParam) : 0;
}

BOOL CWINDOWCONTROL::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
  HWND window = GetHandle();
  return window ? PostMessageA(window, message, wParam, lParam) : FALSE;
}

int CWINDOWCONTROL::MessageBox(const char* format, const char* caption, UINT type, ...)
{
  HWND window = GetHandle();
  if (!window || !format) return -1;
  char text[kMessageBuffer];
  va_list args;
  va_start(args, type);
  // Longer text is cut to 2047 characters plus the terminator.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return MessageBoxA(window, text, caption, type);
}

bool CWINDOWCONTROL::Update()
{
  HWND window = GetHandle();
  return window && UpdateWindow(window);
}

bool CWINDOWCONTROL::Invalidate(const RECT& rect, bool erase)
{
  HWND window = GetHandle();
  if (!window) return false;
  // An all-zero rectangle stands for the whole client area, which InvalidateRect takes as a null
  // pointer.
  const bool whole = rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
  return InvalidateRect(window, whole ? nullptr : &rect, erase) != 0;
}
