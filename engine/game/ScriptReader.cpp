/*
 * Reads a memory image front to back without passing its end. Bytes are taken through Take, which
 * moves the cursor only on success. The first failure stays in m_failed and makes every later read
 * fail.
 */
#include "game/ScriptReader.h"
#include <cstring>
#include "core/cString.h"

SCRIPTREADER::SCRIPTREADER(const void* data, size_t size)
  : m_begin(static_cast<const unsigned char*>(data)),
    m_cursor(m_begin),
    m_end(m_begin + size),
    m_failed(data == nullptr && size != 0)
{
  if (!data) m_begin = m_cursor = m_end = nullptr;
}

bool SCRIPTREADER::Fail()
{
  m_failed = true;
  return false;
}

bool SCRIPTREADER::ReadBytes(void* destination, size_t count)
{
  const unsigned char* p = nullptr;
  if (!Take(count, p)) return false;
  if (count) std::memcpy(destination, p, count);
  return true;
}

bool SCRIPTREADER::ReadText(uint32_t length, CSTRING& text)
{
  const unsigned char* p = nullptr;
  // Testing length against Remaining() first keeps length + 1 from wrapping to 0 where size_t has
  // 32 bits.
  if (length >= Remaining() || !Take(static_cast<size_t>(length) + 1, p)) return Fail();
  const void* zero = std::memchr(p, 0, static_cast<size_t>(length) + 1);
  if (!zero) return Fail();
  text = reinterpret_cast<const char*>(p);
  return true;
}

bool SCRIPTREADER::ReadField(uint32_t length, char* field, size_t fieldSize)
{
  std::memset(field, 0, fieldSize);
  if (length >= fieldSize) return Fail();
  return ReadBytes(field, length);
}

bool SCRIPTREADER::CanHold(uint32_t count, size_t recordSize)
{
  if (m_failed) return false;
  // Dividing avoids the overflow that count * recordSize could have.
  if (recordSize && count > Remaining() / recordSize) return Fail();
  return true;
}
