/*
 * Turns a MIDI file image into one list of timed events per track and plays the lists from a
 * periodic timer. Parse reads through SMFREADER, so a wrong length ends in false, and it installs
 * the tracks only when all of them are good. Play starts the timer; each Tick moves one position,
 * shared by all tracks, in one-millisecond steps and sends what has come due. The lock guards
 * song, position and state, but a command thread must not hold it while it kills the timer,
 * because a running tick needs it.
 */
#include "audio/cMidi.h"
#include <cstring>
#include <limits>
#include "audio/cMidiOut.h"
#include "audio/cSoundTimer.h"
#include "core/cTextUtil.h"
#include "system/cPack.h"

namespace {

// Every read of a file image: big-endian numbers and variable-length quantities, never past the
// end it was given (the file, or a chunk's declared length).
struct SMFREADER {
  const unsigned char* at;
  const unsigned char* end;

  bool Byte(unsigned char& b)
  {
    if (at >= end) return false;
    b = *at++;
    return true;
  }
  bool Read(unsigned char* out, size_t n)
  {
    if (static_cast<size_t>(end - at) < n) return false;
    if (n) std::memcpy(out, at, n);
    at += n;
    return true;
  }
  bool U16(uint16_t& v)
  {
    unsigned char b[2];
    if (!Read(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] << 8 | b[1]);
    return true;
  }
  bool U32(uint32_t& v)
  {
    unsigned char b[4];
    if (!Read(b, 4)) return false;
    v = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
    return true;
  }
  // Seven bits a byte, most significant first; more than four bytes is no number of this format.
  bool VarLen(uint32_t& v)
  {
    // The high bit says another byte follows: 81 48 gives 1, then 1 << 7 | 0x48 = 200. A fourth
    // byte that still has it set fails.
    v = 0;
    for (int i = 0; i < 4; ++i) {
      unsigned char b;
      if (!Byte(b)) return false;
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  // The next n bytes as a reader of their own.
  bool Sub(uint32_t n, SMFREADER& sub)
  {
    if (static_cast<size_t>(end - at) < n) return false;
    sub = {at, at + n};
    at += n;
    return true;
  }
};

constexpr uint32_t Tag(const char (&s)[5])
{
  return static_cast<uint32_t>(static_cast<unsigned char>(s[0])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 8 | static_cast<unsigned char>(s[3]);
}

enum : unsigned char {
  kSysExStatus = 0xF0,
  kMetaStatus = 0xFF,
  kMetaTempo = 0x51,
  kMetaEndOfTrack = 0x2F,
  kControlChange = 0xB0,
  kAllNotesOff = 0x7B,
};
// Times are 32.32 in an int64: whole ticks up to this.
constexpr uint64_t kMaxTicks = 0x7FFFFFFF;

// Program change (Cx) and channel pressure (Dx) carry one data byte, the other channel messages
// two. Expects a channel status, 80 to EF.
int DataBytesOf(unsigned char status) { return status >= 0xC0 && status <= 0xDF ? 1 : 2; }

// One track chunk's events; false when the chunk is not one the player can play.
bool ParseTrack(SMFREADER r, uint16_t division, std::vector<CMIDI::EVENT>& events)
{
  events.clear();
  events.push_back(CMIDI::EVENT{});
  events.back().type = CMIDI::kOtherMeta;
  uint64_t ticks = 0;
  uint32_t delta;
  if (!r.VarLen(delta)) return false;
  ticks += delta;
  unsigned char running = 0;  // the last channel status of the track
  for (;;) {
    // The check comes before the shift below so that the time fits a positive int64. One delta has
    // at most 28 bits, so the 64-bit sum cannot wrap first.
    if (events.size() >= CMIDI::kMaxRecords || ticks > kMaxTicks) return false;
    CMIDI::EVENT e{};
    e.time = static_cast<int64_t>(ticks << 32);
    unsigned char s;
    if (!r.Byte(s)) return false;
    bool last = false;
    if (s < 0x80) {
      // Running status: s is already the first data byte and the status is the last one seen.
      // After 90 3C 40 and a delta, 3C 00 means 90 3C 00.
      if (!running) return false;
      e.type = CMIDI::kChannelMessage;
      e.message[0] = running;
      e.message[1] = s;
      if (DataBytesOf(running) == 2 && !r.Byte(e.message[2])) return false;
    } else if (s < kSysExStatus) {
      running = s;
      e.type = CMIDI::kChannelMessage;
      e.message[0] = s;
      if (!r.Read(e.message + 1, static_cast<size_t>(DataBytesOf(s)))) return false;
    } else if (s == kSysExStatus) {
      uint32_t n;
      if (!r.VarLen(n) || n > CMIDI::kMaxSysExData) return false;
      e.type = CMIDI::kSysEx;
      e.message[0] = s;
      if (!r.Read(e.message + 1, n)) return false;
      e.sendLength = static_cast<int32_t>(n + 1);
    } else if (s == kMetaStatus) {
      unsigned char t;
      uint32_t n;
      SMFREADER body;
      if (!r.Byte(t) || !r.VarLen(n) || !r.Sub(n, body)) return false;
      e.type = CMIDI::kOtherMeta;
      if (t == kMetaTempo) {
        unsigned char b[3];
        if (n != 3 || !body.Read(b, 3)) return false;
        const uint32_t tempo = static_cast<uint32_t>(b[0]) << 16 | static_cast<uint32_t>(b[1]) << 8 | b[2];
        if (!tempo) return false;
        e.type = CMIDI::kTempo;
        e.step = CMIDI::StepOf(division, tempo);
      } else if (t == kMetaEndOfTrack) {
        // The only way to succeed: a chunk that runs out before its End of Track event fails at a
        // later read. Bytes after the event are ignored.
        last = true;
      }
    } else {
      return false;
    }
    events.push_back(e);
    if (last) return true;
    if (!r.VarLen(delta)) return false;
    ticks += delta;
  }
}

void TimerProc(void* user) { static_cast<CMIDI*>(user)->Tick(); }

}  // namespace

CMIDI::CMIDI() { InitializeCriticalSection(&m_Lock); }

CMIDI::~CMIDI()
{
  Close();
  DeleteCriticalSection(&m_Lock);
}

// Computes division * 1000 / tempo, shifted up before dividing to keep the fraction: 480 at tempo
// 500000 gives 0.96 ticks a millisecond, stored as 4123168604. The shifted product takes at most
// 58 bits, so it cannot overflow.
int64_t CMIDI::StepOf(uint16_t division, uint32_t tempo)
{
  if (!tempo) return 0;
  return static_cast<int64_t>((static_cast<uint64_t>(division) * 1000u << 32) / tempo);
}

bool CMIDI::OpenDevice()
{
  LOCK l(*this);
  if (m_Device) return false;
  void* device = nullptr;
  m_OpenResult = g_MidiOutPort->Open(&device);
  m_Device = m_OpenResult == 0 ? device : nullptr;
  return m_Device != nullptr;
}

void CMIDI::FreeSong()
{
  m_Tracks.clear();
  m_Format = 0;
  m_Division = 0;
}

bool CMIDI::Load(const char* name, const char* pack, const PACK_ENTRY* entry)
{
  // Stop comes before the lock: it waits for a running tick, and that tick could not finish while
  // this thread held the lock.
  Stop();
  LOCK l(*this);
  FreeSong();
  CFILE file;
  if (!file.Load(name, pack, -1, entry, true)) return false;
  return Parse(file.GetData(), file.GetDataSize());
}

bool CMIDI::Parse(const unsigned char* data, int size)
{
  LOCK l(*this);
  FreeSong();
  if (!data || size <= 0) return false;
  SMFREADER r{data, data + size};
  uint32_t id, length;
  uint16_t format, count, division;
  if (!r.U32(id) || !r.U32(length) || !r.U16(format) || !r.U16(count) || !r.U16(division)) return false;
  if (id != Tag("MThd") || format > 1 || count == 0 || count > kMaxTracks || (division & 0x8000) || division == 0)
    return false;
  std::vector<TRACK> tracks(count);
  for (TRACK& t : tracks) {
    SMFREADER chunk;
    if (!r.U32(id) || !r.U32(length) || id != Tag("MTrk") || !r.Sub(length, chunk)) return false;
    if (!ParseTrack(chunk, division, t.events)) return false;
    t.events.shrink_to_fit();
  }
  m_Tracks.swap(tracks);
  m_Format = format;
  m_Division = division;
  return true;
}

// Needs an open device, a nonzero period and no timer running. Holding the lock across Start makes
// an early first tick wait until m_Timer is set; otherwise it would take itself for stopped.
bool CMIDI::Play(uint32_t periodMs)
{
  LOCK l(*this);
  if (!m_Device || m_Timer || !periodMs) return false;
  m_Period = periodMs;
  m_Steps = 0;
  m_Step = StepOf(m_Division, kDefaultTempo);
  m_State = kPlaying;
  m_Timer = g_SoundTimers->Start(periodMs, TimerProc, this);
  if (!m_Timer) {
    m_State = kStopped;
    return false;
  }
  return true;
}

bool CMIDI::PlayLoop(uint32_t periodMs)
{
  LOCK l(*this);
  // Play re-enters the lock already held here, and it stays held until kLooping is set, so no tick
  // can reach the end of a short song before it knows to loop.
  if (!Play(periodMs)) return false;
  m_State |= kLooping;
  return true;
}

void CMIDI::EndTimer()
{
  uint32_t id;
  {
    LOCK l(*this);
    id = m_Timer;
    m_Timer = 0;
  }
  // From another thread this waits for a tick that runs (it sees the id gone and does nothing);
  // from the tick itself it only keeps the next ones away.
  if (id) g_SoundTimers->Kill(id);
}

void CMIDI::Rewind()
{
  m_Position = 0;
  for (TRACK& t : m_Tracks) t.current = 0;
}

bool CMIDI::Stop()
{
  {
    LOCK l(*this);
    if (!m_Timer) return false;
  }
  EndTimer();
  LOCK l(*this);
  Rewind();
  m_State = kStopped;
  AllNotesOff();
  return true;
}

bool CMIDI::SendLong(const unsigned char* bytes, uint32_t length)
{
  return g_MidiOutPort->Long(m_Device, bytes, length) == 0;
}

bool CMIDI::Send(const EVENT& e)
{
  switch (e.type) {
    case kChannelMessage:
      // Status lowest, then the data: 90 3C 40 becomes 0x00403C90. A message with one data byte
      // has 0 in the third place, as its event was zeroed.
      return g_MidiOutPort->Short(m_Device, static_cast<uint32_t>(e.message[0]) |
                                                static_cast<uint32_t>(e.message[1]) << 8 |
                                                static_cast<uint32_t>(e.message[2]) << 16) == 0;
    case kSysEx: return SendLong(e.message, static_cast<uint32_t>(e.sendLength));
    case kTempo: m_Step = e.step; return true;
    default: return true;
  }
}

bool CMIDI::AllNotesOff()
{
  LOCK l(*this);
  if (!m_Device) return false;
  for (uint32_t channel = 0; channel < 16; ++channel) {
    g_MidiOutPort->Short(m_Device, (kControlChange + channel) | static_cast<uint32_t>(kAllNotesOff) << 8);
  }
  return true;
}

bool CMIDI::SendSysExHex(const char* text)
{
  LOCK l(*this);
  if (!m_Device || !text) return false;
  const size_t n = std::strlen(text);
  if (n > kMaxHexChars) return false;
  unsigned char bytes[kMaxSysExData] = {};
  uint32_t count = 0;
  // Two digits make a byte and an odd last digit is dropped, so even 65 characters give 32 bytes,
  // the size of the array.
  for (size_t i = 0; i + 1 < n; i += 2) {
    bytes[count++] = static_cast<unsigned char>(HexDigitValue(text[i]) << 4 | (HexDigitValue(text[i + 1]) & 0x0F));
  }
  SendLong(bytes, count);
  return true;
}

bool CMIDI::SetMasterVolume(int volume)
{
  LOCK l(*this);
  if (!m_Device) return false;
  const unsigned char v = static_cast<unsigned char>(volume < 0 ? 0 : volume > 127 ? 127 : volume);
  const unsigned char bytes[8] = {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, v, 0xF7};
  SendLong(bytes, sizeof bytes);
  return true;
}

void CMIDI::Close()
{
  Stop();
  LOCK l(*this);
  if (m_Device) g_MidiOutPort->Close(m_Device);
  m_Device = nullptr;
  m_OpenResult = 0;
  FreeSong();
  m_Step = m_Position = m_Steps = 0;
  m_Period = 0;
  m_State = 0;
}

void CMIDI::Tick()
{
  LOCK l(*this);
  if (!m_Timer) return;  // stopped while this tick waited for the lock
  bool ended = true;
  // Events are sent before the position moves. Each track handles at most one record a step: the
  // empty record that opens its list takes the first step, and three events of the same time take
  // three steps.
  for (uint32_t s = 0; s < m_Period; ++s) {
    for (TRACK& t : m_Tracks) {
      if (t.current >= static_cast<int32_t>(t.events.size())) continue;
      ended = false;
      const EVENT& e = t.events[static_cast<size_t>(t.current)];
      if (m_Position >= e.time) {
        Send(e);
        ++t.current;
      }
    }
    m_Position = m_Position > std::numeric_limits<int64_t>::max() - m_Step ? std::numeric_limits<int64_t>::max()
                                                                           : m_Position + m_Step;
    ++m_Steps;
  }
  // ended stays true only when no step of this tick found an event left, so the end is acted on in
  // the tick after the last event.
  if (!ended) return;
  if (m_State & kLooping) {
    Rewind();
    // The song's tempo events may have changed m_Step; the next pass must begin at the default, as
    // the first did.
    m_Step = StepOf(m_Division, kDefaultTempo);
    return;
  }
  // The lock is held here without a deadlock: the critical section can be re-entered, and killing
  // the timer from its own tick does not wait.
  Stop();
}
