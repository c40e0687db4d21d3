/*
 * Loads, looks up, updates and saves the per-script tables of read flags. Loading checks each
 * count against the bytes left, sizes one storage block, and lets every record's Read advance the
 * same pointer through it, so names and entries point into that block and last only until Release.
 * Lookups are linear: first the script name, ignoring case, then the line's key. An unknown script
 * or key reads as 0, and a write to it is dropped. Saving forms each record in memory and commits
 * only when every write succeeded.
 */
#include "presentation/Skip.h"
#include <climits>
#include <cstring>
#include <vector>
#include "game/Ini.h"
#include "script/Script.h"
#include "game/ScriptReader.h"
#include "system/cFile.h"
#include "system/cPack.h"
#include "core/cTextUtil.h"

CSKIPMAPLIST g_SkipMapList;

namespace {

// A zero-terminated text of `length` bytes placed at `storage`.
bool ReadName(SCRIPTREADER& reader, int32_t length, const char*& name, unsigned char*& storage)
{
  // Checked before anything is copied: the storage was sized from the file's bytes, so a length
  // within what is left also fits the block.
  if (length < 0 || static_cast<size_t>(length) > reader.Remaining()) return reader.Fail();
  char* text = reinterpret_cast<char*>(storage);
  if (!reader.ReadBytes(text, static_cast<size_t>(length))) return false;
  text[length] = '\0';
  name = text;
  // The extra byte is the terminator, which the file does not hold: a name of 5 bytes takes 6
  // bytes of storage.
  storage += length + 1;
  return true;
}

// Entries are placed on a 4-byte boundary.
constexpr size_t kEntryAlign = alignof(SKIPMAPDATA);

unsigned char* AlignForEntries(unsigned char* at)
{
  const uintptr_t value = reinterpret_cast<uintptr_t>(at);
  // The outer modulo keeps an aligned address where it is: with an alignment of 4, remainder 0
  // gives (4 - 0) % 4 = 0, remainder 3 gives 1.
  return at + ((kEntryAlign - value % kEntryAlign) % kEntryAlign);
}

unsigned char* PutInt32(unsigned char* out, int32_t value)
{
  WriteInt32LE(out, value);
  return out + 4;
}

int32_t NameLength(const char* name) { return name ? static_cast<int32_t>(std::strlen(name)) : 0; }

}  // namespace

// With an alignment of 4 a record adds at most 5 bytes, so 100 file bytes with 2 records need 100
// + 2 * 5 + 4 = 114.
size_t SKIPMAP::StorageBound(size_t fileSize, int32_t count)
{
  // The file's bytes, two terminators and the alignment padding per record, and the block's own.
  return fileSize + static_cast<size_t>(count > 0 ? count : 0) * (2 + kEntryAlign - 1) + kEntryAlign;
}

bool SKIPMAP::Read(SCRIPTREADER& reader, unsigned char*& storage)
{
  int32_t scriptLength = 0, sourceLength = 0, count = 0;
  if (!reader.ReadInt(scriptLength) || !reader.ReadInt(sourceLength) || !reader.ReadInt(count)) return false;
  if (!ReadName(reader, scriptLength, scriptName, storage) || !ReadName(reader, sourceLength, sourceName, storage))
    return false;
  if (count < 0 || !reader.CanHold(static_cast<uint32_t>(count), 8)) return reader.Fail();
  // Emptied before the entries are taken, so that a record without entries, or one whose Take
  // fails, never shows a count with no entries behind it.
  entryCount = 0;
  entries = nullptr;
  if (count == 0) return true;
  storage = AlignForEntries(storage);
  // The entries are taken in one block and put into place field by field.
  const size_t bytes = static_cast<size_t>(count) * 8;
  const unsigned char* field = nullptr;
  if (!reader.Take(bytes, field)) return false;
  entries = reinterpret_cast<SKIPMAPDATA*>(storage);
  for (int32_t i = 0; i < count; ++i, field += 8) {
    const int32_t key = ReadInt32LE(field), flag = ReadInt32LE(field + 4);
    entries[i].key = key;
    entries[i].flag = flag;
  }
  storage += bytes;
  entryCount = count;
  return true;
}

size_t SKIPMAP::StoredSize() const
{
  // The 12 bytes are the three counts. Names of 5 and 7 characters with 2 entries give 12 + 5 + 7
  // + 16 = 40. This must agree with what Write puts out, because SaveTo sizes its buffer by it.
  return 12 + static_cast<size_t>(NameLength(scriptName)) + static_cast<size_t>(NameLength(sourceName)) +
         (entryCount > 0 ? static_cast<size_t>(entryCount) * 8 : 0);
}

unsigned char* SKIPMAP::Write(unsigned char* out) const
{
  const int32_t scriptLength = NameLength(scriptName), sourceLength = NameLength(sourceName);
  out = PutInt32(out, scriptLength);
  out = PutInt32(out, sourceLength);
  out = PutInt32(out, entryCount > 0 ? entryCount : 0);
  // Names go out without their terminators; Read finds their ends by the lengths written above.
  if (scriptLength) out = static_cast<unsigned char*>(std::memcpy(out, scriptName, scriptLength)) + scriptLength;
  if (sourceLength) out = static_cast<unsigned char*>(std::memcpy(out, sourceName, sourceLength)) + sourceLength;
  if (entryCount <= 0) return out;
  const SKIPMAPDATA* entry = entries;
  for (int32_t i = 0; i < entryCount; ++i, ++entry) {
    out = PutInt32(out, entry->key);
    out = PutInt32(out, entry->flag);
  }
  return out;
}

const char* SKIPMAP::GetScriptName() const { return scriptName ? scriptName : ""; }
const char* SKIPMAP::GetSourceName() const { return sourceName ? sourceName : ""; }

SKIPMAPDATA* SKIPMAP::FindEntry(int32_t key)
{
  const int i = FindKeyIndex(key);
  return i < 0 ? nullptr : entries + i;
}

// The first match wins, so a second entry with the same key is never reached.
int SKIPMAP::FindKeyIndex(int32_t key) const
{
  for (int32_t i = 0; i < entryCount; ++i)
    if (entries[i].key == key) return i;
  return -1;
}

int SKIPMAP::CountSetFlags() const
{
  int set = 0;
  for (int32_t i = 0; i < entryCount; ++i)
    if (entries[i].flag != 0) ++set;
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
  // Table and entry pointers handed out earlier end here. The count of 0 makes GetTable answer
  // null, so later lookups stay out of the freed arrays.
  m_Tables.Free();
  m_Storage.Free();
  m_TableCount = 0;
}

CSTRING CSKIPMAPLIST::GetPath() const
{
  if (!UsesUserSaveFolder()) return m_DefaultPath;
  // The file name is joined on without a separator, so the folder text has to end in one.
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
  // Success here means that the path has no attributes to read, which is taken as a missing file.
  // A file that is there but cannot be loaded is a failure; the map is empty either way.
  if (!file.LoadFile(path, false)) return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
  SCRIPTREADER reader(file.GetData(), static_cast<size_t>(file.GetDataSize()));
  int32_t version = 0, count = 0;
  if (!reader.ReadInt(version) || version != kVersion || !reader.ReadInt(count)) return false;
  // A record takes at least its three counts.
  if (count < 0 || !reader.CanHold(static_cast<uint32_t>(count), 12)) return false;
  m_Tables.Allocate(count, "Skip", 209);
  // Taken after the version and the table count were read, so the bound covers just the records.
  const size_t storageSize = SKIPMAP::StorageBound(reader.Remaining(), count);
  if (storageSize > static_cast<size_t>(INT_MAX)) return false;
  m_Storage.SetOptions(false, false);  // every byte used is read over
  m_Storage.Allocate(static_cast<int>(storageSize), "Skip", 210);
  unsigned char* storage = m_Storage.GetAt(0);
  for (int32_t i = 0; i < count; ++i) {
    if (!m_Tables.GetAt(i)->Read(reader, storage)) {
      Release();
      return false;
    }
  }
  // Set last: until every record has been read, lookups find no table.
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
    // The buffer only grows, so after a large record it may be longer than the present one. The
    // write below therefore passes size and not the buffer's length.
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

// An unknown name gives index -1, which GetTable turns into null.
SKIPMAP* CSKIPMAPLIST::FindByName(const char* name) { return GetTable(FindSkipTable(name)); }

int CSKIPMAPLIST::FindSkipTable(const char* name)
{
  if (!name) return -1;
  for (int32_t i = 0; i < m_TableCount; ++i)
    if (CompareNoCase(m_Tables.GetAt(i)->GetScriptName(), name) == 0) return i;
  return -1;
}

// With an unknown index the caller's table is left untouched. A key without an entry still
// succeeds, with current set to -1.
bool CSKIPMAPLIST::GetSkipTable(int index, int32_t key, DEBUGSKIPTABLE& table)
{
  const SKIPMAP* map = GetTable(index);
  if (!map) return false;
  table.sourceName = map->GetSourceName();
  table.scriptName = map->GetScriptName();
  table.count = map->entryCount;
  table.read = map->CountSetFlags();
  table.current = map->FindKeyIndex(key);
  return true;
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

// Looks at the statement at the script's present position without moving it; no script or no
// statement counts as unread.
int32_t CSKIPMAPLIST::IsLineRead(CSCRIPT* script)
{
  const SCRIPT* statement = script ? script->GetStatement(script->position) : nullptr;
  return statement ? GetFlag(script->GetName(), statement->line) : 0;
}

// Entries are never added, so marking a line that the loaded map does not list has no effect.
void CSKIPMAPLIST::SetLineRead(CSCRIPT* script, int32_t value)
{
  const SCRIPT* statement = script ? script->GetStatement(script->position) : nullptr;
  if (statement) SetFlag(script->GetName(), statement->line, value);
}
