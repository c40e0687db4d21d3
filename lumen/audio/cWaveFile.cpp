/*
 * Turns RIFF WAVE bytes into a format record, a playing length and the place of the samples. Load
 * and CreateImage both end in Parse, which works on an image in memory and keeps pointers into it;
 * ReadHeader reads only the start of a file and leaves an offset instead. Both paths share the
 * bounds checks, TakeFormat, FindDataChunk and Finish, and drop half-taken state through Refuse,
 * which empties the object. ReverseFrames and SaveImage need the image that a successful Parse
 * leaves.
 */
#include "audio/cWaveFile.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p) { return static_cast<uint32_t>(ReadInt32LE(p)); }
void PutU16(unsigned char* p, uint16_t v)
{
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char* p, uint32_t v) { WriteInt32LE(p, static_cast<int>(v)); }

const unsigned char kRiff[4] = {'R', 'I', 'F', 'F'};
const unsigned char kData[4] = {'d', 'a', 't', 'a'};

// Every number a WAVE header gives passes one of these before it is used.
namespace bounds {

// The format chunk holds at least a PCM format and lies inside the bytes.
bool FormatFits(uint32_t chunkSize, int64_t available)
{
  // Compared in 64 bits, so fewer than 20 available bytes make the right side negative and the
  // test fails. A format size of 18 in 46 bytes passes, as 18 <= 26.
  return chunkSize >= CWAVEFILE::kPcmFormatBytes && chunkSize <= available - CWAVEFILE::kFormatOffset;
}

// dataSize bytes of samples follow the data chunk's header at `start` inside `end` bytes.
bool DataFits(uint32_t dataSize, int64_t start, int64_t end) { return start <= end && dataSize <= end - start; }

}  // namespace bounds

// The first "data" in [from, end - 8): the chunk header needs its size field too. -1 when none.
int64_t FindDataChunk(const unsigned char* image, int64_t from, int64_t end)
{
  // In a 46-byte image the last position tried is 38, whose size field ends exactly at 46.
  for (int64_t i = from; i + 8 <= end; ++i) {
    if (!std::memcmp(image + i, kData, 4)) return i;
  }
  return -1;
}

}  // namespace

WAVEFORMATEX InitPcmFormat(uint32_t samplesPerSecond, uint16_t bits, uint16_t channels)
{
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = samplesPerSecond;
  // 16-bit stereo gives 2 * 2 = 4 bytes a frame, and at 44100 frames a second 176400 bytes per
  // second.
  f.nBlockAlign = static_cast<WORD>(channels * (bits / 8));
  f.nAvgBytesPerSec = samplesPerSecond * f.nBlockAlign;
  f.wBitsPerSample = bits;
  f.cbSize = 0;
  return f;
}

void ClearWaveFormat(WAVEFORMATEX& format) { std::memset(&format, 0, sizeof format); }

CWAVEFILE::CWAVEFILE()
  : m_Image(nullptr),
    m_Parsed(0),
    m_Created(0),
    m_SampleData(nullptr),
    m_DataSize(0),
    m_Length(0),
    m_HeaderSize(0),
    m_Format(nullptr),
    m_Built(nullptr),
    m_ImageSize(0)
{
}

CWAVEFILE::~CWAVEFILE() { Free(); }

// The image and sample pointers are only cleared, as they point into m_Built or into memory owned
// elsewhere.
void CWAVEFILE::FreeOwn()
{
  std::free(m_Format);
  std::free(m_Built);
  m_Format = nullptr;
  m_Built = nullptr;
  m_Image = nullptr;
  m_SampleData = nullptr;
  m_Parsed = m_Created = 0;
  m_DataSize = 0;
  m_Length = m_HeaderSize = 0;
  m_ImageSize = 0;
}

void CWAVEFILE::Free()
{
  FreeOwn();
  Close();
}

bool CWAVEFILE::TakeFormat(const unsigned char* chunk, uint32_t chunkSize)
{
  if (chunkSize < kPcmFormatBytes) return false;
  // Extra bytes only as far as the chunk holds them: DirectSound reads cbSize of them.
  const uint32_t extra =
      chunkSize > sizeof(WAVEFORMATEX) ? std::min<uint32_t>(chunkSize - sizeof(WAVEFORMATEX), 0xFFFF) : 0;
  // Zeroed memory leaves cbSize at 0 for a 16-byte chunk, which has no such field. A 40-byte chunk
  // gets room for 22 extra bytes, and a larger cbSize in it is cut to 22.
  WAVEFORMATEX* f = static_cast<WAVEFORMATEX*>(std::calloc(1, sizeof(WAVEFORMATEX) + extra));
  if (!f) return false;
  f->wFormatTag = U16(chunk);
  f->nChannels = U16(chunk + 2);
  f->nSamplesPerSec = U32(chunk + 4);
  f->nAvgBytesPerSec = U32(chunk + 8);
  f->nBlockAlign = U16(chunk + 12);
  f->wBitsPerSample = U16(chunk + 14);
  if (chunkSize >= sizeof(WAVEFORMATEX)) {
    f->cbSize = static_cast<WORD>(std::min<uint32_t>(U16(chunk + 16), extra));
    std::memcpy(f + 1, chunk + sizeof(WAVEFORMATEX), f->cbSize);
  }
  // The old format goes only once the new one is complete, so a failed call keeps it.
  std::free(m_Format);
  m_Format = f;
  return true;
}

bool CWAVEFILE::Finish(uint32_t dataSize)
{
  // The byte rate is the divisor below, so it must not be zero.
  if (!m_Format || m_Format->nAvgBytesPerSec == 0) return false;
  m_DataSize = dataSize;
  const double ms = static_cast<double>(dataSize) / m_Format->nAvgBytesPerSec * 1000.0;
  // 176400 bytes at 176400 per second give 1000 ms. Longer times than an int holds stay at
  // INT_MAX, since converting such a double would be undefined.
  m_Length = ms >= INT_MAX ? INT_MAX : static_cast<int32_t>(ms);
  return true;
}

bool CWAVEFILE::Load(const char* name, const char* pack, const PACK_ENTRY* entry)
{
  Free();
  if (!CFILE::Load(name, pack, -1, entry, true)) return false;
  return Parse(CFILE::GetData(), CFILE::GetDataSize());
}

bool CWAVEFILE::Parse(const unsigned char* image, int size)
{
  // CreateImage hands in m_Built itself. It is detached from the member first, or FreeOwn would
  // release the very bytes about to be parsed.
  const bool keepBuilt = image && image == m_Built;
  unsigned char* built = keepBuilt ? m_Built : nullptr;
  if (keepBuilt) m_Built = nullptr;
  FreeOwn();
  m_Built = built;
  m_Created = keepBuilt ? 1 : 0;
  if (!image || size < kFormatOffset || std::memcmp(image, kRiff, 4)) return false;
  const uint32_t formatSize = U32(image + 16);
  if (!bounds::FormatFits(formatSize, size) || !TakeFormat(image + kFormatOffset, formatSize)) return Refuse();
  const int64_t chunk = FindDataChunk(image, kFormatOffset + static_cast<int64_t>(formatSize), size);
  if (chunk < 0) return Refuse();
  const uint32_t dataSize = U32(image + chunk + 4);
  if (!bounds::DataFits(dataSize, chunk + 8, size) || !Finish(dataSize)) return Refuse();
  // Set only after every check has passed, so a refused image leaves no pointers behind.
  m_Image = image;
  m_ImageSize = size;
  m_SampleData = image + chunk + 8;
  m_HeaderSize = static_cast<int32_t>(chunk + 8);
  m_Parsed = 1;
  return true;
}

// On success m_Parsed stays 0 and there is no sample pointer, only the format, data size, length
// and offset. With skipLookup the pack entry that is already current is used, so the caller must
// have selected it.
bool CWAVEFILE::ReadHeader(const char* name, const char* pack, bool skipLookup)
{
  Free();
  int64_t base = 0, end = 0;
  if (pack) {
    if (!skipLookup && !FindByName(pack, name)) return false;
    if (!OpenRead(pack)) return false;
    const PACK_ENTRY& e = GetCurrentEntry();
    const int fileSize = GetSize();
    // Subtracting avoids offset + size, which could overflow an int; the sign checks before it
    // keep the subtraction in range.
    if (e.offset < 0 || e.size < 0 || fileSize < 0 || e.offset > fileSize - e.size) return Refuse();
    base = e.offset;
    end = static_cast<int64_t>(e.offset) + e.size;
  } else {
    if (!name || !OpenRead(name)) return false;
    end = GetSize();
  }
  // A "ZLC3" member or any other non-RIFF bytes cannot be streamed as they are stored.
  unsigned char head[kFormatOffset];
  if (end - base < kFormatOffset || SeekAbsolute(static_cast<int>(base)) != base ||
      Read(head, kFormatOffset) != kFormatOffset || std::memcmp(head, kRiff, 4)) {
    return Refuse();
  }
  const uint32_t formatSize = U32(head + 16);
  if (!bounds::FormatFits(formatSize, end - base)) return Refuse();
  std::vector<unsigned char> format(formatSize);
  if (Read(format.data(), static_cast<int>(formatSize)) != static_cast<int>(formatSize) ||
      !TakeFormat(format.data(), formatSize)) {
    return Refuse();
  }
  // Scans the rest in blocks for the first "data" with its size, at any byte offset.
  int64_t at = base + kFormatOffset + formatSize;
  std::vector<unsigned char> block;
  const int kBlock = 8192;
  for (;;) {
    const int64_t left = end - at;
    if (left < 8) return Refuse();
    const int n = static_cast<int>(std::min<int64_t>(left, kBlock));
    block.resize(n);
    if (SeekAbsolute(static_cast<int>(at)) != at || Read(block.data(), n) != n) return Refuse();
    const int64_t found = FindDataChunk(block.data(), 0, n);
    if (found >= 0) {
      const uint32_t dataSize = U32(block.data() + found + 4);
      const int64_t start = at + found + 8;
      // The samples must end inside the member, not merely inside the pack file.
      if (!bounds::DataFits(dataSize, start, end) || !Finish(dataSize)) return Refuse();
      m_HeaderSize = static_cast<int32_t>(start);
      Close();
      return true;
    }
    // A block shorter than kBlock was the last one.
    if (n < kBlock) return Refuse();
    // A full block tests offsets up to 8184; stepping 8192 - 7 = 8185 bytes starts the next block
    // at the first untested one.
    at += n - 7;  // a "data" and its size across the block end is found in the next block
  }
}

bool CWAVEFILE::CreateImage(const WAVEFORMATEX& format, uint32_t dataBytes)
{
  Free();
  // Keeps header plus samples within int, the type in which Parse takes the size.
  if (dataBytes > static_cast<uint32_t>(INT_MAX - kImageHeaderBytes)) return false;
  const int size = kImageHeaderBytes + static_cast<int>(dataBytes);
  unsigned char* p = static_cast<unsigned char*>(std::calloc(1, size));
  if (!p) return false;
  std::memcpy(p, kRiff, 4);
  // The RIFF size leaves out its own 8-byte chunk header: 1000 sample bytes make a 1046-byte image
  // and store 1038.
  PutU32(p + 4, static_cast<uint32_t>(size - 8));
  std::memcpy(p + 8, "WAVEfmt ", 8);
  PutU32(p + 16, sizeof(WAVEFORMATEX));
  PutU16(p + 20, format.wFormatTag);
  PutU16(p + 22, format.nChannels);
  PutU32(p + 24, format.nSamplesPerSec);
  PutU32(p + 28, format.nAvgBytesPerSec);
  PutU16(p + 32, format.nBlockAlign);
  PutU16(p + 34, format.wBitsPerSample);
  // No extra format bytes follow, so the data chunk starts at 20 + 18 = 38 and the samples at 46.
  PutU16(p + 36, 0);
  std::memcpy(p + 38, kData, 4);
  PutU32(p + 42, dataBytes);
  // Stored before Parse, which then recognises the image as its own and keeps it. If Parse
  // refuses, say for a zero byte rate, the image is released there.
  m_Built = p;
  return Parse(p, size);
}

bool CWAVEFILE::ReverseFrames()
{
  if (!m_Parsed || !m_Format) return false;
  const int bits = m_Format->wBitsPerSample;
  const uint32_t frame = m_Format->nBlockAlign;
  if ((bits != 8 && bits != 16) || frame == 0) return false;
  // Writes into the parsed image itself, so a buffer the caller passed to Parse changes too.
  unsigned char* data = const_cast<unsigned char*>(m_SampleData);
  const uint32_t frames = m_DataSize / frame;
  std::vector<unsigned char> t(frame);
  // Whole frames are swapped, so the channels keep their order. Of 5 frames, 0 and 4, then 1 and 3
  // change places and 2 stays; with no frames j starts at 0 instead of wrapping.
  for (uint32_t i = 0, j = frames ? frames - 1 : 0; i < j; ++i, --j) {
    std::memcpy(t.data(), data + i * frame, frame);
    std::memcpy(data + i * frame, data + j * frame, frame);
    std::memcpy(data + j * frame, t.data(), frame);
  }
  return true;
}

bool CWAVEFILE::SaveImage(const char* name) const
{
  // After ReadHeader alone there is no image, so nothing is saved.
  if (!m_Image || !name) return false;
  return CSAFESAVE::SaveFile(name, m_Image, m_ImageSize);
}
