#include "commands/cdda/CdMusic.h"
#include "audio/cSoundTimer.h"
#include "bridge/RequestChannel.h"
#include "commands/mixer/MixerCommand.h"

CDMUSIC g_CdAudio;

namespace {

void CdFadeTimerProc(void* user)
{
  if (user) static_cast<CDMUSIC*>(user)->FadeTick();
}

void SetCdVolume(int level)
{
  g_CdVolume = level;
  SetCdLineVolume(level);
}

}  // namespace

void SetCdLineVolume(int level)
{
  // Without the mixer's CD line (option 0, or no such line) the handle fails quietly.
  g_CdVolumeControl.SetVolume(level);
}

void CDMUSIC::StartFade(bool in, int fadeTrack, int durationMs, bool loop)
{
  savedVolume = g_CdVolume.load();
  fadeStep = FadeStepPerTick(static_cast<float>(savedVolume), durationMs, kFadeTickMs);
  fadeIn = in ? 1 : 0;
  fadeVolume = in ? 0.0f : static_cast<float>(savedVolume);
  if (in) {
    CdStopAll();
    SetCdVolume(0);
    RequestCdPlay(fadeTrack);
    repeat = loop ? 1 : 0;
  }
  const uint32_t timer = g_SoundTimers->Start(kFadeTickMs, CdFadeTimerProc, this);
  // No timer left: the fade ends at once, as its last tick would.
  if (!timer) FinishFade();
  fadeTimer = timer;
}

void CDMUSIC::FinishFade()
{
  if (!fadeIn) player.Stop();
  SetCdVolume(savedVolume);
}

void CDMUSIC::FadeTick()
{
  if (!fadeTimer.load()) return;
  const bool done = StepFade(fadeVolume, fadeStep, fadeIn != 0, static_cast<float>(savedVolume));
  SetCdVolume(static_cast<int>(fadeVolume));
  if (!done) return;
  // From inside its own tick the kill only keeps further ticks away.
  uint32_t timer = fadeTimer.load();
  g_SoundTimers->Kill(timer);
  FinishFade();
  fadeTimer.compare_exchange_strong(timer, 0);
}

bool CDMUSIC::EndFade()
{
  const uint32_t timer = fadeTimer.exchange(0);
  if (!timer) return false;
  g_SoundTimers->Kill(timer);
  SetCdVolume(savedVolume);
  return true;
}

void CdStopAll()
{
  g_CdAudio.EndFade();
  g_CdAudio.player.Stop();
}

void RequestCdPlay(int track)
{
  CWINDOWREQUEST play(REQUEST_CDPLAY);
  play.argument = track;
  g_RequestChannel.Send(play);
}

void StartCdAudio(HWND window)
{
  g_CdAudio.player.Open(window, nullptr);
  g_CdAudio.repeat = 1;
}
