// Menus and their items.
#include "window/cMenu.h"
#include <cstring>

namespace {

// Resets the whole record, so every field not named in the mask goes to Windows as zero. cbSize
// has to be set again after the memset, because the menu calls reject a record with the wrong
// size.
void ClearInfo(MENUITEMINFOA& info, UINT mask)
{
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.fMask = mask;
}

const UINT kDisabledBits = MFS_DISABLED;  // disabled and grayed

}  // namespace

// ---- item properties

CMENUITEMPROPERTY& CMENUITEMPROPERTY::operator=(const CMENUITEMPROPERTY& other)
{
  // Copies only which menu and position this object refers to; the menu item itself is not
  // touched.
  m_Menu = other.m_Menu;
  m_Position = other.m_Position;
  return *this;
}

void CMENUITEMPROPERTY::Attach(CMENUITEMS* owner, int position)
{
  m_Menu = owner;
  // Without an owner the position is forced to -1, whatever was passed.
  m_Position = owner ? position : -1;
}

HMENU CMENUITEMPROPERTY::Handle() const { return m_Menu ? m_Menu->GetHandle() : nullptr; }

// The record is cleared even when the item is not valid. On success its mask stays set, so a
// setter can change one bit and hand the same record to SetInfo, which writes back only that
// field.
bool CMENUITEMPROPERTY::GetInfo(UINT mask, MENUITEMINFOA& info) const
{
  ClearInfo(info, mask);
  return IsValid() && GetMenuItemInfoA(Handle(), static_cast<UINT>(m_Position), TRUE, &info);
}

bool CMENUITEMPROPERTY::SetInfo(MENUITEMINFOA& info) const
{
  return IsValid() && SetMenuItemInfoA(Handle(), static_cast<UINT>(m_Position), TRUE, &info);
}

bool CMENUITEMCHECKED::Get() const
{
  MENUITEMINFOA info;
  return GetInfo(MIIM_STATE, info) && (info.fState & MFS_CHECKED) != 0;
}

bool CMENUITEMCHECKED::Set(bool checked)
{
  MENUITEMINFOA info;
  if (!GetInfo(MIIM_STATE, info)) return false;
  // Starts from the state just read, so the disabled and highlight bits survive a change of the
  // check mark.
  info.fState = checked ? (info.fState | MFS_CHECKED) : (info.fState & ~static_cast<UINT>(MFS_CHECKED));
  return SetInfo(info);
}

bool CMENUITEMENABLED::Get() const
{
  MENUITEMINFOA info;
  return GetInfo(MIIM_STATE, info) && (info.fState & kDisabledBits) == 0;
}

bool CMENUITEMENABLED::Set(bool enabled)
{
  MENUITEMINFOA info;
  if (!GetInfo(MIIM_STATE, info)) return false;
  // With the mask 3, a checked item (8) becomes 11 when disabled and 8 again when enabled.
  info.fState = enabled ? (info.fState & ~kDisabledBits) : (info.fState | kDisabledBits);
  return SetInfo(info);
}

bool CMENUITEMRIGHTODER::Get() const
{
  MENUITEMINFOA info;
  return GetInfo(MIIM_FTYPE, info) && (info.fType & MFT_RIGHTJUSTIFY) != 0;
}

bool CMENUITEMRIGHTODER::Set(bool right)
{
  MENUITEMINFOA info;
  if (!GetInfo(MIIM_FTYPE, info)) return false;
  // MIIM_FTYPE covers the type bits alone, so the item keeps its text.
  info.fType = right ? (info.fType | MFT_RIGHTJUSTIFY) : (info.fType & ~static_cast<UINT>(MFT_RIGHTJUSTIFY));
  return SetInfo(info);
}

const char* CMENUITEMSTRING::Get() const
{
  // One buffer serves every menu string, so the next read overwrites the text returned here.
  // Longer text is cut to 511 characters.
  static char buffer[512];
  buffer[0] = '\0';
  if (!IsValid()) return nullptr;
  const int copied = GetMenuStringA(Handle(), static_cast<UINT>(m_Position), buffer, sizeof buffer, MF_BYPOSITION);
  // An item with no text, such as a separator, gives null just like a failed read.
  return copied > 0 ? buffer : nullptr;
}

bool CMENUITEMSTRING::Set(const char* text)
{
  MENUITEMINFOA info;
  if (!text || !GetInfo(MIIM_FTYPE, info)) return false;
  // The item becomes a text item; its other type bits (right-justified, breaks) stay.
  info.fMask = MIIM_FTYPE | MIIM_STRING;
  info.fType &= ~static_cast<UINT>(MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW);
  info.dwTypeData = const_cast<char*>(text);
  info.cch = static_cast<UINT>(std::strlen(text));
  return SetInfo(info);
}

int CMENUITEMID::Get() const
{
  if (!IsValid()) return -1;
  // GetMenuItemID returns 0xFFFFFFFF for an item that opens a submenu, which the cast turns into
  // -1, the same value as for an invalid item.
  return static_cast<int>(GetMenuItemID(Handle(), m_Position));
}

ULONG_PTR CMENUITEMTAG::Get() const
{
  MENUITEMINFOA info;
  // A stored tag of 0 cannot be told from a failed read.
  return GetInfo(MIIM_DATA, info) ? info.dwItemData : 0;
}

bool CMENUITEMTAG::Set(ULONG_PTR value)
{
  MENUITEMINFOA info;
  ClearInfo(info, MIIM_DATA);
  info.dwItemData = value;
  return SetInfo(info);
}

// ---- item

CMENUITEM::CMENUITEM(const CMENUITEM& other) : CMENUITEMPROPERTY(other) { Attach(other.m_Menu, other.m_Position); }

CMENUITEM& CMENUITEM::operator=(const CMENUITEM& other)
{
  Attach(other.m_Menu, other.m_Position);
  return *this;
}

void CMENUITEM::Attach(CMENUITEMS* owner, int position)
{
  CMENUITEMPROPERTY::Attach(owner, position);
  CMENUITEMPROPERTY* members[] = {&m_Checked, &m_Enabled, &m_RightOrder, &m_String, &m_Id, &m_Tag};
  // Each property keeps its own owner and position, so all of them must be moved together with the
  // item.
  for (CMENUITEMPROPERTY* member : members) member->Attach(owner, position);
}

bool CMENUITEM::Insert(const char* text, UINT id)
{
  if (!IsValid() || !text) return false;
  MENUITEMINFOA info;
  ClearInfo(info, MIIM_ID | MIIM_TYPE);
  info.wID = id;
  if (std::strcmp(text, "-") == 0) {
    info.fType = MFT_SEPARATOR;
  } else {
    info.fType = MFT_STRING;
    info.dwTypeData = const_cast<char*>(text);
    info.cch = static_cast<UINT>(std::strlen(text));
  }
  // Goes in before the item now at this position; that one and those after it move down by one.
  return InsertMenuItemA(Handle(), static_cast<UINT>(m_Position), TRUE, &info) != 0;
}

// DeleteMenu also destroys a submenu the item opens.
bool CMENUITEM::Delete() { return IsValid() && DeleteMenu(Handle(), static_cast<UINT>(m_Position), MF_BYPOSITION); }

bool CMENUITEM::SetSubMenu(const CMENUITEMS& menu)
{
  MENUITEMINFOA info;
  ClearInfo(info, MIIM_SUBMENU);
  info.hSubMenu = menu.GetHandle();
  return SetInfo(info);
}

// ---- menus

int CMENUITEMCOUNT::Get() const
{
  if (!IsValid() || !m_Menu->GetHandle()) return 0;
  const int count = GetMenuItemCount(m_Menu->GetHandle());
  // GetMenuItemCount returns -1 on failure; as 0 it makes the loops over the items do nothing.
  return count > 0 ? count : 0;
}

CMENUITEMS::CMENUITEMS() { m_Count.Attach(this); }

bool CMENUITEMS::Append(const char* text, UINT id)
{
  // The menu is created on the first append; if that fails, the next append tries again.
  if (!m_Handle) m_Handle = CreateMenu();
  return m_Handle && AppendMenuA(m_Handle, MF_STRING, id, text);
}

bool CPOPUPMENUITEMS::Append(const char* text, UINT id)
{
  // A popup needs CreatePopupMenu, since CreateMenu makes a menu bar.
  if (!m_Handle) m_Handle = CreatePopupMenu();
  return m_Handle && AppendMenuA(m_Handle, MF_STRING, id, text);
}

CMENUITEM CMENUITEMS::GetItem(int position)
{
  CMENUITEM item;
  // The item remembers a position, so inserting or deleting before it makes it refer to a
  // different entry.
  if (position >= 0 && position < m_Count.Get()) item.Attach(this, position);
  return item;
}

CMENUITEM CMENUITEMS::FindById(int id)
{
  const int count = m_Count.Get();
  for (int i = 0; i < count; ++i) {
    CMENUITEM item = GetItem(i);
    // Searches this menu level only and returns the first match.
    if (item.m_Id.Get() == id) return item;
  }
  return CMENUITEM();
}

CMENUITEM CMENUITEMS::FindByString(const char* text)
{
  const int count = m_Count.Get();
  if (!text) return CMENUITEM();
  for (int i = 0; i < count; ++i) {
    CMENUITEM item = GetItem(i);
    const char* itemText = item.m_String.Get();
    if (itemText && std::strcmp(itemText, text) == 0) return item;
  }
  return CMENUITEM();
}

void CMENUITEMS::Clear()
{
  if (!m_Handle) return;
  // Runs from the last item down, because each deletion shifts the later positions; the emptied
  // menu keeps its handle.
  for (int i = m_Count.Get() - 1; i >= 0; --i) DeleteMenu(m_Handle, static_cast<UINT>(i), MF_BYPOSITION);
}
