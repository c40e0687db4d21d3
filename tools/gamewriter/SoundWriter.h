// The sound writer: RIFF WAVE files written field by field, Ogg Vorbis files encoded
// with libvorbis, deterministic sample data, and the reference decoding of an Ogg file with
// libvorbisfile alone.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "GameWriter.h"

namespace halvotest {

class WaveWriter {
public:
  uint16_t formatTag = 1;
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  // 0: the block align and byte rate that follow from the fields above.
  uint16_t blockAlign = 0;
  uint32_t byteRate = 0;
  uint32_t formatChunkSize = 16;                                // 18 adds cbSize 0; more adds zero bytes
  std::vector<std::pair<std::string, Bytes>> chunksBeforeData;  // e.g. {"fact", ...}
  int64_t statedDataSize = -1;                                  // -1: the true size

  WaveWriter() = default;
  WaveWriter(uint32_t r, uint16_t b, uint16_t c) : channels(c), rate(r), bits(b) {}
  uint32_t BlockAlign() const { return blockAlign ? blockAlign : channels * (bits / 8); }
  uint32_t ByteRate() const { return byteRate ? byteRate : rate * BlockAlign(); }
  Bytes Build(const Bytes& samples) const;
};

// 16-bit frames whose every sample differs from its neighbours': frame f, channel c holds
// (f * 3 + c * 1000 + seed) folded into -30000..30000. Order and position checks read it back.
Bytes RampSamples16(uint32_t frames, uint16_t channels, int seed = 0);
int16_t RampSample16(uint32_t frame, uint16_t channel, int seed = 0);
// Deterministic noise, 16-bit, in -peak..peak, the same on every channel: it takes many Ogg pages.
Bytes NoiseSamples16(uint32_t frames, uint16_t channels, int peak);
// A sine tone, 16-bit, the same on every channel.
Bytes ToneSamples16(uint32_t frames, uint16_t channels, uint32_t rate, double hz, int peak);

// Ogg Vorbis of 16-bit interleaved samples (VBR at the quality, -0.1..1).
Bytes EncodeOgg(const Bytes& samples16, int channels, int rate, float quality = 0.3f);
// What libvorbisfile alone decodes from the file: 16-bit little-endian interleaved samples.
Bytes DecodeOggReference(const Bytes& ogg, int* channels = nullptr, int* rate = nullptr);

int16_t Sample16(const Bytes& samples, size_t index);

// The Ogg file with the audio page at about `where` (0..1) of its pages damaged, neither the
// first nor the last: the decoder meets a gap there. Empty when the file has too few pages.
Bytes DamageOggPage(const Bytes& ogg, double where);

}  // namespace halvotest
