// The settings sheet's volume page (dialog 105, "音量設定"): a slider and a box for each of the
// six volumes. The system mixer's three lines are set at once (unless option 0 leaves them alone);
// the game's own three act through the script thread (g_SettingsChanges): their calls walk every
// script's variables.
#pragma once
#include <windows.h>
#include "dialogs/DialogState.h"
#include "window/cButton.h"
#include "window/cSlider.h"

class CVOLUMEPAGE : public CDIALOGSTATE {
public:
  enum LINE { MASTER, WAVE, CD, STREAM, SOUND, VOICE, kLines };

  // WM_INITDIALOG: the sliders and boxes from the volumes and switches.
  void Fill();
  // WM_HSCROLL: every slider the player can move to its volume.
  bool OnScroll();
  // WM_COMMAND: a box clicked.
  bool OnCommand();
  void Detach();

  CSLIDER sliders[kLines];
  CBUTTON boxes[kLines];
};

INT_PTR CALLBACK VolumePageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
