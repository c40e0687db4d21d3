// Line lists: a doubly linked list of text lines with a cursor, loaded from and saved to text
// files (lines separated by CR LF; LF or a lone CR also end a line when reading). CLINELIST holds
// CSTRING lines (string-list variables, word lists), CWLINELIST its UTF-16 twin.
//
// The list sits between a begin and an end sentinel; the cursor is on a line, on the begin
// sentinel (index -1) or on the end sentinel (index = count), and never leaves them. The count is
// -1 until the first insertion.
#pragma once
#include "core/cString.h"

struct PACK_ENTRY;

template <class STR, class CH>
class CLINELISTBASE {
public:
  CLINELISTBASE();
  ~CLINELISTBASE() { Clear(); }
  CLINELISTBASE(const CLINELISTBASE&) = delete;
  CLINELISTBASE& operator=(const CLINELISTBASE&) = delete;

  // Drops every line; count -1 and the case-insensitive compare again.
  void Clear();
  // Selects the comparison of Find: case-sensitive or ASCII letters folded (the default).
  void SetCaseMode(bool caseSensitive) { m_CaseSensitive = caseSensitive; }
  int GetCount() const { return m_Count; }

  // index -1: at the front; -2 or an index that is no line: at the back; else after that line.
  // Returns the new count - 1. The cursor stays where it was.
  int Insert(const CH* text, int index);
  int Append(const CH* text) { return Insert(text, -2); }
  // An index that is no line does nothing; afterwards the cursor is on the first line.
  void Remove(int index);
  // A negative index: the cursor's line. False for no line.
  bool SetLine(const CH* text, int index);

  // Line index (negative: the cursor's line), moving the cursor there; null for no line.
  STR* GetLineString(int index);
  const CH* GetLine(int index);
  const CH* GetCurrentLine() { return GetLine(-1); }

  void MoveToHead()
  {
    m_Cursor = &m_Begin;
    m_CursorIndex = -1;
  }
  void MoveFirst()
  {
    MoveToHead();
    MoveNext();
  }
  void MoveNext();
  void MovePrev();
  void MoveToEnd();
  void MoveLast()
  {
    MoveToEnd();
    MovePrev();
  }
  bool MoveTo(int index);
  bool IsAtBegin() const { return m_Cursor == &m_Begin; }
  bool IsAtEnd() const { return m_Cursor == &m_End; }
  int GetCursorIndex() const { return m_CursorIndex; }
  // One saved position (a second save overwrites the first).
  void SaveCursor()
  {
    m_SavedCursor = m_Cursor;
    m_SavedIndex = m_CursorIndex;
  }
  void RestoreCursor();

  // n = -1: the first line (from the top) that contains sub (always case-sensitive) or equals
  // text (by the case mode); otherwise the n-th such line (0-based) from the cursor's line on.
  // -1 when none. The cursor stays where it was.
  int FindContaining(const CH* sub, int n);
  int Find(const CH* text, int n);

  // Index of the first line, from the top or (fromBack) from the bottom, for which
  // pred(text, length) holds; -1 when none. Does not move the cursor.
  template <class PRED>
  int FindLineIf(bool fromBack, PRED pred) const
  {
    if (m_Count <= 0) return -1;
    int i = fromBack ? m_Count - 1 : 0;
    for (const NODE* n = fromBack ? m_End.prev : m_Begin.next; n && n != &m_Begin && n != &m_End;
         n = fromBack ? n->prev : n->next, i += fromBack ? -1 : 1)
      if (pred(n->text.GetString(), n->text.GetLength())) return i;
    return -1;
  }

protected:
  struct NODE {
    NODE* prev;
    NODE* next;
    STR text;
  };

  NODE* NodeAt(int index) const;  // null when index is no line
  NODE* LineNode(int index) const { return index < 0 ? CursorLine() : NodeAt(index); }
  NODE* CursorLine() const;
  template <class MATCH>
  int FindLine(int n, MATCH match);
  static bool Contains(const STR& line, const CH* sub);

  NODE m_Begin;
  NODE m_End;
  NODE* m_Cursor;
  int m_CursorIndex;
  int m_Count;
  bool m_CaseSensitive;
  NODE* m_SavedCursor;
  int m_SavedIndex;
};

class CLINELIST : public CLINELISTBASE<CSTRING, char> {
public:
  // Replaces the list by the lines of a text file (a pack member when pack is given, by entry
  // when given; compressed members are expanded). False, and the list unchanged, when nothing was
  // read.
  bool LoadFromFile(const char* file, const char* pack = nullptr, const PACK_ENTRY* entry = nullptr);
  // Every line followed by CR LF; an existing file is replaced only when all was written.
  bool SaveToFile(const char* file);
};

class CWLINELIST : public CLINELISTBASE<CWSTRING, wchar_t> {
public:
  // The file's bytes split as for CLINELIST, each line converted from the ANSI code page.
  bool LoadFromFile(const char* file, const char* pack = nullptr, const PACK_ENTRY* entry = nullptr);
  // Each line converted to the ANSI code page, followed by CR LF.
  bool SaveToFile(const char* file);
};

extern template class CLINELISTBASE<CSTRING, char>;
extern template class CLINELISTBASE<CWSTRING, wchar_t>;
