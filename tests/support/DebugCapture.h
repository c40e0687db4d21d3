// Catches what the process sends to the debugger output (OutputDebugStringA) while it lives, as
// a debugger would see it: the output is raised as a DBG_PRINTEXCEPTION_C exception, which a
// vectored handler sees first and passes on.
#pragma once
#include <windows.h>
#include <mutex>
#include <string>
#include <vector>

namespace halvotest {

class DebugCapture {
public:
  DebugCapture();
  ~DebugCapture();
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  std::vector<std::string> Lines() const;  // one entry per OutputDebugStringA call
  std::string Joined() const;              // all of them, one after the other
  size_t Count() const;
  void Clear();

private:
  static LONG CALLBACK Handler(EXCEPTION_POINTERS* info);
  void* handle_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace halvotest
