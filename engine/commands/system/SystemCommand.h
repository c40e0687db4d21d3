// Command group 7: the engine as a whole: the system lock, quit and exit, caption, window and
// full-screen state, the local time, folders and command line, the save and load screen, the
// selection and folder dialogs, the effect setting and the debugger's break, stepping and trace.
#pragma once
#include <cstdint>
#include "commands/system/SystemCodes.h"
#include "script/Command.h"
#include "script/CommandTable.h"

// OpenSystemScreen may post its next command; 0 only while a save or load screen it opened is
// open. Script thread only.
extern bool g_SystemScreenReady;

// The menu commands OpenSystemScreen posts for which 0-6, as the menu's items send them.
constexpr int kSystemScreens = 7;
extern const int kSystemScreenCommands[kSystemScreens];
constexpr int kSaveScreen = 5;
constexpr int kLoadScreen = 6;

// Elements of local time SystemGetTime writes: year, month, day, day of week (0 Sunday), hour,
// minute, second, milliseconds.
constexpr int kTimeElements = 8;

extern const char kMinimizeInFullScreenMessage[];

class CSYSTEMCOMMAND : public CCOMMANDGROUP<CSYSTEMCOMMAND> {
public:
  // From SYSTEM_COMMAND_LIST.
  static const CCOMMANDTABLE<CSYSTEMCOMMAND>& Table();

  int SystemSetFlagA();
  int SystemGetFlagA();
  int SetWindowCaption();
  int SystemExit();
  int SystemQuitRequest();
  int SystemLock();
  int SystemUnlock();
  int SystemNop();
  int SystemGetFolder();
  int SystemSetFullScreen();
  int SystemIsFullScreen();
  int SystemGetTime();
  int OpenSystemScreen();
  int DebugBreakIn();
  int DebugTrace();
  int SystemNop2();
  int SystemGetCommandLine();
  int IsDebugMode();
  int GetSaveScreenSlot();
  int GetLoadScreenSlot();
  int WindowMinimize();
  int SelectDialog();
  int FileDialog();
  int IsWindowMinimized();
  int DebugStepOn();
  int DebugStepOff();
  int DebugSetTrace();
  int IsQuitRequested();

private:
  // The save or load screen: posted once, then the statement repeats until it has closed.
  int WaitForSaveScreen(int which);
  // The slot chosen on the screen last opened in that mode, taken once; else -1.
  static int32_t TakeScreenSlot(bool saving);
  bool m_ScreenAsked = false;
};

extern CSYSTEMCOMMAND g_SystemCommand;
