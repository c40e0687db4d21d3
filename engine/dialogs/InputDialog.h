// The dialogs in which a script asks the player for a text (REQUEST_INPUTDIALOG: a prompt, one
// field and two buttons, in three widths) or for a name (REQUEST_NAMEDIALOG: family and given
// name). Each fills its controls from its request record when it opens and writes the edited texts
// and OK back only when the player confirms; a cancel leaves the record as it was.
#pragma once
#include <windows.h>
#include <cstdint>
#include "bridge/InputRequest.h"
#include "dialogs/DialogState.h"
#include "window/cButton.h"
#include "window/cEditBox.h"
#include "window/cStatic.h"

class CINPUTDIALOG : public CDIALOGSTATE {
public:
  void Open(HWND dialog);
  // True for the two buttons (Esc is the second).
  bool OnCommand();
  void Close();

  CSTATIC m_Prompt;
  CEDITBOX m_Text;
  CBUTTON m_First;
  CBUTTON m_Second;
  INPUTREQUEST* m_Request = nullptr;  // while the dialog is shown
};

class CNAMEDIALOG : public CDIALOGSTATE {
public:
  void Open(HWND dialog);
  bool OnCommand();
  void Close();

  CEDITBOX m_Family;
  CEDITBOX m_Given;
  CBUTTON m_Ok;
  INPUTREQUEST* m_Request = nullptr;
};

extern CINPUTDIALOG g_InputDialog;
extern CNAMEDIALOG g_NameDialog;

INT_PTR CALLBACK InputDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog template of a size selector: 0 the narrow one, 1 the medium one, any other the wide.
WORD InputDialogTemplate(int32_t size);

// Window thread, the handlers of the two requests: the dialog shown modally with the record;
// 1 when the player confirmed. A dialog that cannot open answers at once.
int32_t ServeInputDialog(CWINDOWREQUEST* request);
int32_t ServeNameDialog(CWINDOWREQUEST* request);
// Puts the two handlers into the request channel's table.
void RegisterInputDialogRequests();
