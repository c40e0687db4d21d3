/*
 * Starts child processes and collects how they ended. RunChild answers a message box and then
 * waits, while RunCapturingOutput reads the output on a second thread during the wait. Both finish
 * in WaitForEnd, which fills in the exit code and closes the process handles.
 */
#include "ChildProcess.h"
#include <thread>

namespace halvotest {

namespace {

std::string SelfPath()
{
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  return self;
}

// Waits for the child (ending it after the time-out) and closes its handles.
void WaitForEnd(const PROCESS_INFORMATION& pi, DWORD timeoutMs, ChildRun& run)
{
  run.ended = WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0;
  if (!run.ended) {
    TerminateProcess(pi.hProcess, 99);
    // Termination is asynchronous; without this wait the exit code could still read as
    // STILL_ACTIVE instead of 99.
    WaitForSingleObject(pi.hProcess, 5000);
  }
  GetExitCodeProcess(pi.hProcess, &run.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace

ChildRun RunChild(const std::string& program, const std::string& arguments, const char* caption, int buttonId,
                  DWORD timeoutMs)
{
  ChildRun run;
  std::string command = "\"" + program + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return run;
  }
  run.started = true;
  const WatchedProcess watch(pi.dwProcessId);
  // The box is answered before the wait because the child cannot end while it is open. Each step
  // gets the full time-out.
  run.box = AnswerBox(pi.dwProcessId, buttonId, timeoutMs, caption);
  WaitForEnd(pi, timeoutMs, run);
  return run;
}

ChildRun RunCapturingOutput(const std::string& program, const std::string& arguments, DWORD timeoutMs)
{
  ChildRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  // The child should inherit just the write end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::string command = "\"" + program + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = si.hStdError = writeEnd;
  PROCESS_INFORMATION pi{};
  const BOOL started =
      CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // The parent's copy must be closed, even after a failed start, or ReadFile would never see the
  // end of the pipe.
  CloseHandle(writeEnd);
  // Reading during the wait keeps the child from blocking on a full pipe.
  std::thread reader([&] {
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got) run.output.append(chunk, got);
  });
  if (started) {
    run.started = true;
    WaitForEnd(pi, timeoutMs, run);
  }
  reader.join();
  CloseHandle(readEnd);
  return run;
}

std::string ProgramBeside(const char* name)
{
  const std::string self = SelfPath();
  // "C:\t\a.exe" gives "C:\t\" plus the name. Without a backslash, npos + 1 wraps to 0 and the
  // name stands alone.
  return self.substr(0, self.rfind('\\') + 1) + name;
}

ChildRun RunTestInChild(const std::string& testName, const char* caption, int buttonId, DWORD timeoutMs)
{
  return RunChild(
      SelfPath(),
      "--gtest_filter=" + testName + " --gtest_also_run_disabled_tests --gtest_color=no " + kParentAnswersBoxes,
      caption, buttonId, timeoutMs);
}

}  // namespace halvotest
