/*
 * Asks the player for one text or for a family and a given name, and writes the answer back into
 * the request record. The two Serve functions are registered on the request channel; each passes
 * its global dialog to ShowWithRecord, which lends it the record for the modal run. Both dialog
 * procedures share RunDialogMessage, which calls the dialog's Open, OnCommand and Close. The
 * outcome travels through the record's ok flag: Open clears it, IDOK sets it, and ShowWithRecord
 * turns it into 1 or 0.
 */
#include "dialogs/InputDialog.h"
#include "dialogs/ModalDialog.h"
#include "resource.h"
#include "script/RunLoop.h"

CINPUTDIALOG g_InputDialog;
CNAMEDIALOG g_NameDialog;

namespace {

// Turns a null from the control into "", so the record's string is always assigned from a valid
// pointer.
const char* TextOf(CEDITBOX& edit)
{
  // An emptied field answers "", never the text it opened with.
  const char* text = edit.m_String.Get();
  return text ? text : "";
}

void Fill(CEDITBOX& edit, HWND dialog, int id, const CSTRING& text, int32_t maxLength)
{
  edit.SetHandle(GetDlgItem(dialog, id));
  edit.m_String.Set(text.GetString());
  edit.m_MaxLength.Set(maxLength);
}

// What both dialogs do with the messages besides their own: the game screen drawn again under a
// moved dialog, the record forgotten when it goes.
template <class DIALOG>
INT_PTR RunDialogMessage(DIALOG& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // Must come before the switch: OnCommand takes no parameters and reads m_WParam and m_Dialog.
  dialog.SetMessage(window, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: dialog.Open(window); return TRUE;
    // FALSE tells the dialog manager that the command was not handled, as with an edit field's
    // change notifications.
    case WM_COMMAND: return dialog.OnCommand() ? TRUE : FALSE;
    case WM_EXITSIZEMOVE: RepaintScreenAfterErase(); return TRUE;
    case WM_DESTROY: dialog.Close(); return TRUE;
    default: return FALSE;
  }
}

// DIALOG needs an m_Request member of type INPUTREQUEST*. The downcast relies on the channel
// passing this handler only records of that type. The pointer is lent for the modal run alone and
// cleared afterwards, so the global dialog never keeps a record its sender may have freed.
template <class DIALOG>
int32_t ShowWithRecord(DIALOG& dialog, CWINDOWREQUEST* request, WORD templateId, DLGPROC procedure)
{
  if (!request) return 0;
  INPUTREQUEST& record = static_cast<INPUTREQUEST&>(*request);
  dialog.m_Request = &record;
  ShowModalDialog(templateId, procedure);
  dialog.m_Request = nullptr;
  return record.ok ? 1 : 0;
}

}  // namespace

void CINPUTDIALOG::Open(HWND dialog)
{
  SetHandle(dialog);
  m_Rect.Center(nullptr);
  m_Prompt.SetHandle(GetDlgItem(dialog, IDC_INPUTDIALOG_PROMPT));
  m_First.SetHandle(GetDlgItem(dialog, IDOK));
  m_Second.SetHandle(GetDlgItem(dialog, IDCANCEL));
  // Without a record the dialog still opens, centred, but keeps the texts of its template.
  if (!m_Request) return;
  // Cleared on opening, so every way out except IDOK counts as a refusal.
  m_Request->ok = false;
  m_Caption.Set(m_Request->caption.GetString());
  m_Prompt.m_Caption.Set(m_Request->prompt.GetString());
  Fill(m_Text, dialog, IDC_INPUTDIALOG_TEXT, m_Request->text, m_Request->maxLength);
  m_First.m_Caption.Set(m_Request->firstButton.GetString());
  m_Second.m_Caption.Set(m_Request->secondButton.GetString());
}

bool CINPUTDIALOG::OnCommand()
{
  const int id = LOWORD(m_WParam);
  if (id != IDOK && id != IDCANCEL) return false;
  // Cancel leaves the record's text as the sender gave it; only IDOK replaces it.
  if (id == IDOK && m_Request) {
    // The field is read before EndDialog, while its window surely exists.
    m_Request->text = TextOf(m_Text);
    m_Request->ok = true;
  }
  EndDialog(m_Dialog, id);
  return true;
}

// The wrappers outlive the window, so each lets go of its handle here, including those that Open
// left unset for want of a record.
void CINPUTDIALOG::Close()
{
  m_Prompt.Detach();
  m_Text.Detach();
  m_First.Detach();
  m_Second.Detach();
  Detach();
}

void CNAMEDIALOG::Open(HWND dialog)
{
  SetHandle(dialog);
  m_Rect.Center(nullptr);
  m_Ok.SetHandle(GetDlgItem(dialog, IDOK));
  if (!m_Request) return;
  m_Request->ok = false;
  // The script's caption, an empty one too, in place of the template's.
  m_Caption.Set(m_Request->caption.GetString());
  Fill(m_Family, dialog, IDC_NAMEDIALOG_FAMILY, m_Request->text, m_Request->maxLength);
  // The given name has its own length limit, separate from the family name's.
  Fill(m_Given, dialog, IDC_NAMEDIALOG_GIVEN, m_Request->secondText, m_Request->secondMaxLength);
}

bool CNAMEDIALOG::OnCommand()
{
  const int id = LOWORD(m_WParam);
  if (id != IDOK && id != IDCANCEL) return false;
  // Both names are stored together or not at all, so the sender never sees one new and one old.
  if (id == IDOK && m_Request) {
    m_Request->text = TextOf(m_Family);
    m_Request->secondText = TextOf(m_Given);
    m_Request->ok = true;
  }
  EndDialog(m_Dialog, id);
  return true;
}

void CNAMEDIALOG::Close()
{
  m_Family.Detach();
  m_Given.Detach();
  m_Ok.Detach();
  Detach();
}

INT_PTR CALLBACK InputDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  return RunDialogMessage(g_InputDialog, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK NameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  return RunDialogMessage(g_NameDialog, dialog, message, wParam, lParam);
}

// Any size other than 0 and 1, negative ones included, gets the wide template.
WORD InputDialogTemplate(int32_t size)
{
  if (size == 0) return IDD_INPUTDIALOG_NARROW;
  if (size == 1) return IDD_INPUTDIALOG_MEDIUM;
  return IDD_INPUTDIALOG_WIDE;
}

int32_t ServeInputDialog(CWINDOWREQUEST* request)
{
  // A null request takes size 0 here only to avoid reading through it; ShowWithRecord then returns
  // 0 without opening a dialog.
  const int32_t size = request ? static_cast<INPUTREQUEST*>(request)->size : 0;
  return ShowWithRecord(g_InputDialog, request, InputDialogTemplate(size), InputDialogProc);
}

int32_t ServeNameDialog(CWINDOWREQUEST* request)
{
  return ShowWithRecord(g_NameDialog, request, IDD_NAMEDIALOG, NameDialogProc);
}

void RegisterInputDialogRequests()
{
  g_RequestChannel.SetHandler(REQUEST_INPUTDIALOG, ServeInputDialog);
  g_RequestChannel.SetHandler(REQUEST_NAMEDIALOG, ServeNameDialog);
}
