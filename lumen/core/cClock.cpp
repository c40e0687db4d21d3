/*
 * Divides the performance counter by its frequency, queried once: 5,000,000 ticks at 10,000,000
 * per second give 500.
 */
#include "core/cClock.h"
#include <windows.h>

double GetPerformanceMilliseconds()
{
  static const double frequency = [] {
    LARGE_INTEGER f;
    return QueryPerformanceFrequency(&f) && f.QuadPart ? static_cast<double>(f.QuadPart) : 1.0;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / frequency * 1000.0;
}
