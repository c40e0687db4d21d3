// Whole-file loading: plain files and members of pack archives, with the "ZLC3" compressed form.
//
// Pack archive (little-endian int32): entry count N, then N 64-byte entries (offset from the start
// of the file, stored size, 56-byte NUL-terminated Shift-JIS name), member data anywhere after.
// "ZLC3" form: the four bytes "ZLC3", the uncompressed size, then a zlib stream (compress2).
// Every count, size and offset taken from an archive or a header is checked against the file in
// one place (cPack.cpp) before it is used.
#pragma once
#include "core/cError.h"
#include "system/cFile.h"

enum { PACK_ENTRY_BYTES = 64, PACK_NAME_BYTES = 56, ZLC3_HEADER_BYTES = 8 };

struct PACK_ENTRY {
  int offset;                  // from the start of the archive file
  int size;                    // stored size
  char name[PACK_NAME_BYTES];  // NUL-terminated inside the field
};

// Error record of the loader: the shared codes it uses (null name, open, load, memory) and its own.
struct CFILEERRORCODE {
  enum {
    ERR_BAD_COUNT = 23,  // entry count negative or the directory runs past the end
    ERR_NOT_FOUND,       // no entry of that name, or index out of range
    ERR_BAD_ENTRY,       // negative offset or size, or the member runs past the end
    ERR_BAD_STREAM,      // damaged compressed stream or header
    ERR_SIZE_MISMATCH,   // the stream inflates to fewer or more bytes than its header says
  };
};
class CFILEERROR : public CERROR, public CFILEERRORCODE {
public:
  void SetMessage(int code) override;
};

// Whole-buffer compression and inflation. Buffers handed out are released with free().
class LZCOMPRESS : public CEASYFILE {
public:
  LZCOMPRESS() : m_Size(0), m_InflatedSize(0) {}

  // compress2 of the source at the zlib level; null on failure. m_Size = compressed length.
  void* Compress(const void* source, int sourceLength, int level);
  // Inflates the source into a new buffer of exactly uncompressedLength bytes; null when the
  // stream is damaged or does not inflate to exactly that length.
  void* Uncompress(const void* source, int sourceLength, int uncompressedLength);
  // Whole files: source file -> "ZLC3" file, and back. The destination is replaced safely.
  bool CompressFile(const char* source, const char* destination, int level);
  bool DecompressFile(const char* source, const char* destination);

  int GetDataSize() const { return m_Size; }
  int GetInflatedSize() const { return m_InflatedSize; }

protected:
  // Hands the inflater the stream piece by piece: false when the source fails, count 0 at its end.
  class SOURCE {
  public:
    virtual ~SOURCE() {}
    virtual bool Next(const unsigned char*& piece, int& count) = 0;
  };
  class WHOLESOURCE : public SOURCE {
  public:
    WHOLESOURCE(const unsigned char* p, int n) : m_Piece(p), m_Count(n) {}
    bool Next(const unsigned char*& piece, int& count) override;

  private:
    const unsigned char* m_Piece;
    int m_Count;
  };
  // Inflates into out, which must come out exactly `length` bytes; a CFILEERROR code.
  int Inflate(SOURCE& source, unsigned char* out, int length);
  int InflateInto(const unsigned char* source, int sourceLength, unsigned char* out, int length);

  int m_Size;
  int m_InflatedSize;
};

class CFILE : public LZCOMPRESS {
public:
  CFILE();
  ~CFILE() { Free(); }

  // Low-level archive access: the archive stays open until Close().
  bool OpenPack(const char* pack, bool readCount);
  bool ReadEntryCount();
  bool ReadNextEntry();

  static bool CanOpen(const char* name);
  int GetEntryCount(const char* pack);  // 0 when the archive cannot be read or its count is bad
  bool FindByIndex(const char* pack, int index);
  bool FindByName(const char* pack, const char* name);

  bool LoadEntry(const char* pack, const PACK_ENTRY& entry, bool expand);
  bool LoadByIndex(const char* pack, int index, bool expand);
  bool LoadByName(const char* pack, const char* name, bool expand);
  bool LoadFile(const char* name, bool expand);
  // An entry given: that entry of the pack; else a pack: the member by name (by index when no
  // name is given); else the plain file (index -1).
  bool Load(const char* name, const char* pack, int index, const PACK_ENTRY* entry, bool expand);

  // Inflates the loaded bytes in place when they are in the "ZLC3" form.
  bool Decompress();
  void Free();
  // The caller takes the buffer over and releases it with free().
  void Detach();

  const unsigned char* GetData() const { return m_Data; }
  unsigned char* GetData() { return m_Data; }
  const PACK_ENTRY& GetCurrentEntry() const { return m_Entry; }
  int GetEntryCountRead() const { return m_EntryCount; }
  // Zero bytes appended after the data at each load (text loaders ask for one); reset by Free.
  void SetTrailingZeros(int count) { m_TrailingZeros = count > 0 ? count : 0; }
  int GetError() const { return m_Error.GetError(); }
  const CFILEERROR& GetErrorRecord() const { return m_Error; }

  // Name match of the directory: ASCII letters folded, otherwise exact, never past the field.
  static bool NameMatches(const PACK_ENTRY& entry, const char* name);

private:
  bool Fail(int code)
  {
    m_Error.SetError(code);
    return false;
  }
  // Opens the archive, checks its count and reads the first `wanted` entries (all when -1) in one
  // read; the archive is closed again unless it is kept open for a load that follows.
  bool ReadDirectory(const char* pack, int wanted, std::vector<PACK_ENTRY>& entries, bool keepOpen = false);
  // The entry of that name into the current entry; a kept-open archive is closed when it fails.
  bool FindNamed(const char* pack, const char* name, bool keepOpen);
  bool LoadCurrentEntry(bool expand);
  bool InflateMember(const unsigned char* header);
  // Inflates the stream into a new owned buffer that replaces the old one.
  bool InflateToOwned(SOURCE& source, int stated, int streamLength);
  void ReleaseOwned();

  unsigned char* m_Owned;
  int m_EntryCount;
  PACK_ENTRY m_Entry;
  unsigned char* m_Data;
  int m_TrailingZeros;
  CFILEERROR m_Error;
};
