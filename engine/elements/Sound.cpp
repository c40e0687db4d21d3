#include "elements/Sound.h"

void SOUND::Reset()
{
  playOnLoad = 0;
  loop = 0;
  fadeTimer = 0;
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
  if (killFade) fadeTimer = 0;
  (void)stop;
  if (release) Release();
  if (applyVolume) ApplyVolume();
}

void SOUND::ApplyVolume()
{
  if (!HasBuffer()) return;
}

void SOUND::CopyFrom(const SOUND& other)
{
  Release();
  playOnLoad = other.playOnLoad;
  loop = other.loop;
  fadeTimer = 0;   // the fade timer belongs to the sound that started it
  fileName = other.fileName;
  fadeVolume = other.fadeVolume;
  fadeStep = other.fadeStep;
  fadeIn = other.fadeIn;
  fadeDone = other.fadeDone;
  volume = other.volume;
  kind = other.kind;
}
