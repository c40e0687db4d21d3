// Line lists to and from files (the file layer sits above the line list).
#include <string>
#include "core/cLineList.h"
#include "system/cPack.h"

namespace {

// Loads the file's bytes followed by a NUL, then ends each line in place: CR LF, LF and a lone
// CR each end a line; data that ends right after a line end adds no empty last line.
template <class LIST>
bool LoadLines(LIST& list, const char* file, const char* pack, const PACK_ENTRY* entry)
{
  CFILE in;
  in.SetTrailingZeros(1);
  if (!in.Load(file, pack, -1, entry, true)) return false;
  char* p = reinterpret_cast<char*>(in.GetData());
  const int size = in.GetDataSize();
  list.Clear();
  int start = 0;
  for (int i = 0; i < size; ++i) {
    if (p[i] != '\r' && p[i] != '\n') continue;
    const bool pair = p[i] == '\r' && i + 1 < size && p[i + 1] == '\n';
    p[i] = 0;
    list.Append(p + start);
    if (pair) ++i;
    start = i + 1;
  }
  if (start < size) list.Append(p + start);
  return true;
}

}  // namespace

bool CLINELIST::LoadFromFile(const char* file, const char* pack, const PACK_ENTRY* entry)
{
  return LoadLines(*this, file, pack, entry);
}

bool CLINELIST::SaveToFile(const char* file)
{
  std::string bytes;
  for (const NODE* n = m_Begin.next; n && n != &m_End; n = n->next) {
    if (n->text.GetString()) bytes.append(n->text.GetString(), n->text.GetLength());
    bytes += "\r\n";
  }
  return CSAFESAVE::SaveFile(file, bytes.data(), static_cast<int>(bytes.size()));
}

bool CWLINELIST::LoadFromFile(const char* file, const char* pack, const PACK_ENTRY* entry)
{
  CLINELIST narrow;
  if (!narrow.LoadFromFile(file, pack, entry)) return false;
  Clear();
  for (narrow.MoveFirst(); !narrow.IsAtEnd(); narrow.MoveNext()) {
    CWSTRING wide;
    wide = narrow.GetCurrentLine();
    Append(wide.GetString());
  }
  return true;
}

bool CWLINELIST::SaveToFile(const char* file)
{
  std::string bytes;
  for (const NODE* n = m_Begin.next; n && n != &m_End; n = n->next) {
    CSTRING narrow;
    narrow = n->text.GetString();
    if (narrow.GetString()) bytes.append(narrow.GetString(), narrow.GetLength());
    bytes += "\r\n";
  }
  return CSAFESAVE::SaveFile(file, bytes.data(), static_cast<int>(bytes.size()));
}
