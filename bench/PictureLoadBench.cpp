// A picture from a pack archive into a texture, against decoding the same bytes with the bare
// decoder library into memory, in the same run: a 640 x 480 PNG and a 1280 x 720 JPEG.
// Prints the time of each side and the ratio (target: at most 1.5). The JPEG's texture level is
// 2048 x 1024: the load is also measured against the bare decoder writing into a texture of that
// level size, made and locked as the device makes and locks it (the platform's own limit;
// target: at most 1.2).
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

// The bare decoder into level 0 of a texture of the level size the device gives the picture:
// made with a full chain in the managed pool and locked over the picture, as the loader does.
// decode false: the texture made, locked and unlocked only, to show what the level itself costs.
bool DecodeIntoLevel(CDGRAPHICS& device, const Bytes& file, int width, int height, bool decode = true)
{
  DWORD levelWidth = 0, levelHeight = 0;
  TextureLevelSize(device.GetCaps().TextureCaps, width, height, levelWidth, levelHeight);
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(device.GetDevice()->CreateTexture(levelWidth, levelHeight, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                               &texture, nullptr)))
    return false;
  D3DLOCKED_RECT locked{};
  const RECT area{0, 0, width, height};
  bool decoded = false;
  if (SUCCEEDED(texture->LockRect(0, &locked, &area, D3DLOCK_NOSYSLOCK))) {
    decoded = !decode || DecodeJpegTo(file, [&](int w, int h, int& pitch) {
      return w == width && h == height ? (pitch = locked.Pitch, static_cast<unsigned char*>(locked.pBits)) : nullptr;
    });
    texture->UnlockRect(0);
  }
  texture->Release();
  return decoded;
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
  const Case cases[] = {{"png_640x480", "photo.png", &png, DecodePng},
                        {"jpeg_1280x720", "photo.jpg", &jpeg, DecodeJpeg}};
  const int runs = 15;
  int status = 0;
  for (const Case& c : cases) {
    const bool jpegCase = c.decode == DecodeJpeg;
    double bestLoad = 1e9, bestBare = 1e9, bestLevel = 1e9, bestLock = 1e9;
    for (int run = 0; run < runs; ++run) {
      // Alternate the sides so that none profits from the others' warm caches alone.
      double t0 = Now();
      {
        CTEXTURE texture;
        if (!device.LoadTexture(&texture, c.member, pack.c_str(), nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8)) {
          std::printf("load failed (error %d)\n", device.GetError());
          return 2;
        }
      }
      bestLoad = std::min(bestLoad, Now() - t0);
      t0 = Now();
      Picture decoded;
      if (!c.decode(*c.bytes, decoded)) return 2;
      bestBare = std::min(bestBare, Now() - t0);
      if (jpegCase) {
        t0 = Now();
        if (!DecodeIntoLevel(device, *c.bytes, decoded.width, decoded.height)) return 2;
        bestLevel = std::min(bestLevel, Now() - t0);
        t0 = Now();
        if (!DecodeIntoLevel(device, *c.bytes, decoded.width, decoded.height, false)) return 2;
        bestLock = std::min(bestLock, Now() - t0);
      }
    }
    const double ratio = bestLoad / bestBare;
    std::printf("%s: texture %.2f ms, bare decoder %.2f ms\n", c.name, bestLoad * 1000, bestBare * 1000);
    std::printf("picture load %s / bare decoder: %.2f (target <= 1.5)\n", c.name, ratio);
    if (jpegCase) {
      const double levelRatio = bestLoad / bestLevel;
      std::printf(
          "%s: bare decoder into a texture of the level size %.2f ms (the texture made and locked alone: %.2f ms)\n",
          c.name, bestLevel * 1000, bestLock * 1000);
      std::printf("picture load %s / bare decoder into a level-sized texture: %.2f (target <= 1.2)\n", c.name,
                  levelRatio);
      if (levelRatio > 1.2) status = 1;
    }
  }
  device.Release();
  DestroyWindow(window);
  return status;
}
