// The window wrapper: one window handle and the property objects that work on it.
#pragma once
#include <windows.h>
#include "window/cWinProperty.h"

// The generic Win32 names would rename these operations.
#undef SendMessage
#undef PostMessage
#undef MessageBox

struct WINDOWCREATEINFO {
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;
  RECT rect{0, 0, 0, 0};
  DWORD style = 0;
  DWORD exStyle = 0;
  const char* className = nullptr;
  const char* caption = nullptr;
};

// The handle itself and the state of a child-window search.
class CWINDOWHANDLE {
public:
  HWND Get() const { return m_Handle; }
  bool Set(HWND handle)
  {
    m_Handle = handle;
    return true;
  }
  CWINDOWHANDLE& operator=(HWND handle)
  {
    m_Handle = handle;
    return *this;
  }
  bool FromDlgItem(HWND dialog, int id);
  HWND GetDlgItem(int id) const;
  HWND GetParent() const;
  // The index-th descendant (from 0) whose class name and caption match the given ones;
  // a null name or caption matches anything, but one of them must be given.
  HWND FindChild(const char* className, const char* caption, int index);

private:
  static BOOL CALLBACK FindChildProc(HWND window, LPARAM self);
  HWND m_Handle = nullptr;
  HWND m_Found = nullptr;
  const char* m_WantedCaption = nullptr;
  const char* m_WantedClass = nullptr;
  int m_WantedIndex = 0;
  int m_Count = 0;
};

class CWINDOWCONTROL {
public:
  static const int kMessageBuffer = 2048;

  CWINDOWCONTROL();
  virtual ~CWINDOWCONTROL();
  CWINDOWCONTROL(const CWINDOWCONTROL&) = delete;
  CWINDOWCONTROL& operator=(const CWINDOWCONTROL&) = delete;

  // A wrapper that already holds a window refuses to create another.
  virtual bool Create(WINDOWCREATEINFO info);
  // Forgets the window without destroying it.
  virtual void Detach();

  LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
  BOOL PostMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The format is formatted into a bounded buffer: never pass outside text as the format.
  int MessageBox(const char* format, const char* caption, UINT type, ...);
  HWND GetHandle() const { return m_Window.Get(); }
  bool SetHandle(HWND handle);
  bool Update();
  bool Invalidate(const RECT& rect, bool erase);

  CWINRECT m_Rect;
  CWINCLIENT m_Client;
  CWINCAPTION m_Caption;
  CWINSTYLE m_Style;
  CWINEXSTYLE m_ExStyle;
  CWINFOCUS m_Focus;
  CWINVISIBLE m_Visible;
  CWINFORGROUND m_Foreground;
  CWINMOUSE m_Mouse;
  CWINENABLE m_Enable;
  CWINMENU m_Menu;
  CWINPOPUPMENU m_PopupMenu;
  CWINFONT m_Font;
  CWINICON m_Icon;
  CWINZODER m_ZOrder;
  CWINSUBCLASS m_Subclass;
  CWINTIMER m_Timer;
  CWINDC m_DC;
  CWINDOWHANDLE m_Window;
  CWINDROP m_Drop;
  CWINIME m_Ime;
  CWINTASKICON m_TaskIcon;

protected:
  void AttachProperties(CWINDOWCONTROL* owner);
};

// The game window.
extern CWINDOWCONTROL g_MainWindow;
