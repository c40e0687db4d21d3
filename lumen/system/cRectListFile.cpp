// The rectangle-list file: a count, then four little-endian edges a rectangle.
#include <vector>
#include "core/cRect.h"
#include "system/cPack.h"

bool CRECTLIST::LoadFromFile(const char* file, const char* pack, const PACK_ENTRY* entry)
{
  CFILE in;
  if (!in.Load(file, pack, -1, entry, true)) return false;
  const unsigned char* p = in.GetData();
  int size = in.GetDataSize();
  if (size < 4) return false;
  int count = ReadInt32LE(p);
  // The count must describe the file exactly: a short or damaged file loads nothing.
  if (count < 0 || count > (size - 4) / 16) return false;
  m_Entries.reserve(m_Entries.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const unsigned char* r = p + 4 + 16 * i;
    Add(ReadInt32LE(r), ReadInt32LE(r + 4), ReadInt32LE(r + 8), ReadInt32LE(r + 12));
  }
  return true;
}

bool CRECTLIST::SaveToFile(const char* file) const
{
  std::vector<unsigned char> bytes(4 + 16 * m_Entries.size());
  WriteInt32LE(bytes.data(), GetCount());
  unsigned char* p = bytes.data() + 4;
  for (const ENTRY& e : m_Entries) {
    const LONG edges[4] = {e.rect.left, e.rect.top, e.rect.right, e.rect.bottom};
    for (LONG v : edges) {
      WriteInt32LE(p, static_cast<int>(v));
      p += 4;
    }
  }
  return CSAFESAVE::SaveFile(file, bytes.data(), static_cast<int>(bytes.size()));
}
