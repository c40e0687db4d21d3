/*
 * Reads and writes files through Windows handles, and offers a second write route that replaces a
 * file only on commit. The raw reader and writer hand their handle to the position, size and time
 * records, so these all act on one shared file pointer. CEASYFILE closes what it has open before
 * it opens anything else, then routes calls to the reader, the writer or a heap-allocated
 * CSAFESAVE. A safe save collects bytes in memory, sends them through its own writer to a
 * temporary file, and moves that file over the target in Commit. Open safe saves are kept in one
 * set, so a single call can commit them all.
 */
#include "system/cFile.h"
#include <climits>
#include <cstring>
#include <set>
#include "core/cDebugLog.h"

namespace {

CFILEWRITER::WRITEFUNCTION g_WriteFunction = nullptr;  // WriteFile
// Shared by all objects and called only from EndSave; while it is null, a failed commit there goes
// unreported.
CEASYFILE::SAVEFAILED g_SaveFailed = nullptr;
// The objects with a safe save open, for the commit at the orderly end.
std::set<CEASYFILE*> g_OpenSaves;

}  // namespace

// ---- records ----

int CFILEPOSITION::Seek(int distance, DWORD method)
{
  if (!m_Handle) return 0;
  // With a null high part SetFilePointer reports failure as 0xFFFFFFFF, which the cast turns into
  // -1.
  m_Position = static_cast<int>(SetFilePointer(m_Handle, distance, nullptr, method));
  return m_Position;
}

void CFILEPOSITION::PushPosition() { m_Saved.push_back(GetPosition()); }

// Undoes the latest PushPosition, so pairs can nest; without a saved position the file pointer
// stays where it is.
void CFILEPOSITION::PopPosition()
{
  if (m_Saved.empty()) return;
  int p = m_Saved.back();
  m_Saved.pop_back();
  SeekAbsolute(p);
}

int CFILEPOSITION::MeasureSize()
{
  // The saved position goes on this record's own stack, but the seeks move the pointer that reads
  // and writes use, so the pop is needed before returning.
  if (!m_Handle) return 0;
  PushPosition();
  int size = SeekFromEnd(0);
  PopPosition();
  return size;
}

bool CFILETIME::GetFileTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const
{
  if (!m_Handle) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  GetFileInformationByHandle(m_Handle, &info);
  if (creation) *creation = info.ftCreationTime;
  if (lastAccess) *lastAccess = info.ftLastAccessTime;
  if (lastWrite) *lastWrite = info.ftLastWriteTime;
  return true;
}

bool CFILETIME::GetLocalTimes(SYSTEMTIME* creation, SYSTEMTIME* lastAccess, SYSTEMTIME* lastWrite) const
{
  FILETIME raw[3] = {};
  if (!GetFileTimes(&raw[0], &raw[1], &raw[2])) return false;
  SYSTEMTIME* out[3] = {creation, lastAccess, lastWrite};
  for (int i = 0; i < 3; ++i)
    if (out[i]) *out[i] = CFILETIMEVALUE(raw[i]).ToLocal().ToSystemTime();
  return true;
}

bool CFILETIME::SetFileTimes(const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) const
{
  if (!m_Handle) return false;
  SetFileTime(m_Handle, creation, lastAccess, lastWrite);
  return true;
}

bool CFILETIME::SetLocalTimes(const SYSTEMTIME* creation, const SYSTEMTIME* lastAccess,
                              const SYSTEMTIME* lastWrite) const
{
  if (!m_Handle) return false;
  const SYSTEMTIME* in[3] = {creation, lastAccess, lastWrite};
  FILETIME raw[3];
  // Entries left null tell SetFileTimes to keep that time; the others point into raw, which must
  // live until the call below.
  const FILETIME* use[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (!in[i]) continue;
    CFILETIMEVALUE local;
    local.SetFromSystemTime(*in[i]);
    raw[i] = local.ToUtc().Get();
    use[i] = &raw[i];
  }
  return SetFileTimes(use[0], use[1], use[2]);
}

SYSTEMTIME CFILETIME::GetLocal(int which)
{
  m_Local = SYSTEMTIME{};
  SYSTEMTIME* out[3] = {};
  // Only the chosen slot gets a pointer, so the other two times are skipped; an index outside 0 to
  // 2 yields a zeroed time.
  if (which >= 0 && which < 3) out[which] = &m_Local;
  GetLocalTimes(out[0], out[1], out[2]);
  return m_Local;
}

FILETIME CFILETIME::GetRaw(int which)
{
  m_Raw = FILETIME{};
  FILETIME* out[3] = {};
  if (which >= 0 && which < 3) out[which] = &m_Raw;
  GetFileTimes(out[0], out[1], out[2]);
  return m_Raw;
}

bool CFILETIME::SetLocal(int which, const SYSTEMTIME& t) const
{
  if (which < 0 || which >= 3) return false;
  const SYSTEMTIME* in[3] = {};
  in[which] = &t;
  return SetLocalTimes(in[0], in[1], in[2]);
}

bool CFILETIME::SetRaw(int which, const FILETIME& t) const
{
  if (which < 0 || which >= 3) return false;
  const FILETIME* in[3] = {};
  in[which] = &t;
  return SetFileTimes(in[0], in[1], in[2]);
}

// ---- reader and writer ----

bool CFILEHANDLE::Adopt(HANDLE h)
{
  // CreateFileA fails with INVALID_HANDLE_VALUE, not null. Turning it away here lets null alone
  // mean "closed" throughout these classes.
  if (h == INVALID_HANDLE_VALUE) return false;
  m_Handle = h;
  m_Pos.SetHandle(h);
  m_Size.SetHandle(h);
  for (CFILETIME& t : m_Times) t.SetHandle(h);
  // Fills the cached size. The measurement returns to the start position, so the first read or
  // write is not displaced.
  m_Size.GetSize();
  return true;
}

void CFILEHANDLE::Release()
{
  // The records lose the handle together with the owner, so their later calls answer 0 or false
  // instead of using a closed handle. A repeated call closes nothing.
  if (m_Handle) CloseHandle(m_Handle);
  m_Handle = nullptr;
  m_Pos.SetHandle(nullptr);
  m_Size.SetHandle(nullptr);
  for (CFILETIME& t : m_Times) t.SetHandle(nullptr);
}

void ReverseBytes(void* buffer, int count)
{
  unsigned char* p = static_cast<unsigned char*>(buffer);
  // Swaps from both ends inward: for 4 bytes the pairs are 0/3 and 1/2, for 5 the middle byte
  // stays. A count of 0 starts with j at -1, so the loop never runs.
  for (int i = 0, j = count - 1; i < j; ++i, --j) {
    unsigned char c = p[i];
    p[i] = p[j];
    p[j] = c;
  }
}

bool CFILEREADER::Open(const char* name)
{
  Close();
  if (!name) return false;
  // Shared for reading: a stream may re-open a pack archive while a picture loads from it.
  return Adopt(
      CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int CFILEREADER::Read(void* buffer, int count)
{
  if (!m_Handle || !buffer || count <= 0) return 0;
  bool keep = m_KeepPosition.Get();
  // Saved before the read moves the pointer; the pop below goes back by an absolute seek, however
  // many bytes arrived.
  if (keep) m_Pos.PushPosition();
  DWORD got = 0;
  if (!ReadFile(m_Handle, buffer, static_cast<DWORD>(count), &got, nullptr)) got = 0;
  // Reverses only what arrived: if 4 bytes are asked for and 3 are left, those 3 are reversed and
  // the fourth buffer byte is untouched.
  if (m_Reverse.Get() && got > 0) ReverseBytes(buffer, static_cast<int>(got));
  if (keep) m_Pos.PopPosition();
  if (m_RefreshPosition) m_Pos.GetPosition();
  return static_cast<int>(got);
}

bool CFILEWRITER::Open(const char* name, bool keepExisting)
{
  Close();
  if (!name) return false;
  // Share mode 0 keeps others from opening the file while this writer holds it.
  return Adopt(CreateFileA(name, GENERIC_WRITE, 0, nullptr, keepExisting ? OPEN_ALWAYS : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
}

int CFILEWRITER::Write(void* buffer, int count)
{
  if (!m_Handle || !buffer || count <= 0) return 0;
  if (m_Reverse.Get()) ReverseBytes(buffer, count);
  DWORD put = 0;
  const CFILEWRITER::WRITEFUNCTION write = g_WriteFunction ? g_WriteFunction : WriteFile;
  if (!write(m_Handle, buffer, static_cast<DWORD>(count), &put, nullptr)) put = 0;
  if (m_RefreshPosition) m_Pos.GetPosition();
  if (m_RefreshSize) m_Size.GetSize();
  return static_cast<int>(put);
}

bool CFILEWRITER::Flush() { return m_Handle && FlushFileBuffers(m_Handle); }

void CFILEWRITER::SetWriteFunction(WRITEFUNCTION function) { g_WriteFunction = function; }

// ---- CEASYFILE ----

CEASYFILE::~CEASYFILE()
{
  // Besides dropping the save, this takes the object out of g_OpenSaves, so CommitAllSaves cannot
  // reach a destroyed object.
  EndSave(false);
  m_Reader.Close();
  m_Writer.Close();
}

void CEASYFILE::SetSaveFailedHandler(SAVEFAILED handler) { g_SaveFailed = handler; }
CEASYFILE::SAVEFAILED CEASYFILE::GetSaveFailedHandler() { return g_SaveFailed; }

// The one place where a safe save of this object ends, by commit or by drop. The member and the
// set entry are cleared first, so a handler that looks at this object already finds no open save.
void CEASYFILE::EndSave(bool commit)
{
  if (!m_Save) return;
  CSAFESAVE* save = m_Save;
  m_Save = nullptr;
  g_OpenSaves.erase(this);
  const bool ok = !commit || save->Commit();
  // Must come before the delete, because the target name lives inside the save object. A dropped
  // save counts as ok and is not reported.
  if (!ok && g_SaveFailed) g_SaveFailed(save->GetTarget());
  delete save;  // an uncommitted save is dropped: the target stays as it was
}

const char* CEASYFILE::GetSaveTarget() const { return m_Save ? m_Save->GetTarget() : ""; }

// EndSave removes the object from the set, so each round shrinks it and the loop fetches a fresh
// first element instead of advancing an iterator.
void CEASYFILE::CommitAllSaves()
{
  while (!g_OpenSaves.empty()) (*g_OpenSaves.begin())->EndSave(true);
}

bool CEASYFILE::OpenSave(const char* name)
{
  // An earlier save is committed here even if the new open then fails.
  CloseForOpen();
  CSAFESAVE* save = new CSAFESAVE;
  if (!save->Open(name)) {
    delete save;
    return false;
  }
  m_Save = save;
  // Registered only after a successful open, so each entry in the set has a save to end.
  g_OpenSaves.insert(this);
  return true;
}

void CEASYFILE::CloseForOpen()
{
  if (m_Save) {
    EndSave(true);
  } else if (m_Reader.IsOpen()) {
    m_Reader.Close();
    DebugPrintf("%s", "CEASYFILE: (WARN)オープンしていた読み取りファイルが強制的に閉じられました");
  } else if (m_Writer.IsOpen()) {
    m_Writer.Close();
    DebugPrintf("%s", "CEASYFILE: (WARN)オープンしていた書き込みファイルが強制的に閉じられました");
  }
}

bool CEASYFILE::OpenRead(const char* name)
{
  CloseForOpen();
  return m_Reader.Open(name);
}

bool CEASYFILE::OpenWrite(const char* name)
{
  CloseForOpen();
  return m_Writer.Open(name, false);
}

bool CEASYFILE::Close()
{
  if (m_Save) {
    EndSave(true);
    return true;
  }
  if (m_Reader.IsOpen()) {
    m_Reader.Close();
    return true;
  }
  if (m_Writer.IsOpen()) {
    m_Writer.Close();
    return true;
  }
  return false;
}

int CEASYFILE::Read(void* buffer, int count, bool reverse)
{
  if (!m_Reader.IsOpen()) return -1;
  // Push and Pop keep a reverse setting made directly on Reader() intact across this call.
  m_Reader.m_Reverse.Push();
  m_Reader.m_Reverse.Set(reverse);
  int n = m_Reader.Read(buffer, count);
  m_Reader.m_Reverse.Pop();
  return n;
}

int CEASYFILE::Peek(void* buffer, int count, bool reverse)
{
  if (!m_Reader.IsOpen()) return -1;
  m_Reader.m_KeepPosition.Push();
  // Uses a different stack from the reverse flag, so the nested Read can push and pop its own
  // setting.
  m_Reader.m_KeepPosition.Set(true);
  int n = Read(buffer, count, reverse);
  m_Reader.m_KeepPosition.Pop();
  return n;
}

int CEASYFILE::Write(const void* buffer, int count, bool reverse)
{
  if (!m_Writer.IsOpen() && !m_Save) return -1;
  if (!buffer || count <= 0) return 0;
  void* data = const_cast<void*>(buffer);
  std::vector<unsigned char> copy;
  if (reverse) {
    // Both routes below reverse in place, so they work on a copy. Without reverse nothing modifies
    // the data, which is why the const_cast above can pass the caller's buffer.
    copy.assign(static_cast<const unsigned char*>(buffer), static_cast<const unsigned char*>(buffer) + count);
    data = copy.data();
  }
  if (m_Save) {
    // CSAFESAVE has no reverse flag, so the bytes are turned before they are collected.
    if (reverse) ReverseBytes(data, count);
    return m_Save->Write(data, count) ? count : 0;
  }
  m_Writer.m_Reverse.Push();
  m_Writer.m_Reverse.Set(reverse);
  int n = m_Writer.Write(data, count);
  m_Writer.m_Reverse.Pop();
  return n;
}

CFILEPOSITION* CEASYFILE::OpenPosition()
{
  if (m_Reader.IsOpen()) return &m_Reader.Position();
  if (m_Writer.IsOpen()) return &m_Writer.Position();
  // Also the answer during a safe save, so every seek gives -1 then: a safe save can only append.
  return nullptr;
}

int CEASYFILE::Seek(int origin, int distance)
{
  switch (origin) {
    case 0: return SeekAbsolute(distance);
    case 1: return SeekRelative(distance);
    case 2: return SeekFromEnd(distance);
    default: return -1;
  }
}

int CEASYFILE::SeekAbsolute(int d)
{
  CFILEPOSITION* p = OpenPosition();
  return p ? p->SeekAbsolute(d) : -1;
}

int CEASYFILE::SeekRelative(int d)
{
  CFILEPOSITION* p = OpenPosition();
  return p ? p->SeekRelative(d) : -1;
}

int CEASYFILE::SeekFromEnd(int d)
{
  CFILEPOSITION* p = OpenPosition();
  return p ? p->SeekFromEnd(d) : -1;
}

int CEASYFILE::GetSize()
{
  if (m_Save) return m_Save->GetWritten();
  if (m_Reader.IsOpen()) return m_Reader.Size().GetSize();
  if (m_Writer.IsOpen()) return m_Writer.Size().GetSize();
  return -1;
}

int CEASYFILE::GetMode() const { return m_Reader.IsOpen() ? 1 : (m_Writer.IsOpen() || m_Save) ? 2 : 0; }

bool CEASYFILE::GetLocalTime(int which, SYSTEMTIME* t)
{
  if (!m_Reader.IsOpen() || !t) return false;
  *t = m_Reader.Time(which).GetLocal(which);
  return true;
}

bool CEASYFILE::GetRawTime(int which, FILETIME* t)
{
  if (!m_Reader.IsOpen() || !t) return false;
  *t = m_Reader.Time(which).GetRaw(which);
  return true;
}

bool CEASYFILE::SetLocalTime(int which, const SYSTEMTIME& t)
{
  // False during a safe save too, since m_Writer is not open then.
  return m_Writer.IsOpen() && m_Writer.Time(which).SetLocal(which, t);
}

bool CEASYFILE::SetRawTime(int which, const FILETIME& t)
{
  return m_Writer.IsOpen() && m_Writer.Time(which).SetRaw(which, t);
}

bool CEASYFILE::Exists(const char* folder, const char* name)
{
  if (!folder) folder = "";
  if (!name) name = "";
  size_t f = std::strlen(folder), n = std::strlen(name);
  char path[MAX_PATH];
  // Leaves room for the terminator: lengths of 250 and 9 fit in the 260 bytes, 250 and 10 are
  // refused.
  if (f + n >= sizeof path) return false;
  std::memcpy(path, folder, f);
  std::memcpy(path + f, name, n + 1);
  WIN32_FIND_DATAA data;
  // A search rather than an open, so folders count as existing, a wildcard matches any entry, and
  // a file locked by another program is still found.
  HANDLE h = FindFirstFileA(path, &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

// ---- CFINDFILE ----

bool CFINDFILE::FindFirst(const char* pattern)
{
  Close();
  if (!pattern) return false;
  HANDLE h = FindFirstFileA(pattern, &m_Data);
  if (h == INVALID_HANDLE_VALUE) return false;
  m_Handle = h;
  return true;
}

bool CFINDFILE::FindNext()
{
  // The result is kept for IsDone; without an open search the system is not called.
  m_Found = m_Handle && FindNextFileA(m_Handle, &m_Data);
  return m_Found;
}

void CFINDFILE::Close()
{
  if (m_Handle) FindClose(m_Handle);
  m_Handle = nullptr;
}

// ---- CSAFESAVE ----

bool CSAFESAVE::Open(const char* name)
{
  // Reusing the object drops an uncommitted save, including its temporary file, before the state
  // is reset.
  Abort();
  m_Failed = false;
  m_Written = 0;
  m_Block.clear();
  // The suffix has 7 characters, so the longest name accepted is 252 bytes: 252 + 7 + terminator
  // fills the 260. This check covers the shorter m_Target as well.
  if (!name || !*name || std::strlen(name) + std::strlen(kTempSuffix) >= sizeof m_Temp) return false;
  std::strcpy(m_Target, name);
  // Beside the target, so the final move never crosses a volume; always the same name, so a
  // save cut short is overwritten by the next one instead of piling up.
  std::strcpy(m_Temp, name);
  std::strcat(m_Temp, kTempSuffix);
  if (!m_Writer.Open(m_Temp, false)) {
    // An empty m_Temp means there is no temporary file to delete, so Abort leaves the disk alone.
    m_Temp[0] = 0;
    return false;
  }
  m_Block.reserve(kBlockBytes);
  return true;
}

bool CSAFESAVE::WriteCollected()
{
  if (m_Block.empty()) return true;
  const int count = static_cast<int>(m_Block.size());
  // A short write, as on a full disk, counts as failure. The flag stays set until the next Open,
  // so later writes and Commit refuse.
  if (m_Writer.Write(m_Block.data(), count) != count) m_Failed = true;
  m_Block.clear();
  return !m_Failed;
}

bool CSAFESAVE::Write(const void* buffer, int count)
{
  if (!m_Writer.IsOpen() || count < 0 || (count > 0 && !buffer)) m_Failed = true;
  if (m_Failed || count == 0) return !m_Failed;
  // Compared by subtraction because m_Written + count could overflow the int.
  if (count > INT_MAX - m_Written) {
    m_Failed = true;  // past the 2 GB the positions can hold
    return false;
  }
  m_Written += count;
  // Empties the block only when the new bytes would not fit: with 65,000 collected, 536 more fill
  // it to exactly 65,536 and stay in memory, while 600 more first send the 65,000 to the file.
  if (m_Block.size() + static_cast<size_t>(count) > static_cast<size_t>(kBlockBytes) && !WriteCollected()) return false;
  // A large piece skips the block. The order holds because any collected byte plus this count
  // exceeds the limit, so the line above has already written the block out.
  if (count >= kBlockBytes) {
    // The raw writer may reverse in place; it never does here, the flag is off.
    if (m_Writer.Write(const_cast<void*>(buffer), count) != count) m_Failed = true;
    return !m_Failed;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
  m_Block.insert(m_Block.end(), bytes, bytes + count);
  return true;
}

bool CSAFESAVE::WriteInt32(int value)
{
  unsigned char b[4];
  WriteInt32LE(b, value);
  return Write(b, 4);
}

bool CSAFESAVE::Commit()
{
  if (!m_Writer.IsOpen()) return false;
  // The chain stops at the first failure, and the flush comes before the move so that the target
  // is replaced only by data already pushed to the disk.
  bool ok = !m_Failed && WriteCollected() && m_Writer.Flush();
  // The writer shares its file with nobody, so the handle must be closed before the file can be
  // moved or deleted.
  m_Writer.Close();
  ok = ok && MoveFileExA(m_Temp, m_Target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(m_Temp);
  // Keeps the destructor's Abort from deleting anything after this; a second Commit returns false
  // because the writer is closed.
  m_Temp[0] = 0;
  m_Block.clear();
  return ok;
}

void CSAFESAVE::Abort()
{
  m_Writer.Close();
  m_Block.clear();
  if (m_Temp[0]) DeleteFileA(m_Temp);
  m_Temp[0] = 0;
}

bool CSAFESAVE::SaveFile(const char* name, const void* buffer, int count)
{
  CSAFESAVE save;
  // If a step fails, the rest is skipped and the destructor removes any temporary file left. A
  // count of 0 succeeds and replaces the target with an empty file.
  return save.Open(name) && save.Write(buffer, count) && save.Commit();
}
