// The script thread: runs the start-up script, the start script and the scripts it switches to,
// then the end script, and asks the UI thread to shut down.
#pragma once
#include <atomic>
#include "script/RunLoop.h"

// What the program ends with: 0, or -1 when the game could not be run (no start script).
extern std::atomic<int> g_ExitCode;

// The thread function: 1 after a normal end, 0 when there is no start script.
unsigned __stdcall ScriptThreadMain(void* argument);
void RunStartupScript();
void RunEndScript();
