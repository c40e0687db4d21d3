// One DirectSound secondary buffer with the facts of its sound: plays it once or looping, stops
// and rewinds it, maps the library's 0..127 volumes to DirectSound attenuation, locks regions for
// writing. The device (cDSound.h) creates and fills it; the Ogg sound, the streams and the
// engine's sound variables derive from it.
#pragma once
#include <windows.h>
#include <mmreg.h>
#include <dsound.h>
#include <cstdint>
#include "core/cError.h"
#include "core/cString.h"

class CDSOUND;

enum { SOUND_VOLUME_MAX = 127, SOUND_VOLUME_STEPS = 128 };
// Attenuation in hundredths of a decibel for each library volume; 0 is silence, 127 full volume.
extern const int32_t g_SoundVolumeTable[SOUND_VOLUME_STEPS];

class CDSOUNDBUFFER {
public:
  // The library's record of the last command, not the buffer's live status.
  enum { STATE_EMPTY = 0, STATE_ONCE = 1, STATE_STOPPED = 2, STATE_LOOPING = 4 };

  CDSOUNDBUFFER();
  virtual ~CDSOUNDBUFFER();
  CDSOUNDBUFFER(const CDSOUNDBUFFER&) = delete;
  CDSOUNDBUFFER& operator=(const CDSOUNDBUFFER&) = delete;

  // Play once from the start. With onlyIfStopped, a sound not in the stopped state is left as it is.
  virtual bool Play(bool onlyIfStopped);
  // Play looping from the current position.
  virtual bool PlayLoop(bool onlyIfStopped);
  // Stop and rewind.
  virtual bool Stop();
  // Stop and give up the DirectSound buffer; the object becomes empty. Never fails.
  virtual void Release();

  // A buffer of its own that plays the other's sound (IDirectSound::DuplicateSoundBuffer); the
  // other's names and facts come along, its lock and state do not. False leaves this one empty.
  bool DuplicateFrom(const CDSOUNDBUFFER& other);

  bool IsPlaying();
  bool IsLooping();
  uint32_t GetPlayPosition();
  bool SetVolume(int volume);
  int GetVolume();
  bool SetPan(int pan);
  int GetPan();
  bool SetFrequency(uint32_t frequency);
  uint32_t GetFrequency();

  bool Lock(uint32_t offset, uint32_t bytes);
  bool Unlock();
  bool ClearLocked();
  // Copies the bytes into region 1 and what is left into region 2, never more than either holds.
  void CopyIntoLock(const unsigned char* data, uint32_t bytes);
  // The whole buffer to silence.
  bool Clear();
  // Unless looping, polls every 8 ms until the sound has ended.
  void WaitUntilStopped();

  bool IsEmpty() const { return m_Buffer == nullptr; }
  bool HasBuffer() const { return m_Buffer != nullptr; }
  IDirectSoundBuffer* GetBuffer() const { return m_Buffer; }
  uint32_t GetBufferBytes() const { return m_Caps.dwBufferBytes; }
  unsigned char* GetRegion(int i) const { return i ? m_Region2 : m_Region1; }
  uint32_t GetRegionSize(int i) const { return i ? m_Region2Size : m_Region1Size; }
  int GetLength() const { return m_Length; }
  int GetSampleRate() const { return m_SampleRate; }
  int GetChannels() const { return m_Channels; }
  int GetBits() const { return m_Bits; }
  int GetState() const { return m_State; }
  uint32_t GetCreationFlags() const { return m_CreationFlags; }
  int GetFlagSetIndex() const { return m_FlagSetIndex; }
  const CSTRING& GetFileName() const { return m_FileName; }
  const CSTRING& GetPackName() const { return m_PackName; }
  int GetError() const { return m_Error.GetError(); }
  HRESULT GetLastResult() const { return m_LastResult; }

protected:
  friend class CDSOUND;
  bool Begin()
  {
    m_LastResult = S_OK;
    m_Error.SetError(0);
    return m_Buffer != nullptr || Fail(CERRORCODE::ERR_POINTER_NULL);
  }
  bool Fail(int code)
  {
    m_Error.SetError(code);
    return false;
  }
  bool Check(HRESULT hr, int code)
  {
    m_LastResult = hr;
    return SUCCEEDED(hr) || Fail(code);
  }
  // The DirectSound buffer stopped and rewound, without touching the state record.
  bool StopAndRewind();

  CDSOUND* m_Device;
  HRESULT m_LastResult;
  CDSOUNDBUFFERERROR m_Error;
  IDirectSoundBuffer* m_Buffer;
  DSBCAPS m_Caps;
  unsigned char* m_Region1;
  unsigned char* m_Region2;
  uint32_t m_Region1Size;
  uint32_t m_Region2Size;
  int32_t m_State;
  int32_t m_Length;
  int32_t m_SampleRate;
  int32_t m_Channels;
  int32_t m_Bits;
  uint32_t m_CreationFlags;
  int32_t m_FlagSetIndex;
  CSTRING m_FileName;
  CSTRING m_PackName;
};
