// File objects: the raw reader and writer on one Windows handle, their position, size and time
// records, CEASYFILE (one read side, one write side, at most one open), the file search wrapper,
// and the safe save that replaces an existing file only once the new one is completely written.
// Positions and sizes are signed 32-bit: files beyond 2 GB are not supported.
#pragma once
#include <windows.h>
#include <vector>
#include "system/cDirectory.h"

// The little-endian int32 of every file format.
inline int ReadInt32LE(const void* at)
{
  const unsigned char* p = static_cast<const unsigned char*>(at);
  return static_cast<int>(static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 |
                          static_cast<unsigned>(p[2]) << 16 | static_cast<unsigned>(p[3]) << 24);
}
inline void WriteInt32LE(void* at, int v)
{
  unsigned char* p = static_cast<unsigned char*>(at);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(static_cast<unsigned>(v) >> (8 * i));
}

// A value with a stack of earlier values, for settings that one call changes and restores.
template <class T>
class CSTACKPROPERTY {
public:
  CSTACKPROPERTY() : m_Value() {}
  void Push() { m_Saved.push_back(m_Value); }
  void Pop()
  {
    if (m_Saved.empty()) return;
    m_Value = m_Saved.back();
    m_Saved.pop_back();
  }

protected:
  std::vector<T> m_Saved;
  T m_Value;
};

template <class T>
class CSTACKREADWRITEPROPERTY : public CSTACKPROPERTY<T> {
public:
  virtual ~CSTACKREADWRITEPROPERTY() {}
  virtual T Get() const = 0;
  virtual void Set(T value) = 0;
};

class CFILEBOOL : public CSTACKREADWRITEPROPERTY<bool> {
public:
  bool Get() const override { return m_Value; }
  void Set(bool value) override { m_Value = value; }
};

// Position record of one open file. Every seek answers 0 without a handle, else the new position
// (-1 when the system refused it), which becomes the cached position.
class CFILEPOSITION {
public:
  CFILEPOSITION() : m_Handle(nullptr), m_Position(0) {}
  void SetHandle(HANDLE h)
  {
    m_Handle = h;
    m_Position = 0;
    m_Saved.clear();
  }

  int SeekAbsolute(int distance) { return Seek(distance, FILE_BEGIN); }
  int SeekRelative(int distance) { return Seek(distance, FILE_CURRENT); }
  int SeekFromEnd(int distance) { return Seek(distance, FILE_END); }
  int GetPosition() { return SeekRelative(0); }
  int Skip(int d) { return SeekRelative(d); }
  int Back(int d) { return SeekRelative(-d); }
  int SetPosition(int d) { return SeekAbsolute(d); }
  int GetCachedPosition() const { return m_Position; }

  void PushPosition();
  void PopPosition();
  // Size by seeking to the end and back: the position is unchanged afterwards.
  int MeasureSize();

protected:
  int Seek(int distance, DWORD method);

  HANDLE m_Handle;
  std::vector<int> m_Saved;
  int m_Position;
};

class CFILESIZE : public CFILEPOSITION {
public:
  CFILESIZE() : m_Size(0) {}
  int GetSize() { return m_Size = MeasureSize(); }
  int GetCachedSize() const { return m_Size; }

private:
  int m_Size;
};

// One of the three times of an open file, with the whole-set getters and setters.
class CFILETIME {
public:
  CFILETIME() : m_Handle(nullptr), m_Local{}, m_Raw{} {}
  void SetHandle(HANDLE h) { m_Handle = h; }

  // Each non-null pointer receives that time; false without a handle.
  bool GetFileTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const;
  bool GetLocalTimes(SYSTEMTIME* creation, SYSTEMTIME* lastAccess, SYSTEMTIME* lastWrite) const;
  // A null pointer leaves that time unchanged.
  bool SetFileTimes(const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) const;
  bool SetLocalTimes(const SYSTEMTIME* creation, const SYSTEMTIME* lastAccess, const SYSTEMTIME* lastWrite) const;

  // The single-time forms; `which` is 0 creation, 1 last access, 2 last write.
  SYSTEMTIME GetLocal(int which);
  FILETIME GetRaw(int which);
  bool SetLocal(int which, const SYSTEMTIME& t) const;
  bool SetRaw(int which, const FILETIME& t) const;

private:
  HANDLE m_Handle;
  SYSTEMTIME m_Local;
  FILETIME m_Raw;
};

// The part the reader and the writer share.
class CFILEHANDLE {
public:
  CFILEHANDLE() : m_Handle(nullptr) {}
  bool IsOpen() const { return m_Handle != nullptr; }
  HANDLE GetHandle() const { return m_Handle; }
  CFILEPOSITION& Position() { return m_Pos; }
  CFILESIZE& Size() { return m_Size; }
  CFILETIME& Time(int which) { return m_Times[which]; }

protected:
  bool Adopt(HANDLE h);  // INVALID_HANDLE_VALUE: false, nothing held
  void Release();

  HANDLE m_Handle;
  CFILEPOSITION m_Pos;
  CFILESIZE m_Size;
  CFILETIME m_Times[3];  // creation, last access, last write
};

class CFILEREADER : public CFILEHANDLE {
public:
  CFILEREADER() : m_RefreshPosition(false) {}
  ~CFILEREADER() { Close(); }
  CFILEREADER(const CFILEREADER&) = delete;
  CFILEREADER& operator=(const CFILEREADER&) = delete;

  // Opens an existing file for reading; other readers may open it too.
  bool Open(const char* name);
  void Close() { Release(); }
  // Bytes read; 0 without a file or for a count of 0 or less.
  int Read(void* buffer, int count);

  CFILEBOOL m_KeepPosition;
  CFILEBOOL m_Reverse;
  bool m_RefreshPosition;
};

class CFILEWRITER : public CFILEHANDLE {
public:
  CFILEWRITER() : m_RefreshPosition(false), m_RefreshSize(false) {}
  ~CFILEWRITER() { Close(); }
  CFILEWRITER(const CFILEWRITER&) = delete;
  CFILEWRITER& operator=(const CFILEWRITER&) = delete;

  // keepExisting: open an existing file without truncating it (writing starts at its beginning).
  bool Open(const char* name, bool keepExisting);
  void Close() { Release(); }
  // Bytes written; 0 without a file. With the reverse flag the caller's buffer is left reversed.
  int Write(void* buffer, int count);
  // Pushes the written bytes to the disk; false without a file or when the system refuses.
  bool Flush();

  // Every writer writes through this function (WriteFile unless a test puts in a disk that
  // fills up); null puts WriteFile back.
  typedef BOOL(WINAPI* WRITEFUNCTION)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
  static void SetWriteFunction(WRITEFUNCTION function);

  CFILEBOOL m_Reverse;
  bool m_RefreshPosition;
  bool m_RefreshSize;
};

// Reverses count bytes in place; fewer than 2 bytes stay as they are.
void ReverseBytes(void* buffer, int count);

class CSAFESAVE;

class CEASYFILE {
public:
  CEASYFILE() {}
  ~CEASYFILE();
  CEASYFILE(const CEASYFILE&) = delete;
  CEASYFILE& operator=(const CEASYFILE&) = delete;

  bool OpenRead(const char* name);
  bool OpenWrite(const char* name);  // an existing file is truncated
  // Writes through a safe save (CSAFESAVE): the target changes only when the save is committed,
  // by Close, another open or CommitAllSaves. Destroying the object before drops the save, so a
  // program that stops on a fault keeps the old file.
  bool OpenSave(const char* name);
  bool Close();  // false when nothing was open
  bool IsSaving() const { return m_Save != nullptr; }
  // The target of the open safe save, "" without one.
  const char* GetSaveTarget() const;
  // Drops the open safe save uncommitted: the target stays as it was.
  void DropSave() { EndSave(false); }
  // Commits every open safe save of every object, at the program's orderly end.
  static void CommitAllSaves();
  // Told the target of every automatic commit that failed (Close, another open, CommitAllSaves).
  typedef void (*SAVEFAILED)(const char* target);
  static void SetSaveFailedHandler(SAVEFAILED handler);
  static SAVEFAILED GetSaveFailedHandler();

  // -1 when the side is not open, else the count transferred (a failed safe-save write: 0, and
  // the save is doomed).
  int Read(void* buffer, int count, bool reverse = false);
  // With reverse the file receives the bytes in reverse order; the caller's buffer is not changed.
  int Write(const void* buffer, int count, bool reverse = false);
  // Reads without moving the position.
  int Peek(void* buffer, int count, bool reverse = false);
  int ReadInt32(int* value) { return Read(value, 4, false); }

  // Either side; -1 when nothing is open. Origin 0 start, 1 current, 2 end.
  int Seek(int origin, int distance);
  int SeekAbsolute(int d);
  int SeekRelative(int d);
  int SeekFromEnd(int d);
  int SetPosition(int d) { return SeekAbsolute(d); }
  int Skip(int d) { return SeekRelative(d); }
  int SeekBack(int d) { return SeekRelative(-d); }
  int GetPosition() { return SeekRelative(0); }
  int Tell() { return SeekRelative(0); }
  int GetSize();        // a safe save: the bytes written so far
  int GetMode() const;  // 0 nothing open, 1 reading, 2 writing (also a safe save)

  // Read side: local times and raw (UTC) times.
  bool GetCreationTime(SYSTEMTIME* t) { return GetLocalTime(0, t); }
  bool GetLastAccessTime(SYSTEMTIME* t) { return GetLocalTime(1, t); }
  bool GetLastWriteTime(SYSTEMTIME* t) { return GetLocalTime(2, t); }
  bool GetCreationFileTime(FILETIME* t) { return GetRawTime(0, t); }
  bool GetLastAccessFileTime(FILETIME* t) { return GetRawTime(1, t); }
  bool GetLastWriteFileTime(FILETIME* t) { return GetRawTime(2, t); }
  // Write side.
  bool SetCreationTime(const SYSTEMTIME& t) { return SetLocalTime(0, t); }
  bool SetLastAccessTime(const SYSTEMTIME& t) { return SetLocalTime(1, t); }
  bool SetLastWriteTime(const SYSTEMTIME& t) { return SetLocalTime(2, t); }
  bool SetCreationFileTime(const FILETIME& t) { return SetRawTime(0, t); }
  bool SetLastAccessFileTime(const FILETIME& t) { return SetRawTime(1, t); }
  bool SetLastWriteFileTime(const FILETIME& t) { return SetRawTime(2, t); }

  // folder and name are joined as they stand (no separator is put between them).
  static bool Exists(const char* folder, const char* name);

  CFILEREADER& Reader() { return m_Reader; }
  CFILEWRITER& Writer() { return m_Writer; }

private:
  void CloseForOpen();
  CFILEPOSITION* OpenPosition();
  bool GetLocalTime(int which, SYSTEMTIME* t);
  bool GetRawTime(int which, FILETIME* t);
  bool SetLocalTime(int which, const SYSTEMTIME& t);
  bool SetRawTime(int which, const FILETIME& t);

  void EndSave(bool commit);

  CFILEREADER m_Reader;
  CFILEWRITER m_Writer;
  CSAFESAVE* m_Save = nullptr;
};

class CFINDFILE {
public:
  CFINDFILE() : m_Data{}, m_Handle(nullptr), m_Found(false) {}
  ~CFINDFILE() { Close(); }
  CFINDFILE(const CFINDFILE&) = delete;
  CFINDFILE& operator=(const CFINDFILE&) = delete;

  bool FindFirst(const char* pattern);
  bool FindNext();
  bool IsDone() const { return !m_Found; }
  void Close();
  const WIN32_FIND_DATAA& GetData() const { return m_Data; }

private:
  WIN32_FIND_DATAA m_Data;
  HANDLE m_Handle;
  bool m_Found;
};

// Saves a file so that a failed save never destroys the old one: the bytes go to a temporary file
// in the target's folder, which replaces the target only when every write succeeded. Every writer
// of game or player data saves through it.
class CSAFESAVE {
public:
  CSAFESAVE() : m_Failed(false), m_Written(0) { m_Target[0] = m_Temp[0] = 0; }
  ~CSAFESAVE() { Abort(); }
  CSAFESAVE(const CSAFESAVE&) = delete;
  CSAFESAVE& operator=(const CSAFESAVE&) = delete;

  // The temporary file is the target's name with kTempSuffix, beside it: a save that never
  // finished (the program was killed) leaves at most that one file, which the next save replaces.
  bool Open(const char* name);
  // Collected in memory and written in large blocks. False (and the save is doomed) when not all
  // bytes could be written.
  bool Write(const void* buffer, int count);
  bool WriteInt32(int value);
  // Writes what is collected, flushes, closes and moves the temporary file over the target;
  // false leaves the target as it was.
  bool Commit();
  // Drops the temporary file; the target stays as it was.
  void Abort();
  // Bytes written since Open, collected ones included.
  int GetWritten() const { return m_Written; }
  const char* GetTarget() const { return m_Target; }

  // The whole save in one call.
  static bool SaveFile(const char* name, const void* buffer, int count);

  static constexpr const char* kTempSuffix = ".saving";
  static constexpr int kBlockBytes = 64 * 1024;

private:
  bool WriteCollected();

  CFILEWRITER m_Writer;
  char m_Target[MAX_PATH];
  char m_Temp[MAX_PATH];
  bool m_Failed;
  int m_Written;
  std::vector<unsigned char> m_Block;
};
