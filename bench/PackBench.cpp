// Loading a large "ZLC3" member from a pack archive against plain zlib uncompress of the same
// stream, in the same run. Both sides allocate their output buffer per run, as a loader does.
// Prints the throughput of each and the ratio (target: at least 0.9).
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <zlib.h>
#include "BenchClock.h"
#include "GameWriter.h"
#include "system/cPack.h"

using namespace halvotest;

int main(int argc, char** argv)
{
  const size_t size = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 32) << 20;
  const int runs = 7;
  TempFolder dir("bench");
  const Bytes picture = PictureLikeBytes(size, 5);
  const Bytes member = Zlc3(picture, 6);
  const std::string pack = dir / "bench.pak";
  PackWriter w;
  for (int i = 0; i < 200; ++i) w.Add("small" + std::to_string(i) + ".png", "little");
  if (!w.AddCompressed("big.png", picture).Save(pack)) {
    std::printf("cannot write %s\n", pack.c_str());
    return 2;
  }

  double bestLoad = 1e9, bestPlain = 1e9;
  for (int run = 0; run < runs; ++run) {
    // Alternate the two so that neither profits from the other's warm caches alone.
    double t0 = Now();
    CFILE f;
    if (!f.LoadByName(pack.c_str(), "big.png", true) || f.GetDataSize() != static_cast<int>(size)) {
      std::printf("load failed (error %d)\n", f.GetError());
      return 2;
    }
    f.Free();
    bestLoad = std::min(bestLoad, Now() - t0);

    t0 = Now();
    Bytef* out = static_cast<Bytef*>(std::malloc(size));
    uLongf outLength = size;
    int r = uncompress(out, &outLength, reinterpret_cast<const Bytef*>(member.data()) + 8,
                       static_cast<uLong>(member.size() - 8));
    std::free(out);
    bestPlain = std::min(bestPlain, Now() - t0);
    if (r != Z_OK || outLength != size) {
      std::printf("uncompress failed (%d)\n", r);
      return 2;
    }
  }

  const double mb = static_cast<double>(size) / (1 << 20);
  const double ratio = bestPlain / bestLoad;
  std::printf("ZLC3 member: %.0f MB inflated from %.1f MB stored\n", mb, member.size() / double(1 << 20));
  std::printf("CFILE::LoadByName with expansion: %8.1f MB/s (%.1f ms)\n", mb / bestLoad, bestLoad * 1000);
  std::printf("plain zlib uncompress:            %8.1f MB/s (%.1f ms)\n", mb / bestPlain, bestPlain * 1000);
  std::printf("ratio: %.3f (target >= 0.9) %s\n", ratio, ratio >= 0.9 ? "ok" : "BELOW TARGET");
  return ratio >= 0.9 ? 0 : 1;
}
