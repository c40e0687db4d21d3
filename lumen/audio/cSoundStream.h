// Streams for background music: a short buffer that always plays looping while a periodic timer
// refills the part the play cursor has left. COGGSTREAM keeps the whole compressed file in memory
// and decodes into a four-second buffer every 500 ms; CDWAVESTREAM reads PCM pieces of one second
// from disk into a two-second buffer every 250 ms. A stream played once never ends by itself:
// after the data it plays silence until it is stopped.
//
// The refill timers run beside the script thread. Stop and Release kill the timer synchronously
// (cSoundTimer.h) and then wait until the callback's busy flag is clear, so no refill touches the
// buffer after a stop has begun; however long a refill takes, nothing it reads or writes is
// rewound or freed under it.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>
#include "audio/cWaveFile.h"
#include "system/cFile.h"
#include "audio/cOggSound.h"

class COGGSTREAM : public COGGSOUND {
public:
  enum { kSeconds = 4, kRefillMs = 500 };

  COGGSTREAM();
  ~COGGSTREAM() override;

  // Fills the first half and starts the buffer and its refill timer; the argument is not used.
  bool Play(bool onlyIfStopped) override;
  bool PlayOnce();
  bool PlayLooping();
  bool Stop() override;
  void Release() override;

  // One timer tick: refills the half the cursor has left.
  void Refill();
  uint32_t GetRefillTimer() const { return m_RefillTimer; }
  bool IsFirstHalfLast() const { return m_FirstHalf != 0; }

protected:
  std::atomic<bool> m_Busy;

private:
  bool Start(int state);

  uint8_t m_FirstHalf;
  uint8_t m_SecondHalf;
  uint32_t m_RefillTimer;
};

class CDWAVESTREAM : public CDSOUNDBUFFER {
public:
  enum { kSeconds = 2, kRefillMs = 250, kMinimumMs = 4000 };

  CDWAVESTREAM();
  ~CDWAVESTREAM() override;

  bool PlayOnce();
  bool PlayLooping();
  bool Stop() override;
  void Release() override;

  // The positions and the read buffer from a header read by the device; `source` is the file the
  // pieces are read from (the pack file for a member).
  bool Prepare(const CWAVEFILE& header, const char* source);
  // One timer tick: writes the next piece once the cursor is inside the piece written last.
  void OnTimer();
  // Writes the next piece where the last one ended.
  bool FillNextHalf();

  uint32_t GetRefillTimer() const { return m_RefillTimer; }
  int GetLastWrite() const { return m_LastWrite; }
  int GetNextWrite() const { return m_NextWrite; }
  int GetReadPosition() const { return m_ReadPosition; }
  int GetDataStart() const { return m_DataStart; }
  int GetDataEnd() const { return m_DataEnd; }
  int GetHalfSize() const { return m_HalfSize; }
  const CSTRING& GetSourceFile() const { return m_SourceFile; }

protected:
  std::atomic<bool> m_Busy;

private:
  bool Start(int state);
  void ResetPositions();
  // Kills the timer and waits for a running tick; false when there was no timer.
  bool KillTimer();

  uint32_t m_RefillTimer;
  int32_t m_LastWrite;
  int32_t m_NextWrite;
  int32_t m_DataStart;
  int32_t m_DataEnd;
  int32_t m_ReadPosition;
  int32_t m_HalfSize;
  int32_t m_FrameBytes;  // the format's block align
  CSTRING m_SourceFile;
  std::vector<unsigned char> m_ReadBuffer;
  CEASYFILE m_Reader;
};

void OggStreamTimerProc(void* user);
void WaveStreamTimerProc(void* user);
// The wait of a stop or release until a running refill has ended.
void WaitWhileBusy(const std::atomic<bool>& busy);
