#include "host/Shutdown.h"
#include <cstdio>
#include "bridge/RequestChannel.h"
#include "game/Environment.h"
#include "script/CallStack.h"
#include "script/Debugger.h"
#include "game/ErrorReport.h"
#include "script/ExceptionGuard.h"
#include "game/Ini.h"
#include "host/MainWindow.h"
#include "host/PlugIn.h"
#include "script/Script.h"
#include "script/RunLoop.h"
#include "presentation/Skip.h"
#include "graphics/cDgraphics.h"
#include "window/cWindow.h"
#include "audio/cDSound.h"
#include "commands/stream/StreamChannel.h"
#include "commands/midi/MidiMusic.h"
#include "commands/cdda/CdMusic.h"
#include "commands/mixer/MixerCommand.h"
#include "commands/movie/MovieCommand.h"
#include "video/cMoviePlayer.h"

CFONTSMOOTHING g_FontSmoothing;

namespace {

// How long a thread that asked the UI thread for the sequence waits for it.
constexpr DWORD kForwardTimeoutMs = 30000;

// A step that raised an access violation is named by its number, and the next one runs.
template <class F>
void ShutdownStep(int number, F&& step)
{
  if (RunGuarded(step)) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  ShowGameBox(text, "Access Violation", MB_ICONERROR);
}

bool IsScriptThread() { return g_ScriptThread.GetHandle() && GetCurrentThreadId() == g_ScriptThread.GetId(); }

// Another thread ran into the sequence: the UI thread runs it while this one waits.
bool ForwardToUiThread()
{
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!done) return false;
  bool ran = false;
  if (PostMessageA(g_MainWindow.GetHandle(), kShutdownMessage, 0, reinterpret_cast<LPARAM>(done)))
    ran = WaitForSingleObject(done, kForwardTimeoutMs) == WAIT_OBJECT_0;
  if (ran) return true;
  CloseHandle(done);  // the UI thread did not answer: the sequence runs here
  return false;
}

// The script thread must not run while its scripts and devices are released: it has ended, or
// it waits in a message sent to this thread, or it is held (at its next pass when it gets there).
void HoldScriptThread()
{
  if (!g_ScriptThread.GetHandle() || g_ScriptThread.exitFlag || IsScriptThread() || InSendMessage()) return;
  g_ScriptThread.Hold();
}

}  // namespace

void ConnectErrorReport()
{
  ConnectCallStackToErrorReport();
  SetFatalStopHandler([] {
    g_Debugger.WriteHtmlDump();
    g_Ini.Shutdown();
  });
}

void CFONTSMOOTHING::Begin()
{
  if (m_Active) return;
  SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &m_Saved, 0);
  SystemParametersInfoA(SPI_SETFONTSMOOTHING, TRUE, nullptr, 0);
  m_Active = true;
}

void CFONTSMOOTHING::Restore()
{
  if (!m_Active) return;
  m_Active = false;
  SystemParametersInfoA(SPI_SETFONTSMOOTHING, static_cast<UINT>(m_Saved), nullptr, 0);
}

void CINI::Shutdown()
{
  // From here every request is answered at once and no sender waits for the UI thread.
  g_RequestChannel.Close();
  if (!IsUiThread() && g_MainWindow.GetHandle()) {
    // This thread is finished with the scripts: nothing may wait for it to end any more.
    if (IsScriptThread()) g_ScriptThread.exitFlag = 1;
    if (ForwardToUiThread()) return;
  }
  if (m_ShutDown) return;
  m_ShutDown = true;
  g_ScriptThread.waitFlag = 1;
  HoldScriptThread();
  g_MainWindow.m_Timer.Set(0);
  if (!anotherInstance && startupCompleted) ShutdownStep(13, [] { g_SkipMapList.Save(); });
  ShutdownStep(0, [] { g_ScriptList.DeleteAll(); });
  ShutdownStep(1, [] { g_PluginList.UnloadAll(); });
  ShutdownStep(2, [] { g_StreamChannels[0].Stop(true); });
  ShutdownStep(3, [] { g_StreamChannels[1].Stop(true); });
  ShutdownStep(4, [] { g_StreamChannels[0].Release(); });
  ShutdownStep(5, [] { g_StreamChannels[1].Release(); });
  // A running fade ends first, or its tick would reach the closed device.
  ShutdownStep(6, [] { MidiStopAll(); });
  ShutdownStep(7, [] { g_Midi.player.Close(); });
  // A running fade ends whatever the settings say; only a game with CD audio sends MCI a stop.
  ShutdownStep(14, [this] {
    g_CdAudio.EndFade();
    if (cdAudio) g_CdAudio.player.Stop();
  });
  ShutdownStep(8, [] { CloseMixerLines(); });
  ShutdownStep(9, [] { g_Environment.globals.Release(); });
  CMOVIECOMMAND::Stop();
  ShutdownStep(10, [] { g_MoviePlayer.Release(); });
  ShutdownStep(11, [] { g_DirectSound.Release(); });
  ShutdownStep(12, [] { g_DGraphics.Release(); });
  g_FontSmoothing.Restore();
}

void StopScriptThreadAndShutDown()
{
  // A sender waiting for an answer goes on at once, to where it holds.
  g_RequestChannel.Close();
  g_ScriptThread.waitFlag = 1;
  // Told to stop, the script thread ends or holds at its next pass; only one that gets to
  // neither in time is suspended where it is.
  g_ScriptThread.Hold();
  g_Ini.Shutdown();
}

void RunForwardedShutdown(LPARAM doneEvent)
{
  g_Ini.Shutdown();
  SetEvent(reinterpret_cast<HANDLE>(doneEvent));
  // The asking thread ends the process; until then this thread touches nothing.
  for (;;) Sleep(1000);
}
