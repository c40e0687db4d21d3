/*
 * Converts and compares file times, takes paths apart and joins them, and creates, deletes, counts
 * and walks folders. Deleting and counting go through List, which hands each entry to a lambda
 * that may recurse. Walk stores the root in m_Root and runs a sorted or an unsorted recursion, in
 * which FillItem builds the item a callback receives from m_Root, m_Depth and m_User. Callback
 * results are stored in m_Cancel, which the walking loops test. Path scans advance by whole
 * characters, since a trail byte can have the value of a backslash.
 */
#include "system/cDirectory.h"
#include <algorithm>
#include <cstring>
#include <vector>
#include "core/cTextUtil.h"

// ---- time values ----

bool CFILETIMEVALUE::IsEqual(const CFILETIMEVALUE& o) const { return CompareFileTime(&m_Time, &o.m_Time) == 0; }
// CompareFileTime returns exactly -1, 0 or 1, so testing for the single value is enough.
bool CFILETIMEVALUE::IsEarlier(const CFILETIMEVALUE& o) const { return CompareFileTime(&m_Time, &o.m_Time) == -1; }
bool CFILETIMEVALUE::IsLater(const CFILETIMEVALUE& o) const { return CompareFileTime(&m_Time, &o.m_Time) == 1; }

// The shift is the time zone's current one, daylight saving included, not the one in force at the
// stored date. The same holds for the other conversions between local time and UTC here.
CFILETIMEVALUE CFILETIMEVALUE::ToUtc() const
{
  CFILETIMEVALUE r;
  LocalFileTimeToFileTime(&m_Time, r.GetPointer());
  return r;
}

CFILETIMEVALUE CFILETIMEVALUE::ToLocal() const
{
  CFILETIMEVALUE r;
  FileTimeToLocalFileTime(&m_Time, r.GetPointer());
  return r;
}

SYSTEMTIME CFILETIMEVALUE::ToSystemTime() const
{
  SYSTEMTIME t{};
  FileTimeToSystemTime(&m_Time, &t);
  return t;
}

void CFILETIMEVALUE::SetFromSystemTime(const SYSTEMTIME& t) { SystemTimeToFileTime(&t, &m_Time); }
void CFILETIMEVALUE::SetLocalOf(const FILETIME& utc) { FileTimeToLocalFileTime(&utc, &m_Time); }
void CFILETIMEVALUE::SetUtcOf(const FILETIME& local) { LocalFileTimeToFileTime(&local, &m_Time); }

// The comparisons go through FILETIME, which is a single count; the day of the week in SYSTEMTIME
// is ignored by that conversion and so cannot make two equal times differ.
bool CSYSTEMTIMEVALUE::IsEqual(const CSYSTEMTIMEVALUE& o) const
{
  return CFILETIMEVALUE(ToFileTime()).IsEqual(CFILETIMEVALUE(o.ToFileTime()));
}
bool CSYSTEMTIMEVALUE::IsEarlier(const CSYSTEMTIMEVALUE& o) const
{
  return CFILETIMEVALUE(ToFileTime()).IsEarlier(CFILETIMEVALUE(o.ToFileTime()));
}
bool CSYSTEMTIMEVALUE::IsLater(const CSYSTEMTIMEVALUE& o) const
{
  return CFILETIMEVALUE(ToFileTime()).IsLater(CFILETIMEVALUE(o.ToFileTime()));
}

FILETIME CSYSTEMTIMEVALUE::ToFileTime() const
{
  // Starting from zero keeps the result defined when the system refuses the fields as a date.
  FILETIME f{};
  SystemTimeToFileTime(&m_Time, &f);
  return f;
}

void CSYSTEMTIMEVALUE::SetNowUtc() { GetSystemTime(&m_Time); }
void CSYSTEMTIMEVALUE::SetNowLocal() { GetLocalTime(&m_Time); }
void CSYSTEMTIMEVALUE::SetFromFileTime(const FILETIME& t) { FileTimeToSystemTime(&t, &m_Time); }

// ---- path pieces ----

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Offset of the last byte that is a character of its own (not a trail byte), or -1 for "".
long LastCharOffset(const char* p)
{
  // The scan has to run from the start, because a byte seen alone does not tell whether it is a
  // trail byte.
  long last = -1;
  for (long i = 0; p[i];) {
    last = i;
    i += CharBytes(p + i);
  }
  return last;
}

bool Copy(char* out, size_t size, const char* s)
{
  size_t n = std::strlen(s);
  // The terminator needs a byte too, so a 512-byte buffer takes at most 511 characters. On failure
  // the output is left untouched.
  if (n >= size) return false;
  std::memcpy(out, s, n + 1);
  return true;
}

bool IsDotEntry(const char* name) { return !std::strcmp(name, ".") || !std::strcmp(name, ".."); }
bool IsFolder(const WIN32_FIND_DATAA& d) { return (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// File filter of the walks: null or "*.*" takes every file, "*.ext" and "ext" compare the text
// after the first dot of the name, a pattern with a dot compares the whole name.
bool MatchesFilter(const char* name, const char* pattern)
{
  if (!pattern || !std::strcmp(pattern, "*.*")) return true;
  if (std::strstr(pattern, "*.")) pattern += 2;
  if (std::strchr(pattern, '.')) return CompareNoCase(name, pattern) == 0;
  // A name for which this gives null matches no extension pattern.
  const char* extension = GetExtensionPart(name);
  return extension && CompareNoCase(extension, pattern) == 0;
}

// One listing of folder + pattern; calls f(data) for every entry but "." and "..".
template <class F>
bool List(const char* folder, const char* pattern, F f)
{
  char search[MAX_PATH];
  if (!JoinPath(search, sizeof search, folder, pattern)) return false;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(search, &data);
  // A pattern that matches nothing ends here too, so callers get false for it just as for a
  // missing folder.
  if (h == INVALID_HANDLE_VALUE) return false;
  // FindFirstFileA has already filled in the first entry, hence the test at the end. The search
  // handle stays open while f runs, so a recursion through f holds one handle per level.
  do {
    if (!IsDotEntry(data.cFileName)) f(data);
  } while (FindNextFileA(h, &data));
  FindClose(h);
  return true;
}

}  // namespace

bool EndsWithSeparator(const char* path)
{
  // In Shift-JIS a name can end in the bytes 0x95 0x5C, one character whose second byte equals a
  // backslash; the offset then points at 0x95 and the answer is false.
  long last = path ? LastCharOffset(path) : -1;
  return last >= 0 && IsSeparator(path[last]);
}

bool JoinPath(char* out, size_t size, const char* folder, const char* name)
{
  if (!folder) folder = "";
  if (!name) name = "";
  size_t f = std::strlen(folder);
  // An empty folder gets no separator, so that joining it with "a" stays the relative path "a" and
  // does not become a path from the drive's root.
  bool sep = f && !EndsWithSeparator(folder);
  if (sep && IsSeparator(name[0])) sep = false;
  size_t n = std::strlen(name);
  // Here sep counts as 0 or 1, and the >= keeps room for the terminator. The check precedes the
  // first write, so a failed join leaves out unchanged.
  if (f + sep + n >= size) return false;
  std::memcpy(out, folder, f);
  if (sep) out[f++] = '\\';
  std::memcpy(out + f, name, n + 1);
  return true;
}

// For "a\b.txt" the result is 2. A path without a separator, or a null one, gives 0, and a path
// that ends in a separator gives its length, an empty name.
size_t FileNameOffset(const char* path)
{
  size_t after = 0;
  for (size_t i = 0; path && path[i];) {
    if (IsSeparator(path[i])) after = i + 1;
    i += CharBytes(path + i);
  }
  return after;
}

int CompareItemNames(const char* a, const char* b)
{
  size_t shorter = std::min(std::strlen(a), std::strlen(b));
  int d = CompareNoCaseN(a, b, shorter);
  // Names that agree over the shorter length are settled by a comparison of the whole names.
  return d ? d : CompareNoCase(a, b);
}

// ---- CDIRECTORY ----

CDIRECTORY::CDIRECTORY()
  : m_EnterFolder(nullptr),
    m_LeaveFolder(nullptr),
    m_File(nullptr),
    m_User(nullptr),
    m_Root{},
    m_Depth(0),
    m_Cancel(false)
{
}

bool CDIRECTORY::Create(const char* path)
{
  if (!path || !*path) return false;
  char target[512];
  if (!Copy(target, sizeof target, path)) return false;
  // "Debug\" names the folder Debug: a trailing separator is not a level of its own.
  long last;
  while ((last = LastCharOffset(target)) > 0 && IsSeparator(target[last]) && target[last - 1] != ':') target[last] = 0;
  // This succeeds when only the last folder is missing. It fails both when a parent is missing and
  // when the folder exists already, and either case goes on to CreateLevels.
  if (CreateDirectoryA(target, nullptr)) return true;
  // Level 0 also creates the first component, so relative paths get every level.
  return CreateLevels(target, 0);
}

bool CDIRECTORY::CreateLevels(const char* path, int level)
{
  if (!path) return false;
  char copy[512];
  if (!Copy(copy, sizeof copy, path)) return false;
  // Separators counted from the character after the first, so a leading "\" is not a level.
  int number = 0;
  for (size_t i = 1; copy[i];) {
    if (IsSeparator(copy[i])) {
      // With level 0, "a\b\c" creates "a" and then "a\b", and the call after the loop creates the
      // full path. With level 1 the first separator is passed over, so "a" must exist already.
      if (number++ >= level) {
        // The separator may be either kind, so the original one is kept and put back before the
        // scan goes on.
        char keep = copy[i];
        copy[i] = 0;
        CreateDirectoryA(copy, nullptr);  // exists already, or a drive: either is fine
        copy[i] = keep;
      }
      ++i;
    } else {
      i += CharBytes(copy + i);
    }
  }
  // The answer is that of the last folder alone, so a folder that exists already gives false.
  return CreateDirectoryA(path, nullptr) != 0;
}

bool CDIRECTORY::DeleteTree(const char* folder, bool clearAttributes)
{
  if (!folder) return false;
  bool ok = true;
  bool listed = List(folder, "*.*", [&](const WIN32_FIND_DATAA& d) {
    char full[MAX_PATH];
    if (!JoinPath(full, sizeof full, folder, d.cFileName)) {
      ok = false;
      return;
    }
    if (IsFolder(d)) {
      // The recursive call stands to the left of && so that it runs even after an earlier failure;
      // the rest of the tree is still deleted, and ok remembers the failure.
      ok = DeleteTree(full, clearAttributes) && ok;
    } else {
      // DeleteFileA refuses a read-only file, so the attributes have to go first.
      if (clearAttributes) SetFileAttributesA(full, FILE_ATTRIBUTE_NORMAL);
      ok = DeleteFileA(full) && ok;
    }
  });
  if (!listed) return false;
  if (clearAttributes) SetFileAttributesA(folder, FILE_ATTRIBUTE_NORMAL);
  // RemoveDirectoryA needs an empty folder, and List has closed its search handle by now; an open
  // one would keep the folder from going away.
  return RemoveDirectoryA(folder) && ok;
}

bool CDIRECTORY::DeleteFiles(const char* folder, const char* pattern, bool clearAttributes, bool recursive)
{
  if (!folder || !pattern) return false;
  bool ok = true;
  bool listed = List(folder, pattern, [&](const WIN32_FIND_DATAA& d) {
    char full[MAX_PATH];
    if (!JoinPath(full, sizeof full, folder, d.cFileName)) {
      ok = false;
      return;
    }
    if (IsFolder(d)) {
      if (recursive) ok = DeleteFiles(full, pattern, clearAttributes, true) && ok;
    } else {
      if (clearAttributes) SetFileAttributesA(full, FILE_ATTRIBUTE_NORMAL);
      ok = DeleteFileA(full) && ok;
    }
  });
  // Folders themselves are left in place, unlike in DeleteTree. A listing in which nothing matched
  // also gives false.
  return listed && ok;
}

int CDIRECTORY::CountFiles(const char* folder, const char* pattern, bool recursive)
{
  if (!folder || !pattern) return 0;
  int count = 0;
  // The result of List is not needed: a folder that cannot be listed, or whose path is too long,
  // adds 0.
  List(folder, pattern, [&](const WIN32_FIND_DATAA& d) {
    if (!IsFolder(d)) {
      ++count;
    } else if (recursive) {
      char full[MAX_PATH];
      if (JoinPath(full, sizeof full, folder, d.cFileName)) count += CountFiles(full, pattern, true);
    }
  });
  return count;
}

bool CDIRECTORY::Walk(const char* root, const char* pattern, bool recursive, bool sorted)
{
  // Joining an empty name leaves the root with its trailing separator.
  if (!root || !JoinPath(m_Root, sizeof m_Root, root, "")) return false;
  bool ok = sorted ? WalkSorted(m_Root, pattern, recursive) : WalkUnsorted(m_Root, pattern, recursive);
  // The root is needed only while items are being filled, and it is also the folder argument of
  // the walk, so it is cleared after the walk has returned.
  m_Root[0] = 0;
  return ok;
}

bool CDIRECTORY::FillItem(DIRECTORYITEM& item, const char* folder, const WIN32_FIND_DATAA& data) const
{
  // The folder path is stored with its trailing separator, and the full path is then built from
  // it.
  if (!JoinPath(item.folderPath, sizeof item.folderPath, folder, "")) return false;
  if (!JoinPath(item.fullPath, sizeof item.fullPath, item.folderPath, data.cFileName)) return false;
  Copy(item.rootPath, sizeof item.rootPath, m_Root);
  size_t rootLength = std::strlen(m_Root);
  // With the root "C:\data\", the file "C:\data\sub\a.txt" gets the relative path "sub\a.txt". A
  // full path that does not begin with the root is kept whole.
  const char* relative = std::strncmp(item.fullPath, m_Root, rootLength) ? item.fullPath : item.fullPath + rootLength;
  Copy(item.relativePath, sizeof item.relativePath, relative);
  Copy(item.name, sizeof item.name, data.cFileName);
  item.findData = data;
  item.depth = m_Depth;
  item.user = m_User;
  return true;
}

bool CDIRECTORY::WalkUnsorted(const char* folder, const char* pattern, bool recursive)
{
  if (m_Cancel || !folder) return false;
  bool ok = true;
  char search[MAX_PATH];
  // Everything is listed, and the pattern is applied to files only, so that subfolders are entered
  // whatever their names are.
  if (!JoinPath(search, sizeof search, folder, "*.*")) return false;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(search, &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  DIRECTORYITEM item;
  do {
    // In a do-while loop continue jumps to the condition, so the next entry is still fetched.
    if (IsDotEntry(data.cFileName)) continue;
    if (!IsFolder(data)) {
      if (!MatchesFilter(data.cFileName, pattern)) continue;
      if (!FillItem(item, folder, data)) {
        ok = false;
        continue;
      }
      if (m_File) m_Cancel = m_File(&item);
    } else if (recursive) {
      // Raised before FillItem, which copies the depth: a folder directly in the root and the
      // files inside it have depth 1, files in the root depth 0.
      ++m_Depth;
      if (FillItem(item, folder, data)) {
        if (m_EnterFolder) m_Cancel = m_EnterFolder(&item);
        // The item is reused by the subfolder's walk: the leave callback gets its own copy.
        DIRECTORYITEM folderItem = item;
        WalkUnsorted(folderItem.fullPath, pattern, true);
        if (m_LeaveFolder) m_Cancel = m_LeaveFolder(&folderItem);
      } else {
        ok = false;
      }
      --m_Depth;
    }
  } while (!m_Cancel && FindNextFileA(h, &data));
  FindClose(h);
  // This reports on the folder's own entries; the results of subfolder walks are not added.
  return ok;
}

bool CDIRECTORY::WalkSorted(const char* folder, const char* pattern, bool recursive)
{
  if (m_Cancel || !folder) return false;
  bool ok = true;
  // The whole listing is gathered first, so its search handle is closed before any callback or
  // recursion runs. The price is one complete item in memory per entry on each level.
  std::vector<DIRECTORYITEM> files, folders;
  bool listed = List(folder, "*.*", [&](const WIN32_FIND_DATAA& d) {
    DIRECTORYITEM item;
    if (!IsFolder(d)) {
      if (!MatchesFilter(d.cFileName, pattern)) return;
      if (FillItem(item, folder, d)) files.push_back(item);
      else ok = false;
    } else if (recursive) {
      // The depth is raised just for filling the item and is raised again below while the folder
      // is being walked.
      ++m_Depth;
      if (FillItem(item, folder, d)) folders.push_back(item);
      else ok = false;
      --m_Depth;
    }
  });
  if (!listed) return false;
  auto byName = [](const DIRECTORYITEM& a, const DIRECTORYITEM& b) { return CompareItemNames(a.name, b.name) < 0; };
  // Names that compare as equal keep the order in which the system listed them.
  std::stable_sort(files.begin(), files.end(), byName);
  std::stable_sort(folders.begin(), folders.end(), byName);
  for (size_t i = 0; i < folders.size() && !m_Cancel; ++i) {
    ++m_Depth;
    if (m_EnterFolder) m_Cancel = m_EnterFolder(&folders[i]);
    WalkSorted(folders[i].fullPath, pattern, true);
    if (m_LeaveFolder) m_Cancel = m_LeaveFolder(&folders[i]);
    --m_Depth;
  }
  // A folder's files come after all its subfolders, whereas the unsorted walk takes both in
  // listing order.
  for (size_t i = 0; i < files.size() && !m_Cancel; ++i)
    if (m_File) m_Cancel = m_File(&files[i]);
  return ok;
}
