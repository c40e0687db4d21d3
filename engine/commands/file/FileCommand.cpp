/*
 * Carries out the script statements that open, read, write, close, query and delete data files.
 * BindOperands must run first: it puts the file element in m_File, which may be null, and the
 * statements that use it test for that. FileRead has a whole record checked before it stores
 * anything, and FileWrite builds a whole image before it writes. Yes-or-no results and the size go
 * to g_ResultQueue.staging. A failed write ends in StopOnFailedSave, which RegisterDataFileHooks
 * also installs for failed commits.
 */
#include "commands/file/FileCommand.h"
#include <shlwapi.h>
#include <string>
#include "commands/file/DataFile.h"
#include "commands/liststring/ListStringCommand.h"
#include "core/cLineList.h"
#include "core/cString.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "game/Ini.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "system/cDirectory.h"
#include "system/cFile.h"

CFILECOMMAND g_FileCommand;

COMMAND_TABLE(CFILECOMMAND, FILE_COMMAND_LIST)

const char kDataTypeMessage[] = "ファイルのデータタイプが違います";
const char kDataDamagedMessage[] = "ファイルのデータが壊れています";

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

// A save that could not be completed: the old file is kept, and the game stops.
void StopOnFailedSave(const char* target) { StopWithError(kFileSaveMessage, OrEmpty(target)); }

// The first of the record kinds that the argument designates, in the order of the tests; -1.
int RecordKindOf(const OPERATORRESULT* argument)
{
  if (!argument) return -1;
  // An argument may designate more than one kind, so the order of this list decides which one is
  // read or written.
  for (int kind : {KIND_INT, KIND_BOOL, KIND_FLOAT, KIND_STRING, KIND_LISTSTRING})
    if (argument->value[kind]) return kind;
  return -1;
}

}  // namespace

CSTRING DataFilePath(const char* name)
{
  if (!name) name = "";
  if (*name && !PathIsRelativeA(name)) return CSTRING(name);
  CSTRING path(UsesUserSaveFolder() ? g_Ini.userFolder : g_Environment.folders.install);
  // With no base folder set, the name stands alone instead of being appended to an empty path.
  if (path.IsEmpty()) path = name;
  else path.AppendPath(name);
  return path;
}

void CommitOpenDataFiles() { CEASYFILE::CommitAllSaves(); }

void RegisterDataFileHooks() { CEASYFILE::SetSaveFailedHandler(StopOnFailedSave); }

bool AreDataFileHooksRegistered() { return CEASYFILE::GetSaveFailedHandler() == StopOnFailedSave; }

bool CFILECOMMAND::BindOperands()
{
  const OPERATORRESULT* first = GetArg(0);
  m_File = first ? static_cast<CEASYFILE*>(first->value[KIND_FILE]) : nullptr;
  return true;
}

int CFILECOMMAND::FileOpenRead()
{
  if (!m_File) return resultCode;
  const CSTRING path = DataFilePath(script->FormatArgument(1));
  m_File->Close();  // a save still open is committed first
  g_ResultQueue.staging.boolValue = m_File->OpenRead(path.GetString());
  return resultCode;
}

int CFILECOMMAND::FileOpenWrite()
{
  if (!m_File) return resultCode;
  const CSTRING path = DataFilePath(script->FormatArgument(1));
  // Opening a file for writing does not create its folder, so the user's folder has to exist
  // before OpenSave. With an empty folder setting DataFilePath uses the bare name and there is
  // nothing to create.
  if (UsesUserSaveFolder() && !g_Ini.userFolder.IsEmpty()) CDIRECTORY().Create(g_Ini.userFolder.GetString());
  m_File->Close();
  g_ResultQueue.staging.boolValue = m_File->OpenSave(path.GetString());
  return resultCode;
}

int CFILECOMMAND::FileRead()
{
  const OPERATORRESULT* array = GetArg(1);
  const int kind = RecordKindOf(array);
  if (kind < 0) return resultCode;
  DATARECORD record;
  // Stays so when there is no file element or it is not in mode 1, so such a read is reported like
  // damaged data.
  DATAREAD read = DATAREAD_DAMAGED;
  if (m_File && m_File->GetMode() == 1) {
    // A new source for each statement starts at the file's current position, so successive reads
    // walk the records in order. Reading 3 ints moves it on by 4 + 12 = 16 bytes.
    FILEDATASOURCE source(*m_File);
    read = ReadDataRecord(source, kind, GetArgInt(2), record);
  }
  if (read == DATAREAD_WRONG_TAG) {
    ReportRuntimeError("%s", kDataTypeMessage);
    StopOnFatalError();
  }
  if (read == DATAREAD_DAMAGED) {
    ReportOrStop("%s", kDataDamagedMessage);
    return resultCode;
  }
  switch (kind) {
    case KIND_STRING: StoreStringRecord(record, ArgumentElements<CSTRING>(array, kind)); break;
    case KIND_LISTSTRING: StoreListRecord(record, ArgumentElements<CLINELIST>(array, kind)); break;
    default: {
      // The byte type only carries the address here: e.available still counts elements, and
      // PlainElementSize turns that into bytes.
      const DATAELEMENTS<unsigned char> e = ArgumentElements<unsigned char>(array, kind);
      StorePlainRecord(record, e.data, e.available, PlainElementSize(kind));
      break;
    }
  }
  return resultCode;
}

int CFILECOMMAND::FileWrite()
{
  const OPERATORRESULT* array = GetArg(1);
  const int kind = RecordKindOf(array);
  if (kind < 0 || !m_File || m_File->GetMode() != 2) return resultCode;
  const int32_t n = GetArgInt(2) < 0 ? 0 : GetArgInt(2);
  std::string image;
  switch (kind) {
    case KIND_STRING: AppendStringRecord(image, ArgumentElements<CSTRING>(array, kind), n); break;
    case KIND_LISTSTRING: AppendListRecord(image, ArgumentElements<CLINELIST>(array, kind), n); break;
    default: {
      const DATAELEMENTS<unsigned char> e = ArgumentElements<unsigned char>(array, kind);
      AppendPlainRecord(image, kind, e.data, e.available, n, PlainElementSize(kind));
      break;
    }
  }
  // Write takes an int length, so the size is tested before the casts. A count other than the full
  // size is a failed save.
  if (image.size() > static_cast<size_t>(INT32_MAX) ||
      m_File->Write(image.data(), static_cast<int>(image.size())) != static_cast<int>(image.size())) {
    // Copied before DropSave, so the message does not depend on what the element keeps of the
    // target afterwards.
    const CSTRING target(m_File->GetSaveTarget());
    m_File->DropSave();
    StopOnFailedSave(target.GetString());
  }
  return resultCode;
}

int CFILECOMMAND::FileClose()
{
  if (m_File) m_File->Close();
  return resultCode;
}

// Fills the int array in the order of fields, as far as it reaches: with 3 elements the script
// gets year, month and day. If the time cannot be had, the fields are written as zeros, so no old
// values remain.
int CFILECOMMAND::FileGetTime()
{
  const DATAELEMENTS<int32_t> out = ArgumentElements<int32_t>(GetArg(1), KIND_INT);
  SYSTEMTIME t{};
  if (!m_File || !m_File->GetLastWriteTime(&t)) t = SYSTEMTIME{};
  const int32_t fields[8] = {t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  for (int32_t i = 0; i < ClipCount(8, out.available); ++i) out.data[i] = fields[i];
  return resultCode;
}

int CFILECOMMAND::FileGetSize()
{
  g_ResultQueue.staging.intValue = m_File ? m_File->GetSize() : -1;
  return resultCode;
}

int CFILECOMMAND::FileDelete()
{
  const char* name = GetArgText(0);
  // DataFilePath accepts a null or empty name and would still build a path from the base folder,
  // so both are turned away here.
  if (name && *name) DeleteFileA(DataFilePath(name).GetString());
  return resultCode;
}

int CFILECOMMAND::FileExists()
{
  g_ResultQueue.staging.boolValue = g_Environment.DataFileExists(GetArgText(0));
  return resultCode;
}
