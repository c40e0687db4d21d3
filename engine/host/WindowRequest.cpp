#include "host/WindowRequest.h"
#include <cstdio>
#include "script/Debugger.h"
#include "host/EngineParts.h"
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
#include "bridge/SharedState.h"
#include "game/MenuItems.h"
#include "dialogs/SaveLoadDialog.h"
#include "dialogs/SelectDialog.h"
#include "dialogs/ImageSaveDialog.h"
#include "commands/movie/MovieCommand.h"
#include "commands/cdda/CdMusic.h"
#include "commands/editinput/EditBox.h"
#include "dialogs/InputDialog.h"

std::atomic<int32_t> g_PopupMenuShown{0};

namespace {

constexpr UINT kFrameTimerMs = 1000;

// The save or load screen asked for while one was up.
enum NEXTSCREEN { NEXT_NONE, NEXT_SAVE, NEXT_LOAD };
NEXTSCREEN s_NextScreen = NEXT_NONE;
const char kDisplayChangeFailed[] = "ﾃﾞｨｽﾌﾟﾚｲﾁｪﾝｼﾞに失敗しました";

int32_t ServeStart(CWINDOWREQUEST*)
{
  StartScriptThread();
  return 0;
}

int32_t ServeDisplayChange(CWINDOWREQUEST*)
{
  ChangeDisplay();
  return 0;
}

int32_t ServeRestoreFrame(CWINDOWREQUEST*)
{
  RestoreMainWindowFrame();
  return 0;
}

// Popup menu 0 at the cursor; the choice comes as WM_COMMAND while it is tracked.
int32_t ServePopupMenu(CWINDOWREQUEST*)
{
  HMENU menu = g_PopupMenuItems[0].GetHandle();
  if (g_PopupMenuShown.load() || !menu) return 0;
  g_PopupMenuShown = 1;
  g_MainWindow.m_PopupMenu.SetMenu(menu);
  g_MainWindow.m_PopupMenu.Show();
  g_PopupMenuShown = 0;
  return 0;
}

}  // namespace

int32_t ServeCdPlay(CWINDOWREQUEST* request)
{
  if (request) g_CdAudio.player.PlayLoop(request->argument);
  return 0;
}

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

void OpenSaveLoadScreen(bool saving)
{
  // One screen at a time: an ask that comes while one is up (its command dispatched by the
  // screen's own loop) opens its screen once that one has closed.
  if (g_SaveLoadDialog.IsOpen()) {
    s_NextScreen = saving ? NEXT_SAVE : NEXT_LOAD;
    return;
  }
  for (;;) {
    int32_t asked = SAVESCREENSTATE::ASKED;
    g_SaveScreen.state.compare_exchange_strong(asked, SAVESCREENSTATE::OPEN);
    g_RequestChannel.Notify();
    g_SaveLoadDialog.Run(saving);
    int32_t open = SAVESCREENSTATE::OPEN;
    g_SaveScreen.state.compare_exchange_strong(open, SAVESCREENSTATE::CLOSED);
    g_RequestChannel.Notify();
    if (s_NextScreen == NEXT_NONE) break;
    saving = s_NextScreen == NEXT_SAVE;
    s_NextScreen = NEXT_NONE;
  }
  g_MainWindow.m_Timer.Set(kFrameTimerMs);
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
  ReportUnsetEngineHooks();
  if (g_Ini.anotherInstance) {
    g_MainWindow.SendMessage(WM_DESTROY, 0, 0);
  } else {
    g_ScriptThread.waitFlag = 0;
    g_ScriptThread.Start(ScriptThreadMain, nullptr);
  }
  g_MainWindow.m_Timer.Set(kFrameTimerMs);
}

void RegisterWindowRequestHandlers()
{
  g_PresentWhileWaiting = PresentCurrentFrame;
  g_RequestChannel.SetHandler(REQUEST_START, ServeStart);
  g_RequestChannel.SetHandler(REQUEST_INFOBOX, ServeInfoBox);
  g_RequestChannel.SetHandler(REQUEST_QUITCONFIRM, ServeQuitConfirm);
  g_RequestChannel.SetHandler(REQUEST_MESSAGEBOX, ServeMessageBox);
  g_RequestChannel.SetHandler(REQUEST_DEBUGPAUSE, ServeDebugPause);
  g_RequestChannel.SetHandler(REQUEST_DEBUGRUN, ServeDebugRun);
  g_RequestChannel.SetHandler(REQUEST_DISPLAYCHANGE, ServeDisplayChange);
  g_RequestChannel.SetHandler(REQUEST_RESTOREFRAME, ServeRestoreFrame);
  g_RequestChannel.SetHandler(REQUEST_POPUPMENU, ServePopupMenu);
  g_RequestChannel.SetHandler(REQUEST_SELECTIONDIALOG, ServeSelectionDialog);
  g_RequestChannel.SetHandler(REQUEST_FOLDERDIALOG, ServeFolderChooser);
  g_RequestChannel.SetHandler(REQUEST_IMAGESAVE, ServeImageSave);
  g_RequestChannel.SetHandler(REQUEST_MOVIEOPEN, HandleMovieOpenRequest);
  g_RequestChannel.SetHandler(REQUEST_CDPLAY, ServeCdPlay);
  RegisterEditBoxRequests();
  RegisterInputDialogRequests();
}

void HandleWindowRequest(int number, LPARAM lParam) { g_RequestChannel.Serve(number, lParam); }
