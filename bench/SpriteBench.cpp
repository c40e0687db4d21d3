// 1,000 textured sprites a frame with blend preset 10, against a bare loop that draws the same
// quads with DrawPrimitiveUP on the same device, in the same run. Prints the time per frame of
// each and the ratio (target: at most 1.2).
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <vector>
#include "BenchClock.h"
#include "GameWriter.h"
#include "PictureFiles.h"
#include "TestWindow.h"
#include "graphics/cDgraphics.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "graphics/gdi/cEffect.h"

using namespace halvotest;

namespace {

const int kSprites = 1000;
const int kSize = 32;

float X(int i) { return static_cast<float>((i * 37) % (640 - kSize)); }
float Y(int i) { return static_cast<float>((i * 53) % (480 - kSize)); }

// Waits until the device has drawn everything asked of it.
void Finish(IDirect3DDevice9* device)
{
  IDirect3DQuery9* query = nullptr;
  if (FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &query))) return;
  query->Issue(D3DISSUE_END);
  while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) {}
  query->Release();
}

}  // namespace

int main()
{
  CEFFECT::Initialize();
  HWND window = lumentest::MakeWindow(640, 480, WS_OVERLAPPED | WS_CAPTION, "sprite bench");
  CDGRAPHICS device;
  if (!window || !device.Create(window, 640, 480, 32, DGFLAG_ENGINE, 60)) {
    std::printf("no device (error %d)\n", device.GetError());
    return 2;
  }
  TempFolder dir("bench");
  const std::string file = dir / "sprite.png";
  {
    const Bytes png = PngFile(PatternPicture(kSize, kSize, true));
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 2;
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }
  CTEXTURE texture;
  if (!device.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8)) return 2;
  std::vector<CSPRITE> sprites(kSprites);
  for (int i = 0; i < kSprites; ++i) {
    CSPRITE& s = sprites[i];
    device.CreateSprite(&s);
    s.SetTexture(0, &texture);
    s.SetSizeFromTexture();
    s.SetFullTextureCoords();
    s.SetBlendPreset(BLENDPRESET_COPY);
    s.SetPosition(X(i), Y(i));
  }
  // The bare side: the same quads, already placed, with the same states set once.
  std::vector<TLVERTEX> quads(4 * kSprites);
  for (int i = 0; i < kSprites; ++i)
    for (int c = 0; c < 4; ++c) {
      TLVERTEX v = sprites[i].GetCorner(c);
      v.x += X(i) - 0.5f;
      v.y += Y(i) - 0.5f;
      quads[4 * i + c] = v;
    }
  IDirect3DDevice9* d3d = device.GetDevice();

  const int frames = 30, runs = 5;
  double bestSprites = 1e9, bestBare = 1e9;
  for (int run = 0; run < runs; ++run) {
    double t0 = Now();
    for (int f = 0; f < frames; ++f) {
      device.BeginScene();
      for (CSPRITE& s : sprites) s.Draw(0, CSPRITE::DRAW_AS_SET);
      device.EndScene();
      Finish(d3d);
    }
    bestSprites = std::min(bestSprites, (Now() - t0) / frames);

    t0 = Now();
    for (int f = 0; f < frames; ++f) {
      device.BeginScene();
      sprites[0].Apply();
      d3d->SetFVF(TLVERTEX::GetFVF());
      for (int i = 0; i < kSprites; ++i) d3d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &quads[4 * i], sizeof(TLVERTEX));
      d3d->SetTexture(0, nullptr);
      device.EndScene();
      Finish(d3d);
    }
    bestBare = std::min(bestBare, (Now() - t0) / frames);
  }
  std::printf("sprites: %.2f ms a frame, bare DrawPrimitiveUP: %.2f ms a frame\n", bestSprites * 1000, bestBare * 1000);
  std::printf("sprite drawing / bare DrawPrimitiveUP: %.2f (target <= 1.2)\n", bestSprites / bestBare);
  device.Release();
  DestroyWindow(window);
  return 0;
}
