// The records of the text dialog (REQUEST_INPUTDIALOG) and the name dialog (REQUEST_NAMEDIALOG):
// the script thread fills one before the post and takes the answer once the request is answered;
// the dialog reads it when it opens and writes the edited texts and OK only when the player
// confirms. A dialog that cannot open is answered at once and leaves the record as it was.
#pragma once
#include <cstdint>
#include "bridge/RequestChannel.h"
#include "core/cString.h"

class CSCRIPT;

struct INPUTREQUEST : CWINDOWREQUEST {
  explicit INPUTREQUEST(WINDOWREQUEST number) : CWINDOWREQUEST(number) {}

  CSTRING caption;
  CSTRING prompt;      // the text dialog's prompt
  CSTRING text;        // the text dialog's text, the name dialog's family name: initial value and answer
  CSTRING secondText;  // the name dialog's given name, likewise
  CSTRING firstButton;
  CSTRING secondButton;
  int32_t maxLength = 0;        // of text
  int32_t secondMaxLength = 0;  // of secondText
  int32_t size = 0;             // the text dialog's width: 0 narrow, 1 medium, any other wide
  bool ok = false;              // the player confirmed: written by the dialog

  // Script thread only: the statement that waits for the answer, from the post until it is taken.
  bool pending = false;
  const CSCRIPT* waiter = nullptr;
  int32_t waitPosition = 0;
};

extern INPUTREQUEST g_InputBoxStrings;
extern INPUTREQUEST g_NameBoxStrings;
