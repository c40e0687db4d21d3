#include "Player.h"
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
      if (!out->empty()) out->push_back('\n');
      out->append(text);
    }
  }
  return TRUE;
}

}  // namespace

BoxSeen AnswerBox(DWORD processId, int buttonId, DWORD timeoutMs, const char* caption)
{
  BoxSeen seen;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    Search s{processId, caption};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&s));
    if (s.found) {
      HWND button = GetDlgItem(s.found, buttonId);
      if (button && IsWindowEnabled(button)) {
        char text[512] = {};
        GetWindowTextA(s.found, text, sizeof text);
        seen.caption = text;
        EnumChildWindows(s.found, CollectStatic, reinterpret_cast<LPARAM>(&seen.text));
        seen.found = true;
        // A click as the player makes it: the button tells its dialog.
        PostMessageA(s.found, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        return seen;
      }
    }
    Sleep(20);
  }
  return seen;
}

BoxAnswerer::BoxAnswerer(DWORD processId, int buttonId, DWORD timeoutMs, const char* caption)
  : thread_([=] { seen_ = AnswerBox(processId, buttonId, timeoutMs, caption); })
{
}

BoxAnswerer::~BoxAnswerer()
{
  if (!joined_) thread_.join();
}

BoxSeen BoxAnswerer::Wait()
{
  if (!joined_) {
    thread_.join();
    joined_ = true;
  }
  return seen_;
}

}  // namespace halvotest
