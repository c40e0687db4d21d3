// The statement codes of command group 11, the edit boxes over the game screen and the text and
// name dialogs. Header-only: the game writer and the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define EDITINPUT_COMMAND_LIST(X)                                              \
  X(CMD_INPUT_TEXT_DIALOG, 0x0b00, InputTextDialog, InputTextDialog, false)    \
  X(CMD_INPUT_NAME_DIALOG, 0x0b01, InputNameDialog, InputNameDialog, false)    \
  X(CMD_EDITBOX_ENABLE, 0x0b02, EditBoxEnable, EditBoxEnable, false)           \
  X(CMD_EDITBOX_SET_RECT, 0x0b03, EditBoxSetRect, EditBoxSetRect, false)       \
  X(CMD_EDITBOX_GET_TEXT, 0x0b04, EditBoxGetText, EditBoxGetText, false)       \
  X(CMD_EDITBOX_SET_TEXT, 0x0b05, EditBoxSetText, EditBoxSetText, false)       \
  X(CMD_EDITBOX_SHOW, 0x0b06, EditBoxShow, EditBoxShow, false)                 \
  X(CMD_EDITBOX_SET_COLORS, 0x0b07, EditBoxSetColors, EditBoxSetColors, false) \
  X(CMD_EDITBOX_CREATE, 0x0b08, EditBoxCreate, EditBoxCreate, false)           \
  X(CMD_EDITBOX_DESTROY, 0x0b09, EditBoxDestroy, EditBoxDestroy, false)        \
  X(CMD_EDITBOX_SET_MAX_LENGTH, 0x0b0a, EditBoxSetMaxLength, EditBoxSetMaxLength, false)

enum EDITINPUTCODE : int32_t { EDITINPUT_COMMAND_LIST(COMMAND_CODE) };
