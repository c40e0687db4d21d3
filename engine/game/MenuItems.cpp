#include "game/MenuItems.h"

CMENUITEMS g_MenuItems[kScriptMenus];
