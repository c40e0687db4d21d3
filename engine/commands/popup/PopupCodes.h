// The statement codes of command group 22, the popup menus that scripts build. Header-only: the
// game writer and the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define POPUP_COMMAND_LIST(X)                                                   \
  X(CMD_POPUP_ADD_ITEM, 0x1600, PopupAddItem, AddItem, false)                   \
  X(CMD_POPUP_ATTACH_SUBMENU, 0x1601, PopupAttachSubmenu, AttachSubmenu, false) \
  X(CMD_POPUP_ADD_TEXT, 0x1602, PopupAddText, AddText, false)                   \
  X(CMD_POPUP_CHECK, 0x1603, PopupCheck, Check, false)                          \
  X(CMD_POPUP_ENABLE, 0x1604, PopupEnable, Enable, false)                       \
  X(CMD_POPUP_SHOW, 0x1605, PopupShow, Show, false)                             \
  X(CMD_POPUP_GET_CHOSEN, 0x1606, PopupGetChosen, GetChosen, false)             \
  X(CMD_POPUP_GET_TEXT, 0x1607, PopupGetText, GetText, false)                   \
  X(CMD_POPUP_SET_TEXT, 0x1608, PopupSetText, SetText, false)

enum POPUPCODE : int32_t { POPUP_COMMAND_LIST(COMMAND_CODE) };
