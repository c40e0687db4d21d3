/*
 * Plays the engine's one song and fades its master volume on a periodic timer. StartFade sets the
 * volume, step and direction before the timer starts; the ticks step and send the volume until
 * FinishFade settles the player.
 */
#include "commands/midi/MidiMusic.h"
#include "audio/cSoundTimer.h"

MIDIMUSIC g_Midi;

namespace {

void MidiFadeTimerProc(void* user)
{
  if (user) static_cast<MIDIMUSIC*>(user)->FadeTick();
}

}  // namespace

MIDIMUSIC::MIDIMUSIC() { fileName = ""; }

bool MIDIMUSIC::Play() { return loop ? player.PlayLoop(kPlayPeriodMs) : player.Play(kPlayPeriodMs); }

bool MIDIMUSIC::KillFade()
{
  // The exchange takes the id in one step, so two callers cannot both kill the same timer.
  const uint32_t timer = fadeTimer.exchange(0);
  if (timer) g_SoundTimers->Kill(timer);
  return timer != 0;
}

void MIDIMUSIC::StartFade(bool in, int durationMs)
{
  KillFade();
  fadeIn = in ? 1 : 0;
  fadeVolume = in ? 0.0f : static_cast<float>(kFullVolume);
  fadeStep = FadeStepPerTick(static_cast<float>(kFullVolume), durationMs, kFadeTickMs);
  const uint32_t timer = g_SoundTimers->Start(kFadeTickMs, MidiFadeTimerProc, this);
  // No timer left: the fade ends at once, as its last tick would.
  if (!timer) FinishFade();
  fadeTimer = timer;
}

void MIDIMUSIC::FinishFade()
{
  if (!fadeIn) player.Stop();
  player.SetMasterVolume(kFullVolume);
}

void MIDIMUSIC::FadeTick()
{
  // Zero means the fade was killed or StartFade has not stored the id yet; the tick then changes
  // nothing.
  if (!fadeTimer.load()) return;
  const bool done = StepFade(fadeVolume, fadeStep, fadeIn != 0, static_cast<float>(kFullVolume));
  player.SetMasterVolume(static_cast<int>(fadeVolume));
  if (!done) return;
  // From inside its own tick the kill only keeps further ticks away.
  uint32_t timer = fadeTimer.load();
  g_SoundTimers->Kill(timer);
  FinishFade();
  // Cleared only while it still holds this id, so a fade started meanwhile keeps its own.
  fadeTimer.compare_exchange_strong(timer, 0);
}

void MidiStopAll()
{
  g_Midi.KillFade();
  g_Midi.player.Stop();
  g_Midi.player.SetMasterVolume(MIDIMUSIC::kFullVolume);
}

void StartMidi()
{
  g_Midi.player.OpenDevice();
  g_Midi.playOnLoad = 1;
  g_Midi.loop = 1;
}
