// The player's settings sheet "設定" (the menu's command 2): the pages that the menu and page
// flags of halvo.hvi ask for, and what the pages hand to the script thread.
#pragma once
#include <windows.h>

// The menu and page flags (section c of halvo.hvi) that the sheet and its pages read.
enum SETTINGSFLAG : int {
  SETTINGS_SCREEN_PAGE = 5,
  SETTINGS_SCREEN_MODE = 6,
  SETTINGS_SCREEN_EFFECT = 7,
  SETTINGS_SCREEN_CURSOR = 8,  // both cursor pairs, beside their own flags
  SETTINGS_SCREEN_CURSOR_BITMAP = 9,
  SETTINGS_SCREEN_CURSOR_AUTOMOVE = 10,
  SETTINGS_SCREEN_COLOUR = 11,
  SETTINGS_VOLUME_PAGE = 12,
  SETTINGS_TEXT_PAGE = 13,
  SETTINGS_KEYASSIGN_PAGE = 14,
  SETTINGS_GAMEVERSION_PAGE = 15,
  SETTINGS_VERSION_PAGE = 16,
};

// The sheet's caption.
extern const char kSettingsCaption[];  // "設定"

// UI thread: shows the sheet modally, with the game's input paused; nothing when no page is
// enabled (such a sheet could not be closed).
void OpenSettingsSheet();

// Script thread, from the run loop: what the pages changed (g_SettingsChanges).
void ApplySettingsChanges();

// Sets the run loop's hook to ApplySettingsChanges.
void RegisterSettingsHooks();
