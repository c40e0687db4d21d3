// The settings sheet's key and joystick assignment page (dialog 108, "ボタン割り当て"): a row per
// game action with the names of its key and joystick input, changed through the two lists below.
// The assignment itself is g_KeyAssignPage's (game/KeyAssign.h), which the input commands share;
// this page shows it and takes the rows over when it is destroyed.
#pragma once
#include <windows.h>
#include "dialogs/DialogState.h"
#include "window/cComboBox.h"
#include "window/cListView.h"

class CKEYASSIGNDIALOG : public CDIALOGSTATE {
public:
  enum COLUMN { COLUMN_ACTION, COLUMN_KEY, COLUMN_JOYSTICK, kColumns };

  // WM_INITDIALOG: the two lists of names, a row per action, row 0 selected.
  void Fill();
  // WM_NOTIFY: the selected row's names chosen in the two lists.
  bool OnRowChanged(NMHDR* header);
  // WM_COMMAND: a list's choice into the selected row.
  bool OnBoxChanged();
  // WM_DESTROY (the sheet closed by any button): each row's names back to indices.
  void Apply();

  CCOMBOBOX keyBox;
  CCOMBOBOX joystickBox;
  CLISTVIEW list;
};

extern CKEYASSIGNDIALOG g_KeyAssignDialog;

INT_PTR CALLBACK KeyAssignPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
