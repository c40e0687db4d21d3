/*
 * Implements the linked line list shared by the narrow and wide variants. Two sentinel nodes
 * inside the object bracket the lines, so linking and unlinking need no special case for the ends.
 * Index lookups walk the nodes, while the cursor keeps a node pointer and its index, which must
 * change together. Insertion and removal also correct the saved cursor, so it never points at a
 * deleted line.
 */
#include "core/cLineList.h"
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

bool EqualText(const char* a, const char* b, bool caseSensitive)
{
  return (caseSensitive ? std::strcmp(a, b) : CompareNoCase(a, b)) == 0;
}

bool EqualText(const wchar_t* a, const wchar_t* b, bool caseSensitive)
{
  return (caseSensitive ? std::wcscmp(a, b) : _wcsicmp(a, b)) == 0;
}

}  // namespace

// The sentinels point at each other and the cursors at the begin sentinel, all addresses within
// this object, which is why the list cannot be copied member by member.
template <class STR, class CH>
CLINELISTBASE<STR, CH>::CLINELISTBASE()
  : m_Begin{nullptr, &m_End, STR()},
    m_End{&m_Begin, nullptr, STR()},
    m_Cursor(&m_Begin),
    m_CursorIndex(-1),
    m_Count(-1),
    m_CaseSensitive(false),
    m_SavedCursor(&m_Begin),
    m_SavedIndex(-1)
{
}

template <class STR, class CH>
void CLINELISTBASE<STR, CH>::Clear()
{
  for (NODE* n = m_Begin.next; n && n != &m_End;) {
    NODE* next = n->next;
    delete n;
    n = next;
  }
  m_Begin.next = &m_End;
  m_End.prev = &m_Begin;
  m_Cursor = m_SavedCursor = &m_Begin;
  m_CursorIndex = m_SavedIndex = -1;
  m_Count = -1;
  m_CaseSensitive = false;
}

template <class STR, class CH>
typename CLINELISTBASE<STR, CH>::NODE* CLINELISTBASE<STR, CH>::NodeAt(int index) const
{
  // Also covers the count of -1 before the first insertion, when no index is valid.
  if (index < 0 || index >= m_Count) return nullptr;
  // Walk from the nearer end.
  NODE* n;
  // With 5 lines, index 1 takes one step from the front and index 3 one step from the back.
  if (index < m_Count / 2) {
    n = m_Begin.next;
    for (int i = 0; i < index; ++i) n = n->next;
  } else {
    n = m_End.prev;
    for (int i = m_Count - 1; i > index; --i) n = n->prev;
  }
  return n;
}

template <class STR, class CH>
typename CLINELISTBASE<STR, CH>::NODE* CLINELISTBASE<STR, CH>::CursorLine() const
{
  return (m_Cursor == &m_Begin || m_Cursor == &m_End) ? nullptr : m_Cursor;
}

template <class STR, class CH>
int CLINELISTBASE<STR, CH>::Insert(const CH* text, int index)
{
  // Leaves the "never filled" state; removing all the lines later gives 0, not -1.
  if (m_Count < 0) m_Count = 0;
  NODE* after;
  int position;
  if (index == -1) {
    after = &m_Begin;
    position = 0;
  } else if (NODE* n = NodeAt(index)) {
    after = n;
    position = index + 1;
  } else {
    after = m_End.prev;
    position = m_Count;
  }
  static const CH empty[1] = {0};
  NODE* node = new NODE{after, after->next, STR()};
  node->text = text ? text : empty;  // a line always has text
  after->next->prev = node;
  after->next = node;
  ++m_Count;
  // The cursor and the saved position stay on their lines, whose indices may have moved.
  if (m_CursorIndex >= position) ++m_CursorIndex;
  if (m_SavedIndex >= position) ++m_SavedIndex;
  // This is the index of the last line, which is the new line's index only when it was added at
  // the back.
  return m_Count - 1;
}

template <class STR, class CH>
void CLINELISTBASE<STR, CH>::Remove(int index)
{
  NODE* n = NodeAt(index);
  if (!n) return;
  n->prev->next = n->next;
  n->next->prev = n->prev;
  delete n;
  --m_Count;
  if (m_SavedIndex == index) {
    m_SavedCursor = &m_Begin;
    m_SavedIndex = -1;
  } else if (m_SavedIndex > index) {
    --m_SavedIndex;
  }
  // The cursor may still point at the deleted node; MoveFirst starts from the begin sentinel and
  // never reads it. If no lines remain, the cursor lands on the end sentinel with index 0.
  MoveFirst();
}

template <class STR, class CH>
bool CLINELISTBASE<STR, CH>::SetLine(const CH* text, int index)
{
  NODE* n = LineNode(index);
  if (!n) return false;
  static const CH empty[1] = {0};
  n->text = text ? text : empty;
  return true;
}

template <class STR, class CH>
STR* CLINELISTBASE<STR, CH>::GetLineString(int index)
{
  NODE* n = LineNode(index);
  if (!n) return nullptr;
  // A negative index already means the cursor's line, so the cursor needs no update.
  if (index >= 0) {
    m_Cursor = n;
    m_CursorIndex = index;
  }
  return &n->text;
}

template <class STR, class CH>
const CH* CLINELISTBASE<STR, CH>::GetLine(int index)
{
  STR* s = GetLineString(index);
  return s ? s->GetString() : nullptr;
}

template <class STR, class CH>
void CLINELISTBASE<STR, CH>::MoveNext()
{
  // Only the end sentinel has no next node, so the index stops there along with the pointer.
  if (m_Cursor->next) {
    m_Cursor = m_Cursor->next;
    ++m_CursorIndex;
  }
}

template <class STR, class CH>
void CLINELISTBASE<STR, CH>::MovePrev()
{
  if (m_Cursor->prev) {
    m_Cursor = m_Cursor->prev;
    --m_CursorIndex;
  }
}

template <class STR, class CH>
void CLINELISTBASE<STR, CH>::MoveToEnd()
{
  m_Cursor = &m_End;
  m_CursorIndex = m_Count < 0 ? 0 : m_Count;
}

template <class STR, class CH>
bool CLINELISTBASE<STR, CH>::MoveTo(int index)
{
  NODE* n = NodeAt(index);
  if (!n) return false;
  m_Cursor = n;
  m_CursorIndex = index;
  return true;
}

template <class STR, class CH>
void CLINELISTBASE<STR, CH>::RestoreCursor()
{
  m_Cursor = m_SavedCursor;
  m_CursorIndex = m_SavedIndex;
}

template <class STR, class CH>
template <class MATCH>
int CLINELISTBASE<STR, CH>::FindLine(int n, MATCH match)
{
  if (m_Count <= 0) return -1;
  NODE* node = m_Begin.next;
  int i = 0;
  int wanted = 0;
  // For n = -1 the search starts at the top and takes the first match, wherever the cursor is.
  if (n != -1) {
    if (n < 0 || IsAtEnd()) return -1;
    // From the begin sentinel the search starts at the first line, as the sentinel itself is no
    // line to match.
    if (!IsAtBegin()) {
      node = m_Cursor;
      i = m_CursorIndex;
    }
    wanted = n;
  }
  for (; node != &m_End; node = node->next, ++i)
    if (match(node->text) && wanted-- == 0) return i;
  return -1;
}

template <class STR, class CH>
int CLINELISTBASE<STR, CH>::FindContaining(const CH* sub, int n)
{
  if (!sub) return -1;
  return FindLine(n, [sub](const STR& line) { return Contains(line, sub); });
}

template <class STR, class CH>
int CLINELISTBASE<STR, CH>::Find(const CH* text, int n)
{
  if (!text) return -1;
  const bool sensitive = m_CaseSensitive;
  return FindLine(n, [text, sensitive](const STR& line) {
    return line.GetString() && EqualText(line.GetString(), text, sensitive);
  });
}

template <class STR, class CH>
bool CLINELISTBASE<STR, CH>::Contains(const STR& line, const CH* sub)
{
  return line.Find(sub) >= 0;
}

// The member definitions are visible only here, so a list of another text type needs its own
// instantiation beside these two.
template class CLINELISTBASE<CSTRING, char>;
template class CLINELISTBASE<CWSTRING, wchar_t>;
