// A test-support library loaded into another process (a running game) and its entries called
// there, each on a thread of that process: what a test needs done inside the game without a
// hook in the engine.
#pragma once
#include <windows.h>
#include <string>

namespace halvotest {

class RemoteLibrary {
public:
  // Loads the library (a path the other process can open) into the process.
  RemoteLibrary(DWORD processId, const std::string& path);
  ~RemoteLibrary();
  RemoteLibrary(const RemoteLibrary&) = delete;
  RemoteLibrary& operator=(const RemoteLibrary&) = delete;

  bool Loaded() const { return remoteBase_ != nullptr; }
  // Runs the exported thread routine with the argument in the process and waits for its end;
  // false when it could not run or did not end in time.
  bool Call(const char* entry, ULONG_PTR argument, DWORD& result, DWORD timeoutMs = 60000);

private:
  bool RunThread(void* start, void* argument, DWORD& result, DWORD timeoutMs);

  HANDLE process_ = nullptr;
  HMODULE local_ = nullptr;     // the same library here, for its entries' offsets
  void* remoteBase_ = nullptr;  // where it lies in the other process
  std::string name_;
};

}  // namespace halvotest
