// The numbered window requests: WM_USER to the game window with the number in wParam, by which
// the script thread asks the UI thread for work that needs the window. The message-box requests
// (2, 3, 4) and their records stand with the boxes (BoxRequest.h); this is the UI thread's side of
// every request.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>
#include "host/BoxRequest.h"

// Request 19: the window frame after a change out of full screen. 20 and above do nothing.
enum : int { REQUEST_RESTOREFRAME = 19, REQUEST_LAST = 19 };

// Menu-bar commands of the engine itself.
enum { kCommandScreenshot = 1, kCommandSettings = 2, kCommandQuit = 5, kCommandSave = 100, kCommandLoad = 101,
       kCommandShowDebugger = 10029 };

// Set by the UI thread while the popup menu of request 11 is shown.
extern std::atomic<int32_t> g_PopupMenuShown;

// UI thread: runs request `number`; 12, 13 and numbers above 19 do nothing.
void HandleWindowRequest(int number, LPARAM lParam);
// Request 0: the start-up sequence, then the script thread (or the end, when another instance
// of the game is running), then the one-second frame timer.
void StartScriptThread();
// Request 19 and the frame timer: the window's frame, client size and place when windowed.
void RestoreMainWindowFrame();
// Request 18: between window and full screen. A refused desktop mode is reported and the game
// goes on; any other failure is reported and ends the process with exit code -1.
void ChangeDisplay();
void EndAfterFailedDisplayChange();
