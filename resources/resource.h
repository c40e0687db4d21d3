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

// The debugger window: dialog, menu, accelerators (Alt+2 on the game window) and its commands.
#define IDD_DEBUGGER 115
#define IDR_DEBUGGER_ACCELERATORS 117
#define IDR_DEBUGGER_MENU 118
#define IDM_DEBUG_STEP_IN 10030
#define IDM_DEBUG_STEP_OVER 10031
#define IDM_DEBUG_STEP_OUT 10032
#define IDM_DEBUG_BREAK 10033
#define IDM_DEBUG_RUN 10034
#define IDM_DEBUG_STOP 10035
#define IDS_DEBUG_RUN 10037
#define IDS_DEBUG_BREAK 10038
#define IDS_DEBUG_STEP_IN 10039
#define IDS_DEBUG_STEP_OVER 10040
#define IDS_DEBUG_STEP_OUT 10041
#define IDS_DEBUG_ADD_BREAKPOINT 10042
#define IDM_DEBUG_DOCK_RIGHT 10046
#define IDM_DEBUG_DOCK_BELOW 10047
#define IDM_DEBUG_AUTO_MODE 10051
#define IDM_DEBUG_PROFILER 10063
#define IDM_DEBUG_MICRO_TIME 10064
#define IDM_DEBUG_REGISTER_POSITION 10065
#define IDM_DEBUG_CLEAR_PROFILER 10066
#define IDM_DEBUG_SPRITE 10077
#define IDM_DEBUG_SOUND 10078
#define IDM_DEBUG_INT 10080
#define IDM_DEBUG_BOOL 10081
#define IDM_DEBUG_FLOAT 10082
#define IDM_DEBUG_STRING 10083
#define IDM_DEBUG_LISTSTRING 10084
#define IDM_DEBUG_RECT 10085
#define IDM_DEBUG_RECTLIST 10086
#define IDM_DEBUG_MARK_ALL 10090
#define IDM_DEBUG_UNMARK_ALL 10091
#define IDM_DEBUG_BUTTON 10092
#define IDM_DEBUG_HEX 10094
#define IDM_DEBUG_REFRESH 10096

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
