// The dialogs by which a script asks the player to choose: the selection dialog (dialog 130) that
// picks one line of a string list, and the system's folder chooser. Both answer a request of the
// system commands (bridge/DialogRequest.h) and write only its record.
#pragma once
#include <windows.h>
#include <cstdint>
#include "bridge/DialogRequest.h"
#include "core/cString.h"
#include "dialogs/DialogState.h"
#include "window/cComboBox.h"

class CSELECTDIALOG : public CDIALOGSTATE {
public:
  void OnInitDialog();
  void OnCommand();
  void OnDestroy();

  CCOMBOBOX m_List;
  SELECTIONREQUEST* m_Request = nullptr;  // the record of the request being answered
};

extern CSELECTDIALOG g_SelectDialog;

INT_PTR CALLBACK SelectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// UI thread, the handlers of REQUEST_SELECTIONDIALOG and REQUEST_FOLDERDIALOG: the dialog, modal
// with the input paused; its answer in the record (a chooser that cannot open leaves it cancelled).
int32_t ServeSelectionDialog(CWINDOWREQUEST* request);
int32_t ServeFolderChooser(CWINDOWREQUEST* request);

// The folder chooser: file-system folders only, no network, opened at initialFolder (when not
// empty) in front of every window. True with the chosen folder when the player pressed OK.
bool ChooseFolder(const char* title, const char* initialFolder, CSTRING& chosen);
int CALLBACK FolderChooserCallback(HWND window, UINT message, LPARAM lParam, LPARAM data);
