// The list view: its columns, items and sub-items and their property objects.
#include "window/cListView.h"
#include <algorithm>
#include <cstring>
#include <vector>
#include "core/cTextUtil.h"

namespace {

// The longest cell a whole read takes; a text past it is cut there.
const size_t kLongestText = 1 << 20;

}  // namespace

// ---- the root

bool CLISTVIEWPROPERTY::IsValid()
{
  // Looks the window up afresh, so a control destroyed since the last call counts as invalid.
  m_Handle = ExistingWindow(m_Owner);
  return m_Handle != nullptr;
}

LRESULT CLISTVIEWPROPERTY::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
  // The root's own check is named so that no subclass check can take its place: the item checks
  // call ItemCount, which comes back through here, and would recurse.
  return CLISTVIEWPROPERTY::IsValid() ? m_Owner->SendMessage(message, wParam, lParam) : 0;
}

int CLISTVIEWPROPERTY::ItemCount()
{
  const LRESULT count = Send(LVM_GETITEMCOUNT, 0, 0);
  return count > 0 ? static_cast<int>(count) : 0;
}

bool CLISTVIEWPROPERTY::GetItem(LVITEMA& record)
{
  return IsValid() && Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record)) != 0;
}

bool CLISTVIEWPROPERTY::SetItem(LVITEMA& record)
{
  return IsValid() && Send(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&record)) != 0;
}

// Reads a cell of unknown length by doubling the buffer until the text clearly fits, and returns
// its own copy. Find and Swap use it because they must not compare or move shortened text.
std::string CLISTVIEWPROPERTY::ReadText(int item, int subItem)
{
  if (!CLISTVIEWPROPERTY::IsValid()) return std::string();
  // The control answers how much it copied: a full buffer may have cut the text, so it grows.
  for (size_t size = 512;; size *= 2) {
    std::vector<char> buffer(size, 0);
    LVITEMA record{};
    record.iSubItem = subItem;
    record.pszText = buffer.data();
    record.cchTextMax = static_cast<int>(size);
    const LRESULT copied = Send(LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&record));
    if (copied < 0) return std::string();
    // In 512 bytes, 510 characters leave a byte to spare and are accepted, while 511 fill the
    // buffer and may be cut, so 1024 is tried next. At kLongestText the result is taken as it is.
    if (static_cast<size_t>(copied) + 1 < size || size >= kLongestText)
      return std::string(buffer.data(), std::min(static_cast<size_t>(copied), size - 1));
  }
}

// The quick read into the caller's fixed buffer: up to 511 bytes and a terminator, with longer
// text cut. Null means the control did not deliver the item.
const char* CLISTVIEWPROPERTY::ReadText(int item, int subItem, char (&buffer)[512])
{
  std::memset(buffer, 0, sizeof buffer);
  LVITEMA record{};
  record.mask = LVIF_TEXT;
  record.iItem = item;
  record.iSubItem = subItem;
  record.pszText = buffer;
  record.cchTextMax = sizeof buffer;
  if (!GetItem(record)) return nullptr;
  // The control may answer with a text of its own rather than copy into ours.
  if (record.pszText && record.pszText != buffer) std::strncpy(buffer, record.pszText, sizeof buffer - 1);
  buffer[sizeof buffer - 1] = 0;
  return buffer;
}

// ---- columns

bool CLISTCOLUMNPROPERTY::IsValid() { return m_Index >= 0 && CLISTVIEWPROPERTY::IsValid(); }

void CLISTCOLUMNPROPERTY::Attach(CLISTVIEW* owner, int index)
{
  m_Owner = owner;
  m_Index = index;
}

int CLISTCOLUMNPROPERTY::WidthOf(int index) { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, index, 0)); }

int CLISTCOLUMNWIDTH::Get() { return IsValid() ? WidthOf(m_Index) : 0; }

bool CLISTCOLUMNWIDTH::Set(int width)
{
  // The message takes the width in the low word of lParam.
  return IsValid() && Send(LVM_SETCOLUMNWIDTH, m_Index, MAKELPARAM(static_cast<WORD>(width), 0)) != 0;
}

const char* CLISTCOLUMNSTRING::Get()
{
  // One buffer per thread serves the column strings, so the pointer outlives the column object but
  // is overwritten by the next column text read on the same thread.
  thread_local char buffer[kBuffer];
  std::memset(buffer, 0, sizeof buffer);
  if (!IsValid()) return nullptr;
  LVCOLUMNA record{};
  record.mask = LVCF_TEXT;
  record.pszText = buffer;
  record.cchTextMax = kBuffer;
  if (!Send(LVM_GETCOLUMNA, m_Index, reinterpret_cast<LPARAM>(&record))) return nullptr;
  buffer[kBuffer - 1] = 0;
  return buffer;
}

bool CLISTCOLUMNSTRING::Set(const char* text)
{
  if (!IsValid()) return false;
  LVCOLUMNA record{};
  record.mask = LVCF_TEXT;
  record.pszText = const_cast<char*>(text ? text : "");
  return Send(LVM_SETCOLUMNA, m_Index, reinterpret_cast<LPARAM>(&record)) != 0;
}

int CLISTCOLUMNLEFT::Get()
{
  // Column 2 after widths 100 and 50 starts at 150; for column 0 nothing is added and the result
  // is 0.
  return IsValid() ? SumOfWidths(m_Index, [this](int i) { return WidthOf(i); }) : 0;
}

int CLISTCOLUMNRIGHT::Get()
{
  // One column more than for the left edge, so this column's own width is counted.
  return IsValid() ? SumOfWidths(m_Index + 1, [this](int i) { return WidthOf(i); }) : 0;
}

CLISTCOLUMN& CLISTCOLUMN::operator=(const CLISTCOLUMN& other)
{
  // Attach also rebinds the member properties, which keeps them on the same column as the object
  // itself.
  Attach(other.m_Owner, other.m_Index);
  return *this;
}

void CLISTCOLUMN::Attach(CLISTVIEW* owner, int index)
{
  CLISTCOLUMNPROPERTY::Attach(owner, index);
  CLISTCOLUMNPROPERTY* members[] = {&m_Width, &m_String, &m_Left, &m_Right};
  for (CLISTCOLUMNPROPERTY* member : members) member->Attach(owner, index);
}

bool CLISTCOLUMN::Delete()
{
  const bool deleted = IsValid() && Send(LVM_DELETECOLUMN, m_Index, 0) != 0;
  // Must follow the message, which needs the owner and index. The object is detached even if the
  // control refused the deletion.
  Attach(nullptr, -1);
  return deleted;
}

CLISTCOLUMN CLISTCOLUMNS::Add(const char* text, int width)
{
  if (!IsValid()) return CLISTCOLUMN();
  LVCOLUMNA record{};
  record.mask = LVCF_TEXT | LVCF_WIDTH;
  record.pszText = const_cast<char*>(text ? text : "");
  record.cx = width;
  // m_Count serves as the insertion position, which puts the new column after those counted so
  // far.
  const LRESULT at = Send(LVM_INSERTCOLUMNA, m_Count, reinterpret_cast<LPARAM>(&record));
  if (at < 0) return CLISTCOLUMN();
  // Raised only once the control has accepted the column; GetAt, Delete and HitTest take it as
  // their upper bound.
  ++m_Count;
  return CLISTCOLUMN(m_Owner, static_cast<int>(at));
}

CLISTCOLUMN CLISTCOLUMNS::GetAt(int index)
{
  if (!IsValid() || index < 0 || index >= m_Count) return CLISTCOLUMN();
  return CLISTCOLUMN(m_Owner, index);
}

bool CLISTCOLUMNS::Delete(int index)
{
  if (!IsValid() || index < 0 || index >= m_Count) return false;
  if (!Send(LVM_DELETECOLUMN, index, 0)) return false;
  --m_Count;
  return true;
}

// Walks the columns from the left, adding widths until one spans the mouse's x position; -1 means
// that none does.
int CLISTCOLUMNS::HitTest()
{
  if (!IsValid()) return -1;
  const int x = m_Owner->m_Mouse.GetPos().x;
  int left = 0;
  for (int i = 0; i < m_Count; ++i) {
    const int width = static_cast<int>(Send(LVM_GETCOLUMNWIDTH, i, 0));
    // The left edge belongs to the column and the right edge to the next: with widths 100 and 50,
    // x = 100 gives column 1 and x = 150 gives -1.
    if (x >= left && x < left + width) return i;
    left += width;
  }
  return -1;
}

// ---- sub-items

bool CLISTSUBITEMPROPERTY::IsValid()
{
  // The item index is checked against the current count, so a cell whose row has gone turns
  // invalid. The sub-item index has no upper check here.
  return CLISTVIEWPROPERTY::IsValid() && m_Item >= 0 && m_Sub >= 0 && m_Item < ItemCount();
}

void CLISTSUBITEMPROPERTY::Attach(CLISTVIEW* owner, int item, int subIndex)
{
  m_Owner = owner;
  m_Item = item;
  m_Sub = subIndex;
}

const char* CLISTSUBITEMSTRING::Get()
{
  // Shared by the cell strings of the thread: copy one text before reading the next, or both
  // pointers show the second.
  thread_local char buffer[512];
  if (!IsValid()) return nullptr;
  return ReadText(m_Item, m_Sub, buffer);
}

bool CLISTSUBITEMSTRING::Set(const char* text)
{
  LVITEMA record{};
  record.mask = LVIF_TEXT;
  record.iItem = m_Item;
  record.iSubItem = m_Sub;
  record.pszText = const_cast<char*>(text ? text : "");
  // SetItem does the validity check, so a detached cell simply returns false.
  return SetItem(record);
}

CLISTSUBITEM& CLISTSUBITEM::operator=(const CLISTSUBITEM& other)
{
  Attach(other.m_Owner, other.m_Item, other.m_Sub);
  return *this;
}

void CLISTSUBITEM::Attach(CLISTVIEW* owner, int item, int subIndex)
{
  CLISTSUBITEMPROPERTY::Attach(owner, item, subIndex);
  // The members keep their own owner and indexes, so a new one must be added to this list to
  // follow the cell.
  CLISTSUBITEMPROPERTY* members[] = {&m_String, &m_Valid, &m_Index, &m_SubIndex};
  for (CLISTSUBITEMPROPERTY* member : members) member->Attach(owner, item, subIndex);
}

void CLISTSUBITEMS::SetItem(CLISTVIEW* owner, int item)
{
  m_Owner = owner;
  m_Item = item;
}

CLISTSUBITEM CLISTSUBITEMS::GetAt(int subIndex)
{
  // Stays detached unless the owner, row and sub-item index pass; callers may use it without a
  // test, and its writes then fail.
  CLISTSUBITEM cell;
  if (IsValid() && m_Item >= 0 && m_Item < ItemCount() && subIndex >= 0) cell.Attach(m_Owner, m_Item, subIndex);
  return cell;
}

bool CLISTSUBITEMS::SetText(int subIndex, const char* text) { return GetAt(subIndex).m_String.Set(text); }

// ---- items

bool CLISTITEMPROPERTY::IsValid() { return CLISTVIEWPROPERTY::IsValid() && m_Index >= 0 && m_Index < ItemCount(); }

// Stores the numbers without checking them; IsValid judges them at each use, as the item count may
// change in between.
void CLISTITEMPROPERTY::Attach(CLISTVIEW* owner, int index)
{
  m_Owner = owner;
  m_Index = index;
}

UINT CLISTITEMPROPERTY::GetState(UINT mask)
{
  // Returns only the state bits asked for in the mask, and 0 for an invalid item.
  return IsValid() ? static_cast<UINT>(Send(LVM_GETITEMSTATE, m_Index, mask)) : 0;
}

bool CLISTITEMPROPERTY::SetState(UINT mask, UINT state)
{
  if (!IsValid()) return false;
  LVITEMA record{};
  // The mask names the bits to change and the state gives their new values, so a mask of
  // LVIS_SELECTED with state 0 deselects and leaves focus alone.
  record.stateMask = mask;
  record.state = state;
  return Send(LVM_SETITEMSTATE, m_Index, reinterpret_cast<LPARAM>(&record)) != 0;
}

POINT CLISTITEMPOS::Get()
{
  POINT at{0, 0};
  if (!IsValid() || !Send(LVM_GETITEMPOSITION, m_Index, reinterpret_cast<LPARAM>(&at))) return POINT{0, 0};
  return at;
}

int CLISTITEMIMAGE::Get() { return GetField(LVIF_IMAGE, &LVITEMA::iImage, -1); }

bool CLISTITEMIMAGE::Set(int image) { return SetField(LVIF_IMAGE, &LVITEMA::iImage, image); }

const char* CLISTITEMSTRING::Get()
{
  // Belongs to the thread, not the item, so the text survives the item object but not the next
  // item text read on this thread.
  thread_local char buffer[kBuffer];
  if (!IsValid()) return nullptr;
  return ReadText(m_Index, 0, buffer);
}

bool CLISTITEMSTRING::Set(const char* text)
{
  return SetField<LPSTR>(LVIF_TEXT, &LVITEMA::pszText, const_cast<char*>(text ? text : ""));
}

LPARAM CLISTITEMTAG::Get() { return GetField<LPARAM>(LVIF_PARAM, &LVITEMA::lParam, 0); }

bool CLISTITEMTAG::Set(LPARAM tag) { return SetField(LVIF_PARAM, &LVITEMA::lParam, tag); }

bool CLISTITEMSELECT::Get() { return (GetState(LVIS_SELECTED) & LVIS_SELECTED) != 0; }

bool CLISTITEMSELECT::Set(bool on) { return SetState(LVIS_SELECTED, on ? LVIS_SELECTED : 0); }

bool CLISTITEMFOCUS::Get() { return (GetState(LVIS_FOCUSED) & LVIS_FOCUSED) != 0; }

bool CLISTITEMFOCUS::Set(bool on) { return SetState(LVIS_FOCUSED, on ? LVIS_FOCUSED : 0); }

bool CLISTITEMCHECK::Get()
{
  // Needed because GetState gives 0 for an invalid item, which the comparison with 1 below would
  // turn into true.
  if (!IsValid()) return false;
  return ((GetState(LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) != 1;
}

// The check mark is a state image held from bit 12 up: image 2 (0x2000) is checked and image 1
// (0x1000) unchecked.
bool CLISTITEMCHECK::Set(bool on) { return SetState(LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(on ? 2 : 1)); }

CRECT CLISTITEMRECT::Get()
{
  // LVM_GETITEMRECT reads from the left field which part of the item is wanted, then overwrites it
  // with the result.
  RECT rect{m_Portion, 0, 0, 0};
  if (!IsValid() || !Send(LVM_GETITEMRECT, m_Index, reinterpret_cast<LPARAM>(&rect))) return CRECT();
  return CRECT(rect);
}

CLISTITEM& CLISTITEM::operator=(const CLISTITEM& other)
{
  Attach(other.m_Owner, other.m_Index);
  return *this;
}

// Points the item and its properties at one row; copying and deleting an item both go through
// here.
void CLISTITEM::Attach(CLISTVIEW* owner, int index)
{
  CLISTITEMPROPERTY::Attach(owner, index);
  CLISTITEMPROPERTY* members[] = {&m_Pos,   &m_Image, &m_String, &m_Tag,  &m_Select,
                                  &m_Focus, &m_Check, &m_Valid,  &m_Rect, &m_ItemIndex};
  for (CLISTITEMPROPERTY* member : members) member->Attach(owner, index);
  // The sub-items keep an owner and row of their own and would otherwise still refer to the
  // previous item.
  m_SubItems.SetItem(owner, index);
}

bool CLISTITEM::Delete()
{
  if (!IsValid()) return false;
  // The callback receives the tag while the item still exists, as it cannot be read after the
  // deletion. It has already run if the control then refuses.
  if (m_Owner->m_DeleteCallback) m_Owner->m_DeleteCallback(m_Tag.Get());
  const bool deleted = Send(LVM_DELETEITEM, m_Index, 0) != 0;
  // After a deletion the index would name the following item, so the object is cut loose.
  Attach(nullptr, -1);
  return deleted;
}

bool CLISTITEM::SetSubItemText(int subIndex, const char* text) { return m_SubItems.SetText(subIndex, text); }

void CLISTITEMS::Attach(CLISTVIEW* owner)
{
  m_Owner = owner;
  m_Count.Attach(owner);
}

// The current count is the position just past the last item.
CLISTITEM CLISTITEMS::Add(const char* text, LPARAM tag) { return Insert(ItemCount(), text, tag); }

CLISTITEM CLISTITEMS::Insert(int position, const char* text, LPARAM tag)
{
  if (!IsValid()) return CLISTITEM();
  LVITEMA record{};
  record.mask = LVIF_TEXT | LVIF_PARAM;
  record.iItem = position;
  record.pszText = const_cast<char*>(text ? text : "");
  record.lParam = tag;
  const LRESULT at = Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&record));
  // Uses the index the control answers with, because a sorted view may not honour the requested
  // position.
  return at < 0 ? CLISTITEM() : CLISTITEM(m_Owner, static_cast<int>(at));
}

CLISTITEM CLISTITEMS::GetAt(int index)
{
  // Needs no separate window check: without a window the count is 0 and any index is refused.
  if (index < 0 || index >= ItemCount()) return CLISTITEM();
  return CLISTITEM(m_Owner, index);
}

CLISTITEM CLISTITEMS::GetTop()
{
  // An empty view may answer 0, which GetAt turns into a detached item.
  return IsValid() ? GetAt(static_cast<int>(Send(LVM_GETTOPINDEX, 0, 0))) : CLISTITEM();
}

// In an empty view this asks for -1 and gets a detached item.
CLISTITEM CLISTITEMS::GetLast() { return GetAt(ItemCount() - 1); }

CLISTITEM CLISTITEMS::GetSelected()
{
  if (!IsValid()) return CLISTITEM();
  // Starting from -1 searches from the first item on, so this is the first selected one. No
  // selection gives -1 and thus a detached item.
  return GetAt(static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
}

// Returns the first item whose cell matches the text without regard to case and whose tag matches
// too. A tag of 0 means any tag, so it cannot be used to look for items tagged 0.
CLISTITEM CLISTITEMS::Find(const char* text, int subIndex, LPARAM tag)
{
  if (!text || subIndex < 0) return CLISTITEM();
  const int count = ItemCount();
  for (int i = 0; i < count; ++i) {
    if (CompareNoCase(ReadText(i, subIndex).c_str(), text) != 0) continue;
    CLISTITEM item(m_Owner, i);
    if (tag == 0 || item.m_Tag.Get() == tag) return item;
  }
  return CLISTITEM();
}

bool CLISTITEMS::SelectAll()
{
  if (!IsValid()) return false;
  const int count = ItemCount();
  for (int i = 0; i < count; ++i) CLISTITEM(m_Owner, i).m_Select.Set(true);
  return true;
}

bool CLISTITEMS::Delete(int index) { return GetAt(index).Delete(); }

bool CLISTITEMS::DeleteSelected()
{
  if (!IsValid()) return false;
  // Runs backwards because a deletion shifts later items down: removing item 2 of 5 moves items 3
  // and 4, which have been handled already.
  for (int i = ItemCount() - 1; i >= 0; --i) {
    CLISTITEM item(m_Owner, i);
    if (item.m_Select.Get()) item.Delete();
  }
  return true;
}

bool CLISTITEMS::DeleteAll()
{
  if (!IsValid()) return false;
  // Without a callback one message clears the view. With one, items go singly through
  // CLISTITEM::Delete, so that their tags are passed on.
  if (!m_Owner->m_DeleteCallback) return Send(LVM_DELETEALLITEMS, 0, 0) != 0;
  // From the last, so the indexes still to go stay where they are.
  for (int i = ItemCount() - 1; i >= 0; --i) CLISTITEM(m_Owner, i).Delete();
  return true;
}

// Exchanges two rows by content: image, tag, state and the text of the columns. CLISTITEM objects
// keep their index and so name the other content afterwards. Equal or out-of-range indexes return
// false.
bool CLISTITEMS::Swap(int a, int b)
{
  const int count = ItemCount();
  if (!IsValid() || a == b || a < 0 || b < 0 || a >= count || b >= count) return false;
  // At least one column is assumed, so the main text is swapped even if no column was added.
  const int columns = std::max(m_Owner->m_Columns.GetCount(), 1);
  // Everything of both items is read out before either is written.
  struct Held {
    LVITEMA record;
    std::vector<std::string> texts;
  } held[2];
  const int index[2] = {a, b};
  for (int n = 0; n < 2; ++n) {
    LVITEMA& record = held[n].record;
    record = LVITEMA{};
    record.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    record.iItem = index[n];
    record.stateMask = LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK;
    // A failed read returns here before anything is written, leaving both rows as they were.
    if (!CLISTVIEWPROPERTY::GetItem(record)) return false;
    for (int column = 0; column < columns; ++column) held[n].texts.push_back(ReadText(index[n], column));
  }
  for (int n = 0; n < 2; ++n) {
    // Crosses the two over: n = 0 writes what was held from b into row a, and n = 1 the reverse.
    const Held& from = held[1 - n];
    LVITEMA record = from.record;
    // State is left out because it goes in its own message below, limited to the bits that were
    // read.
    record.mask = LVIF_IMAGE | LVIF_PARAM;
    record.iItem = index[n];
    CLISTVIEWPROPERTY::SetItem(record);
    LVITEMA state{};
    state.stateMask = from.record.stateMask;
    state.state = from.record.state;
    Send(LVM_SETITEMSTATE, index[n], reinterpret_cast<LPARAM>(&state));
    for (int column = 0; column < columns; ++column) {
      LVITEMA text{};
      text.iSubItem = column;
      text.pszText = const_cast<char*>(from.texts[static_cast<size_t>(column)].c_str());
      Send(LVM_SETITEMTEXTA, index[n], reinterpret_cast<LPARAM>(&text));
    }
  }
  return true;
}

// ---- the view's own properties

DWORD CLISTVIEWVIEWSTYLE::Get() { return IsValid() ? m_Owner->m_Style.Get() & LVS_TYPEMASK : 0; }

bool CLISTVIEWVIEWSTYLE::Set(DWORD view)
{
  if (!IsValid()) return false;
  // Replaces just the view type bits; the window's other style bits are kept, and stray bits in
  // the argument are masked off.
  return m_Owner->m_Style.Set((m_Owner->m_Style.Get() & ~static_cast<DWORD>(LVS_TYPEMASK)) | (view & LVS_TYPEMASK));
}

DWORD CLISTVIEWEXSTYLE::Get() { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); }

bool CLISTVIEWEXSTYLE::Set(DWORD bits)
{
  if (!IsValid()) return false;
  // A mask of 0 makes the control replace the whole extended style, so bits missing from the
  // argument are switched off.
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, bits);
  return true;
}

HIMAGELIST CLISTVIEWIMAGELIST::Get() { return reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, m_Kind, 0)); }

HIMAGELIST CLISTVIEWIMAGELIST::Set(HIMAGELIST list)
{
  // Returns the image list that was set before, or null.
  return reinterpret_cast<HIMAGELIST>(Send(LVM_SETIMAGELIST, m_Kind, reinterpret_cast<LPARAM>(list)));
}

// ---- the list view

CLISTVIEW::CLISTVIEW()
{
  CLISTVIEWPROPERTY* properties[] = {&m_Columns, &m_Items, &m_ViewStyle, &m_ListExStyle, &m_ImageList};
  for (CLISTVIEWPROPERTY* property : properties) property->Attach(this);
}

CLISTVIEW::~CLISTVIEW()
{
  // Runs before the properties are detached and the callback cleared, since the deletions need
  // both. If the window is already gone, DeleteAll returns false and no callback is made.
  if (m_DeleteCallback) m_Items.DeleteAll();
  CLISTVIEWPROPERTY* properties[] = {&m_Columns, &m_Items, &m_ViewStyle, &m_ListExStyle, &m_ImageList};
  for (CLISTVIEWPROPERTY* property : properties) property->Attach(nullptr);
  m_DeleteCallback = nullptr;
}

bool CLISTVIEW::Create(WINDOWCREATEINFO info)
{
  // The class must be registered before the window is created; if that fails, no window is
  // attempted.
  return LoadCommonControls(ICC_LISTVIEW_CLASSES) && CreateControlWindow(*this, info, WC_LISTVIEWA);
}

bool CLISTVIEW::Scroll(int dx, int dy) { return SendMessage(LVM_SCROLL, dx, dy) != 0; }

bool CLISTVIEW::SortItems(PFNLVCOMPARE compare, LPARAM data)
{
  // The comparison function is given the tags of two items and the data value, not their indexes.
  // Sorting changes which item an existing CLISTITEM names.
  return compare && SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)) != 0;
}

bool CLISTVIEW::OnNotify(WPARAM, NMHDR* header)
{
  // Notifications from other windows return false, so the caller can offer them elsewhere.
  if (!header || !GetHandle() || header->hwndFrom != GetHandle()) return false;
  m_LastNotifyCode = header->code;
  // The code decides which structure the header begins, so a code must be listed under the record
  // type it really comes with. The pointers are kept, not copied, and refer to the sender's
  // memory.
  switch (header->code) {
    case NM_RETURN:
    case NM_SETFOCUS:
    case NM_KILLFOCUS:
    case NM_HOVER:
    case NM_RELEASEDCAPTURE: m_LastGeneral = header; break;
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK:
    case NM_RDBLCLK: m_LastClick = reinterpret_cast<NMITEMACTIVATE*>(header); break;
    case NM_CUSTOMDRAW: m_LastCustomDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(header); break;
    case LVN_ITEMCHANGING:
    case LVN_ITEMCHANGED:
    case LVN_INSERTITEM:
    case LVN_DELETEITEM:
    case LVN_DELETEALLITEMS:
    case LVN_COLUMNCLICK:
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG: m_LastListView = reinterpret_cast<NMLISTVIEW*>(header); break;
    case LVN_BEGINLABELEDITA:
    case LVN_ENDLABELEDITA:
    case LVN_GETDISPINFOA:
    case LVN_SETDISPINFOA: m_LastDispInfo = reinterpret_cast<NMLVDISPINFOA*>(header); break;
    case LVN_KEYDOWN: m_LastKeyDown = reinterpret_cast<NMLVKEYDOWN*>(header); break;
    default: break;
  }
  // True means the notification came from this view, even when its code has no record kept.
  return true;
}
