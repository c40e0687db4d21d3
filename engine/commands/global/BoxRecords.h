// The box records of the box statements: one per statement that waits for its box, so that a
// menu or popup script showing a box while an outer statement's box of the same kind is up
// never rewrites the record the UI thread reads. A statement is named by its script and position.
#pragma once
#include <cstdint>
#include "bridge/TextBoxRequest.h"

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

extern CBOXRECORDS g_InfoBoxRecords;     // REQUEST_INFOBOX
extern CBOXRECORDS g_MessageBoxRecords;  // REQUEST_MESSAGEBOX
