// The tab control and its tabs.
#include "window/cTabControl.h"
#include <commctrl.h>

// Presents a tab control as small property objects that point to one CTABCONTROL. A property asks
// its owner for the window again at each use, so it can be attached before the window exists;
// until then reads give 0, null, false or an empty rectangle. A CTABCONTROLITEM is just an owner
// and an index, so inserting or deleting tabs can change which tab it names, and it must not
// outlive the control.
bool CTABCONTROLPROPERTY::IsValid()
{
  m_Handle = m_Owner ? m_Owner->GetHandle() : nullptr;
  return m_Handle != nullptr;
}

LRESULT CTABCONTROLPROPERTY::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
  return IsValid() ? m_Owner->SendMessage(message, wParam, lParam) : 0;
}

const char* CTABCONTROLITEMSTRING::Get()
{
  // One buffer per thread: the debugger fills its views from the script thread too.
  thread_local char buffer[kBuffer];
  if (!IsValid()) return nullptr;
  buffer[0] = 0;
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  item.cchTextMax = kBuffer;
  if (!Send(TCM_GETITEMA, m_Index, reinterpret_cast<LPARAM>(&item))) return nullptr;
  // Keeps a text that filled the whole buffer terminated.
  buffer[kBuffer - 1] = 0;
  // The control may answer with a text of its own rather than copy into ours.
  return item.pszText ? item.pszText : buffer;
}

bool CTABCONTROLITEMSTRING::Set(const char* text)
{
  if (!IsValid() || !text) return false;
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>(text);
  return Send(TCM_SETITEMA, m_Index, reinterpret_cast<LPARAM>(&item)) != 0;
}

LPARAM CTABCONTROLITEMTAG::Get()
{
  if (!IsValid()) return 0;
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  return Send(TCM_GETITEMA, m_Index, reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}

bool CTABCONTROLITEMTAG::Set(LPARAM tag)
{
  if (!IsValid()) return false;
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  item.lParam = tag;
  return Send(TCM_SETITEMA, m_Index, reinterpret_cast<LPARAM>(&item)) != 0;
}

// An item naming no tab has index -1, which is also what TCM_GETCURSEL answers when nothing is
// selected; the index test keeps the two from matching.
bool CTABCONTROLITEMSELECTED::Get() { return IsValid() && m_Index >= 0 && Send(TCM_GETCURSEL, 0, 0) == m_Index; }

void CTABCONTROLITEMSELECTED::Set(bool selected)
{
  if (selected && m_Index >= 0) Send(TCM_SETCURSEL, m_Index, 0);
}

CTABCONTROLITEM::CTABCONTROLITEM(CTABCONTROL* owner, int index)
{
  // Set before Attach, which hands the index on to the members.
  m_Index = index;
  Attach(owner);
}

CTABCONTROLITEM& CTABCONTROLITEM::operator=(const CTABCONTROLITEM& other)
{
  m_Index = other.m_Index;
  Attach(other.m_Owner);
  return *this;
}

void CTABCONTROLITEM::Attach(CTABCONTROL* owner)
{
  m_Owner = owner;
  CTABCONTROLITEMPROPERTY* members[] = {&m_String, &m_Tag, &m_Selected};
  for (CTABCONTROLITEMPROPERTY* member : members) {
    member->Attach(owner);
    member->SetIndex(m_Index);
  }
}

// The index is left as it was: after deleting tab 1 of 0 to 2, this item names the former tab 2.
bool CTABCONTROLITEM::Delete() { return IsValid() && m_Index >= 0 && Send(TCM_DELETEITEM, m_Index, 0) != 0; }

RECT CTABCONTROLRECT::Get()
{
  RECT r{0, 0, 0, 0};
  if (!IsValid()) return r;
  GetClientRect(m_Handle, &r);
  // FALSE turns the window rectangle into the page area, taking off the tabs and borders.
  Send(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

int CTABCONTROLCOUNT::Get() { return IsValid() ? static_cast<int>(Send(TCM_GETITEMCOUNT, 0, 0)) : 0; }

int CTABCONTROLSHOW::Get() { return IsValid() ? static_cast<int>(Send(TCM_GETCURSEL, 0, 0)) : 0; }

void CTABCONTROLSHOW::Set(int index) { Send(TCM_SETCURSEL, index, 0); }

// The nested count and show objects need the owner as well, or they would stay invalid.
void CTABCONTROLITEMS::Attach(CTABCONTROL* owner)
{
  m_Owner = owner;
  m_Count.Attach(owner);
  m_Show.Attach(owner);
}

CTABCONTROLITEM CTABCONTROLITEMS::Insert(const char* text, int position)
{
  if (!IsValid() || !text) return CTABCONTROLITEM(m_Owner, -1);
  // The count is one past the last index: with three tabs the new one goes in at 3.
  if (position < 0) position = m_Count.Get();
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>(text);
  const LRESULT at = Send(TCM_INSERTITEMA, position, reinterpret_cast<LPARAM>(&item));
  return CTABCONTROLITEM(m_Owner, at < 0 ? -1 : static_cast<int>(at));
}

bool CTABCONTROLITEMS::DeleteAll() { return IsValid() && Send(TCM_DELETEALLITEMS, 0, 0) != 0; }

CTABCONTROLITEM CTABCONTROLITEMS::GetAt(int index)
{
  // With three tabs, 0 to 2 pass; anything else gives an item with index -1.
  const bool inside = index >= 0 && index < m_Count.Get();
  return CTABCONTROLITEM(m_Owner, inside ? index : -1);
}

CTABCONTROL::CTABCONTROL()
{
  CTABCONTROLPROPERTY* properties[] = {&m_Rect, &m_Notify, &m_Items};
  for (CTABCONTROLPROPERTY* property : properties) property->Attach(this);
}

CTABCONTROL::~CTABCONTROL()
{
  CTABCONTROLPROPERTY* properties[] = {&m_Rect, &m_Notify, &m_Items};
  for (CTABCONTROLPROPERTY* property : properties) property->Attach(nullptr);
}

bool CTABCONTROL::Create(WINDOWCREATEINFO info)
{
  // The tab class has to be registered before a window of it can be created.
  return LoadCommonControls(ICC_TAB_CLASSES) && CreateControlWindow(*this, info, WC_TABCONTROLA);
}

bool CTABCONTROL::OnNotify(WPARAM, NMHDR* header)
{
  if (!header || !GetHandle() || header->hwndFrom != GetHandle()) return false;
  m_LastNotify = header;
  m_LastNotifyCode = header->code;
  // The code arrives unsigned, so 4294966746 is cast back to -550 before comparing.
  if (static_cast<int>(header->code) == kKeyDownCode) m_LastKeyDown = header;
  if (static_cast<int>(header->code) == kFocusChangeCode) m_LastFocusChange = header;
  return true;
}
