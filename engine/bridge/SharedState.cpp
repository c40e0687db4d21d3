/*
 * Defines the shared words with their values at rest: zero for most, but kNoChoice (-1) for the
 * menu and popup choices, so that 0 does not read as a choice.
 */
#include "bridge/SharedState.h"

std::atomic<int32_t> g_InputPaused{0};
std::atomic<int32_t> g_QuitRequest{0};
std::atomic<int32_t> g_StopAll{0};
std::atomic<int32_t> g_EraseRepaint{0};
std::atomic<int32_t> g_MenuChoice{kNoChoice};
std::atomic<int32_t> g_PopupChoice{kNoChoice};
std::atomic<uint32_t> g_MousePosition{0};
std::atomic<int32_t> g_WheelForward{0};
std::atomic<int32_t> g_WheelBackward{0};
std::atomic<int32_t> g_SystemLock{0};
std::atomic<int32_t> g_DisplayChangePending{0};
std::atomic<int32_t> g_CaptureRequest{CAPTURE_NONE};
SAVESCREENSTATE g_SaveScreen;
SETTINGSCHANGES g_SettingsChanges;
