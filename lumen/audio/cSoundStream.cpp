/*
 * Keeps a looping DirectSound buffer supplied from periodic timer ticks. Each Start writes a first
 * piece, begins playback and only then starts the timer, whose procedure casts the user pointer
 * back to the stream. A tick compares the play cursor with what was written before and writes at
 * most one piece. COGGSTREAM remembers which half it filled last, while CDWAVESTREAM remembers
 * byte offsets, because its pieces can be short. The state set by Start decides whether the data
 * wraps or gives way to silence.
 */
#include "audio/cSoundStream.h"
#include <algorithm>
#include <cstring>
#include "audio/cSoundTimer.h"

// The first 1000 passes only give up the time slice; later ones sleep a millisecond each. It must
// not be called from within a tick, which clears the flag only when it ends.
void WaitWhileBusy(const std::atomic<bool>& busy)
{
  // A refill takes milliseconds, unless its disk is slow: then the stop waits for it all the
  // same, since the refill still reads into the buffers.
  for (int spins = 0; busy.load(); ++spins) Sleep(spins < 1000 ? 0 : 1);
}

void OggStreamTimerProc(void* user)
{
  if (user) static_cast<COGGSTREAM*>(user)->Refill();
}

void WaveStreamTimerProc(void* user)
{
  if (user) static_cast<CDWAVESTREAM*>(user)->OnTimer();
}

// ---- COGGSTREAM ----

COGGSTREAM::COGGSTREAM() : m_Busy(false), m_FirstHalf(0), m_SecondHalf(0), m_RefillTimer(0)
{
  m_Error.SetClassName("COGGSTREAM");
}

COGGSTREAM::~COGGSTREAM() { COGGSTREAM::Release(); }

bool COGGSTREAM::Play(bool) { return Start(STATE_ONCE); }
bool COGGSTREAM::PlayOnce() { return Start(STATE_ONCE); }
bool COGGSTREAM::PlayLooping() { return Start(STATE_LOOPING); }

bool COGGSTREAM::Start(int state)
{
  if (!Begin()) return false;
  if (IsPlaying() && !Stop()) return false;
  Begin();
  // Marks the first half as the one filled last, so the first tick fills the second. That comes
  // about 500 ms in, while the cursor needs two seconds to get there.
  m_FirstHalf = 1;
  m_SecondHalf = 0;
  if (!Check(m_Buffer->SetCurrentPosition(0), CDSOUNDBUFFERERROR::ERR_REWIND)) return false;
  const uint32_t half = m_Caps.dwBufferBytes / 2;
  // A looping piece shorter than the half wraps already here, so the first pass has no gap.
  if (!Lock(0, half)) return false;
  const bool decoded = DecodeIntoLock(state == STATE_LOOPING);
  if (!Unlock() || !decoded) return false;
  if (!Check(m_Buffer->Play(0, 0, DSBPLAY_LOOPING), CDSOUNDBUFFERERROR::ERR_PLAY)) return false;
  m_State = state;  // before the first tick can read it
  m_RefillTimer = g_SoundTimers->Start(kRefillMs, OggStreamTimerProc, this);
  if (!m_RefillTimer) {
    // Without refills the buffer would repeat its four seconds: it is stopped instead.
    StopAndRewind();
    // The first half has already been decoded and Start does not rewind the decoder itself, so
    // without this the next start would begin two seconds into the piece.
    Rewind();
    m_State = STATE_STOPPED;
    return Fail(CDSOUNDBUFFERERROR::ERR_TIMER_CREATE);
  }
  return true;
}

bool COGGSTREAM::Stop()
{
  if (!Begin()) return false;
  if (m_State == STATE_STOPPED) return false;
  if (!m_RefillTimer) return Fail(CDSOUNDBUFFERERROR::ERR_TIMER_NOT_CREATED);
  g_SoundTimers->Kill(m_RefillTimer);
  m_RefillTimer = 0;
  // Kill gives up after kKillWaitMs, but this wait does not. Rewinding has to come after it, since
  // a running refill uses the same decoder.
  WaitWhileBusy(m_Busy);
  CDSOUNDBUFFER::Stop();
  Rewind();
  return true;
}

void COGGSTREAM::Release()
{
  if (m_Buffer) Stop();
  // Stop returns early for a stream already marked stopped, so a timer that is still set is killed
  // here, before the decoder and its data go.
  if (m_RefillTimer) {
    g_SoundTimers->Kill(m_RefillTimer);
    m_RefillTimer = 0;
  }
  WaitWhileBusy(m_Busy);
  COGGSOUND::Release();
  m_FirstHalf = m_SecondHalf = 0;
}

void COGGSTREAM::Refill()
{
  // Raised before the timer id is looked at, so that a stop which waits on the flag also covers
  // the checks below.
  m_Busy = true;
  if (m_Buffer && m_RefillTimer) {
    const uint32_t half = m_Caps.dwBufferBytes / 2;
    const bool loop = m_State == STATE_LOOPING;
    DWORD cursor = 0;
    if (SUCCEEDED(m_Buffer->GetCurrentPosition(&cursor, nullptr))) {
      // The half to refill is the one the cursor is not in, and the flags allow this once per
      // crossing. With a buffer of 705600 bytes, a cursor at 88200 has the second half filled;
      // later ticks do nothing until the cursor passes 352800, when the first half is due.
      if (!m_FirstHalf && cursor > half) {
        if (Lock(0, half)) {
          DecodeIntoLock(loop);
          Unlock();
        }
        m_FirstHalf = 1;
        m_SecondHalf = 0;
      } else if (!m_SecondHalf && cursor < half) {
        if (Lock(half, half)) {
          DecodeIntoLock(loop);
          Unlock();
        }
        m_FirstHalf = 0;
        m_SecondHalf = 1;
      }
    }
  }
  m_Busy = false;
}

// ---- CDWAVESTREAM ----

CDWAVESTREAM::CDWAVESTREAM()
  : m_Busy(false),
    m_RefillTimer(0),
    m_LastWrite(0),
    m_NextWrite(0),
    m_DataStart(0),
    m_DataEnd(0),
    m_ReadPosition(0),
    m_HalfSize(0),
    m_FrameBytes(1)
{
  m_Error.SetClassName("CDWAVESTREAM");
  m_SourceFile = "";
}

CDWAVESTREAM::~CDWAVESTREAM() { CDWAVESTREAM::Release(); }

bool CDWAVESTREAM::Prepare(const CWAVEFILE& header, const char* source)
{
  const WAVEFORMATEX* f = header.GetFormat();
  if (!f || !source || f->nAvgBytesPerSec == 0 || header.GetSampleBytes() > 0x7FFFFFFFu - header.GetHeaderSize()) {
    return false;
  }
  // One second of sound; the cap keeps twice this size within a signed 32-bit integer.
  m_HalfSize = static_cast<int32_t>(std::min<DWORD>(f->nAvgBytesPerSec, 0x3FFFFFFF));
  // At least 1, because it is a divisor here and in FillNextHalf.
  m_FrameBytes = std::max<int32_t>(f->nBlockAlign, 1);
  m_ReadBuffer.assign(m_HalfSize, 0);
  m_DataStart = header.GetHeaderSize();
  // Only whole frames: a loop that went on after a part frame would play every later pass
  // shifted by it.
  const uint32_t whole = header.GetSampleBytes() - header.GetSampleBytes() % static_cast<uint32_t>(m_FrameBytes);
  m_DataEnd = m_DataStart + static_cast<int32_t>(whole);
  m_SourceFile = source;
  ResetPositions();
  return true;
}

void CDWAVESTREAM::ResetPositions()
{
  m_LastWrite = m_NextWrite = 0;
  m_ReadPosition = m_DataStart;
}

bool CDWAVESTREAM::PlayOnce() { return Start(STATE_ONCE); }
bool CDWAVESTREAM::PlayLooping() { return Start(STATE_LOOPING); }

bool CDWAVESTREAM::Start(int state)
{
  if (!Begin()) return false;
  if (m_State != STATE_STOPPED && !Stop()) return false;
  Begin();
  m_State = state;  // the first piece and every tick read it
  if (!FillNextHalf() || !Check(m_Buffer->SetCurrentPosition(0), CDSOUNDBUFFERERROR::ERR_REWIND) ||
      !Check(m_Buffer->Play(0, 0, DSBPLAY_LOOPING), CDSOUNDBUFFERERROR::ERR_PLAY)) {
    m_State = STATE_STOPPED;
    ResetPositions();
    return false;
  }
  m_RefillTimer = g_SoundTimers->Start(kRefillMs, WaveStreamTimerProc, this);
  if (!m_RefillTimer) {
    // Without refills the buffer would repeat its two seconds: it is stopped instead.
    StopAndRewind();
    m_State = STATE_STOPPED;
    ResetPositions();
    return Fail(CDSOUNDBUFFERERROR::ERR_TIMER_CREATE);
  }
  return true;
}

bool CDWAVESTREAM::KillTimer()
{
  if (!m_RefillTimer) return false;
  g_SoundTimers->Kill(m_RefillTimer);
  m_RefillTimer = 0;
  WaitWhileBusy(m_Busy);
  return true;
}

bool CDWAVESTREAM::Stop()
{
  if (!Begin()) return false;
  if (m_State == STATE_STOPPED) return false;
  if (!KillTimer()) return Fail(CDSOUNDBUFFERERROR::ERR_TIMER_NOT_CREATED);
  if (!StopAndRewind()) return false;
  m_State = STATE_STOPPED;
  ResetPositions();
  return true;
}

void CDWAVESTREAM::Release()
{
  if (m_Buffer) Stop();
  KillTimer();
  // KillTimer does not wait when the timer id is already zero, so the wait is made here in any
  // case before the read buffer is freed.
  WaitWhileBusy(m_Busy);
  m_ReadBuffer.clear();
  m_ReadBuffer.shrink_to_fit();
  m_SourceFile = "";
  m_DataStart = m_DataEnd = m_HalfSize = 0;
  m_FrameBytes = 1;
  ResetPositions();
  CDSOUNDBUFFER::Release();
}

void CDWAVESTREAM::OnTimer()
{
  bool expected = false;
  // A tick that finds another one running leaves without clearing the flag, which belongs to the
  // running tick and which a stop may be waiting on.
  if (!m_Busy.compare_exchange_strong(expected, true)) return;
  DWORD c = 0;
  if (m_Buffer && m_RefillTimer && SUCCEEDED(m_Buffer->GetCurrentPosition(&c, nullptr))) {
    const DWORD last = static_cast<DWORD>(m_LastWrite), next = static_cast<DWORD>(m_NextWrite);
    // The piece written last runs from last to next and may wrap past the buffer's end. In a
    // buffer of 352800 bytes, last 300000 and next 123600 make a cursor at 50000 count as inside
    // through the final test. While the cursor is still in an older piece nothing is written, so
    // unplayed sound is not overwritten.
    const bool inside =
        next > last ? last < c && c < next : (last < c && c < m_Caps.dwBufferBytes) || (0 < c && c < next);
    if (inside) FillNextHalf();
  }
  m_Busy = false;
}

bool CDWAVESTREAM::FillNextHalf()
{
  if (!m_Buffer || m_HalfSize <= 0) return false;
  const int32_t bufferBytes = static_cast<int32_t>(m_Caps.dwBufferBytes);
  int32_t written;
  // The read position stays at the end of the data, so a stream played once gets half a buffer of
  // silence here on each later call.
  if (m_ReadPosition >= m_DataEnd && m_State != STATE_LOOPING) {
    if (!Lock(static_cast<uint32_t>(m_NextWrite), static_cast<uint32_t>(bufferBytes / 2))) return false;
    ClearLocked();
    Unlock();
    written = bufferBytes / 2;
  } else {
    if (m_ReadPosition >= m_DataEnd) m_ReadPosition = m_DataStart;
    // The last piece is cut at the end of the data, not joined to the start: 400000 bytes with a
    // half of 176400 give pieces of 176400, 176400 and 47200. A loop's next pass then begins right
    // behind the short piece.
    const int32_t n = std::min(m_HalfSize, m_DataEnd - m_ReadPosition);
    std::fill(m_ReadBuffer.begin(), m_ReadBuffer.end(), 0);
    if (!m_Reader.OpenRead(m_SourceFile.GetString())) return false;
    int got = 0;
    if (m_Reader.Seek(0, m_ReadPosition) == m_ReadPosition) got = m_Reader.Read(m_ReadBuffer.data(), n);
    m_Reader.Close();
    if (got > 0) got -= got % m_FrameBytes;  // what follows stays on the frame grid
    if (got <= 0) return false;              // a file that shrank: the next tick tries again
    m_ReadPosition += n;
    if (!Lock(static_cast<uint32_t>(m_NextWrite), static_cast<uint32_t>(got))) return false;
    CopyIntoLock(m_ReadBuffer.data(), static_cast<uint32_t>(got));
    Unlock();
    written = got;
  }
  m_LastWrite = m_NextWrite;
  m_NextWrite += written;
  // One subtraction is enough, as a piece is no longer than the buffer: 300000 + 176400 - 352800 =
  // 123600.
  if (m_NextWrite >= bufferBytes) m_NextWrite -= bufferBytes;
  return true;
}
