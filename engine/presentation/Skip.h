// The skip map: per script, which text lines the player has already read, kept across runs in
// skip.map. The program only reads and updates flags; the lines come with the game's data.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/cArray.h"
#include "core/cString.h"
#include "script/Debugger.h"

class CSCRIPT;
class SCRIPTREADER;

// One entry, in the file and in memory: the source line of a text statement and its read flag
// (0 = not read, 1 = read).
struct SKIPMAPDATA {
  int32_t key;
  int32_t flag;
};

// One script's read-flag table. Its names and entries live in the list's one storage block, so
// that loading thousands of tables costs two allocations, not three per table.
struct SKIPMAP {
  const char* scriptName = nullptr;  // zero-terminated
  const char* sourceName = nullptr;  // zero-terminated
  int32_t entryCount = 0;
  SKIPMAPDATA* entries = nullptr;

  // One script record at the cursor, its names and entries placed at `storage` (which the caller
  // sized by StorageBound and advances to the end of what was used); false when it does not fit
  // what is left of the file.
  bool Read(SCRIPTREADER& reader, unsigned char*& storage);
  // Storage enough for every record of a file of `fileSize` bytes holding `count` records.
  static size_t StorageBound(size_t fileSize, int32_t count);
  // The record as the file stores it: its size, and the bytes written at out (answers their end).
  size_t StoredSize() const;
  unsigned char* Write(unsigned char* out) const;
  const char* GetScriptName() const;
  const char* GetSourceName() const;
  SKIPMAPDATA* FindEntry(int32_t key);
  int FindKeyIndex(int32_t key) const;
  int CountSetFlags() const;
};

// The debugger's skip page reads the map through CDEBUGSKIPMAP, on the script thread.
class CSKIPMAPLIST final : public CDEBUGSKIPMAP {
public:
  static constexpr int32_t kVersion = 100;

  CSKIPMAPLIST();
  ~CSKIPMAPLIST() override;
  CSKIPMAPLIST(const CSKIPMAPLIST&) = delete;
  CSKIPMAPLIST& operator=(const CSKIPMAPLIST&) = delete;

  // A missing file is an empty map; a file of another version, or one shorter than its counts
  // and lengths say, fails (the map is then empty).
  bool Load();
  bool LoadFrom(const char* path);
  // Replaces the file only once the new one is completely written.
  bool Save();
  bool SaveTo(const char* path);
  // The file used: the user save folder's skip.map with the user-save-folder option, else the
  // default path beside the program.
  CSTRING GetPath() const;
  const char* GetPathText() const { return m_DefaultPath.GetString(); }
  void Release();

  SKIPMAP* FindByName(const char* name);
  int FindSkipTable(const char* name) override;
  bool GetSkipTable(int index, int32_t key, DEBUGSKIPTABLE& table) override;
  SKIPMAPDATA* FindEntry(const char* name, int32_t key);
  int32_t GetFlag(const char* name, int32_t key);
  void SetFlag(const char* name, int32_t key, int32_t value);
  // The pair (script name, source line of the script's current statement).
  int32_t IsLineRead(CSCRIPT* script);
  void SetLineRead(CSCRIPT* script, int32_t value);

  int GetTableCount() const { return m_TableCount; }
  SKIPMAP* GetTable(int index);

  int32_t autoSkip = 0;
  int32_t skipReadText = 0;
  int32_t skipToChoice = 0;
  int32_t alreadyRead = 0;

private:
  int32_t m_TableCount = 0;
  CPOINTER<SKIPMAP> m_Tables;
  CPOINTER<unsigned char> m_Storage;  // the names and entries of every table
  CSTRING m_DefaultPath;
};

// The message-text system's skip map.
extern CSKIPMAPLIST g_SkipMapList;
