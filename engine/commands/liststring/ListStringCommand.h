// Command group 16: string lists (lines of Shift-JIS text) in script variables, loaded from text
// files of the script category and saved into the save folder.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/liststring/ListStringCodes.h"
#include "script/Command.h"

class CLINELIST;

class CLISTSTRINGCOMMAND : public CCOMMANDGROUP<CLISTSTRINGCOMMAND> {
public:
  // From LISTSTRING_COMMAND_LIST.
  static const CCOMMANDTABLE<CLISTSTRINGCOMMAND>& Table();
  // The list of argument 0 (BindList); false without one.
  bool BindOperands();

  int ListStrClear();
  int ListStrRelease();
  int ListStrLoad();
  int ListStrCount();
  int ListStrGet();
  int ListStrAdd();
  int ListStrRemove();
  int ListStrFind();
  int ListStrInsert();
  int ListStrSave();

private:
  // The list of argument 0. A statement without arguments has none: a list kept from an earlier
  // statement may have gone with its script.
  void BindList();

  CLINELIST* m_List = nullptr;
};

extern CLISTSTRINGCOMMAND g_ListStringCommand;

extern const char kFileSaveMessage[];  // "ファイル[ %s ]のセーブに失敗しました"
extern const char kListStringReleaseMessage[];  // "ﾘｽﾄｽﾄﾘﾝｸﾞｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)"
