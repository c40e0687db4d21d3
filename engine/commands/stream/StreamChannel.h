// The two music channels: each holds a WAVE stream and an Ogg Vorbis stream, of which at most one
// has a buffer (the stream in use), with the channel's flags, file name and fade. One channel is
// current and carries the music the stream commands act on; a cross-fade brings the next piece in
// on the other and swaps them.
//
// Fades run on a periodic sound timer (100 ms). A waiting stop ends a running fade at once as its
// next tick would (a fade out stops the stream, the volume returns to the stream volume), the
// timer killed synchronously first, so the stream is never stopped while a tick changes it. A
// fade's last tick clears the timer id only once it has stopped the stream and set the volume.
#pragma once
#include <atomic>
#include <cstdint>
#include "audio/cSoundStream.h"
#include "core/cString.h"

struct STREAM_CHANNEL {
  enum { kFadeTickMs = 100 };

  STREAM_CHANNEL();
  ~STREAM_CHANNEL();
  STREAM_CHANNEL(const STREAM_CHANNEL&) = delete;
  STREAM_CHANNEL& operator=(const STREAM_CHANNEL&) = delete;

  int32_t playOnLoad = 1;
  int32_t loop = 1;
  CDWAVESTREAM wave;
  COGGSTREAM ogg;
  CSTRING fileName;
  std::atomic<uint32_t> fadeTimer{0};
  float fadeVolume = 0.0f;
  float fadeStep = 0.0f;
  int32_t fadeIn = 0;
  std::atomic<int32_t> fadeEndRequest{0};

  // The WAVE stream when it holds a buffer, else the Ogg stream when it does, else null.
  CDSOUNDBUFFER* InUse();
  // "wav" or "ogg" by the extension (case-insensitive); false for any other, or when the file
  // does not open (the file name is then cleared).
  bool Open(const char* name);
  // Stops the stream in use; with wait, a running fade is ended first.
  void Stop(bool wait);
  // Releases the stream in use (a running fade is ended first) and clears the file name.
  void Release();
  bool PlayOnce();
  bool PlayLooping();
  // By the loop flag.
  bool PlayByFlag();
  bool IsPlaying();
  bool IsLooping();
  bool SetVolume(int volume);
  bool IsFading() const { return fadeTimer.load() != 0; }
  // A negative duration, or a timer that cannot start, ends the fade at once.
  void StartFadeIn(int durationMs);
  void StartFadeOut(int durationMs);
  // One tick of the fade timer.
  void FadeTick();

private:
  void StartFade(bool in, int durationMs);
  // What ends every fade: a fade out stops the stream; the volume returns to the stream volume.
  void FinishFade();
  // Kills a running fade's timer; true when there was one.
  bool KillFade();
};

void StreamFadeTimerProc(void* user);

extern STREAM_CHANNEL g_StreamChannels[2];
extern STREAM_CHANNEL* g_CurrentStreamChannel;
extern STREAM_CHANNEL* g_IdleStreamChannel;
extern std::atomic<int32_t> g_StreamSoundEnabled;
extern std::atomic<int32_t> g_StreamVolume;

// The start-up's step: channel 0 current, channel 1 idle, the current one playing on load, looping.
void StartStreamChannels();
// Stores the switch; 0 stops the current channel, anything else plays it again as it was set to
// play (looping or once).
void SetStreamSoundEnabled(int enabled);
int IsStreamSoundEnabled();
// Either channel fades.
bool AnyStreamFades();
