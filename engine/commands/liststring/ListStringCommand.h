// Command group 16: string lists (lines of Shift-JIS text) in script variables, loaded from text
// files of the script category and saved into the save folder.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/liststring/ListStringCodes.h"
#include "script/Command.h"

class CLINELIST;

class CLISTSTRINGCOMMAND : public CCOMMAND {
public:
  // Bind, bind the list of argument 0, then the handler of the statement's code.
  int Execute(CSCRIPT* script) override;
  // The statement name of a code of the group, null for a code the table lacks.
  const char* NameOf(int32_t code) const;
  static const CCOMMANDTABLE<CLISTSTRINGCOMMAND>& Table();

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

extern const char kFileSaveMessage[];          // "ファイル[ %s ]のセーブに失敗しました"
extern const char kListStringReleaseMessage[]; // "ﾘｽﾄｽﾄﾘﾝｸﾞｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)"
