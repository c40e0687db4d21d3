// Command group 20: the game window's cursor slots, the pointer moved smoothly to a point, and
// the player's bitmap-cursor setting.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/cursor/CursorCodes.h"
#include "script/Command.h"

class CMOUSECURSORCOMMAND : public CCOMMANDGROUP<CMOUSECURSORCOMMAND> {
public:
  // From CURSOR_COMMAND_LIST.
  static const CCOMMANDTABLE<CMOUSECURSORCOMMAND>& Table();

  int CursorLoad();
  int CursorSetSprite();
  // The pointer from where it is to the client point over the time: target - delta x cos(90° x
  // elapsed / time), slow at the start and at full speed on arrival.
  int MouseMoveTo();
  int CursorSetBitmapDisplay();
  int CursorGetBitmapDisplay();
};

extern CMOUSECURSORCOMMAND g_MouseCursorCommand;

extern const char kCursorLoadMessage[];  // "ｶｰｿﾙのﾛｰﾄﾞに失敗しました。"
