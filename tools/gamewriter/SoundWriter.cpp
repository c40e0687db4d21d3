/*
 * Makes sound data for tests: wave files, repeatable 16-bit samples, Ogg Vorbis encodings, a plain
 * decoding to compare against, and Ogg files with one spoilt page. Samples travel between these
 * functions as interleaved little-endian bytes, so generated samples can go into a wave file or
 * the encoder, and the decoder returns the same layout. Generators and encoder use fixed starting
 * values instead of the clock, which keeps their output repeatable.
 */
#include "SoundWriter.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace halvotest {

// The format chunk is built apart and then brought to formatChunkSize: 40 gives the 16 basic
// bytes, the two of cbSize and 22 zeros, while a size below 16 cuts fields off the end.
Bytes WaveWriter::Build(const Bytes& samples) const
{
  ByteWriter fmt;
  fmt.U16(formatTag).U16(channels).I32(static_cast<int32_t>(rate)).I32(static_cast<int32_t>(ByteRate()));
  fmt.U16(static_cast<uint16_t>(BlockAlign())).U16(bits);
  if (formatChunkSize >= 18) fmt.U16(0);
  while (fmt.Size() < formatChunkSize) fmt.U8(0);
  ByteWriter body;
  body.Raw("WAVE", 4)
      .Raw("fmt ", 4)
      .I32(static_cast<int32_t>(formatChunkSize))
      .Raw(fmt.Get().substr(0, formatChunkSize));
  for (const auto& chunk : chunksBeforeData) {
    // Four bytes are taken from the name whatever its length, so a chunk name needs at least four
    // characters.
    body.Raw(chunk.first.data(), 4).I32(static_cast<int32_t>(chunk.second.size())).Raw(chunk.second);
  }
  // Only the size field follows statedDataSize; the samples are written whole, and the RIFF size
  // counts the bytes really present.
  body.Raw("data", 4).I32(statedDataSize < 0 ? static_cast<int32_t>(samples.size())
                                             : static_cast<int32_t>(statedDataSize));
  body.Raw(samples);
  ByteWriter file;
  file.Raw("RIFF", 4).I32(static_cast<int32_t>(body.Size())).Raw(body.Get());
  return file.Get();
}

int16_t RampSample16(uint32_t frame, uint16_t channel, int seed)
{
  // The sum is 64-bit so that large frame numbers do not overflow. Frame 20000 of channel 1 with
  // seed 0 gives 61000, which folds to 999 and is returned as -29001.
  const int64_t v = (static_cast<int64_t>(frame) * 3 + channel * 1000 + seed) % 60001;
  return static_cast<int16_t>(v - 30000);
}

Bytes RampSamples16(uint32_t frames, uint16_t channels, int seed)
{
  ByteWriter w;
  for (uint32_t f = 0; f < frames; ++f) {
    for (uint16_t c = 0; c < channels; ++c) w.U16(static_cast<uint16_t>(RampSample16(f, c, seed)));
  }
  return w.Get();
}

Bytes ToneSamples16(uint32_t frames, uint16_t channels, uint32_t rate, double hz, int peak)
{
  ByteWriter w;
  const double pi = 3.14159265358979323846;
  for (uint32_t f = 0; f < frames; ++f) {
    const auto v = static_cast<int16_t>(std::lround(peak * std::sin(2 * pi * hz * f / rate)));
    for (uint16_t c = 0; c < channels; ++c) w.U16(static_cast<uint16_t>(v));
  }
  return w.Get();
}

// The index counts single samples, not frames: channel c of frame f is at f * channels + c. There
// is no range check, so both bytes must exist.
int16_t Sample16(const Bytes& samples, size_t index)
{
  const unsigned char* p = reinterpret_cast<const unsigned char*>(samples.data()) + index * 2;
  return static_cast<int16_t>(p[0] | p[1] << 8);
}

Bytes NoiseSamples16(uint32_t frames, uint16_t channels, int peak)
{
  ByteWriter w;
  uint32_t x = 12345;
  for (uint32_t f = 0; f < frames; ++f) {
    x = x * 1103515245u + 12345u;
    // Uses the upper half of the generator's state. With peak 100 the remainder is 0..200, shifted
    // to -100..100.
    const int v = static_cast<int>((x >> 16) % static_cast<uint32_t>(2 * peak + 1)) - peak;
    for (uint16_t c = 0; c < channels; ++c) w.U16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return w.Get();
}

// Feeds the samples to libvorbis in blocks and collects finished Ogg pages as they appear.
// Settings the encoder refuses give an empty result.
Bytes EncodeOgg(const Bytes& samples16, int channels, int rate, float quality)
{
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return Bytes();
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 12345);  // a fixed serial: the same input gives the same file
  Bytes out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  // A page only points into the stream's own storage, so its bytes are copied out before the next
  // stream call.
  auto takePage = [&] {
    out.append(reinterpret_cast<const char*>(page.header), page.header_len);
    out.append(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  while (ogg_stream_flush(&os, &page)) takePage();
  const size_t frames = samples16.size() / (2 * channels);
  size_t done = 0;
  bool ended = false;
  while (!ended) {
    // At most 1024 frames go in per round: 2500 frames make rounds of 1024, 1024 and 452, then one
    // of 0.
    const size_t n = std::min<size_t>(1024, frames - done);
    if (n == 0) {
      // Writing zero frames tells libvorbis that the input is over, so it releases the remaining
      // blocks and marks the last packet as the end.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t f = 0; f < n; ++f) {
        // The encoder wants one float array per channel, so the samples are separated here and
        // scaled to -1.0 up to just below 1.0.
        for (int c = 0; c < channels; ++c) buffer[c][f] = Sample16(samples16, (done + f) * channels + c) / 32768.0f;
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) {
          takePage();
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    if (n == 0) {
      while (ogg_stream_flush(&os, &page)) {
        takePage();
        ended = true;
      }
      // Set even when nothing was left to flush, otherwise the loop would signal the end again.
      ended = true;
    }
  }
  // The block and the analysis state are released before the info they were set up from.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

namespace {
// A read position over bytes owned by the caller, who must keep them alive while the decoder runs.
struct MEMORY {
  const Bytes* data;
  size_t at;
};
size_t Read(void* p, size_t size, size_t count, void* s)
{
  MEMORY* m = static_cast<MEMORY*>(s);
  // Cuts the read at the end of the data. The subtraction cannot wrap because Seek never lets the
  // position pass the end.
  size_t n = std::min(size * count, m->data->size() - m->at);
  std::memcpy(p, m->data->data() + m->at, n);
  m->at += n;
  return size ? n / size : 0;
}
int Seek(void* s, ogg_int64_t offset, int origin)
{
  MEMORY* m = static_cast<MEMORY*>(s);
  int64_t base = origin == SEEK_SET   ? 0
                 : origin == SEEK_CUR ? static_cast<int64_t>(m->at)
                                      : static_cast<int64_t>(m->data->size());
  int64_t to = base + offset;
  // The end itself is a valid target, since libvorbisfile seeks there to learn the length. A
  // refused seek leaves the position as it was.
  if (to < 0 || to > static_cast<int64_t>(m->data->size())) return -1;
  m->at = static_cast<size_t>(to);
  return 0;
}
long Tell(void* s) { return static_cast<long>(static_cast<MEMORY*>(s)->at); }
}  // namespace

Bytes DecodeOggReference(const Bytes& ogg, int* channels, int* rate)
{
  MEMORY m{&ogg, 0};
  OggVorbis_File vf;
  // No close function is given, as the memory is not the decoder's to release.
  ov_callbacks cb = {Read, Seek, nullptr, Tell};
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return Bytes();
  vorbis_info* info = ov_info(&vf, -1);
  if (channels) *channels = info->channels;
  if (rate) *rate = static_cast<int>(info->rate);
  Bytes out;
  char buffer[4096];
  int section = 0;
  for (;;) {
    // Asks for little-endian, two-byte, signed samples. Zero means the end and a negative value an
    // error or gap; either stops the loop, and the samples decoded so far are returned.
    long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (n <= 0) break;
    out.append(buffer, n);
  }
  ov_clear(&vf);
  return out;
}

Bytes DamageOggPage(const Bytes& ogg, double where)
{
  // Offsets of the pages that carry audio (a granule position above 0).
  std::vector<size_t> pages;
  // Walks page by page: a 27-byte header, whose last byte counts the segments, then one length
  // byte per segment, whose sum is the body size.
  for (size_t at = 0; at + 27 <= ogg.size();) {
    if (ogg.compare(at, 4, "OggS") != 0) return Bytes();
    const size_t segments = static_cast<unsigned char>(ogg[at + 26]);
    if (at + 27 + segments > ogg.size()) return Bytes();
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(ogg[at + 27 + i]);
    int64_t granule = 0;
    // The granule position is little-endian in bytes 6 to 13, so it is assembled from the highest
    // byte down. A page on which no packet ends holds -1 and is passed over.
    for (int i = 7; i >= 0; --i) granule = granule << 8 | static_cast<unsigned char>(ogg[at + 6 + i]);
    if (granule > 0 && body > 0) pages.push_back(at);
    at += 27 + segments + body;
  }
  if (pages.size() < 3) return Bytes();
  // Clamped to keep clear of the first and last audio pages: with 10 pages, 0.5 picks index 5, 0
  // picks 1 and 1.0 picks 8. At least three pages are needed for this range to exist.
  const size_t index = std::min(pages.size() - 2, std::max<size_t>(1, static_cast<size_t>(where * pages.size())));
  Bytes out = ogg;
  const size_t at = pages[index];
  const size_t bodyStart = at + 27 + static_cast<unsigned char>(ogg[at + 26]);
  out[bodyStart] = static_cast<char>(out[bodyStart] ^ 0x5A);  // the page's checksum no longer holds
  return out;
}

}  // namespace halvotest
