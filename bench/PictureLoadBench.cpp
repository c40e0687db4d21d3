// A picture from a pack archive into a texture, against decoding the same bytes with the bare
// decoder library into memory, in the same run: a 640 x 480 PNG and a 1280 x 720 JPEG.
// Prints the time of each side and the ratio (target: at most 1.5).
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include "BenchClock.h"
#include "GameWriter.h"
#include "PictureFiles.h"
#include "TestWindow.h"
#include "graphics/cDgraphics.h"
#include "graphics/cTexture.h"
#include "graphics/gdi/cEffect.h"

using namespace halvotest;

namespace {

// A photograph-like picture: smooth areas with some grain, so that neither codec has it easy.
Picture Photo(int width, int height)
{
  Picture p = SmoothPicture(width, height);
  unsigned seed = 12345;
  for (DWORD& c : p.pixels) {
    seed = seed * 1103515245u + 12345u;
    c ^= (seed >> 16) & 0x070707;
  }
  return p;
}

}  // namespace

int main()
{
  CEFFECT::Initialize();
  HWND window = lumentest::MakeWindow(640, 480, WS_OVERLAPPED | WS_CAPTION, "picture load bench");
  CDGRAPHICS device;
  if (!window || !device.Create(window, 640, 480, 32, DGFLAG_ENGINE, 60)) {
    std::printf("no device (error %d)\n", device.GetError());
    return 2;
  }
  TempFolder dir("bench");
  const Bytes png = PngFile(Photo(640, 480));
  const Bytes jpeg = JpegFile(Photo(1280, 720), 90);
  PackWriter members;
  members.Add("photo.png", png).Add("photo.jpg", jpeg);
  const std::string pack = dir / "pictures.pak";
  if (!members.Save(pack)) return 2;

  struct Case {
    const char* name;
    const char* member;
    const Bytes* bytes;
    bool (*decode)(const Bytes&, Picture&);
  };
  const Case cases[] = {{"png_640x480", "photo.png", &png, DecodePng}, {"jpeg_1280x720", "photo.jpg", &jpeg, DecodeJpeg}};
  const int runs = 15;
  for (const Case& c : cases) {
    double bestLoad = 1e9, bestBare = 1e9;
    for (int run = 0; run < runs; ++run) {
      // Alternate the two so that neither profits from the other's warm caches alone.
      double t0 = Now();
      CTEXTURE texture;
      if (!device.LoadTexture(&texture, c.member, pack.c_str(), nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8)) {
        std::printf("load failed (error %d)\n", device.GetError());
        return 2;
      }
      bestLoad = std::min(bestLoad, Now() - t0);
      t0 = Now();
      Picture decoded;
      if (!c.decode(*c.bytes, decoded)) return 2;
      bestBare = std::min(bestBare, Now() - t0);
    }
    const double ratio = bestLoad / bestBare;
    std::printf("%s: texture %.2f ms, bare decoder %.2f ms\n", c.name, bestLoad * 1000, bestBare * 1000);
    std::printf("picture load %s / bare decoder: %.2f (target <= 1.5)\n", c.name, ratio);
  }
  device.Release();
  DestroyWindow(window);
  return 0;
}
