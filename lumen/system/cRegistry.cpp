/*
 * Holds one registry key and reads or writes the values under it. Open or Create sets m_Key, and
 * the value operations fail while it is null. A read first asks QuerySize for the length, makes
 * room for it and then fetches the bytes through Query, so a value is looked up twice and may
 * change in between.
 */
#include "system/cRegistry.h"
#include <climits>

namespace {

constexpr const char* kSourceFile = "..\\..\\lumen\\cRegistry";

bool Succeeded(LONG status) { return status == ERROR_SUCCESS; }

}  // namespace

bool CREGISTRY::Open(HKEY root, const char* path)
{
  Close();
  // On failure the comma expression resets m_Key to null and yields false, so IsOpen and Close do
  // not take a failed call for an open key.
  return Succeeded(RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &m_Key)) || (m_Key = nullptr, false);
}

bool CREGISTRY::Create(HKEY root, const char* path)
{
  Close();
  return Succeeded(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_Key,
                                   nullptr)) ||
         (m_Key = nullptr, false);
}

bool CREGISTRY::Close()
{
  if (!m_Key) return false;
  const bool closed = Succeeded(RegCloseKey(m_Key));
  m_Key = nullptr;
  return closed;
}

bool CREGISTRY::DeleteKey(HKEY root, const char* path) { return Succeeded(RegDeleteKeyA(root, path)); }

bool CREGISTRY::DeleteValue(const char* name) { return m_Key && Succeeded(RegDeleteValueA(m_Key, name)); }

bool CREGISTRY::WriteBinary(const char* name, const void* bytes, int count)
{
  // A null pointer is accepted only with a count of 0, which stores an empty value.
  if (!m_Key || count < 0 || (count > 0 && !bytes)) return false;
  return Succeeded(
      RegSetValueExA(m_Key, name, 0, REG_BINARY, static_cast<const BYTE*>(bytes), static_cast<DWORD>(count)));
}

bool CREGISTRY::WriteString(const char* name, const char* text)
{
  if (!m_Key) return false;
  if (!text) text = "";
  const size_t length = strlen(text);
  if (length >= static_cast<size_t>(INT_MAX)) return false;
  return Succeeded(
      RegSetValueExA(m_Key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(length + 1)));
}

bool CREGISTRY::WriteDword(const char* name, DWORD value)
{
  if (!m_Key) return false;
  return Succeeded(RegSetValueExA(m_Key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
}

int CREGISTRY::QuerySize(const char* name) const
{
  if (!m_Key) return -1;
  DWORD size = 0;
  if (!Succeeded(RegQueryValueExA(m_Key, name, nullptr, nullptr, nullptr, &size))) return -1;
  // Refusing INT_MAX and above keeps the size + 1 in ReadString from overflowing.
  return size < static_cast<DWORD>(INT_MAX) ? static_cast<int>(size) : -1;
}

bool CREGISTRY::Query(const char* name, void* buffer, int size) const
{
  DWORD type = 0;
  DWORD got = static_cast<DWORD>(size);
  // The length must match exactly: a value that shrank since QuerySize fails here, and one that
  // grew fails in the system call.
  return Succeeded(RegQueryValueExA(m_Key, name, nullptr, &type, static_cast<BYTE*>(buffer), &got)) &&
         got == static_cast<DWORD>(size);
}

const unsigned char* CREGISTRY::ReadBinary(const char* name)
{
  // Stands in when the array gives no pointer for zero bytes, because null is reserved for a
  // failed read.
  static const unsigned char kNoBytes[1] = {0};
  const int size = QuerySize(name);
  if (size >= 0) {
    m_Binary.Allocate(size, kSourceFile, 73);
    const unsigned char* bytes = m_Binary.GetCurrent();
    // An empty value still answers a buffer, of no bytes.
    if (size == 0) return bytes ? bytes : kNoBytes;
    if (Query(name, m_Binary.GetCurrent(), size)) return bytes;
  }
  m_Binary.Free();
  return nullptr;
}

const char* CREGISTRY::ReadString(const char* name)
{
  const int size = QuerySize(name);
  if (size < 0) return nullptr;
  // One byte more than the value, so that a value stored without its zero still ends in one.
  m_String.Allocate(size + 1, kSourceFile, 87);
  char* text = m_String.GetCurrent();
  // An empty value skips the query and comes back as an empty string, not as null.
  if (size > 0 && !Query(name, text, size)) return nullptr;
  text[size] = 0;
  return text;
}

DWORD CREGISTRY::ReadDword(const char* name)
{
  // Clearing first leaves the high bytes zero for short values: the stored bytes 34 12 (hex) read
  // as 0x1234. A failed query clears it again, since the buffer may have been touched.
  m_Number = 0;
  const int size = QuerySize(name);
  if (size < 0 || size > static_cast<int>(sizeof m_Number)) return 0;
  if (size > 0 && !Query(name, &m_Number, size)) m_Number = 0;
  return m_Number;
}
