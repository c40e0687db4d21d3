// The engine's one CD record: the MCI CD player with the commands' repeat flag and track, and the
// fade of the CD volume.
//
// Tracks are played on the UI thread (the window request), because the player tells the game
// window when a track has ended and the window plays a repeating one again there. Fades run on a
// periodic sound timer (10 ms) and move g_CdVolume (the mixer group's) and the mixer's CD line
// together; their last tick clears the timer id only once it has stopped the CD and restored the
// volume. CdStopAll kills the timer synchronously first.
#pragma once
#include <atomic>
#include <cstdint>
#include "audio/cCdAudio.h"

struct CDMUSIC {
  enum { kFadeTickMs = 10 };

  CCDAUDIO player;
  std::atomic<int32_t> repeat{0};  // read by the game window at the end of a track
  int32_t track = 0;
  std::atomic<uint32_t> fadeTimer{0};
  int32_t fadeIn = 0;
  float fadeStep = 0.0f;
  float fadeVolume = 0.0f;
  int32_t savedVolume = 0;
  std::atomic<int32_t> enabled{1};

  bool IsFading() const { return fadeTimer.load() != 0; }
  // A fade of the CD volume from (in) or down to 0, over the duration (0 or less ends on the
  // first tick); a fade in first starts the track.
  void StartFade(bool in, int track, int durationMs, bool loop);
  // One tick of the fade timer.
  void FadeTick();
  // Kills a running fade's timer and puts the volume back where the fade found it; true when
  // there was one.
  bool EndFade();

private:
  // What ends every fade: a fade out stops the CD; the volume returns to the saved one.
  void FinishFade();
};

extern CDMUSIC g_CdAudio;
// Writes the mixer's CD line, also under option 0 (the handle is then empty and fails quietly).
void SetCdLineVolume(int level);

// Ends a running fade (its volume restored) and stops the CD.
void CdStopAll();
// Asks the UI thread to play the track, repeating or not by the player's loop bit, and waits.
void RequestCdPlay(int track);
// The start-up's step: the CD player opened for the window (a machine without a disc plays
// nothing), repeating.
void StartCdAudio(HWND window);
