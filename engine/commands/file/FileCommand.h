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

class CFILECOMMAND : public CCOMMAND {
public:
  // Bind, the file element of argument 0, then the handler of the statement's code.
  int Execute(CSCRIPT* script) override;
  const char* NameOf(int32_t code) const;
  static const CCOMMANDTABLE<CFILECOMMAND>& Table();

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

extern const char kDataTypeMessage[];      // "ファイルのデータタイプが違います"
extern const char kDataDamagedMessage[];   // "ファイルのデータが壊れています"
