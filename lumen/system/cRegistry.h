// One open registry key and the values under it: binary, string and 32-bit number. What a read
// returns lives in a buffer of the object, valid until the next read of the same kind.
#pragma once
#include <windows.h>
#include "core/cArray.h"

class CREGISTRY {
public:
  CREGISTRY() = default;
  ~CREGISTRY() { Close(); }
  CREGISTRY(const CREGISTRY&) = delete;
  CREGISTRY& operator=(const CREGISTRY&) = delete;

  // Each answers whether the system call succeeded. A key still open is closed first.
  bool Open(HKEY root, const char* path);    // an existing key, full access
  bool Create(HKEY root, const char* path);  // created non-volatile when missing, else opened
  bool OpenClassesRoot(const char* path) { return Open(HKEY_CLASSES_ROOT, path); }
  bool OpenCurrentConfig(const char* path) { return Open(HKEY_CURRENT_CONFIG, path); }
  bool OpenCurrentUser(const char* path) { return Open(HKEY_CURRENT_USER, path); }
  bool OpenLocalMachine(const char* path) { return Open(HKEY_LOCAL_MACHINE, path); }
  bool CreateClassesRoot(const char* path) { return Create(HKEY_CLASSES_ROOT, path); }
  bool CreateCurrentConfig(const char* path) { return Create(HKEY_CURRENT_CONFIG, path); }
  bool CreateCurrentUser(const char* path) { return Create(HKEY_CURRENT_USER, path); }
  bool CreateLocalMachine(const char* path) { return Create(HKEY_LOCAL_MACHINE, path); }
  bool Close();
  bool IsOpen() const { return m_Key != nullptr; }

  // Independent of the open key; the key must have no sub-keys.
  static bool DeleteKey(HKEY root, const char* path);
  bool DeleteValue(const char* name);

  bool WriteBinary(const char* name, const void* bytes, int count);
  bool WriteString(const char* name, const char* text);  // REG_SZ with its zero
  bool WriteDword(const char* name, DWORD value);

  // Any value read as bytes, whatever its type; null when it cannot be read (size 0 then).
  const unsigned char* ReadBinary(const char* name);
  int GetBinarySize() const { return m_Binary.GetCount(); }
  // Any value read as text: the stored bytes, always followed by a zero (a value stored without
  // one keeps all its bytes). Null when it cannot be read.
  const char* ReadString(const char* name);
  // The value, 0 when it cannot be read or is longer than 4 bytes; a shorter one fills the low bytes.
  DWORD ReadDword(const char* name);

private:
  // The size of the value in bytes, -1 when it cannot be read.
  int QuerySize(const char* name) const;
  bool Query(const char* name, void* buffer, int size) const;

  HKEY m_Key = nullptr;
  CPOINTER<unsigned char> m_Binary;
  CPOINTER<char> m_String;
  DWORD m_Number = 0;
};
