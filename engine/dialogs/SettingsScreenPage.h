// The settings sheet's screen page (dialog 104, "画面"): window or full screen, the message
// window's colour, the effect quality and the two cursor settings.
#pragma once
#include <windows.h>
#include "dialogs/DialogState.h"
#include "window/cButton.h"
#include "window/cSlider.h"

class CSCREENPAGE : public CDIALOGSTATE {
public:
  // WM_INITDIALOG: the controls from the settings, enabled by the page's flags.
  void Fill();
  // WM_HSCROLL: a colour slider moved; all four channels from the four sliders.
  bool OnScroll();
  // WM_DESTROY (the sheet closed by any button): the mode, effect and cursor settings taken over.
  void Apply();

  CSLIDER alpha, red, green, blue;
  CBUTTON windowed, fullScreen;
  CBUTTON quality, speed;
  CBUTTON bitmapOn, bitmapOff;
  CBUTTON autoMoveOn, autoMoveOff;
};

extern CSCREENPAGE g_ScreenPage;

INT_PTR CALLBACK ScreenPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
