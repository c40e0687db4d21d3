// Ranged values, the millisecond stopwatch and small value types shared by library and engine.
#pragma once
#include <windows.h>
#include <cstdint>

// An int held within [minimum, maximum] with a step (the focus of a button group, say).
// Nothing keeps minimum <= maximum; the operations assume it.
struct CINTRANGE {
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t value = 0;
  int32_t step = 0;

  CINTRANGE& Set(int32_t min, int32_t max, int32_t stepSize, int32_t v);  // no clamping
  CINTRANGE& SetClamped(int32_t min, int32_t max, int32_t stepSize, int32_t v);
  int32_t SetValue(int32_t v);
  int32_t StepUp();
  int32_t StepDown();
  int32_t StepUpWrap();
  int32_t StepDownWrap();
  CINTRANGE& Clamp();
  int32_t Normalise();
  int32_t GetThirdWord() const { return value; }

  // Taken in 64 bits, so that a step past the int range is still past the end.
  int32_t Clamped(int64_t v) const;
  // Past either end lands exactly on the other end; the overshoot is not carried over.
  int32_t Wrapped(int64_t v) const;
};

struct CFLOATRANGE {
  float minimum = 0.0f;
  float maximum = 0.0f;
  float value = 0.0f;
  float step = 0.0f;

  CFLOATRANGE& Set(float min, float max, float stepSize, float v);  // no clamping
  CFLOATRANGE& SetRange(float min, float max, float stepSize);      // value untouched
  CFLOATRANGE& SetClamped(float min, float max, float stepSize, float v);
  float SetValue(float v);
  float SetValueAndClamp(float v) { return SetValue(v); }
  float GetValue() const { return value; }
  float StepUp();
  float StepDown();
  float StepUpWrap();
  // clamp(value - x); the record is unchanged.
  float GetClampedDifference(float x) const { return Clamped(value - x); }

  float Clamped(float v) const;
  float Wrapped(float v) const;
};

// The millisecond counter that stopwatches and timed effects read: timeGetTime, unless a test
// puts a clock of its own in (null puts timeGetTime back).
typedef DWORD (*MILLISECONDSOURCE)();
void SetMillisecondSource(MILLISECONDSOURCE source);
DWORD GetMilliseconds();

// A timeGetTime stopwatch. Differences are taken as unsigned 32-bit values, so the wrap of the
// millisecond counter after 2^32 ms does not disturb it.
class CSTOPWATCH {
public:
  CSTOPWATCH() = default;
  unsigned Start();
  unsigned Elapsed() const;
  // More than ms milliseconds since Start (exactly ms is not yet elapsed).
  bool HasElapsed(unsigned ms) const;
  bool HasElapsedAt(unsigned now, unsigned ms) const { return now - m_start > ms; }
  unsigned GetStart() const { return m_start; }
  void SetStart(unsigned start) { m_start = start; }

private:
  uint32_t m_start = 0;
};

struct CVECTOR3 {
  float x, y, z;  // left unset by the default constructor

  CVECTOR3() = default;
  CVECTOR3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}
  CVECTOR3& Set(float vx, float vy, float vz)
  {
    x = vx;
    y = vy;
    z = vz;
    return *this;
  }
};

// Sets a point to (0, 0) before it is filled by GetCursorPos or a coordinate conversion.
inline POINT& ClearPoint(POINT& point)
{
  point.x = 0;
  point.y = 0;
  return point;
}

// A one-value object whose first member is a 32-bit value (the result of the last device or
// sound call, a size): one getter and one setter serve every such class.
struct CWORDVALUE {
  int32_t word = 0;

  int32_t GetFirstWord() const { return word; }
  CWORDVALUE& SetFirstWord(int32_t v)
  {
    word = v;
    return *this;
  }
};

// An int whose assignment keeps only values in [minimum, maximum] (both ends included); an
// animation's play range is two of them.
struct CAREAVALUE {
  int32_t value = 0;
  int32_t minimum = 0;
  int32_t maximum = 0;
  bool quiet = false;  // refuse without the debugger-output line

  CAREAVALUE& Set(int32_t v, int32_t min, int32_t max, bool quietFlag);  // no check
  // Stores v and answers true when it is in range; otherwise keeps the value and answers false.
  bool Assign(int32_t v);
};
