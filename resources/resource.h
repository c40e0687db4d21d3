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

// The settings sheet's pages (dialog templates) and their controls. Ids repeat between pages:
// each page names its own.
#define IDD_VERSIONPAGE 102
#define IDD_SCREENPAGE 104
#define IDD_VOLUMEPAGE 105
#define IDD_TEXTPAGE 107
#define IDD_KEYASSIGNPAGE 108
#define IDD_GAMEVERSIONPAGE 131
// Screen page.
#define IDC_SCREEN_RED 1004
#define IDC_SCREEN_ALPHA 1005
#define IDC_SCREEN_GREEN 1006
#define IDC_SCREEN_BLUE 1007
#define IDC_SCREEN_BITMAP_ON 1094
#define IDC_SCREEN_BITMAP_OFF 1095
#define IDC_SCREEN_AUTOMOVE_ON 1096
#define IDC_SCREEN_AUTOMOVE_OFF 1097
#define IDC_SCREEN_WINDOW 1098
#define IDC_SCREEN_FULLSCREEN 1099
#define IDC_SCREEN_QUALITY 1100
#define IDC_SCREEN_SPEED 1101
// Volume page: a slider and a box per line.
#define IDC_VOLUME_MASTER 1005
#define IDC_VOLUME_WAVE 1008
#define IDC_VOLUME_STREAM 1009
#define IDC_VOLUME_CD 1010
#define IDC_VOLUME_SOUND 1011
#define IDC_VOLUME_VOICE 1012
#define IDC_VOLUME_MASTER_MUTE 1013
#define IDC_VOLUME_WAVE_MUTE 1014
#define IDC_VOLUME_CD_MUTE 1015
#define IDC_VOLUME_STREAM_OFF 1016
#define IDC_VOLUME_SOUND_OFF 1017
#define IDC_VOLUME_VOICE_OFF 1018
// Text page: the six speed radios, slowest first, are consecutive.
#define IDC_TEXT_AUTOSKIP 1013
#define IDC_TEXT_SKIPREAD 1014
#define IDC_TEXT_SKIPTOCHOICE 1015
#define IDC_TEXT_FONT 1016
#define IDC_TEXT_SPEED0 1094
#define IDC_TEXT_SPEED1 1095
#define IDC_TEXT_SPEED2 1096
#define IDC_TEXT_SPEED3 1097
#define IDC_TEXT_SPEED4 1098
#define IDC_TEXT_SPEED5 1099
// Key and joystick assignment page.
#define IDC_KEYASSIGN_KEY 1016
#define IDC_KEYASSIGN_JOYSTICK 1017
#define IDC_KEYASSIGN_LIST 1093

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
