/*
 * Finds message boxes and dialogs by polling the desktop's top-level windows, and answers them by
 * posting button clicks. AnswerBox and WaitForDialog search on the calling thread for one box of
 * one process. A detached listener thread sweeps for message boxes that no AnswerBox call has
 * claimed and fails the running test over them. The two sides meet in ListenerState, whose members
 * are touched only under its lock: AnswerBox registers its expectation before it searches, and the
 * listener checks the list before it counts a box as unclaimed.
 */
#include "Player.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <vector>
#include "core/cTextUtil.h"

namespace halvotest {
namespace {

struct Search {
  DWORD pid;
  const char* caption;
  HWND found = nullptr;
};

BOOL CALLBACK FindBox(HWND hwnd, LPARAM lp)
{
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != s->pid || !IsWindowVisible(hwnd)) return TRUE;
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (strcmp(cls, "#32770") != 0) return TRUE;
  if (s->caption) {
    char text[512] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    if (strcmp(text, s->caption) != 0) return TRUE;
  }
  s->found = hwnd;
  // Stopping here makes EnumWindows itself return FALSE, so the callers look at found and not at
  // its result.
  return FALSE;
}

BOOL CALLBACK CollectStatic(HWND child, LPARAM lp)
{
  auto* out = reinterpret_cast<std::string*>(lp);
  char cls[64] = {};
  GetClassNameA(child, cls, sizeof cls);
  if (CompareNoCase(cls, "Static") == 0) {
    char text[4096] = {};
    GetWindowTextA(child, text, sizeof text);
    if (text[0]) {
      // Empty statics are skipped and the others joined by line breaks: "a", "" and "b" give
      // "a\nb".
      if (!out->empty()) out->push_back('\n');
      out->append(text);
    }
  }
  return TRUE;
}

// What the listener shares with AnswerBox and WatchedProcess.
struct Expectation {
  DWORD pid;
  bool anyCaption;
  std::string caption;
};
struct ListenerState {
  std::mutex lock;
  // A process watched twice is listed twice, and each WatchedProcess takes out one entry, so it
  // stays watched until the last one ends.
  std::vector<DWORD> watched;  // besides this process
  // Borrowed pointers into live Expecting objects; each is removed under the lock before its
  // object dies.
  std::vector<const Expectation*> expected;
  int answered = 0;
};
ListenerState& Listener()
{
  static ListenerState state;
  return state;
}

// An AnswerBox call waiting: the boxes it would take are not the listener's.
class Expecting {
public:
  // A null caption becomes the anyCaption flag, since a std::string cannot be built from null. The
  // address of e_ is what gets registered, so the object must stay where it was built.
  Expecting(DWORD pid, const char* caption) : e_{pid, caption == nullptr, caption ? caption : ""}
  {
    std::lock_guard<std::mutex> hold(Listener().lock);
    Listener().expected.push_back(&e_);
  }
  ~Expecting()
  {
    auto& l = Listener();
    std::lock_guard<std::mutex> hold(l.lock);
    l.expected.erase(std::find(l.expected.begin(), l.expected.end(), &e_));
  }

private:
  Expectation e_;
};

// A window's text without waiting on a thread that does not answer.
std::string TextOf(HWND hwnd)
{
  char text[4096] = {};
  DWORD_PTR copied = 0;
  // When the window does not answer within a second, the zeroed buffer yields an empty string.
  SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &copied);
  return text;
}

// A message box is a dialog whose message is the static control 0xFFFF; other dialogs of the
// program are left to their tests.
bool IsMessageBox(HWND hwnd)
{
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (strcmp(cls, "#32770") != 0 || !IsWindowVisible(hwnd)) return false;
  HWND message = GetDlgItem(hwnd, 0xFFFF);
  if (!message) return false;
  GetClassNameA(message, cls, sizeof cls);
  return _stricmp(cls, "Static") == 0;
}

struct Sweep {
  std::vector<DWORD> pids;
  std::vector<HWND> boxes;
};

BOOL CALLBACK FindMessageBoxes(HWND hwnd, LPARAM lp)
{
  auto* sweep = reinterpret_cast<Sweep*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (std::find(sweep->pids.begin(), sweep->pids.end(), pid) != sweep->pids.end() && IsMessageBox(hwnd))
    sweep->boxes.push_back(hwnd);
  // The sweep goes on past a match to collect all boxes; they are handled after the enumeration.
  return TRUE;
}

bool IsExpected(HWND box, DWORD pid)
{
  // Read before the lock is taken: this can wait up to a second, and AnswerBox needs the same lock
  // to register.
  const std::string caption = TextOf(box);
  auto& l = Listener();
  std::lock_guard<std::mutex> hold(l.lock);
  for (const Expectation* e : l.expected)
    if (e->pid == pid && (e->anyCaption || e->caption == caption)) return true;
  return false;
}

// Answers the box with the button that stops, and fails the running test with what it said.
void AnswerUnexpected(HWND box, DWORD pid)
{
  std::string text;
  EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&text));
  const std::string caption = TextOf(box);
  {
    std::lock_guard<std::mutex> hold(Listener().lock);
    ++Listener().answered;
  }
  // Null while no test runs, for example during set-up of the whole program.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "(between tests)";
  ADD_FAILURE() << "unexpected message box in " << name
                << (pid == GetCurrentProcessId() ? std::string() : " (process " + std::to_string(pid) + ")") << ": \""
                << caption << "\": " << text;
  // Answered only once the failure is recorded: the box's caller may end the test as it returns.
  for (int id : {IDCANCEL, IDNO, IDABORT, IDOK}) {
    // The first enabled button in this order wins: a Yes/No box has no Cancel and gets No, an
    // Abort/Retry/Ignore box gets Abort.
    HWND button = GetDlgItem(box, id);
    if (button && IsWindowEnabled(button)) {
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      break;
    }
  }
}

void ListenForBoxes()
{
  using Clock = std::chrono::steady_clock;
  std::map<HWND, Clock::time_point> unclaimed;  // since when each box waits for no one
  for (;;) {
    Sweep sweep;
    sweep.pids.push_back(GetCurrentProcessId());
    {
      // The list is copied so that the lock is not held while the windows are enumerated.
      std::lock_guard<std::mutex> hold(Listener().lock);
      sweep.pids.insert(sweep.pids.end(), Listener().watched.begin(), Listener().watched.end());
    }
    EnumWindows(FindMessageBoxes, reinterpret_cast<LPARAM>(&sweep));
    // Rebuilt on each pass, so a box that closed or became expected loses its start time and would
    // begin a new grace period.
    std::map<HWND, Clock::time_point> still;
    const Clock::time_point now = Clock::now();
    for (HWND box : sweep.boxes) {
      DWORD pid = 0;
      GetWindowThreadProcessId(box, &pid);
      if (IsExpected(box, pid)) continue;
      auto since = unclaimed.find(box);
      const Clock::time_point first = since == unclaimed.end() ? now : since->second;
      // A box first seen at 0 ms is carried over with that time until a pass at 3000 ms or later
      // answers it. It is then left out of the map, so if it stays up it gets another full period
      // before the next answer.
      if (now - first >= std::chrono::milliseconds(kUnexpectedBoxGraceMs)) AnswerUnexpected(box, pid);
      else still[box] = first;
    }
    unclaimed.swap(still);
    Sleep(100);
  }
}

}  // namespace

// The loop has no exit, so the thread is detached and runs until the process ends.
void StartBoxListener() { std::thread(ListenForBoxes).detach(); }

int UnexpectedBoxCount()
{
  std::lock_guard<std::mutex> hold(Listener().lock);
  return Listener().answered;
}

WatchedProcess::WatchedProcess(DWORD processId) : processId_(processId)
{
  std::lock_guard<std::mutex> hold(Listener().lock);
  Listener().watched.push_back(processId_);
}

WatchedProcess::~WatchedProcess()
{
  auto& l = Listener();
  std::lock_guard<std::mutex> hold(l.lock);
  l.watched.erase(std::find(l.watched.begin(), l.watched.end(), processId_));
}

BoxSeen AnswerBox(DWORD processId, int buttonId, DWORD timeoutMs, const char* caption)
{
  // Held until the function returns, so the listener leaves the box alone from before the first
  // search until the click is posted.
  const Expecting expecting(processId, caption);
  BoxSeen seen;
  // A process that has ended shows no box any more: the search stops with it.
  const bool other = processId != GetCurrentProcessId();
  const std::unique_ptr<void, decltype(&CloseHandle)> process(
      other ? OpenProcess(SYNCHRONIZE, FALSE, processId) : nullptr, &CloseHandle);
  const DWORD start = GetTickCount();
  // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms. A
  // timeout of 0 makes no search at all.
  while (GetTickCount() - start < timeoutMs) {
    // A process that could not be opened counts as ended. This process is never checked.
    if (other && (!process || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0)) {
      seen.processEnded = true;
      return seen;
    }
    Search s{processId, caption};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&s));
    if (s.found) {
      HWND button = GetDlgItem(s.found, buttonId);
      // A box whose button is missing or still disabled is not given up: the loop looks again
      // after the sleep.
      if (button && IsWindowEnabled(button)) {
        char text[512] = {};
        // Caption and text are read before the click, because the box may be gone right after it.
        GetWindowTextA(s.found, text, sizeof text);
        seen.caption = text;
        EnumChildWindows(s.found, CollectStatic, reinterpret_cast<LPARAM>(&seen.text));
        seen.found = true;
        // A click as the player makes it: the button tells its dialog.
        PostMessageA(s.found, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return seen;
      }
    }
    Sleep(20);
  }
  return seen;
}

HWND WaitForDialog(DWORD processId, const char* caption, DWORD timeoutMs)
{
  const bool other = processId != GetCurrentProcessId();
  const std::unique_ptr<void, decltype(&CloseHandle)> process(
      other ? OpenProcess(SYNCHRONIZE, FALSE, processId) : nullptr, &CloseHandle);
  const DWORD start = GetTickCount();
  // Searches at least once, even with a timeout of 0, and looks for the dialog before checking
  // whether the process has ended.
  do {
    Search s{processId, caption};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    if (other && (!process || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0)) return nullptr;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

std::string TextOfWindow(HWND window) { return TextOf(window); }

// The caption pointer is captured, not its text, so the string must stay valid until the thread is
// joined.
BoxAnswerer::BoxAnswerer(DWORD processId, int buttonId, DWORD timeoutMs, const char* caption)
  : thread_([=] { seen_ = AnswerBox(processId, buttonId, timeoutMs, caption); })
{
}

BoxAnswerer::~BoxAnswerer()
{
  // Destroying a std::thread that is still joinable would terminate the program; this may block
  // for as long as AnswerBox takes.
  if (!joined_) thread_.join();
}

BoxSeen BoxAnswerer::Wait()
{
  // The result is read only after the join; later calls return the same one again.
  if (!joined_) {
    thread_.join();
    joined_ = true;
  }
  return seen_;
}

}  // namespace halvotest
