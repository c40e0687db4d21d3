/*
 * Lets the player pick a line from a list or a folder, and puts the answer in the request record.
 * ServeSelectionDialog lends the record to g_SelectDialog for the length of one modal run:
 * OnInitDialog fills the list from it and OnCommand writes the chosen index back.
 * ServeFolderChooser runs the system's chooser through ChooseFolder instead. Both handlers return
 * 0 either way, so callers must read the outcome from the record.
 */
#include "dialogs/SelectDialog.h"
#include "bridge/SharedState.h"
#include "dialogs/ModalDialog.h"
#include "resource.h"
#include "window/cSelectDir.h"

CSELECTDIALOG g_SelectDialog;

void CSELECTDIALOG::OnInitDialog()
{
  m_List.Detach();
  SetHandle(m_Dialog);
  m_Rect.Center(nullptr);
  m_List.SetHandle(GetDlgItem(m_Dialog, IDC_SELECT_LIST));
  CLINELIST* items = m_Request ? m_Request->items : nullptr;
  const int count = items ? items->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    const char* line = items->GetLine(i);
    m_List.m_Items.Add(line ? line : "");
  }
  if (m_Request) m_Caption.Set(m_Request->caption.GetString() ? m_Request->caption.GetString() : "");
  // Selects the first line, so pressing OK straight away answers 0 when the list has lines.
  m_List.m_Items.m_Sel.Set(0);
}

void CSELECTDIALOG::OnCommand()
{
  const int id = LOWORD(m_WParam);
  if (id != IDOK && id != IDCANCEL) return;
  // An empty list has nothing selected: OK answers -1 as Esc does.
  if (m_Request) m_Request->chosen = id == IDOK ? m_List.m_Items.m_Sel.Get() : -1;
  PostMessageA(m_Dialog, WM_DESTROY, 0, 0);
}

void CSELECTDIALOG::OnDestroy() { EndDialog(m_Dialog, 0); }

INT_PTR CALLBACK SelectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  CSELECTDIALOG& select = g_SelectDialog;
  select.SetMessage(dialog, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: select.OnInitDialog(); return TRUE;
    case WM_COMMAND: select.OnCommand(); return TRUE;
    case WM_DESTROY: select.OnDestroy(); return TRUE;
    default: return FALSE;
  }
}

// The record must be set before the dialog opens, because OnInitDialog reads it. It is cleared
// afterwards, so the global keeps no pointer to a finished request.
int32_t ServeSelectionDialog(CWINDOWREQUEST* request)
{
  if (!request) return 0;
  CSELECTDIALOG& select = g_SelectDialog;
  select.m_Request = static_cast<SELECTIONREQUEST*>(request);
  ShowModalDialog(IDD_SELECT, SelectDialogProc);
  select.m_List.Detach();
  select.Detach();
  select.m_Request = nullptr;
  select.m_Dialog = nullptr;
  return 0;
}

// Acts only once the chooser's window exists. The TRUE sent with BFFM_SETSELECTIONA says that data
// is a path string, not an item list.
int CALLBACK FolderChooserCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
  if (message != BFFM_INITIALIZED) return 0;
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (data) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

bool ChooseFolder(const char* title, const char* initialFolder, CSTRING& chosen)
{
  CSELECTDIR chooser;
  chooser.m_NoNetwork.Set(true);
  chooser.m_SystemOnly.Set(true);
  chooser.m_Title.Set(title);
  chooser.m_Init.Set(initialFolder && *initialFolder ? initialFolder : nullptr);
  chooser.m_Callback.Set(FolderChooserCallback);
  // The chooser does not go through ShowModalDialog, so the input pause is set and lifted here.
  g_InputPaused = 1;
  const bool ok = chooser.Browse();
  g_InputPaused = 0;
  if (ok) chosen = chooser.m_Select.Get();
  return ok;
}

int32_t ServeFolderChooser(CWINDOWREQUEST* request)
{
  if (!request) return 0;
  FOLDERREQUEST& folder = *static_cast<FOLDERREQUEST*>(request);
  CSTRING chosen;
  folder.ok = ChooseFolder(folder.title.GetString(), folder.initialFolder.GetString(), chosen);
  if (folder.ok) folder.chosenPath = chosen;
  return 0;
}
