/*
 * Gives the menu tables their storage, one entry per menu number.
 */
#include "game/MenuItems.h"

CMENUITEMS g_MenuItems[kScriptMenus];
CPOPUPMENUITEMS g_PopupMenuItems[kScriptMenus];
