// What the menu-bar group and the popup group share: 256 menus of at most 64 items each, a script
// bound to an item by name, the items' check marks, enabled states and texts. Each group derives
// it with its own menus, its id base and its choice.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include "game/MenuItems.h"
#include "script/Command.h"

class CSCRIPT;

class CMENUITEMCOMMAND : public CCOMMAND {
public:
  // Argument 0 the menu, 1 the position; the statement's handlers, each COMMAND_DONE.
  int AddItem();        // 2.. the function's name; empty unbinds
  int AttachSubmenu();  // 2 the menu hung under the item
  int Check();          // 2 bool
  int Enable();         // 2 bool
  int GetText();        // 2 string variable
  int SetText();        // 2 text

  // The script bound to the item, loaded again by name when the script list let it go; null
  // when the item has none.
  CSCRIPT* ItemScript(int menu, int item);

protected:
  // The item's text appended to menu argument 0 with the id of its place; false when the menu
  // number is out of range or the menu is full (reported), nothing appended then.
  bool AppendText(int& menu);

  CMENUITEMS* m_Menus = nullptr;
  int m_IdBase = 0;
  std::atomic<int32_t>* m_Choice = nullptr;

private:
  // Menu argument i with its range check (argument number i + 1); false: nothing to do.
  bool MenuArgument(int i, int& menu) const;
  // The item at argument 1 of menu argument 0: a detached item when the position is out of range
  // and the player went on; false when the menu number is out of range.
  bool ItemArgument(CMENUITEM& item, int& menu, int& place);

  std::map<int, std::string> m_ScriptNames;  // by menu x kItemsPerMenu + position
};
