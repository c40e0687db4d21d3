/*
 * Wraps one DirectSound secondary buffer, which CDSOUND creates or DuplicateFrom copies, and
 * controls its playback, volume, pan and rate. Results from the driver mostly pass through Check
 * with a code for the failing step. m_State follows the commands given here, while IsPlaying and
 * IsLooping ask the driver, so the two can differ once a sound has run out. Samples are written
 * between Lock and Unlock, which share the two region pointers with ClearLocked and CopyIntoLock.
 */
#include "audio/cDSoundBuffer.h"
#include <cstring>
#include "audio/cDSound.h"

// Tuned by ear, large steps at the quiet end and small ones near full volume; every entry is
// distinct, so an attenuation maps back to at most one volume.
const int32_t g_SoundVolumeTable[SOUND_VOLUME_STEPS] = {
    -10000, -5750, -5500, -5250, -5000, -4750, -4500, -4250, -4000, -3900, -3750, -3600, -3500, -3400, -3250, -3100,
    -3000,  -2950, -2880, -2800, -2750, -2690, -2625, -2575, -2500, -2450, -2400, -2330, -2250, -2180, -2100, -2050,
    -2000,  -1960, -1925, -1885, -1850, -1825, -1800, -1750, -1700, -1675, -1650, -1625, -1600, -1575, -1550, -1525,
    -1500,  -1475, -1450, -1440, -1425, -1400, -1380, -1370, -1350, -1340, -1325, -1300, -1275, -1250, -1230, -1215,
    -1200,  -1175, -1150, -1125, -1100, -1090, -1075, -1060, -1050, -1040, -1020, -990,  -975,  -950,  -930,  -915,
    -900,   -880,  -860,  -820,  -800,  -790,  -770,  -750,  -730,  -710,  -690,  -670,  -650,  -640,  -630,  -620,
    -600,   -590,  -580,  -560,  -540,  -520,  -500,  -480,  -450,  -430,  -410,  -390,  -370,  -350,  -330,  -310,
    -300,   -280,  -260,  -240,  -220,  -210,  -200,  -170,  -150,  -130,  -110,  -90,   -70,   -50,   -20,   0,
};

namespace {
const double kPanStep = 157.48032;  // 20000 hundredths of a decibel over 127 steps
}

CDSOUNDBUFFER::CDSOUNDBUFFER()
  : m_Device(nullptr),
    m_LastResult(S_OK),
    m_Buffer(nullptr),
    m_Caps{},
    m_Region1(nullptr),
    m_Region2(nullptr),
    m_Region1Size(0),
    m_Region2Size(0),
    m_State(STATE_EMPTY),
    m_Length(0),
    m_SampleRate(0),
    m_Channels(0),
    m_Bits(0),
    m_CreationFlags(0),
    m_FlagSetIndex(0)
{
  m_Error.SetClassName("CDSOUNDBUFFER");
  m_FileName = "";
  m_PackName = "";
}

// The parts of a derived class are already gone at this point, so this class's own cleanup is
// named outright.
CDSOUNDBUFFER::~CDSOUNDBUFFER() { CDSOUNDBUFFER::Release(); }

// A failed stop skips the rewind, and the code of the first failing step remains. Both callers run
// Begin first.
bool CDSOUNDBUFFER::StopAndRewind()
{
  return Check(m_Buffer->Stop(), CDSOUNDBUFFERERROR::ERR_STOP) &&
         Check(m_Buffer->SetCurrentPosition(0), CDSOUNDBUFFERERROR::ERR_REWIND);
}

bool CDSOUNDBUFFER::Play(bool onlyIfStopped)
{
  if (!Begin()) return false;
  // Leaving the sound as it is counts as success, so true does not mean that it was started by
  // this call.
  if (onlyIfStopped && m_State != STATE_STOPPED) return true;
  if (!StopAndRewind() || !Check(m_Buffer->Play(0, 0, 0), CDSOUNDBUFFERERROR::ERR_PLAY)) return false;
  m_State = STATE_ONCE;
  return true;
}

bool CDSOUNDBUFFER::PlayLoop(bool onlyIfStopped)
{
  if (!Begin()) return false;
  if (onlyIfStopped && m_State != STATE_STOPPED) return true;
  // Unlike Play this does not stop or rewind: the loop starts at the current position, and a sound
  // already playing goes on as a loop.
  if (!Check(m_Buffer->Play(0, 0, DSBPLAY_LOOPING), CDSOUNDBUFFERERROR::ERR_PLAY)) return false;
  m_State = STATE_LOOPING;
  return true;
}

bool CDSOUNDBUFFER::Stop()
{
  if (!Begin() || !StopAndRewind()) return false;
  m_State = STATE_STOPPED;
  return true;
}

// Puts the fields back to their constructed values, so the object can be filled again. Stop is
// called on the buffer directly, because its result should not show up as an error of the release.
void CDSOUNDBUFFER::Release()
{
  m_LastResult = S_OK;
  m_Error.SetError(0);
  if (m_Buffer) m_Buffer->Stop();
  m_Device = nullptr;
  m_Region1 = m_Region2 = nullptr;
  m_Region1Size = m_Region2Size = 0;
  m_State = STATE_EMPTY;
  m_Length = m_SampleRate = m_Channels = m_Bits = 0;
  m_CreationFlags = 0;
  m_FlagSetIndex = 0;
  m_FileName = "";
  m_PackName = "";
  if (m_Buffer) m_Buffer->Release();
  m_Buffer = nullptr;
  m_Caps = DSBCAPS{};
}

// The duplicate shares its sample memory with the source, as DirectSound defines it: writing
// through one changes the sound of both. Position, volume and play state are separate.
bool CDSOUNDBUFFER::DuplicateFrom(const CDSOUNDBUFFER& other)
{
  Release();
  if (!other.m_Buffer || !other.m_Device || !other.m_Device->GetDevice()) return Fail(CERRORCODE::ERR_POINTER_NULL);
  IDirectSoundBuffer* copy = nullptr;
  if (!Check(other.m_Device->GetDevice()->DuplicateSoundBuffer(other.m_Buffer, &copy), CERRORCODE::ERR_CREATE) ||
      !copy) {
    return false;
  }
  m_Buffer = copy;
  m_Device = other.m_Device;
  m_Caps = other.m_Caps;
  // The source may be playing, but the new buffer has not been started, so the state is not
  // copied.
  m_State = STATE_STOPPED;
  m_Length = other.m_Length;
  m_SampleRate = other.m_SampleRate;
  m_Channels = other.m_Channels;
  m_Bits = other.m_Bits;
  m_CreationFlags = other.m_CreationFlags;
  m_FlagSetIndex = other.m_FlagSetIndex;
  m_FileName = other.m_FileName;
  m_PackName = other.m_PackName;
  return true;
}

bool CDSOUNDBUFFER::IsPlaying()
{
  if (!Begin()) return false;
  DWORD status = 0;
  return Check(m_Buffer->GetStatus(&status), CDSOUNDBUFFERERROR::ERR_GETSTATUS) && (status & DSBSTATUS_PLAYING);
}

bool CDSOUNDBUFFER::IsLooping()
{
  if (!Begin()) return false;
  DWORD status = 0;
  return Check(m_Buffer->GetStatus(&status), CDSOUNDBUFFERERROR::ERR_GETSTATUS) && (status & DSBSTATUS_LOOPING);
}

// A byte offset into the buffer. 0 can also mean that the query failed; the error code tells the
// two apart.
uint32_t CDSOUNDBUFFER::GetPlayPosition()
{
  if (!Begin()) return 0;
  DWORD play = 0;
  return Check(m_Buffer->GetCurrentPosition(&play, nullptr), CDSOUNDBUFFERERROR::ERR_GETCURRENTPOSITION) ? play : 0;
}

// Works only when the flag set that CreateBuffer settled on includes the volume control. The
// clamped volume is an index into the table: 64 gives -1200 hundredths of a decibel, which is 12
// dB down.
bool CDSOUNDBUFFER::SetVolume(int volume)
{
  if (!Begin()) return false;
  if (!(m_CreationFlags & DSBCAPS_CTRLVOLUME)) return Fail(CDSOUNDBUFFERERROR::ERR_VOLUME_UNSUPPORTED);
  if (volume > SOUND_VOLUME_MAX) volume = SOUND_VOLUME_MAX;
  if (volume < 0) volume = 0;
  return Check(m_Buffer->SetVolume(g_SoundVolumeTable[volume]), CDSOUNDBUFFERERROR::ERR_SETVOLUME);
}

int CDSOUNDBUFFER::GetVolume()
{
  if (!Begin()) return 0;
  if (!(m_CreationFlags & DSBCAPS_CTRLVOLUME)) return Fail(CDSOUNDBUFFERERROR::ERR_VOLUME_UNSUPPORTED);
  LONG attenuation = 0;
  if (!Check(m_Buffer->GetVolume(&attenuation), CDSOUNDBUFFERERROR::ERR_GETVOLUME)) return 0;
  // Looks for an exact match; an attenuation that is not in the table reads as volume 0.
  for (int v = 0; v < SOUND_VOLUME_STEPS; ++v) {
    if (g_SoundVolumeTable[v] == attenuation) return v;
  }
  return 0;
}

bool CDSOUNDBUFFER::SetPan(int pan)
{
  if (!Begin()) return false;
  if (!(m_CreationFlags & DSBCAPS_CTRLPAN)) return Fail(CDSOUNDBUFFERERROR::ERR_PAN_UNSUPPORTED);
  if (pan < 0) pan = 0;
  if (pan > SOUND_VOLUME_MAX) pan = SOUND_VOLUME_MAX;
  // 64 is the centre and needs its own case: 64 steps come to 10078, which would put the sound 78
  // to the right. 0 gives -10000, fully left, and 127 gives 10000, fully right.
  const LONG value = pan == 64 ? 0 : static_cast<LONG>(pan * kPanStep) - 10000;
  return Check(m_Buffer->SetPan(value), CDSOUNDBUFFERERROR::ERR_SETPAN);
}

int CDSOUNDBUFFER::GetPan()
{
  if (!Begin()) return 0;
  if (!(m_CreationFlags & DSBCAPS_CTRLPAN)) return Fail(CDSOUNDBUFFERERROR::ERR_PAN_UNSUPPORTED);
  LONG value = 0;
  if (!Check(m_Buffer->GetPan(&value), CDSOUNDBUFFERERROR::ERR_GETPAN)) return 0;
  return static_cast<int>((value + 10000) / kPanStep);
}

bool CDSOUNDBUFFER::SetFrequency(uint32_t frequency)
{
  if (!Begin()) return false;
  // DirectSound takes a frequency of 0 as "back to the original rate", so it is refused here
  // instead of being passed on.
  if (!(m_CreationFlags & DSBCAPS_CTRLFREQUENCY) || frequency == 0)
    return Fail(CDSOUNDBUFFERERROR::ERR_FREQUENCY_UNSUPPORTED);
  return Check(m_Buffer->SetFrequency(frequency), CDSOUNDBUFFERERROR::ERR_SETFREQUENCY);
}

uint32_t CDSOUNDBUFFER::GetFrequency()
{
  if (!Begin()) return 0;
  if (!(m_CreationFlags & DSBCAPS_CTRLFREQUENCY)) return Fail(CDSOUNDBUFFERERROR::ERR_FREQUENCY_UNSUPPORTED);
  DWORD frequency = 0;
  return Check(m_Buffer->GetFrequency(&frequency), CDSOUNDBUFFERERROR::ERR_GETFREQUENCY) ? frequency : 0;
}

// The buffer is circular, so a range that runs past its end comes back in two parts: 400 bytes
// from offset 800 of a 1000-byte buffer give 200 at the end and 200 at the start. A non-null
// m_Region1 marks the lock as held, and a second one is refused.
bool CDSOUNDBUFFER::Lock(uint32_t offset, uint32_t bytes)
{
  if (!Begin()) return false;
  if (m_Region1) return Fail(CERRORCODE::ERR_LOCK_ALREADY);
  void* r1 = nullptr;
  void* r2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  if (!Check(m_Buffer->Lock(offset, bytes, &r1, &n1, &r2, &n2, 0), CERRORCODE::ERR_LOCK)) return false;
  // Undone here at once, since Unlock relies on m_Region1 and would refuse.
  if (!r1) {
    m_Buffer->Unlock(r1, n1, r2, n2);
    return Fail(CERRORCODE::ERR_LOCK);
  }
  m_Region1 = static_cast<unsigned char*>(r1);
  m_Region2 = static_cast<unsigned char*>(r2);
  m_Region1Size = r1 ? n1 : 0;
  m_Region2Size = r2 ? n2 : 0;
  return true;
}

bool CDSOUNDBUFFER::Unlock()
{
  if (!Begin()) return false;
  if (!m_Region1) return Fail(CERRORCODE::ERR_UNLOCK_ALREADY);
  // DirectSound needs the pointers that Lock returned. They are forgotten only after success, so a
  // failed unlock can be tried again.
  if (!Check(m_Buffer->Unlock(m_Region1, m_Region1Size, m_Region2, m_Region2Size), CERRORCODE::ERR_UNLOCK))
    return false;
  m_Region1 = m_Region2 = nullptr;
  m_Region1Size = m_Region2Size = 0;
  return true;
}

bool CDSOUNDBUFFER::ClearLocked()
{
  m_Error.SetError(0);
  if (!m_Region1) return Fail(CERRORCODE::ERR_UNLOCK_ALREADY);
  // 8-bit PCM is silent at 128, every other width at 0.
  const int silence = m_Bits == 8 ? 0x80 : 0;
  std::memset(m_Region1, silence, m_Region1Size);
  if (m_Region2) std::memset(m_Region2, silence, m_Region2Size);
  return true;
}

// Copies what fits and drops the rest. With two regions of 200 bytes, 300 bytes are split into 200
// and 100, and of 500 bytes the last 100 are left out. Fewer bytes than the lock holds leave the
// remainder untouched.
void CDSOUNDBUFFER::CopyIntoLock(const unsigned char* data, uint32_t bytes)
{
  if (!m_Region1 || !data) return;
  const uint32_t first = bytes < m_Region1Size ? bytes : m_Region1Size;
  std::memcpy(m_Region1, data, first);
  if (m_Region2) std::memcpy(m_Region2, data + first, bytes - first < m_Region2Size ? bytes - first : m_Region2Size);
}

bool CDSOUNDBUFFER::Clear()
{
  if (!Lock(0, m_Caps.dwBufferBytes)) return false;
  ClearLocked();
  return Unlock();
}

// A loop does not end by itself, so waiting for one would hang; it returns at once instead.
// Otherwise the calling thread is blocked and asks every 8 ms or so. A failed status query reads
// as not playing and ends the wait too.
void CDSOUNDBUFFER::WaitUntilStopped()
{
  if (IsLooping()) return;
  while (IsPlaying()) Sleep(8);
}
