// The element of a sound variable: a whole WAVE or Ogg Vorbis sound with its fade state, its own
// volume (-1: the global volume of its kind) and its kind (sound effect or voice). Also the
// switches and global volumes of the sound variables and the walks over every loaded one.
//
// A fade runs on a periodic sound timer (100 ms) beside the script thread. Every stop, reset,
// reload or release of the element kills that timer synchronously first, so no tick touches a
// buffer that is being stopped or released; the last tick clears the timer id only once it has
// stopped the sound and set its volume.
#pragma once
#include <atomic>
#include <cstdint>
#include "audio/cOggSound.h"
#include "core/cString.h"

struct SOUND : public COGGSOUND {
  enum { KIND_EFFECT = 0, KIND_VOICE = 1, kKinds = 2, kFadeTickMs = 100 };

  SOUND() = default;
  ~SOUND() override;

  int32_t playOnLoad = 0;
  int32_t loop = 0;
  std::atomic<uint32_t> fadeTimer{0};  // the running fade's timer, 0 = none
  CSTRING fileName;                    // kept after a release
  float fadeVolume = 0.0f;
  float fadeStep = 0.0f;
  int32_t fadeIn = 0;  // 1 fade in, 0 fade out
  std::atomic<int32_t> fadeDone{0};
  int32_t volume = -1;  // -1 = the global volume of its kind
  int32_t kind = KIND_EFFECT;

  // Ends a running fade, then releases the buffer: every reload releases first.
  void Release() override;
  // Fade state and flags 0, own volume -1, buffer released; kind and file name stay.
  void Reset();
  // Does nothing without a buffer; otherwise each step whose switch is set. A stop or release
  // ends a running fade first whatever the first switch says.
  void Stop(bool killFade, bool stop, bool release, bool applyVolume);
  // With a buffer: its volume := the effective volume.
  void ApplyVolume();
  // The own volume, else the global volume of the kind.
  int EffectiveVolume() const;
  // The state of the other element; the sound itself is a buffer of its own playing the same
  // samples (never the other's buffer), stopped. The fade belongs to the element that started it.
  void CopyFrom(const SOUND& other);

  // Fades from 0 up to, or from the effective volume down to 0 and a stop, over durationMs; a
  // fade in plays the sound first. False when a fade already runs. A negative duration, or a
  // timer that cannot start, ends the fade at once.
  bool StartFade(bool in, int durationMs);
  bool IsFading() const { return fadeTimer.load() != 0; }
  // Ends a running fade where it is (the timer stopped; nothing else changes).
  void KillFade();
  // One tick of the fade timer.
  void FadeTick();

private:
  void EndFade();
};

void SoundFadeTimerProc(void* user);

// Told of a sound variable's element that is freed, so that nothing keeps pointing at it (the
// message text's voice records). Null: nobody listens.
extern void (*g_SoundGoneHook)(const SOUND* sound);

extern std::atomic<int32_t> g_SoundEnabled;
extern bool g_ShowSoundLoadErrors;
extern std::atomic<int32_t> g_SoundVolume;
extern std::atomic<int32_t> g_VoiceVolume;

// ApplyVolumeToAllSounds and SetSoundEnabled walk every variable frame: script/VariableFrame.h.
int IsSoundEnabled();
