// The statement codes of command group 7, the system commands. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table. 0x0705,
// 0x0706, 0x0708 and 0x0717 are no statements.
#define SYSTEM_COMMAND_LIST(X)                                                              \
  X(CMD_SYSTEM_SET_FLAG_A, 0x0703, SystemSetFlagA, SystemSetFlagA, false)                   \
  X(CMD_SYSTEM_GET_FLAG_A, 0x0704, SystemGetFlagA, SystemGetFlagA, false)                   \
  X(CMD_SET_WINDOW_CAPTION, 0x0707, SetWindowCaption, SetWindowCaption, false)              \
  X(CMD_SYSTEM_EXIT, 0x0709, SystemExit, SystemExit, false)                                 \
  X(CMD_SYSTEM_QUIT_REQUEST, 0x070a, SystemQuitRequest, SystemQuitRequest, false)           \
  X(CMD_SYSTEM_LOCK, 0x070b, SystemLock, SystemLock, false)                                 \
  X(CMD_SYSTEM_UNLOCK, 0x070c, SystemUnlock, SystemUnlock, false)                           \
  X(CMD_SYSTEM_NOP, 0x070d, SystemNop, SystemNop, false)                                    \
  X(CMD_SYSTEM_GET_FOLDER, 0x070e, SystemGetFolder, SystemGetFolder, false)                 \
  X(CMD_SYSTEM_SET_FULL_SCREEN, 0x070f, SystemSetFullScreen, SystemSetFullScreen, false)    \
  X(CMD_SYSTEM_IS_FULL_SCREEN, 0x0710, SystemIsFullScreen, SystemIsFullScreen, false)       \
  X(CMD_SYSTEM_GET_TIME, 0x0711, SystemGetTime, SystemGetTime, false)                       \
  X(CMD_OPEN_SYSTEM_SCREEN, 0x0712, OpenSystemScreen, OpenSystemScreen, false)              \
  X(CMD_DEBUG_BREAK_IN, 0x0713, DebugBreakIn, DebugBreakIn, false)                          \
  X(CMD_DEBUG_TRACE, 0x0714, DebugTrace, DebugTrace, false)                                 \
  X(CMD_SYSTEM_NOP2, 0x0715, SystemNop2, SystemNop2, false)                                 \
  X(CMD_SYSTEM_GET_COMMAND_LINE, 0x0716, SystemGetCommandLine, SystemGetCommandLine, false) \
  X(CMD_IS_DEBUG_MODE, 0x0718, IsDebugMode, IsDebugMode, false)                             \
  X(CMD_GET_SAVE_SCREEN_SLOT, 0x0719, GetSaveScreenSlot, GetSaveScreenSlot, false)          \
  X(CMD_GET_LOAD_SCREEN_SLOT, 0x071a, GetLoadScreenSlot, GetLoadScreenSlot, false)          \
  X(CMD_WINDOW_MINIMIZE, 0x071b, WindowMinimize, WindowMinimize, false)                     \
  X(CMD_SELECT_DIALOG, 0x071c, SelectDialog, SelectDialog, false)                           \
  X(CMD_FILE_DIALOG, 0x071d, FileDialog, FileDialog, false)                                 \
  X(CMD_IS_WINDOW_MINIMIZED, 0x071e, IsWindowMinimized, IsWindowMinimized, false)           \
  X(CMD_DEBUG_STEP_ON, 0x071f, DebugStepOn, DebugStepOn, false)                             \
  X(CMD_DEBUG_STEP_OFF, 0x0720, DebugStepOff, DebugStepOff, false)                          \
  X(CMD_DEBUG_SET_TRACE, 0x0721, DebugSetTrace, DebugSetTrace, false)                       \
  X(CMD_IS_QUIT_REQUESTED, 0x0722, IsQuitRequested, IsQuitRequested, false)

// Expands SYSTEM_COMMAND_LIST through COMMAND_CODE, so the codes and the table in
// SystemCommand.cpp come from the same rows and cannot drift apart. The high byte of a code is the
// group and the low byte the command within it: 0x0722 is group 7, command 0x22. The 28 rows run
// from 0x0703 to 0x0722 with four gaps, and since each row spells out its number, a gap must stay
// a gap: moving a later code down into it would change what already written statements mean. The
// fixed int32_t type keeps a code at 32 bits wherever it is stored.
enum SYSTEMCODE : int32_t { SYSTEM_COMMAND_LIST(COMMAND_CODE) };
