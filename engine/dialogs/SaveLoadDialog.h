// The save and load screen (dialog 126): 50 slots on 10 tab pages of 5, each with its thumbnail,
// save time and comment under the save folder's Thumbs folder. It saves nothing of the game
// itself: a slot button records the slot, stores the thumbnail and comment when saving, and hands
// the game's save or load script to the script thread, which asks for the slot; the screen
// closes once the script ran. The mode and the chosen slot are g_SaveScreen's.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "core/cString.h"
#include "dialogs/DialogState.h"
#include "graphics/gdi/cGdiObject.h"
#include "window/cButton.h"
#include "window/cEditBox.h"
#include "window/cStatic.h"
#include "window/cTabControl.h"

class CSAVELOADDIALOG : public CDIALOGSTATE {
public:
  static constexpr int kPages = 10;
  static constexpr int kRows = 5;
  static constexpr int kSlots = kPages * kRows;
  static constexpr UINT kPollMs = 16;  // the timer that waits for the thumbnail and the script

  // UI thread: runs the screen modally in the mode given (the menu's save and load items);
  // returns when it has closed, its head's window null again.
  void Run(bool saving);
  bool IsOpen() const { return m_Dialog != nullptr; }

  void OnInitDialog();
  void OnTimer();
  void OnNotify();
  void OnCommand();
  void OnDestroy();
  // The tab control's WM_COMMAND: a slot button's click.
  void OnSlotButton();
  void ShowPage(int page);
  void SaveSlot(int row);
  void LoadSlot(int row);
  int GetCurrentPage() const { return m_CurrentPage; }

  // The file of slot n in the Thumbs folder: kThumbnailName or kCommentName.
  static CSTRING SlotFile(const char* nameFormat, int slot);
  // The comment stored for the lines of a comment box: empty lines dropped, every kept line
  // ended by "\r\n" except line 2 when no kept line follows it.
  static std::string JoinCommentLines(const std::vector<std::string>& lines);

  CTABCONTROL m_Tab;
  CGDIFONT m_Fonts[3];  // heights 12, 10 and 14
  CSTATIC m_Thumbnails[kRows];
  CSTATIC m_Labels[kRows];
  CEDITBOX m_Comments[kRows];
  CBUTTON m_SlotButtons[kRows];
  CBUTTON m_CancelButton;

private:
  enum { FONT_12 = 0, FONT_10 = 1, FONT_14 = 2 };
  bool IsSaving() const;
  // Hands the mode's script to the script thread and closes once it ran.
  void HandScript();
  void Close();
  void SetSlotButtonsEnabled(bool enabled);
  void SetThumbnail(int row, HBITMAP bitmap);
  // Forgets the controls and deletes the pictures and fonts (the dialog's windows are gone).
  void Release();

  int m_CurrentPage = -1;  // kept between openings
  bool m_WaitingForThumbnail = false;
  bool m_ScriptHanded = false;
  HBITMAP m_Bitmaps[kRows] = {};  // the pictures the thumbnail statics show; a static never deletes its own
};

extern CSAVELOADDIALOG g_SaveLoadDialog;

INT_PTR CALLBACK SaveLoadDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SaveLoadTabProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam);

extern const char kThumbnailName[];  // "spd%02d.sav"
extern const char kCommentName[];    // "std%02d.sav"
extern const char kCommentPrompt[];  // "ここにコメントを追加できます"
