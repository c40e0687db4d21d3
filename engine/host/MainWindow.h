// The game window's procedure: input for the script thread, menu choices, the close box, the
// one-second frame check, and the numbered window requests (WindowRequest.h).
#pragma once
#include <windows.h>
#include <cstdint>

class CMAINWINDOW {
public:
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The message being handled.
  HWND m_Window = nullptr;
  UINT m_Message = 0;
  WPARAM m_WParam = 0;
  LPARAM m_LParam = 0;

private:
  static constexpr int kKeyCodes = 256;

  void OnKeyDown();
  void OnKeyUp();
  void OnLeftButtonUp();
  void OnMouseWheel();
  void OnMouseMove();
  void OnMenuSelect();
  void OnExitMenuLoop();
  void OnCommand();
  void OnTimer();

  // The keys whose press this window got and whose release it has not yet (UI thread only).
  bool m_KeysDown[kKeyCodes] = {};
};

extern CMAINWINDOW g_MainWindowHandler;

// The whole program: the game window, its start-up request and its messages; the exit code.
int RunGame(HINSTANCE instance);

LRESULT CALLBACK MainWindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window's class name and first caption.
extern const char kMainWindowTitle[];

// True while start-up or shutdown runs (the script thread's wait flag is then set).
bool IsStartupOrShutdownRunning();
// The thread that runs the game window's messages.
bool IsUiThread();
void SetUiThread();
