#include "host/WindowRequest.h"
#include <cstdio>
#include "script/Debugger.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "game/Ini.h"
#include "host/MainWindow.h"
#include "script/RunLoop.h"
#include "host/ScriptThread.h"
#include "host/Shutdown.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "core/cRange.h"
#include "window/cWindow.h"

std::atomic<int32_t> g_PopupMenuShown{0};

namespace {

constexpr UINT kFrameTimerMs = 1000;
const char kDisplayChangeFailed[] = "ﾃﾞｨｽﾌﾟﾚｲﾁｪﾝｼﾞに失敗しました";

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
  // The GDI display's switch puts the frame back itself.
  if (!g_DGraphics.GetDevice() || IsGdiDrawingOn()) return;
  g_DGraphics.RestoreWindowFrame(g_MainWindow);
}

void ChangeDisplay()
{
  CSTOPWATCH watch;
  watch.Start();
  if (IsGdiDrawingOn()) {
    // A desktop that refuses the mode still gets the window switched: the game goes on.
    if (!g_GdiGraphics.ToggleFullScreen()) ShowGameBox(kDisplayChangeFailed, "", MB_ICONERROR);
    if (g_GdiGraphics.IsGdiDisplayWindowed()) {
      g_MainWindow.m_Menu.Redraw();
      g_MainWindow.m_Client.SetSize(g_GdiGraphics.GetWidth(), g_GdiGraphics.GetHeight());
    }
  } else {
    if (g_DGraphics.ToggleFullScreen()) {
      if (g_DGraphics.IsWindowed()) g_MainWindow.PostMessage(WM_USER, REQUEST_RESTOREFRAME, 0);
    } else {
      ShowGameBox(kDisplayChangeFailed, "", MB_ICONERROR);
      // A refused desktop mode leaves the device as it was and the game goes on; a failed
      // reset has lost it.
      if (g_DGraphics.GetError() != DGERROR_MODECHANGE) EndAfterFailedDisplayChange();
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "Display Change Time %dms", static_cast<int>(watch.Elapsed()));
  g_Debugger.AddSystemMessage("None", text, -1);
}

void EndAfterFailedDisplayChange()
{
  // No shutdown sequence on a lost device, but the player's desktop and font smoothing are
  // put back before the process ends.
  if (g_DGraphics.GetDisplayMode().IsChanged()) g_DGraphics.GetDisplayMode().Restore();
  g_FontSmoothing.Restore();
  ExitProcess(static_cast<UINT>(-1));
}

void StartScriptThread()
{
  g_ScriptThread.waitFlag = 1;
  g_Ini.Initialize();
  if (g_Ini.anotherInstance) {
    g_MainWindow.SendMessage(WM_DESTROY, 0, 0);
  } else {
    g_ScriptThread.waitFlag = 0;
    g_ScriptThread.Start(ScriptThreadMain, nullptr);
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
    case REQUEST_DISPLAYCHANGE:
      ChangeDisplay();
      break;
    case REQUEST_RESTOREFRAME:
      RestoreMainWindowFrame();
      break;
    default:
      break;   // REQUEST_DEBUGPAUSE, REQUEST_DEBUGRUN and numbers above REQUEST_LAST do nothing
  }
}
