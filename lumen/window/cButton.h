// Push buttons, check boxes and radio buttons.
#pragma once
#include "window/cControl.h"

class CBUTTON : public CWINDOWCONTROL {
public:
  CBUTTON();
  ~CBUTTON() override;
  bool Create(WINDOWCREATEINFO info) override;
  bool Click();
  // Checked only: an indeterminate box counts as unchecked.
  bool GetCheck();
  void SetCheck(bool checked);
  // Keeps the id and the code of a command from its own window.
  bool OnCommand(WPARAM wParam, LPARAM lParam);
  int GetLastCode() const { return m_LastCode; }
  int GetLastId() const { return m_LastId; }

private:
  int32_t m_LastCode = 0;
  int32_t m_LastId = 0;
  CCONTROLMEMBER m_Clicker;
  CCONTROLMEMBER m_Checker;
};
