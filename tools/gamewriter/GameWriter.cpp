/*
 * Turns values and strings into the engine's little-endian layouts and reads some of them back.
 * ByteWriter's wider writes all come down to U8 or Raw, which append to one string. The pack,
 * settings and skip map writers gather their content first and lay it out in Build, which starts
 * from a new ByteWriter and so can be called repeatedly; Save is Build followed by WriteFileBytes.
 */
#include "GameWriter.h"
#include <windows.h>
#include <cstring>
#include <zlib.h>
#include "system/cDirectory.h"
#include "system/cScramble.h"

namespace halvotest {

ByteWriter& ByteWriter::U8(uint8_t v)
{
  bytes_.push_back(static_cast<char>(v));
  return *this;
}

ByteWriter& ByteWriter::U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }

ByteWriter& ByteWriter::I32(int32_t v)
{
  uint32_t u = static_cast<uint32_t>(v);
  return U8(u & 0xFF).U8((u >> 8) & 0xFF).U8((u >> 16) & 0xFF).U8(u >> 24);
}

ByteWriter& ByteWriter::F32(float v)
{
  uint32_t u;
  // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and is written as
  // 00 00 80 3F.
  std::memcpy(&u, &v, 4);
  return I32(static_cast<int32_t>(u));
}

ByteWriter& ByteWriter::Raw(const Bytes& b)
{
  bytes_ += b;
  return *this;
}

ByteWriter& ByteWriter::Raw(const void* p, size_t n)
{
  bytes_.append(static_cast<const char*>(p), n);
  return *this;
}

ByteWriter& ByteWriter::Fixed(const std::string& text, size_t width)
{
  if (!width) return *this;
  std::string field = text.substr(0, width - 1);
  field.resize(width, '\0');
  return Raw(field);
}

ByteWriter& ByteWriter::FixedNoNul(const std::string& text, size_t width)
{
  std::string field = text.substr(0, width);
  field.resize(width, 'x');
  return Raw(field);
}

ByteWriter& ByteWriter::PatchI32(size_t at, int32_t v)
{
  // The namespace must be spelled out: inside the class the plain name finds this member, which
  // takes no Bytes argument.
  halvotest::PatchI32(bytes_, at, v);
  return *this;
}

void PatchI32(Bytes& bytes, size_t at, int32_t v)
{
  uint32_t u = static_cast<uint32_t>(v);
  // Bytes beyond the end are dropped and the string never grows: patching at 4 in a 6-byte string
  // writes just the low two bytes.
  for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<char>(u >> (8 * i));
}

int32_t ReadI32(const Bytes& bytes, size_t at)
{
  uint32_t u = 0;
  // The cast to unsigned char stops a byte such as 0xFF from sign-extending over the higher ones.
  // Bytes missing past the end count as zero.
  for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
    u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

Bytes Zlc3(const Bytes& plain, int level, int64_t statedSize)
{
  // room is the worst-case size on the way in; compress2 replaces it with the length used, to
  // which the buffer is then cut.
  uLongf room = compressBound(static_cast<uLong>(plain.size()));
  Bytes stream(room, '\0');
  compress2(reinterpret_cast<Bytef*>(&stream[0]), &room, reinterpret_cast<const Bytef*>(plain.data()),
            static_cast<uLong>(plain.size()), level);
  stream.resize(room);
  ByteWriter w;
  // Any negative statedSize selects the true size. Being 64 bits wide, the parameter can still
  // state 4294967295, which goes out as FF FF FF FF.
  w.Raw("ZLC3", 4).I32(static_cast<int32_t>(statedSize < 0 ? static_cast<int64_t>(plain.size()) : statedSize));
  return w.Raw(stream).Get();
}

Bytes ScrambledImage(const Bytes& body, int row, int groupType)
{
  Bytes image(4, '\0');
  image += body;
  CSCRAMBLER::ScrambleImage(&image[0], static_cast<int>(image.size()), row, groupType);
  return image;
}

PackWriter& PackWriter::Add(const std::string& name, const Bytes& stored)
{
  members_.push_back(Member{name, stored});
  return *this;
}

PackWriter& PackWriter::AddCompressed(const std::string& name, const Bytes& plain, int level)
{
  return Add(name, Zlc3(plain, level));
}

Bytes PackWriter::Build() const
{
  ByteWriter w;
  w.I32(static_cast<int32_t>(members_.size()));
  // Offsets count from the start of the archive. Members of 10 and 5 bytes give a directory end of
  // 4 + 64 * 2 = 132, so they lie at 132 and 142. The data loop must keep the order of this one,
  // or the offsets point at the wrong member.
  size_t at = DirectoryEnd(members_.size());
  for (const Member& m : members_) {
    w.I32(static_cast<int32_t>(at)).I32(static_cast<int32_t>(m.stored.size())).Fixed(m.name, 56);
    at += m.stored.size();
  }
  for (const Member& m : members_) w.Raw(m.stored);
  return w.Get();
}

bool PackWriter::Save(const std::string& path) const { return WriteFileBytes(path, Build()); }

bool WriteFileBytes(const std::string& path, const Bytes& bytes)
{
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  // An empty file needs no write: put stays 0 and equals the size. A short write counts as
  // failure.
  BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(h);
  return ok && put == bytes.size();
}

Bytes ReadFileBytes(const std::string& path)
{
  HANDLE h =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Bytes();
  Bytes out(GetFileSize(h, nullptr), '\0');
  DWORD got = 0;
  if (!out.empty() && !ReadFile(h, &out[0], static_cast<DWORD>(out.size()), &got, nullptr)) got = 0;
  CloseHandle(h);
  out.resize(got);
  return out;
}

Bytes PictureLikeBytes(size_t size, uint32_t seed)
{
  Bytes out(size, '\0');
  uint32_t noise = seed * 2654435761u + 1;
  const size_t width = 1024 * 4;  // 1024 BGRA pixels a row
  for (size_t i = 0; i < size; ++i) {
    size_t x = (i % width) / 4, y = i / width, c = i % 4;
    noise = noise * 1103515245u + 12345u;
    // Flat areas, gradients and a pixel of grain now and then, as in drawn pictures.
    int v = c == 3 ? 255 : static_cast<int>(((x / 8) * (c + 1) + (y / 8) * (3 - c)) * 4);
    if ((noise >> 24) < 24) v += (noise >> 16) & 3;
    out[i] = static_cast<char>(v & 0xFF);
  }
  return out;
}

TempFolder::TempFolder(const char* tag)
{
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  static int serial = 0;
  // Process id and serial keep the folders of parallel runs and of one run apart. An ended
  // process's id can come back, hence the delete before the create.
  path_ = std::string(base) + "halvo_" + std::to_string(GetCurrentProcessId()) + "_" + tag + "_" +
          std::to_string(++serial) + "\\";
  CDIRECTORY().DeleteTree(path_.c_str(), true);
  CDIRECTORY().Create(path_.c_str());
}

TempFolder::~TempFolder() { CDIRECTORY().DeleteTree(path_.c_str(), true); }

}  // namespace halvotest

namespace halvotest {

const std::string HviWriter::kNoEntry("\x01no entry\x01", 10);

HviWriter& HviWriter::Line(int list, int index, const std::string& text)
{
  std::vector<std::string>& lines = lists[list];
  // The list only grows: index 3 on an empty list makes four entries, the first three empty. Those
  // are written with length 0, unlike kNoEntry's -1. index must not be negative.
  if (lines.size() <= static_cast<size_t>(index)) lines.resize(static_cast<size_t>(index) + 1);
  lines[static_cast<size_t>(index)] = text;
  return *this;
}

namespace {

void HviString(ByteWriter& w, const std::string& text)
{
  if (text == HviWriter::kNoEntry) {
    w.I32(-1);
    return;
  }
  w.I32(static_cast<int32_t>(text.size())).Raw(text);
}

void HviBytes(ByteWriter& w, const std::vector<uint8_t>& bytes)
{
  w.I32(static_cast<int32_t>(bytes.size()));
  for (uint8_t b : bytes) w.U8(b);
}

}  // namespace

Bytes HviWriter::Build() const
{
  ByteWriter w;
  w.I32(static_cast<int32_t>(version)).I32(displayMode).I32(displayFrequency);
  // The zero fill completes 4096-byte blocks: 4 + 4 + 4088, then 1 + 1 + 4094, then 1 + 4095. With
  // the 4-byte version in front, the sections start at 12292, so kSectionsOffset must change with
  // these sizes.
  w.Raw(Bytes(4088, '\0'));
  w.U8(soundByte0).U8(soundByte1).Raw(Bytes(4094, '\0'));
  w.U8(cdAudio).Raw(Bytes(4095, '\0'));
  // a
  for (const std::vector<std::string>& list : lists) {
    w.I32(static_cast<int32_t>(list.size()));
    for (const std::string& line : list) HviString(w, line);
  }
  HviBytes(w, featureFlags);
  // b
  w.I32(static_cast<int32_t>(textSpeeds.size() * 4));
  // The length in front counts bytes, not entries: the six default speeds give 24.
  for (int32_t v : textSpeeds) w.I32(v);
  w.I32(columnCount);
  HviBytes(w, textFlags);
  if (version >= 1) w.I32(pixelWidth);
  // c
  HviBytes(w, menuFlags);
  // d
  w.I32(static_cast<int32_t>(volumes.size()));
  for (const auto& v : volumes) w.I32(v.first).U8(v.second & 0xFF).U8(v.second >> 8);
  // e
  w.I32(voiceDigits).I32(static_cast<int32_t>(voiceChars.size()));
  for (const auto& c : voiceChars)
    for (const std::string& text : c) HviString(w, text);
  // f
  w.I32(static_cast<int32_t>(inputs.size()));
  for (const auto& in : inputs) w.I32(in.first).I32(in.second);
  // g
  HviBytes(w, options);
  if (version >= 2) HviString(w, userSubFolder);
  return w.Get();
}

bool HviWriter::Save(const std::string& path) const { return WriteFileBytes(path, Build()); }

SkipMapWriter& SkipMapWriter::Add(const std::string& scriptName, const std::string& sourceName,
                                  std::vector<std::pair<int32_t, int32_t>> entries)
{
  tables.push_back(Table{scriptName, sourceName, std::move(entries)});
  return *this;
}

Bytes SkipMapWriter::Build() const
{
  ByteWriter w;
  w.I32(version).I32(static_cast<int32_t>(tables.size()));
  for (const Table& t : tables) {
    w.I32(static_cast<int32_t>(t.scriptName.size())).I32(static_cast<int32_t>(t.sourceName.size()));
    w.I32(static_cast<int32_t>(t.entries.size())).Raw(t.scriptName).Raw(t.sourceName);
    for (const auto& e : t.entries) w.I32(e.first).I32(e.second);
  }
  return w.Get();
}

bool SkipMapWriter::Save(const std::string& path) const { return WriteFileBytes(path, Build()); }

bool SkipMapWriter::Parse(const Bytes& bytes, SkipMapWriter& out)
{
  // Nothing from an earlier read stays in out. After a false return it may still hold the tables
  // read before the damage.
  out = SkipMapWriter();
  size_t at = 0;
  // Moves at forward only when n bytes are left, so the reads after a successful take lie inside
  // the data.
  auto take = [&](size_t n) { return at + n <= bytes.size() ? (at += n, true) : false; };
  if (!take(8)) return false;
  out.version = ReadI32(bytes, 0);
  const int32_t count = ReadI32(bytes, 4);
  for (int32_t i = 0; i < count; ++i) {
    const size_t head = at;
    if (!take(12)) return false;
    const int32_t l1 = ReadI32(bytes, head), l2 = ReadI32(bytes, head + 4), n = ReadI32(bytes, head + 8);
    // A negative length would turn into a huge size_t in the casts below.
    if (l1 < 0 || l2 < 0 || n < 0) return false;
    Table t;
    const size_t names = at;
    if (!take(static_cast<size_t>(l1) + static_cast<size_t>(l2))) return false;
    t.scriptName = bytes.substr(names, static_cast<size_t>(l1));
    t.sourceName = bytes.substr(names + static_cast<size_t>(l1), static_cast<size_t>(l2));
    for (int32_t e = 0; e < n; ++e) {
      const size_t entry = at;
      if (!take(8)) return false;
      t.entries.emplace_back(ReadI32(bytes, entry), ReadI32(bytes, entry + 4));
    }
    out.tables.push_back(std::move(t));
  }
  return at == bytes.size();
}

}  // namespace halvotest
