/*
 * Runs the CD statements on the one shared record g_CdAudio: a track starts through RequestCdPlay,
 * a fade through StartFade, whose timer carries on after the statement has returned. State
 * questions answer through the staging area of g_ResultQueue; the return value is resultCode in
 * every method.
 */
#include "commands/cdda/CddaCommand.h"
#include "commands/cdda/CddaCodes.h"
#include "commands/cdda/CdMusic.h"
#include "script/ResultQueue.h"

CCDDACOMMAND g_CdCommand;

COMMAND_TABLE(CCDDACOMMAND, CDDA_COMMAND_LIST)

namespace {

void SetBoolResult(bool v) { g_ResultQueue.staging.boolValue = v ? 1 : 0; }

// One fade at a time: a fade asked for while one runs answers false and does nothing else.
bool MayFade()
{
  const bool may = !g_CdAudio.IsFading();
  SetBoolResult(may);
  return may;
}

bool IsCdEnabled() { return g_CdAudio.enabled.load() != 0; }

}  // namespace

int CCDDACOMMAND::Play()
{
  if (!IsCdEnabled()) return resultCode;
  // Ends a running fade first and puts its volume back; otherwise its later ticks would go on
  // changing the volume under the new track.
  CdStopAll();
  RequestCdPlay(GetArgInt(0));
  g_CdAudio.track = GetArgInt(0);
  g_CdAudio.repeat = GetArgBool(1) ? 1 : 0;
  return resultCode;
}

int CCDDACOMMAND::Stop()
{
  CdStopAll();
  return resultCode;
}

int CCDDACOMMAND::FadeIn()
{
  if (!MayFade()) return resultCode;
  // MayFade has already staged true, so with CD audio off the script reads true although no fade
  // starts.
  if (!IsCdEnabled()) return resultCode;
  g_CdAudio.player.Stop();
  g_CdAudio.StartFade(true, GetArgInt(0), GetArgInt(1), GetArgBool(2));
  return resultCode;
}

int CCDDACOMMAND::FadeOut()
{
  if (!MayFade()) return resultCode;
  if (IsCdEnabled()) g_CdAudio.StartFade(false, 0, GetArgInt(0), false);
  return resultCode;
}

int CCDDACOMMAND::SetEnabled()
{
  g_CdAudio.enabled = GetArgBool(0) ? 1 : 0;
  // Switching off also ends a fade and stops the track; switching on starts nothing.
  if (!IsCdEnabled()) CdStopAll();
  return resultCode;
}

int CCDDACOMMAND::IsEnabled()
{
  SetBoolResult(IsCdEnabled());
  return resultCode;
}

int CCDDACOMMAND::GetTrack()
{
  g_ResultQueue.staging.intValue = g_CdAudio.track;
  return resultCode;
}

int CCDDACOMMAND::IsPlaying()
{
  SetBoolResult(g_CdAudio.player.IsPlaying() != 0);
  return resultCode;
}

int CCDDACOMMAND::IsLooping()
{
  SetBoolResult(g_CdAudio.player.IsLooping() != 0);
  return resultCode;
}

int CCDDACOMMAND::IsFading()
{
  SetBoolResult(g_CdAudio.IsFading());
  return resultCode;
}
