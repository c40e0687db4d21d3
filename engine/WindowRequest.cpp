/*
 * Carries out the numbered requests that reach the main window: start-up, message boxes, the quit
 * question and restoring the frame. The start request reads the settings first and then either
 * launches the script thread or closes the window.
 */
#include "WindowRequest.h"
#include "Environment.h"
#include "Ini.h"
#include "MainWindow.h"
#include "RunLoop.h"
#include "ScriptThread.h"
#include "cDgraphics.h"
#include "cWindow.h"

std::atomic<int32_t> g_PopupMenuShown{0};

namespace {

constexpr UINT kFrameTimerMs = 1000;

// The boxes of requests 2, 3 and 4 hold the input while they are open.
template <class SHOW>
void WithInputPaused(SHOW show)
{
  g_InputPaused = 1;
  show();
  g_InputPaused = 0;
}

}  // namespace

void RestoreMainWindowFrame()
{
  // Without a device there is no back buffer to measure, and outside windowed display the size is
  // left alone.
  if (!g_DGraphics.GetDevice() || !IsDisplayWindowed()) return;
  const D3DSURFACE_DESC& back = g_DGraphics.GetBackBufferDesc();
  g_MainWindow.m_Menu.Redraw();
  g_MainWindow.m_Client.SetSize(static_cast<int>(back.Width), static_cast<int>(back.Height));
}

void StartScriptThread()
{
  g_ScriptThread.waitFlag = 1;
  g_Ini.Initialize();
  // A second instance gets no script thread: its window is told to destroy itself, and the wait
  // flag stays at 1.
  if (g_Ini.anotherInstance) {
    g_MainWindow.SendMessage(WM_DESTROY, 0, 0);
  } else {
    g_ScriptThread.waitFlag = 0;
    StartTheScriptThread();
  }
  g_MainWindow.m_Timer.Set(kFrameTimerMs);
}

void HandleWindowRequest(int number, LPARAM lParam)
{
  HWND owner = g_MainWindow.GetHandle();
  switch (number) {
    case REQUEST_START:
      StartScriptThread();
      break;
    case REQUEST_INFOBOX:
      // lParam carries the address of the sender's record, which has to stay alive until the box
      // is answered.
      WithInputPaused([&] { ServeBoxRequest(*reinterpret_cast<REQUEST_TEXTBOX*>(lParam), owner, MB_ICONINFORMATION); });
      break;
    case REQUEST_QUITCONFIRM:
      WithInputPaused([&] { ServeQuitRequest(owner); });
      break;
    case REQUEST_MESSAGEBOX: {
      REQUEST_TEXTBOX& request = *reinterpret_cast<REQUEST_TEXTBOX*>(lParam);
      WithInputPaused([&] { ServeBoxRequest(request, owner, static_cast<UINT>(request.style)); });
      break;
    }
    case REQUEST_RESTOREFRAME:
      RestoreMainWindowFrame();
      break;
    default:
      break;   // 12, 13 and numbers above 19 do nothing
  }
}
