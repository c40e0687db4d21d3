// Entry point of halvo.exe. Everything else starts from the game window (RunGame).
#include <windows.h>
#include "host/MainWindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return RunGame(instance); }
