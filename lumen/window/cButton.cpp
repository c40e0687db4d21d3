// Push buttons, check boxes and radio buttons.
#include "window/cButton.h"

CBUTTON::CBUTTON()
{
  m_Clicker.Attach(this);
  m_Checker.Attach(this);
}

CBUTTON::~CBUTTON()
{
  // Both members were given this button in the constructor, and are detached before it is taken
  // apart.
  m_Clicker.Attach(nullptr);
  m_Checker.Attach(nullptr);
}

bool CBUTTON::Create(WINDOWCREATEINFO info) { return CreateControlWindow(*this, info, "BUTTON"); }

bool CBUTTON::Click()
{
  if (!m_Clicker.IsValid()) return false;
  m_Clicker.Send(BM_CLICK, 0, 0);
  return true;
}

bool CBUTTON::GetCheck() { return m_Checker.Send(BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CBUTTON::SetCheck(bool checked) { m_Checker.Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

bool CBUTTON::OnCommand(WPARAM wParam, LPARAM lParam)
{
  // Menu and accelerator commands carry a null lParam. Testing the own handle first keeps them
  // from matching a button that has no window yet.
  if (!GetHandle() || reinterpret_cast<HWND>(lParam) != GetHandle()) return false;
  m_LastId = LOWORD(wParam);
  m_LastCode = HIWORD(wParam);
  return true;
}
