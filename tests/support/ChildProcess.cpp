#include "ChildProcess.h"

namespace halvotest {

namespace {

std::string SelfPath()
{
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  return self;
}

}  // namespace

ChildRun RunChild(const std::string& program, const std::string& arguments, const char* caption,
                  int buttonId, DWORD timeoutMs)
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
  run.box = AnswerBox(pi.dwProcessId, buttonId, timeoutMs, caption);
  run.ended = WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0;
  if (!run.ended) {
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  GetExitCodeProcess(pi.hProcess, &run.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return run;
}

std::string ProgramBeside(const char* name)
{
  const std::string self = SelfPath();
  return self.substr(0, self.rfind('\\') + 1) + name;
}

ChildRun RunTestInChild(const std::string& testName, const char* caption, int buttonId, DWORD timeoutMs)
{
  return RunChild(SelfPath(), "--gtest_filter=" + testName + " --gtest_also_run_disabled_tests --gtest_color=no",
                  caption, buttonId, timeoutMs);
}

}  // namespace halvotest
