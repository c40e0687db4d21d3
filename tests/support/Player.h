// Stand-in for the player: finds a message box or dialog of a process and answers it by pressing
// one of its buttons, as a person would. No test-only branch in the engine is needed for this.
#pragma once
#include <windows.h>
#include <string>
#include <thread>
#include <atomic>

namespace halvotest {

struct BoxSeen {
  bool found = false;
  std::string caption;        // Shift-JIS, as the window holds it
  std::string text;           // the static text of the box (message boxes: the message)
  bool processEnded = false;  // the search stopped because the process was gone
};

// Waits up to timeoutMs for a visible dialog-class window (#32770) of the process, whose caption
// equals `caption` when it is not null, then presses the button with the id (IDOK, IDYES, ...).
// The search ends as soon as the process (another than this one) has ended.
BoxSeen AnswerBox(DWORD processId, int buttonId, DWORD timeoutMs, const char* caption = nullptr);

// The visible dialog-class window (#32770) of the process whose caption equals `caption` (any when
// null), waited for up to timeoutMs; null when none came or the process ended first.
HWND WaitForDialog(DWORD processId, const char* caption, DWORD timeoutMs = 10000);
// A window's text read with WM_GETTEXT, which works on another process's controls (GetWindowTextA
// of another process's edit control gives "").
std::string TextOfWindow(HWND window);

// Answers one box on a background thread while the test calls something that shows it.
class BoxAnswerer {
public:
  BoxAnswerer(DWORD processId, int buttonId, DWORD timeoutMs = 10000, const char* caption = nullptr);
  ~BoxAnswerer();
  BoxSeen Wait();  // joins and returns what was seen

private:
  std::thread thread_;
  BoxSeen seen_;
  bool joined_ = false;
};

// The listener for boxes nobody expected. A message box of this process, or of a process a test
// watches, that no AnswerBox call is waiting for and that stays up for kUnexpectedBoxGraceMs is
// answered (Cancel, No, Abort or OK, whichever it has: the answer that stops) and fails the running
// test with the box's text, so a test never hangs on it until the ctest time-out.
constexpr DWORD kUnexpectedBoxGraceMs = 3000;
void StartBoxListener();
// What the listener answered so far (the failure is reported already).
int UnexpectedBoxCount();

// Boxes of another process (the program under test, a child) are listened for while this lives.
class WatchedProcess {
public:
  explicit WatchedProcess(DWORD processId);
  ~WatchedProcess();
  WatchedProcess(const WatchedProcess&) = delete;
  WatchedProcess& operator=(const WatchedProcess&) = delete;

private:
  DWORD processId_;
};

}  // namespace halvotest
