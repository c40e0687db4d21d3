// The settings sheet's text page (dialog 107, "テキスト"): the text speed, the message font and
// the three skip settings, taken over when the page is destroyed.
#pragma once
#include <windows.h>
#include "dialogs/DialogState.h"
#include "presentation/TextSystem.h"
#include "window/cButton.h"
#include "window/cComboBox.h"

class CTEXTPAGE : public CDIALOGSTATE {
public:
  // WM_INITDIALOG: the controls from the message text's settings.
  void Fill();
  // WM_DESTROY (the sheet closed by any button): the settings to the script thread.
  void Apply();

  CBUTTON speeds[CTEXTSYSTEM::kSpeeds];
  CCOMBOBOX font;
  CBUTTON autoSkip, skipReadText, skipToChoice;
};

extern CTEXTPAGE g_TextPage;

INT_PTR CALLBACK TextPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
