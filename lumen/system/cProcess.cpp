/*
 * Launches another program and keeps its handles in m_Info for later waiting and for the exit
 * code. A zeroed m_Info means no process; the constructor, a failed Start and Close leave it so,
 * and Wait and GetExitCode test hProcess before using it. A free function measures the calling
 * process's own age.
 */
#include "system/cProcess.h"
#include <cstdint>
#include <cstring>
#include <vector>

CPROCESS::CPROCESS()
{
  std::memset(&m_Startup, 0, sizeof m_Startup);
  std::memset(&m_Info, 0, sizeof m_Info);
  m_Startup.cb = sizeof m_Startup;
  m_Startup.dwFlags = STARTF_USESHOWWINDOW;
  m_Startup.wShowWindow = SW_SHOWNORMAL;
}

bool CPROCESS::Start(const char* programPath, const char* commandLine, const char* currentFolder)
{
  Close();
  // CreateProcessA may write into the command line: give it a copy of its own.
  const char* line = commandLine ? commandLine : "";
  std::vector<char> writable(line, line + std::strlen(line) + 1);
  if (!CreateProcessA(programPath, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, currentFolder, &m_Startup,
                      &m_Info)) {
    std::memset(&m_Info, 0, sizeof m_Info);
    return false;
  }
  return true;
}

bool CPROCESS::Wait(DWORD milliseconds)
{
  if (!m_Info.hProcess) return false;
  return WaitForSingleObject(m_Info.hProcess, milliseconds) == WAIT_OBJECT_0;
}

void CPROCESS::Close()
{
  if (m_Info.hThread) CloseHandle(m_Info.hThread);
  if (m_Info.hProcess) CloseHandle(m_Info.hProcess);
  std::memset(&m_Info, 0, sizeof m_Info);
}

DWORD CPROCESS::GetExitCode() const
{
  // STILL_ACTIVE is also what a running process reports, so this value alone does not tell a
  // missing process from an unfinished one.
  DWORD code = STILL_ACTIVE;
  if (m_Info.hProcess) GetExitCodeProcess(m_Info.hProcess, &code);
  return code;
}

double GetMillisecondsSinceProcessStart()
{
  FILETIME created, exited, kernel, user, now;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
  GetSystemTimeAsFileTime(&now);
  // Joins the two halves into one 64-bit count; a difference of 25,000 ticks gives 2.5 ms.
  auto ticks = [](const FILETIME& t) { return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;  // 100 ns ticks
}
