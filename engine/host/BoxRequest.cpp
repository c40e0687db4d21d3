#include "host/BoxRequest.h"
#include <windows.h>
#include "bridge/SharedState.h"
#include "game/Environment.h"
#include "host/MainWindow.h"
#include "script/RunLoop.h"
#include "game/Ini.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "window/cWindow.h"
#include "video/cMoviePlayer.h"

namespace {

// The boxes hold the input while they are open.
int32_t ShowPaused(const char* text, const char* caption, UINT style)
{
  g_InputPaused = 1;
  const int button = MessageBoxA(g_MainWindow.GetHandle(), text ? text : "", caption ? caption : "", style);
  g_InputPaused = 0;
  return button;
}

}  // namespace

int32_t ServeInfoBox(CWINDOWREQUEST* request)
{
  if (!request) return 0;
  REQUEST_TEXTBOX& box = static_cast<REQUEST_TEXTBOX&>(*request);
  return ShowPaused(box.text.GetString(), box.caption.GetString(), MB_ICONINFORMATION);
}

int32_t ServeMessageBox(CWINDOWREQUEST* request)
{
  if (!request) return 0;
  REQUEST_TEXTBOX& box = static_cast<REQUEST_TEXTBOX&>(*request);
  return ShowPaused(box.text.GetString(), box.caption.GetString(), static_cast<UINT>(box.style));
}

int32_t ServeQuitConfirm(CWINDOWREQUEST*)
{
  // The movie stops before the question, whatever the answer.
  g_MoviePlayer.Stop();
  const int32_t button = ShowPaused(kQuitConfirmText, kQuitConfirmCaption, MB_ICONQUESTION | MB_YESNO);
  if (button == IDYES) g_ScriptThread.runFlag = 0;
  return button;
}

void PresentCurrentFrame()
{
  // The script thread's waits show the frame the save screen's thumbnail is taken from; the UI
  // thread's repaint never captures.
  if (!IsUiThread()) g_Environment.capture.CaptureThumbnailIfRequested();
  if (IsGdiDrawingOn()) {
    g_GdiGraphics.Present();
    return;
  }
  if (!g_DGraphics.GetDevice()) return;
  const RECT all = {0, 0, 0, 0};
  g_DGraphics.Present(false, all);
}
