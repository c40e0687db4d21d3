// The software effects on a 640 x 480 screen of 32-bit pixels: each common type through the fast
// routines and through the generic loop alone, in the same run. Prints milliseconds per full
// screen for both and the ratio.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "graphics/cBitmap.h"
#include "graphics/gdi/cEffect.h"

namespace {

double Now()
{
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Milliseconds of the best of the runs of one screen-sized draw.
double Best(CBITMAP& dest, CBITMAP& source, int type, const CRECT& sourceRect)
{
  double best = 1e30;
  for (int run = 0; run < 15; ++run) {
    dest.Lock(CRECT());
    source.Lock(sourceRect);
    CEFFECT e;
    e.SetBuffers(&dest.GetPixelBuffer(), &source.GetPixelBuffer());
    e.SetColor(0xC0FF8040);
    const double start = Now();
    e.Run(type);
    best = std::min(best, Now() - start);
    source.Unlock();
    dest.Unlock();
  }
  return best;
}

}  // namespace

int main()
{
  CEFFECT::Initialize();
  const bool fast = CEFFECT::HasFastRoutines();
  CBITMAP screen, picture;
  screen.Create(640, 480, 32, 0);
  picture.Create(640, 480, 32, 0);
  unsigned char* p = picture.GetBits();
  for (size_t i = 0; i < picture.GetRowBytes(); ++i) p[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
  struct {
    const char* name;
    int type;
    CRECT source;
  } const cases[] = {
      {"alpha", CEFFECT::TYPE_ALPHA, CRECT()},
      {"tint_fade", CEFFECT::TYPE_TINT_FADE, CRECT()},
      {"copy", CEFFECT::TYPE_COPY, CRECT()},
      {"copy_scaled", CEFFECT::TYPE_COPY, CRECT(0, 0, 320, 240)},
      {"uniform_alpha_scaled", CEFFECT::TYPE_UNIFORM_ALPHA, CRECT(0, 0, 320, 240)},
      {"fill", CEFFECT::TYPE_FILL, CRECT()},
  };
  for (const auto& c : cases) {
    CEFFECT::SetFastRoutines(fast);
    const double fastMs = Best(screen, picture, c.type, c.source);
    CEFFECT::SetFastRoutines(false);
    const double genericMs = Best(screen, picture, c.type, c.source);
    std::printf("%-22s fast %7.3f ms  generic %7.3f ms  generic/fast %.1f\n", c.name, fastMs, genericMs,
                genericMs / fastMs);
  }
  return 0;
}
