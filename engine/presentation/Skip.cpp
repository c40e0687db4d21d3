#include "presentation/Skip.h"
#include <climits>
#include <cstring>
#include <vector>
#include "host/Ini.h"
#include "script/Script.h"
#include "script/ScriptReader.h"
#include "system/cFile.h"
#include "system/cPack.h"
#include "core/cTextUtil.h"

CSKIPMAPLIST g_SkipMapList;

namespace {

// A zero-terminated text of `length` bytes read into a new array of length + 1.
bool ReadName(SCRIPTREADER& reader, int32_t length, CPOINTER<char>& name, int tagLine)
{
  if (length < 0 || static_cast<size_t>(length) > reader.Remaining()) return reader.Fail();
  name.SetOptions(true, false);
  name.Allocate(length + 1, "Skip", tagLine);
  char* text = name.GetAt(0);
  if (!reader.ReadBytes(text, static_cast<size_t>(length))) return false;
  text[length] = '\0';
  return true;
}

unsigned char* PutInt32(unsigned char* out, int32_t value)
{
  WriteInt32LE(out, value);
  return out + 4;
}

int32_t NameLength(const CPOINTER<char>& name)
{
  const char* text = name.GetCount() ? name.GetAt(0) : nullptr;
  return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

}  // namespace

bool SKIPMAP::Read(SCRIPTREADER& reader)
{
  int32_t scriptLength = 0, sourceLength = 0, count = 0;
  if (!reader.ReadInt(scriptLength) || !reader.ReadInt(sourceLength) || !reader.ReadInt(count)) return false;
  if (!ReadName(reader, scriptLength, scriptName, 13) || !ReadName(reader, sourceLength, sourceName, 18))
    return false;
  if (count < 0 || !reader.CanHold(static_cast<uint32_t>(count), 8)) return reader.Fail();
  entries.SetOptions(false, false);   // every entry is read over
  entries.Allocate(count, "Skip", 23);
  if (count == 0) {
    entryCount = 0;
    return true;
  }
  SKIPMAPDATA* entry = entries.GetAt(0);
  for (int32_t i = 0; i < count; ++i, ++entry) {
    if (!reader.ReadInt(entry->key) || !reader.ReadInt(entry->flag)) return false;
  }
  entryCount = count;
  return true;
}

size_t SKIPMAP::StoredSize() const
{
  return 12 + static_cast<size_t>(NameLength(scriptName)) + static_cast<size_t>(NameLength(sourceName)) +
         (entryCount > 0 ? static_cast<size_t>(entryCount) * 8 : 0);
}

unsigned char* SKIPMAP::Write(unsigned char* out) const
{
  const int32_t scriptLength = NameLength(scriptName), sourceLength = NameLength(sourceName);
  out = PutInt32(out, scriptLength);
  out = PutInt32(out, sourceLength);
  out = PutInt32(out, entryCount > 0 ? entryCount : 0);
  if (scriptLength) out = static_cast<unsigned char*>(std::memcpy(out, scriptName.GetAt(0), scriptLength)) + scriptLength;
  if (sourceLength) out = static_cast<unsigned char*>(std::memcpy(out, sourceName.GetAt(0), sourceLength)) + sourceLength;
  if (entryCount <= 0) return out;
  const SKIPMAPDATA* entry = entries.GetAt(0);
  for (int32_t i = 0; i < entryCount; ++i, ++entry) {
    out = PutInt32(out, entry->key);
    out = PutInt32(out, entry->flag);
  }
  return out;
}

const char* SKIPMAP::GetScriptName() const { return scriptName.GetCount() ? scriptName.GetAt(0) : ""; }
const char* SKIPMAP::GetSourceName() const { return sourceName.GetCount() ? sourceName.GetAt(0) : ""; }

SKIPMAPDATA* SKIPMAP::FindEntry(int32_t key)
{
  const int i = FindKeyIndex(key);
  return i < 0 ? nullptr : entries.GetAt(i);
}

int SKIPMAP::FindKeyIndex(int32_t key) const
{
  for (int32_t i = 0; i < entryCount; ++i)
    if (entries.GetAt(i)->key == key) return i;
  return -1;
}

int SKIPMAP::CountSetFlags() const
{
  int set = 0;
  for (int32_t i = 0; i < entryCount; ++i)
    if (entries.GetAt(i)->flag != 0) ++set;
  return set;
}

CSKIPMAPLIST::CSKIPMAPLIST()
{
  CSTRING module;
  module.LoadModuleFileName(nullptr);
  m_DefaultPath = module.GetDirectory();
  m_DefaultPath += "\\skip.map";
}

CSKIPMAPLIST::~CSKIPMAPLIST()
{
  Release();
  m_DefaultPath.Clear();
  autoSkip = skipReadText = skipToChoice = alreadyRead = 0;
}

void CSKIPMAPLIST::Release()
{
  m_Tables.Free();
  m_TableCount = 0;
}

CSTRING CSKIPMAPLIST::GetPath() const
{
  if (!UsesUserSaveFolder()) return m_DefaultPath;
  CSTRING path(g_Ini.userFolder);
  path += "skip.map";
  return path;
}

bool CSKIPMAPLIST::Load() { return LoadFrom(GetPath().GetString()); }

bool CSKIPMAPLIST::LoadFrom(const char* path)
{
  Release();
  if (!path) return false;
  CFILE file;
  if (!file.LoadFile(path, false)) return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
  SCRIPTREADER reader(file.GetData(), static_cast<size_t>(file.GetDataSize()));
  int32_t version = 0, count = 0;
  if (!reader.ReadInt(version) || version != kVersion || !reader.ReadInt(count)) return false;
  // A record takes at least its three counts.
  if (count < 0 || !reader.CanHold(static_cast<uint32_t>(count), 12)) return false;
  m_Tables.Allocate(count, "Skip", 209);
  for (int32_t i = 0; i < count; ++i) {
    if (!m_Tables.GetAt(i)->Read(reader)) {
      Release();
      return false;
    }
  }
  m_TableCount = count;
  return true;
}

bool CSKIPMAPLIST::Save() { return SaveTo(GetPath().GetString()); }

bool CSKIPMAPLIST::SaveTo(const char* path)
{
  CSAFESAVE file;
  if (!path || !file.Open(path)) return false;
  // Each record is formed in memory and handed over whole; the safe save writes in large blocks.
  bool ok = file.WriteInt32(kVersion) && file.WriteInt32(m_TableCount);
  std::vector<unsigned char> record;
  for (int32_t i = 0; ok && i < m_TableCount; ++i) {
    const SKIPMAP* table = m_Tables.GetAt(i);
    const size_t size = table->StoredSize();
    if (size > static_cast<size_t>(INT_MAX)) {
      ok = false;
      break;
    }
    if (record.size() < size) record.resize(size);
    table->Write(record.data());
    ok = file.Write(record.data(), static_cast<int>(size));
  }
  if (!ok) {
    file.Abort();
    return false;
  }
  return file.Commit();
}

SKIPMAP* CSKIPMAPLIST::GetTable(int index)
{
  return index >= 0 && index < m_TableCount ? m_Tables.GetAt(index) : nullptr;
}

SKIPMAP* CSKIPMAPLIST::FindByName(const char* name)
{
  if (!name) return nullptr;
  for (int32_t i = 0; i < m_TableCount; ++i) {
    SKIPMAP* table = m_Tables.GetAt(i);
    if (CompareNoCase(table->GetScriptName(), name) == 0) return table;
  }
  return nullptr;
}

SKIPMAPDATA* CSKIPMAPLIST::FindEntry(const char* name, int32_t key)
{
  SKIPMAP* table = FindByName(name);
  return table ? table->FindEntry(key) : nullptr;
}

int32_t CSKIPMAPLIST::GetFlag(const char* name, int32_t key)
{
  const SKIPMAPDATA* entry = FindEntry(name, key);
  return entry ? entry->flag : 0;
}

void CSKIPMAPLIST::SetFlag(const char* name, int32_t key, int32_t value)
{
  if (SKIPMAPDATA* entry = FindEntry(name, key)) entry->flag = value;
}

int32_t CSKIPMAPLIST::IsLineRead(CSCRIPT* script)
{
  const SCRIPT* statement = script ? script->GetStatement(script->position) : nullptr;
  return statement ? GetFlag(script->GetName(), statement->line) : 0;
}

void CSKIPMAPLIST::SetLineRead(CSCRIPT* script, int32_t value)
{
  const SCRIPT* statement = script ? script->GetStatement(script->position) : nullptr;
  if (statement) SetFlag(script->GetName(), statement->line, value);
}
