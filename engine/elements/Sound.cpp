/*
 * Runs a sound's fade on a timer and settles which volume it plays at. StartFade sets the fade's
 * values and starts the timer, FadeTick moves the volume one step at a time, and EndFade leaves
 * the sound at its effective volume. The atomic fadeTimer ties the threads together: clearing it
 * makes later ticks return at once.
 */
#include "elements/Sound.h"
#include "elements/Button.h"
#include "audio/cSoundTimer.h"
#include "game/Environment.h"

std::atomic<int32_t> g_SoundEnabled{1};
bool g_ShowSoundLoadErrors = true;
std::atomic<int32_t> g_SoundVolume{127};
std::atomic<int32_t> g_VoiceVolume{127};

void (*g_SoundGoneHook)(const SOUND*) = nullptr;

SOUND::~SOUND()
{
  ForgetButtonSound(this);
  if (g_SoundGoneHook) g_SoundGoneHook(this);
  KillFade();
}

void SOUND::KillFade()
{
  // Taking and clearing the id in one step lets only one of two competing callers kill the timer.
  const uint32_t timer = fadeTimer.exchange(0);
  if (timer) g_SoundTimers->Kill(timer);
}

void SOUND::Release()
{
  // A reload (a voice too) or a release ends the fade before the buffer goes.
  KillFade();
  COGGSOUND::Release();
}

void SOUND::Reset()
{
  KillFade();
  playOnLoad = 0;
  loop = 0;
  fadeVolume = 0.0f;
  fadeStep = 0.0f;
  fadeIn = 0;
  fadeDone = 0;
  volume = -1;
  Release();
}

void SOUND::Stop(bool killFade, bool stop, bool release, bool applyVolume)
{
  if (!HasBuffer()) return;
  if (killFade || stop || release) KillFade();
  if (stop) CDSOUNDBUFFER::Stop();
  if (release) Release();
  if (applyVolume) ApplyVolume();
}

int SOUND::EffectiveVolume() const
{
  // Only -1 defers to the global volume; an own volume of 0 is kept as 0.
  if (volume != -1) return volume;
  return kind == KIND_VOICE ? g_VoiceVolume.load() : g_SoundVolume.load();
}

void SOUND::ApplyVolume()
{
  if (HasBuffer()) SetVolume(EffectiveVolume());
}

void SOUND::CopyFrom(const SOUND& other)
{
  KillFade();
  if (other.HasBuffer()) DuplicateFrom(other);
  else Release();
  playOnLoad = other.playOnLoad;
  loop = other.loop;
  fileName = other.fileName;
  fadeVolume = other.fadeVolume;
  fadeStep = other.fadeStep;
  fadeIn = other.fadeIn;
  fadeDone = other.fadeDone.load();
  volume = other.volume;
  kind = other.kind;
  // Last, because the effective volume depends on the volume and kind just copied.
  ApplyVolume();
}

bool SOUND::StartFade(bool in, int durationMs)
{
  if (IsFading()) return false;
  const float target = static_cast<float>(EffectiveVolume());
  fadeIn = in ? 1 : 0;
  fadeVolume = in ? 0.0f : target;
  fadeStep = FadeStepPerTick(target, durationMs, kFadeTickMs);
  fadeDone = 0;
  if (durationMs < 0) {
    EndFade();
    return true;
  }
  const uint32_t timer = g_SoundTimers->Start(kFadeTickMs, SoundFadeTimerProc, this);
  if (!timer) {
    EndFade();
    return true;
  }
  // A tick that comes before this store finds id 0 and returns without taking a step.
  fadeTimer = timer;
  return true;
}

void SOUND::EndFade()
{
  fadeDone = 1;
  if (!fadeIn) CDSOUNDBUFFER::Stop();
  // After a fade out the sound is already stopped, so this only readies the volume for the next
  // play.
  SetVolume(EffectiveVolume());
}

void SOUND::FadeTick()
{
  if (!fadeTimer.load() || !HasBuffer()) return;
  const float target = static_cast<float>(EffectiveVolume());
  const bool done = StepFade(fadeVolume, fadeStep, fadeIn != 0, target);
  SetVolume(static_cast<int>(fadeVolume));
  if (!done) return;
  // From inside its own tick the kill only makes sure no further tick comes. The id is cleared
  // last: a script that sees the fade over may release the sound at once.
  uint32_t timer = fadeTimer.load();
  g_SoundTimers->Kill(timer);
  EndFade();
  // Clears only the id this tick read; one that has changed meanwhile is left alone.
  fadeTimer.compare_exchange_strong(timer, 0);
}

void SoundFadeTimerProc(void* user)
{
  if (user) static_cast<SOUND*>(user)->FadeTick();
}

int IsSoundEnabled() { return g_SoundEnabled.load(); }
