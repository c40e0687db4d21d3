/*
 * Loads global.dat: the file is opened through the environment, unscrambled in place and parsed by
 * ReadGlobalData. The parser sets the debug state and the globals, then collects the names and
 * loads the listed scripts. A failure at either stage ends in the same fatal message.
 */
#include "host/GlobalData.h"
#include <cstring>
#include <vector>
#include "script/Debugger.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "script/Script.h"
#include "game/ScriptReader.h"
#include "system/cPack.h"

namespace {

const char kLoadFailed[] = "ﾌｧｲﾙ[ global.dat ]のﾛｰﾄﾞに失敗しました";
constexpr size_t kNameField = 260;

// count fields of 260 bytes, each a text ended by a zero inside the field.
bool ReadNameFields(SCRIPTREADER& reader, std::vector<CSTRING>& names)
{
  int32_t count = 0;
  if (!reader.ReadInt(count)) return false;
  // A negative count must be refused before the cast, which would turn -1 into 4294967295. A count
  // of 3 needs 3 * 260 = 780 bytes still unread, checked before the resize allocates.
  if (count < 0 || !reader.CanHold(static_cast<uint32_t>(count), kNameField)) return reader.Fail();
  names.resize(static_cast<size_t>(count));
  for (CSTRING& name : names) {
    char field[kNameField];
    if (!reader.ReadBytes(field, kNameField)) return false;
    if (!std::memchr(field, 0, kNameField)) return reader.Fail();
    name = field;
  }
  return true;
}

}  // namespace

bool ReadGlobalData(const unsigned char* image, int size)
{
  if (!image || size < 0) return false;
  SCRIPTREADER reader(image, static_cast<size_t>(size));
  unsigned char header[4];
  int32_t debugFlag = 0;
  if (!reader.ReadBytes(header, sizeof header) || !reader.ReadInt(debugFlag)) return false;
  g_DebugBuild = debugFlag;
  g_DebugMode = debugFlag;
  g_DebugStepping = 1;
  g_DebugTrace = 1;
  if (!g_Environment.globals.Read(reader)) return false;
  g_Environment.globals.ResetValues();

  std::vector<CSTRING> names, preload;
  // Both lists are read whole before either is used, so a damaged second list adds no names and
  // loads no script.
  if (!ReadNameFields(reader, names) || !ReadNameFields(reader, preload)) return false;
  for (const CSTRING& name : names) {
    g_Environment.nameText += name;
    g_Environment.nameText += "\n";
  }
  for (const CSTRING& name : preload) LoadScript(nullptr, name.GetString());
  return true;
}

void LoadGlobalData()
{
  CFILE file;
  bool ok = g_Environment.OpenScriptFile(file, "global.dat");
  if (ok) {
    UnscrambleBuffer(file.GetData(), file.GetDataSize());
    ok = ReadGlobalData(file.GetData(), file.GetDataSize());
  }
  // Freed before the result is looked at, so the failure path releases the file too.
  file.Free();
  if (ok) return;
  StopWithError("%s", kLoadFailed);
}
