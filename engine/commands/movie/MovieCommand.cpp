/*
 * Opens, plays and stops one movie, with work split over the script thread, the UI thread and a
 * repaint timer. OpenMovie builds the path and sends a request, whose handler replaces the player
 * and answers with an OPENANSWER; PlayMovie then starts the timer and the movie. Code that
 * releases the player has to call StopPollTimer first, because the timer's callback repaints
 * through that same player.
 */
#include "commands/movie/MovieCommand.h"
#include <windows.h>
#include "audio/cSoundTimer.h"
#include "bridge/RequestChannel.h"
#include "commands/sound/SoundCommand.h"
#include "core/cRect.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "game/Ini.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "video/cMoviePlayer.h"

CMOVIECOMMAND g_MovieCommand;
CSTRING g_MoviePath;
bool g_MovieOpened = false;
std::atomic<uint32_t> g_MoviePollTimer{0};
std::atomic<int32_t> g_MoviePollBusy{0};

const char kMovieInitFailedMessage[] = "DirectXMediaの初期化に失敗しました。";

COMMAND_TABLE(CMOVIECOMMAND, MOVIE_COMMAND_LIST)

namespace {

// A repaint that outlives the timer's own bounded wait still ends before the player goes.
constexpr DWORD kBusyWaitMs = 5000;

int ChosenRenderer()
{
  // VMR7 wins when both options are on; with neither, the plain renderer is used.
  if (g_Ini.IsOptionOn(CINI::kOptionMovieVmr7)) return CMOVIEPLAYER::RENDERER_VMR7;
  if (g_Ini.IsOptionOn(CINI::kOptionMovieVmr9)) return CMOVIEPLAYER::RENDERER_VMR9;
  return CMOVIEPLAYER::RENDERER_NOVMR;
}

// The whole screen of the display in use.
CRECT ScreenRect()
{
  if (IsGdiDrawingOn()) return CRECT(0, 0, g_GdiGraphics.GetWidth(), g_GdiGraphics.GetHeight());
  const D3DSURFACE_DESC& back = g_DGraphics.GetBackBufferDesc();
  return CRECT(0, 0, static_cast<int>(back.Width), static_cast<int>(back.Height));
}

}  // namespace

void MoviePollTimerProc(void*)
{
  // Raised before the player is touched and lowered after, so StopPollTimer can see a repaint in
  // progress.
  g_MoviePollBusy = 1;
  g_MoviePlayer.Repaint();
  g_MoviePollBusy = 0;
}

int32_t HandleMovieOpenRequest(CWINDOWREQUEST*)
{
  // The old player goes first, so a failed create or open does not bring the previous movie back.
  g_MoviePlayer.Stop();
  g_MoviePlayer.Release();
  if (!g_MoviePlayer.Create(g_RequestChannel.GetWindow(), ChosenRenderer())) return CMOVIECOMMAND::OPEN_CREATE_FAILED;
  return g_MoviePlayer.Open(g_MoviePath.GetString()) ? CMOVIECOMMAND::OPEN_DONE : CMOVIECOMMAND::OPEN_FAILED;
}

void CMOVIECOMMAND::StopPollTimer()
{
  // Taking the id out makes a second stop return at once, with nothing to kill.
  const uint32_t timer = g_MoviePollTimer.exchange(0);
  if (!timer) return;
  g_SoundTimers->Kill(timer);
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
  // 32 ms.
  const DWORD start = GetTickCount();
  while (g_MoviePollBusy.load() && GetTickCount() - start < kBusyWaitMs) Sleep(1);
}

void CMOVIECOMMAND::Stop()
{
  StopPollTimer();
  g_MoviePlayer.Stop();
  g_MoviePlayer.Release();
}

int CMOVIECOMMAND::OpenMovie()
{
  // The request releases the player: no repaint may run on it then.
  StopPollTimer();
  g_MoviePath = g_Environment.folders.movie;
  g_MoviePath += script->FormatArgument(0);
  CWINDOWREQUEST open(REQUEST_MOVIEOPEN);
  const int32_t answer = g_RequestChannel.Send(open);
  // Set before the errors are reported, so the flag already tells the outcome. If the report of a
  // failed open returns, the script reads 0.
  g_MovieOpened = answer == OPEN_DONE;
  if (answer == OPEN_CREATE_FAILED) StopWithError(kMovieInitFailedMessage);
  if (answer == OPEN_FAILED) {
    const char* name = g_MoviePath.GetFileName();  // null: there was no folder before it
    ReportOrStop(kFileLoadFailedMessage, name ? name : g_MoviePath.GetString());
  }
  g_ResultQueue.staging.boolValue = g_MovieOpened ? 1 : 0;
  return resultCode;
}

int CMOVIECOMMAND::PlayMovie()
{
  // A running movie is left alone: its timer, video rect and position stay as they are.
  if (g_MoviePlayer.IsRunning()) return resultCode;
  // A movie played again after its end keeps the timer it has.
  if (!g_MoviePollTimer.load()) g_MoviePollTimer = g_SoundTimers->Start(kPollPeriodMs, MoviePollTimerProc, nullptr);
  // Measured at each start, so the video follows the current drawing mode and screen size.
  g_MoviePlayer.SetVideoRect(ScreenRect());
  g_MoviePlayer.Play();
  return resultCode;
}

int CMOVIECOMMAND::StopMovie()
{
  Stop();
  return resultCode;
}

int CMOVIECOMMAND::IsPlaying()
{
  g_ResultQueue.staging.boolValue = g_MoviePlayer.IsRunning() ? 1 : 0;
  return resultCode;
}

int CMOVIECOMMAND::SetVolume()
{
  const int volume = GetArgInt(0);
  // A value that fails the check leaves the player's volume as it was.
  if (CheckArgumentRange(0, 128, volume, 1)) g_MoviePlayer.SetVolume(volume);
  return resultCode;
}

int CMOVIECOMMAND::GetValue()
{
  g_ResultQueue.staging.intValue = g_MoviePlayer.GetVolume();
  return resultCode;
}
