// Command group 9: the scripts' own data files (save data, settings), typed records written and
// read through file variables, in the installation folder or, with the user-save-folder option,
// in the user's folder. Writes go through a safe save: the old file stays until the new one is
// complete and committed.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/file/FileCodes.h"
#include "script/Command.h"

class CEASYFILE;
class CSTRING;

class CFILECOMMAND : public CCOMMANDGROUP<CFILECOMMAND> {
public:
  // From FILE_COMMAND_LIST.
  static const CCOMMANDTABLE<CFILECOMMAND>& Table();
  // The file element of argument 0; every statement runs, with or without one.
  bool BindOperands();

  int FileOpenRead();
  int FileOpenWrite();
  int FileRead();
  int FileWrite();
  int FileClose();
  int FileGetTime();
  int FileGetSize();
  int FileDelete();
  int FileExists();

private:
  // The file element of argument 0; none for a statement without arguments (a file kept from an
  // earlier statement may have gone with its script).
  CEASYFILE* m_File = nullptr;
};

extern CFILECOMMAND g_FileCommand;

// Where a script's data file of that name is read, written and deleted: a relative name in the
// user's folder with the user-save-folder option, else in the installation folder; a full path
// as it stands.
CSTRING DataFilePath(const char* name);
// The commit of every safe save still open, at the orderly end of the game.
void CommitOpenDataFiles();
// Puts in place the report of a save that cannot be completed ("ファイル[ %s ]のセーブに失敗しました",
// then the stop), for the commits of the file elements.
void RegisterDataFileHooks();
bool AreDataFileHooksRegistered();

extern const char kDataTypeMessage[];     // "ファイルのデータタイプが違います"
extern const char kDataDamagedMessage[];  // "ファイルのデータが壊れています"
