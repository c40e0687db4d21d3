// The combo box and its items.
#include "window/cComboBox.h"
#include <algorithm>
#include "core/cTextUtil.h"

// Wraps a Win32 combo box in small property objects that turn reads and writes into CB_ messages
// sent through their owner. An item is only an owner pointer and an index, so inserting or
// deleting an entry before it makes it name a different one. Attach hands the owner down to nested
// properties; the control ties them to itself when constructed and unties them when destroyed.
// Without a window, reads fall back to 0, null or -1.
bool CCOMBOBOXPROPERTY::IsValid()
{
  m_Handle = m_Owner ? m_Owner->GetHandle() : nullptr;
  return m_Handle != nullptr;
}

LRESULT CCOMBOBOXPROPERTY::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
  return IsValid() ? m_Owner->SendMessage(message, wParam, lParam) : 0;
}

// The pointer leads into this object's own buffer, so it lasts until the next read or until the
// item holding it is gone. A length of 3000 gets 6001 bytes, a length of 10 the usual 4096.
const char* CCOMBOBOXSTRING::Get()
{
  if (!IsValid()) return nullptr;
  const LRESULT length = Send(CB_GETLBTEXTLEN, m_Index, 0);
  if (length == CB_ERR || length < 0) return nullptr;
  // A long text gets a buffer of its own size, so it is read whole (room for double bytes).
  m_Buffer.assign(std::max<size_t>(kBuffer, static_cast<size_t>(length) * 2 + 1), 0);
  if (Send(CB_GETLBTEXT, m_Index, reinterpret_cast<LPARAM>(m_Buffer.data())) == CB_ERR) return nullptr;
  m_Buffer.back() = 0;
  return m_Buffer.data();
}

LPARAM CCOMBOBOXUSER::Get()
{
  if (!IsValid()) return 0;
  const LRESULT value = Send(CB_GETITEMDATA, m_Index, 0);
  // A stored value of -1 equals CB_ERR and so reads as 0.
  return value == CB_ERR ? 0 : value;
}

void CCOMBOBOXUSER::Set(LPARAM value) { Send(CB_SETITEMDATA, m_Index, value); }

CCOMBOBOXITEM::CCOMBOBOXITEM(CCOMBOBOX* owner, int index) : m_Index(index) { Attach(owner); }

CCOMBOBOXITEM& CCOMBOBOXITEM::operator=(const CCOMBOBOXITEM& other)
{
  // The index must be set before Attach, which copies it into m_String and m_User.
  m_Index = other.m_Index;
  Attach(other.m_Owner);
  return *this;
}

void CCOMBOBOXITEM::Attach(CCOMBOBOX* owner)
{
  m_Owner = owner;
  m_String.Attach(owner);
  m_String.SetIndex(m_Index);
  m_User.Attach(owner);
  m_User.SetIndex(m_Index);
}

bool CCOMBOBOXITEM::Delete() { return IsValid() && m_Index >= 0 && Send(CB_DELETESTRING, m_Index, 0) != CB_ERR; }

CCOMBOBOXITEM CCOMBOBOXITEM::Insert(const char* text)
{
  if (!IsValid() || m_Index < 0 || !text) return CCOMBOBOXITEM(m_Owner, -1);
  const LRESULT at = Send(CB_INSERTSTRING, m_Index, reinterpret_cast<LPARAM>(text));
  // CB_ERR and CB_ERRSPACE are both negative, so either gives an item with index -1.
  return CCOMBOBOXITEM(m_Owner, at < 0 ? -1 : static_cast<int>(at));
}

int CCOMBOBOXCOUNT::Get() { return IsValid() ? static_cast<int>(Send(CB_GETCOUNT, 0, 0)) : 0; }

// -1 stands both for no selection and for no window.
int CCOMBOBOXSEL::Get() { return IsValid() ? static_cast<int>(Send(CB_GETCURSEL, 0, 0)) : -1; }

void CCOMBOBOXSEL::Set(int index) { Send(CB_SETCURSEL, index, 0); }

void CCOMBOBOXITEMS::Attach(CCOMBOBOX* owner)
{
  m_Owner = owner;
  m_Count.Attach(owner);
  m_Sel.Attach(owner);
}

CCOMBOBOXITEM CCOMBOBOXITEMS::Add(const char* text)
{
  if (!IsValid() || !text) return CCOMBOBOXITEM(m_Owner, -1);
  const LRESULT at = Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // The index comes from the control's answer, since a sorted box may place the text elsewhere
  // than at the end.
  return CCOMBOBOXITEM(m_Owner, at < 0 ? -1 : static_cast<int>(at));
}

CCOMBOBOXITEM CCOMBOBOXITEMS::GetAt(int index)
{
  const bool inside = index >= 0 && index < m_Count.Get();
  return CCOMBOBOXITEM(m_Owner, inside ? index : -1);
}

CCOMBOBOXITEM CCOMBOBOXITEMS::FindByString(const char* text)
{
  if (!text) return CCOMBOBOXITEM(m_Owner, -1);
  const int count = m_Count.Get();
  for (int i = 0; i < count; ++i) {
    CCOMBOBOXITEM item = GetAt(i);
    const char* itemText = item.m_String.Get();
    if (itemText && CompareNoCase(itemText, text) == 0) return item;
  }
  return CCOMBOBOXITEM(m_Owner, -1);
}

bool CCOMBOBOXITEMS::DeleteAll()
{
  if (!IsValid()) return false;
  Send(CB_RESETCONTENT, 0, 0);
  return true;
}

CCOMBOBOX::CCOMBOBOX() { m_Items.Attach(this); }

// Items already handed out keep their owner pointer, so they must not be used after this.
CCOMBOBOX::~CCOMBOBOX() { m_Items.Attach(nullptr); }

bool CCOMBOBOX::Create(WINDOWCREATEINFO info) { return CreateControlWindow(*this, info, "COMBOBOX"); }

bool CCOMBOBOX::OnCommand(WPARAM wParam, LPARAM lParam)
{
  if (!GetHandle() || reinterpret_cast<HWND>(lParam) != GetHandle()) return false;
  m_LastId = LOWORD(wParam);
  m_LastCode = HIWORD(wParam);
  return true;
}
