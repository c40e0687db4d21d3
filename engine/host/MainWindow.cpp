#include "host/MainWindow.h"
#include <atomic>
#include <objbase.h>
#include "script/Debugger.h"
#include "host/EngineParts.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "bridge/InputEvents.h"
#include "bridge/RequestChannel.h"
#include "bridge/SharedState.h"
#include "game/MenuItems.h"
#include "script/RunLoop.h"
#include "host/Shutdown.h"
#include "game/StartupLog.h"
#include "game/ErrorReport.h"
#include "host/ScriptThread.h"
#include "host/WindowRequest.h"
#include "resource.h"
#include "window/cApplication.h"
#include "graphics/cDgraphics.h"
#include "window/cWindow.h"
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "commands/cdda/CdMusic.h"
#include <mmsystem.h>

CMAINWINDOW g_MainWindowHandler;
const char kMainWindowTitle[] = "【Halvo Version2.1】";

namespace {

// In full screen the menu bar shows while the cursor is in the top rows of the screen.
constexpr int kMenuBarRows = 10;

// Set by the UI thread, asked by any thread.
std::atomic<DWORD> g_UiThreadId{0};

// Style of the game window: caption, system menu and minimise box; no sizing, no maximise box.
constexpr DWORD kWindowStyle = 0x00CA0000;
constexpr DWORD kBackground = 0xFFFFFF;

class COMGUARD {
public:
  COMGUARD() : m_Ok(SUCCEEDED(CoInitialize(nullptr))) {}
  ~COMGUARD()
  {
    if (m_Ok) CoUninitialize();
  }

private:
  bool m_Ok;
};

int HighWord(uintptr_t v) { return static_cast<int>((v >> 16) & 0xFFFF); }
int LowWord(uintptr_t v) { return static_cast<int>(v & 0xFFFF); }

void DetachMenuBar() { g_MainWindow.m_Menu.Set(nullptr); }

void PushInput(INPUTEVENTKIND kind, int code, LPARAM position = 0)
{
  INPUTEVENT event;
  event.kind = kind;
  event.code = code;
  if (kind == INPUT_BUTTONDOWN || kind == INPUT_BUTTONUP) {
    event.x = LowWord(static_cast<uintptr_t>(position));
    event.y = HighWord(static_cast<uintptr_t>(position));
  }
  g_InputEvents.Push(event);
}

}  // namespace

int RunGame(HINSTANCE instance)
{
  LogStartupStep(STARTUP_ENTRY);
  RegisterEngineParts();
  COMGUARD com;
  // The software effects learn once, before anything draws, which routines the processor runs.
  CEFFECT::Initialize();
  g_FontSmoothing.Begin();
  g_Environment.commandLine = GetCommandLineA();
  SetUiThread();
  RegisterWindowRequestHandlers();

  g_Application.SetWindowClass(CS_OWNDC, MainWindowProcThunk, instance, kMainWindowTitle);
  g_Application.SetClassAppearance(kBackground, 0, nullptr, nullptr, nullptr);
  WINDOWCREATEINFO info;
  info.instance = instance;
  info.rect = RECT{0, 0, 640, 480};
  info.style = kWindowStyle;
  info.className = kMainWindowTitle;
  info.caption = kMainWindowTitle;
  // Without its window the game cannot run at all: say so rather than vanish.
  if (!g_Application.RegisterClass() || !g_MainWindow.Create(info)) {
    ShowGameBox("ウィンドウを作成できませんでした。", kMainWindowTitle, MB_ICONERROR);
    g_FontSmoothing.Restore();
    return -1;
  }
  LogStartupStep(STARTUP_WINDOW);
  g_Application.m_DialogOwner = g_MainWindow.GetHandle();
  SetGameWindow(g_MainWindow.GetHandle());
  g_RequestChannel.Open(g_MainWindow.GetHandle());
  g_Application.Run();
  g_RequestChannel.Close();

  g_FontSmoothing.Restore();
  return g_ExitCode;
}

LRESULT CALLBACK MainWindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  return g_MainWindowHandler.WindowProc(window, message, wParam, lParam);
}

bool IsUiThread() { return g_UiThreadId == GetCurrentThreadId(); }
void SetUiThread() { g_UiThreadId = GetCurrentThreadId(); }

bool IsStartupOrShutdownRunning() { return g_ScriptThread.waitFlag != 0; }

LRESULT CMAINWINDOW::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  m_Window = window;
  m_Message = message;
  m_WParam = wParam;
  m_LParam = lParam;
  switch (message) {
    case WM_CREATE: PostMessageA(window, WM_USER, REQUEST_START, 0); return 0;
    case WM_DESTROY:
      StopScriptThreadAndShutDown();
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE: g_QuitRequest = 1; return 0;
    case WM_ERASEBKGND: g_EraseRepaint = 1; return 0;
    case WM_ACTIVATEAPP:
      if (!IsStartupOrShutdownRunning() && IsDisplayWindowed()) g_InputPaused = 0;
      return 0;
    case WM_SETCURSOR: SetCursor(g_Environment.cursors.Shown()); return 0;
    case WM_KEYDOWN: OnKeyDown(); return 0;
    case WM_KEYUP: OnKeyUp(); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!g_InputPaused)
        PushInput(INPUT_BUTTONDOWN,
                  message == WM_LBUTTONDOWN   ? kInputLeftButton
                  : message == WM_RBUTTONDOWN ? kInputRightButton
                                              : kInputMiddleButton,
                  lParam);
      g_MainWindow.m_Mouse.m_Capture.Set(true);
      return 0;
    case WM_LBUTTONUP: OnLeftButtonUp(); return 0;
    case WM_RBUTTONUP:
      if (g_InputPaused) {
        if (!g_PopupMenuShown) g_InputPaused = 0;
      } else {
        PushInput(INPUT_BUTTONUP, kInputRightButton, lParam);
      }
      g_MainWindow.m_Mouse.m_Capture.Set(false);
      return 0;
    case WM_MBUTTONUP:
      if (g_InputPaused) {
        g_InputPaused = 0;
      } else {
        PushInput(INPUT_BUTTONUP, kInputMiddleButton, lParam);
      }
      g_MainWindow.m_Mouse.m_Capture.Set(false);
      return 0;
    case WM_MOUSEWHEEL: OnMouseWheel(); return 0;
    case WM_MOUSEMOVE: OnMouseMove(); return 0;
    case WM_INITMENU: g_InputPaused = 1; return 0;
    case WM_MENUSELECT: OnMenuSelect(); return 0;
    case WM_EXITMENULOOP: OnExitMenuLoop(); return 0;
    case WM_COMMAND: OnCommand(); return 0;
    case WM_TIMER: OnTimer(); return 0;
    case WM_USER: HandleWindowRequest(static_cast<int>(wParam), lParam); return 0;
    case MM_MCINOTIFY:
      // A track has ended: played again while the scripts asked for it to repeat.
      if (g_CdAudio.repeat.load() == 1) g_CdAudio.player.OnNotify(static_cast<uint32_t>(lParam));
      return 0;
    default:
      if (message == kShutdownMessage) {
        RunForwardedShutdown(lParam);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void CMAINWINDOW::OnKeyDown()
{
  const int code = static_cast<int>(m_WParam);
  if (code >= 0 && code < kKeyCodes) m_KeysDown[code] = true;
  PushInput(INPUT_KEYDOWN, code);
}

void CMAINWINDOW::OnKeyUp()
{
  // The press of a lone release went to a menu or a dialog (the Enter that picks a popup item):
  // the game never saw the key go down.
  const int code = static_cast<int>(m_WParam);
  if (code >= 0 && code < kKeyCodes) {
    if (!m_KeysDown[code]) return;
    m_KeysDown[code] = false;
  }
  PushInput(INPUT_KEYUP, code);
}

void CMAINWINDOW::OnLeftButtonUp()
{
  if (g_InputPaused) {
    g_InputPaused = 0;
  } else {
    if (HighWord(static_cast<uintptr_t>(m_LParam)) > kMenuBarRows && !IsDisplayWindowed()) DetachMenuBar();
    PushInput(INPUT_BUTTONUP, kInputLeftButton, m_LParam);
  }
  g_MainWindow.m_Mouse.m_Capture.Set(false);
}

void CMAINWINDOW::OnMouseWheel()
{
  const short delta = static_cast<short>(HighWord(static_cast<uintptr_t>(m_WParam)));
  if (delta > 0) g_WheelForward = 1;
  else g_WheelBackward = 1;
  PushInput(INPUT_WHEEL, delta > 0 ? kInputWheelForward : kInputWheelBackward);
}

void CMAINWINDOW::OnMouseMove()
{
  if (IsStartupOrShutdownRunning() || g_InputPaused) return;
  // x and y of one move, in one word.
  g_MousePosition = static_cast<uint32_t>(static_cast<uintptr_t>(m_LParam) & 0xFFFFFFFFu);
  const int y = HighWord(static_cast<uintptr_t>(m_LParam));
  if (IsDisplayWindowed()) return;
  if (y < kMenuBarRows && !g_MainWindow.m_Menu.Get() && g_MenuItems[0].GetHandle()) {
    g_MainWindow.m_Menu.Set(g_MenuItems[0].GetHandle());
    g_MainWindow.m_Menu.Redraw();
  } else if (y > kMenuBarRows && g_MainWindow.m_Menu.Get()) {
    DetachMenuBar();
  }
}

void CMAINWINDOW::OnMenuSelect()
{
  if (g_MenuChoice < 0) g_MenuChoice = kMenuBrowsing;
  if (HighWord(static_cast<uintptr_t>(m_WParam)) == 0xFFFF && m_LParam == 0) {
    if (g_MainWindow.m_Mouse.m_Y.GetPoint().y > kMenuBarRows && !IsDisplayWindowed()) DetachMenuBar();
  }
}

void CMAINWINDOW::OnExitMenuLoop()
{
  // Closed without a choice: the pause ends now, or the next click would only end it. A click
  // that closed the menu is still held, or waits in the queue (a quick one is released already):
  // its release ends the pause and it is not queued.
  const bool buttonHeld =
      GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0 || GetAsyncKeyState(VK_MBUTTON) < 0;
  MSG click;
  const bool clickWaits =
      PeekMessageA(&click, m_Window, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_NOREMOVE | PM_NOYIELD) != 0;
  if (!buttonHeld && !clickWaits) g_InputPaused = 0;
}

void CMAINWINDOW::OnCommand()
{
  // A child control's notice (an edit box taking the focus sends id 0): no menu choice, and the
  // pause it would end is not its own.
  if (m_LParam && IsWindow(reinterpret_cast<HWND>(m_LParam))) return;
  const int id = LowWord(static_cast<uintptr_t>(m_WParam));
  switch (id) {
    case IDM_QUIT: g_QuitRequest = 1; break;
    case IDM_SCREENSHOT: g_Environment.capture.RequestScreenshot(); break;
    case IDM_SAVE:
    case IDM_LOAD: OpenSaveLoadScreen(id == IDM_SAVE); break;
    case IDM_SHOWDEBUGGER:
      if (g_Debugger.window) ShowWindow(g_Debugger.window, SW_SHOW);
      break;
    default: break;
  }
  if (IsPopupId(id)) g_PopupChoice = id;
  else g_MenuChoice = id;
  g_InputPaused = 0;
}

void CMAINWINDOW::OnTimer()
{
  const RECT client = g_MainWindow.m_Client.Get();
  const D3DSURFACE_DESC& back = g_DGraphics.GetBackBufferDesc();
  if (client.right - client.left != static_cast<LONG>(back.Width) &&
      client.bottom - client.top != static_cast<LONG>(back.Height))
    RestoreMainWindowFrame();
}
