// The system's debug-output monitor: what other processes send with OutputDebugStringA while it
// lives, each line with its sender's process id and the moment it came, as a debug-output viewer
// receives it (the shared "DBWIN_BUFFER" and its two events). One monitor at a time per prefix.
#pragma once
#include <windows.h>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace halvotest {

class DebugMonitor {
public:
  struct Line {
    DWORD process = 0;
    double at = 0;  // GetPerformanceMilliseconds() when it came
    std::string text;
  };

  DebugMonitor() = default;
  ~DebugMonitor();
  DebugMonitor(const DebugMonitor&) = delete;
  DebugMonitor& operator=(const DebugMonitor&) = delete;

  // False when another monitor already runs or the shared objects cannot be made.
  bool Start();
  std::vector<Line> From(DWORD process) const;
  // Waits until the process has sent a line that begins with the text (true), or has ended or
  // the time is out (false, unless the line came just before).
  bool WaitFor(DWORD process, HANDLE processHandle, const std::string& begin, DWORD timeoutMs) const;

private:
  void Read();

  HANDLE mapping_ = nullptr, bufferReady_ = nullptr, dataReady_ = nullptr;
  const char* view_ = nullptr;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace halvotest
