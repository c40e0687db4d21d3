/*
 * Pauses the game's input for just as long as the dialog's modal loop runs.
 */
#include "dialogs/ModalDialog.h"
#include "bridge/SharedState.h"
#include "window/cApplication.h"

INT_PTR ShowModalDialog(WORD templateId, DLGPROC procedure)
{
  g_InputPaused = 1;
  const INT_PTR result = g_Application.DialogBox(templateId, procedure);
  g_InputPaused = 0;
  return result;
}
