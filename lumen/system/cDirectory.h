// File-time values and the directory tool: nested folder creation, tree deletion, counting and
// deleting by pattern, and folder walks with callbacks (listing order or sorted by name).
#pragma once
#include <windows.h>

// A FILETIME (UTC or local, 100 ns units since 1601) with comparisons and conversions.
class CFILETIMEVALUE {
public:
  CFILETIMEVALUE() : m_Time{} {}
  explicit CFILETIMEVALUE(const FILETIME& t) : m_Time(t) {}

  bool IsEqual(const CFILETIMEVALUE& other) const;
  bool IsEarlier(const CFILETIMEVALUE& other) const;
  bool IsLater(const CFILETIMEVALUE& other) const;

  CFILETIMEVALUE ToUtc() const;    // the held value taken as local time
  CFILETIMEVALUE ToLocal() const;  // the held value taken as UTC
  SYSTEMTIME ToSystemTime() const;

  void SetFromSystemTime(const SYSTEMTIME& t);
  void SetLocalOf(const FILETIME& utc);
  void SetUtcOf(const FILETIME& local);
  CFILETIMEVALUE& operator=(const FILETIME& t)
  {
    m_Time = t;
    return *this;
  }

  const FILETIME& Get() const { return m_Time; }
  FILETIME* GetPointer() { return &m_Time; }

private:
  FILETIME m_Time;
};

// A SYSTEMTIME with comparisons and the current time.
class CSYSTEMTIMEVALUE {
public:
  CSYSTEMTIMEVALUE() : m_Time{} {}
  explicit CSYSTEMTIMEVALUE(const SYSTEMTIME& t) : m_Time(t) {}

  bool IsEqual(const CSYSTEMTIMEVALUE& other) const;
  bool IsEarlier(const CSYSTEMTIMEVALUE& other) const;
  bool IsLater(const CSYSTEMTIMEVALUE& other) const;

  FILETIME ToFileTime() const;
  void SetNowUtc();
  void SetNowLocal();
  void SetFromFileTime(const FILETIME& t);
  CSYSTEMTIMEVALUE& operator=(const SYSTEMTIME& t)
  {
    m_Time = t;
    return *this;
  }
  void Clear() { m_Time = SYSTEMTIME{}; }

  const SYSTEMTIME& Get() const { return m_Time; }
  SYSTEMTIME* GetPointer() { return &m_Time; }

private:
  SYSTEMTIME m_Time;
};

// What a walk callback receives. Paths are Shift-JIS; folder paths end in a backslash.
struct DIRECTORYITEM {
  char fullPath[MAX_PATH];      // folder path + name
  char folderPath[MAX_PATH];    // the folder being listed
  char rootPath[MAX_PATH];      // root of the walk
  char relativePath[MAX_PATH];  // full path without the root
  char name[MAX_PATH];
  WIN32_FIND_DATAA findData;
  int depth;  // a file: its folder's depth; a subfolder: the depth inside it
  void* user;
};

class CDIRECTORY {
public:
  // A callback returns true to stop the walk.
  typedef bool (*CALLBACK_FUNC)(DIRECTORYITEM* item);

  CDIRECTORY();

  // Creates the folder with every missing level; true only when the folder was created now.
  bool Create(const char* path);
  // Creates the prefixes of the path that end at its separators from number `level` on (0 is the
  // first separator), then the path itself; the result is that of the last creation.
  bool CreateLevels(const char* path, int level);
  // Deletes everything below the folder and the folder; true only when every deletion succeeded.
  bool DeleteTree(const char* folder, bool clearAttributes);
  // Deletes the files matching the pattern (recursive: also in subfolders matching it).
  bool DeleteFiles(const char* folder, const char* pattern, bool clearAttributes, bool recursive);
  int CountFiles(const char* folder, const char* pattern, bool recursive);

  // Walks the tree under root; false when the root cannot be listed or the walk was cancelled.
  bool Walk(const char* root, const char* pattern, bool recursive, bool sorted);
  bool WalkSorted(const char* folder, const char* pattern, bool recursive);
  bool WalkUnsorted(const char* folder, const char* pattern, bool recursive);

  bool IsCancelled() const { return m_Cancel; }

  // Settings filled by the caller before a walk.
  CALLBACK_FUNC m_EnterFolder;
  CALLBACK_FUNC m_LeaveFolder;
  CALLBACK_FUNC m_File;
  void* m_User;

private:
  bool FillItem(DIRECTORYITEM& item, const char* folder, const WIN32_FIND_DATAA& data) const;

  char m_Root[MAX_PATH];
  int m_Depth;
  bool m_Cancel;
};

// Path pieces shared by the file layer (Shift-JIS aware: a trail byte equal to the backslash code
// is never taken for a separator). Each returns false when the result does not fit in `size`.
bool JoinPath(char* out, size_t size, const char* folder, const char* name);  // one "\\" at the seam
bool EndsWithSeparator(const char* path);
// Offset just after the last separator ("\\" or "/"), 0 when there is none.
size_t FileNameOffset(const char* path);

// Name order of the sorted walk: ASCII case folded, the shorter name first on a common prefix.
int CompareItemNames(const char* a, const char* b);
