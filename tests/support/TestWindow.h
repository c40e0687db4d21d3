// Test windows that record what reaches their procedure, and injected input.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace lumentest {

struct SeenMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages the recording procedure has seen on this thread (WM_COMMAND, WM_KEYDOWN, WM_TIMER,
// WM_USER and above), oldest first.
std::vector<SeenMessage>& Seen();
int CountSeen(UINT message, WPARAM wParam);
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A visible top-level window of the recording class with the given client size and style.
HWND MakeWindow(int width, int height, DWORD style = WS_OVERLAPPEDWINDOW, const char* caption = "lumen test");
void Pump(DWORD milliseconds = 0);

// What a switch to full screen changes about a window, read from outside as a player sees it.
struct WindowFrame {
  RECT rect{};
  SIZE client{};
  LONG style = 0, exStyle = 0;
  HMENU menu = nullptr;
};
WindowFrame FrameOf(HWND window);
bool SameFrame(const WindowFrame& a, const WindowFrame& b);
std::string Describe(const WindowFrame& frame);

// Injected through SendInput, as a player's keyboard and mouse would.
bool KeyDown(WORD key);
bool KeyUp(WORD key);
bool MouseButton(DWORD flag);
// A wheel turn of that delta (WHEEL_DELTA forward, -WHEEL_DELTA backward).
bool MouseWheel(int delta);

// The first injected key of a fresh desktop only syncs the key state: spent on a window of this
// process in front.
void SpendFirstInjectedKey();

// The window in front (tried for two seconds); false when it never came.
bool BringToFront(HWND window);
// Waits until a new window has stopped moving: the display server places it a moment after it
// shows, and a pointer placed before that lands elsewhere on the window.
void Settle(HWND window);
// The pointer at a screen point, or at a client point of the window; false when it did not get there.
bool PointAtScreen(POINT screen);
bool PointAt(HWND window, int x, int y);
// The pointer in client coordinates of the window.
POINT ClientPointer(HWND window);

}  // namespace lumentest
