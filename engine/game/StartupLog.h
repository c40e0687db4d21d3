// The start-up steps, each told once to the debugger output with the time since the process was
// created, so a slow start can be seen step by step in any debug-output viewer:
//   "start-up <step> <milliseconds> ms\n"
#pragma once

enum STARTUPSTEP {
  STARTUP_ENTRY,         // the program's own code runs
  STARTUP_WINDOW,        // the game window exists
  STARTUP_SETTINGS,      // halvo.hvi read
  STARTUP_SKIPMAP,       // the skip map loaded
  STARTUP_FOLDERS,       // folders and archives found
  STARTUP_GLOBALDATA,    // global.dat read
  STARTUP_SCRIPTS,       // the start scripts loaded
  STARTUP_MENU,          // the menu bar built
  STARTUP_DISPLAY,       // the display device made and cleared
  STARTUP_SOUND,         // the sound device made
  STARTUP_CDAUDIO,       // the CD player opened (or not, without a disc)
  STARTUP_MIDI,          // the MIDI device opened (or not, without one)
  STARTUP_TEXT,          // text settings applied
  STARTUP_MIXER,         // the mixer's lines and the six volumes
  STARTUP_KEYASSIGN,     // the key assignment taken from the settings
  STARTUP_CURSOR,        // the cursor slots hold the arrow
  STARTUP_SHOWN,         // the game window shown
  STARTUP_SCRIPTTHREAD,  // the script thread runs
  STARTUP_FIRSTPRESENT,  // the scripts' first present statement
  STARTUP_STEPS
};

// The step's name as the log writes it.
const char* GetStartupStepName(int step);
// Tells the step with its time, the first time only; later calls for the same step do nothing.
void LogStartupStep(STARTUPSTEP step);
