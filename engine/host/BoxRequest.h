// The message boxes that the script thread asks the UI thread for: the information box
// (REQUEST_INFOBOX), the quit confirmation (REQUEST_QUITCONFIRM) and the message box with buttons
// (REQUEST_MESSAGEBOX). The script thread
// fills a record and posts the request; the UI thread shows the box and answers the record. The
// sender waits for the answer to its own request, counted by a sequence number, so a box that
// opens and closes between two of its looks is never missed.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>
#include "core/cString.h"
#include "host/RequestCodes.h"

struct REQUEST_TEXTBOX {
  CSTRING caption;
  CSTRING text;
  int32_t answer = 0;                   // the button id of the box
  int32_t style = 0;                    // message-box style flags
  std::atomic<int32_t> busy{0};         // 1 while the UI thread shows the box
  std::atomic<uint32_t> sent{0};        // sequence number of the last request posted
  std::atomic<uint32_t> answered{0};    // sequence number of the last request answered
  bool pending = false;                 // the sender waits for an answer (script thread only)

  // Script thread: posts the request with this record; false (nothing pending) when it cannot
  // be posted.
  bool Post(WINDOWREQUEST number);
  bool IsAnswered() const { return answered.load() == sent.load(); }
};

// The records of one kind of box: one per box statement that waits for its answer, so that a
// menu or popup script showing a box while an outer statement's box of the same kind is up
// never rewrites the record the UI thread reads. A statement is named by its script and position.
class CBOXRECORDS {
public:
  static constexpr int kRecords = 8;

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

// UI thread: shows the box of REQUEST_INFOBOX or REQUEST_MESSAGEBOX owned by the window and answers the record.
// The record's text is shown as it stands. Returns the button id.
int ServeBoxRequest(REQUEST_TEXTBOX& request, HWND owner, UINT style);
// UI thread: REQUEST_QUITCONFIRM. On Yes the script thread's run flag is cleared before the answer is given.
int ServeQuitRequest(HWND owner);

// Shows the current frame again (the screen stays drawn while a box is up); nothing without a
// device.
void PresentCurrentFrame();
