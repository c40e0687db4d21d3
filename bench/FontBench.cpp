// Glyph-quad text: a 400-character Japanese message drawn through CSPRITEFONT2 with its glyph
// cache warm, against the same quads drawn from one prepared vertex array with one
// DrawIndexedPrimitiveUP, in the same run. Prints the first (cold) draw, the warm draw, the
// prepared draw and the ratio warm / prepared (target: at most 1.5).
#include <windows.h>
#include <d3d9.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "BenchClock.h"
#include "TestWindow.h"
#include "graphics/cDgraphics.h"
#include "graphics/font/cSpriteFont2.h"
#undef DrawText

namespace {

// Waits until the device has done everything asked of it so far.
void Finish(IDirect3DDevice9* device)
{
  IDirect3DQuery9* query = nullptr;
  if (FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &query))) return;
  query->Issue(D3DISSUE_END);
  while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) {}
  query->Release();
}

// 400 characters of a message, 20 to a line.
std::string Message()
{
  const char* text =
      "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
      "ニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。しかもあとで"
      "聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。この書生というのは時々我々を捕えて"
      "煮て食うという話である。しかしその当時は何という考もなかったから別段恐しいとも思わなかった。";
  std::string message;
  int count = 0;
  for (const char* p = text; count < 400; p += 2) {
    if (!*p) p = text;
    message.append(p, 2);
    if (++count % 20 == 0 && count < 400) message += '\n';
  }
  return message;
}

}  // namespace

int main()
{
  HWND window = lumentest::MakeWindow(640, 480, WS_OVERLAPPED | WS_CAPTION, "font bench");
  CDGRAPHICS device;
  if (!window || !device.Create(window, 640, 480, 32, DGFLAG_ENGINE, 60)) {
    std::printf("no device (error %d)\n", device.GetError());
    return 2;
  }
  IDirect3DDevice9* d3d = device.GetDevice();
  const std::string message = Message();
  const int rounds = 7, drawsPerRound = 50;
  double cold, warm = 1e9, prepared = 1e9;
  {
    CSPRITEFONT2 font;
    if (!device.CreateSpriteFont2(&font, "ＭＳ ゴシック", 24, FW_NORMAL, false)) {
      std::printf("no font (error %d)\n", device.GetError());
      return 2;
    }
    font.SetTranslation(0, 0);

    // Cold: every glyph rendered into the cache first.
    device.BeginScene();
    double t0 = Now();
    const bool drawn = font.DrawText(message.c_str(), true);
    Finish(d3d);
    cold = Now() - t0;
    device.EndScene();
    if (!drawn) {
      std::printf("draw failed (error %d)\n", font.GetError());
      return 2;
    }
    // What the font sent, kept for the prepared draw.
    const int vertices = font.GetVertexCount(), indices = font.GetIndexCount();
    const std::vector<TLVERTEX> vertexCopy(font.GetVertices(), font.GetVertices() + vertices);
    const std::vector<unsigned short> indexCopy(font.GetIndices(), font.GetIndices() + indices);
    IDirect3DTexture9* texture = font.GetCurrentFontTexture()->m_Texture.GetInterface();

    for (int round = 0; round < rounds; ++round) {
      // Alternate the two so that neither profits alone from warm caches.
      device.BeginScene();
      t0 = Now();
      for (int i = 0; i < drawsPerRound; ++i) font.DrawText(message.c_str(), true);
      Finish(d3d);
      warm = std::min(warm, (Now() - t0) / drawsPerRound);
      device.EndScene();

      device.BeginScene();
      t0 = Now();
      for (int i = 0; i < drawsPerRound; ++i) {
        // The states the font's batch leaves are the ones this draw needs; only the texture and
        // the vertex format are set again, as the font does.
        d3d->SetTexture(0, texture);
        d3d->SetFVF(TLVERTEX::GetFVF());
        d3d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertices, vertices / 4 * 2, indexCopy.data(), D3DFMT_INDEX16,
                                    vertexCopy.data(), sizeof(TLVERTEX));
        d3d->SetTexture(0, nullptr);
      }
      Finish(d3d);
      prepared = std::min(prepared, (Now() - t0) / drawsPerRound);
      device.EndScene();
    }
  }
  std::printf("glyph_quad_cold_us %.1f\n", cold * 1e6);
  std::printf("glyph_quad_warm_us %.1f\n", warm * 1e6);
  std::printf("prepared_draw_us %.1f\n", prepared * 1e6);
  std::printf("glyph-quad warm / prepared draw: %.2f (target <= 1.5)\n", warm / prepared);
  device.Release();
  DestroyWindow(window);
  return 0;
}
