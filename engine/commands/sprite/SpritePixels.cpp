/*
 * Shrinks a 32-bit image by averaging, for each destination pixel, the source pixels under it. One
 * template does the walk and the arithmetic; the two public overloads differ only in the callbacks
 * they hand it, one pair going through locked buffers and the other through plain arrays.
 */
#include "commands/sprite/SpritePixels.h"
#include <cstring>
#include "graphics/cPixelBuffer.h"

namespace {

template <class READ, class WRITE>
void Reduce(int dw, int dh, int sw, int sh, READ read, WRITE write)
{
  const float kx = static_cast<float>(sw) / static_cast<float>(dw);
  const float ky = static_cast<float>(sh) / static_cast<float>(dh);
  float fy = 0.0f;
  for (int j = 0; j < dh; ++j, fy += ky) {
    float fx = 0.0f;
    for (int i = 0; i < dw; ++i, fx += kx) {
      uint32_t sum[4] = {0, 0, 0, 0};
      uint32_t count = 0;
      for (float v = fy; v < sh && v < fy + ky; v += 1.0f) {
        // With sw 10 and dw 4, kx is 2.5: destination column 0 reads source columns 0, 1, 2 and
        // column 1 reads 2, 3, 4, so neighbouring boxes can share a column.
        for (float u = fx; u < sw && u < fx + kx; u += 1.0f) {
          const uint32_t p = read(static_cast<int>(u), static_cast<int>(v));
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFFu;
          ++count;
        }
      }
      uint32_t out = 0;
      if (count)
        for (int c = 0; c < 4; ++c) out |= (sum[c] / count) << (8 * c);
      write(i, j, out);
    }
  }
}

}  // namespace

void ReduceByBoxAverage(CPIXELBUFFER& destination, int dw, int dh, CPIXELBUFFER& source, int sw, int sh)
{
  Reduce(
      dw, dh, sw, sh,
      [&](int u, int v) {
        uint32_t p = 0;
        // A null address leaves p at 0, and that pixel still counts in the mean.
        if (const unsigned char* at = source.GetPixelAddress(u, v, true)) std::memcpy(&p, at, sizeof p);
        return p;
      },
      [&](int i, int j, uint32_t p) {
        if (unsigned char* at = destination.GetPixelAddress(i, j, true)) std::memcpy(at, &p, sizeof p);
      });
}

void ReduceByBoxAverage(uint32_t* destination, int dw, int dh, const uint32_t* source, int sw, int sh)
{
  Reduce(
      dw, dh, sw, sh, [&](int u, int v) { return source[static_cast<size_t>(v) * sw + u]; },
      [&](int i, int j, uint32_t p) { destination[static_cast<size_t>(j) * dw + i] = p; });
}
