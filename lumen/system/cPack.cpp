/*
 * Loads a plain file or one member of a pack archive into a single heap buffer, and converts whole
 * files to and from the "ZLC3" form. The loading methods put the wanted entry in m_Entry and leave
 * the file open for LoadCurrentEntry, which reads the bytes raw or, when asked to expand and the
 * header matches, streams them through Inflate. A plain file takes the same path as an entry at
 * offset 0 that spans the file. Trailing zeros must be set before a load, because they enlarge the
 * buffer it allocates.
 */
#include "system/cPack.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <zlib.h>
#include "core/cTextUtil.h"

namespace {

PACK_ENTRY ParseEntry(const unsigned char* p)
{
  PACK_ENTRY e;
  e.offset = ReadInt32LE(p);
  e.size = ReadInt32LE(p + 4);
  // All 56 bytes are copied as stored, so the name may lack its NUL; NameMatches tests for that
  // before comparing.
  std::memcpy(e.name, p + 8, PACK_NAME_BYTES);
  return e;
}

// Every number read from an archive or a "ZLC3" header passes one of these before it is used.
namespace bounds {

// The directory of `count` entries lies inside the file.
bool CountFits(int count, int fileSize)
{
  // Dividing the room left after the count avoids overflow in count * 64. A file of 132 bytes has
  // room for (132 - 4) / 64 = 2 entries.
  return count >= 0 && fileSize >= 4 && count <= (fileSize - 4) / PACK_ENTRY_BYTES;
}

// The member [offset, offset + size) lies inside the file.
bool MemberFits(int offset, int size, int fileSize)
{
  // Subtracting avoids overflow in offset + size. With a file of 100 bytes and a size of 120 the
  // right side is -20, which no accepted offset can satisfy.
  return offset >= 0 && size >= 0 && fileSize >= 0 && offset <= fileSize - size;
}

// A buffer of size + extra bytes can be asked for.
bool RoomFor(int size, int extra) { return size >= 0 && extra >= 0 && size <= INT_MAX - extra; }

// Deflate expands at most 1032:1, so a larger stated size is a damaged header, not a big picture.
bool InflationPlausible(int stated, int streamLength)
{
  // The product is taken in 64 bits because an int would overflow for streams above about 2 MB. A
  // stream of 10 bytes may state up to 10 * 1032 + 64 = 10384 bytes.
  return stated >= 0 && streamLength >= 0 &&
         static_cast<long long>(stated) <= static_cast<long long>(streamLength) * 1032 + 64;
}

}  // namespace bounds

// malloc(0) may return null, so an empty request still asks for one byte and null can be taken as
// lack of memory.
unsigned char* Allocate(int size) { return static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1)); }

}  // namespace

// ---- LZCOMPRESS ----

void* LZCOMPRESS::Compress(const void* source, int sourceLength, int level)
{
  if (!source || sourceLength < 0) return nullptr;
  // compressBound, not the length plus a few bytes: data that does not shrink must fit too.
  uLongf room = compressBound(static_cast<uLong>(sourceLength));
  if (room > static_cast<uLongf>(INT_MAX)) return nullptr;
  unsigned char* out = Allocate(static_cast<int>(room));
  if (!out) return nullptr;
  if (compress2(out, &room, static_cast<const Bytef*>(source), static_cast<uLong>(sourceLength), level) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  // compress2 has replaced the capacity in room with the number of bytes written. The block itself
  // keeps its larger capacity.
  m_Size = static_cast<int>(room);
  return out;
}

int LZCOMPRESS::Inflate(SOURCE& source, unsigned char* out, int length)
{
  m_InflatedSize = 0;
  if (!out || length < 0) return CFILEERROR::ERR_POINTER_NULL;
  z_stream z{};
  z.next_out = out;
  z.avail_out = static_cast<uInt>(length);
  if (inflateInit(&z) != Z_OK) return CFILEERROR::ERR_MEMORY_ALLOCATION;
  unsigned char spill;  // one byte past the stated size: proof that the stream holds more
  bool spilling = false, ended = false;
  int code = CFILEERROR::ERR_NONE;
  // Each pass refills the input when it has run out, then lets inflate go as far as input and
  // output allow. The loop ends at the stream's end marker or at an error, and both leave through
  // the inflateEnd below.
  for (;;) {
    if (z.avail_in == 0 && !ended) {
      const unsigned char* piece = nullptr;
      int count = 0;
      if (!source.Next(piece, count)) {
        code = CFILEERROR::ERR_LOAD;
        break;
      }
      ended = count <= 0;
      z.next_in = const_cast<Bytef*>(piece);
      z.avail_in = ended ? 0 : static_cast<uInt>(count);
    }
    int r = inflate(&z, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      // Once spilling, a filled spill byte means the stream was too long; before that, unused room
      // means it was too short.
      if (spilling ? z.avail_out == 0 : z.avail_out != 0) code = CFILEERROR::ERR_SIZE_MISMATCH;
      break;
    }
    // Z_BUF_ERROR means no progress was possible with the current input or room. It is not fatal,
    // as the next pass supplies more of either or the checks below end the loop.
    if (r != Z_OK && r != Z_BUF_ERROR) {
      code = CFILEERROR::ERR_BAD_STREAM;
      break;
    }
    if (z.avail_out == 0) {
      if (spilling) {
        code = CFILEERROR::ERR_SIZE_MISMATCH;
        break;
      }
      // A full buffer does not prove the end, since the end marker and checksum may still be
      // unread. With a stated length of 100, inflate gets one extra byte of room: an exact stream
      // ends without touching it, and a longer one fills it.
      spilling = true;
      z.next_out = &spill;
      z.avail_out = 1;
    } else if (z.avail_in == 0 && ended) {
      code = CFILEERROR::ERR_BAD_STREAM;  // the stream stops before its end marker
      break;
    }
  }
  // When spilling, avail_out describes the spill byte instead of the caller's buffer, which is
  // then full.
  m_InflatedSize = spilling ? length : length - static_cast<int>(z.avail_out);
  inflateEnd(&z);
  return code;
}

bool LZCOMPRESS::WHOLESOURCE::Next(const unsigned char*& piece, int& count)
{
  piece = m_Piece;
  count = m_Count;
  // The whole stream goes out in the first call, and the next call reports count 0, which Inflate
  // takes as the end.
  m_Count = 0;
  return m_Piece != nullptr;
}

int LZCOMPRESS::InflateInto(const unsigned char* source, int sourceLength, unsigned char* out, int length)
{
  WHOLESOURCE whole(source, sourceLength);
  return Inflate(whole, out, length);
}

void* LZCOMPRESS::Uncompress(const void* source, int sourceLength, int uncompressedLength)
{
  if (!source || !bounds::InflationPlausible(uncompressedLength, sourceLength)) return nullptr;
  unsigned char* out = Allocate(uncompressedLength);
  if (!out) return nullptr;
  // For a CFILE this overwrites the size of the loaded data, as m_Size is shared with the base
  // class.
  m_Size = uncompressedLength;
  if (InflateInto(static_cast<const unsigned char*>(source), sourceLength, out, uncompressedLength) !=
      CFILEERROR::ERR_NONE) {
    std::free(out);
    return nullptr;
  }
  return out;
}

bool LZCOMPRESS::CompressFile(const char* source, const char* destination, int level)
{
  CFILE in;
  if (!in.LoadFile(source, false)) return false;
  void* packed = Compress(in.GetData(), in.GetDataSize(), level);
  if (!packed) return false;
  unsigned char header[ZLC3_HEADER_BYTES] = {'Z', 'L', 'C', '3'};
  WriteInt32LE(header + 4, in.GetDataSize());
  CSAFESAVE out;
  // The chain stops at the first failure, so Commit is reached only after the header and the
  // stream have both been written.
  bool ok = out.Open(destination) && out.Write(header, sizeof header) && out.Write(packed, m_Size) && out.Commit();
  std::free(packed);
  return ok;
}

bool LZCOMPRESS::DecompressFile(const char* source, const char* destination)
{
  CFILE in;
  if (!in.LoadFile(source, false)) return false;
  const unsigned char* p = in.GetData();
  int size = in.GetDataSize();
  // The length test has to come first, because memcmp and the size field read the first eight
  // bytes.
  if (size < ZLC3_HEADER_BYTES || std::memcmp(p, "ZLC3", 4)) return false;
  int stated = ReadInt32LE(p + 4);
  void* plain = Uncompress(p + ZLC3_HEADER_BYTES, size - ZLC3_HEADER_BYTES, stated);
  if (!plain) return false;
  bool ok = CSAFESAVE::SaveFile(destination, plain, stated);
  std::free(plain);
  return ok;
}

// ---- CFILE ----

void CFILEERROR::SetMessage(int code)
{
  // The order must follow CFILEERRORCODE: the first text belongs to code 23 and the last to code
  // 27.
  static const char* const texts[] = {"Entry count error", "Entry not found", "Entry range error",
                                      "Compressed data error", "Decompressed size error"};
  if (!SetOwnMessage(code, texts, static_cast<int>(sizeof texts / sizeof texts[0]))) CERROR::SetMessage(code);
}

CFILE::CFILE() : m_Owned(nullptr), m_EntryCount(0), m_Entry{}, m_Data(nullptr), m_TrailingZeros(0)
{
  m_Error.SetClassName("CFILE");
}

void CFILE::ReleaseOwned()
{
  std::free(m_Owned);
  m_Owned = nullptr;
  m_Data = nullptr;
}

void CFILE::Free()
{
  Close();
  ReleaseOwned();
  m_TrailingZeros = 0;
}

void CFILE::Detach()
{
  Close();
  // The pointer is dropped without freeing it, so the caller must fetch GetData() before this
  // call.
  m_Owned = nullptr;
  m_Data = nullptr;
  m_TrailingZeros = 0;
}

bool CFILE::OpenPack(const char* pack, bool readCount)
{
  m_EntryCount = 0;
  Close();
  if (!pack) return Fail(CFILEERROR::ERR_POINTER_NULL);
  if (!OpenRead(pack)) return Fail(CFILEERROR::ERR_OPEN);
  // A failed count read does not fail the open; it leaves the count at 0. ReadDirectory passes
  // false and reads the count itself so that it can test the result.
  if (readCount) ReadEntryCount();
  return true;
}

bool CFILE::ReadEntryCount()
{
  unsigned char b[4];
  if (Read(b, 4) != 4) return false;
  m_EntryCount = ReadInt32LE(b);
  return true;
}

bool CFILE::ReadNextEntry()
{
  unsigned char b[PACK_ENTRY_BYTES];
  if (Read(b, sizeof b) != static_cast<int>(sizeof b)) return false;
  m_Entry = ParseEntry(b);
  return true;
}

bool CFILE::CanOpen(const char* name)
{
  CFILEREADER r;
  return r.Open(name);
}

bool CFILE::ReadDirectory(const char* pack, int wanted, std::vector<PACK_ENTRY>& entries, bool keepOpen)
{
  entries.clear();
  if (!OpenPack(pack, false)) return false;
  int fileSize = GetSize();
  bool ok = ReadEntryCount();
  // The count is checked before it sizes the allocation below, and a rejected count is zeroed so
  // that GetEntryCountRead() does not return it.
  if (!ok || !bounds::CountFits(m_EntryCount, fileSize)) {
    m_EntryCount = 0;
    Close();
    return Fail(CFILEERROR::ERR_BAD_COUNT);
  }
  // A request beyond the directory is cut to the entries present, so callers must compare their
  // index with m_EntryCount.
  int want = (wanted < 0 || wanted > m_EntryCount) ? m_EntryCount : wanted;
  std::vector<unsigned char> raw(static_cast<size_t>(want) * PACK_ENTRY_BYTES);
  int bytes = static_cast<int>(raw.size());
  ok = bytes == 0 || Read(raw.data(), bytes) == bytes;
  if (!ok || !keepOpen) Close();
  if (!ok) return Fail(CFILEERROR::ERR_BAD_COUNT);
  entries.resize(want);
  for (int i = 0; i < want; ++i) entries[i] = ParseEntry(raw.data() + static_cast<size_t>(i) * PACK_ENTRY_BYTES);
  return true;
}

int CFILE::GetEntryCount(const char* pack)
{
  m_Error.SetError(CFILEERROR::ERR_NONE);
  std::vector<PACK_ENTRY> none;
  return ReadDirectory(pack, 0, none) ? m_EntryCount : 0;
}

bool CFILE::NameMatches(const PACK_ENTRY& entry, const char* name)
{
  // A field without its NUL matches no name; with it, the comparison stops inside the field.
  if (!name || !std::memchr(entry.name, 0, PACK_NAME_BYTES)) return false;
  return CompareNoCaseN(entry.name, name, PACK_NAME_BYTES) == 0;
}

bool CFILE::FindByIndex(const char* pack, int index)
{
  m_Error.SetError(CFILEERROR::ERR_NONE);
  std::vector<PACK_ENTRY> entries;
  // Entries up to the wanted one are read, so index 2 reads three. A negative index or INT_MAX,
  // where index + 1 would overflow, reads none and is judged against the count below.
  if (!ReadDirectory(pack, index < 0 || index == INT_MAX ? 0 : index + 1, entries)) return false;
  if (index < 0 || index >= m_EntryCount) return Fail(CFILEERROR::ERR_NOT_FOUND);
  m_Entry = entries[index];
  return true;
}

bool CFILE::FindByName(const char* pack, const char* name) { return FindNamed(pack, name, false); }

bool CFILE::FindNamed(const char* pack, const char* name, bool keepOpen)
{
  m_Error.SetError(CFILEERROR::ERR_NONE);
  if (!name) return Fail(CFILEERROR::ERR_POINTER_NULL);
  std::vector<PACK_ENTRY> entries;
  if (!ReadDirectory(pack, -1, entries, keepOpen)) return false;
  for (const PACK_ENTRY& e : entries) {
    if (NameMatches(e, name)) {
      // With duplicate names the first entry in directory order wins. If none matches, m_Entry
      // keeps its earlier value.
      m_Entry = e;
      return true;
    }
  }
  Close();
  return Fail(CFILEERROR::ERR_NOT_FOUND);
}

bool CFILE::LoadCurrentEntry(bool expand)
{
  // Expects the file to be open and m_Entry to be set. The old buffer goes first, so each failure
  // below leaves GetData() null.
  ReleaseOwned();
  int fileSize = GetSize();
  if (!bounds::MemberFits(m_Entry.offset, m_Entry.size, fileSize)) return Fail(CFILEERROR::ERR_BAD_ENTRY);
  if (!bounds::RoomFor(m_Entry.size, m_TrailingZeros)) return Fail(CFILEERROR::ERR_BAD_ENTRY);
  if (SetPosition(m_Entry.offset) != m_Entry.offset) return Fail(CFILEERROR::ERR_LOAD);
  unsigned char header[ZLC3_HEADER_BYTES];
  int headerBytes = 0;
  if (expand && m_Entry.size >= ZLC3_HEADER_BYTES) {
    // A compressed member inflates straight from the file into its final buffer.
    if (Read(header, ZLC3_HEADER_BYTES) != ZLC3_HEADER_BYTES) return Fail(CFILEERROR::ERR_LOAD);
    if (!std::memcmp(header, "ZLC3", 4)) return InflateMember(header);
    // These eight bytes have already been consumed from the file, so they are copied to the front
    // of the buffer and the read continues after them.
    headerBytes = ZLC3_HEADER_BYTES;
  }
  unsigned char* buffer = Allocate(m_Entry.size + m_TrailingZeros);
  if (!buffer) return Fail(CFILEERROR::ERR_MEMORY_ALLOCATION);
  std::memcpy(buffer, header, headerBytes);
  int rest = m_Entry.size - headerBytes;
  if (rest > 0 && Read(buffer + headerBytes, rest) != rest) {
    std::free(buffer);
    return Fail(CFILEERROR::ERR_LOAD);
  }
  m_Owned = m_Data = buffer;
  m_Size = m_Entry.size;
  if (m_TrailingZeros) std::memset(m_Data + m_Size, 0, m_TrailingZeros);
  return true;
}

bool CFILE::InflateToOwned(SOURCE& source, int stated, int streamLength)
{
  if (!bounds::InflationPlausible(stated, streamLength) || !bounds::RoomFor(stated, m_TrailingZeros))
    return Fail(CFILEERROR::ERR_BAD_STREAM);
  // Inflated straight into the final buffer: no second copy of a large picture.
  unsigned char* out = Allocate(stated + m_TrailingZeros);
  if (!out) return Fail(CFILEERROR::ERR_MEMORY_ALLOCATION);
  int code = Inflate(source, out, stated);
  if (code != CFILEERROR::ERR_NONE) {
    std::free(out);
    return Fail(code);
  }
  // The old buffer is freed only now because Decompress inflates out of it. A failure before this
  // point leaves m_Owned and m_Size as they were.
  std::free(m_Owned);
  m_Owned = m_Data = out;
  m_Size = stated;
  if (m_TrailingZeros) std::memset(m_Data + m_Size, 0, m_TrailingZeros);
  return true;
}

bool CFILE::InflateMember(const unsigned char* header)
{
  // Pieces small enough to stay in the cache while they inflate.
  class PIECES : public SOURCE {
  public:
    // The buffer holds at most 262144 bytes, so a stream of 600000 arrives as 262144, 262144 and
    // 75712. The minimum of one byte keeps the piece pointer valid for an empty stream.
    PIECES(CEASYFILE& file, int length) : file_(file), left_(length), buffer_(std::max(1, std::min(length, 1 << 18))) {}
    bool Next(const unsigned char*& piece, int& count) override
    {
      count = std::min(left_, static_cast<int>(buffer_.size()));
      piece = buffer_.data();
      if (count > 0 && file_.Read(buffer_.data(), count) != count) return false;
      left_ -= count;
      return true;
    }

  private:
    CEASYFILE& file_;
    int left_;
    std::vector<unsigned char> buffer_;
  };
  int streamLength = m_Entry.size - ZLC3_HEADER_BYTES;
  PIECES pieces(*this, streamLength);
  return InflateToOwned(pieces, ReadInt32LE(header + 4), streamLength);
}

bool CFILE::Decompress()
{
  // This restores the pointer that a failed attempt set to null. Data that is absent or not in the
  // "ZLC3" form counts as success and stays unchanged.
  m_Data = m_Owned;
  if (!m_Owned || m_Size < ZLC3_HEADER_BYTES || std::memcmp(m_Owned, "ZLC3", 4)) return true;
  m_Data = nullptr;  // until the inflation succeeds; the stored bytes stay owned
  WHOLESOURCE whole(m_Owned + ZLC3_HEADER_BYTES, m_Size - ZLC3_HEADER_BYTES);
  return InflateToOwned(whole, ReadInt32LE(m_Owned + 4), m_Size - ZLC3_HEADER_BYTES);
}

bool CFILE::LoadEntry(const char* pack, const PACK_ENTRY& entry, bool expand)
{
  m_Error.SetError(CFILEERROR::ERR_NONE);
  ReleaseOwned();
  PACK_ENTRY copy = entry;  // the caller may pass our own current entry
  // The directory is not searched here: the given entry is used as it stands, and LoadCurrentEntry
  // checks its range against the file.
  if (!OpenPack(pack, true)) return false;
  m_Entry = copy;
  bool ok = LoadCurrentEntry(expand);
  Close();
  return ok;
}

// A load that fails before it reaches the member still leaves no bytes of an earlier load.
bool CFILE::LoadByIndex(const char* pack, int index, bool expand)
{
  ReleaseOwned();
  // FindByIndex closes the archive after reading the directory, so LoadEntry opens it a second
  // time.
  return FindByIndex(pack, index) && LoadEntry(pack, m_Entry, expand);
}

bool CFILE::LoadByName(const char* pack, const char* name, bool expand)
{
  ReleaseOwned();
  // The directory and the member through one opening of the archive: an open costs more than
  // the reads under some file systems.
  if (!FindNamed(pack, name, true)) return false;
  const bool ok = LoadCurrentEntry(expand);
  Close();
  return ok;
}

bool CFILE::LoadFile(const char* name, bool expand)
{
  m_Error.SetError(CFILEERROR::ERR_NONE);
  m_EntryCount = 0;
  Close();
  ReleaseOwned();
  if (!name) return Fail(CFILEERROR::ERR_POINTER_NULL);
  if (!OpenRead(name)) return Fail(CFILEERROR::ERR_OPEN);
  // The zeroed entry gives offset 0 and an empty name; with the file's size it makes
  // LoadCurrentEntry read the whole file.
  m_Entry = PACK_ENTRY{};
  m_Entry.size = GetSize();
  bool ok = LoadCurrentEntry(expand);
  Close();
  return ok;
}

bool CFILE::Load(const char* name, const char* pack, int index, const PACK_ENTRY* entry, bool expand)
{
  // The order sets the precedence: an entry overrides name and index, and within a pack a name
  // overrides the index. Without a pack, an index other than -1 has nothing to refer to and ends
  // as not found.
  if (entry) return LoadEntry(pack, *entry, expand);
  if (pack) return name ? LoadByName(pack, name, expand) : LoadByIndex(pack, index, expand);
  if (index == -1) return LoadFile(name, expand);
  ReleaseOwned();
  return Fail(CFILEERROR::ERR_NOT_FOUND);
}
