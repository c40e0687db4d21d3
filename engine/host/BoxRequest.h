// The message boxes that the script thread asks the UI thread for: the information box
// (REQUEST_INFOBOX), the quit confirmation (REQUEST_QUITCONFIRM) and the message box with buttons
// (REQUEST_MESSAGEBOX), as typed requests of the request channel. The script thread fills a
// record and posts it; the UI thread's handler shows the box and answers the record.
#pragma once
#include <windows.h>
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

// The records of one kind of box: one per box statement that waits for its answer, so that a
// menu or popup script showing a box while an outer statement's box of the same kind is up
// never rewrites the record the UI thread reads. A statement is named by its script and position.
class CBOXRECORDS {
public:
  static constexpr int kRecords = 8;

  explicit CBOXRECORDS(WINDOWREQUEST number);

  // The record of the statement's box that it waits for; null when it waits for none.
  REQUEST_TEXTBOX* Find(const void* script, int32_t position);
  // A record for a new box of the statement: one no statement waits for and whose box the UI
  // thread has closed. A record left by a script that is no longer on the call stack is free
  // again. Null when all are taken.
  REQUEST_TEXTBOX* Take(const void* script, int32_t position);
  // The statement is done with its box.
  void Release(REQUEST_TEXTBOX* record);
  // True while the UI thread shows one of the boxes.
  bool AnyShowing() const;

private:
  struct SLOT {
    const void* script = nullptr;
    int32_t position = -1;
    bool taken = false;
    REQUEST_TEXTBOX request;
  };
  SLOT m_Slots[kRecords];
};

extern CBOXRECORDS g_InfoBoxRecords;      // REQUEST_INFOBOX
extern CBOXRECORDS g_MessageBoxRecords;   // REQUEST_MESSAGEBOX
extern REQUEST_TEXTBOX g_QuitConfirmRequest;  // REQUEST_QUITCONFIRM (its texts are fixed)

extern const char kQuitConfirmText[];      // "終了します。\nよろしいですか？"
extern const char kQuitConfirmCaption[];   // "確認"

// Script thread: the passes of a box after its request was posted. True once the box is answered
// (the pending mark cleared); false while it is up, after a wait of at most one present
// interval and a present of the current frame, so that the screen stays drawn.
bool WaitForBoxAnswer(REQUEST_TEXTBOX& request);

// UI thread, the handlers of the three requests: the box owned by the game window, the input
// paused while it is up; the button id. On Yes to the quit question the script thread's run flag
// is cleared before the answer is given.
int32_t ServeInfoBox(CWINDOWREQUEST* request);
int32_t ServeMessageBox(CWINDOWREQUEST* request);
int32_t ServeQuitConfirm(CWINDOWREQUEST* request);

// Shows the current frame again (the screen stays drawn while a box is up); nothing without a
// device.
void PresentCurrentFrame();
