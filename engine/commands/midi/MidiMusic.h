// The engine's one MIDI record: the Standard MIDI File player with the commands' flags, the name
// of the last song loaded and the master-volume fade.
//
// Fades run on a periodic sound timer (10 ms) and send the universal Master Volume message. Their
// last tick clears the timer id only once it has stopped the song and restored the volume, so a
// script that sees the fade over finds the player settled. MidiStopAll kills the timer
// synchronously first, so no tick runs while it stops the player.
#pragma once
#include <atomic>
#include <cstdint>
#include "audio/cMidi.h"
#include "core/cString.h"

struct MIDIMUSIC {
  enum { kPlayPeriodMs = 10, kFadeTickMs = 10, kFadeInDelayMs = 500, kFullVolume = 127 };

  MIDIMUSIC();
  MIDIMUSIC(const MIDIMUSIC&) = delete;
  MIDIMUSIC& operator=(const MIDIMUSIC&) = delete;

  CMIDI player;
  int32_t playOnLoad = 1;
  int32_t loop = 1;
  CSTRING fileName;
  std::atomic<uint32_t> fadeTimer{0};
  float fadeVolume = 0.0f;
  float fadeStep = 0.0f;
  int32_t fadeIn = 0;
  std::atomic<int32_t> enabled{1};

  // From the start, looping by the loop flag.
  bool Play();
  bool IsFading() const { return fadeTimer.load() != 0; }
  // A duration of 0 or less ends on the first tick.
  void StartFade(bool in, int durationMs);
  // One tick of the fade timer.
  void FadeTick();
  // Kills a running fade's timer; true when there was one.
  bool KillFade();

private:
  // What ends every fade: a fade out stops the song; the master volume returns to full.
  void FinishFade();
};

extern MIDIMUSIC g_Midi;

// Ends a running fade, stops the song and puts the master volume back at full.
void MidiStopAll();
// The start-up's step: opens the MIDI device (a machine without one plays nothing) and sets the
// play-on-load and loop flags.
void StartMidi();
