/*
 * Carries out the music statements on the current channel, with the idle one used for cross-fades.
 * Starting a piece follows one path: stop and release the old stream, open the new file, set the
 * volume, then play if sound is enabled. The fade statements refuse to start while either channel
 * is fading and report that as a false result.
 */
#include "commands/stream/StreamCommand.h"
#include "commands/stream/StreamCodes.h"
#include <utility>
#include "commands/sound/SoundCommand.h"
#include "commands/stream/StreamChannel.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CSTREAMSOUNDCOMMAND g_StreamSoundCommand;

COMMAND_TABLE(CSTREAMSOUNDCOMMAND, STREAM_COMMAND_LIST)

bool CSTREAMSOUNDCOMMAND::BindOperands()
{
  // Only the first statement sets the channels up; doing it again would undo the swaps made by
  // CrossFade.
  if (!g_CurrentStreamChannel) StartStreamChannels();
  return true;
}

namespace {

void SetBoolResult(bool v) { g_ResultQueue.staging.boolValue = v ? 1 : 0; }

}  // namespace

bool CSTREAMSOUNDCOMMAND::OpenOrReport(STREAM_CHANNEL& channel, const char* name)
{
  // Stored before opening because a failed Open clears it, leaving the channel without a name.
  channel.fileName = name;
  if (channel.Open(name)) return true;
  ReportOrStop(kFileLoadFailedMessage, name ? name : "");
  return false;
}

int CSTREAMSOUNDCOMMAND::Play()
{
  STREAM_CHANNEL& c = *g_CurrentStreamChannel;
  c.Stop(true);
  c.Release();
  if (!OpenOrReport(c, script->FormatArgument(0))) return resultCode;
  c.SetVolume(g_StreamVolume.load());
  // With playOnLoad off or sound disabled, the piece stays open but does not start.
  if (c.playOnLoad && g_StreamSoundEnabled.load()) c.PlayByFlag();
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::SetLoop()
{
  // The piece is stopped and started again, since the loop flag is read only when play begins.
  // playOnLoad is not consulted here.
  STREAM_CHANNEL& c = *g_CurrentStreamChannel;
  c.Stop(true);
  c.SetVolume(g_StreamVolume.load());
  c.loop = GetArgBool(0) ? 1 : 0;
  if (g_StreamSoundEnabled.load()) c.PlayByFlag();
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::StopAll()
{
  for (STREAM_CHANNEL& c : g_StreamChannels) {
    c.Stop(true);
    c.SetVolume(g_StreamVolume.load());
  }
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::FadeIn()
{
  SetBoolResult(true);
  if (AnyStreamFades()) {
    SetBoolResult(false);
    return resultCode;
  }
  STREAM_CHANNEL& c = *g_CurrentStreamChannel;
  c.Stop(true);
  c.Release();
  if (!OpenOrReport(c, script->FormatArgument(1))) return resultCode;
  if (!g_StreamSoundEnabled.load()) {
    c.SetVolume(g_StreamVolume.load());
    return resultCode;
  }
  // Silent before it plays, so that nothing is heard at full volume ahead of the first fade tick.
  c.SetVolume(0);
  c.PlayByFlag();
  c.StartFadeIn(GetArgInt(0));
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::FadeOut()
{
  SetBoolResult(true);
  if (AnyStreamFades()) {
    SetBoolResult(false);
    return resultCode;
  }
  STREAM_CHANNEL& c = *g_CurrentStreamChannel;
  if (g_StreamSoundEnabled.load() && c.IsPlaying()) {
    c.SetVolume(g_StreamVolume.load());
    c.StartFadeOut(GetArgInt(0));
  }
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::CrossFade()
{
  SetBoolResult(true);
  if (AnyStreamFades()) {
    SetBoolResult(false);
    return resultCode;
  }
  STREAM_CHANNEL& next = *g_IdleStreamChannel;
  // Frees what an earlier cross-fade left here: its fade out stops the outgoing stream but does
  // not release it.
  next.Release();
  // If the file does not open, the current piece plays on and the channels are not swapped.
  if (!OpenOrReport(next, script->FormatArgument(1))) return resultCode;
  if (!g_StreamSoundEnabled.load()) {
    // With sound disabled there is nothing to fade: the old piece is released and the new one
    // becomes current without playing.
    g_CurrentStreamChannel->Stop(true);
    g_CurrentStreamChannel->Release();
    std::swap(g_CurrentStreamChannel, g_IdleStreamChannel);
    g_CurrentStreamChannel->SetVolume(g_StreamVolume.load());
    return resultCode;
  }
  next.SetVolume(0);
  next.PlayByFlag();
  // After the swap the outgoing piece is on the idle channel, so the fade out goes there and the
  // fade in to the current one.
  std::swap(g_CurrentStreamChannel, g_IdleStreamChannel);
  g_IdleStreamChannel->StartFadeOut(GetArgInt(0));
  g_CurrentStreamChannel->StartFadeIn(GetArgInt(0));
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::SetChannelFlags()
{
  // Both channels get the flags, so they still hold after a cross-fade swaps them. A stream
  // already playing is not restarted.
  for (STREAM_CHANNEL& c : g_StreamChannels) {
    c.playOnLoad = GetArgBool(0) ? 1 : 0;
    c.loop = GetArgBool(1) ? 1 : 0;
  }
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::SetEnabled()
{
  // Enabling only stores the switch, whereas SetStreamSoundEnabled also starts the current channel
  // again.
  g_StreamSoundEnabled = GetArgBool(0) ? 1 : 0;
  if (!g_StreamSoundEnabled.load()) g_CurrentStreamChannel->Stop(true);
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::IsEnabled()
{
  SetBoolResult(g_StreamSoundEnabled.load() != 0);
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::GetFileName()
{
  g_ResultQueue.staging.stringValue = g_CurrentStreamChannel->fileName;
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::IsPlaying()
{
  SetBoolResult(g_CurrentStreamChannel->IsPlaying());
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::IsLooping()
{
  SetBoolResult(g_CurrentStreamChannel->IsLooping());
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::IsFading()
{
  SetBoolResult(AnyStreamFades());
  return resultCode;
}
