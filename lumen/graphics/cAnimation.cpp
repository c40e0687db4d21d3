/*
 * Loads frame animations from a byte block, keeps them as a list of nodes and steps a cursor
 * through them by the clock. Loading checks the trailer at the end of the block, decodes the
 * records in front of it and hands them to frameProperty, which adds the blit rectangles and
 * stores the node. The property objects hold no frames; they reach the list through the owner
 * attached in the constructor, borrowing its cursor and restoring it. AdvanceByTime then moves
 * that same cursor within the play range, using nextTime for the wait and StepFrom for the target.
 */
#include "graphics/cAnimation.h"
#include <cstring>
#include "system/cFile.h"
#include "system/cPack.h"
#include "core/cTextUtil.h"

namespace {

// Builds the value from single bytes, low byte first, so p needs no alignment: 34 12 gives 0x1234.
uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

const char kTag[] = "ANIMV450";

// The one case-folding comparison of names; the tag is the left side, so nothing past the
// trailer's last byte is looked at.
bool TagMatches(const unsigned char* p)
{
  return CompareNoCaseN(kTag, reinterpret_cast<const char*>(p), ANIME_TAG_BYTES) == 0;
}

// Every number of a trailer passes this before a record is read: where the N records begin, or
// false when the bytes hold no consistent trailer.
bool TrailerFits(uint32_t size, int32_t count, int32_t cellWidth, int32_t cellHeight, uint32_t& first)
{
  if (count < 0 || cellWidth <= 0 || cellHeight <= 0) return false;
  // The sum is made in 64 bits because a large count from the file could wrap a 32-bit product and
  // pass the size test.
  const uint64_t needed = ANIME_TRAILER_BYTES + static_cast<uint64_t>(ANIME_FRAME_BYTES) * static_cast<uint64_t>(count);
  if (needed > size) return false;
  // Records are located backwards from the end, so bytes in front of the first record are
  // tolerated.
  first = static_cast<uint32_t>(size - needed);
  return true;
}

// A step of the cursor within the play range [first, last] of a list of count frames.
int Stepped(int index, int count, int first, int last, uint32_t mode)
{
  // With range [2, 5] of 10 frames, a forward step from 5 gives 2, or stays at 5 when stopping; a
  // backward step from 2 gives 5, or stays at 2. A cursor outside the range on the near side walks
  // into it one frame at a time: forward from 0 gives 1.
  const bool stop = (mode & CANIMATION::MODE_STOP_AT_END) != 0;
  if (mode & CANIMATION::MODE_BACKWARD) {
    const int to = index - 1;
    if (to < 0 || to < first) return stop ? first : std::min(last, count - 1);
    return to;
  }
  const int to = index + 1;
  if (to >= count || to > last) return stop ? std::min(last, count - 1) : std::max(first, 0);
  return to;
}

}  // namespace

ANIMEFRAMEDATA::ANIMEFRAMEDATA() : time(0), reserved(0), x(0), y(0), u(0), v(0), value(0), flag(0), real(0.0f), text{}
{
}

ANIMEFRAMEDATA ANIMEFRAMEDATA::FromBytes(const unsigned char* p)
{
  ANIMEFRAMEDATA f;
  f.time = ReadU16(p);
  f.reserved = ReadU16(p + 2);
  // x and y are signed, so FFFF reads as -1, while u and v are taken without a sign.
  f.x = static_cast<int16_t>(ReadU16(p + 4));
  f.y = static_cast<int16_t>(ReadU16(p + 6));
  f.u = ReadU16(p + 8);
  f.v = ReadU16(p + 10);
  f.value = ReadInt32LE(p + 12);
  f.flag = ReadInt32LE(p + 16);
  const int bits = ReadInt32LE(p + 20);
  // Copies the bit pattern into the float; an assignment would convert the integer's value
  // instead.
  std::memcpy(&f.real, &bits, sizeof f.real);
  std::memcpy(f.text, p + 24, ANIME_TEXT_BYTES);
  f.text[ANIME_TEXT_BYTES - 1] = 0;  // a text that fills its field is cut before its last byte
  return f;
}

ANIMEBLTINFO::ANIMEBLTINFO() : x(0), y(0), time(0) {}

// ---- properties ----

int CANIMETOTALFRAME::Get() const { return m_Owner ? m_Owner->GetCount() : 0; }

int CANIMECURRENTFRAME::Get() const { return m_Owner ? m_Owner->GetIndex() : -1; }

bool CANIMECURRENTFRAME::Set(int index)
{
  if (!m_Owner) return false;
  return m_Owner->MoveTo(index < 0 ? 0 : index);
}

uint32_t CANIMENEXTTIME::Get() const
{
  if (!m_Owner || m_Owner->GetCount() == 0) return 0;
  if (m_Owner->GetMode() & CANIMATION::MODE_FIXED_TIME) return m_Owner->GetFixedTime();
  int index = m_Owner->GetIndex();
  if (index >= m_Owner->GetCount()) return 0;  // no current frame
  // Playing backward waits for the time of the frame about to be shown, playing forward for that
  // of the current one. StepFrom is what AdvanceByTime moves by, so both agree on the frame.
  if (m_Owner->GetMode() & CANIMATION::MODE_BACKWARD) index = m_Owner->StepFrom(index);
  const ANIMEBLTINFO* blt = m_Owner->bltInfoProperty.GetPointer(index);
  return static_cast<uint32_t>(blt->time);
}

namespace {

// The node of index (-1: the current one, other negatives: the first) with the cursor kept.
CANIMEDATAS* NodeAt(CANIMATION& owner, int index)
{
  if (index == -1) return owner.GetCurrentPointer();
  // Push and pop must stay paired, since the caller's current frame would otherwise change by a
  // mere read.
  owner.PushCursor();
  owner.MoveTo(index < 0 ? 0 : index);
  CANIMEDATAS* node = owner.GetCurrentPointer();
  owner.PopCursor();
  return node;
}

// One half of frame index's node (its record or its blit record), with the property's error set.
template <class RECORD>
const RECORD* RecordAt(CANIMATION* owner, CERROR& error, int index, RECORD CANIMEDATAS::*half)
{
  error.SetError(CERRORCODE::ERR_NONE);
  if (!owner) {
    error.SetError(CERRORCODE::ERR_POINTER_NULL);
    return nullptr;
  }
  const CANIMEDATAS* node = NodeAt(*owner, index);
  if (!node) {
    error.SetError(CERRORCODE::ERR_AREA_CHECK);
    return nullptr;
  }
  return &(node->*half);
}

template <class RECORD>
bool CopyRecord(CANIMATION* owner, CERROR& error, int index, RECORD* out, RECORD CANIMEDATAS::*half)
{
  const RECORD* record = out ? RecordAt(owner, error, index, half) : nullptr;
  // Set after the lookup, which is skipped for a null out and so cannot reset this error.
  if (!out) error.SetError(CERRORCODE::ERR_POINTER_NULL);
  if (!record) return false;
  *out = *record;
  return true;
}

}  // namespace

bool CANIMEFRAMEPROPERTY::Get(ANIMEFRAMEDATA* out, int index)
{
  return CopyRecord(m_Owner, m_Error, index, out, &CANIMEDATAS::frame);
}

const ANIMEFRAMEDATA* CANIMEFRAMEPROPERTY::GetPointer(int index)
{
  // A failed lookup yields this shared blank record, so callers can read through the result
  // without a null test; m_Error tells the cases apart.
  static const ANIMEFRAMEDATA none;
  const ANIMEFRAMEDATA* record = RecordAt(m_Owner, m_Error, index, &CANIMEDATAS::frame);
  return record ? record : &none;
}

bool CANIMEFRAMEPROPERTY::Insert(const ANIMEFRAMEDATA* record, int index)
{
  m_Error.SetError(CERRORCODE::ERR_NONE);
  if (!m_Owner || !record) {
    m_Error.SetError(CERRORCODE::ERR_POINTER_NULL);
    return false;
  }
  CANIMEDATAS node;
  node.frame = *record;
  node.frame.text[ANIME_TEXT_BYTES - 1] = 0;
  const int w = m_Owner->cellWidth.Get(), h = m_Owner->cellHeight.Get();
  node.blt.x = record->x;
  node.blt.y = record->y;
  // Both rectangles take their size from the cell size at this moment, which is why LoadFromMemory
  // stores it before adding records. A 32 by 48 cell with u 64 and v 0 gives the sheet area 64, 0,
  // 96, 48.
  node.blt.offset = CRECT(record->x, record->y, record->x + w, record->y + h);
  node.blt.sheet = CRECT(record->u, record->v, record->u + w, record->v + h);
  node.blt.time = record->time;
  // An index outside the list, negative ones included, appends instead of failing.
  if (index < 0 || index >= m_Owner->GetCount()) {
    m_Owner->AddTail(node);
    return true;
  }
  m_Owner->PushCursor();
  m_Owner->MoveTo(index);
  m_Owner->InsertAtCursor(node);
  m_Owner->PopCursor();
  return true;
}

bool CANIMEFRAMEPROPERTY::Remove(int index)
{
  m_Error.SetError(CERRORCODE::ERR_NONE);
  if (!m_Owner) {
    m_Error.SetError(CERRORCODE::ERR_POINTER_NULL);
    return false;
  }
  if (index < 0 || index >= m_Owner->GetCount()) {
    m_Error.SetError(CERRORCODE::ERR_AREA_CHECK);
    return false;
  }
  // Must be read before MoveTo shifts the cursor.
  const bool current = m_Owner->GetIndex() == index;
  m_Owner->PushCursor();
  m_Owner->MoveTo(index);
  m_Owner->RemoveAtCursor();
  m_Owner->PopCursor();
  // When the shown frame is removed, its successor takes over the index; removing the last of 3
  // frames leaves index 2 out of range, so the first is shown.
  if (current) m_Owner->MoveTo(index < m_Owner->GetCount() ? index : 0);
  return true;
}

bool CANIMEBLTINFOPROPERTY::Get(ANIMEBLTINFO* out, int index)
{
  return CopyRecord(m_Owner, m_Error, index, out, &CANIMEDATAS::blt);
}

const ANIMEBLTINFO* CANIMEBLTINFOPROPERTY::GetPointer(int index)
{
  static const ANIMEBLTINFO none;
  const ANIMEBLTINFO* record = RecordAt(m_Owner, m_Error, index, &CANIMEDATAS::blt);
  return record ? record : &none;
}

// ---- the animation ----

CANIMATION::CANIMATION() : m_FixedTime(0), m_Mode(0), m_Clock(GetMilliseconds)
{
  totalFrame.Attach(this);
  currentFrame.Attach(this);
  nextTime.Attach(this);
  frameProperty.Attach(this);
  bltInfoProperty.Attach(this);
  Clear();
}

CANIMATION::~CANIMATION() { Clear(); }

void CANIMATION::Clear()
{
  // Loading passes through here too, so the mode and fixed time have to be set after a load, not
  // before.
  CLISTTEMPLATE<CANIMEDATAS>::Clear();
  m_Stopwatch.SetStart(0);
  m_FixedTime = 0;
  m_Mode = 0;
  m_Error.SetClassName("CANIMATION");
}

bool CANIMATION::LoadFromMemory(const unsigned char* data, uint32_t size)
{
  m_Error.SetError(CERRORCODE::ERR_NONE);
  if (!data) return Fail(CERRORCODE::ERR_POINTER_NULL);
  // A null pointer returns before this and keeps the old animation; the failures below leave it
  // empty.
  Clear();
  // The size test comes first, as the subtraction would otherwise point in front of data.
  if (size < ANIME_TRAILER_BYTES || !TagMatches(data + size - ANIME_TAG_BYTES))
    return Fail(CERRORCODE::ERR_INVALID_VALUE);
  const int32_t w = ReadInt32LE(data + size - 20);
  const int32_t h = ReadInt32LE(data + size - 16);
  const int32_t count = ReadInt32LE(data + size - 12);
  uint32_t first = 0;
  if (!TrailerFits(size, count, w, h, first)) return Fail(CERRORCODE::ERR_INVALID_VALUE);
  cellWidth.Store(w);
  cellHeight.Store(h);
  for (int32_t i = 0; i < count; ++i) {
    const ANIMEFRAMEDATA record =
        ANIMEFRAMEDATA::FromBytes(data + first + static_cast<uint32_t>(i) * ANIME_FRAME_BYTES);
    frameProperty.Add(&record);
  }
  MoveFirst();
  m_FirstFrame.Set(0, 0, count - 1, false);
  m_LastFrame.Set(0, 0, count - 1, false);
  m_Stopwatch.SetStart(0);
  ResetRange();
  return true;
}

bool CANIMATION::LoadFromFile(const char* name, const char* pack)
{
  m_Error.SetError(CERRORCODE::ERR_NONE);
  if (!name) return Fail(CERRORCODE::ERR_POINTER_NULL);
  CFILE file;
  if (!file.Load(name, pack, -1, nullptr, false) || !file.GetData()) return Fail(CERRORCODE::ERR_LOAD);
  // The file's bytes are needed only during this call, because the records are decoded into
  // copies.
  return LoadFromMemory(file.GetData(), static_cast<uint32_t>(file.GetDataSize()));
}

bool CANIMATION::CheckSheet(int width, int height)
{
  m_Error.SetError(CERRORCODE::ERR_NONE);
  for (const CANIMEDATAS& node : GetList()) {
    const CRECT& r = node.blt.sheet;
    // right and bottom are exclusive: on a sheet 256 wide, a 32-pixel cell at u 224 passes and one
    // at 225 fails.
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height) {
      Clear();
      // Clear has just emptied the list being walked, so the loop must be left at once.
      return Fail(CERRORCODE::ERR_INVALID_VALUE);
    }
  }
  return true;
}

void CANIMATION::ResetRange()
{
  const int count = GetCount();
  if (count == 0) {
    // An empty animation plays nothing: the range (0, -1), which no assignment could make.
    m_FirstFrame.value = 0;
    m_LastFrame.value = -1;
    return;
  }
  m_FirstFrame.Assign(0);
  m_LastFrame.Assign(count - 1);
}

int CANIMATION::StepFrom(int index) const
{
  return Stepped(index, GetCount(), m_FirstFrame.value, m_LastFrame.value, m_Mode);
}

void CANIMATION::AdvanceByTime()
{
  if (GetCount() == 0 || IsAtEnd()) return;  // no current frame to step from
  // The clock is read once, so the elapsed test and the new start use the same instant.
  const DWORD now = m_Clock();
  if (m_Stopwatch.GetStart() == 0) {
    m_Stopwatch.SetStart(now ? now : 1);  // 0 stands for a stopped stopwatch
    return;
  }
  if (!m_Stopwatch.HasElapsedAt(now, nextTime.Get())) return;
  MoveTo(StepFrom(GetIndex()));
  // Restarts from now rather than from the due time, so a late call moves one frame and does not
  // catch up on missed ones.
  m_Stopwatch.SetStart(now ? now : 1);
}

bool CANIMATION::CopyFrom(CANIMATION* target)
{
  m_Error.SetError(CERRORCODE::ERR_NONE);
  if (!target) return Fail(CERRORCODE::ERR_POINTER_NULL);
  if (GetCount() == 0) return Fail(CERRORCODE::ERR_ZERO);
  // The copy runs from this object into target, so a self-copy must leave before Clear wipes the
  // source.
  if (target == this) return true;
  // Clear also resets target's mode and fixed time, so it has to precede the assignments below. It
  // leaves the stopwatch stopped, and the copy's first AdvanceByTime merely starts it.
  target->Clear();
  for (const CANIMEDATAS& node : GetList()) target->AddTail(node);
  target->MoveTo(GetIndex());  // the copy shows the same frame
  target->m_FirstFrame = m_FirstFrame;
  target->m_LastFrame = m_LastFrame;
  target->m_FixedTime = m_FixedTime;
  target->m_Mode = m_Mode;
  target->cellWidth.Store(cellWidth.Get());
  target->cellHeight.Store(cellHeight.Get());
  return true;
}
