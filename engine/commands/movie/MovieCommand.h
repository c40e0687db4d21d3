// Command group 14: movies in the game window through g_MoviePlayer. The UI thread opens them
// (window request 14, HandleMovieOpenRequest), since the renderer draws into its window; the
// script thread plays, stops and sets the volume; a 50 ms timer repaints the video meanwhile.
#pragma once
#include <atomic>
#include <cstdint>
#include "commands/movie/MovieCodes.h"
#include "core/cString.h"
#include "script/Command.h"
#include "script/CommandTable.h"

class CWINDOWREQUEST;

class CMOVIECOMMAND : public CCOMMANDGROUP<CMOVIECOMMAND> {
public:
  // The answers of window request 14.
  enum OPENANSWER : int32_t { OPEN_UNANSWERED = 0, OPEN_DONE = 1, OPEN_CREATE_FAILED = 2, OPEN_FAILED = 3 };
  enum { kPollPeriodMs = 50 };

  // From MOVIE_COMMAND_LIST.
  static const CCOMMANDTABLE<CMOVIECOMMAND>& Table();

  int OpenMovie();
  int PlayMovie();
  int StopMovie();
  int IsPlaying();
  int SetVolume();
  int GetValue();

  // Ends the repaint timer (no repaint runs once it returns), then stops and releases the player:
  // MovieStop and the shutdown.
  static void Stop();
  // The repaint timer ended, the player left as it is.
  static void StopPollTimer();
};

extern CMOVIECOMMAND g_MovieCommand;

// The movie to open: the movie folder and the script's name. Writer: script thread (MovieOpen),
// before request 14; reader: the request's handler.
extern CSTRING g_MoviePath;
// Whether the last MovieOpen opened its movie. Script thread only.
extern bool g_MovieOpened;
// The repaint timer (0: none runs), and 1 while its callback repaints. Writers: script thread
// (MoviePlay, MovieStop) and the timer's callback; reader: the stop, which waits for the callback.
extern std::atomic<uint32_t> g_MoviePollTimer;
extern std::atomic<int32_t> g_MoviePollBusy;

extern const char kMovieInitFailedMessage[];  // "DirectXMediaの初期化に失敗しました。"

// UI thread, request 14: a renderer made anew for the window (by options 2 and 3) opens g_MoviePath.
int32_t HandleMovieOpenRequest(CWINDOWREQUEST* request);
// The repaint timer's callback.
void MoviePollTimerProc(void* user);
