#include "DebugMonitor.h"
#include <cstring>
#include "core/cClock.h"

namespace halvotest {
namespace {

constexpr DWORD kBufferSize = 4096;  // the sender's process id, then the text and its zero

bool Begins(const std::string& text, const std::string& begin) { return text.compare(0, begin.size(), begin) == 0; }

}  // namespace

bool DebugMonitor::Start()
{
  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferSize, "DBWIN_BUFFER");
  if (!mapping_ || GetLastError() == ERROR_ALREADY_EXISTS) return false;
  view_ = static_cast<const char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, kBufferSize));
  bufferReady_ = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_BUFFER_READY");
  dataReady_ = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY");
  if (!view_ || !bufferReady_ || !dataReady_) return false;
  reader_ = std::thread([this] { Read(); });
  return true;
}

DebugMonitor::~DebugMonitor()
{
  // New senders find no buffer once its name is gone; one that opened it already is still
  // served, for it would wait seconds for a buffer nobody frees. The reader ends when it is quiet.
  if (mapping_) CloseHandle(mapping_);
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (view_) UnmapViewOfFile(view_);
  for (HANDLE h : {bufferReady_, dataReady_})
    if (h) CloseHandle(h);
}

void DebugMonitor::Read()
{
  // A sender waits for the buffer to be free, fills it and tells that it has.
  SetEvent(bufferReady_);
  for (;;) {
    if (WaitForSingleObject(dataReady_, 50) != WAIT_OBJECT_0) {
      if (stop_) return;
      continue;
    }
    Line line;
    line.at = GetPerformanceMilliseconds();
    std::memcpy(&line.process, view_, sizeof line.process);
    const char* text = view_ + sizeof(DWORD);
    line.text.assign(text, strnlen(text, kBufferSize - sizeof(DWORD)));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(std::move(line));
    }
    SetEvent(bufferReady_);
  }
}

std::vector<DebugMonitor::Line> DebugMonitor::From(DWORD process) const
{
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Line> out;
  for (const Line& line : lines_)
    if (line.process == process) out.push_back(line);
  return out;
}

bool DebugMonitor::WaitFor(DWORD process, HANDLE processHandle, const std::string& begin, DWORD timeoutMs) const
{
  const double until = GetPerformanceMilliseconds() + timeoutMs;
  auto came = [&] {
    for (const Line& line : From(process))
      if (Begins(line.text, begin)) return true;
    return false;
  };
  while (!came()) {
    if (GetPerformanceMilliseconds() > until) return false;
    if (WaitForSingleObject(processHandle, 1) == WAIT_OBJECT_0) {
      // Its last line may still wait in the buffer for the reader.
      const double settled = GetPerformanceMilliseconds() + 200;
      while (!came())
        if (GetPerformanceMilliseconds() > settled) return false;
        else Sleep(1);
      return true;
    }
  }
  return true;
}

}  // namespace halvotest
