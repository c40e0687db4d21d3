// CSTRING, the Shift-JIS string every part of the engine carries its text in, and CWSTRING, its
// UTF-16 twin. Both are one template over the character type; what differs (numbers, code-page
// conversion, a few path rules) lives in the two classes.
//
// A string may have no text at all (GetString() is null), which is not the same as the empty
// text "". Lengths and offsets count bytes (wide: UTF-16 units). Search, comparison and case
// change step over a double-byte character as one character, so a trail byte that equals "\\" or
// an ASCII letter is never taken for one.
//
// Pointers returned into the text stay valid until the text changes; pointers into the scratch
// (derived texts: Mid, GetLine, operator+, ...) until the next operation that fills the scratch.
#pragma once
#include <windows.h>
#include <cstddef>
#include "core/cTextUtil.h"

class CLINELIST;
class CWLINELIST;
struct PACK_ENTRY;

template <typename CH>
class CSTRINGBASE {
public:
  typedef int (*COMPAREFUNC)(const CH*, const CH*);
  typedef int (*BOUNDEDCOMPAREFUNC)(const CH*, const CH*, size_t);

  CSTRINGBASE() noexcept {}
  explicit CSTRINGBASE(const CH* text);
  CSTRINGBASE(const CSTRINGBASE& other);
  CSTRINGBASE(CSTRINGBASE&& other) noexcept;
  CSTRINGBASE& operator=(const CSTRINGBASE&) = delete;  // the classes assign their own way
  ~CSTRINGBASE();

  // State.
  void Clear();
  // The text becomes "" and keeps its buffer for what is written next.
  void Empty();
  void SetCaseMode(bool caseSensitive);
  bool IsCaseSensitive() const;
  const CH* GetString() const { return m_Text; }
  int GetLength() const { return static_cast<int>(m_Length); }
  bool IsNull() const { return m_Text == nullptr; }
  bool IsEmpty() const { return m_Length == 0; }  // no text or ""
  CH* GetEnd() const { return m_Text ? m_Text + m_Length : nullptr; }
  CH* GetPointerAt(int i) const;
  // Gives up the text without copying: the caller gets this object's text and other's, and the
  // compare functions stay with each object.
  void Swap(CSTRINGBASE& other) noexcept;

  // Appending and editing; each returns the text afterwards.
  const CH* Append(const CH* s, int maxCount = 0);
  const CH* Insert(const CH* s, int pos);
  const CH* Delete(int start, int count);
  const CH* RemoveAll(const CH* sub);
  const CH* RemoveTail(unsigned count);
  const CH* KeepFrom(const CH* sub, bool after);
  const CH* KeepUntil(const CH* sub, bool exclude);
  const CH* Replace(const CH* oldText, const CH* newText);
  const CH* RemoveBetween(const CH* left, const CH* right, bool withMarkers);
  const CH* KeepBetween(const CH* left, const CH* right, bool exclusive);
  const CH* MakeUpper();
  const CH* MakeLower();
  const CH* Reverse();
  const CH* SetExtension(const CH* ext);

  // Derived texts in the scratch; the text is not changed.
  const CH* operator+(const CH* s) const;
  const CH* operator+(const CSTRINGBASE& s) const { return *this + s.m_Text; }
  const CH* operator-(const CH* s) const;
  const CH* operator-(const CSTRINGBASE& s) const { return *this - s.m_Text; }
  const CH* Mid(int start, int count) const;
  const CH* GetBetween(const CH* open, const CH* close, int openIndex, int closeIndex, bool inclusive) const;

  // Lines are separated by "\n"; a "\r" before it belongs to the line end.
  int GetLineBreakCount() const;
  const CH* GetLineStart(int i) const;
  int GetLineLength(int i) const;
  const CH* GetLine(int i) const;
  // Copies line i into a caller's buffer of bufferSize units, cut at a whole character when it
  // does not fit; null for a line out of range, no text or no buffer.
  CH* CopyLine(int i, CH* buffer, int bufferSize) const;

  // Search (always case-sensitive). Occurrences may overlap: each search resumes one character
  // after the previous hit. An empty sub is never found.
  CH* FindPointer(const CH* sub, int start = 0, int n = 0) const;
  int Find(const CH* sub, int start = 0, int n = 0) const;
  int Count(const CH* sub, int start = 0) const;
  int FindLineContaining(const CH* sub) const;
  bool MatchAt(const CH* word, int pos, int count) const;

  // Comparison by this object's compare function. Two null texts are equal; a null text and a
  // present one are unequal, and both < and > hold between them.
  bool operator==(const CH* s) const;
  bool operator!=(const CH* s) const { return !(*this == s); }
  bool operator<(const CH* s) const;
  bool operator>(const CH* s) const;
  bool operator==(const CSTRINGBASE& s) const { return *this == s.m_Text; }
  bool operator!=(const CSTRINGBASE& s) const { return !(*this == s.m_Text); }
  bool operator<(const CSTRINGBASE& s) const { return *this < s.m_Text; }
  bool operator>(const CSTRINGBASE& s) const { return *this > s.m_Text; }

  // Paths: "\\" separates elements; the extension is what follows the last "." of the last
  // element.
  const CH* GetExtension() const;
  bool HasExtension(const CH* ext) const;
  const CH* GetFileName() const;

protected:
  // Whole-text replacement and growth; the source may lie inside this object's own buffers.
  void AssignRaw(const CH* s, size_t n);
  void AppendRaw(const CH* s, size_t n);
  // Takes over a buffer holding n units and a terminator.
  void Adopt(CH* buffer, size_t n);
  const CH* FillScratch(const CH* a, size_t na, const CH* b = nullptr, size_t nb = 0) const;
  const CH* Occurrence(const CH* from, const CH* sub) const;  // from: a character start
  const CH* CharStartAtOrAfter(size_t offset) const;
  COMPAREFUNC Compare() const;
  BOUNDEDCOMPAREFUNC BoundedCompare() const;
  void Changed() { m_LinesValid = false; }
  void BuildLines() const;
  void ReleaseAll() noexcept;

  CH* m_Text = nullptr;
  size_t m_Length = 0;
  size_t m_Capacity = 0;  // units the text buffer holds, terminator included
  mutable CH* m_Scratch = nullptr;
  mutable size_t m_ScratchCapacity = 0;
  mutable const CH** m_Lines = nullptr;  // line starts, built when first asked for
  mutable size_t m_LinesCapacity = 0;
  mutable int m_LineBreaks = 0;
  mutable bool m_LinesValid = false;
  mutable COMPAREFUNC m_Compare = nullptr;  // null: case-insensitive
  mutable BOUNDEDCOMPAREFUNC m_BoundedCompare = nullptr;
};

extern template class CSTRINGBASE<char>;
extern template class CSTRINGBASE<wchar_t>;

class CSTRING : public CSTRINGBASE<char> {
public:
  CSTRING() noexcept {}
  CSTRING(const char* text) : CSTRINGBASE<char>(text) {}
  CSTRING(const CSTRING& other) = default;
  CSTRING(CSTRING&& other) noexcept = default;

  // Assignment replaces the whole text and returns it.
  const char* operator=(const char* text);
  const char* operator=(std::nullptr_t)
  {
    Clear();
    return nullptr;
  }
  const char* operator=(const CSTRING& other);
  const char* operator=(CSTRING&& other) noexcept;
  const char* operator=(const wchar_t* text);  // null: unchanged, returns null
  const char* operator=(int value);
  const char* operator=(double value);
  // printf-style, at most 4095 bytes (cut at a whole character); a null format changes nothing.
  const char* Format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
  const char* FormatV(const char* format, va_list args) __attribute__((format(gnu_printf, 2, 0)));
  // The string resource id of module; null and unchanged when there is none.
  const char* LoadResourceString(UINT id, HINSTANCE module);

  const char* operator+=(const char* s) { return Append(s); }
  const char* operator+=(const CSTRING& s) { return Append(s.m_Text); }
  const char* operator+=(int value);
  const char* operator+=(double value);
  const char* operator-=(const char* sub) { return RemoveAll(sub); }
  const char* operator-=(const CSTRING& sub) { return RemoveAll(sub.m_Text); }
  // Appends a path element with exactly one "\\" at the seam.
  const char* AppendPath(const char* element);

  // First occurrence of needle in haystack (not in this text) by a Horspool search, in this
  // object's case mode; null when none.
  const char* FindFast(const char* haystack, const char* needle) const;

  // Paths.
  const char* GetDirectory() const;        // scratch: before the last "\\"
  const char* GetDirectoryOfFile() const;  // scratch: up to and with the last "\\", when a file name follows
  const char* GetLastFolderName() const;
  bool SetCurrentDirectory() const;
  bool CreateDirectory() const;
  const char* LoadCurrentDirectory();
  const char* LoadWindowsDirectory();
  const char* LoadTempPath();
  const char* LoadModuleFileName(HMODULE module);
  const char* LoadDesktopFolder();
  const char* LoadStartMenuFolder();
  const char* LoadProgramsFolder(bool allUsers);

  // Numbers.
  bool IsDecimal() const;
  bool IsHex() const;
  int ToInt() const;
  double ToDouble() const;
  float ToFloat() const { return static_cast<float>(ToDouble()); }

  // Files and word lists (cStringFile.cpp). LoadFromFile takes a plain file, a pack member by
  // name or by entry, compressed members expanded; false, and no text, when nothing was read.
  bool LoadFromFile(const char* file, const char* pack = nullptr, const PACK_ENTRY* entry = nullptr);
  bool SaveToFile(const char* file) const;  // false without text or when the save fails
  // Index of the first list line (from the top, or from the bottom) whose whole text stands at
  // pos; -1 when none.
  int MatchWordList(const CLINELIST& list, int pos, bool fromBack) const;
  // From offset start: the first offset where a list line stands (wantMatch; its index in
  // matched), or where none does (stepping over each word found). -1 / null when none.
  int FindWordList(const CLINELIST& list, bool wantMatch, bool fromBack, int start, int* matched) const;
  const char* FindWordListPointer(const CLINELIST& list, bool wantMatch, bool fromBack, int start, int* matched) const;

private:
  const char* LoadShellFolder(HKEY root, const char* value);
  const char* TakeSystemText(const char* buffer, size_t n, size_t bufferSize);
};

class CWSTRING : public CSTRINGBASE<wchar_t> {
public:
  CWSTRING() noexcept {}
  CWSTRING(const wchar_t* text) : CSTRINGBASE<wchar_t>(text) {}
  CWSTRING(const CWSTRING& other) = default;
  CWSTRING(CWSTRING&& other) noexcept = default;

  const wchar_t* operator=(const wchar_t* text);  // null: unchanged, returns null
  const wchar_t* operator=(const CWSTRING& other);
  const wchar_t* operator=(CWSTRING&& other) noexcept;
  const wchar_t* operator=(const char* text);  // from the ANSI code page; null: unchanged
  // Numbers become full-width text: -12 gives "－１２".
  const wchar_t* operator=(int value);
  const wchar_t* operator=(double value);
  const wchar_t* Format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

  const wchar_t* operator+=(const wchar_t* s) { return Append(s); }
  const wchar_t* operator+=(const CWSTRING& s) { return Append(s.m_Text); }
  const wchar_t* operator+=(int value);
  const wchar_t* operator+=(double value);
  const wchar_t* operator-=(const wchar_t* sub) { return sub && m_Text ? RemoveAll(sub) : nullptr; }
  const wchar_t* operator-=(const CWSTRING& sub) { return *this -= sub.m_Text; }

  // Appends to the narrow destination (of destBytes bytes, terminator included) the full-width
  // form of each digit, point and minus sign of number; other characters are dropped.
  static char* ToFullWidthNumber(char* destination, int destBytes, const char* number);

  // Full-width digits only (U+FF10-U+FF19); anything else gives 0.
  int ToInt() const;
  // Full-width digits around a full-width full stop; anything else gives 0.
  double ToDouble() const;
  float ToFloat() const { return static_cast<float>(ToDouble()); }

  const wchar_t* GetDirectory() const;  // scratch: up to and with the last "\\"
  const wchar_t* GetLastFolderName() const;
  const wchar_t* GetRoot() const;  // scratch: before the first "\\"

  // As for CSTRING; the file holds ANSI text, converted as a whole (cStringFile.cpp).
  bool LoadFromFile(const char* file, const char* pack = nullptr, const PACK_ENTRY* entry = nullptr);
  bool SaveToFile(const char* file) const;
  int MatchWordList(const CWLINELIST& list, int pos, bool fromBack) const;
  int FindWordList(const CWLINELIST& list, bool wantMatch, bool fromBack, int start, int* matched) const;
  const wchar_t* FindWordListPointer(const CWLINELIST& list, bool wantMatch, bool fromBack, int start,
                                     int* matched) const;

private:
  const wchar_t* AppendNarrow(const char* text);
};
