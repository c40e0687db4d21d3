// The rich edit 2.0 control.
#include "window/cRichEdit.h"
#include <algorithm>
#include <cstring>
#include <vector>
#include "core/cTextUtil.h"
#include "system/cFile.h"
#include "window/cControl.h"

// Drives a rich edit window through messages. The control owns a set of property objects; each
// finds the window through its owner at every call, and several work through their siblings, as
// the selection's text does through the text property. Positions and ranges are character
// positions in the control, while the text buffers are counted in bytes. Files pass through a
// memory buffer in both directions, with stream callbacks between that buffer and the control. The
// library object below must have loaded its second DLL before a window can be created.
CRICHEDITLIBRARY g_RichEditLibrary;

CRICHEDITLIBRARY::CRICHEDITLIBRARY()
{
  m_RichEdit32 = LoadLibraryExA("RICHED32.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  m_RichEdit20 = LoadLibraryExA("RICHED20.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

CRICHEDITLIBRARY::~CRICHEDITLIBRARY()
{
  if (m_RichEdit20) FreeLibrary(m_RichEdit20);
  if (m_RichEdit32) FreeLibrary(m_RichEdit32);
}

// ---- format records

CRICHEDITCHARFORMAT::CRICHEDITCHARFORMAT() : m_Format{} { m_Format.cbSize = sizeof m_Format; }

void CRICHEDITCHARFORMAT::SetFont(const LOGFONTA& font)
{
  // The control reads only the fields whose mask bit is set, so each setter adds its own bits and
  // SetFont and SetColor can be combined in one record.
  m_Format.dwMask |= CFM_SIZE | CFM_FACE | CFM_CHARSET | CFM_WEIGHT;
  // A twip is a twentieth of a point: a height of 12 becomes 240.
  m_Format.yHeight = font.lfHeight * 20;
  m_Format.wWeight = static_cast<WORD>(font.lfWeight);
  m_Format.bCharSet = font.lfCharSet;
  m_Format.bPitchAndFamily = font.lfPitchAndFamily;
  std::memcpy(m_Format.szFaceName, font.lfFaceName, sizeof m_Format.szFaceName);
  // The copy takes the whole array, so the end is forced in case the source filled it without a
  // terminator.
  m_Format.szFaceName[sizeof m_Format.szFaceName - 1] = 0;
}

void CRICHEDITCHARFORMAT::SetColor(COLORREF color)
{
  m_Format.dwMask |= CFM_COLOR;
  // With the automatic colour effect set, the control would use the system's text colour and
  // ignore crTextColor.
  m_Format.dwEffects &= ~CFE_AUTOCOLOR;
  m_Format.crTextColor = color;
}

CRICHEDITPARAFORMAT::CRICHEDITPARAFORMAT() : m_Format{} { m_Format.cbSize = sizeof m_Format; }

void CRICHEDITPARAFORMAT::SetTabs(int step, int alignment, int leader)
{
  // The loop below writes kTabCount entries into the record's fixed array; the assertion keeps a
  // larger count from compiling.
  static_assert(kTabCount <= MAX_TAB_STOPS, "tab stops of the record");
  m_Format.dwMask |= PFM_TABSTOPS;
  m_Format.cTabCount = kTabCount;
  for (int i = 0; i < kTabCount; ++i) m_Format.rgxTabs[i] = (i * step) | (alignment << 24) | (leader << 27);
}

// ---- properties

bool CRICHEDITPROPERTY::HasWindow()
{
  // Read again at each call, since properties are attached before the window exists. A true answer
  // leaves m_Handle fit for use by the caller.
  m_Handle = m_Owner ? m_Owner->GetHandle() : nullptr;
  return m_Handle != nullptr;
}

LRESULT CRICHEDITPROPERTY::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
  return HasWindow() ? SendMessageA(m_Handle, message, wParam, lParam) : 0;
}

// Answers false when there is nothing to undo, because the chain stops at EM_CANUNDO.
bool CRICHEDITUNDO::Undo() { return HasWindow() && Send(EM_CANUNDO, 0, 0) && Send(EM_UNDO, 0, 0); }

bool CRICHEDITUNDO::SetLimit(int count)
{
  if (!HasWindow() || !Send(EM_CANUNDO, 0, 0)) return false;
  Send(EM_SETUNDOLIMIT, count, 0);
  return true;
}

bool CRICHEDITUNDO::Empty()
{
  if (!HasWindow()) return false;
  Send(EM_EMPTYUNDOBUFFER, 0, 0);
  return true;
}

bool CRICHEDITREDO::Redo() { return HasWindow() && Send(EM_CANREDO, 0, 0) && Send(EM_REDO, 0, 0); }

// Tests the window itself, since the 0 from Send could not be told from an empty text.
int CRICHEDITTEXTLENGTH::Get() { return HasWindow() ? static_cast<int>(Send(WM_GETTEXTLENGTH, 0, 0)) : -1; }

bool CRICHEDITTEXTLIMIT::Set(int count)
{
  if (!HasWindow()) return false;
  Send(EM_EXLIMITTEXT, 0, count);
  return true;
}

// Hands the owner on to the nested properties. Without this they would have no window and fail at
// every call; a null owner detaches them the same way.
void CRICHEDITTEXT::Attach(CRICHEDIT* owner)
{
  m_Owner = owner;
  m_Length.Attach(owner);
  m_Limit.Attach(owner);
}

bool CRICHEDITTEXT::Set(const char* text)
{
  return HasWindow() && Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

const char* CRICHEDITTEXT::GetRange(int start, int end)
{
  if (!HasWindow()) return nullptr;
  // The control copies nothing, unterminated, for a range past the text or inverted.
  const int length = m_Length.Get();
  // With a text of 10 characters, (4, -1) becomes 4 to 10 and gets a buffer of 6 * 2 + 2 = 14
  // bytes, while (50, -1) becomes 10 to 10 and gives the empty string.
  if (end < 0 || end > length) end = length;
  start = std::max(0, std::min(start, length));
  m_Buffer.clear();
  if (end <= start) return m_Buffer.c_str();
  // A character takes at most two bytes in Shift-JIS.
  std::vector<char> scratch(static_cast<size_t>(end - start) * 2 + 2, 0);
  TEXTRANGEA range{};
  range.chrg.cpMin = start;
  range.chrg.cpMax = end;
  range.lpstrText = scratch.data();
  const LRESULT copied = Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  // The answer is held between 0 and the buffer size less one, so assign cannot read outside
  // scratch whatever the control reports.
  const size_t bytes = std::min(static_cast<size_t>(std::max<LRESULT>(copied, 0)), scratch.size() - 1);
  m_Buffer.assign(scratch.data(), bytes);
  return m_Buffer.c_str();
}

bool CRICHEDITTEXT::Append(const char* text)
{
  if (!HasWindow() || !text) return false;
  const int length = m_Length.Get();
  // An empty selection at the end makes EM_REPLACESEL insert there instead of replacing text. The
  // user's selection is lost, and FALSE keeps the insertion out of the undo list.
  Send(EM_SETSEL, length, length);
  Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
  return true;
}

bool CRICHEDITTEXT::Clear()
{
  if (!HasWindow()) return false;
  Send(EM_SETSEL, 0, -1);
  return Set("");
}

int CRICHEDITSELECTLENGTH::Get()
{
  if (!HasWindow()) return -1;
  CHARRANGE range{};
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  return range.cpMax - range.cpMin;
}

bool CRICHEDITSELECTLENGTH::Set(int count)
{
  if (!HasWindow()) return false;
  // Keeps the start of the selection and moves its end: start 4 and count 3 select 4 to 7.
  const int caret = m_Owner->m_Cursor.m_Pos.Get();
  Send(EM_SETSEL, caret, caret + count);
  return true;
}

bool CRICHEDITSELECTCOLOR::Set(COLORREF color)
{
  if (!HasWindow()) return false;
  // Both values are read before SetCharFormat, which selects the range again. Start 4 and length 3
  // colour 4 to 7.
  const int caret = m_Owner->m_Cursor.m_Pos.Get();
  const int length = m_Owner->m_Select.m_Length.Get();
  CRICHEDITCHARFORMAT format;
  format.SetColor(color);
  return m_Owner->SetCharFormat(&format.m_Format, caret, caret + length);
}

void CRICHEDITSELECT::Attach(CRICHEDIT* owner)
{
  m_Owner = owner;
  m_Length.Attach(owner);
  m_Color.Attach(owner);
}

bool CRICHEDITSELECT::Set(int start, int end)
{
  if (!HasWindow()) return false;
  Send(EM_SETSEL, start, end);
  return true;
}

bool CRICHEDITSELECT::SelectAll() { return Set(0, -1); }

// The result lies in the buffer of m_Text, so the next GetRange overwrites it, including the one
// made by the cursor's m_Row when its tab width is not 1.
const char* CRICHEDITSELECT::Get()
{
  if (!HasWindow()) return nullptr;
  CHARRANGE range{};
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  // An empty selection is no text, not the whole text that (0, -1) would be.
  if (range.cpMax <= range.cpMin) return m_Owner->m_Text.GetRange(range.cpMin, range.cpMin);
  return m_Owner->m_Text.GetRange(range.cpMin, range.cpMax);
}

bool CRICHEDITSELECT::Clear() { return HasWindow() && m_Owner->m_Text.Set(""); }

int CRICHEDITCURSORPOS::Get()
{
  if (!HasWindow()) return -1;
  // Receives the start of the selection, even when the caret blinks at its other end. The pointer
  // form gives the full position, where the message's return value has only 16 bits for it.
  DWORD start = 0;
  Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

bool CRICHEDITCURSORPOS::Set(int position)
{
  if (!HasWindow()) return false;
  Send(EM_SETSEL, position, position);
  return true;
}

int CRICHEDITCURSORCOL::Get()
{
  if (!HasWindow()) return -1;
  return static_cast<int>(Send(EM_EXLINEFROMCHAR, 0, m_Owner->m_Cursor.m_Pos.Get()));
}

int CRICHEDITCURSORROW::Get()
{
  if (!HasWindow()) return -1;
  const int caret = m_Owner->m_Cursor.m_Pos.Get();
  if (m_TabWidth == 1) return static_cast<int>(Send(EM_LINEFROMCHAR, caret, 0));
  // Searches backwards from the caret to 0 for the paragraph's end mark; the line starts one past
  // it, or at 0 when there is none. With tab width 4, text "ab\r\tc" and the caret at 5, the mark
  // is at 2, the line starts at 3, and "\tc" counts 4 + 1 = 5.
  int lineStart = m_Owner->Find("\r", caret, 0, false, false, true);
  if (lineStart < 0) lineStart = m_Owner->Find("\n", caret, 0, false, false, true);
  lineStart = lineStart < 0 ? 0 : lineStart + 1;
  const char* text = m_Owner->m_Text.GetRange(lineStart, caret);
  int column = 0;
  // Tabs and the other bytes are ASCII or whole characters: a trail byte is never a tab.
  for (const char* p = text; p && *p; p += CharBytes(p)) column += *p == '\t' ? m_TabWidth : 1;
  return column;
}

void CRICHEDITCURSOR::Attach(CRICHEDIT* owner)
{
  m_Owner = owner;
  m_Pos.Attach(owner);
  m_Col.Attach(owner);
  m_Row.Attach(owner);
}

int CRICHEDITLINES::GetCount() { return HasWindow() ? static_cast<int>(Send(EM_GETLINECOUNT, 0, 0)) : -1; }

const char* CRICHEDITLINES::Get(int n)
{
  if (!HasWindow() || n < 0 || n >= GetCount()) return nullptr;
  // EM_LINELENGTH expects a character position and not a line number, so the line's first
  // character is looked up first.
  const LRESULT first = Send(EM_LINEINDEX, n, 0);
  if (first < 0) return nullptr;
  const size_t length = static_cast<size_t>(Send(EM_LINELENGTH, first, 0));
  // Two bytes a character and the paragraph's "\r", and never less than the size word.
  std::vector<char> scratch(length * 2 + 2, 0);
  // EM_GETLINE takes the buffer's size from its first word, which limits it to 0xFFFF. A line of 3
  // characters gets 8 bytes and a room of 7; an empty one gets 2 bytes, just enough for the word.
  const WORD room = static_cast<WORD>(std::min<size_t>(scratch.size() - 1, 0xFFFF));
  std::memcpy(scratch.data(), &room, sizeof room);
  const LRESULT copied = Send(EM_GETLINE, n, reinterpret_cast<LPARAM>(scratch.data()));
  // The control does not terminate the line, so the reported count, held within room, sets the
  // length.
  const size_t bytes = std::min(static_cast<size_t>(std::max<LRESULT>(copied, 0)), static_cast<size_t>(room));
  m_Buffer.assign(scratch.data(), bytes);
  return m_Buffer.c_str();
}

namespace {

// Gives the character nearest to a corner of the client area. A rich edit control expects the
// address of a POINTL here, unlike the plain edit control, which takes packed coordinates.
int CharAtCorner(HWND window, bool bottomRight)
{
  RECT client{};
  GetClientRect(window, &client);
  POINTL point{bottomRight ? client.right : client.left, bottomRight ? client.bottom : client.top};
  return static_cast<int>(SendMessageA(window, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)));
}

}  // namespace

int CRICHEDITVIEWSTARTCHAR::Get() { return HasWindow() ? CharAtCorner(m_Handle, false) : -1; }

int CRICHEDITVIEWENDCHAR::Get() { return HasWindow() ? CharAtCorner(m_Handle, true) : -1; }

int CRICHEDITVIEWSTARTLINE::Get()
{
  if (!HasWindow()) return -1;
  // Goes from corner to character to line, so the answer follows the current scroll position. A
  // character of -1 is passed on, since EM_EXLINEFROMCHAR would take it as a request for the
  // caret's line.
  const int at = m_Owner->m_View.m_StartChar.Get();
  return at < 0 ? -1 : static_cast<int>(Send(EM_EXLINEFROMCHAR, 0, at));
}

int CRICHEDITVIEWENDLINE::Get()
{
  if (!HasWindow()) return -1;
  const int at = m_Owner->m_View.m_EndChar.Get();
  return at < 0 ? -1 : static_cast<int>(Send(EM_EXLINEFROMCHAR, 0, at));
}

void CRICHEDITVIEW::Attach(CRICHEDIT* owner)
{
  m_Owner = owner;
  m_StartLine.Attach(owner);
  m_EndLine.Attach(owner);
  m_StartChar.Attach(owner);
  m_EndChar.Attach(owner);
}

bool CRICHEDITOPTION::Set(DWORD options)
{
  if (!HasWindow()) return false;
  Send(EM_SETLANGOPTIONS, 0, options);
  return true;
}

bool CRICHEDITBKCOLOR::Set(COLORREF color)
{
  if (!HasWindow()) return false;
  // The zero wParam makes the control use the given colour; any other value would select the
  // system's window background.
  Send(EM_SETBKGNDCOLOR, 0, color);
  return true;
}

// ---- the control

namespace {

bool IsRtfName(const char* path)
{
  const size_t length = std::strlen(path);
  // The length test keeps the pointer from landing before the start of a short name.
  return length >= 4 && lstrcmpiA(path + length - 4, ".rtf") == 0;
}

// What the stream callbacks reach through their cookie. It borrows the vector, which lives long
// enough because SendMessage returns only after the last callback. Only StreamIn uses position;
// StreamOut appends at the end.
struct STREAMSTATE {
  std::vector<char>* bytes;
  size_t position;
};

}  // namespace

CRICHEDIT::CRICHEDIT() { AttachRichEditProperties(this); }

// Detaches the properties, so they answer as if there were no window from here on.
CRICHEDIT::~CRICHEDIT() { AttachRichEditProperties(nullptr); }

void CRICHEDIT::AttachRichEditProperties(CRICHEDIT* owner)
{
  // Lists the direct properties only; those with nested ones pass the owner on in their own
  // Attach. A new direct property must be added here, or it stays without an owner.
  CRICHEDITPROPERTY* properties[] = {&m_Undo,  &m_Redo, &m_Text,   &m_Select, &m_Cursor,
                                     &m_Lines, &m_View, &m_Option, &m_BkColor};
  for (CRICHEDITPROPERTY* property : properties) property->Attach(owner);
}

bool CRICHEDIT::Create(WINDOWCREATEINFO info)
{
  // Without the library the window class is not registered and creation could not succeed.
  if (!g_RichEditLibrary.IsLoaded()) return false;
  return CreateControlWindow(*this, info, "RichEdit20A");
}

DWORD CALLBACK CRICHEDIT::StreamIn(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done)
{
  STREAMSTATE* state = reinterpret_cast<STREAMSTATE*>(cookie);
  const size_t left = state->bytes->size() - state->position;
  // Hands out at most count bytes and moves on. With 10000 bytes and requests of 4096, the calls
  // give 4096, 4096, 1808 and then 0, which ends the stream.
  const size_t n = std::min(left, static_cast<size_t>(std::max<LONG>(count, 0)));
  if (n) std::memcpy(buffer, state->bytes->data() + state->position, n);
  state->position += n;
  *done = static_cast<LONG>(n);
  return 0;
}

DWORD CALLBACK CRICHEDIT::StreamOut(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done)
{
  STREAMSTATE* state = reinterpret_cast<STREAMSTATE*>(cookie);
  if (count > 0) state->bytes->insert(state->bytes->end(), buffer, buffer + count);
  *done = count;
  return 0;
}

bool CRICHEDIT::LoadFile(const char* path)
{
  if (!GetHandle() || !path) return false;
  // Read first: a stream that reads nothing would empty the control.
  std::vector<char> bytes;
  {
    CEASYFILE file;
    if (!file.OpenRead(path)) return false;
    const int size = file.GetSize();
    if (size <= 0) return false;
    bytes.resize(static_cast<size_t>(size));
    // A short read counts as failure, so the control never receives part of a file.
    if (file.Read(bytes.data(), size) != size) return false;
  }
  STREAMSTATE state{&bytes, 0};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&state);
  stream.pfnCallback = StreamIn;
  const LRESULT taken = SendMessage(EM_STREAMIN, IsRtfName(path) ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&stream));
  return taken > 0;
}

bool CRICHEDIT::SaveFile(const char* path)
{
  if (!GetHandle() || !path) return false;
  std::vector<char> bytes;
  STREAMSTATE state{&bytes, 0};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&state);
  stream.pfnCallback = StreamOut;
  SendMessage(EM_STREAMOUT, IsRtfName(path) ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&stream));
  // Tested before the file is touched, so a failed or empty stream leaves the old file as it was.
  // The size limit protects the cast to int below.
  if (stream.dwError != 0 || bytes.empty() || bytes.size() > 0x7FFFFFFF) return false;
  return CSAFESAVE::SaveFile(path, bytes.data(), static_cast<int>(bytes.size()));
}

// The common base of Find and HighlightAll: answers the match's first character or -1, and hands
// out the matched range if found is given.
int CRICHEDIT::FindRange(const char* text, int start, int end, DWORD flags, CHARRANGE* found)
{
  // The empty text matches everywhere and would never move a search on.
  if (!GetHandle() || !text || !*text) return -1;
  FINDTEXTEXA find{};
  find.chrg.cpMin = start;
  find.chrg.cpMax = end;
  find.lpstrText = text;
  const int at = static_cast<int>(SendMessage(EM_FINDTEXTEX, flags, reinterpret_cast<LPARAM>(&find)));
  if (found) *found = find.chrgText;
  return at;
}

int CRICHEDIT::Find(const char* text, int start, int end, bool wholeWord, bool matchCase, bool upward)
{
  // Without FR_DOWN the control searches backwards, so an upward search passes the higher position
  // as start and the lower one as end, as the cursor's m_Row does.
  const DWORD flags = (upward ? 0 : FR_DOWN) | (wholeWord ? FR_WHOLEWORD : 0) | (matchCase ? FR_MATCHCASE : 0);
  return FindRange(text, start, end, flags, nullptr);
}

bool CRICHEDIT::HighlightAll(const char* text, COLORREF color, int start, int end)
{
  if (!GetHandle()) return false;
  CRICHEDITCHARFORMAT format;
  format.SetColor(color);
  // Japanese has no spaces between words: a double-byte text is found wherever it stands.
  bool doubleByte = false;
  for (const char* p = text; p && *p; p += CharBytes(p))
    if (IsDoubleByteChar(p)) doubleByte = true;
  const DWORD flags = FR_DOWN | FR_MATCHCASE | (doubleByte ? 0 : FR_WHOLEWORD);
  int count = 0;
  int from = start;
  for (;;) {
    // Each search starts where the last match ended. For "cat" in "cat dog cat" the matches are 0
    // to 3 and 8 to 11, and the search from 11 finds nothing, so the answer is true with a count
    // of 2. A null text finds nothing at once and answers false.
    CHARRANGE found{};
    if (FindRange(text, from, end, flags, &found) < 0) break;
    // The found range is in characters; the text's byte length would run past a double-byte word.
    if (found.cpMax <= found.cpMin) break;
    SetCharFormat(&format.m_Format, found.cpMin, found.cpMax);
    ++count;
    from = found.cpMax;
  }
  return count != 0;
}

bool CRICHEDIT::SetColor(COLORREF color, int start, int end)
{
  CRICHEDITCHARFORMAT format;
  format.SetColor(color);
  return SetCharFormat(&format.m_Format, start, end);
}

bool CRICHEDIT::SetCharFormat(CHARFORMAT2A* format, int start, int end)
{
  if (!GetHandle() || !format) return false;
  // The size tells the control which version of the structure it gets, so it is set here whatever
  // the caller left in it.
  format->cbSize = sizeof *format;
  // The whole text is formatted without touching the selection. Any other range is selected first
  // and stays selected afterwards.
  if (start == 0 && end == -1) return SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(format)) != 0;
  SendMessage(EM_SETSEL, start, end);
  // SCF_WORD would widen the range to the words it touches.
  return SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(format)) != 0;
}

bool CRICHEDIT::SetParaFormat(PARAFORMAT2* format, int, int)
{
  if (!GetHandle() || !format) return false;
  format->cbSize = sizeof *format;
  return SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(format)) != 0;
}

bool CRICHEDIT::OnNotify(WPARAM, NMHDR* header)
{
  // The slots hold the sender's pointers, which are good only while that notification is being
  // handled. Each call therefore clears them first, even when it goes on to reject a header from
  // another window.
  std::fill(std::begin(m_Notify), std::end(m_Notify), nullptr);
  m_LastNotify = nullptr;
  m_LastNotifyCode = 0;
  if (!header || !GetHandle() || header->hwndFrom != GetHandle()) return false;
  m_LastNotify = header;
  m_LastNotifyCode = header->code;
  // Must keep the order of the enum in the class, because a code's index here is the slot that
  // GetNotify reads.
  static const UINT kSlots[NOTIFY_KINDS] = {EN_CORRECTTEXT, EN_DROPFILES,      EN_LINK,          EN_MSGFILTER,
                                            EN_OLEOPFAILED, EN_PROTECTED,      EN_REQUESTRESIZE, EN_SAVECLIPBOARD,
                                            EN_SELCHANGE,   EN_OBJECTPOSITIONS};
  // A code that is not in the table fills no slot but is still kept as the last notification, and
  // the answer is true.
  for (int i = 0; i < NOTIFY_KINDS; ++i)
    if (kSlots[i] == header->code) m_Notify[i] = header;
  return true;
}

bool CRICHEDIT::OnCommand(WPARAM wParam, LPARAM lParam)
{
  // For a control's WM_COMMAND, lParam is its window and the high word of wParam the notification
  // code. Commands from menus carry no window there and are turned away.
  if (!GetHandle() || reinterpret_cast<HWND>(lParam) != GetHandle()) return false;
  m_LastCommandCode = HIWORD(wParam);
  return true;
}
