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
