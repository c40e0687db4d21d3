// The test-side game writer: makes the game data the engine reads, byte for byte, since the game's
// own compiler and packer are not part of Halvo. Pack archives with their directory, "ZLC3"
// members and scrambled images today; compiled scripts, global.dat and halvo.hvi build on the
// same ByteWriter and PackWriter.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace halvotest {

using Bytes = std::string;  // raw bytes; text in it is Shift-JIS

// Little-endian builder of every binary format the writer makes.
class ByteWriter {
public:
  ByteWriter& U8(uint8_t v);
  ByteWriter& U16(uint16_t v);
  ByteWriter& I32(int32_t v);
  ByteWriter& F32(float v);
  ByteWriter& Raw(const Bytes& b);
  ByteWriter& Raw(const void* p, size_t n);
  // Text NUL-padded to a fixed field width (cut to width - 1 bytes so a NUL always ends it).
  ByteWriter& Fixed(const std::string& text, size_t width);
  // Text with no terminator at all, cut or padded to the width: for fields that must lack a NUL.
  ByteWriter& FixedNoNul(const std::string& text, size_t width);
  ByteWriter& PatchI32(size_t at, int32_t v);
  size_t Size() const { return bytes_.size(); }
  const Bytes& Get() const { return bytes_; }

private:
  Bytes bytes_;
};

void PatchI32(Bytes& bytes, size_t at, int32_t v);
int32_t ReadI32(const Bytes& bytes, size_t at);

// "ZLC3", the uncompressed size, the compress2 stream. statedSize overrides the size in the header
// (for damaged members); -1 keeps the true size.
Bytes Zlc3(const Bytes& plain, int level = 6, int64_t statedSize = -1);

// A scrambled image as the compiler stores scripts and global.dat: a 4-byte header with the modes
// (XOR-ed with the shared mask) and the scrambled body.
Bytes ScrambledImage(const Bytes& body, int row, int groupType);

// A pack archive: count, one 64-byte entry per member, the members in order after the directory.
class PackWriter {
public:
  PackWriter& Add(const std::string& name, const Bytes& stored);
  PackWriter& AddCompressed(const std::string& name, const Bytes& plain, int level = 6);
  Bytes Build() const;
  bool Save(const std::string& path) const;
  size_t Count() const { return members_.size(); }
  // Where the fields of entry i lie in Build()'s bytes, for tests that damage them.
  static size_t EntryOffsetField(size_t i) { return 4 + 64 * i; }
  static size_t EntrySizeField(size_t i) { return 8 + 64 * i; }
  static size_t DirectoryEnd(size_t count) { return 4 + 64 * count; }

private:
  struct Member {
    std::string name;
    Bytes stored;
  };
  std::vector<Member> members_;
};

bool WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);  // empty when the file cannot be read

// Deterministic picture-like data: smooth gradients with a little noise, compressing about as
// well as real pictures do.
Bytes PictureLikeBytes(size_t size, uint32_t seed = 1);

// A fresh empty folder under the temporary path, removed with everything in it at destruction.
class TempFolder {
public:
  explicit TempFolder(const char* tag);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }     // ends in a backslash
  std::string operator/(const std::string& name) const { return path_ + name; }

private:
  std::string path_;
};

}  // namespace halvotest
