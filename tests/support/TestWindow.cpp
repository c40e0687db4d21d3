// Test windows that record what reaches their procedure, and injected input.
#include "TestWindow.h"
#include <cstdio>
#include "window/cWinProperty.h"

namespace lumentest {

std::vector<SeenMessage>& Seen()
{
  // One list per thread. A window's procedure runs on the thread that made the window, so its
  // messages are found only from that thread. Nothing here empties the list; a test that counts
  // must clear it first.
  static thread_local std::vector<SeenMessage> seen;
  return seen;
}

int CountSeen(UINT message, WPARAM wParam)
{
  int n = 0;
  // Each comparison adds 0 or 1.
  for (const SeenMessage& m : Seen()) n += m.message == message && m.wParam == wParam;
  return n;
}

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // The last condition has no upper bound, so WM_APP and registered messages are recorded too.
  if (message == WM_COMMAND || message == WM_KEYDOWN || message == WM_TIMER || message >= WM_USER)
    Seen().push_back(SeenMessage{window, message, wParam, lParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

WindowFrame FrameOf(HWND window)
{
  WindowFrame f;
  GetWindowRect(window, &f.rect);
  RECT c{};
  GetClientRect(window, &c);
  // A client rectangle starts at 0,0, so right and bottom are its size.
  f.client = SIZE{c.right, c.bottom};
  f.style = GetWindowLongA(window, GWL_STYLE);
  f.exStyle = GetWindowLongA(window, GWL_EXSTYLE);
  f.menu = GetMenu(window);
  return f;
}

bool SameFrame(const WindowFrame& a, const WindowFrame& b)
{
  return EqualRect(&a.rect, &b.rect) && a.client.cx == b.client.cx && a.client.cy == b.client.cy &&
         a.style == b.style && a.exStyle == b.exStyle && a.menu == b.menu;
}

std::string Describe(const WindowFrame& f)
{
  char text[200];
  std::snprintf(text, sizeof text, "%ld,%ld-%ld,%ld client %ldx%ld style %08lx ex %08lx menu %p", f.rect.left,
                f.rect.top, f.rect.right, f.rect.bottom, f.client.cx, f.client.cy, static_cast<unsigned long>(f.style),
                static_cast<unsigned long>(f.exStyle), static_cast<void*>(f.menu));
  return text;
}

HWND MakeWindow(int width, int height, DWORD style, const char* caption)
{
  static const char kClass[] = "HalvoLumenTest";
  static bool registered = false;
  // The class is registered once per process; if that fails the flag stays false and the next call
  // tries again.
  if (!registered) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    registered = RegisterClassExA(&wc) != 0;
  }
  RECT r{0, 0, width, height};
  // Grows the rectangle around the client area, so left and top may turn negative. With 8-pixel
  // side borders a width of 100 becomes -8 to 108, and the window is created 116 wide.
  AdjustWindowRect(&r, style, FALSE);
  HWND h = CreateWindowExA(0, kClass, caption, style, 50, 40, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  if (h) {
    ShowWindow(h, SW_SHOW);
    SetForegroundWindow(h);
    Pump();
  }
  return h;
}

void Pump(DWORD milliseconds)
{
  // With 0 milliseconds the queue is emptied once without sleeping; otherwise it is emptied
  // repeatedly until the time is up. Only windows of the calling thread are served.
  const DWORD start = GetTickCount();
  do {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (milliseconds) Sleep(5);
  } while (GetTickCount() - start < milliseconds);
}

namespace {

bool SendKey(WORD key, DWORD flags)
{
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = key;
  // Filled in so that a receiver reading the scan code gets the one that belongs to the key.
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = flags;
  // True means the input was injected, not that a window received it; the pump after it gives this
  // thread's windows 20 ms to take it.
  const bool sent = SendInput(1, &in, sizeof in) == 1;
  Pump(20);
  return sent;
}

}  // namespace

bool KeyDown(WORD key) { return SendKey(key, 0); }
bool KeyUp(WORD key) { return SendKey(key, KEYEVENTF_KEYUP); }

bool MouseButton(DWORD flag)
{
  // The flag carries one half of a click, so a full click takes two calls, down and up.
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flag;
  const bool sent = SendInput(1, &in, sizeof in) == 1;
  Pump(20);
  return sent;
}

bool MouseWheel(int delta)
{
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // A backward turn wraps into the unsigned field: -120 is stored as 0xFFFFFF88.
  in.mi.mouseData = static_cast<DWORD>(delta);
  const bool sent = SendInput(1, &in, sizeof in) == 1;
  Pump(20);
  return sent;
}

void SpendFirstInjectedKey()
{
  HWND window = MakeWindow(100, 100);
  // Keys go to the window in front, so this one must be there before the key is sent. It uses
  // RecordingProc, so the F12 may remain in Seen().
  BringToFront(window);
  KeyDown(VK_F12);
  KeyUp(VK_F12);
  DestroyWindow(window);
}

bool BringToFront(HWND window)
{
  ShowWindow(window, SW_SHOW);
  for (int i = 0; i < 100; ++i) {
    SetForegroundWindow(window);
    // The system may refuse the request, so what counts is which window really is in front.
    if (GetForegroundWindow() == window) return true;
    Sleep(20);
  }
  return false;
}

void Settle(HWND window)
{
  RECT before{}, now{};
  GetWindowRect(window, &before);
  // Settled means two equal readings 50 ms apart. After 40 tries, about two seconds, it returns
  // without telling that the window still moves. No messages are pumped meanwhile.
  for (int i = 0; i < 40; ++i) {
    Sleep(50);
    GetWindowRect(window, &now);
    if (EqualRect(&before, &now)) return;
    before = now;
  }
}

bool PointAtScreen(POINT screen)
{
  SetCursorPos(screen.x, screen.y);
  POINT now{};
  // Waits up to half a second for the pointer to arrive. A point outside the screen is clamped by
  // the system, so the final comparison gives false.
  for (int i = 0; i < 50 && GetCursorPos(&now) && (now.x != screen.x || now.y != screen.y); ++i) Sleep(10);
  return now.x == screen.x && now.y == screen.y;
}

bool PointAt(HWND window, int x, int y)
{
  POINT p{x, y};
  ClientToScreen(window, &p);
  // The window's thread takes the motions before this one first: it reads this point after.
  PlacePointer(window, p);
  return PointAtScreen(p);
}

POINT ClientPointer(HWND window)
{
  POINT p{};
  GetCursorPos(&p);
  // Coordinates are negative when the pointer is left of or above the client area.
  ScreenToClient(window, &p);
  return p;
}

}  // namespace lumentest
