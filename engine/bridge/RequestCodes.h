// The numbered window requests: WM_USER to the game window with the number in wParam (and the
// request record in lParam, RequestChannel.h), by which
// the script thread asks the UI thread for work that needs the window. Header-only, for the
// senders, the UI thread and the tests alike.
#pragma once

enum WINDOWREQUEST : int {
  REQUEST_START = 0,  // the start-up sequence, then the script thread
  REQUEST_CDPLAY = 1,
  REQUEST_INFOBOX = 2,      // the information box of ShowMessage
  REQUEST_QUITCONFIRM = 3,  // the quit question
  REQUEST_MESSAGEBOX = 4,   // the message box of ShowMessageEx
  REQUEST_EDITBOX_IME = 5,
  REQUEST_EDITBOX_CREATE = 6,
  REQUEST_EDITBOX_DESTROY = 7,
  REQUEST_EDITBOX_SHOW = 8,
  REQUEST_INPUTDIALOG = 9,
  REQUEST_NAMEDIALOG = 10,
  REQUEST_POPUPMENU = 11,
  REQUEST_DEBUGPAUSE = 12,  // the debugger pauses: nothing to do
  REQUEST_DEBUGRUN = 13,    // the debugger goes on: nothing to do
  REQUEST_MOVIEOPEN = 14,
  REQUEST_IMAGESAVE = 15,
  REQUEST_SELECTIONDIALOG = 16,
  REQUEST_FOLDERDIALOG = 17,
  REQUEST_DISPLAYCHANGE = 18,           // between window and full screen
  REQUEST_RESTOREFRAME = 19,            // the window frame after a change out of full screen
  REQUEST_LAST = REQUEST_RESTOREFRAME,  // numbers above do nothing
};
