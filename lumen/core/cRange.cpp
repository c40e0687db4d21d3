/*
 * Steps and limits int and float ranges, measures elapsed milliseconds and checks integers against
 * fixed bounds. Stepping works out a candidate, sends it through Clamped or Wrapped and stores the
 * answer in value, while Set stores its arguments unchecked. Stopwatches read one shared clock
 * pointer through GetMilliseconds, so a replaced source also reaches those already started.
 */
#include "core/cRange.h"
#include <mmsystem.h>

namespace {

// v below lo gives lo, above hi gives hi; the wrap gives the other end instead.
template <class V, class T>
T ClampInto(V v, T lo, T hi)
{
  // The cast to T comes last, when a 64-bit v is known to lie within lo and hi. A NaN fails both
  // comparisons and is returned as it is.
  return v < lo ? lo : v > hi ? hi : T(v);
}
template <class V, class T>
T WrapInto(V v, T lo, T hi)
{
  return v < lo ? hi : v > hi ? lo : T(v);
}

}  // namespace

int32_t CINTRANGE::Clamped(int64_t v) const { return ClampInto(v, minimum, maximum); }
int32_t CINTRANGE::Wrapped(int64_t v) const { return WrapInto(v, minimum, maximum); }

CINTRANGE& CINTRANGE::Set(int32_t min, int32_t max, int32_t stepSize, int32_t v)
{
  minimum = min;
  maximum = max;
  step = stepSize;
  value = v;
  return *this;
}

CINTRANGE& CINTRANGE::SetClamped(int32_t min, int32_t max, int32_t stepSize, int32_t v)
{
  return Set(min, max, stepSize, v).Clamp();
}

int32_t CINTRANGE::SetValue(int32_t v) { return value = Clamped(v); }
int32_t CINTRANGE::StepUp() { return value = Clamped(int64_t(value) + step); }
int32_t CINTRANGE::StepDown() { return value = Clamped(int64_t(value) - step); }
// In 0..3 with step 2, a value of 2 becomes 4 and lands on 0.
int32_t CINTRANGE::StepUpWrap() { return value = Wrapped(int64_t(value) + step); }
int32_t CINTRANGE::StepDownWrap() { return value = Wrapped(int64_t(value) - step); }

CINTRANGE& CINTRANGE::Clamp()
{
  value = Clamped(value);
  return *this;
}

// In 0..9 a stored 12 becomes 0 and -1 becomes 9, where Clamp would give 9 and 0.
int32_t CINTRANGE::Normalise() { return value = Wrapped(value); }

float CFLOATRANGE::Clamped(float v) const { return ClampInto(v, minimum, maximum); }
float CFLOATRANGE::Wrapped(float v) const { return WrapInto(v, minimum, maximum); }

CFLOATRANGE& CFLOATRANGE::Set(float min, float max, float stepSize, float v)
{
  SetRange(min, max, stepSize);
  value = v;
  return *this;
}

CFLOATRANGE& CFLOATRANGE::SetRange(float min, float max, float stepSize)
{
  minimum = min;
  maximum = max;
  step = stepSize;
  return *this;
}

CFLOATRANGE& CFLOATRANGE::SetClamped(float min, float max, float stepSize, float v)
{
  Set(min, max, stepSize, v);
  value = Clamped(value);
  return *this;
}

float CFLOATRANGE::SetValue(float v) { return value = Clamped(v); }
float CFLOATRANGE::StepUp() { return value = Clamped(value + step); }
float CFLOATRANGE::StepDown() { return value = Clamped(value - step); }
float CFLOATRANGE::StepUpWrap() { return value = Wrapped(value + step); }

namespace {
MILLISECONDSOURCE g_MillisecondSource = nullptr;
}

void SetMillisecondSource(MILLISECONDSOURCE source) { g_MillisecondSource = source; }
DWORD GetMilliseconds() { return g_MillisecondSource ? g_MillisecondSource() : timeGetTime(); }

unsigned CSTOPWATCH::Start() { return m_start = GetMilliseconds(); }
// A start of 0xFFFFFFF0 read at 0x10 gives 0x20, that is 32 ms.
unsigned CSTOPWATCH::Elapsed() const { return GetMilliseconds() - m_start; }
bool CSTOPWATCH::HasElapsed(unsigned ms) const { return HasElapsedAt(GetMilliseconds(), ms); }

CAREAVALUE& CAREAVALUE::Set(int32_t v, int32_t min, int32_t max, bool quietFlag)
{
  value = v;
  minimum = min;
  maximum = max;
  quiet = quietFlag;
  return *this;
}

bool CAREAVALUE::Assign(int32_t v)
{
  // With minimum above maximum no value passes.
  if (v >= minimum && v <= maximum) {
    value = v;
    return true;
  }
  if (!quiet) OutputDebugStringA("CAREAVALUE(ERR)...Area over\n");
  return false;
}
