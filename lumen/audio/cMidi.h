// Standard MIDI Files (formats 0 and 1, ticks per quarter note) parsed whole into timed event lists,
// then played in one-millisecond steps by a periodic sound timer through the MIDI out port.
//
// The tick runs on the timer thread and the commands on the script thread: every change of the
// song or the play state takes the player's lock, and Stop, Load and Close end the timer before
// they touch the lists, so no tick reads a list that is being freed.
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>

struct PACK_ENTRY;

class CMIDI {
public:
  enum { kMaxTracks = 63, kMaxRecords = 65536, kMessageBytes = 33, kMaxSysExData = 32, kMaxHexChars = 65 };
  enum { kPlaying = 1, kLooping = 2, kStopped = 4, kPaused = 8 };
  enum { kChannelMessage = 0, kSysEx = 1, kTempo = 2, kOtherMeta = 3 };
  // 120 beats per minute, in force until a song's first tempo event.
  enum : uint32_t { kDefaultTempo = 500000 };

  struct EVENT {
    unsigned char message[kMessageBytes];
    int32_t type;
    int32_t sendLength;  // a System Exclusive message's bytes, F0 included
    int64_t time;        // 32.32 ticks from the start of the track
    int64_t step;        // a tempo event's ticks per millisecond, 32.32
  };
  struct TRACK {
    int32_t current = 0;
    std::vector<EVENT> events;
  };

  CMIDI();
  ~CMIDI();
  CMIDI(const CMIDI&) = delete;
  CMIDI& operator=(const CMIDI&) = delete;

  // Opens the out port; false when already open or when the port refuses (the device stays null).
  bool OpenDevice();
  // The port's answer to the last open (an MMRESULT).
  uint32_t GetOpenResult() const { return m_OpenResult; }
  bool HasDevice() const { return m_Device != nullptr; }
  // Stops, then reads and parses the file or pack member; false and no song when it cannot.
  bool Load(const char* name, const char* pack, const PACK_ENTRY* entry);
  // The file image; false and no song when it is not a file the player can play.
  bool Parse(const unsigned char* data, int size);
  bool Play(uint32_t periodMs);
  bool PlayLoop(uint32_t periodMs);
  bool Stop();
  int IsPlaying() const { return m_State & (kPlaying | kLooping); }
  int IsLooping() const { return m_State & kLooping; }
  bool AllNotesOff();
  bool SendSysExHex(const char* text);
  bool SetMasterVolume(int volume);
  void Close();

  int GetTrackCount() const { return static_cast<int>(m_Tracks.size()); }
  const TRACK& GetTrack(int i) const { return m_Tracks[i]; }
  uint16_t GetFormat() const { return m_Format; }
  uint16_t GetDivision() const { return m_Division; }
  int32_t GetState() const { return m_State; }
  // One-millisecond steps played since the last Play.
  int64_t GetStepCount() const { return m_Steps; }
  // 32.32 ticks per millisecond of a tempo in microseconds per quarter note.
  static int64_t StepOf(uint16_t division, uint32_t tempo);

  // One timer tick: period steps.
  void Tick();

private:
  struct LOCK {
    explicit LOCK(CMIDI& m) : m_(m) { EnterCriticalSection(&m_.m_Lock); }
    ~LOCK() { LeaveCriticalSection(&m_.m_Lock); }
    CMIDI& m_;
  };
  // Ends the timer and waits for a tick that runs, unless called from that tick.
  void EndTimer();
  void Rewind();
  void FreeSong();
  bool Send(const EVENT& e);
  bool SendLong(const unsigned char* bytes, uint32_t length);

  CRITICAL_SECTION m_Lock;
  uint16_t m_Format = 0;
  uint16_t m_Division = 0;
  std::vector<TRACK> m_Tracks;
  uint32_t m_Timer = 0;
  void* m_Device = nullptr;
  uint32_t m_OpenResult = 0;
  int64_t m_Step = 0;
  int64_t m_Position = 0;
  int64_t m_Steps = 0;
  uint32_t m_Period = 0;
  int32_t m_State = 0;
};
