/*
 * Edits menu items and binds scripts to them for the groups that derive from it. The item handlers
 * find their target through ItemArgument; AddItem keeps a script's name in m_ScriptNames, and
 * ItemScript later loads the script by that name. The deriving group must set m_Menus and m_Choice
 * before a handler runs, as they are used without a null check.
 */
#include "commands/menu/MenuItemCommand.h"
#include "game/ErrorReport.h"
#include "script/Script.h"

bool CMENUITEMCOMMAND::MenuArgument(int i, int& menu) const
{
  menu = GetArgInt(i);
  return CheckArgumentRange(0, kScriptMenus, menu, i + 1);
}

// True promises only a valid menu number. With a bad position the item stays detached, which
// AddItem and GetText detect with IsValid.
bool CMENUITEMCOMMAND::ItemArgument(CMENUITEM& item, int& menu, int& place)
{
  if (!MenuArgument(0, menu)) return false;
  place = GetArgInt(1);
  CMENUITEMS& menus = m_Menus[menu];
  if (CheckArgumentRange(0, menus.m_Count.Get(), place, 2)) item = menus.GetItem(place);
  return true;
}

int CMENUITEMCOMMAND::AddItem()
{
  CMENUITEM item;
  int menu = 0, place = 0;
  if (!ItemArgument(item, menu, place)) return resultCode;
  if (item.IsValid()) {
    const char* name = script->FormatArgument(2);
    // The key leaves out m_IdBase: with 64 items per menu, menu 2, position 3 gives 2 x 64 + 3 =
    // 131.
    const int key = MenuItemId(menu, place);
    if (!name || !*name) {
      m_ScriptNames.erase(key);
    } else {
      LoadScript(script, name);  // a name that cannot be loaded is reported now
      m_ScriptNames[key] = name;
    }
  }
  *m_Choice = kNoChoice;
  return resultCode;
}

CSCRIPT* CMENUITEMCOMMAND::ItemScript(int menu, int item)
{
  const auto found = m_ScriptNames.find(MenuItemId(menu, item));
  if (found == m_ScriptNames.end()) return nullptr;
  return LoadScript(nullptr, found->second.c_str());
}

int CMENUITEMCOMMAND::AttachSubmenu()
{
  CMENUITEM item;
  int menu = 0, place = 0, sub = 0;
  if (!ItemArgument(item, menu, place) || !MenuArgument(2, sub)) return resultCode;
  item.SetSubMenu(m_Menus[sub]);
  return resultCode;
}

bool CMENUITEMCOMMAND::AppendText(int& menu)
{
  if (!MenuArgument(0, menu)) return false;
  CMENUITEMS& menus = m_Menus[menu];
  // The count is also the position the new item will take. In menu 0 a 65th item would get 0 x 64
  // + 64 = 64, the id of the first item of menu 1.
  const int count = menus.m_Count.Get();
  // Past 64 items an id would name an item of the next menu.
  if (!CheckArgumentRange(0, kItemsPerMenu, count, 2)) return false;
  const char* text = GetArgText(1);
  return menus.Append(text ? text : "", static_cast<UINT>(m_IdBase + MenuItemId(menu, count)));
}

int CMENUITEMCOMMAND::Check()
{
  CMENUITEM item;
  int menu = 0, place = 0;
  if (ItemArgument(item, menu, place)) item.m_Checked.Set(GetArgBool(2));
  return resultCode;
}

int CMENUITEMCOMMAND::Enable()
{
  CMENUITEM item;
  int menu = 0, place = 0;
  if (ItemArgument(item, menu, place)) item.m_Enabled.Set(GetArgBool(2));
  return resultCode;
}

int CMENUITEMCOMMAND::GetText()
{
  CMENUITEM item;
  int menu = 0, place = 0;
  if (!ItemArgument(item, menu, place)) return resultCode;
  // The variable is emptied for a detached item, so no old text is left in it.
  if (CSTRING* target = GetArgStringPtr(2)) {
    const char* text = item.IsValid() ? item.m_String.Get() : nullptr;
    *target = text ? text : "";
  }
  return resultCode;
}

int CMENUITEMCOMMAND::SetText()
{
  CMENUITEM item;
  int menu = 0, place = 0;
  if (!ItemArgument(item, menu, place)) return resultCode;
  const char* text = GetArgText(2);
  item.m_String.Set(text ? text : "");
  return resultCode;
}
