// Lists with a cursor (CLISTTEMPLATE over CBASETEMPLATE) and the name-keyed owner of objects
// (CMAPLIST), both thin layers over the standard containers.
//
// The cursor never leaves the list: it stands on an element or at the end position past the last
// one, and every operation that would step outside stays where it is. Clearing the list, or
// removing the element a saved cursor stands on, moves those cursors to safe places.
#pragma once
#include <cstdint>
#include <deque>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include "core/cString.h"

template <class LIST, class T>
class CBASETEMPLATE {
public:
  typedef typename LIST::iterator CURSOR;

  CBASETEMPLATE() : m_Cursor(m_Elements.end()) {}
  // A copy holds its own copies of the elements, its cursor on the same index, no saved cursors.
  CBASETEMPLATE(const CBASETEMPLATE& other)
    : m_Elements(other.m_Elements), m_Cursor(std::next(m_Elements.begin(), other.GetIndex()))
  {
  }
  CBASETEMPLATE& operator=(const CBASETEMPLATE& other)
  {
    if (this != &other) {
      m_Elements = other.m_Elements;
      m_Cursor = std::next(m_Elements.begin(), other.GetIndex());
      m_Saved.clear();
    }
    return *this;
  }
  virtual ~CBASETEMPLATE() {}

  // Erases every element; the cursor and every saved cursor go to the end position.
  virtual void Clear()
  {
    m_Elements.clear();
    m_Cursor = m_Elements.end();
    for (CURSOR& saved : m_Saved) saved = m_Elements.end();
  }

  void MoveFirst() { m_Cursor = m_Elements.begin(); }
  bool IsAtEnd() const { return m_Cursor == m_Elements.end(); }
  void MoveNext()
  {
    if (m_Cursor != m_Elements.end()) ++m_Cursor;
  }
  bool IsAtFirst() const { return !m_Elements.empty() && m_Cursor == m_Elements.begin(); }
  void MovePrev()
  {
    if (m_Cursor != m_Elements.begin()) --m_Cursor;
  }
  void MoveToEnd() { m_Cursor = m_Elements.end(); }

  // The element under the cursor. At the end position there is none: the answer is then a
  // value-initialised stand-in (a null pointer for lists of pointers) that belongs to no list.
  T& GetCurrent()
  {
    if (m_Cursor != m_Elements.end()) return *m_Cursor;
    static thread_local T none{};
    none = T{};
    return none;
  }
  // The element under the cursor, null at the end position.
  T* GetCurrentPointer() { return m_Cursor != m_Elements.end() ? &*m_Cursor : nullptr; }

  // Steps from the first element to the cursor (the count at the end position).
  int GetIndex() const
  {
    return static_cast<int>(std::distance(m_Elements.begin(), typename LIST::const_iterator(m_Cursor)));
  }
  // The element at index, or the end position (false) when there is none.
  bool MoveTo(int index)
  {
    MoveFirst();
    if (index < 0) {
      MoveToEnd();
      return false;
    }
    for (int i = 0; i < index && !IsAtEnd(); ++i) MoveNext();
    return !IsAtEnd();
  }
  // One step forward; past the last element back to the first. When fromIndex is not -1 and the
  // cursor arrives on fromIndex, it continues at toIndex: how an animation loops a range.
  void NextWrap(int fromIndex, int toIndex)
  {
    MoveNext();
    if (IsAtEnd()) MoveFirst();
    else if (fromIndex != -1 && GetIndex() == fromIndex) MoveTo(toIndex);
  }
  // One step back; from the first element to the last, else the jump of NextWrap.
  void PrevWrap(int fromIndex, int toIndex)
  {
    if (IsAtFirst()) {
      MoveToEnd();
      MovePrev();
      return;
    }
    MovePrev();
    if (fromIndex != -1 && GetIndex() == fromIndex) MoveTo(toIndex);
  }

  // Inserts a copy before the cursor and leaves the cursor on it.
  T& InsertAtCursor(const T& element)
  {
    m_Cursor = m_Elements.insert(m_Cursor, element);
    return *m_Cursor;
  }
  // Removes the element under the cursor; the cursor goes to the element before it, or to the end
  // position when it was the first. Saved cursors on it move to the element after it.
  void RemoveAtCursor()
  {
    if (m_Cursor == m_Elements.end()) return;
    const CURSOR victim = m_Cursor;
    const CURSOR after = std::next(victim);
    const bool first = victim == m_Elements.begin();
    for (CURSOR& saved : m_Saved)
      if (saved == victim) saved = after;
    m_Cursor = first ? m_Elements.end() : std::prev(victim);
    m_Elements.erase(victim);
  }
  // A walk bracketed by PushCursor and PopCursor leaves an outer walk's cursor where it was.
  void PushCursor() { m_Saved.push_back(m_Cursor); }
  void PopCursor()
  {
    if (m_Saved.empty()) return;
    m_Cursor = m_Saved.back();
    m_Saved.pop_back();
  }

  // Appending is the standard list's own operation.
  void AddTail(const T& element) { m_Elements.push_back(element); }
  LIST& GetList() { return m_Elements; }
  const LIST& GetList() const { return m_Elements; }

protected:
  std::deque<CURSOR> m_Saved;
  LIST m_Elements;
  CURSOR m_Cursor;
};

template <class T>
class CLISTTEMPLATE : public CBASETEMPLATE<std::list<T>, T> {
public:
  CLISTTEMPLATE() {}
  int GetCount() const { return static_cast<int>(this->m_Elements.size()); }
};

// The name under which CMAPLIST keeps an object: T provides GetName(), returning a C string or a
// CSTRING.
inline const char* MapListNameText(const char* name) { return name; }
inline const char* MapListNameText(const CSTRING& name) { return name.GetString(); }
template <class T>
std::string MapListName(const T& object)
{
  const char* name = MapListNameText(object.GetName());
  return name ? std::string(name) : std::string();
}

// Owns objects by name (byte-wise, case-sensitive, unique). What the map still holds when it is
// destroyed is deleted with it.
template <class T>
class CMAPLIST {
public:
  typedef std::map<std::string, T*, std::less<>> MAP;  // found by a name without a copy

  CMAPLIST() : m_Cursor(m_Entries.end()) {}
  CMAPLIST(const CMAPLIST&) = delete;
  CMAPLIST& operator=(const CMAPLIST&) = delete;
  virtual ~CMAPLIST() { DeleteAll(); }

  // Stores the object under its name and takes it over. When the name is already present the
  // stored object stays and the new one is deleted: the answer is always the object now held
  // under the name (null for a null object).
  T* Add(T* object)
  {
    if (!object) return nullptr;
    auto placed = m_Entries.emplace(MapListName(*object), object);
    if (!placed.second && placed.first->second != object) delete object;
    if (placed.second) ++m_Generation;
    return placed.first->second;
  }
  // The object of that name, null when absent or for a null name; the cursor goes to the entry.
  T* Find(const char* name)
  {
    if (!name) return nullptr;
    m_Cursor = m_Entries.find(name);
    return m_Cursor != m_Entries.end() ? m_Cursor->second : nullptr;
  }
  // Erases the object's entry and deletes it. An object this map does not hold is left alone.
  virtual void Release(T* object)
  {
    if (!object) return;
    auto it = m_Entries.find(MapListName(*object));
    if (it == m_Entries.end() || it->second != object) return;
    m_Cursor = m_Entries.erase(it);
    ++m_Generation;
    delete object;
  }
  // Deletes every object and empties the map.
  void DeleteAll()
  {
    for (auto& entry : m_Entries) delete entry.second;
    m_Entries.clear();
    m_Cursor = m_Entries.end();
    ++m_Generation;
  }
  int GetCount() const { return static_cast<int>(m_Entries.size()); }
  // Changes whenever an object comes or goes: an object found earlier under the same generation
  // is still the one held.
  uint64_t GetGeneration() const { return m_Generation; }

  // A walk in name order.
  void MoveFirst() { m_Cursor = m_Entries.begin(); }
  bool IsAtEnd() const { return m_Cursor == m_Entries.end(); }
  void MoveNext()
  {
    if (m_Cursor != m_Entries.end()) ++m_Cursor;
  }
  T* GetCurrent() const { return m_Cursor != m_Entries.end() ? m_Cursor->second : nullptr; }

protected:
  MAP m_Entries;
  uint64_t m_Generation = 0;
  typename MAP::iterator m_Cursor;
};
