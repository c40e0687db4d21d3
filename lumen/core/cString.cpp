/*
 * Stores NUL-terminated narrow or wide text, edits and searches it, and builds number, path and
 * system-folder handling on top. Text enters through AssignRaw, AppendRaw or Adopt, or is edited
 * in place with m_Length kept in step. Derived texts share one scratch buffer per object, so such
 * a result lasts only until the next one is made or the object is cleared. A null text is a state
 * of its own, distinct from an empty one. Line starts are tabulated on first request.
 */
#include "core/cString.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <utility>

namespace {

// Gives the shared template code one set of names for both character types: byte text goes through
// the double-byte aware helpers, wide text through the C library and Win32.
template <typename CH>
struct TEXT;

template <>
struct TEXT<char> {
  static size_t Len(const char* s) { return TextLength(s); }
  // Walkers add this step instead of 1, so the second byte of a double-byte character is not taken
  // for a backslash or a dot.
  static size_t Step(const char* p) { return IsDoubleByteChar(p) ? 2 : 1; }
  static const char* Search(const char* from, const char* sub) { return FindSubText(from, sub); }
  static int Sensitive(const char* a, const char* b) { return std::strcmp(a, b); }
  static int BoundedSensitive(const char* a, const char* b, size_t n) { return std::strncmp(a, b, n); }
  static int Insensitive(const char* a, const char* b) { return CompareNoCase(a, b); }
  static int BoundedInsensitive(const char* a, const char* b, size_t n) { return CompareNoCaseN(a, b, n); }
  static void Upper(char* s) { UpperAscii(s); }
  static void Lower(char* s) { LowerAscii(s); }
};

template <>
struct TEXT<wchar_t> {
  static size_t Len(const wchar_t* s) { return std::wcslen(s); }
  // Counts UTF-16 units, so a surrogate pair takes two steps.
  static size_t Step(const wchar_t*) { return 1; }
  static const wchar_t* Search(const wchar_t* from, const wchar_t* sub) { return std::wcsstr(from, sub); }
  static int Sensitive(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b); }
  static int BoundedSensitive(const wchar_t* a, const wchar_t* b, size_t n) { return std::wcsncmp(a, b, n); }
  static int Insensitive(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
  static int BoundedInsensitive(const wchar_t* a, const wchar_t* b, size_t n) { return _wcsnicmp(a, b, n); }
  // The platform's Unicode mapping: the C library's folds only a-z in its "C" locale, and
  // full-width letters must change too.
  static void Upper(wchar_t* s) { MapCase(s, LCMAP_UPPERCASE); }
  static void Lower(wchar_t* s) { MapCase(s, LCMAP_LOWERCASE); }
  static void MapCase(wchar_t* s, DWORD how)
  {
    // A case mapping keeps the length: the result goes back over the text.
    const std::wstring source(s);
    // LCMapStringW treats a source length of 0 as an error.
    if (source.empty()) return;
    // Both lengths leave out the NUL, so none is written and the one already behind the text
    // stays.
    LCMapStringW(LOCALE_INVARIANT, how, source.c_str(), static_cast<int>(source.size()), s,
                 static_cast<int>(source.size()));
  }
};

template <typename CH>
CH* AllocUnits(size_t n)
{
  // Text buffers must come from malloc, since AppendRaw enlarges them with realloc and ReleaseAll
  // frees them with free.
  void* p = std::malloc(n * sizeof(CH));
  if (!p) throw std::bad_alloc();
  return static_cast<CH*>(p);
}

template <typename CH>
bool Inside(const CH* p, const CH* buffer, size_t capacity)
{
  if (!p || !buffer) return false;
  // Compared as integers, because ordering pointers into unrelated blocks has no defined result.
  // The range covers the whole capacity, so the spare units behind the NUL count as inside.
  const uintptr_t a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(buffer);
  return a >= b && a < b + capacity * sizeof(CH);
}

template <typename CH>
KEEP_LOOPS void CopyUnits(CH* dst, const CH* src, size_t n)
{
  // Short copies in line, forward or back as they overlap; long ones through the library.
  constexpr size_t kInline = 32;
  if (n > kInline) {
    // The count n is in units, while memmove wants bytes.
    std::memmove(dst, src, n * sizeof(CH));
  } else if (dst < src || dst >= src + n) {
    for (size_t i = 0; i < n; ++i) dst[i] = src[i];
  } else {
    // Here dst begins inside the source. Shifting "abc" right by one must write c first, or a
    // would overwrite b before it is read.
    for (size_t i = n; i > 0; --i) dst[i - 1] = src[i - 1];
  }
}

// Longest prefix of the n units at s, at most max units, that ends on a character boundary.
size_t FitUnits(const char* s, size_t n, size_t max)
{
  size_t i = 0;
  while (i < n) {
    // A lead byte in the last place counts as a single unit, so nothing past n is taken. With two
    // double-byte characters and max 3, the result is 2.
    const size_t step = (i + 1 < n && IsDoubleByteChar(s + i)) ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return i;
}
size_t FitUnits(const wchar_t* s, size_t n, size_t max)
{
  if (n <= max) return n;
  // The last unit that fits is the first half of a surrogate pair; it is dropped with its partner.
  if (max > 0 && s[max - 1] >= 0xD800 && s[max - 1] <= 0xDBFF) return max - 1;
  return max;
}

// Removes every occurrence of sub from the NUL-terminated buffer in place; returns the new length.
template <typename CH>
size_t RemoveInPlace(CH* text, size_t length, const CH* sub)
{
  const size_t m = TEXT<CH>::Len(sub);
  const CH* hit = TEXT<CH>::Search(text, sub);
  if (!hit) return length;
  // Writing starts at the first hit, since the text before it is already in place.
  CH* w = text + (hit - text);
  const CH* r = hit;
  // The write position never passes the read position, so the part still to be searched is intact.
  // For "aXbXc" without "X", b moves to index 1, then c and the NUL follow, giving length 3. A
  // match formed by the joining stays: "XXYY" without "XY" leaves "XY".
  while (hit) {
    CopyUnits(w, r, hit - r);
    w += hit - r;
    r = hit + m;
    hit = TEXT<CH>::Search(r, sub);
  }
  const size_t rest = text + length - r;
  // The extra unit is the NUL.
  CopyUnits(w, r, rest + 1);
  return (w - text) + rest;
}

}  // namespace

// ---- construction and state --------------------------------------------------------------------

template <typename CH>
CSTRINGBASE<CH>::CSTRINGBASE(const CH* text)
{
  // A null argument leaves the text null; "" gives an allocated empty text.
  if (text) AssignRaw(text, TEXT<CH>::Len(text));
}

template <typename CH>
CSTRINGBASE<CH>::CSTRINGBASE(const CSTRINGBASE& other)
  : m_Compare(other.m_Compare), m_BoundedCompare(other.m_BoundedCompare)
{
  // The line table is not copied, because its entries point into the other object's buffer.
  if (other.m_Text) AssignRaw(other.m_Text, other.m_Length);
}

template <typename CH>
CSTRINGBASE<CH>::CSTRINGBASE(CSTRINGBASE&& other) noexcept
  : m_Compare(other.m_Compare), m_BoundedCompare(other.m_BoundedCompare)
{
  // Swap leaves the comparison functions alone, which is why the initialisers copy them.
  Swap(other);
}

template <typename CH>
CSTRINGBASE<CH>::~CSTRINGBASE()
{
  ReleaseAll();
}

template <typename CH>
void CSTRINGBASE<CH>::ReleaseAll() noexcept
{
  // The pointers are nulled after freeing, so a Clear followed by the destructor frees nothing
  // twice. The case mode survives.
  std::free(m_Text);
  std::free(m_Scratch);
  std::free(m_Lines);
  m_Text = nullptr;
  m_Scratch = nullptr;
  m_Lines = nullptr;
  m_Length = m_Capacity = m_ScratchCapacity = m_LinesCapacity = 0;
  m_LineBreaks = 0;
  m_LinesValid = false;
}

template <typename CH>
void CSTRINGBASE<CH>::Clear()
{
  ReleaseAll();
}

template <typename CH>
void CSTRINGBASE<CH>::Empty()
{
  // Unlike Clear, this ends with a real empty text: a null text gets a buffer holding only the
  // NUL, and an existing buffer is kept for reuse.
  if (!m_Text) {
    const CH nothing[1] = {0};
    AssignRaw(nothing, 0);
    return;
  }
  m_Text[0] = 0;
  m_Length = 0;
  Changed();
}

template <typename CH>
void CSTRINGBASE<CH>::Swap(CSTRINGBASE& other) noexcept
{
  // The line tables stay correct because each travels with the buffer it points into. Each object
  // keeps its own case mode.
  std::swap(m_Text, other.m_Text);
  std::swap(m_Length, other.m_Length);
  std::swap(m_Capacity, other.m_Capacity);
  std::swap(m_Scratch, other.m_Scratch);
  std::swap(m_ScratchCapacity, other.m_ScratchCapacity);
  std::swap(m_Lines, other.m_Lines);
  std::swap(m_LinesCapacity, other.m_LinesCapacity);
  std::swap(m_LineBreaks, other.m_LineBreaks);
  std::swap(m_LinesValid, other.m_LinesValid);
}

template <typename CH>
void CSTRINGBASE<CH>::SetCaseMode(bool caseSensitive)
{
  // Both pointers change together, so whole and bounded comparisons follow the same rule.
  // Occurrence does not consult them, so Find, Count and Replace do not depend on this mode.
  m_Compare = caseSensitive ? &TEXT<CH>::Sensitive : &TEXT<CH>::Insensitive;
  m_BoundedCompare = caseSensitive ? &TEXT<CH>::BoundedSensitive : &TEXT<CH>::BoundedInsensitive;
}

template <typename CH>
bool CSTRINGBASE<CH>::IsCaseSensitive() const
{
  return Compare() == &TEXT<CH>::Sensitive;
}

template <typename CH>
typename CSTRINGBASE<CH>::COMPAREFUNC CSTRINGBASE<CH>::Compare() const
{
  // Without an earlier SetCaseMode, the first use settles on ignoring case.
  if (!m_Compare || !m_BoundedCompare) {
    m_Compare = &TEXT<CH>::Insensitive;
    m_BoundedCompare = &TEXT<CH>::BoundedInsensitive;
  }
  return m_Compare;
}

template <typename CH>
typename CSTRINGBASE<CH>::BOUNDEDCOMPAREFUNC CSTRINGBASE<CH>::BoundedCompare() const
{
  // Called for its side effect: it fills in both function pointers when they are unset.
  Compare();
  return m_BoundedCompare;
}

template <typename CH>
CH* CSTRINGBASE<CH>::GetPointerAt(int i) const
{
  // An index equal to the length is allowed and gives the address of the NUL. The index counts
  // units, not characters.
  if (!m_Text || i < 0 || static_cast<size_t>(i) > m_Length) return nullptr;
  return m_Text + i;
}

// ---- storage -----------------------------------------------------------------------------------

template <typename CH>
void CSTRINGBASE<CH>::AssignRaw(const CH* s, size_t n)
{
  // The source may be part of this very text, as when KeepBetween calls. It is then slid to the
  // front within the buffer, because freeing the buffer would take the source with it.
  if (m_Text && Inside(s, m_Text, m_Capacity)) {
    CopyUnits(m_Text, s, n);
  } else if (!m_Text || m_Capacity < n + 1 || m_Capacity > 2 * (n + 1) + 64) {
    // Reached when the buffer is too small or much too large: for 9 units, a capacity up to 84 is
    // kept and 85 is replaced. The copy is finished before the old buffer goes, so a failed
    // allocation leaves the text as it was.
    CH* buffer = AllocUnits<CH>(n + 1);
    CopyUnits(buffer, s, n);
    std::free(m_Text);
    m_Text = buffer;
    m_Capacity = n + 1;
  } else {
    CopyUnits(m_Text, s, n);
  }
  m_Text[n] = 0;
  m_Length = n;
  Changed();
}

template <typename CH>
void CSTRINGBASE<CH>::AppendRaw(const CH* s, size_t n)
{
  // Even an append of nothing turns a null text into an empty one.
  if (!m_Text) {
    AssignRaw(s, n);
    return;
  }
  const size_t need = m_Length + n + 1;
  if (need > m_Capacity) {
    // When the text is appended to itself, realloc may move the buffer under s. The offset is
    // noted before the call and s is rebuilt from it afterwards.
    const bool own = Inside(s, m_Text, m_Capacity);
    const size_t offset = own ? s - m_Text : 0;
    // Growing by half keeps a run of small appends from reallocating each time: a full buffer of
    // 100 goes to 150 for one more unit, but straight to 200 if 200 are needed.
    size_t capacity = m_Capacity + m_Capacity / 2;
    if (capacity < need) capacity = need;
    void* grown = std::realloc(m_Text, capacity * sizeof(CH));
    // After a failed realloc the old block is still valid and still owned by m_Text.
    if (!grown) throw std::bad_alloc();
    m_Text = static_cast<CH*>(grown);
    m_Capacity = capacity;
    if (own) s = m_Text + offset;
  }
  CopyUnits(m_Text + m_Length, s, n);
  m_Length += n;
  m_Text[m_Length] = 0;
  Changed();
}

template <typename CH>
void CSTRINGBASE<CH>::Adopt(CH* buffer, size_t n)
{
  // Takes ownership of a buffer from AllocUnits that holds n units and the NUL. Anything pointing
  // into the old text must have been read by now.
  std::free(m_Text);
  m_Text = buffer;
  m_Length = n;
  m_Capacity = n + 1;
  Changed();
}

template <typename CH>
const CH* CSTRINGBASE<CH>::FillScratch(const CH* a, size_t na, const CH* b, size_t nb) const
{
  const size_t need = na + nb + 1;
  // An input may itself be an earlier scratch result, as in a chained operator+. Writing over it
  // would destroy it before it is read, so a fresh buffer is filled first and the old one freed
  // after.
  if (need > m_ScratchCapacity || Inside(a, m_Scratch, m_ScratchCapacity) || Inside(b, m_Scratch, m_ScratchCapacity)) {
    CH* buffer = AllocUnits<CH>(need);
    CopyUnits(buffer, a, na);
    CopyUnits(buffer + na, b, nb);
    std::free(m_Scratch);
    m_Scratch = buffer;
    m_ScratchCapacity = need;
  } else {
    CopyUnits(m_Scratch, a, na);
    CopyUnits(m_Scratch + na, b, nb);
  }
  m_Scratch[na + nb] = 0;
  return m_Scratch;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::Occurrence(const CH* from, const CH* sub) const
{
  return TEXT<CH>::Search(from, sub);
}

template <typename CH>
const CH* CSTRINGBASE<CH>::CharStartAtOrAfter(size_t offset) const
{
  // Wide text needs no adjustment; any offset is accepted as it stands.
  if (sizeof(CH) != 1) return m_Text + offset;
  // A byte alone does not tell whether it is the second half of a character, so the walk starts at
  // the beginning. With a double-byte character in bytes 0 and 1, offset 1 gives position 2.
  const CH* p = m_Text;
  const CH* target = m_Text + offset;
  while (p < target && *p) p += TEXT<CH>::Step(p);
  // The walk stops short of the target only at a NUL lying before it.
  return p < target ? target : p;
}

template <typename CH>
void CSTRINGBASE<CH>::BuildLines() const
{
  // Set before the null test, so a null text counts as done, with no breaks and no table.
  m_LinesValid = true;
  m_LineBreaks = 0;
  if (!m_Text) return;
  size_t breaks = 0;
  // Plain unit steps are enough, since a line feed is not a second byte in the Windows double-byte
  // code pages.
  for (const CH* p = m_Text; *p; ++p)
    if (*p == '\n') ++breaks;
  // There is one more line than there are breaks: "a\nb" has one break and lines starting at 0 and
  // 2. A text ending in a break has an empty last line.
  if (breaks + 1 > m_LinesCapacity) {
    void* grown = std::malloc((breaks + 1) * sizeof(const CH*));
    if (!grown) {
      // The mark is withdrawn so that a later call builds the table anew.
      m_LinesValid = false;
      throw std::bad_alloc();
    }
    std::free(m_Lines);
    m_Lines = static_cast<const CH**>(grown);
    m_LinesCapacity = breaks + 1;
  }
  size_t k = 0;
  m_Lines[k++] = m_Text;
  for (const CH* p = m_Text; *p; ++p)
    if (*p == '\n') m_Lines[k++] = p + 1;
  m_LineBreaks = static_cast<int>(breaks);
}

// ---- appending and editing ---------------------------------------------------------------------

template <typename CH>
const CH* CSTRINGBASE<CH>::Append(const CH* s, int maxCount)
{
  if (!s) return m_Text;
  size_t n = TEXT<CH>::Len(s);
  // A maxCount of 0 or less means no limit; "abcdef" with 2 appends "ab".
  if (maxCount > 0 && static_cast<size_t>(maxCount) < n) n = maxCount;
  AppendRaw(s, n);
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::Insert(const CH* s, int pos)
{
  if (!s || !*s) return m_Text;
  const size_t n = TEXT<CH>::Len(s);
  if (!m_Text) {
    AssignRaw(s, n);
    return m_Text;
  }
  // Positions outside the text are accepted: a negative one inserts at the front, one at or past
  // the end appends.
  if (pos < 0) pos = 0;
  if (static_cast<size_t>(pos) >= m_Length) {
    AppendRaw(s, n);
    return m_Text;
  }
  const size_t newLength = m_Length + n;
  // The gap can be opened in place only when s lies elsewhere, since moving the tail could shift s
  // itself. For "XY" at 1 in "abcd", four units including the NUL move from 1 to 3, giving
  // "aXYbcd".
  if (!Inside(s, m_Text, m_Capacity) && newLength + 1 <= m_Capacity) {
    CopyUnits(m_Text + pos + n, m_Text + pos, m_Length - pos + 1);
    CopyUnits(m_Text + pos, s, n);
    m_Length = newLength;
    Changed();
  } else {
    CH* buffer = AllocUnits<CH>(newLength + 1);
    CopyUnits(buffer, m_Text, pos);
    CopyUnits(buffer + pos, s, n);
    CopyUnits(buffer + pos + n, m_Text + pos, m_Length - pos + 1);
    // The old buffer is freed only here, after s and both halves have been copied out of it.
    Adopt(buffer, newLength);
  }
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::Delete(int start, int count)
{
  if (!m_Text) return nullptr;
  if (start < 0 || static_cast<size_t>(start) >= m_Length) return m_Text;
  size_t n = m_Length - start;
  // A negative or too large count removes through to the end. Start 2 and count 3 in "abcdef" move
  // "f" and the NUL down, leaving "abf".
  if (count >= 0 && static_cast<size_t>(count) < n) n = count;
  CopyUnits(m_Text + start, m_Text + start + n, m_Length - start - n + 1);
  m_Length -= n;
  Changed();
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::RemoveAll(const CH* sub)
{
  if (!m_Text) return nullptr;
  if (!sub || !*sub) return m_Text;
  std::basic_string<CH> copy;
  // The removal overwrites the text as it goes, so a sub taken from that text must be copied
  // first.
  if (Inside(sub, m_Text, m_Capacity)) {
    copy = sub;
    sub = copy.c_str();
  }
  const size_t length = RemoveInPlace(m_Text, m_Length, sub);
  // Removing a non-empty sub always shortens the text, so an equal length means no hit.
  if (length != m_Length) {
    m_Length = length;
    Changed();
  }
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::RemoveTail(unsigned count)
{
  if (!m_Text) return nullptr;
  // Removing more than there is leaves a null text; removing exactly the length leaves an empty
  // one.
  if (count > m_Length) {
    Clear();
    return nullptr;
  }
  m_Length -= count;
  m_Text[m_Length] = 0;
  Changed();
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::KeepFrom(const CH* sub, bool after)
{
  if (!m_Text || !sub || !*sub) return m_Text;
  const CH* hit = Occurrence(m_Text, sub);
  if (!hit) return m_Text;
  // For "a=b" and "=", the result is "b" with after set and "=b" without. With no hit the text
  // stays whole.
  const size_t from = (hit - m_Text) + (after ? TEXT<CH>::Len(sub) : 0);
  CopyUnits(m_Text, m_Text + from, m_Length - from + 1);
  m_Length -= from;
  Changed();
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::KeepUntil(const CH* sub, bool exclude)
{
  if (!m_Text || !sub || !*sub) return m_Text;
  const CH* hit = Occurrence(m_Text, sub);
  if (!hit) return m_Text;
  // For "a=b" and "=", the result is "a" with exclude set and "a=" without.
  m_Length = (hit - m_Text) + (exclude ? 0 : TEXT<CH>::Len(sub));
  m_Text[m_Length] = 0;
  Changed();
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::Replace(const CH* oldText, const CH* newText)
{
  if (!m_Text) return nullptr;
  if (!oldText || !*oldText) return m_Text;
  static const CH empty[1] = {0};
  if (!newText) newText = empty;
  const size_t m = TEXT<CH>::Len(oldText), nn = TEXT<CH>::Len(newText);
  size_t hits = 0;
  // Counts hits that do not overlap, moving on by the full length of oldText. The second pass must
  // step the same way, because the buffer is sized from this count.
  for (const CH* p = Occurrence(m_Text, oldText); p; p = Occurrence(p + m, oldText)) ++hits;
  if (hits == 0) return m_Text;
  // For "aXbX" with "X" turned into "12" this is 4 - 2 + 4 = 6.
  const size_t length = m_Length - hits * m + hits * nn;
  // When nothing remains the text becomes null, not empty.
  if (length == 0) {
    Clear();
    return nullptr;
  }
  // Built apart from the text, so either argument may point into it.
  CH* buffer = AllocUnits<CH>(length + 1);
  CH* w = buffer;
  const CH* r = m_Text;
  for (const CH* p = Occurrence(m_Text, oldText); p; p = Occurrence(r, oldText)) {
    CopyUnits(w, r, p - r);
    w += p - r;
    CopyUnits(w, newText, nn);
    w += nn;
    r = p + m;
  }
  // Copies what follows the last hit, together with the NUL.
  CopyUnits(w, r, m_Text + m_Length - r + 1);
  Adopt(buffer, length);
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::RemoveBetween(const CH* left, const CH* right, bool withMarkers)
{
  if (!m_Text || !left || !*left || !right || !*right) return m_Text;
  const CH* l = Occurrence(m_Text, left);
  if (!l) return m_Text;
  const size_t ml = TEXT<CH>::Len(left), mr = TEXT<CH>::Len(right);
  const CH* r = Occurrence(l + ml, right);  // a right equal to left: the second one closes
  if (!r) return m_Text;
  // "a<b>c" becomes "ac" with withMarkers set and "a<>c" without.
  const size_t from = withMarkers ? l - m_Text : (l + ml) - m_Text;
  const size_t to = withMarkers ? (r + mr) - m_Text : r - m_Text;
  CopyUnits(m_Text + from, m_Text + to, m_Length - to + 1);
  m_Length -= to - from;
  Changed();
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::KeepBetween(const CH* left, const CH* right, bool exclusive)
{
  if (!m_Text || !left || !*left || !right || !*right) return m_Text;
  const CH* l = Occurrence(m_Text, left);
  if (!l) return m_Text;
  const size_t ml = TEXT<CH>::Len(left), mr = TEXT<CH>::Len(right);
  const CH* r = Occurrence(l + ml, right);
  if (!r) return m_Text;
  // The source lies inside this text, a case AssignRaw handles. "a<b>c" becomes "b" when exclusive
  // and "<b>" otherwise.
  if (exclusive) AssignRaw(l + ml, r - (l + ml));
  else AssignRaw(l, (r + mr) - l);
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::MakeUpper()
{
  if (m_Text) TEXT<CH>::Upper(m_Text);
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::MakeLower()
{
  if (m_Text) TEXT<CH>::Lower(m_Text);
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::Reverse()
{
  if (!m_Text) return nullptr;
  // Turning each double-byte character round first keeps it readable after the whole reversal.
  if (sizeof(CH) == 1) {
    for (CH* p = m_Text; *p;) {
      if (TEXT<CH>::Step(p) == 2) {
        std::swap(p[0], p[1]);
        p += 2;
      } else {
        ++p;
      }
    }
  }
  // Comparing i + 1 with j avoids the unsigned wrap that j - 1 would give for an empty text. A
  // middle unit stays where it is.
  for (size_t i = 0, j = m_Length; i + 1 < j; ++i, --j) std::swap(m_Text[i], m_Text[j - 1]);
  Changed();
  return m_Text;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::SetExtension(const CH* ext)
{
  const CH* current = GetExtension();
  if (!current || !ext) return m_Text;
  const size_t n = TEXT<CH>::Len(ext);
  // Only an extension of the same length is replaced, so the text never has to grow or shrink:
  // "txt" can become "bmp", but "jpeg" leaves it unchanged.
  if (n == TEXT<CH>::Len(current)) {
    CopyUnits(m_Text + (current - m_Text), ext, n);
    Changed();
  }
  return m_Text;
}

// ---- derived texts ----------------------------------------------------------------------------

template <typename CH>
const CH* CSTRINGBASE<CH>::operator+(const CH* s) const
{
  // If the text is null, the caller's own pointer comes back, not a copy in the scratch buffer.
  if (!m_Text || !s) return s;
  return FillScratch(m_Text, m_Length, s, TEXT<CH>::Len(s));
}

template <typename CH>
const CH* CSTRINGBASE<CH>::operator-(const CH* s) const
{
  if (!m_Text || !s) return s;
  std::basic_string<CH> copy;
  // An s from an earlier result would be overwritten by the FillScratch below, so it is copied out
  // first.
  if (Inside(s, m_Scratch, m_ScratchCapacity)) {
    copy = s;
    s = copy.c_str();
  }
  FillScratch(m_Text, m_Length);
  // RemoveInPlace moves on by the length of s, so an empty one must not reach it.
  if (*s) RemoveInPlace(m_Scratch, m_Length, s);
  return m_Scratch;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::Mid(int start, int count) const
{
  if (!m_Text || start < 0 || count < 0) return nullptr;
  // The sum is taken in size_t, where two large ints do not overflow. A range running past the end
  // gives null, not a shorter text: in "abcd", (2, 2) is "cd" and (2, 3) is null.
  if (static_cast<size_t>(start) + static_cast<size_t>(count) > m_Length) return nullptr;
  return FillScratch(m_Text + start, count);
}

template <typename CH>
const CH* CSTRINGBASE<CH>::GetBetween(const CH* open, const CH* close, int openIndex, int closeIndex,
                                      bool inclusive) const
{
  if (!m_Text || !open || !*open || !close || !*close || openIndex < 0 || closeIndex < 0) return nullptr;
  const CH* o = Occurrence(m_Text, open);
  // The index counts from 0 and the search moves one character past each hit, so overlapping hits
  // count: "aaa" holds "aa" twice.
  for (int k = 0; o && k < openIndex; ++k) o = Occurrence(o + TEXT<CH>::Step(o), open);
  if (!o) return nullptr;
  const size_t mo = TEXT<CH>::Len(open), mc = TEXT<CH>::Len(close);
  // Closing markers are counted only from behind the chosen opening one. In "(a(b)c)" with indices
  // 0 and 1 the result is "a(b)c".
  const CH* c = Occurrence(o + mo, close);
  for (int k = 0; c && k < closeIndex; ++k) c = Occurrence(c + TEXT<CH>::Step(c), close);
  if (!c) return nullptr;
  if (inclusive) return FillScratch(o, (c + mc) - o);
  return FillScratch(o + mo, c - (o + mo));
}

template <typename CH>
int CSTRINGBASE<CH>::GetLineBreakCount() const
{
  if (!m_LinesValid) BuildLines();
  return m_LineBreaks;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::GetLineStart(int i) const
{
  // GetLineBreakCount also builds the table, so it must run before m_Lines is read. An index equal
  // to the break count is the last line.
  if (!m_Text || i < 0 || i > GetLineBreakCount()) return nullptr;
  return m_Lines[i];
}

template <typename CH>
int CSTRINGBASE<CH>::GetLineLength(int i) const
{
  if (!m_Text || i < 0 || i > GetLineBreakCount()) return -1;
  const CH* start = m_Lines[i];
  // The last line has no break behind it and runs to the end of the text.
  if (i == m_LineBreaks) return static_cast<int>((m_Text + m_Length) - start);
  const CH* end = m_Lines[i + 1] - 1;  // the "\n"
  // Leaves out the carriage return of a "\r\n" pair. The first test keeps an empty line from
  // looking back into the line before it.
  if (end > start && end[-1] == '\r') --end;
  return static_cast<int>(end - start);
}

template <typename CH>
const CH* CSTRINGBASE<CH>::GetLine(int i) const
{
  const int n = GetLineLength(i);
  // A length of -1 marks a bad index, while an empty line has length 0 and gives an empty text.
  if (n < 0) return nullptr;
  return FillScratch(m_Lines[i], n);
}

template <typename CH>
CH* CSTRINGBASE<CH>::CopyLine(int i, CH* buffer, int bufferSize) const
{
  if (!buffer || bufferSize <= 0) return nullptr;
  const int n = GetLineLength(i);
  if (n < 0) return nullptr;
  // One unit is held back for the NUL. A line that is too long is cut at a character boundary, so
  // up to one further unit may stay unused.
  const size_t fit = FitUnits(m_Lines[i], n, bufferSize - 1);
  CopyUnits(buffer, m_Lines[i], fit);
  buffer[fit] = 0;
  return buffer;
}

// ---- search ------------------------------------------------------------------------------------

template <typename CH>
CH* CSTRINGBASE<CH>::FindPointer(const CH* sub, int start, int n) const
{
  if (!m_Text || !sub || !*sub || n < 0 || start < 0 || static_cast<size_t>(start) > m_Length) return nullptr;
  // A start in the middle of a double-byte character moves on to the next one.
  const CH* hit = Occurrence(CharStartAtOrAfter(start), sub);
  // n counts from 0, and hits may overlap.
  for (int k = 0; hit && k < n; ++k) hit = Occurrence(hit + TEXT<CH>::Step(hit), sub);
  return const_cast<CH*>(hit);
}

template <typename CH>
int CSTRINGBASE<CH>::Find(const CH* sub, int start, int n) const
{
  const CH* hit = FindPointer(sub, start, n);
  // The offset is measured from the beginning of the text, not from start: "abc" in "abcabc" from
  // 1 is found at 3.
  return hit ? static_cast<int>(hit - m_Text) : -1;
}

template <typename CH>
int CSTRINGBASE<CH>::Count(const CH* sub, int start) const
{
  if (!m_Text || !sub || !*sub || start < 0 || static_cast<size_t>(start) > m_Length) return 0;
  int count = 0;
  // Moves on by one character, so "aa" occurs three times in "aaaa", whereas Replace would find
  // two.
  for (const CH* hit = Occurrence(CharStartAtOrAfter(start), sub); hit;
       hit = Occurrence(hit + TEXT<CH>::Step(hit), sub))
    ++count;
  return count;
}

template <typename CH>
int CSTRINGBASE<CH>::FindLineContaining(const CH* sub) const
{
  if (!m_Text || !sub || !*sub) return -1;
  for (const CH* p = sub; *p; ++p)
    if (*p == '\n') return -1;  // no line holds a line break
  const CH* hit = Occurrence(m_Text, sub);
  if (!hit) return -1;
  int line = 0;
  for (const CH* p = m_Text; p < hit; ++p)
    if (*p == '\n') ++line;
  return line;
}

template <typename CH>
bool CSTRINGBASE<CH>::MatchAt(const CH* word, int pos, int count) const
{
  if (!m_Text || !word || pos < 0 || count <= 0) return false;
  // All count units must lie within the text; a word reaching past the end is no match.
  if (static_cast<size_t>(pos) + static_cast<size_t>(count) > m_Length) return false;
  return BoundedCompare()(m_Text + pos, word, count) == 0;
}

// ---- comparison --------------------------------------------------------------------------------

template <typename CH>
bool CSTRINGBASE<CH>::operator==(const CH* s) const
{
  // Two nulls are equal, but null and an empty text are not.
  if (!m_Text || !s) return !m_Text && !s;
  return Compare()(m_Text, s) == 0;
}

template <typename CH>
bool CSTRINGBASE<CH>::operator<(const CH* s) const
{
  if (!m_Text || !s) return (m_Text != nullptr) != (s != nullptr);
  return Compare()(m_Text, s) < 0;
}

template <typename CH>
bool CSTRINGBASE<CH>::operator>(const CH* s) const
{
  if (!m_Text || !s) return (m_Text != nullptr) != (s != nullptr);
  return Compare()(m_Text, s) > 0;
}

// ---- paths -------------------------------------------------------------------------------------

template <typename CH>
const CH* CSTRINGBASE<CH>::GetExtension() const
{
  if (!m_Text) return nullptr;
  const CH* dot = nullptr;
  for (const CH* p = m_Text; *p;) {
    const size_t step = TEXT<CH>::Step(p);
    if (step == 1) {
      // A backslash discards the dots seen so far, so "a.b\\c" has no extension. A dot at the very
      // end gives an empty extension, not null.
      if (*p == '\\') dot = nullptr;
      else if (*p == '.') dot = p;
    }
    p += step;
  }
  return dot ? dot + 1 : nullptr;
}

template <typename CH>
bool CSTRINGBASE<CH>::HasExtension(const CH* ext) const
{
  const CH* current = GetExtension();
  if (!current || !ext) return false;
  // Only the first three units take part, so "html" and "htm" count as the same. The fourth
  // element stays 0 as the terminator.
  CH a[4] = {0}, b[4] = {0};
  for (int i = 0; i < 3 && ext[i]; ++i) a[i] = ext[i];
  for (int i = 0; i < 3 && current[i]; ++i) b[i] = current[i];
  // Both sides are folded first, which makes the result independent of the case mode.
  TEXT<CH>::Upper(a);
  TEXT<CH>::Upper(b);
  return Compare()(a, b) == 0;
}

template <typename CH>
const CH* CSTRINGBASE<CH>::GetFileName() const
{
  if (!m_Text) return nullptr;
  // Stays null for a text without a backslash, so a bare "a.txt" has no file name here. A trailing
  // backslash gives an empty name.
  const CH* name = nullptr;
  for (const CH* p = m_Text; *p;) {
    const size_t step = TEXT<CH>::Step(p);
    if (step == 1 && *p == '\\') name = p + 1;
    p += step;
  }
  return name;
}

// The member bodies live in this source file, so other files can link only against the two types
// instantiated here.
template class CSTRINGBASE<char>;
template class CSTRINGBASE<wchar_t>;

// ---- CSTRING -----------------------------------------------------------------------------------

namespace {

// The last "\\" of a narrow text that is a character of its own; null when none.
const char* LastSeparator(const char* text)
{
  const char* last = nullptr;
  for (const char* p = text; p && *p;) {
    if (IsDoubleByteChar(p)) {
      // The second byte of a double-byte character can have the same code as a backslash and must
      // be skipped with the first.
      p += 2;
      continue;
    }
    if (*p == '\\') last = p;
    ++p;
  }
  return last;
}

const char kShellFolders[] = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

}  // namespace

const char* CSTRING::operator=(const char* text)
{
  if (!text) {
    // Null clears the text here, whereas the wide-text overload below leaves it alone.
    Clear();
    return nullptr;
  }
  AssignRaw(text, TEXT<char>::Len(text));
  return m_Text;
}

const char* CSTRING::operator=(const CSTRING& other)
{
  if (&other == this) return m_Text;
  // An empty text over an empty one changes nothing: the commonest copy of the result registers.
  if (other.IsEmpty() && IsEmpty() && other.IsNull() == IsNull()) return m_Text;
  // Only the text is taken over; the case mode of this object stays. A null source clears it.
  return *this = other.m_Text;
}

const char* CSTRING::operator=(CSTRING&& other) noexcept
{
  if (&other != this) {
    // The old buffers pass to other and are freed by its Clear, which leaves other null.
    Swap(other);
    other.Clear();
  }
  return m_Text;
}

const char* CSTRING::operator=(const wchar_t* text)
{
  if (!text) return nullptr;
  const int length = static_cast<int>(std::wcslen(text));
  if (length == 0) {
    // WideCharToMultiByte rejects a length of 0, so the empty text is handled apart.
    AssignRaw("", 0);
    return m_Text;
  }
  std::string buffer(2 * static_cast<size_t>(length) + 1, '\0');
  // The explicit length means no NUL is written, and n is the bare byte count.
  int n = WideCharToMultiByte(CP_ACP, 0, text, length, &buffer[0], 2 * length, nullptr, nullptr);
  if (n <= 0) {
    // A code page with longer sequences: ask for the size.
    n = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    // On failure the previous text is kept.
    if (n <= 0) return nullptr;
    buffer.assign(static_cast<size_t>(n) + 1, '\0');
    n = WideCharToMultiByte(CP_ACP, 0, text, length, &buffer[0], n, nullptr, nullptr);
    if (n <= 0) return nullptr;
  }
  AssignRaw(buffer.data(), static_cast<size_t>(n));
  return m_Text;
}

const char* CSTRING::operator=(int value)
{
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%d", value);
  AssignRaw(buffer, static_cast<size_t>(n));
  return m_Text;
}

// "%f" of the largest double is 317 bytes.
enum { DOUBLE_TEXT_SIZE = 512 };

const char* CSTRING::operator=(double value)
{
  char buffer[DOUBLE_TEXT_SIZE];
  const int n = std::snprintf(buffer, sizeof buffer, "%f", value);
  AssignRaw(buffer, n > 0 ? std::strlen(buffer) : 0);
  return m_Text;
}

const char* CSTRING::Format(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  const char* result = FormatV(format, args);
  va_end(args);
  return result;
}

const char* CSTRING::FormatV(const char* format, va_list args)
{
  if (!format) return m_Text;
  // The result is built in a local buffer, so an argument may be this object's own text.
  char buffer[TEXTUTIL_FORMAT_SIZE];
  const size_t n = FormatBounded(buffer, sizeof buffer, format, args);
  AssignRaw(buffer, n);
  return m_Text;
}

const char* CSTRING::LoadResourceString(UINT id, HINSTANCE module)
{
  char buffer[TEXTUTIL_FORMAT_SIZE];
  const int n = LoadStringA(module, id, buffer, sizeof buffer);
  // A missing or empty resource leaves the previous text in place.
  if (n <= 0) return nullptr;
  AssignRaw(buffer, static_cast<size_t>(n));
  return m_Text;
}

const char* CSTRING::operator+=(int value)
{
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%d", value);
  AppendRaw(buffer, static_cast<size_t>(n));
  return m_Text;
}

const char* CSTRING::operator+=(double value)
{
  char buffer[DOUBLE_TEXT_SIZE];
  const int n = std::snprintf(buffer, sizeof buffer, "%f", value);
  AppendRaw(buffer, n > 0 ? std::strlen(buffer) : 0);
  return m_Text;
}

const char* CSTRING::AppendPath(const char* element)
{
  if (!element) return m_Text;
  // A first element loses its leading backslash, so "\\data" starts the path as "data".
  if (!m_Text) return *this = (element[0] == '\\' ? element + 1 : element);
  // The last byte is a separator only when it is a character of its own (not the trail of "ソ").
  const bool textEnds = m_Length > 0 && m_Text[m_Length - 1] == '\\' &&
                        CharStartOf(m_Text, m_Text + m_Length - 1) == m_Text + m_Length - 1;
  const bool elementBegins = element[0] == '\\';
  // Exactly one separator ends up at the joint: "a\\" with "\\b" and "a" with "b" both give
  // "a\\b". An empty element after "a" gives "a\\".
  if (textEnds && elementBegins) return Append(element + 1);
  if (!textEnds && !elementBegins) AppendRaw("\\", 1);
  return Append(element);
}

const char* CSTRING::FindFast(const char* haystack, const char* needle) const
{
  // Searches only the two arguments; the object contributes nothing but its case mode.
  if (!haystack || !needle) return nullptr;
  const size_t m = std::strlen(needle), n = std::strlen(haystack);
  if (m == 0 || m > n) return nullptr;
  const BOUNDEDCOMPAREFUNC compare = BoundedCompare();
  const bool fold = compare != &TEXT<char>::BoundedSensitive;
  auto lower = [](unsigned char c) -> unsigned char { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
  size_t shift[256];
  // A Horspool search: each step shifts the window by the table entry for the byte under its last
  // place. A byte not in the needle allows a jump of the whole length.
  for (size_t& s : shift) s = m;
  // The last byte is left out so that every shift is at least 1. For "abc", a shifts by 2, b by 1
  // and c by 3.
  for (size_t i = 0; i + 1 < m; ++i) {
    const unsigned char c = needle[i];
    shift[c] = m - 1 - i;
    if (fold) {
      // When case is ignored, both forms of a letter need the same shift, or a window could jump
      // past a match.
      shift[lower(c)] = m - 1 - i;
      if (c >= 'a' && c <= 'z') shift[c - 32] = m - 1 - i;
    }
  }
  const unsigned char last = needle[m - 1];
  const char* boundary = haystack;  // character starts, walked along with the windows
  for (size_t pos = 0; pos + m <= n;) {
    const unsigned char c = haystack[pos + m - 1];
    // Comparing the last byte first spares most windows the full comparison.
    if ((c == last || (fold && lower(c) == lower(last))) && compare(haystack + pos, needle, m) == 0) {
      while (boundary < haystack + pos) boundary += IsDoubleByteChar(boundary) ? 2 : 1;
      // Refuses a match whose last byte is a lone lead byte in the needle but begins a double-byte
      // character in the haystack. The byte looked at is at most the NUL.
      const bool endsWhole = !(IsLeadByte(last) && CharStartOf(needle, needle + m - 1) == needle + m - 1 &&
                               IsTrailByte(static_cast<unsigned char>(haystack[pos + m])));
      // A match starting on the second byte of a character is refused too, and the search goes on.
      if (boundary == haystack + pos && endsWhole) return haystack + pos;
    }
    pos += shift[c];
  }
  return nullptr;
}

const char* CSTRING::GetDirectory() const
{
  const char* sep = LastSeparator(m_Text);
  if (!sep) return nullptr;
  // Without the separator: "c:\\a\\b.txt" gives "c:\\a".
  return FillScratch(m_Text, sep - m_Text);
}

const char* CSTRING::GetDirectoryOfFile() const
{
  const char* sep = LastSeparator(m_Text);
  // Needs a dot behind the last separator, so a path ending in a plain folder gives null. The
  // separator is kept: "c:\\a\\b.txt" gives "c:\\a\\".
  if (!sep || !std::strchr(sep + 1, '.')) return nullptr;
  return FillScratch(m_Text, (sep + 1) - m_Text);
}

const char* CSTRING::GetLastFolderName() const
{
  if (!m_Text) return nullptr;
  const char* last = nullptr;
  const char* before = nullptr;
  int separators = 0;
  for (const char* p = m_Text; *p;) {
    if (IsDoubleByteChar(p)) {
      p += 2;
      continue;
    }
    if (*p == '\\') {
      before = last;
      last = p;
      ++separators;
    }
    ++p;
  }
  if (separators == 0) return nullptr;
  const char* element = last + 1;
  // A last element that is empty or holds a dot is not taken as a folder.
  const bool plainFolder = *element && !std::strchr(element, '.');
  if (separators == 1) return plainFolder ? element : m_Text;
  if (plainFolder) return element;
  // The folder is then the part between the last two separators: "b" for both "c:\\a\\b\\f.txt"
  // and "c:\\a\\b\\".
  return FillScratch(before + 1, last - (before + 1));
}

bool CSTRING::SetCurrentDirectory() const { return m_Text && ::SetCurrentDirectoryA(m_Text) != 0; }

bool CSTRING::CreateDirectory() const { return m_Text && ::CreateDirectoryA(m_Text, nullptr) != 0; }

const char* CSTRING::TakeSystemText(const char* buffer, size_t n, size_t bufferSize)
{
  // For a buffer that is too small the directory calls return the size needed and
  // GetModuleFileNameA the buffer size, so one test covers both.
  if (n == 0 || n >= bufferSize) {  // failed, or the text did not fit
    Clear();
    return nullptr;
  }
  AssignRaw(buffer, n);
  return m_Text;
}

const char* CSTRING::LoadCurrentDirectory()
{
  char buffer[TEXTUTIL_FORMAT_SIZE];
  return TakeSystemText(buffer, GetCurrentDirectoryA(sizeof buffer, buffer), sizeof buffer);
}

const char* CSTRING::LoadWindowsDirectory()
{
  char buffer[TEXTUTIL_FORMAT_SIZE];
  return TakeSystemText(buffer, GetWindowsDirectoryA(buffer, sizeof buffer), sizeof buffer);
}

const char* CSTRING::LoadTempPath()
{
  char buffer[TEXTUTIL_FORMAT_SIZE];
  return TakeSystemText(buffer, GetTempPathA(sizeof buffer, buffer), sizeof buffer);
}

const char* CSTRING::LoadModuleFileName(HMODULE module)
{
  char buffer[TEXTUTIL_FORMAT_SIZE];
  return TakeSystemText(buffer, GetModuleFileNameA(module, buffer, sizeof buffer), sizeof buffer);
}

const char* CSTRING::LoadShellFolder(HKEY root, const char* value)
{
  // Cleared first, so every failure below leaves a null text.
  Clear();
  HKEY key = nullptr;
  // Reading needs no more than query access; all access fails for a player without rights.
  if (RegOpenKeyExA(root, kShellFolders, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return nullptr;
  char buffer[TEXTUTIL_FORMAT_SIZE];
  // One byte is held back for the NUL written at buffer[size].
  DWORD type = 0, size = sizeof buffer - 1;
  const LONG result = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  // Closed before the result is examined, so no return path leaves the key open.
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return nullptr;
  buffer[size] = 0;  // a stored value need not end in NUL
  // The size may count the stored NUL, so the length is measured again. Variables in a
  // REG_EXPAND_SZ value are not expanded.
  AssignRaw(buffer, std::strlen(buffer));
  return m_Text;
}

const char* CSTRING::LoadDesktopFolder() { return LoadShellFolder(HKEY_CURRENT_USER, "Desktop"); }
const char* CSTRING::LoadStartMenuFolder() { return LoadShellFolder(HKEY_CURRENT_USER, "Start Menu"); }

const char* CSTRING::LoadProgramsFolder(bool allUsers)
{
  return allUsers ? LoadShellFolder(HKEY_LOCAL_MACHINE, "Common Programs")
                  : LoadShellFolder(HKEY_CURRENT_USER, "Programs");
}

bool CSTRING::IsDecimal() const
{
  if (!m_Text) return false;
  for (const char* p = m_Text; *p; ++p) {
    const char c = *p;
    // Checks the characters, not their order: "1-2" and an empty text pass, and ToInt then gives 1
    // and 0.
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == ' ' || c == '\t')) return false;
  }
  return true;
}

bool CSTRING::IsHex() const
{
  if (!m_Text) return false;
  const char* p = m_Text;
  while (*p == ' ' || *p == '\t') ++p;
  // The prefix follows the case mode, so "0X" passes only when case is ignored.
  if (std::strlen(p) < 2 || BoundedCompare()(p, "0x", 2) != 0) return false;
  for (p += 2; *p; ++p) {
    const char c = *p;
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ' ' || c == '\t'))
      return false;
  }
  return true;
}

int CSTRING::ToInt() const
{
  if (!m_Text) return 0;
  if (IsDecimal()) return std::atoi(m_Text);
  return ParseHex(m_Text);
}

double CSTRING::ToDouble() const { return m_Text ? std::atof(m_Text) : 0.0; }

// ---- CWSTRING ----------------------------------------------------------------------------------

const wchar_t* CWSTRING::operator=(const wchar_t* text)
{
  // Null leaves the text as it was, whereas copying a null CWSTRING below clears it.
  if (!text) return nullptr;
  AssignRaw(text, std::wcslen(text));
  return m_Text;
}

const wchar_t* CWSTRING::operator=(const CWSTRING& other)
{
  if (&other == this) return m_Text;
  if (!other.m_Text) {
    Clear();
    return nullptr;
  }
  AssignRaw(other.m_Text, other.m_Length);
  return m_Text;
}

const wchar_t* CWSTRING::operator=(CWSTRING&& other) noexcept
{
  if (&other != this) {
    Swap(other);
    other.Clear();
  }
  return m_Text;
}

namespace {

// ANSI code page to UTF-16; false when the text cannot be converted.
bool Widen(const char* text, std::wstring& out)
{
  const int length = static_cast<int>(std::strlen(text));
  out.assign(static_cast<size_t>(length) + 1, L'\0');
  // MultiByteToWideChar rejects a length of 0, so the empty text succeeds here without it.
  if (length == 0) {
    out.clear();
    return true;
  }
  const int n = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, length, &out[0], length);
  if (n <= 0) return false;
  // A double-byte character becomes fewer units than it had bytes, so the surplus is cut off.
  out.resize(n);
  return true;
}

}  // namespace

const wchar_t* CWSTRING::operator=(const char* text)
{
  if (!text) return nullptr;
  std::wstring wide;
  if (!Widen(text, wide)) return nullptr;
  AssignRaw(wide.c_str(), wide.size());
  return m_Text;
}

const wchar_t* CWSTRING::AppendNarrow(const char* text)
{
  std::wstring wide;
  if (Widen(text, wide)) AppendRaw(wide.c_str(), wide.size());
  return m_Text;
}

char* CWSTRING::ToFullWidthNumber(char* destination, int destBytes, const char* number)
{
  if (!destination || destBytes <= 0 || !number) return destination;
  static const char* const digits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  // New characters go behind what destination already holds, so a caller wanting only the number
  // must pass an empty text.
  size_t used = strnlen(destination, destBytes);
  if (used >= static_cast<size_t>(destBytes)) {  // not terminated: start over
    destination[0] = 0;
    used = 0;
  }
  for (const char* p = number; *p; ++p) {
    const char* full = nullptr;
    if (*p >= '0' && *p <= '9') full = digits[*p - '0'];
    else if (*p == '.') full = "．";
    else if (*p == '-') full = "－";
    // Characters with no entry, such as a plus sign or a letter, are left out.
    if (!full) continue;
    const size_t n = std::strlen(full);
    // A character is written whole or not at all, with room kept for the NUL.
    if (used + n + 1 > static_cast<size_t>(destBytes)) break;
    std::memcpy(destination + used, full, n);
    used += n;
  }
  destination[used] = 0;
  return destination;
}

namespace {

// The full-width form of a printed number: two bytes per character of the number and the NUL.
enum { FULL_NUMBER_SIZE = 2 * DOUBLE_TEXT_SIZE + 1 };

}  // namespace

const wchar_t* CWSTRING::operator=(int value)
{
  // The zeroed buffer matters, since ToFullWidthNumber appends to its contents.
  char number[32], full[FULL_NUMBER_SIZE] = {0};
  std::snprintf(number, sizeof number, "%d", value);
  ToFullWidthNumber(full, sizeof full, number);
  return *this = static_cast<const char*>(full);
}

const wchar_t* CWSTRING::operator=(double value)
{
  char number[DOUBLE_TEXT_SIZE], full[FULL_NUMBER_SIZE] = {0};
  std::snprintf(number, sizeof number, "%f", value);
  ToFullWidthNumber(full, sizeof full, number);
  return *this = static_cast<const char*>(full);
}

const wchar_t* CWSTRING::operator+=(int value)
{
  char number[32], full[FULL_NUMBER_SIZE] = {0};
  std::snprintf(number, sizeof number, "%d", value);
  return AppendNarrow(ToFullWidthNumber(full, sizeof full, number));
}

const wchar_t* CWSTRING::operator+=(double value)
{
  char number[DOUBLE_TEXT_SIZE], full[FULL_NUMBER_SIZE] = {0};
  std::snprintf(number, sizeof number, "%f", value);
  return AppendNarrow(ToFullWidthNumber(full, sizeof full, number));
}

const wchar_t* CWSTRING::Format(const char* format, ...)
{
  if (!format) return m_Text;
  char buffer[TEXTUTIL_FORMAT_SIZE];
  va_list args;
  va_start(args, format);
  FormatBounded(buffer, sizeof buffer, format, args);
  va_end(args);
  // The text is formatted as narrow bytes and then widened; if that conversion fails, the previous
  // text stays.
  return *this = static_cast<const char*>(buffer);
}

int CWSTRING::ToInt() const
{
  if (!m_Text) return 0;
  unsigned value = 0;
  for (const wchar_t* p = m_Text; *p; ++p) {
    // Accepts only the full-width digits U+FF10 to U+FF19; any other character, a sign included,
    // makes the result 0.
    if (*p < 0xFF10 || *p > 0xFF19) return 0;
    // Unsigned arithmetic lets an overlong number wrap instead of overflowing an int.
    value = value * 10 + (*p - 0xFF10);
  }
  return static_cast<int>(value);
}

double CWSTRING::ToDouble() const
{
  if (!m_Text) return 0.0;
  const wchar_t* point = std::wcschr(m_Text, 0xFF0E);  // "．"
  if (!point) return 0.0;
  double whole = 0.0, fraction = 0.0, scale = 1.0;
  for (const wchar_t* p = m_Text; *p; ++p) {
    if (p == point) continue;
    // A second point is not a digit and gives 0.0 like any other character.
    if (*p < 0xFF10 || *p > 0xFF19) return 0.0;
    const int d = *p - 0xFF10;
    if (p < point) {
      whole = whole * 10 + d;
    } else {
      // Each digit behind the point weighs a tenth of the one before: full-width "12.5" gives
      // whole 12 and fraction 5 * 0.1.
      scale /= 10;
      fraction += d * scale;
    }
  }
  return whole + fraction;
}

const wchar_t* CWSTRING::GetDirectory() const
{
  if (!m_Text) return nullptr;
  const wchar_t* sep = std::wcsrchr(m_Text, L'\\');
  if (!sep) return nullptr;
  // Keeps the trailing backslash, unlike the narrow GetDirectory.
  return FillScratch(m_Text, (sep + 1) - m_Text);
}

const wchar_t* CWSTRING::GetLastFolderName() const
{
  if (!m_Text) return nullptr;
  size_t n = m_Length;
  if (n > 0 && m_Text[n - 1] == L'\\') {
    --n;  // a trailing backslash is the first cut
  } else if (std::wcschr(m_Text, L'.')) {
    const wchar_t* sep = std::wcsrchr(m_Text, L'\\');
    if (!sep) return nullptr;
    // Cuts off the file name, so "c:\\a\\f.txt" is reduced to "c:\\a" and the answer is "a".
    n = sep - m_Text;
  }
  // The shortened path needs its own NUL, which the scratch copy supplies without touching the
  // text.
  const wchar_t* copy = FillScratch(m_Text, n);
  const wchar_t* sep = std::wcsrchr(copy, L'\\');
  return sep ? sep + 1 : nullptr;
}

const wchar_t* CWSTRING::GetRoot() const
{
  if (!m_Text) return nullptr;
  const wchar_t* sep = std::wcschr(m_Text, L'\\');
  if (!sep) return nullptr;
  // "c:\\a" gives "c:"; a text beginning with a backslash gives an empty root.
  return FillScratch(m_Text, sep - m_Text);
}
