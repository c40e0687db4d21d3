// Command group 11: the rich-edit boxes over the game screen (g_EditBoxes). Windows are made,
// destroyed and focused by the window thread on request; text, colour, limit and visibility are
// set from the script thread on the box's window directly.
#pragma once
#include <cstdint>
#include "commands/editinput/EditInputCodes.h"
#include "script/CommandTable.h"

class EDITBOX;

class CEDITINPUTCOMMAND : public CCOMMANDGROUP<CEDITINPUTCOMMAND> {
public:
  // From EDITINPUT_COMMAND_LIST.
  static const CCOMMANDTABLE<CEDITINPUTCOMMAND>& Table();

  // The box of argument 0; false (nothing done) for a number outside the boxes that the player
  // went on from.
  bool BindOperands();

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
  EDITBOX* m_Box = nullptr;
  int m_BoxNumber = 0;
};

extern CEDITINPUTCOMMAND g_EditInputCommand;
