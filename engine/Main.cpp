// Entry point of halvo.exe: prepares the process, opens the game window and runs its messages.
// Everything else starts from the window: its creation posts the start-up request.
#include <windows.h>
#include <objbase.h>
#include "Environment.h"
#include "ErrorReport.h"
#include "MainWindow.h"
#include "ScriptThread.h"
#include "Shutdown.h"
#include "cApplication.h"
#include "cWindow.h"

namespace {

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

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
  COMGUARD com;
  g_FontSmoothing.Begin();
  g_Environment.commandLine = GetCommandLineA();
  SetUiThread();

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
    MessageBoxA(nullptr, "ウィンドウを作成できませんでした。", kMainWindowTitle, MB_ICONERROR);
    g_FontSmoothing.Restore();
    return -1;
  }
  g_Application.m_DialogOwner = g_MainWindow.GetHandle();
  SetGameWindow(g_MainWindow.GetHandle());
  g_Application.Run();

  g_FontSmoothing.Restore();
  return g_ExitCode;
}
