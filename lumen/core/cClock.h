// The millisecond clock of the high-resolution counter.
#pragma once

// Milliseconds since an arbitrary origin, with fractions.
double GetPerformanceMilliseconds();
