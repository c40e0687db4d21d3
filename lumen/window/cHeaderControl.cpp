// The header control and its items.
#include "window/cHeaderControl.h"
#include <cstring>

// Wraps a Win32 header control, giving access to its items' text, width and position by index.
// Item objects are light references: they hold an owner and an index, pass both to their member
// properties, and query the control on each read. Validity is checked against a live window, so a
// destroyed control makes reads return null, 0 or an empty result. Inserting or deleting items can
// leave an existing reference naming another item. OnNotify records the latest notification and
// sorts its record by type.
bool CHEADERPROPERTY::IsValid()
{
  m_Handle = ExistingWindow(m_Owner);
  return m_Handle != nullptr;
}

LRESULT CHEADERPROPERTY::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
  return IsValid() ? m_Owner->SendMessage(message, wParam, lParam) : 0;
}

bool CHEADERITEMPROPERTY::GetItem(HDITEMA& record)
{
  return IsValid() && Send(HDM_GETITEMA, m_Index, reinterpret_cast<LPARAM>(&record)) != 0;
}

bool CHEADERITEMPROPERTY::SetItem(HDITEMA& record)
{
  return IsValid() && Send(HDM_SETITEMA, m_Index, reinterpret_cast<LPARAM>(&record)) != 0;
}

int CHEADERITEMPROPERTY::WidthOf(int index)
{
  HDITEMA record{};
  record.mask = HDI_WIDTH;
  // Checks only the owner, because the index asked for need not be this property's own: the left
  // and right edges add up the widths of other items.
  return CHEADERPROPERTY::IsValid() && Send(HDM_GETITEMA, index, reinterpret_cast<LPARAM>(&record)) ? record.cxy : 0;
}

// The buffer lives inside the item, so the pointer must not outlast it; text read from a temporary
// item is gone at the end of the statement.
const char* CHEADERSTRING::Get()
{
  std::memset(m_Buffer, 0, sizeof m_Buffer);
  HDITEMA record{};
  record.mask = HDI_TEXT;
  record.pszText = m_Buffer;
  record.cchTextMax = kBuffer;
  if (!GetItem(record)) return nullptr;
  m_Buffer[kBuffer - 1] = 0;
  return m_Buffer;
}

bool CHEADERSTRING::Set(const char* text)
{
  HDITEMA record{};
  record.mask = HDI_TEXT;
  // The structure wants a writable pointer even though the text is only read when an item is set.
  record.pszText = const_cast<char*>(text ? text : "");
  return SetItem(record);
}

int CHEADERWIDTH::Get() { return IsValid() ? WidthOf(m_Index) : 0; }

bool CHEADERWIDTH::Set(int width)
{
  HDITEMA record{};
  record.mask = HDI_WIDTH;
  record.cxy = width;
  return SetItem(record);
}

CRECT CHEADERRECT::Get()
{
  RECT rect{0, 0, 0, 0};
  if (!IsValid() || !Send(HDM_GETITEMRECT, m_Index, reinterpret_cast<LPARAM>(&rect))) return CRECT();
  return CRECT(rect);
}

int CHEADERLEFT::Get()
{
  // With widths 50, 80 and 30, item 2 starts at 50 + 80 = 130.
  return IsValid() ? SumOfWidths(m_Index, [this](int i) { return WidthOf(i); }) : 0;
}

int CHEADERRIGHT::Get()
{
  // Adding the item's own width gives its right edge: item 2 of widths 50, 80 and 30 ends at 160.
  return IsValid() ? SumOfWidths(m_Index + 1, [this](int i) { return WidthOf(i); }) : 0;
}

CHEADERITEM::CHEADERITEM(CHEADERCONTROL* owner, int index)
{
  Attach(owner);
  SetIndex(index);
}

CHEADERITEM& CHEADERITEM::operator=(const CHEADERITEM& other)
{
  // Rebinds the members to the other item instead of copying them; text already read into the
  // other's buffer is not carried over.
  Attach(other.m_Owner);
  SetIndex(other.m_Index);
  return *this;
}

void CHEADERITEM::Attach(CHEADERCONTROL* owner)
{
  m_Owner = owner;
  // A property added to the item has to be listed here and in SetIndex, or it stays detached.
  CHEADERITEMPROPERTY* members[] = {&m_String, &m_Width, &m_Rect, &m_Left, &m_Right};
  for (CHEADERITEMPROPERTY* member : members) member->Attach(owner);
}

void CHEADERITEM::SetIndex(int index)
{
  m_Index = index;
  CHEADERITEMPROPERTY* members[] = {&m_String, &m_Width, &m_Rect, &m_Left, &m_Right};
  for (CHEADERITEMPROPERTY* member : members) member->SetIndex(index);
}

bool CHEADERITEM::Delete() { return IsValid() && Send(HDM_DELETEITEM, m_Index, 0) != 0; }

int CHEADERCOUNT::Get()
{
  if (!IsValid()) return 0;
  const LRESULT count = Send(HDM_GETITEMCOUNT, 0, 0);
  return count > 0 ? static_cast<int>(count) : 0;
}

void CHEADERITEMS::Attach(CHEADERCONTROL* owner)
{
  m_Owner = owner;
  m_Count.Attach(owner);
}

CHEADERITEM CHEADERITEMS::GetAt(int index)
{
  if (index < 0 || index >= m_Count.Get()) return CHEADERITEM();
  return CHEADERITEM(m_Owner, index);
}

CHEADERITEM CHEADERITEMS::Insert(const char* text, int width)
{
  if (!IsValid() || !text) return CHEADERITEM();
  HDITEMA record{};
  record.mask = HDI_TEXT | HDI_WIDTH;
  record.pszText = const_cast<char*>(text);
  record.cxy = width;
  // A position past the last item appends.
  const LRESULT at = Send(HDM_INSERTITEMA, 0x10000, reinterpret_cast<LPARAM>(&record));
  return at < 0 ? CHEADERITEM() : CHEADERITEM(m_Owner, static_cast<int>(at));
}

bool CHEADERITEMS::DeleteAll()
{
  if (!IsValid()) return false;
  // Deleting item 0 moves the rest down, so the same index serves throughout. The count is taken
  // once, so the loop ends even if the control refuses a deletion.
  for (int count = m_Count.Get(); count > 0; --count) Send(HDM_DELETEITEM, 0, 0);
  return true;
}

CHEADERCONTROL::CHEADERCONTROL() { m_Items.Attach(this); }

// Reaches m_Items and its count only; items handed out earlier still point at this control and
// must not be used any more.
CHEADERCONTROL::~CHEADERCONTROL() { m_Items.Attach(nullptr); }

bool CHEADERCONTROL::Create(WINDOWCREATEINFO info)
{
  // The list view class set also registers the header class.
  return LoadCommonControls(ICC_LISTVIEW_CLASSES) && CreateControlWindow(*this, info, WC_HEADERA);
}

bool CHEADERCONTROL::OnNotify(WPARAM, NMHDR* header)
{
  if (!header || !GetHandle() || header->hwndFrom != GetHandle()) return false;
  // The code tells which record is current, since the other pointers keep their values from
  // earlier notifications.
  m_LastNotifyCode = header->code;
  switch (header->code) {
    case HDN_ITEMCHANGINGA:
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCLICKA:
    case HDN_ITEMDBLCLICKA:
    case HDN_DIVIDERDBLCLICKA:
    case HDN_BEGINTRACKA:
    case HDN_ENDTRACKA:
    case HDN_TRACKA:
    case HDN_BEGINDRAG:
    case HDN_ENDDRAG:
    case HDN_FILTERCHANGE: m_LastHeader = reinterpret_cast<NMHEADERA*>(header); break;
    case HDN_FILTERBTNCLICK: m_LastFilterButton = reinterpret_cast<NMHDFILTERBTNCLICK*>(header); break;
    case HDN_GETDISPINFOA: m_LastDispInfo = reinterpret_cast<NMHDDISPINFOA*>(header); break;
    case NM_CUSTOMDRAW: m_LastCustomDraw = reinterpret_cast<NMCUSTOMDRAW*>(header); break;
    default: break;
  }
  return true;
}
