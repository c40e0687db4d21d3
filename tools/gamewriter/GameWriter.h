// The test-side game writer: makes the game data the engine reads, byte for byte, since the game's
// own compiler and packer are not part of Halvo. Pack archives with their directory, "ZLC3"
// members, scrambled images, the settings file halvo.hvi and the skip map skip.map; compiled
// scripts (ScriptWriter.h) and whole game folders with global.dat (GameBuilder.h) build on the
// same ByteWriter and PackWriter.
#pragma once
#include <cstdint>
#include <array>
#include <string>
#include <utility>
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

// The settings file halvo.hvi. The defaults make a version-2 file of display mode 1 (640 x 480,
// 32 bits) with empty lists; a test sets what it needs.
class HviWriter {
public:
  // A list entry written with length -1: the engine adds no line for it.
  static const std::string kNoEntry;
  enum { LIST_SCRIPTS = 0, LIST_FOLDERS = 1, LIST_ARCHIVES = 2, LIST_OVERRIDES = 3, LIST_GAME = 4 };
  // Lines of list 0.
  enum { SCRIPT_STARTUP = 0, SCRIPT_END_CALL = 1, SCRIPT_END = 2, SCRIPT_SAVE = 3, SCRIPT_LOAD = 4, SCRIPT_START = 5 };
  // Lines of list 1.
  enum {
    FOLDER_CD = 0,
    FOLDER_SAVE = 1,
    FOLDER_PICTURE = 2,
    FOLDER_SCRIPT = 3,
    FOLDER_SOUND = 4,
    FOLDER_STREAM = 5,
    FOLDER_MIDI = 6,
    FOLDER_MOVIE = 7,
    FOLDER_SCREENSHOT = 8,
    FOLDER_VOICE = 9,
    FOLDER_OVERRIDE_ROOT = 10
  };

  uint32_t version = 2;
  int32_t displayMode = 1;
  int32_t displayFrequency = 0;
  uint8_t soundByte0 = 1, soundByte1 = 1, cdAudio = 0;
  std::vector<std::string> lists[5];
  std::vector<uint8_t> featureFlags = std::vector<uint8_t>(4, 0);
  std::vector<int32_t> textSpeeds = {40, 30, 20, 10, 0, 2};
  int32_t columnCount = 20;
  std::vector<uint8_t> textFlags = std::vector<uint8_t>(14, 0);
  int32_t pixelWidth = 600;
  std::vector<uint8_t> menuFlags = std::vector<uint8_t>(18, 0);
  std::vector<std::pair<int32_t, uint16_t>> volumes;  // int32, then the two bytes (low first)
  int32_t voiceDigits = 4;
  std::vector<std::array<std::string, 3>> voiceChars;  // folder, archive name, override folder
  std::vector<std::pair<int32_t, int32_t>> inputs = std::vector<std::pair<int32_t, int32_t>>(11, {0, 0});
  std::vector<uint8_t> options = std::vector<uint8_t>(6, 0);
  std::string userSubFolder;

  // Sets line `index` of list `list`, adding empty lines before it as needed.
  HviWriter& Line(int list, int index, const std::string& text);
  HviWriter& Caption(const std::string& caption) { return Line(LIST_GAME, 1, caption); }
  HviWriter& Script(int slot, const std::string& name) { return Line(LIST_SCRIPTS, slot, name); }
  HviWriter& Folder(int slot, const std::string& name) { return Line(LIST_FOLDERS, slot, name); }

  Bytes Build() const;
  bool Save(const std::string& path) const;
  // Where sections a to g begin: after the version and the three 4096-byte blocks.
  static constexpr size_t kSectionsOffset = 12292;
};

// The skip map skip.map: version, then per script its name, source name and (line, flag) entries.
class SkipMapWriter {
public:
  struct Table {
    std::string scriptName;
    std::string sourceName;
    std::vector<std::pair<int32_t, int32_t>> entries;  // key (source line), flag
  };
  int32_t version = 100;
  std::vector<Table> tables;

  SkipMapWriter& Add(const std::string& scriptName, const std::string& sourceName,
                     std::vector<std::pair<int32_t, int32_t>> entries);
  Bytes Build() const;
  bool Save(const std::string& path) const;
  // Reads a file back into tables; false when it is not a whole skip map.
  static bool Parse(const Bytes& bytes, SkipMapWriter& out);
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
  const std::string& Path() const { return path_; }  // ends in a backslash
  std::string operator/(const std::string& name) const { return path_ + name; }

private:
  std::string path_;
};

}  // namespace halvotest
