// The record behind every row of the variable trees: what its four columns show and where an
// edit of its value goes. Storage is read and written only while the script thread stands in the
// debugger's pause; in between, a row shows the text taken then. Lines, rect-list entries and
// buttons are reached by owner and index against the owner's current count, never through a kept
// pointer; a sound's format fields through the sound element itself.
#pragma once
#include <cstdint>
#include "core/cString.h"
#include "script/Variable.h"

class CLINELIST;
class CRECTLIST;
struct SOUND;
struct BUTTON_GROUP;

struct VARIABLE_INFO {
  // Row kinds: the Type column's names.
  enum KIND : int32_t {
    GROUP = -1,
    INT = 0,
    BOOL = 1,
    FLOAT = 2,
    STRING = 3,
    SPRITE = 4,
    BUTTON = 5,
    BUTTON_OBJECT = 6,
    RECT = 7,
    SOUND = 8,
    LISTSTRING = 9,
    RECTLIST = 10,
  };
  // Which field of its owner a row shows: of a rect-list entry (-1: the whole entry as text), of
  // a sound's buffer, of a button.
  enum FIELD : int32_t {
    WHOLE_ENTRY = -1,
    LEFT = 0,
    TOP = 1,
    RIGHT = 2,
    BOTTOM = 3,
    SAMPLE_RATE,
    BITS_PER_SAMPLE,
    CHANNELS,
    LENGTH_MS,
    BUTTON_VISIBLE,
    BUTTON_FORCED_FRAME,
    BUTTON_X,
    BUTTON_Y,
  };

  VARIABLE_INFO();

  CSTRING displayText;  // the value column as last read from storage
  int32_t* intRef = nullptr;
  BOOLVALUE* boolRef = nullptr;
  float* floatRef = nullptr;
  CSTRING* stringRef = nullptr;
  CLINELIST* lines = nullptr;       // a line row: its list and line index
  CRECTLIST* entries = nullptr;     // an entry row: its list, entry index and field
  const ::SOUND* sound = nullptr;   // a format row of a sound element: the element and field
  BUTTON_GROUP* buttons = nullptr;  // a button's row: its group, button index and field
  int32_t index = -1;
  int32_t field = WHOLE_ENTRY;
  int32_t kind = INT;
  bool selectionSaved = false;
  bool readOnly = false;
  CSTRING label;
  CSTRING place;
  CSTRING valueText;
  CSTRING ownerName;

  // The Type column; empty for kinds outside the table.
  const char* GetTypeName() const;
  // Reads storage into the display text (only while the script thread stands in the pause) and
  // answers it: "%d" or "0x%08x" for ints, true/false, "%f", the text, else the fixed value text.
  const char* GetValueText(bool hex);
  // Writes the text through the row's own reference into storage. False, and nothing written,
  // for a text its kind refuses or a row with nothing to write through.
  bool Commit(const char* text, bool hex);
  void SetText(int32_t rowKind, const char* owner, const char* rowLabel, const char* value);
};
