// Resource identifiers shared by the resource script and the engine.
#pragma once

// Commands of the engine's own menu bar (WM_COMMAND ids); the debugger's accelerator binds
// Alt+2 to IDM_SHOWDEBUGGER.
#define IDM_FILE 0
#define IDM_SCREENSHOT 1
#define IDM_SETTINGS 2
#define IDM_QUIT 5
#define IDM_SAVE 100
#define IDM_LOAD 101
#define IDM_SHOWDEBUGGER 10029

// The save and load screen: an empty frame its procedure fills.
#define IDD_SAVELOAD 126

// The image-save dialog.
#define IDD_IMAGESAVE 129
#define IDC_IMAGESAVE_FOLDER 1001
#define IDC_IMAGESAVE_WALLPAPER 1013
#define IDC_IMAGESAVE_POSITION 1017
#define IDC_IMAGESAVE_BROWSE 1088

// The selection dialog.
#define IDD_SELECT 130
#define IDC_SELECT_LIST 1016
