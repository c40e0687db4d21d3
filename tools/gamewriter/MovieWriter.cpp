/*
 * Lays out an AVI file in memory, inner parts first, because each RIFF size stands in front of the
 * data it counts. Build writes pictures, sound pieces and the index side by side, then makes the
 * headers from the same counts and joins them all. SolidFrames and Sound only store their input,
 * so the picture size and sound format must be final when Build is called.
 */
#include "MovieWriter.h"
#include <algorithm>
#include "SoundWriter.h"

namespace halvotest {

namespace {

constexpr int32_t kAvifHasIndex = 0x10;
constexpr int32_t kAvifIsInterleaved = 0x100;
constexpr int32_t kAviifKeyFrame = 0x10;

// A chunk: its id, its size, its bytes and the pad byte to an even size.
void Chunk(ByteWriter& w, const char* id, const Bytes& body)
{
  w.Raw(id, 4).I32(static_cast<int32_t>(body.size())).Raw(body);
  // The pad byte is not counted in the size written above, but without it the next chunk would
  // start at an odd offset.
  if (body.size() % 2) w.U8(0);
}

void List(ByteWriter& w, const char* type, const Bytes& body)
{
  // The 4 added is the type id, which a list's size includes.
  w.Raw("LIST", 4).I32(static_cast<int32_t>(body.size() + 4)).Raw(type, 4).Raw(body);
}

// AVISTREAMHEADER, 56 bytes.
Bytes StreamHeader(const char* type, const char* handler, int32_t scale, int32_t rate, int32_t length,
                   int32_t bufferSize, int32_t sampleSize, int16_t right, int16_t bottom)
{
  ByteWriter h;
  h.Raw(type, 4).Raw(handler, 4).I32(0).U16(0).U16(0).I32(0);
  h.I32(scale).I32(rate).I32(0).I32(length).I32(bufferSize).I32(-1).I32(sampleSize);
  h.U16(0).U16(0).U16(static_cast<uint16_t>(right)).U16(static_cast<uint16_t>(bottom));
  return h.Get();
}

}  // namespace

AviWriter& AviWriter::SolidFrames(uint32_t rgb, int count)
{
  for (int i = 0; i < count; ++i) frames_.push_back(rgb);
  return *this;
}

Bytes AviWriter::SoundPiece(int frame) const
{
  const uint64_t frames = sound_.size() / BlockAlign();
  // Multiplying before dividing makes each piece end where the next begins, so no samples are lost
  // to rounding: 100 sample frames over 3 pictures split at 33 and 66. frames_ must not be empty.
  const uint64_t from = frames * static_cast<uint64_t>(frame) / frames_.size();
  const uint64_t to = frames * static_cast<uint64_t>(frame + 1) / frames_.size();
  return sound_.substr(static_cast<size_t>(from * BlockAlign()), static_cast<size_t>((to - from) * BlockAlign()));
}

Bytes AviWriter::Build() const
{
  // Sound without pictures is left out, which also keeps SoundPiece from dividing by zero.
  const bool hasSound = !sound_.empty() && !frames_.empty();
  const int32_t frameCount = static_cast<int32_t>(frames_.size());
  size_t largestPiece = 0;
  if (hasSound) {
    for (int i = 0; i < frameCount; ++i) largestPiece = std::max(largestPiece, SoundPiece(i).size());
  }

  // The frames and sound pieces, and the index of where each lies from the "movi" id.
  ByteWriter movi, index;
  movi.Raw("movi", 4);
  for (int i = 0; i < frameCount; ++i) {
    ByteWriter picture;
    const uint32_t rgb = frames_[static_cast<size_t>(i)];
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) picture.U8(rgb & 0xFF).U8((rgb >> 8) & 0xFF).U8((rgb >> 16) & 0xFF);
      // Rows are filled up to a multiple of four: width 5 gives 15 bytes and one pad byte.
      for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < RowBytes(); ++pad) picture.U8(0);
    }
    // The entry must be added before the chunk, while movi.Size() is still the chunk's start. The
    // "movi" id counts, so the first offset is 4.
    index.Raw("00db", 4)
        .I32(kAviifKeyFrame)
        .I32(static_cast<int32_t>(movi.Size()))
        .I32(static_cast<int32_t>(FrameBytes()));
    Chunk(movi, "00db", picture.Get());
    if (hasSound) {
      const Bytes piece = SoundPiece(i);
      index.Raw("01wb", 4)
          .I32(kAviifKeyFrame)
          .I32(static_cast<int32_t>(movi.Size()))
          .I32(static_cast<int32_t>(piece.size()));
      Chunk(movi, "01wb", piece);
    }
  }

  ByteWriter main;
  main.I32(1000000 / framesPerSecond)
      .I32(static_cast<int32_t>(FrameBytes() * static_cast<uint32_t>(framesPerSecond) + rate * BlockAlign()))
      .I32(0)
      .I32(kAvifHasIndex | kAvifIsInterleaved)
      .I32(frameCount)
      .I32(0)
      .I32(hasSound ? 2 : 1)
      .I32(static_cast<int32_t>(FrameBytes() + largestPiece))
      .I32(width)
      .I32(height);
  for (int i = 0; i < 4; ++i) main.I32(0);

  ByteWriter bitmap;
  bitmap.I32(40).I32(width).I32(height).U16(1).U16(24).I32(0).I32(static_cast<int32_t>(FrameBytes()));
  bitmap.I32(0).I32(0).I32(0).I32(0);
  ByteWriter video;
  Chunk(video, "strh",
        StreamHeader("vids", "DIB ", 1, framesPerSecond, frameCount, static_cast<int32_t>(FrameBytes()), 0,
                     static_cast<int16_t>(width), static_cast<int16_t>(height)));
  Chunk(video, "strf", bitmap.Get());

  ByteWriter headers;
  Chunk(headers, "avih", main.Get());
  List(headers, "strl", video.Get());
  if (hasSound) {
    ByteWriter format;
    format.U16(1).U16(channels).I32(static_cast<int32_t>(rate)).I32(static_cast<int32_t>(rate * BlockAlign()));
    format.U16(static_cast<uint16_t>(BlockAlign())).U16(16).U16(0);
    ByteWriter audio;
    const int32_t block = static_cast<int32_t>(BlockAlign());
    // Rate over scale is the number of blocks a second: by default 176400 / 4 = 44100. The length
    // is counted in the same blocks.
    Chunk(audio, "strh",
          StreamHeader("auds", "\0\0\0\0", block, static_cast<int32_t>(rate * BlockAlign()),
                       static_cast<int32_t>(sound_.size() / BlockAlign()), static_cast<int32_t>(largestPiece), block, 0,
                       0));
    Chunk(audio, "strf", format.Get());
    List(headers, "strl", audio.Get());
  }

  ByteWriter body;
  body.Raw("AVI ", 4);
  List(body, "hdrl", headers.Get());
  // movi already begins with its type id, so its size is used as it is; List would add the id a
  // second time.
  body.Raw("LIST", 4).I32(static_cast<int32_t>(movi.Size())).Raw(movi.Get());
  Chunk(body, "idx1", index.Get());
  ByteWriter file;
  // Counts the "AVI " id but not the eight bytes of "RIFF" and the size itself.
  file.Raw("RIFF", 4).I32(static_cast<int32_t>(body.Size())).Raw(body.Get());
  return file.Get();
}

Bytes RedBlueMovie(int peak)
{
  AviWriter movie;
  movie.SolidFrames(0xFF0000, movie.framesPerSecond).SolidFrames(0x0000FF, movie.framesPerSecond);
  movie.Sound(ToneSamples16(movie.rate * 2, movie.channels, movie.rate, 440, peak));
  return movie.Build();
}

}  // namespace halvotest
