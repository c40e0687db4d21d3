// The message boxes the script thread asks the window thread for, as typed requests of the
// request channel: the record of the information box (REQUEST_INFOBOX), the message box with
// buttons (REQUEST_MESSAGEBOX) and the quit confirmation (REQUEST_QUITCONFIRM), and the sender's
// wait for the answer. The window thread's handlers stand in host/BoxRequest.h.
#pragma once
#include <cstdint>
#include "bridge/RequestChannel.h"
#include "core/cString.h"

struct REQUEST_TEXTBOX : CWINDOWREQUEST {
  explicit REQUEST_TEXTBOX(WINDOWREQUEST number = REQUEST_INFOBOX) : CWINDOWREQUEST(number) {}

  CSTRING caption;
  CSTRING text;
  int32_t style = 0;     // message-box style flags; the answer is the box's button id
  bool pending = false;  // the sender waits for an answer (script thread only)

  // Script thread: posts the request with this record; false (nothing pending) when it was
  // answered at once.
  bool Post();
  bool IsAnswered() const { return !IsOpen(); }
};

extern REQUEST_TEXTBOX g_QuitConfirmRequest;  // REQUEST_QUITCONFIRM (its texts are fixed)

extern const char kQuitConfirmText[];     // "終了します。\nよろしいですか？"
extern const char kQuitConfirmCaption[];  // "確認"

// Script thread: the passes of a box after its request was posted. True once the box is answered
// (the pending mark cleared); false while it is up, after a wait of at most one present
// interval and a present of the current frame, so that the screen stays drawn.
bool WaitForBoxAnswer(REQUEST_TEXTBOX& request);
// The same for any two-phase request: pending is the sender's mark, cleared once answered.
bool WaitForRequestAnswer(CWINDOWREQUEST& request, bool& pending);

// Shows the current frame again while a box is up, and after the window was erased; set by the
// host at start-up. Null: nothing is shown.
extern void (*g_PresentWhileWaiting)();
