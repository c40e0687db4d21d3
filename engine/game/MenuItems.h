// The menus that scripts build: menu 0 is the window's menu bar, menu 1 the pop-up under its
// first item; and the popup menus, of which menu 0 is the one shown at the cursor.
#pragma once
#include "bridge/SharedState.h"
#include "window/cMenu.h"

constexpr int kScriptMenus = 256;
extern CMENUITEMS g_MenuItems[kScriptMenus];
extern CPOPUPMENUITEMS g_PopupMenuItems[kScriptMenus];

// Command ids of the items scripts add: menu x kItemsPerMenu + item on the menu bar, from
// kPopupIdBase up in the popup menus. The window procedure tells the two apart by the id alone.
constexpr int kItemsPerMenu = 64;
constexpr int kPopupIdBase = 0x4000;
constexpr int MenuItemId(int menu, int item) { return menu * kItemsPerMenu + item; }
constexpr int PopupItemId(int menu, int item) { return kPopupIdBase + MenuItemId(menu, item); }
constexpr bool IsPopupId(int id) { return id >= kPopupIdBase; }
// The menu and the item of a menu-bar or popup id.
constexpr int MenuOfId(int id) { return (IsPopupId(id) ? id - kPopupIdBase : id) / kItemsPerMenu; }
constexpr int ItemOfId(int id) { return (IsPopupId(id) ? id - kPopupIdBase : id) % kItemsPerMenu; }
