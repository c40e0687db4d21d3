// The menus that scripts build: menu 0 is the window's menu bar, menu 1 the pop-up under its
// first item. A menu-bar item's command id is menu x 64 + item.
#pragma once
#include "window/cMenu.h"

constexpr int kScriptMenus = 256;
extern CMENUITEMS g_MenuItems[kScriptMenus];
