// Command group 15: text operations on Shift-JIS strings (lengths and positions in bytes), done
// by the string layer: cutting and inserting, searching and counting, path parts, formatting,
// numbers and their full-width digits, case change and folder creation.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/string/StringCodes.h"
#include "script/Command.h"

class CSTRING;

class CSTRINGCOMMAND : public CCOMMANDGROUP<CSTRINGCOMMAND> {
public:
  // From STRING_COMMAND_LIST.
  static const CCOMMANDTABLE<CSTRINGCOMMAND>& Table();

  int StrSubstring();
  int StrInsert();
  int StrDelete();
  int StrLength();
  int StrFileName();
  int StrFolderPart();
  int StrExtension();
  int StrFindFrom();
  int StrRemoveAll();
  int StrBefore();
  int StrAfter();
  int StrCount();
  int StrFormat();
  int StrToInt();
  int StrToFloat();
  int IntToWideDigits();
  int FloatToWideDigits();
  int StrMid();
  int StrUpper();
  int StrLower();
  int CreateFolder();

private:
  // The evaluated string of argument i (null outside the arguments).
  const CSTRING* TextOf(int i) const;
  int StringResult(const char* text);
  int WideDigitsOf(const char* number);
  int ChangeCase(bool upper);
};

extern CSTRINGCOMMAND g_StringCommand;
