// Starting a program and waiting for it.
#pragma once
#include <windows.h>

class CPROCESS {
public:
  CPROCESS();
  ~CPROCESS() { Close(); }
  CPROCESS(const CPROCESS&) = delete;
  CPROCESS& operator=(const CPROCESS&) = delete;

  // Starts the program (path may be null when the command line names it) with the command line
  // (null = empty) in the folder (null = the caller's). The path is passed as the program itself,
  // never through a shell. Handles of an earlier process are closed first. True on success.
  bool Start(const char* programPath, const char* commandLine, const char* currentFolder);
  // True when the process has ended within the time; false on time-out or without a process.
  bool Wait(DWORD milliseconds);
  // Closes the handles of the started process.
  void Close();
  bool IsStarted() const { return m_Info.hProcess != nullptr; }
  DWORD GetExitCode() const;

private:
  STARTUPINFOA m_Startup;
  PROCESS_INFORMATION m_Info;
};

// Milliseconds since the calling process was created (its creation time from GetProcessTimes),
// with fractions; 0 when the system does not give that time.
double GetMillisecondsSinceProcessStart();
