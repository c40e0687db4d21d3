// Command group 21: the scripts build and drive their button groups (elements/Button.h) one
// update at a time.
#pragma once
#include <atomic>
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/button/ButtonCodes.h"
#include "script/Command.h"
#include "core/cString.h"

struct BUTTON_GROUP;
struct BUTTON_OBJ;
class CSCRIPT;

class CBUTTONSCRIPT : public CCOMMANDGROUP<CBUTTONSCRIPT> {
public:
  // From BUTTON_COMMAND_LIST.
  static const CCOMMANDTABLE<CBUTTONSCRIPT>& Table();
  // The group of argument 0 (null when it names none: the statements that need one do nothing).
  bool BindOperands();

  int ButtonAdd();
  int ButtonClear();
  int ButtonRelease();
  int ButtonReset();
  int ButtonUpdate();
  int ButtonNop();
  int ButtonSetMessageScript();
  int ButtonSetVisible();
  int ButtonSetForcedFrame();
  int ButtonIsVisible();
  int ButtonHitTest();
  int ButtonSetSize();
  int ButtonSetPosition();
  int ButtonSetSounds();
  int ButtonSetNextKeys();
  int ButtonSetPrevKeys();
  int ButtonSetDecideKeys();
  int ButtonGetRect();
  int ButtonGetRectVar();
  int ButtonSetMouseEnabled();
  int ButtonIsMouseEnabled();
  int ButtonSetSprite();
  int ButtonClearEvents();
  int ButtonSetEnabled();
  int ButtonIsEnabled();
  int ButtonSetFocus();

  // On while an update runs. The update takes the input events in one swap at its start, so the
  // window thread never waits for it.
  std::atomic<bool> busy{false};

private:
  // Button n of argument 1, null outside the group.
  BUTTON_OBJ* ButtonOfArgument();
  // The same, range-checked (argument number 2): null after the report the player went on from.
  BUTTON_OBJ* CheckedButton();
  int SetKeys(int set);

  BUTTON_GROUP* m_Group = nullptr;
};

extern CBUTTONSCRIPT g_ButtonScript;
// The script of ButtonSetMessageScript; nothing runs it.
extern CSCRIPT* g_ButtonMessageScript;

extern const char kButtonReleaseMessage[];  // "ﾎﾞﾀﾝｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)"
