/*
 * Runs a copy of the program inside a game's folder and drives it from outside through its process
 * handle and windows. Start fills info_, on which the waits, the exit code and the destructor
 * rely. Windows are found by polling the desktop for the process id, and CloseAndQuit joins the
 * pieces into an orderly end.
 */
#include "GameProcess.h"
#include <gtest/gtest.h>

namespace halvotest {

namespace {

const char kGameClass[] = "【Halvo Version2.1】";

// Keeps the trailing backslash, so a file name can be appended directly.
std::string ProgramFolder()
{
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path = self;
  return path.substr(0, path.rfind('\\') + 1);
}

struct WindowSearch {
  DWORD pid;
  HWND found;
  const char* className = kGameClass;
  const char* caption = nullptr;  // null: any
};

// Returning TRUE continues the enumeration; FALSE stops it at the first visible window that
// matches process, class and, if given, caption.
BOOL CALLBACK FindGameWindow(HWND window, LPARAM lp)
{
  auto* search = reinterpret_cast<WindowSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (pid != search->pid || std::string(cls) != search->className || !IsWindowVisible(window)) return TRUE;
  if (search->caption && WindowCaption(window) != search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

GameProcess::~GameProcess()
{
  if (info_.hProcess) {
    if (Running()) {
      TerminateProcess(info_.hProcess, 99);
      // Termination is asynchronous; the wait lets the process go, as Windows will not delete the
      // copied program while it runs.
      WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
}

bool GameProcess::Start(const std::string& folder, const char* name, const char* arguments)
{
  // The folder is joined as it stands and so must end in a backslash.
  const std::string program = folder + name;
  if (!CopyFileA((ProgramFolder() + name).c_str(), program.c_str(), FALSE)) return false;
  // Quoted, since the folder's path may contain spaces.
  std::string command = "\"" + program + "\"";
  if (*arguments) command += std::string(" ") + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &info_))
    return false;
  watch_ = std::make_unique<WatchedProcess>(info_.dwProcessId);
  return true;
}

HWND GameProcess::WaitForWindow(DWORD timeoutMs)
{
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  while (GetTickCount() - start < timeoutMs) {
    WindowSearch search{info_.dwProcessId, nullptr};
    EnumWindows(FindGameWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    // A program that has ended will show no window, so the rest of the time-out is skipped.
    if (!Running()) return nullptr;
    Sleep(20);
  }
  return nullptr;
}

HWND GameProcess::WaitForDialog(const char* caption, DWORD timeoutMs) const
{
  // Qualified because the member of the same name hides the free function.
  return halvotest::WaitForDialog(info_.dwProcessId, caption, timeoutMs);
}

bool GameProcess::WaitForExit(DWORD timeoutMs)
{
  if (!info_.hProcess) return false;
  const bool ended = WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
  if (!ended) {
    TerminateProcess(info_.hProcess, 99);
    // Without this wait the exit code could still read STILL_ACTIVE; after it, a terminated game
    // gives 99.
    WaitForSingleObject(info_.hProcess, 5000);
  }
  GetExitCodeProcess(info_.hProcess, &exitCode_);
  return ended;
}

bool GameProcess::Running() const
{
  DWORD code = 0;
  return info_.hProcess && GetExitCodeProcess(info_.hProcess, &code) && code == STILL_ACTIVE;
}

std::string WindowCaption(HWND window)
{
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

SIZE ClientSize(HWND window)
{
  RECT r{};
  GetClientRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

BoxSeen Answer(const GameProcess& game, const char* caption, int button, DWORD timeoutMs)
{
  return AnswerBox(game.Id(), button, timeoutMs, caption);
}

void CloseAndQuit(GameProcess& game, HWND window)
{
  // Posted, not sent: a sent WM_CLOSE could block this thread on the quit question, which this
  // same thread has to answer.
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(game, "確認", IDYES).found);
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.ExitCode(), 0u);
}

}  // namespace halvotest
