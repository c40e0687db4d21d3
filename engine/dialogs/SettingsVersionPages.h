// The settings sheet's two version pages (dialog 102 "バージョン", dialog 131 "ゲームバージョン"):
// their resource texts as they are.
#pragma once
#include <windows.h>
#include "dialogs/DialogState.h"

extern CDIALOGSTATE g_VersionPage;
extern CDIALOGSTATE g_GameVersionPage;

INT_PTR CALLBACK VersionPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GameVersionPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
