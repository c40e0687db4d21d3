#include "audio/cOggSound.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const ov_callbacks kMemoryCallbacks = {COGGSOUND::OggMemoryRead, COGGSOUND::OggMemorySeek, COGGSOUND::OggMemoryClose,
                                       COGGSOUND::OggMemoryTell};

// More decoded bytes than this many per compressed byte is a damaged length, not a long silence.
constexpr int64_t kPlausibleExpansion = 4096;
// DirectSound's largest buffer.
constexpr int64_t kLargestBuffer = DSBSIZE_MAX;

}  // namespace

COGGSOUND::COGGSOUND()
  : m_Decoder{},
    m_DataStart(nullptr),
    m_DataSize(0),
    m_ReadPosition(nullptr),
    m_SizeCopy(0),
    m_OwnsData(false),
    m_DecoderOpen(false),
    m_Damaged(false)
{
  m_Error.SetClassName("COGGSOUND");
}

COGGSOUND::~COGGSOUND() { COGGSOUND::Release(); }

void COGGSOUND::Release()
{
  CloseDecoder();
  ClearMemorySource();
  CDSOUNDBUFFER::Release();
}

void COGGSOUND::SetMemorySource(unsigned char* data, int32_t size, bool owned)
{
  ClearMemorySource();
  m_DataStart = data;
  m_DataSize = data && size > 0 ? size : 0;
  m_ReadPosition = data;
  m_SizeCopy = m_DataSize;
  m_OwnsData = owned && data;
}

void COGGSOUND::ClearMemorySource()
{
  if (m_OwnsData) std::free(m_DataStart);
  m_DataStart = m_ReadPosition = nullptr;
  m_DataSize = m_SizeCopy = 0;
  m_OwnsData = false;
}

bool COGGSOUND::OpenDecoder()
{
  CloseDecoder();
  m_ReadPosition = m_DataStart;
  if (!m_DataStart) return false;
  // A refused open leaves the decoder cleared by libvorbisfile itself: it is not cleared again.
  if (ov_open_callbacks(this, &m_Decoder, nullptr, 0, kMemoryCallbacks) != 0) {
    std::memset(&m_Decoder, 0, sizeof m_Decoder);
    ClearMemorySource();
    return false;
  }
  m_DecoderOpen = true;
  m_Damaged = false;
  return true;
}

void COGGSOUND::CloseDecoder()
{
  if (m_DecoderOpen) ov_clear(&m_Decoder);
  std::memset(&m_Decoder, 0, sizeof m_Decoder);
  m_DecoderOpen = false;
  m_Damaged = false;
}

bool COGGSOUND::Reopen()
{
  // A decoder that met damage is not trusted to seek: it starts over as at the first open.
  if (m_DecoderOpen) ov_clear(&m_Decoder);
  std::memset(&m_Decoder, 0, sizeof m_Decoder);
  m_DecoderOpen = false;
  m_Damaged = false;
  m_ReadPosition = m_DataStart;
  if (!m_DataStart || ov_open_callbacks(this, &m_Decoder, nullptr, 0, kMemoryCallbacks) != 0) {
    std::memset(&m_Decoder, 0, sizeof m_Decoder);
    return false;
  }
  m_DecoderOpen = true;
  return true;
}

void COGGSOUND::Rewind()
{
  if (m_Damaged) Reopen();
  else if (m_DecoderOpen) ov_pcm_seek(&m_Decoder, 0);
}

int COGGSOUND::GetStreamRate() const
{
  vorbis_info* info = m_DecoderOpen ? ov_info(const_cast<OggVorbis_File*>(&m_Decoder), -1) : nullptr;
  return info ? static_cast<int>(info->rate) : 0;
}

int COGGSOUND::GetStreamChannels() const
{
  vorbis_info* info = m_DecoderOpen ? ov_info(const_cast<OggVorbis_File*>(&m_Decoder), -1) : nullptr;
  return info ? info->channels : 0;
}

int64_t COGGSOUND::CountFrames()
{
  const int channels = GetStreamChannels();
  if (channels <= 0) return 0;
  const int64_t frameBytes = static_cast<int64_t>(channels) * kBytesPerSample;
  // The granule positions give the length without decoding; a damaged one is measured instead.
  const ogg_int64_t total = ov_pcm_total(&m_Decoder, -1);
  if (total >= 0 && total * frameBytes <= std::min<int64_t>(kLargestBuffer, m_DataSize * kPlausibleExpansion)) {
    return total;
  }
  std::vector<char> scratch(kDecodeChunk);
  int64_t bytes = 0;
  int section = 0;
  long n;
  for (;;) {
    n = ov_read(&m_Decoder, scratch.data(), kDecodeChunk, 0, kBytesPerSample, 1, &section);
    if (n <= 0 || bytes > kLargestBuffer) break;  // the end, or damage: what came so far counts
    bytes += n;
  }
  if (n < 0) Reopen();
  else ov_raw_seek(&m_Decoder, 0);
  return bytes / frameBytes;
}

bool COGGSOUND::DecodeIntoLock(bool loop)
{
  unsigned char* regions[2] = {m_Region1, m_Region2};
  const uint32_t sizes[2] = {m_Region1Size, m_Region2Size};
  m_Error.SetError(0);
  if (!m_Region1) return Fail(CERRORCODE::ERR_UNLOCK_ALREADY);
  const uint32_t frameBytes = static_cast<uint32_t>(std::max(GetStreamChannels(), 1)) * kBytesPerSample;
  int section = 0;
  bool sinceRewind = true;  // sound came since the last rewind (a stream that never yields ends)
  // Past damage the decoder is never driven on: only a rewind starts it again.
  if (m_DecoderOpen && m_Damaged && loop) Reopen();
  const bool ok = m_DecoderOpen;
  bool ended = !ok || m_Damaged;
  for (int r = 0; r < 2; ++r) {
    unsigned char* at = regions[r];
    uint32_t left = at ? sizes[r] : 0;
    // Less than a frame cannot be decoded into: it stays silent.
    while (!ended && left >= frameBytes) {
      const int want = static_cast<int>(std::min<uint32_t>(left, kDecodeChunk));
      const long n = ov_read(&m_Decoder, reinterpret_cast<char*>(at), want, 0, kBytesPerSample, 1, &section);
      if (n <= 0) {
        // Damaged data ends the piece as its end does: the rest is silent, or a loop starts over.
        if (n < 0) m_Damaged = true;
        const bool again = loop && sinceRewind && (m_Damaged ? Reopen() : ov_raw_seek(&m_Decoder, 0) == 0);
        if (!again) ended = true;
        sinceRewind = false;
      } else {
        sinceRewind = true;
        const uint32_t got = std::min<uint32_t>(static_cast<uint32_t>(n), left);
        at += got;
        left -= got;
      }
    }
    // What the decoder did not reach is silence; decoding writes the rest, so only this is cleared.
    if (left) std::memset(at, 0, left);
  }
  return ok;
}

size_t COGGSOUND::OggMemoryRead(void* destination, size_t size, size_t count, void* source)
{
  COGGSOUND* s = static_cast<COGGSOUND*>(source);
  if (!s || !s->m_DataStart || !destination || size == 0) return 0;
  const size_t left = static_cast<size_t>(s->m_DataStart + s->m_DataSize - s->m_ReadPosition);
  const size_t n = count > left / size ? left : size * count;
  std::memcpy(destination, s->m_ReadPosition, n);
  s->m_ReadPosition += n;
  return n / size;
}

int COGGSOUND::OggMemorySeek(void* source, ogg_int64_t offset, int origin)
{
  COGGSOUND* s = static_cast<COGGSOUND*>(source);
  if (!s || !s->m_DataStart) return -1;
  ogg_int64_t base;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = s->m_ReadPosition - s->m_DataStart; break;
    case SEEK_END: base = s->m_DataSize; break;
    default: return 0;
  }
  // Never outside the data: a seek there fails and leaves the position.
  if (offset < -base || offset > s->m_DataSize - base) return -1;
  s->m_ReadPosition = s->m_DataStart + (base + offset);
  return 0;
}

int COGGSOUND::OggMemoryClose(void*) { return 0; }

long COGGSOUND::OggMemoryTell(void* source)
{
  const COGGSOUND* s = static_cast<const COGGSOUND*>(source);
  return s && s->m_DataStart ? static_cast<long>(s->m_ReadPosition - s->m_DataStart) : 0;
}
