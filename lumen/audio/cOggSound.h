// Ogg Vorbis sound: a sound buffer holding a whole Ogg Vorbis file decoded to 16-bit PCM. It
// carries the in-memory data source through which libvorbisfile reads a file that is already
// loaded, and decodes straight into the regions of the buffer's current lock, once or wrapping to
// the start for a loop. The stream (audio/cSoundStream.h) reuses both for its refills.
#pragma once
#include <cstdint>
#include <vorbis/vorbisfile.h>
#include "audio/cDSoundBuffer.h"

class COGGSOUND : public CDSOUNDBUFFER {
public:
  enum { kDecodeChunk = 4096, kBytesPerSample = 2 };

  COGGSOUND();
  ~COGGSOUND() override;

  // Closes the decoder, drops the compressed data (freeing it when the object owns it), then
  // releases the buffer.
  void Release() override;

  // The compressed file in memory; owned: the object frees it (free()) when it drops it.
  void SetMemorySource(unsigned char* data, int32_t size, bool owned);
  // The object takes the data source over (the loader detached it).
  void OwnMemorySource() { m_OwnsData = m_DataStart != nullptr; }
  // Drops the data source, freeing it when owned.
  void ClearMemorySource();
  // ov_open_callbacks over the memory source; false (decoder closed, source dropped) when
  // libvorbisfile refuses the data.
  bool OpenDecoder();
  // ov_clear when open.
  void CloseDecoder();
  bool IsDecoderOpen() const { return m_DecoderOpen; }
  int GetStreamRate() const;
  int GetStreamChannels() const;

  // Length of the opened stream in sample frames, decoder back at the start; 0 without a stream.
  int64_t CountFrames();
  // The decoder back at the start, ready again after damage.
  void Rewind();
  // The decoder opened afresh over the same data (kept when libvorbisfile refuses it: the
  // decoder then stays closed); false then.
  bool Reopen();
  // Fills the current lock with decoded sound; the rest stays silent at the end of the stream
  // unless loop wraps it to the start. Damaged data counts as the end: what follows it is never
  // decoded (libvorbis is not driven on through it) until a rewind. False when nothing is locked
  // or no decoder is open.
  bool DecodeIntoLock(bool loop);

  // The data-source callbacks; the source is the sound object.
  static size_t OggMemoryRead(void* destination, size_t size, size_t count, void* source);
  static int OggMemorySeek(void* source, ogg_int64_t offset, int origin);
  static int OggMemoryClose(void* source);
  static long OggMemoryTell(void* source);

protected:
  OggVorbis_File m_Decoder;
  unsigned char* m_DataStart;
  int32_t m_DataSize;
  unsigned char* m_ReadPosition;
  int32_t m_SizeCopy;
  bool m_OwnsData;
  bool m_DecoderOpen;
  bool m_Damaged;  // the decoder met damage since the last rewind
};
