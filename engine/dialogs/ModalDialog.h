// Every engine dialog runs modally on the UI thread with the game's input paused.
#pragma once
#include <windows.h>

// Runs dialog templateId of the program's resources, owned by the main window; returns what
// EndDialog was given, -1 when the dialog could not be created.
INT_PTR ShowModalDialog(WORD templateId, DLGPROC procedure);
