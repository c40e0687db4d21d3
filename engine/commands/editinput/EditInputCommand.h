// Command group 11: the text and name dialogs, and the rich-edit boxes over the game screen
// (g_EditBoxes). The dialogs are shown by the window thread on a posted request that the
// statement waits for; a box's window is made, destroyed and focused by the window thread on
// request, its text, colour, limit and visibility set from the script thread directly.
#pragma once
#include <cstdint>
#include "commands/editinput/EditInputCodes.h"
#include "script/CommandTable.h"

class CSCRIPT;
class EDITBOX;

class CEDITINPUTCOMMAND : public CCOMMANDGROUP<CEDITINPUTCOMMAND> {
public:
  // From EDITINPUT_COMMAND_LIST.
  static const CCOMMANDTABLE<CEDITINPUTCOMMAND>& Table();

  // The passes of a dialog statement after the first keep the arguments it evaluated.
  void BindStatement(CSCRIPT* running);
  // The box of argument 0 (not for the dialogs); false (nothing done) for a number outside the
  // boxes that the player went on from.
  bool BindOperands();

  // The dialog of the record's request, posted once; the statement runs again while it is open.
  // Then the variables take the record's texts (the old ones on a cancel) and the bool register
  // whether the player confirmed.
  int InputTextDialog();
  int InputNameDialog();
  int EditBoxEnable();
  int EditBoxSetRect();
  int EditBoxGetText();
  int EditBoxSetText();
  int EditBoxShow();
  int EditBoxSetColors();
  int EditBoxCreate();
  int EditBoxDestroy();
  int EditBoxSetMaxLength();

private:
  int Cancelled();

  EDITBOX* m_Box = nullptr;
  int m_BoxNumber = 0;
};

extern CEDITINPUTCOMMAND g_EditInputCommand;
