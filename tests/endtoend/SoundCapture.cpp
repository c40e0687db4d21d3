/*
 * Swaps the ALSA configuration for one that records, then reduces the recording to loudness
 * figures a test can compare. The constructor saves the configuration named by the environment and
 * writes its own, and the destructor writes the saved text back, so the game has to start and end
 * while the object lives. Envelope then turns the raw file into one peak per window, LoudRuns
 * groups those peaks into sounds, and PeakOf and Describe measure and print them.
 */
#include "SoundCapture.h"
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace halvotest {

namespace {

// The Unix path of a Windows path, for the ALSA configuration.
std::string UnixPath(const std::string& windowsPath)
{
  typedef char*(__cdecl * GETUNIX)(const wchar_t*);
  auto get = reinterpret_cast<GETUNIX>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  // Only Wine's kernel32 exports this function; elsewhere the result is an empty string.
  if (!get) return std::string();
  std::wstring wide(windowsPath.begin(), windowsPath.end());
  char* unix = get(wide.c_str());
  if (!unix) return std::string();
  std::string out(unix);
  // Wine allocates the returned name on the process heap and leaves it to the caller to free.
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// The Windows path of a Unix path.
std::string DosPath(const std::string& unixPath)
{
  typedef wchar_t*(__cdecl * GETDOS)(const char*);
  auto get = reinterpret_cast<GETDOS>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (!get) return std::string();
  wchar_t* dos = get(unixPath.c_str());
  if (!dos) return std::string();
  char narrow[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, dos, -1, narrow, sizeof narrow, nullptr, nullptr);
  HeapFree(GetProcessHeap(), 0, dos);
  return narrow;
}

}  // namespace

CaptureTo::CaptureTo(TempFolder& folder, const std::string& name) : folder_(folder), name_(name)
{
  char unixConf[4096] = {};
  const DWORD n = GetEnvironmentVariableA("ALSA_CONFIG_PATH", unixConf, sizeof unixConf);
  // A return of 0 means unset or empty, and a value of at least the buffer size means the path did
  // not fit. Either way the object stays inactive and the destructor leaves the configuration
  // alone.
  if (n == 0 || n >= sizeof unixConf) return;
  conf_ = DosPath(unixConf);
  saved_ = ReadFileBytes(conf_);
  if (conf_.empty() || saved_.empty()) return;
  // A run that ended inside a capture left the file plugin in: the harness's own device again.
  if (saved_.find("type file") != std::string::npos) {
    saved_ = "pcm.!default { type null }\nctl.!default { type hw card 0 }\npcm.null { type null }\n";
  }
  // The process id keeps the captures of different test processes apart.
  const std::string capture = UnixPath(folder / name) + "." + std::to_string(GetCurrentProcessId());
  path_ = DosPath(capture);
  active_ = WriteFileBytes(conf_, "pcm.!default { type file slave.pcm \"null\" file \"" + capture +
                                      "\" format \"raw\" }\npcm.null { type null }\nctl.!default { type hw card 0 }\n");
}

CaptureTo::~CaptureTo()
{
  if (active_) WriteFileBytes(conf_, saved_);
}

std::vector<float> CaptureTo::Envelope() const
{
  const Bytes raw = ReadFileBytes(path_);
  std::vector<float> out;
  const size_t window = 480 * 2;  // 10 ms of stereo at 48 kHz
  const size_t samples = raw.size() / 4;
  // A last window that is not full is dropped: 2000 samples give two windows of 960, and the other
  // 80 are ignored.
  for (size_t at = 0; at + window <= samples; at += window) {
    float peak = 0;
    for (size_t i = 0; i < window; ++i) {
      float v;
      std::memcpy(&v, raw.data() + (at + i) * 4, 4);
      peak = std::max(peak, std::fabs(v));
    }
    out.push_back(peak);
  }
  return out;
}

std::vector<std::pair<size_t, size_t>> LoudRuns(const std::vector<float>& e, float threshold)
{
  std::vector<std::pair<size_t, size_t>> runs;
  for (size_t i = 0; i < e.size();) {
    // A window exactly at the threshold counts as quiet. With threshold 0.1, the envelope 0, 0.5,
    // 0.6, 0, 0.7 gives the runs (1, 2) and (4, 1).
    if (e[i] <= threshold) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < e.size() && e[j] > threshold) ++j;
    runs.push_back({i, j - i});
    i = j;
  }
  return runs;
}

float PeakOf(const std::vector<float>& e, size_t from, size_t n)
{
  float p = 0;
  // The range is cut at the end of the envelope, so one that lies wholly past it gives 0, the same
  // as silence.
  for (size_t i = from; i < from + n && i < e.size(); ++i) p = std::max(p, e[i]);
  return p;
}

std::string Describe(const std::vector<std::pair<size_t, size_t>>& runs, const std::vector<float>& e)
{
  std::string seen;
  for (const auto& r : runs)
    seen += " [" + std::to_string(r.first) + "+" + std::to_string(r.second) + " " +
            std::to_string(PeakOf(e, r.first, r.second)) + "]";
  return seen;
}

}  // namespace halvotest
