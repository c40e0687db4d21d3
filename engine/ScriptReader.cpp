/*
 * Reads little-endian numbers, raw bytes and texts from a memory block that it does not copy, so
 * the block must outlive the reader. Reads pass through Take, which moves the cursor only when
 * enough bytes remain. The first failure sticks and makes later reads fail too.
 */
#include "ScriptReader.h"
#include <cstring>
#include "cString.h"

// A null block with a size starts out failed; null with size 0 is just empty.
SCRIPTREADER::SCRIPTREADER(const void* data, size_t size)
  : m_begin(static_cast<const unsigned char*>(data)), m_cursor(m_begin), m_end(m_begin + size),
    m_failed(data == nullptr && size != 0)
{
  if (!data) m_begin = m_cursor = m_end = nullptr;
}

bool SCRIPTREADER::Take(size_t count, const unsigned char*& bytes)
{
  if (m_failed || count > Remaining()) return Fail();
  bytes = m_cursor;
  m_cursor += count;
  return true;
}

bool SCRIPTREADER::Fail()
{
  m_failed = true;
  return false;
}

bool SCRIPTREADER::ReadUInt(uint32_t& value)
{
  const unsigned char* p;
  if (!Take(4, p)) return false;
  value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return true;
}

bool SCRIPTREADER::ReadInt(int32_t& value)
{
  uint32_t u;
  if (!ReadUInt(u)) return false;
  value = static_cast<int32_t>(u);
  return true;
}

bool SCRIPTREADER::ReadByte(unsigned char& value)
{
  const unsigned char* p;
  if (!Take(1, p)) return false;
  value = *p;
  return true;
}

bool SCRIPTREADER::ReadFloat(float& value)
{
  uint32_t u;
  if (!ReadUInt(u)) return false;
  std::memcpy(&value, &u, sizeof value);
  return true;
}

bool SCRIPTREADER::ReadBytes(void* destination, size_t count)
{
  const unsigned char* p;
  if (!Take(count, p)) return false;
  if (count) std::memcpy(destination, p, count);
  return true;
}

bool SCRIPTREADER::ReadText(uint32_t length, CSTRING& text)
{
  const unsigned char* p;
  // The length leaves out the final zero, so length 3 needs 4 bytes. Testing it before the 1 is
  // added keeps the largest length from wrapping to 0.
  if (length >= Remaining() || !Take(static_cast<size_t>(length) + 1, p)) return Fail();
  const void* zero = std::memchr(p, 0, static_cast<size_t>(length) + 1);
  if (!zero) return Fail();
  text = reinterpret_cast<const char*>(p);
  return true;
}

bool SCRIPTREADER::ReadField(uint32_t length, char* field, size_t fieldSize)
{
  std::memset(field, 0, fieldSize);
  // One byte stays zero as terminator: a 16-byte field takes at most 15.
  if (length >= fieldSize) return Fail();
  return ReadBytes(field, length);
}

bool SCRIPTREADER::CanHold(uint32_t count, size_t recordSize)
{
  if (m_failed) return false;
  // Dividing cannot overflow as count times size could: 100 bytes left hold 8 records of 12.
  if (recordSize && count > Remaining() / recordSize) return Fail();
  return true;
}
