// The one bounded cursor over a restored compiled image (a compiled script or global.dat). Every
// reader of those formats takes its bytes through it: a read that would pass the end of the image
// fails and leaves the cursor failed, so a truncated or inconsistent file ends the load cleanly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

class CSTRING;

class SCRIPTREADER {
public:
  SCRIPTREADER(const void* data, size_t size);

  // The reads of every field are inline: a large script makes millions of them.
  bool ReadUInt(uint32_t& value)
  {
    const unsigned char* p = nullptr;
    if (!Take(4, p)) return false;
    value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
            static_cast<uint32_t>(p[3]) << 24;
    return true;
  }
  bool ReadInt(int32_t& value)
  {
    uint32_t u;
    if (!ReadUInt(u)) return false;
    value = static_cast<int32_t>(u);
    return true;
  }
  bool ReadByte(unsigned char& value)
  {
    const unsigned char* p = nullptr;
    if (!Take(1, p)) return false;
    value = *p;
    return true;
  }
  bool ReadFloat(float& value)
  {
    uint32_t u;
    if (!ReadUInt(u)) return false;
    std::memcpy(&value, &u, sizeof value);
    return true;
  }
  bool ReadBytes(void* destination, size_t count);
  // A stored text of length bytes followed by its terminating zero (length + 1 bytes in all).
  // The text is the bytes before the first zero; a text without a zero in those bytes fails.
  bool ReadText(uint32_t length, CSTRING& text);
  // length bytes copied into a zero-filled field of fieldSize bytes; the field must keep its
  // terminating zero, so length must be below fieldSize.
  bool ReadField(uint32_t length, char* field, size_t fieldSize);

  // True when count records of at least recordSize bytes each can still follow: counts read from
  // the image are checked this way before anything is allocated for them.
  bool CanHold(uint32_t count, size_t recordSize);

  // Marks the image as bad; every later read fails.
  bool Fail();
  bool Failed() const { return m_failed; }
  size_t Remaining() const { return static_cast<size_t>(m_end - m_cursor); }
  size_t Offset() const { return static_cast<size_t>(m_cursor - m_begin); }

  // The next count bytes in place, the cursor moved past them; false (and failed) when fewer are left.
  bool Take(size_t count, const unsigned char*& bytes)
  {
    if (m_failed || count > Remaining()) return Fail();
    bytes = m_cursor;
    m_cursor += count;
    return true;
  }

private:
  const unsigned char* m_begin;
  const unsigned char* m_cursor;
  const unsigned char* m_end;
  bool m_failed;
};
