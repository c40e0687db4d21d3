// Saving and loading a large skip.map (4,001 scripts, 200,008 entries) against writing and reading
// the same bytes in one call each, in the same run and through the same safe save. Prints the
// times and the two ratios (target: at most 2.0 each).
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include "BenchClock.h"
#include "GameWriter.h"
#include "presentation/Skip.h"
#include "system/cFile.h"
#include "system/cPack.h"

using namespace halvotest;

namespace {

constexpr int kScripts = 4001;
constexpr int kEntries = 200008;

SkipMapWriter LargeMap()
{
  SkipMapWriter map;
  const int each = kEntries / kScripts;
  const int longer = kEntries % kScripts;  // these scripts get one entry more
  for (int i = 0; i < kScripts; ++i) {
    std::vector<std::pair<int32_t, int32_t>> entries;
    const int n = each + (i < longer ? 1 : 0);
    for (int k = 0; k < n; ++k) entries.emplace_back(10 + k * 3, (i + k) % 3 == 0 ? 1 : 0);
    const std::string base = "scenario" + std::to_string(i);
    map.Add(base + ".spt", base + ".txt", std::move(entries));
  }
  return map;
}

}  // namespace

int main()
{
  const int runs = 15;
  TempFolder dir("skipbench");
  const Bytes bytes = LargeMap().Build();
  const std::string source = dir / "source.map", saved = dir / "saved.map", plain = dir / "plain.map";
  if (!WriteFileBytes(source, bytes)) {
    std::printf("cannot write %s\n", source.c_str());
    return 2;
  }
  CSKIPMAPLIST list;
  double bestSave = 1e9, bestPlainSave = 1e9, bestLoad = 1e9, bestPlainLoad = 1e9;
  for (int run = 0; run < runs; ++run) {
    list.Release();  // a game loads its map into an empty list, once
    double t0 = Now();
    if (!list.LoadFrom(source.c_str()) || list.GetTableCount() != kScripts) {
      std::printf("load failed\n");
      return 2;
    }
    bestLoad = std::min(bestLoad, Now() - t0);

    t0 = Now();
    CFILE in;
    if (!in.LoadFile(source.c_str(), false) || in.GetDataSize() != static_cast<int>(bytes.size())) {
      std::printf("plain read failed\n");
      return 2;
    }
    bestPlainLoad = std::min(bestPlainLoad, Now() - t0);

    t0 = Now();
    if (!list.SaveTo(saved.c_str())) {
      std::printf("save failed\n");
      return 2;
    }
    bestSave = std::min(bestSave, Now() - t0);

    t0 = Now();
    if (!CSAFESAVE::SaveFile(plain.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
      std::printf("plain save failed\n");
      return 2;
    }
    bestPlainSave = std::min(bestPlainSave, Now() - t0);
  }
  if (ReadFileBytes(saved) != bytes) {
    std::printf("the saved map differs from the one loaded\n");
    return 2;
  }
  const double saveRatio = bestSave / bestPlainSave, loadRatio = bestLoad / bestPlainLoad;
  std::printf("skip.map: %d scripts, %d entries, %.2f MB\n", kScripts, kEntries, bytes.size() / double(1 << 20));
  std::printf("CSKIPMAPLIST::SaveTo:        %7.2f ms\n", bestSave * 1000);
  std::printf("one write of the same bytes: %7.2f ms\n", bestPlainSave * 1000);
  std::printf("save ratio: %.2f (target <= 2.0) %s\n", saveRatio, saveRatio <= 2.0 ? "ok" : "ABOVE TARGET");
  std::printf("CSKIPMAPLIST::LoadFrom:      %7.2f ms\n", bestLoad * 1000);
  std::printf("one read of the same bytes:  %7.2f ms\n", bestPlainLoad * 1000);
  std::printf("load ratio: %.2f (target <= 2.0) %s\n", loadRatio, loadRatio <= 2.0 ? "ok" : "ABOVE TARGET");
  // The exit code follows the save, whose target the shutdown depends on.
  return saveRatio <= 2.0 ? 0 : 1;
}
