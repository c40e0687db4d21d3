// RIFF WAVE files for the sound device: the whole file in memory, parsed so that its format and
// samples can go into a sound buffer, or only the header of a file left on disk, to learn where
// its samples lie for streaming. Every size and offset read from a file is checked against the
// bytes there in one place (cWaveFile.cpp) before it is used.
#pragma once
#include <windows.h>
#include <mmreg.h>
#include <cstdint>
#include "system/cPack.h"

// The PCM format record: block align and byte rate follow from the other three.
WAVEFORMATEX InitPcmFormat(uint32_t samplesPerSecond, uint16_t bits, uint16_t channels);
void ClearWaveFormat(WAVEFORMATEX& format);

class CWAVEFILE : public CFILE {
public:
  enum { kFormatOffset = 20, kPcmFormatBytes = 16, kImageHeaderBytes = 46 };

  CWAVEFILE();
  ~CWAVEFILE();
  CWAVEFILE(const CWAVEFILE&) = delete;
  CWAVEFILE& operator=(const CWAVEFILE&) = delete;

  // The whole file or pack member in memory ("ZLC3" members expanded), then Parse.
  bool Load(const char* name, const char* pack, const PACK_ENTRY* entry);
  // Parses an image of `size` bytes that stays the caller's (or the CFILE part's).
  bool Parse(const unsigned char* image, int size);
  // Only the header of a file or an uncompressed pack member: the format, where the samples lie
  // (header size: an offset inside the pack file for a member) and how many there are.
  bool ReadHeader(const char* name, const char* pack, bool skipLookup);
  void Free();

  // An image of its own: a 46-byte PCM header and `dataBytes` zero samples.
  bool CreateImage(const WAVEFORMATEX& format, uint32_t dataBytes);
  // Reverses the order of the sample frames of an 8- or 16-bit image in place.
  bool ReverseFrames();
  // The whole image to a file; true when every byte was written.
  bool SaveImage(const char* name) const;

  const unsigned char* GetSampleData() const { return m_SampleData; }
  uint32_t GetSampleBytes() const { return m_DataSize; }
  int GetLength() const { return m_Length; }
  int GetHeaderSize() const { return m_HeaderSize; }
  // The format as DirectSound takes it: at least a whole WAVEFORMATEX, its extra bytes those the
  // file holds. Null before a parse or a header read.
  const WAVEFORMATEX* GetFormat() const { return m_Format; }
  bool IsParsed() const { return m_Parsed != 0; }

private:
  // Takes the format chunk of `chunkSize` bytes; false when it is not even a PCM format.
  bool TakeFormat(const unsigned char* chunk, uint32_t chunkSize);
  // Length from the data size; false for a format without a byte rate.
  bool Finish(uint32_t dataSize);
  void FreeOwn();
  bool Refuse()
  {
    Free();
    return false;
  }

  const unsigned char* m_Image;
  int32_t m_Parsed;
  int32_t m_Created;
  const unsigned char* m_SampleData;
  uint32_t m_DataSize;
  int32_t m_Length;
  int32_t m_HeaderSize;
  WAVEFORMATEX* m_Format;  // always a block of its own
  unsigned char* m_Built;  // the image CreateImage made
  int m_ImageSize;
};
