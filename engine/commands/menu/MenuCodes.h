// The statement codes of command group 23, the menu bar that scripts build. Header-only: the game
// writer and the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define MENU_COMMAND_LIST(X)                                                  \
  X(CMD_MENU_ADD_ITEM, 0x1700, MenuAddItem, AddItem, false)                   \
  X(CMD_MENU_ATTACH_SUBMENU, 0x1701, MenuAttachSubmenu, AttachSubmenu, false) \
  X(CMD_MENU_ADD_TEXT, 0x1702, MenuAddText, AddText, false)                   \
  X(CMD_MENU_CHECK, 0x1703, MenuCheck, Check, false)                          \
  X(CMD_MENU_ENABLE, 0x1704, MenuEnable, Enable, false)                       \
  X(CMD_MENU_GET_CHOSEN, 0x1705, MenuGetChosen, GetChosen, false)             \
  X(CMD_MENU_GET_TEXT, 0x1706, MenuGetText, GetText, false)                   \
  X(CMD_MENU_SET_TEXT, 0x1707, MenuSetText, SetText, false)

enum MENUCODE : int32_t { MENU_COMMAND_LIST(COMMAND_CODE) };
