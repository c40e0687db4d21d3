// The element of a sound variable: an Ogg Vorbis or WAV sound with its fade state, own volume and
// kind. The sound commands fill out loading, playing and fading.
#pragma once
#include <cstdint>
#include "audio/cOggSound.h"
#include "core/cString.h"

struct SOUND : public COGGSOUND {
  int32_t playOnLoad = 0;
  int32_t loop = 0;
  uint32_t fadeTimer = 0;    // multimedia timer of a running fade, 0 = none
  CSTRING fileName;          // kept after a release
  float fadeVolume = 0.0f;
  float fadeStep = 0.0f;
  int32_t fadeIn = 0;
  int32_t fadeDone = 0;
  int32_t volume = -1;       // -1 = the global volume of its kind
  int32_t kind = 0;          // 0 sound effect, 1 voice

  // Fade state and flags 0, own volume -1, buffer released.
  void Reset();
  // Does nothing without a buffer; otherwise each step whose switch is set.
  void Stop(bool killFade, bool stop, bool release, bool applyVolume);
  // With a buffer: its volume := the own volume, or the global volume of its kind.
  void ApplyVolume();
  // Deep copy of the state. The copy does not share the other's buffer.
  void CopyFrom(const SOUND& other);
};
