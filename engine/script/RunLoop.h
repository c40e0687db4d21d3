// The run loop: executes a script statement by statement until it ends, switches to another
// script or the program stops, serving between statements the display change, the quit request,
// stop-all, the scripts of chosen menu and popup items and of the save and load screen, the
// debugger and the profiler.
#pragma once
#include <atomic>
#include <cstdint>
#include "core/cString.h"
#include "system/cThread.h"
#include "bridge/SharedState.h"

class CSCRIPT;

// The script thread; its run flag is the interpreter's running flag.
extern CTHREAD g_ScriptThread;

extern std::atomic<int32_t> g_ProfilerOn;
// The script and position to continue in after a switch (COMMAND_SWITCH).
extern CSCRIPT* g_PendingScript;
extern int32_t g_PendingPosition;
// The end-call function of the settings: run instead of the quit question when not empty.
extern CSTRING g_EndCallFunction;

// Where the run loop finds the script of a chosen item (set by the menu and popup commands);
// null: no item has a script.
typedef CSCRIPT* (*ITEMSCRIPTLOOKUP)(int menu, int item);
extern ITEMSCRIPTLOOKUP g_MenuItemScript;
extern ITEMSCRIPTLOOKUP g_PopupItemScript;

bool IsRunning();

// Runs the script from its current position: COMMAND_END it ended, COMMAND_STOP the program
// stops, COMMAND_SWITCH continue in g_PendingScript.
int RunScript(CSCRIPT* script);

bool IsSystemLocked();
bool ApplyPendingDisplayChange();
// True: the loop makes another pass before it runs a statement.
bool CheckQuitRequest();
int RunPopupItemScript(CSCRIPT* script);
int RunMenuItemScript(CSCRIPT* script);
// The save or load script a slot button of the save and load screen handed over
// (g_SaveScreen.script), run on this thread; told back as SCRIPT_RAN.
int RunSaveScreenScript(CSCRIPT* script);
void DebuggerStatementHook(CSCRIPT* script);
void ProfilerEnter(CSCRIPT* script);
void ProfilerLeave(CSCRIPT* script, int result);

// UI thread, from the procedures of the modal dialogs: after the screen was erased, shows the
// current frame again (unless a movie plays) and lets the text-input boxes repaint themselves.
void RepaintScreenAfterErase();
extern bool (*g_MoviePlaying)();      // set by the movie player; null: none plays
extern void (*g_RepaintEditBoxes)();  // set by the text-input boxes; null: none exist

// The end-call function while the quit check runs it, or null. (The menu and popup scripts are
// not tracked here.)
CSCRIPT* GetEndCallRunning();

extern const char kCallStackOverflowMessage[];  // "スタックオーバーフロー(CallStack)"
extern const char kEndCallLoadMessage[];        // "終了呼び出し関数のﾛｰﾄﾞに失敗しました。"
extern const char kNegativePositionMessage[];
