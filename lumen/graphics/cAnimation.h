// Sprite-sheet animations carried by picture files: the "ANIMV450" trailer after the picture's
// own bytes, read into a list of frames with a cursor on the current one, stepped by time within
// a play range.
//
// Trailer (little-endian), N frames, S bytes in all:
//   S - 20 - 88 N   N frame records (ANIMEFRAMEDATA), in frame order
//   S - 20          int32 cell width      S - 16   int32 cell height
//   S - 12          int32 N               S - 8    "ANIMV450", compared without letter case
// The count is checked against the bytes before a record is read (cAnimation.cpp, one place).
#pragma once
#include <windows.h>
#include <cstdint>
#include "core/cError.h"
#include "core/cList.h"
#include "core/cRange.h"
#include "core/cRect.h"

enum {
  ANIME_TRAILER_BYTES = 20,  // cell width, cell height, count, tag
  ANIME_FRAME_BYTES = 88,
  ANIME_TEXT_BYTES = 64,
  ANIME_TAG_BYTES = 8,
};

// One frame record as the file stores it.
struct ANIMEFRAMEDATA {
  uint16_t time;      // display time in milliseconds
  uint16_t reserved;  // kept, not read
  int16_t x, y;       // draw offset
  uint16_t u, v;      // top-left of the frame's cell in the sheet
  int32_t value;      // values for the scripts
  int32_t flag;
  float real;
  char text[ANIME_TEXT_BYTES];  // always NUL-terminated once read

  ANIMEFRAMEDATA();
  // The record at p (ANIME_FRAME_BYTES bytes), field by field.
  static ANIMEFRAMEDATA FromBytes(const unsigned char* p);
};

// How a frame is drawn, derived from its record and the cell size.
struct ANIMEBLTINFO {
  int32_t x, y;
  CRECT offset;  // (x, y, x + cell width, y + cell height)
  CRECT sheet;   // (u, v, u + cell width, v + cell height)
  int32_t time;

  ANIMEBLTINFO();
};

struct CANIMEDATAS {
  ANIMEBLTINFO blt;
  ANIMEFRAMEDATA frame;
};

class CANIMATION;

// A read-only value property.
template <class T>
class CREADPROPERTY {
public:
  CREADPROPERTY() : m_Value() {}
  virtual ~CREADPROPERTY() {}
  virtual T Get() const { return m_Value; }
  void Store(const T& value) { m_Value = value; }

protected:
  T m_Value;
};
class CANIMEREADINT : public CREADPROPERTY<int> {};

// The properties answer about their animation; each holds it without owning it.
class CANIMEPROPERTY {
public:
  virtual ~CANIMEPROPERTY() {}
  virtual void Attach(CANIMATION* owner) { m_Owner = owner; }

protected:
  CANIMATION* m_Owner = nullptr;
};

class CANIMETOTALFRAME : public CANIMEPROPERTY {
public:
  int Get() const;
};

class CANIMECURRENTFRAME : public CANIMEPROPERTY {
public:
  // The cursor's index (the count at the end position); -1 when not attached.
  int Get() const;
  // Below 0 selects frame 0; at or past the count leaves the cursor at the end and answers false.
  bool Set(int index);
};

class CANIMENEXTTIME : public CANIMEPROPERTY {
public:
  // How long the current frame is shown (0 without a current frame).
  uint32_t Get() const;
};

// Frame records by index: -1 is the current frame, any other negative index frame 0. Every
// operation leaves the owner's cursor where it was.
class CANIMEFRAMEPROPERTY : public CANIMEPROPERTY {
public:
  CANIMEFRAMEPROPERTY() { m_Error.SetClassName("CANIMEFRAMEPROPERTY"); }
  bool Get(ANIMEFRAMEDATA* out, int index);
  // The record, or a shared all-zero record when there is none.
  const ANIMEFRAMEDATA* GetPointer(int index);
  // Before frame index (-1: at the end).
  bool Insert(const ANIMEFRAMEDATA* record, int index);
  bool Add(const ANIMEFRAMEDATA* record) { return Insert(record, -1); }
  bool Remove(int index);
  int GetError() const { return m_Error.GetError(); }

private:
  CERROR m_Error;
};

class CANIMEBLTINFOPROPERTY : public CANIMEPROPERTY {
public:
  CANIMEBLTINFOPROPERTY() { m_Error.SetClassName("CANIMBLTINFOPROPERTY"); }
  bool Get(ANIMEBLTINFO* out, int index);
  const ANIMEBLTINFO* GetPointer(int index);
  int GetError() const { return m_Error.GetError(); }

private:
  CERROR m_Error;
};

class CANIMATION : public CLISTTEMPLATE<CANIMEDATAS> {
public:
  enum {
    MODE_STOP_AT_END = 0x1,
    MODE_BACKWARD = 0x2,
    MODE_FIXED_TIME = 0x4,
  };
  // The millisecond clock the animation steps by (the library's clock unless a test sets another).
  typedef DWORD (*MILLISECONDCLOCK)();

  CANIMATION();
  CANIMATION(const CANIMATION&) = delete;
  CANIMATION& operator=(const CANIMATION&) = delete;
  ~CANIMATION() override;

  // No frames, stopwatch stopped, fixed time and mode 0; cell size and play range stay.
  void Clear() override;
  // The trailer at the end of size bytes of a picture; error 20 when there is none or it is
  // inconsistent (the animation stays empty).
  bool LoadFromMemory(const unsigned char* data, uint32_t size);
  bool LoadFromFile(const char* name, const char* pack = nullptr);
  // True when every frame's cell lies inside a sheet of that size; otherwise error 20 and the
  // animation is emptied. The picture's owner calls it once the picture's size is known.
  bool CheckSheet(int width, int height);
  // Starts the stopwatch on the first call; later calls step one frame once the current frame's
  // time has passed.
  void AdvanceByTime();
  void ResetStopwatch() { m_Stopwatch.SetStart(0); }
  void ResetRange();
  bool CopyFrom(CANIMATION* target);

  void SetClock(MILLISECONDCLOCK clock) { m_Clock = clock ? clock : GetMilliseconds; }
  void SetMode(uint32_t mode) { m_Mode = mode; }
  uint32_t GetMode() const { return m_Mode; }
  void SetFixedTime(uint32_t ms) { m_FixedTime = ms; }
  uint32_t GetFixedTime() const { return m_FixedTime; }
  CAREAVALUE& FirstFrame() { return m_FirstFrame; }
  CAREAVALUE& LastFrame() { return m_LastFrame; }
  const CSTOPWATCH& GetStopwatch() const { return m_Stopwatch; }
  int GetError() const { return m_Error.GetError(); }

  // The index a step would reach from index (forward or backward by the mode).
  int StepFrom(int index) const;

  CANIMEREADINT cellWidth;
  CANIMEREADINT cellHeight;
  CANIMETOTALFRAME totalFrame;
  CANIMECURRENTFRAME currentFrame;
  CANIMENEXTTIME nextTime;
  CANIMEFRAMEPROPERTY frameProperty;
  CANIMEBLTINFOPROPERTY bltInfoProperty;

private:
  bool Fail(int code)
  {
    m_Error.SetError(code);
    return false;
  }

  CSTOPWATCH m_Stopwatch;
  CERROR m_Error;
  uint32_t m_FixedTime;
  uint32_t m_Mode;
  CAREAVALUE m_FirstFrame;
  CAREAVALUE m_LastFrame;
  MILLISECONDCLOCK m_Clock;
};
