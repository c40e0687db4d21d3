// Loading a 30-second stereo Ogg Vorbis file into a sound buffer against decoding the same file
// with libvorbisfile alone into memory, in the same run. Both sides read the file from disk and
// allocate their output per run. Prints the time of each and the ratio (target: at most 1.1).
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <vorbis/vorbisfile.h>
#include "BenchClock.h"
#include "GameWriter.h"
#include "SoundWriter.h"
#include "audio/cDSound.h"
#include "audio/cOggSound.h"
#include "system/cPack.h"

using namespace halvotest;

namespace {

// libvorbisfile alone: the file into memory, opened over it, decoded into one block.
size_t DecodeAlone(const char* path)
{
  CFILE file;
  if (!file.LoadFile(path, false)) return 0;
  COGGSOUND source;  // only its memory callbacks
  source.SetMemorySource(file.GetData(), file.GetDataSize(), false);
  OggVorbis_File vf;
  const ov_callbacks cb = {COGGSOUND::OggMemoryRead, COGGSOUND::OggMemorySeek, COGGSOUND::OggMemoryClose,
                           COGGSOUND::OggMemoryTell};
  if (ov_open_callbacks(&source, &vf, nullptr, 0, cb) != 0) return 0;
  const size_t bytes = static_cast<size_t>(ov_pcm_total(&vf, -1)) * ov_info(&vf, -1)->channels * 2;
  std::vector<char> out(bytes);
  size_t at = 0;
  int section = 0;
  while (at < bytes) {
    const long n =
        ov_read(&vf, out.data() + at, static_cast<int>(std::min<size_t>(4096, bytes - at)), 0, 2, 1, &section);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  ov_clear(&vf);
  source.ClearMemorySource();
  return at;
}

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

}  // namespace

int main()
{
  const int runs = 15;  // best of many: a loaded machine slows single runs
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ogg_bench";
  RegisterClassA(&wc);
  HWND window = CreateWindowA("ogg_bench", "ogg bench", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                              wc.hInstance, nullptr);
  CDSOUND device;
  if (!device.Create(window, CDSOUND::OPTION_SOFTWARE, nullptr)) {
    std::printf("no sound device\n");
    return 1;
  }
  TempFolder dir("bench");
  const std::string path = dir / "music.ogg";
  // Music-like content: two tones and a slow sweep, 30 seconds of 44.1 kHz stereo.
  Bytes pcm = ToneSamples16(44100 * 30, 2, 44100, 220, 6000);
  const Bytes second = ToneSamples16(44100 * 30, 2, 44100, 331, 4000);
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    const int v =
        Sample16(pcm, i / 2) + Sample16(second, i / 2) + static_cast<int>((i * 2654435761u >> 20) % 600) - 300;
    pcm[i] = static_cast<char>(v & 0xFF);
    pcm[i + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
  if (!WriteFileBytes(path, EncodeOgg(pcm, 2, 44100, 0.4f))) return 1;
  double best[2] = {1e9, 1e9};
  size_t bytes[2] = {0, 0};
  for (int r = 0; r < runs; ++r) {
    double t0 = Now();
    bytes[0] = DecodeAlone(path.c_str());
    best[0] = std::min(best[0], Now() - t0);
    t0 = Now();
    COGGSOUND sound;
    if (!device.LoadOgg(&sound, path.c_str(), nullptr, nullptr)) {
      std::printf("load failed: %d\n", device.GetError());
      return 1;
    }
    bytes[1] = sound.GetBufferBytes();
    sound.Release();
    best[1] = std::min(best[1], Now() - t0);
  }
  std::printf("libvorbisfile alone: %.1f ms for %zu bytes\n", best[0] * 1000, bytes[0]);
  std::printf("LoadOgg into a sound buffer: %.1f ms for %zu bytes\n", best[1] * 1000, bytes[1]);
  std::printf("Ogg load / libvorbisfile: %.3f (target <= 1.1)\n", best[1] / best[0]);
  DestroyWindow(window);
  return bytes[0] == bytes[1] ? 0 : 2;
}
