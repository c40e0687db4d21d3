/*
 * Defines the item lists of the script menus, kScriptMenus of them.
 */
#include "MenuItems.h"

CMENUITEMS g_MenuItems[kScriptMenus];
