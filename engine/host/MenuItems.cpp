/*
 * Defines the fixed table of script menus, which lasts the whole run.
 */
#include "host/MenuItems.h"

CMENUITEMS g_MenuItems[kScriptMenus];
