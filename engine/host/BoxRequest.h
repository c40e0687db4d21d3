// The message boxes that the script thread asks the UI thread for: the information box (window
// request 2), the quit confirmation (3) and the message box with buttons (4). The script thread
// fills a record and posts the request; the UI thread shows the box and answers the record. The
// sender waits for the answer to its own request, counted by a sequence number, so a box that
// opens and closes between two of its looks is never missed.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>
#include "core/cString.h"

// Window request numbers (WM_USER, the number in wParam).
enum : int {
  REQUEST_START = 0,
  REQUEST_INFOBOX = 2,
  REQUEST_QUITCONFIRM = 3,
  REQUEST_MESSAGEBOX = 4,
  REQUEST_DEBUGPAUSE = 12,
  REQUEST_DISPLAYCHANGE = 18,
};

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
  bool Post(int number);
  bool IsAnswered() const { return answered.load() == sent.load(); }
};

extern REQUEST_TEXTBOX g_InfoBoxRequest;      // request 2
extern REQUEST_TEXTBOX g_MessageBoxRequest;   // request 4
extern REQUEST_TEXTBOX g_QuitConfirmRequest;  // request 3 (its texts are fixed)

extern const char kQuitConfirmText[];      // "終了します。\nよろしいですか？"
extern const char kQuitConfirmCaption[];   // "確認"

// UI thread: shows the box of a request 2 or 4 owned by the window and answers the record.
// The record's text is shown as it stands. Returns the button id.
int ServeBoxRequest(REQUEST_TEXTBOX& request, HWND owner, UINT style);
// UI thread: request 3. On Yes the script thread's run flag is cleared before the answer is given.
int ServeQuitRequest(HWND owner);

// Shows the current frame again (the screen stays drawn while a box is up); nothing without a
// device.
void PresentCurrentFrame();
