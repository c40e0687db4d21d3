// The movie writer: AVI files (RIFF "AVI ") written field by field, with uncompressed DIB video
// (24-bit, bottom-up rows) and PCM sound, interleaved one sound chunk per frame, with an index.
#pragma once
#include <cstdint>
#include <vector>
#include "GameWriter.h"

namespace halvotest {

class AviWriter {
public:
  int width = 64, height = 48;
  int framesPerSecond = 10;
  // Sound: 16-bit PCM; no samples, no sound stream.
  uint16_t channels = 2;
  uint32_t rate = 44100;

  // One frame of one colour, 0x00RRGGBB.
  AviWriter& SolidFrames(uint32_t rgb, int count);
  // 16-bit interleaved samples of the whole movie, cut into one piece per frame.
  AviWriter& Sound(const Bytes& samples16)
  {
    sound_ = samples16;
    return *this;
  }
  int FrameCount() const { return static_cast<int>(frames_.size()); }

  Bytes Build() const;

private:
  uint32_t RowBytes() const { return (static_cast<uint32_t>(width) * 3 + 3) & ~3u; }
  uint32_t FrameBytes() const { return RowBytes() * static_cast<uint32_t>(height); }
  uint32_t BlockAlign() const { return channels * 2u; }
  // The sound piece that goes with frame i.
  Bytes SoundPiece(int frame) const;

  std::vector<uint32_t> frames_;
  Bytes sound_;
};

// The tests' movie: 1 s red, 1 s blue, and a 440 Hz tone at the peak all along.
Bytes RedBlueMovie(int peak = 12000);

}  // namespace halvotest
