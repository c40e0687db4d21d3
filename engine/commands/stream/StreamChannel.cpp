/*
 * Runs the two music channels: opening a file into the right kind of stream, playing it, and
 * fading its volume. Calls go to whichever stream holds a buffer. StartFade arms a periodic timer
 * whose callback leads to FadeTick, which moves the volume until the fade is done; FinishFade then
 * settles the end state. The atomic fadeTimer id ties these together: non-zero means a fade is
 * running.
 */
#include "commands/stream/StreamChannel.h"
#include "audio/cSoundTimer.h"
#include "game/Environment.h"

STREAM_CHANNEL g_StreamChannels[2];
STREAM_CHANNEL* g_CurrentStreamChannel = nullptr;
STREAM_CHANNEL* g_IdleStreamChannel = nullptr;
std::atomic<int32_t> g_StreamSoundEnabled{1};
std::atomic<int32_t> g_StreamVolume{127};

STREAM_CHANNEL::STREAM_CHANNEL() { fileName = ""; }

STREAM_CHANNEL::~STREAM_CHANNEL()
{
  KillFade();
  Stop(true);
  Release();
}

CDSOUNDBUFFER* STREAM_CHANNEL::InUse()
{
  if (wave.HasBuffer()) return &wave;
  if (ogg.HasBuffer()) return &ogg;
  return nullptr;
}

// On success the file name is left alone, so the caller has to store it.
bool STREAM_CHANNEL::Open(const char* name)
{
  const CSTRING n(name);
  bool ok = false;
  if (n.HasExtension("wav")) ok = g_Environment.OpenWaveStream(&wave, name);
  else if (n.HasExtension("ogg")) ok = g_Environment.OpenOggStream(&ogg, name);
  if (!ok) fileName = "";
  return ok;
}

bool STREAM_CHANNEL::KillFade()
{
  // The exchange hands the id to one caller only, so a timer is not killed twice through this
  // path.
  const uint32_t timer = fadeTimer.exchange(0);
  if (timer) g_SoundTimers->Kill(timer);
  return timer != 0;
}

void STREAM_CHANNEL::Stop(bool wait)
{
  if (wait && KillFade()) FinishFade();
  if (CDSOUNDBUFFER* s = InUse()) s->Stop();  // the stream's own stop: refill timer, rewind
}

void STREAM_CHANNEL::Release()
{
  KillFade();
  if (CDSOUNDBUFFER* s = InUse()) s->Release();
  fileName = "";
}

bool STREAM_CHANNEL::PlayOnce()
{
  if (wave.HasBuffer()) return wave.PlayOnce();
  if (ogg.HasBuffer()) return ogg.PlayOnce();
  return false;
}

bool STREAM_CHANNEL::PlayLooping()
{
  if (wave.HasBuffer()) return wave.PlayLooping();
  if (ogg.HasBuffer()) return ogg.PlayLooping();
  return false;
}

bool STREAM_CHANNEL::PlayByFlag() { return loop ? PlayLooping() : PlayOnce(); }

bool STREAM_CHANNEL::IsPlaying()
{
  CDSOUNDBUFFER* s = InUse();
  return s && s->IsPlaying();
}

bool STREAM_CHANNEL::IsLooping()
{
  CDSOUNDBUFFER* s = InUse();
  return s && s->IsLooping();
}

bool STREAM_CHANNEL::SetVolume(int volume)
{
  CDSOUNDBUFFER* s = InUse();
  return s && s->SetVolume(volume);
}

void STREAM_CHANNEL::StartFadeIn(int durationMs) { StartFade(true, durationMs); }
void STREAM_CHANNEL::StartFadeOut(int durationMs) { StartFade(false, durationMs); }

void STREAM_CHANNEL::StartFade(bool in, int durationMs)
{
  KillFade();
  const float target = static_cast<float>(g_StreamVolume.load());
  // The fade's state must be complete before the timer starts, as a tick may come at once.
  fadeEndRequest = 0;
  fadeIn = in ? 1 : 0;
  fadeVolume = in ? 0.0f : target;
  fadeStep = FadeStepPerTick(target, durationMs, kFadeTickMs);
  // A negative duration starts no timer and so falls into the immediate finish below.
  const uint32_t timer = durationMs < 0 ? 0 : g_SoundTimers->Start(kFadeTickMs, StreamFadeTimerProc, this);
  if (!timer) {
    FinishFade();
    return;
  }
  fadeTimer = timer;
}

void STREAM_CHANNEL::FinishFade()
{
  // This must not be a waiting stop: FadeTick comes here with the id still set, and Stop(true)
  // would clear it and enter FinishFade again.
  if (!fadeIn) Stop(false);
  SetVolume(g_StreamVolume.load());
}

void STREAM_CHANNEL::FadeTick()
{
  // Skips a tick that comes before StartFade has stored the id or after KillFade has cleared it.
  if (!fadeTimer.load()) return;
  const float target = static_cast<float>(g_StreamVolume.load());
  const bool done = StepFade(fadeVolume, fadeStep, fadeIn != 0, target);
  SetVolume(static_cast<int>(fadeVolume));
  if (!done && !fadeEndRequest.load()) return;
  // From inside its own tick the kill only makes sure no further tick comes. The id is cleared
  // last: a script that sees the fade over may release or replace the stream at once.
  uint32_t timer = fadeTimer.load();
  g_SoundTimers->Kill(timer);
  FinishFade();
  // Clears the id only if it is still this timer's.
  fadeTimer.compare_exchange_strong(timer, 0);
}

void StreamFadeTimerProc(void* user)
{
  if (user) static_cast<STREAM_CHANNEL*>(user)->FadeTick();
}

void StartStreamChannels()
{
  g_CurrentStreamChannel = &g_StreamChannels[0];
  g_IdleStreamChannel = &g_StreamChannels[1];
  g_CurrentStreamChannel->playOnLoad = 1;
  g_CurrentStreamChannel->loop = 1;
}

void SetStreamSoundEnabled(int enabled)
{
  g_StreamSoundEnabled = enabled;
  STREAM_CHANNEL* c = g_CurrentStreamChannel;
  if (!c) return;
  if (enabled == 0) c->Stop(true);
  else c->PlayByFlag();
}

int IsStreamSoundEnabled() { return g_StreamSoundEnabled.load(); }

bool AnyStreamFades() { return g_StreamChannels[0].IsFading() || g_StreamChannels[1].IsFading(); }
