/*
 * Turns a row of the variable trees into text and carries an edit of it back into storage. Reading
 * tries the row's sources in a fixed order and ends at the fixed value text, while writing picks
 * its target by the row's kind. List entries, lines and buttons are looked up by index on each
 * call, so a row whose target is gone shows an empty text and refuses the edit.
 */
#include "debugger/VariableInfo.h"
#include <cstdlib>
#include "core/cLineList.h"
#include "core/cRect.h"
#include "elements/Button.h"
#include "elements/Sound.h"

namespace {

static_assert(sizeof(LONG) == sizeof(int32_t), "a rectangle's fields are the int rows' references");

// Indexed by the row kind, so the order must follow KIND from INT to RECTLIST; GROUP is -1 and has
// no name here.
const char* const kTypeNames[] = {"int",           "bool", "float", "string",     "sprite",  "button",
                                  "button object", "rect", "sound", "liststring", "rectlist"};

// The result points into the rectangle itself, so a write through it changes the entry.
// WHOLE_ENTRY gives null, having no single int behind it.
int32_t* EntryField(CRECT* rect, int32_t field)
{
  if (!rect) return nullptr;
  switch (field) {
    case VARIABLE_INFO::LEFT: return reinterpret_cast<int32_t*>(&rect->left);
    case VARIABLE_INFO::TOP: return reinterpret_cast<int32_t*>(&rect->top);
    case VARIABLE_INFO::RIGHT: return reinterpret_cast<int32_t*>(&rect->right);
    case VARIABLE_INFO::BOTTOM: return reinterpret_cast<int32_t*>(&rect->bottom);
    default: return nullptr;
  }
}

// A field of a sound's buffer or of a button; false when the button is gone or the field is none
// of theirs.
bool OwnerField(const VARIABLE_INFO& row, int32_t& value)
{
  if (const SOUND* sound = row.sound) {
    switch (row.field) {
      case VARIABLE_INFO::SAMPLE_RATE: value = sound->GetSampleRate(); return true;
      case VARIABLE_INFO::BITS_PER_SAMPLE: value = sound->GetBits(); return true;
      case VARIABLE_INFO::CHANNELS: value = sound->GetChannels(); return true;
      case VARIABLE_INFO::LENGTH_MS: value = sound->GetLength(); return true;
      default: return false;
    }
  }
  const BUTTON_OBJ* button = row.buttons ? row.buttons->Button(row.index) : nullptr;
  if (!button) return false;
  // Rectangle, sound and button fields share one enum without overlapping, so a field of another
  // owner ends in the default.
  switch (row.field) {
    case VARIABLE_INFO::BUTTON_VISIBLE: value = button->visible; return true;
    case VARIABLE_INFO::BUTTON_FORCED_FRAME: value = button->forcedFrame; return true;
    case VARIABLE_INFO::BUTTON_X: value = button->x; return true;
    case VARIABLE_INFO::BUTTON_Y: value = button->y; return true;
    default: return false;
  }
}

// The int of an edit: decimal text (an empty one is 0), or in hexadecimal display the row's own
// "0x%08x" form; false for anything else.
bool ParseInt(const CSTRING& text, bool hex, int32_t& value)
{
  // Decimal is tried first even in hexadecimal display: "10" is ten there, and "0x10" is 16.
  if (text.IsDecimal()) {
    value = text.ToInt();
    return true;
  }
  const char* s = text.GetString();
  if (!hex || !s || s[0] != '0' || (s[1] != 'x' && s[1] != 'X') || !s[2]) return false;
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(s + 2, &end, 16);
  if (!end || *end) return false;
  // Parsed as unsigned, so the upper half of the range comes back as negative values: "0xffffffff"
  // gives -1, the same text that -1 shows in hexadecimal.
  value = static_cast<int32_t>(static_cast<uint32_t>(parsed));
  return true;
}

}  // namespace

VARIABLE_INFO::VARIABLE_INFO()
{
  displayText = "";
  label = "";
  place = "";
  valueText = "";
  ownerName = "";
}

const char* VARIABLE_INFO::GetTypeName() const { return kind >= INT && kind <= RECTLIST ? kTypeNames[kind] : ""; }

// Null texts become empty. The row turns read-only even when the caller adds a sound or button
// reference afterwards: such a row shows live values, but Commit refuses it.
void VARIABLE_INFO::SetText(int32_t rowKind, const char* owner, const char* rowLabel, const char* value)
{
  kind = rowKind;
  ownerName = owner ? owner : "";
  label = rowLabel ? rowLabel : "";
  valueText = value ? value : "";
  readOnly = true;
}

const char* VARIABLE_INFO::GetValueText(bool hex)
{
  int32_t* entryField = nullptr;
  if (entries) {
    CRECT* rect = entries->GetEntry(index);
    if (!rect) return displayText = "";
    if (field == WHOLE_ENTRY)
      return displayText.Format("{ %d %d %d %d }", static_cast<int>(rect->left), static_cast<int>(rect->top),
                                static_cast<int>(rect->right), static_cast<int>(rect->bottom));
    entryField = EntryField(rect, field);
  }
  if (sound || buttons) {
    int32_t value = 0;
    if (!OwnerField(*this, value)) return displayText = "";
    // The flag is fetched as an int like its neighbours, so it is turned into a word before the
    // number format applies.
    if (field == BUTTON_VISIBLE) return displayText = value ? "true" : "false";
    return displayText.Format(hex ? "0x%08x" : "%d", value);
  }
  if (int32_t* i = intRef ? intRef : entryField) return displayText.Format(hex ? "0x%08x" : "%d", *i);
  if (boolRef) return displayText = *boolRef ? "true" : "false";
  if (floatRef) return displayText.Format("%f", static_cast<double>(*floatRef));
  if (stringRef) return displayText = stringRef->GetString() ? stringRef->GetString() : "";
  if (lines) {
    // A line that is gone shows nothing.
    const CSTRING* line = index >= 0 && index < lines->GetCount() ? lines->GetLineString(index) : nullptr;
    return displayText = line && line->GetString() ? line->GetString() : "";
  }
  return displayText = valueText.GetString() ? valueText.GetString() : "";
}

bool VARIABLE_INFO::Commit(const char* text, bool hex)
{
  if (readOnly) return false;
  const char* raw = text ? text : "";
  // An empty text is decimal: 0.
  const CSTRING edit(*raw ? raw : "0");
  int32_t* entryField = entries ? EntryField(entries->GetEntry(index), field) : nullptr;
  switch (kind) {
    case INT: {
      int32_t* target = intRef ? intRef : entryField;
      int32_t value = 0;
      // Parsing fills a local first; a refused text leaves the storage as it was.
      if (!target || !ParseInt(edit, hex, value)) return false;
      *target = value;
      return true;
    }
    case BOOL:
      if (!boolRef) return false;
      // A number above zero stores 1: "2" gives 1, "0" gives 0.
      if (edit.IsDecimal()) *boolRef = edit.ToInt() > 0 ? 1 : 0;
      else if (edit == "true") *boolRef = 1;
      else if (edit == "false") *boolRef = 0;
      else return false;
      return true;
    case FLOAT:
      if (!floatRef || !edit.IsDecimal()) return false;
      *floatRef = edit.ToFloat();
      return true;
    case STRING:
      if (stringRef) {
        *stringRef = raw;
        return true;
      }
      // The raw text is stored, so an empty edit empties the line instead of writing "0".
      if (lines && index >= 0 && index < lines->GetCount()) return lines->SetLine(raw, index);
      return false;
    default: return false;
  }
}
