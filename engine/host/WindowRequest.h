// The UI thread's side of the numbered window requests (bridge/RequestCodes.h): the handlers the
// host puts into the request channel's table. The message-box requests and their records stand
// with the boxes (BoxRequest.h).
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>
#include "host/BoxRequest.h"
#include "bridge/RequestCodes.h"

class CWINDOWREQUEST;

// Set by the UI thread while the popup menu of REQUEST_POPUPMENU is shown.
extern std::atomic<int32_t> g_PopupMenuShown;

// Puts the host's handlers into the request channel's table (start-up).
void RegisterWindowRequestHandlers();
// UI thread, on WM_USER: runs request `number` through the channel's table; numbers above
// REQUEST_LAST do nothing.
void HandleWindowRequest(int number, LPARAM lParam);
// REQUEST_START: the start-up sequence, then the script thread (or the end, when another instance
// of the game is running), then the one-second frame timer.
void StartScriptThread();
// REQUEST_RESTOREFRAME and the frame timer: the window's frame, client size and place when windowed.
void RestoreMainWindowFrame();
// REQUEST_DISPLAYCHANGE: between window and full screen. A refused desktop mode is reported and the game
// goes on; any other failure is reported and ends the process with exit code -1.
void ChangeDisplay();
// The menu's save and load items and OpenSystemScreen 5 and 6: the save or load screen, its
// opening and closing told to a script that asked for it (g_SaveScreen).
void OpenSaveLoadScreen(bool saving);
void EndAfterFailedDisplayChange();
// REQUEST_CDPLAY: the CD player plays the request's track, repeating (the repeat flag decides at
// the track's end whether it plays again).
int32_t ServeCdPlay(CWINDOWREQUEST* request);
