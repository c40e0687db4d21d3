// What every common-control wrapper shares: its window is made as a child of the record's parent.
#pragma once
#include <cstdint>
#include <initializer_list>
#include "window/cWindow.h"

// Makes the control's window of the given class from the record and keeps its handle; a wrapper
// that already holds a window refuses, as CWINDOWCONTROL::Create does.
bool CreateControlWindow(CWINDOWCONTROL& control, const WINDOWCREATEINFO& info, const char* className);

// The control's window while it exists; null without one or once it was destroyed, so that a
// wrapper left holding a dead handle names nothing rather than answering as an empty control.
inline HWND ExistingWindow(const CWINDOWCONTROL* control)
{
  HWND window = control ? control->GetHandle() : nullptr;
  return window && IsWindow(window) ? window : nullptr;
}

// The widths of the first `count` columns or header items added up: where the next one starts.
template <typename Width>
int SumOfWidths(int count, Width widthOf)
{
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += widthOf(i);
  return sum;
}

// An operation member of a control: a plain record of its owner and the owner's window, valid
// only while the owner has a window.
struct CCONTROLMEMBER {
  void Attach(CWINDOWCONTROL* owner) { m_Owner = owner; }
  bool IsValid()
  {
    m_Handle = m_Owner ? m_Owner->GetHandle() : nullptr;
    return m_Handle != nullptr;
  }
  // 0 without a window.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam)
  {
    return IsValid() ? SendMessageA(m_Handle, message, wParam, lParam) : 0;
  }
  CWINDOWCONTROL* m_Owner = nullptr;
  HWND m_Handle = nullptr;
};

// Registers the common-control classes of the ICC_ flags before their first window.
bool LoadCommonControls(DWORD classes);
