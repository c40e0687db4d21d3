// The file and word-list operations of CSTRING and CWSTRING, which stand on the file layer and
// the line lists.
#include <cstdlib>
#include <cstring>
#include "core/cLineList.h"
#include "system/cPack.h"
#include "core/cString.h"

namespace {

int CharUnits(const char* p) { return CharBytes(p) > 0 ? CharBytes(p) : 1; }
int CharUnits(const wchar_t*) { return 1; }

// The index of the first list line standing at pos; its length into length.
template <class STR, class LIST>
int MatchWords(const STR& s, const LIST& list, int pos, bool fromBack, int* length)
{
  if (!s.GetString() || pos < 0 || pos >= s.GetLength()) return -1;
  return list.FindLineIf(fromBack, [&](const auto* text, int n) {
    if (!text || !s.MatchAt(text, pos, n)) return false;
    if (length) *length = n;
    return true;
  });
}

template <class STR, class LIST>
int FindWords(const STR& s, const LIST& list, bool wantMatch, bool fromBack, int start, int* matched)
{
  if (matched) *matched = -1;
  if (!s.GetString() || start < 0) return -1;
  for (int p = start; p < s.GetLength();) {
    int length = 0;
    int index = MatchWords(s, list, p, fromBack, &length);
    if (wantMatch && index >= 0) {
      if (matched) *matched = index;
      return p;
    }
    if (!wantMatch && index < 0) return p;
    // A match never starts inside a double-byte character.
    p += wantMatch ? CharUnits(s.GetString() + p) : length;
  }
  return -1;
}

// The whole file or member, with a NUL after it, in a buffer that free() releases; null when
// nothing was read.
char* LoadBytes(const char* file, const char* pack, const PACK_ENTRY* entry, int* size)
{
  CFILE in;
  in.SetTrailingZeros(1);
  if (!in.Load(file, pack, -1, entry, true)) return nullptr;
  char* bytes = reinterpret_cast<char*>(in.GetData());
  *size = in.GetDataSize();
  in.Detach();
  return bytes;
}

}  // namespace

bool CSTRING::LoadFromFile(const char* file, const char* pack, const PACK_ENTRY* entry)
{
  Clear();
  int size = 0;
  char* bytes = LoadBytes(file, pack, entry, &size);
  if (!bytes) return false;
  // The text ends at its first zero byte, as every reader of the string takes it.
  Adopt(bytes, std::strlen(bytes));
  return true;
}

bool CSTRING::SaveToFile(const char* file) const { return m_Text && CSAFESAVE::SaveFile(file, m_Text, GetLength()); }

int CSTRING::MatchWordList(const CLINELIST& list, int pos, bool fromBack) const
{
  return MatchWords(*this, list, pos, fromBack, nullptr);
}

int CSTRING::FindWordList(const CLINELIST& list, bool wantMatch, bool fromBack, int start, int* matched) const
{
  return FindWords(*this, list, wantMatch, fromBack, start, matched);
}

const char* CSTRING::FindWordListPointer(const CLINELIST& list, bool wantMatch, bool fromBack, int start,
                                         int* matched) const
{
  int at = FindWords(*this, list, wantMatch, fromBack, start, matched);
  return at < 0 ? nullptr : m_Text + at;
}

bool CWSTRING::LoadFromFile(const char* file, const char* pack, const PACK_ENTRY* entry)
{
  Clear();
  int size = 0;
  char* bytes = LoadBytes(file, pack, entry, &size);
  if (!bytes) return false;
  int units = size > 0 ? MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes, size, nullptr, 0) : 0;
  wchar_t* wide = static_cast<wchar_t*>(std::malloc((static_cast<size_t>(units) + 1) * sizeof(wchar_t)));
  if (!wide) {
    std::free(bytes);
    return false;
  }
  if (units > 0) MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes, size, wide, units);
  wide[units] = 0;
  std::free(bytes);
  Adopt(wide, static_cast<size_t>(units));
  return true;
}

bool CWSTRING::SaveToFile(const char* file) const
{
  if (!m_Text) return false;
  CSTRING narrow;
  narrow = m_Text;
  return narrow.GetString() && CSAFESAVE::SaveFile(file, narrow.GetString(), narrow.GetLength());
}

int CWSTRING::MatchWordList(const CWLINELIST& list, int pos, bool fromBack) const
{
  return MatchWords(*this, list, pos, fromBack, nullptr);
}

int CWSTRING::FindWordList(const CWLINELIST& list, bool wantMatch, bool fromBack, int start, int* matched) const
{
  return FindWords(*this, list, wantMatch, fromBack, start, matched);
}

const wchar_t* CWSTRING::FindWordListPointer(const CWLINELIST& list, bool wantMatch, bool fromBack, int start,
                                             int* matched) const
{
  int at = FindWords(*this, list, wantMatch, fromBack, start, matched);
  return at < 0 ? nullptr : m_Text + at;
}
