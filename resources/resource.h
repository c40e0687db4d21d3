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

// The text dialog in three widths and the name dialog, with their controls.
#define IDD_INPUTDIALOG_WIDE 106
#define IDD_NAMEDIALOG 121
#define IDD_INPUTDIALOG_MEDIUM 122
#define IDD_INPUTDIALOG_NARROW 123
#define IDC_INPUTDIALOG_TEXT 1001
#define IDC_INPUTDIALOG_PROMPT 1003
#define IDC_NAMEDIALOG_FAMILY 1001
#define IDC_NAMEDIALOG_GIVEN 1076
// The labels have ids of their own: a static 0xFFFF (-1) is the mark of a message box.
#define IDC_NAMEDIALOG_FAMILYLABEL 1077
#define IDC_NAMEDIALOG_GIVENLABEL 1078
