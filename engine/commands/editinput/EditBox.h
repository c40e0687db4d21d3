// The rich-edit boxes that scripts float over the game screen as children of the game window, and
// the window thread's side of them: the requests that create and destroy a box's window, give it
// the focus and open its input method, and the procedure every box window is subclassed with.
#pragma once
#include <windows.h>
#include <cstdint>
#include "bridge/RequestChannel.h"
#include "core/cRect.h"
#include "window/cRichEdit.h"

class EDITBOX : public CRICHEDIT {
public:
  // The text colour on the whole text, and on text set or typed later.
  void ApplyTextColor();

  CRECT rectangle;                  // client place of the next window made; a window is not moved
  uint8_t imeFlag = 0;              // non-zero: the input method is open (REQUEST_EDITBOX_IME)
  COLORREF textColor = 0x00FFFFFF;  // applied to the whole text at every creation
  COLORREF backgroundColor = 0;     // stored only
};

constexpr int kEditBoxes = 256;
extern EDITBOX g_EditBoxes[kEditBoxes];

// Script thread: sends request number for box n and waits until the window thread has done it.
void SendEditBoxRequest(WINDOWREQUEST number, int box);

// Window thread, the handlers of the four requests; the record's argument is the box number.
// Create: the box's window at its rectangle (WS_CHILD, hidden), on top of its siblings and
// subclassed with EditInputWindowProc; 1 when made. Destroy: the procedure put back, then the
// window destroyed. Show: the focus to a visible box with the caret at 0; a hidden box that has
// the focus gives it back to the game window. Ime: the input method opened or closed by the flag.
int32_t ServeEditBoxCreate(CWINDOWREQUEST* request);
int32_t ServeEditBoxDestroy(CWINDOWREQUEST* request);
int32_t ServeEditBoxShow(CWINDOWREQUEST* request);
int32_t ServeEditBoxIme(CWINDOWREQUEST* request);
// Puts the four handlers into the request channel's table.
void RegisterEditBoxRequests();

// The procedure of every box window: the box is redrawn whole after an erase, a key, a character
// and the repaint's WM_USER, and every message then goes on to the control's own procedure.
LRESULT CALLBACK EditInputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Window thread, after the game screen was shown again: every box with a window redraws itself.
void RepaintEditBoxes();
