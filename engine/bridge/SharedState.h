// Every flag that the window (UI) thread and the script thread both touch, each one atomic word,
// with who writes it and who reads it. Nothing else guards them: each is read and written whole,
// and a flag that is tested and cleared is taken in one exchange.
#pragma once
#include <atomic>
#include <cstdint>

// Values of g_MenuChoice and g_PopupChoice besides an item id.
constexpr int kNoChoice = -1;
constexpr int kMenuBrowsing = -2;  // g_MenuChoice only: a menu is open, nothing chosen yet

// 1 while a box, dialog, the settings sheet or a menu of the window is open.
// Writer: UI thread (WM_INITMENU, the boxes and dialogs, WM_COMMAND, button releases, activation).
// Reader: script thread (input commands: no input is taken while it is set).
extern std::atomic<int32_t> g_InputPaused;

// The player asked to end the game. Writer: UI thread (WM_CLOSE, the menu's quit), 1.
// Reader: script thread (the run loop's quit check), which clears it.
extern std::atomic<int32_t> g_QuitRequest;

// Stop every script. Writer: script thread (the system command's stop). Reader: the run loop.
extern std::atomic<int32_t> g_StopAll;

// The window's background was to be erased. Writer: UI thread (WM_ERASEBKGND).
// Reader: the repaint after an erase (the dialog procedures, UI thread), which clears it.
extern std::atomic<int32_t> g_EraseRepaint;

// The id of the last chosen menu-bar item (kMenuBrowsing while a menu is open) and popup item,
// kNoChoice none. Writer: UI thread (WM_COMMAND, WM_MENUSELECT; the start-up sets kNoChoice).
// Reader: script thread (the run loop's menu and popup hooks, the menu and popup commands),
// which clears them.
extern std::atomic<int32_t> g_MenuChoice;
extern std::atomic<int32_t> g_PopupChoice;

// The client position of the last mouse move, x in the low and y in the high 16 bits (the
// message's own word), so that both always come from the same move. Writer: UI thread
// (WM_MOUSEMOVE). Reader: script thread (the button groups).
extern std::atomic<uint32_t> g_MousePosition;
inline int MousePositionX(uint32_t position) { return static_cast<int>(position & 0xFFFF); }
inline int MousePositionY(uint32_t position) { return static_cast<int>(position >> 16); }

// The wheel turned forward or backward since the last test. Writer: UI thread (WM_MOUSEWHEEL),
// 1. Reader: script thread (the input commands' wheel tests, the run loop after a menu or popup
// script), which takes them with TakeWheelFlag.
extern std::atomic<int32_t> g_WheelForward;
extern std::atomic<int32_t> g_WheelBackward;
inline bool TakeWheelFlag(std::atomic<int32_t>& flag) { return flag.exchange(0) != 0; }

// On (1) while a script with the system-lock mark runs. Writer: script thread (the run loop, the
// start-up script's end). Readers: script thread (the run loop, the commands that need the lock).
extern std::atomic<int32_t> g_SystemLock;

// The display is to change between window and full screen. Writer: UI thread (the settings
// sheet), 1. Reader: script thread (the run loop), which clears it and asks the UI thread for the
// change (REQUEST_DISPLAYCHANGE).
extern std::atomic<int32_t> g_DisplayChangePending;

// The next frame shown is to be captured: CAPTURE_NONE, CAPTURE_THUMBNAIL or CAPTURE_SCREENSHOT.
// Writer: UI thread (the menu's screenshot, the save screen). Reader: script thread (the screen
// present), which takes it in one exchange.
enum CAPTUREREQUEST : int32_t { CAPTURE_NONE = 0, CAPTURE_THUMBNAIL = 1, CAPTURE_SCREENSHOT = 2 };
extern std::atomic<int32_t> g_CaptureRequest;

// The save and load screen (the menu's save and load items, and OpenSystemScreen 5 and 6).
// Writers: script thread (state ASKED before it posts the screen's command, IDLE once it took
// the close; the slot once it read it); UI thread (OPEN and CLOSED for a screen asked by a script,
// the mode, the chosen slot). Each change is followed by g_RequestChannel.Notify(), so that a
// waiting script wakes at once; CLOSED stays until the script took it, so a screen opened and
// closed between two of its passes is still seen.
struct SAVESCREENSTATE {
  enum STATE : int32_t { IDLE = 0, ASKED = 1, OPEN = 2, CLOSED = 3 };
  std::atomic<int32_t> state{IDLE};
  std::atomic<int32_t> saving{0};  // 1: last opened for saving, 0: for loading
  std::atomic<int32_t> slot{-1};   // the slot chosen there, 0-49; -1 none
  // The save or load script a slot button hands to the script thread, which runs it before its
  // next statement: HANDED by the UI thread, RUNNING and then RAN by the run loop (RAN also when
  // the game has no such script), IDLE again once the screen took it and closed.
  enum SCRIPTSTATE : int32_t { SCRIPT_IDLE = 0, SCRIPT_HANDED = 1, SCRIPT_RUNNING = 2, SCRIPT_RAN = 3 };
  std::atomic<int32_t> script{SCRIPT_IDLE};
};
extern SAVESCREENSTATE g_SaveScreen;
