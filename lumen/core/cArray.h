// The in-house arrays: CARRAY<T> holds one heap buffer of T with a read cursor and the source
// file and line of the allocation; CPOINTER<T> adds checked access to the element under the
// cursor.
//
// How the elements are stored follows from the element type:
//   plain        trivially constructible and destructible: raw bytes, nothing run
//   constructed  own default constructor, trivial destructor: each element default-constructed
//   counted      own destructor: constructed, and destroyed again when the buffer goes
// Every block the array allocates itself reserves a header before the elements (its last 32-bit
// word holds the element count) and one 32-bit word after them, so the guard words that border
// the elements always lie in the array's own memory.
//
// Ownership: a buffer has at most one owner. Copying an owning array copies its elements into a
// buffer of the copy's own; copying a non-owning view gives another view. Moving hands the
// buffer over. A buffer attached as owned must come from new T[] and is released by delete[].
//
// The zero-fill option clears the elements after each allocation where they are plain bytes
// (trivially copyable); elements with a destructor are never overwritten by it.
//
// Bound checks report through OnError (a line on the debugger output) and hand out null instead
// of an address outside the elements.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include "core/cDebugLog.h"

enum class CARRAYSTORAGE { PLAIN, CONSTRUCTED, COUNTED };

template <class T>
constexpr CARRAYSTORAGE CArrayStorageOf()
{
  if constexpr (!std::is_trivially_destructible_v<T>) return CARRAYSTORAGE::COUNTED;
  else if constexpr (!std::is_trivially_default_constructible_v<T>) return CARRAYSTORAGE::CONSTRUCTED;
  else return CARRAYSTORAGE::PLAIN;
}

template <class T>
class CARRAY {
public:
  static constexpr CARRAYSTORAGE kStorage = CArrayStorageOf<T>();

  // Codes passed to OnError.
  enum {
    ERR_RANGE = 0,         // below the start, or at or past the end
    ERR_GUARD_BEFORE = 1,  // the word before the start changed
    ERR_GUARD_AFTER = 2,   // the word at the end changed
    ERR_NO_BUFFER = 3,     // null pointer, or no buffer
  };

  CARRAY() = default;
  CARRAY(int count, bool zeroFill, const char* file, int line)
  {
    SetOptions(zeroFill, false);
    Allocate(count, file, line);
  }
  CARRAY(const CARRAY& other) { CopyFrom(other); }
  CARRAY(CARRAY&& other) noexcept { TakeFrom(other); }
  CARRAY& operator=(const CARRAY& other)
  {
    if (this != &other) {
      CARRAY copy(other);
      ReleaseBuffer();
      TakeFrom(copy);
    }
    return *this;
  }
  CARRAY& operator=(CARRAY&& other) noexcept
  {
    if (this != &other) {
      ReleaseBuffer();
      TakeFrom(other);
    }
    return *this;
  }
  virtual ~CARRAY() { ReleaseBuffer(); }

  // Takes a buffer of the caller's: start := current := buffer; the end is start + count, or
  // unknown (no end check) when count is negative. A previous owned buffer is released first.
  virtual T* Attach(T* buffer, bool owned, int count = -1)
  {
    ReleaseBuffer();
    m_start = m_current = buffer;
    m_end = buffer && count >= 0 ? buffer + count : nullptr;
    m_owned = owned && buffer != nullptr;
    return buffer;
  }

  // Replaces the buffer by count new elements. A negative count or one whose byte size does not
  // fit in 32 bits throws std::bad_alloc; the array is then empty (its old buffer released).
  virtual void Allocate(int count, const char* file, int line)
  {
    SetSourceInfo(file, line);
    ReleaseBuffer();
    char* block = MakeBlock(count);
    Install(block, count, m_zeroFill);
  }

  // Replaces the buffer by count elements, the leading ones taken over from an owned buffer
  // (a non-owned one is left alone and the array starts from fresh elements). The cursor is at
  // the start afterwards; the options stay. On failure the array is unchanged.
  virtual void Resize(int count, const char* file, int line)
  {
    SetSourceInfo(file, line);
    char* block = MakeBlock(count);
    T* first = ElementsOf(block);
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (m_zeroFill && count > 0) std::memset(static_cast<void*>(first), 0, size_t(count) * sizeof(T));
    }
    if (m_owned && m_start) {
      const size_t keep = std::min<size_t>(GetCount(false), size_t(count));
      if constexpr (std::is_trivially_copyable_v<T>) {
        if (keep) std::memcpy(static_cast<void*>(first), m_start, keep * sizeof(T));
      } else {
        static_assert(std::is_move_assignable_v<T>, "Resize moves the kept elements");
        try {
          for (size_t i = 0; i < keep; ++i) first[i] = std::move(m_start[i]);
        } catch (...) {
          DestroyBlock(block, size_t(count));
          throw;
        }
      }
    }
    ReleaseBuffer();
    Install(block, count, false);
  }

  // Releases an owned buffer; the array is empty afterwards, its options cleared.
  virtual void Free()
  {
    ReleaseBuffer();
    Reset();
  }

  void SetSourceInfo(const char* file, int line)
  {
    m_tagFile = file ? file : "";
    m_tagLine = line;
  }
  void SetOptions(bool zeroFill, bool guard)
  {
    m_zeroFill = zeroFill;
    m_guard = guard;
  }
  // Makes this array a view of another's buffer that never releases it.
  CARRAY& ShareFrom(const CARRAY& other)
  {
    if (this != &other) {
      ReleaseBuffer();
      CopyFields(other);
      m_owned = false;
    }
    return *this;
  }

  void CheckAllocation() const
  {
    if (!m_current) OnError(ERR_NO_BUFFER);
  }
  // True when p names an element; reports otherwise. The guard words are compared as well.
  bool CheckPointer(const T* p) const
  {
    if (!p || !m_start) {
      OnError(ERR_NO_BUFFER);
      return false;
    }
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    if (at < reinterpret_cast<uintptr_t>(m_start) || (m_end && at >= reinterpret_cast<uintptr_t>(m_end))) {
      OnError(ERR_RANGE);
      return false;
    }
    CheckGuards();
    return true;
  }
  bool CheckCurrent() const { return CheckPointer(m_current); }

  // Element i counted from the cursor; null (reported) outside the elements.
  T* GetAt(int i) { return Checked(i); }
  const T* GetAt(int i) const { return Checked(i); }

  CARRAY& Rewind()
  {
    m_current = m_start;
    return *this;
  }
  bool IsAtEnd() const { return m_current == m_end; }
  // The first element without the checks, for telling one buffer from another.
  const T* GetStart() const { return m_start; }
  T* GetCurrent() { return m_current; }
  const T* GetCurrent() const { return m_current; }
  unsigned GetByteSize(bool fromCurrent = false) const
  {
    const T* from = fromCurrent ? m_current : m_start;
    if (!m_end || !from || from > m_end) return 0;
    return unsigned(reinterpret_cast<const char*>(m_end) - reinterpret_cast<const char*>(from));
  }
  unsigned GetCount(bool fromCurrent = false) const { return GetByteSize(fromCurrent) / unsigned(sizeof(T)); }

  // Elements the array's own block holds (end may stand before the last); 0 for an attached buffer.
  size_t GetCapacity() const { return m_block ? m_capacity : 0; }

  // end := start + count elements; never past what the array allocated itself.
  void SetEnd(int count)
  {
    if (!m_start) {
      OnError(ERR_NO_BUFFER);
      return;
    }
    if (count < 0 || (m_block && size_t(count) > m_capacity)) {
      OnError(ERR_RANGE);
      count = count < 0 ? 0 : int(m_capacity);
    }
    m_end = m_start + count;
  }

  bool IsOwned() const { return m_owned; }
  bool IsZeroFillOn() const { return m_zeroFill; }
  bool IsGuardOn() const { return m_guard; }
  const std::string& GetSourceFile() const { return m_tagFile; }
  int GetSourceLine() const { return m_tagLine; }

protected:
  // Empties every field; releases nothing.
  void Reset()
  {
    m_current = m_start = m_end = nullptr;
    m_block = nullptr;
    m_capacity = 0;
    m_tagFile.clear();
    m_tagLine = 0;
    m_guardAfter = m_guardBefore = 0;
    m_owned = m_guard = m_zeroFill = false;
  }

  // Reports a failed check. Nothing is stopped: the caller gets null instead of an address.
  void OnError(int code) const
  {
    DebugPrintf("CARRAY(ERR)...code %d, element size %u, allocated at %s(%d)\n", code, unsigned(sizeof(T)),
                m_tagFile.c_str(), m_tagLine);
  }

  // The element at offset from the cursor, after the checks; null when it is none.
  T* Checked(ptrdiff_t offset) const
  {
    if (!m_current || !m_start) {
      OnError(ERR_NO_BUFFER);
      return nullptr;
    }
    const ptrdiff_t index = (m_current - m_start) + offset;
    if (index < 0 || (m_end && index >= m_end - m_start)) {
      OnError(ERR_RANGE);
      return nullptr;
    }
    CheckGuards();
    return m_start + index;
  }

  T* m_current = nullptr;
  T* m_start = nullptr;
  T* m_end = nullptr;

private:
  static_assert(alignof(T) <= 16, "elements are placed 16 bytes into their block");
  static constexpr size_t kHeader = 16;
  static constexpr size_t kTrailer = sizeof(uint32_t);
  static constexpr uint64_t kMaxBytes = 0xFFFFFFFFull - kHeader - kTrailer;
  static constexpr uint32_t kTrailerPattern = 0xFDFDFDFDu;

  static T* ElementsOf(char* block) { return reinterpret_cast<T*>(block + kHeader); }

  static uint32_t ReadWord(const void* at)
  {
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }

  // Raw storage for count elements with the header and trailer words written.
  static char* NewBlock(int count)
  {
    if (count < 0) throw std::bad_alloc();
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    if (bytes > kMaxBytes) throw std::bad_alloc();
    char* block = static_cast<char*>(::operator new(size_t(kHeader + bytes + kTrailer)));
    const uint32_t n = uint32_t(count);
    std::memcpy(block + kHeader - sizeof n, &n, sizeof n);
    std::memcpy(block + kHeader + bytes, &kTrailerPattern, sizeof kTrailerPattern);
    return block;
  }

  // A block of count default-constructed elements (nothing run for plain storage).
  static char* MakeBlock(int count)
  {
    char* block = NewBlock(count);
    if constexpr (kStorage != CARRAYSTORAGE::PLAIN) {
      T* first = ElementsOf(block);
      int built = 0;
      try {
        for (; built < count; ++built) ::new (static_cast<void*>(first + built)) T;
      } catch (...) {
        DestroyBlock(block, size_t(built));
        throw;
      }
    }
    return block;
  }

  // A block holding copies of count elements from source.
  static char* MakeCopyBlock(const T* source, size_t count)
  {
    char* block = NewBlock(int(count));
    T* first = ElementsOf(block);
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (count) std::memcpy(static_cast<void*>(first), source, count * sizeof(T));
    } else {
      size_t built = 0;
      try {
        for (; built < count; ++built) ::new (static_cast<void*>(first + built)) T(source[built]);
      } catch (...) {
        DestroyBlock(block, built);
        throw;
      }
    }
    return block;
  }

  // Destroys the first count elements of a block and releases it.
  static void DestroyBlock(char* block, size_t count)
  {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      T* first = ElementsOf(block);
      while (count) first[--count].~T();
    }
    ::operator delete(block);
  }

  // Makes a block of count elements the array's owned buffer, cursor at its start.
  void Install(char* block, int count, bool zeroFill)
  {
    m_block = block;
    m_capacity = size_t(count);
    m_start = m_current = ElementsOf(block);
    m_owned = true;
    CheckAllocation();
    m_end = m_start + count;
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (zeroFill && count > 0) std::memset(static_cast<void*>(m_start), 0, size_t(count) * sizeof(T));
    }
    if (m_guard) TakeGuards();
  }

  void TakeGuards()
  {
    m_guardBefore = ReadWord(reinterpret_cast<const char*>(m_start) - sizeof(uint32_t));
    m_guardAfter = ReadWord(GuardEnd());
  }

  // The word after the elements: past the whole block even while the end stands before it.
  const T* GuardEnd() const { return m_block ? ElementsOf(m_block) + m_capacity : m_end; }

  void CheckGuards() const
  {
    if (!m_guard || !m_block || !m_start || !m_end) return;
    if (ReadWord(reinterpret_cast<const char*>(m_start) - sizeof(uint32_t)) != m_guardBefore) OnError(ERR_GUARD_BEFORE);
    if (ReadWord(GuardEnd()) != m_guardAfter) OnError(ERR_GUARD_AFTER);
  }

  // Releases an owned buffer and leaves no buffer; options and tag stay.
  void ReleaseBuffer()
  {
    if (m_owned && m_start) {
      if (m_block) DestroyBlock(m_block, m_capacity);
      else delete[] m_start;
    }
    m_current = m_start = m_end = nullptr;
    m_block = nullptr;
    m_capacity = 0;
    m_owned = false;
  }

  void CopyFields(const CARRAY& other)
  {
    m_tagFile = other.m_tagFile;
    CopyPlainFields(other);
  }

  void CopyPlainFields(const CARRAY& other) noexcept
  {
    m_current = other.m_current;
    m_start = other.m_start;
    m_end = other.m_end;
    m_block = other.m_block;
    m_capacity = other.m_capacity;
    m_tagLine = other.m_tagLine;
    m_guardAfter = other.m_guardAfter;
    m_guardBefore = other.m_guardBefore;
    m_owned = other.m_owned;
    m_guard = other.m_guard;
    m_zeroFill = other.m_zeroFill;
  }

  // A copy of an owning array owns copies of the elements, the cursor at the same index.
  void CopyFrom(const CARRAY& other)
  {
    CopyFields(other);
    if (!other.m_owned || !other.m_start) {
      m_owned = false;
      return;
    }
    const size_t count = other.GetCount(false);
    m_current = m_start = m_end = nullptr;
    m_block = nullptr;
    m_owned = false;
    char* block = MakeCopyBlock(other.m_start, count);
    Install(block, int(count), false);
    const ptrdiff_t cursor = other.m_current - other.m_start;
    if (cursor > 0 && size_t(cursor) <= count) m_current = m_start + cursor;
  }

  void TakeFrom(CARRAY& other) noexcept
  {
    CopyPlainFields(other);
    m_tagFile.swap(other.m_tagFile);
    other.Reset();
  }

  char* m_block = nullptr;  // the array's own allocation; null for an attached buffer
  size_t m_capacity = 0;    // elements constructed in m_block
  std::string m_tagFile;
  int m_tagLine = 0;
  uint32_t m_guardAfter = 0;
  uint32_t m_guardBefore = 0;
  bool m_owned = false;
  bool m_guard = false;
  bool m_zeroFill = false;
};

template <class T>
class CPOINTER : public CARRAY<T> {
public:
  using CARRAY<T>::CARRAY;

  // The element under the cursor; null (reported) when the cursor names none.
  virtual T* GetData() { return this->Checked(0); }

  // Advances the cursor by one element and answers the element there; null once the cursor
  // reaches the end. A cursor already at or past the end is reported and stays.
  T* Next()
  {
    if (!this->CheckCurrent()) return nullptr;
    ++this->m_current;
    if (this->m_current == this->m_end) return nullptr;
    return this->m_current;
  }
};
