#include "commands/stream/StreamCommand.h"
#include "commands/stream/StreamCodes.h"
#include <utility>
#include "commands/sound/SoundCommand.h"
#include "commands/stream/StreamChannel.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CSTREAMSOUNDCOMMAND g_StreamSoundCommand;

namespace {

const COMMANDENTRY<CSTREAMSOUNDCOMMAND> kStreamCommands[] = {
  {CMD_STREAM_PLAY, "StreamPlay", &CSTREAMSOUNDCOMMAND::Play},
  {CMD_STREAM_SET_LOOP, "StreamSetLoop", &CSTREAMSOUNDCOMMAND::SetLoop},
  {CMD_STREAM_STOP_ALL, "StreamStopAll", &CSTREAMSOUNDCOMMAND::StopAll},
  {CMD_STREAM_FADE_IN, "StreamFadeIn", &CSTREAMSOUNDCOMMAND::FadeIn},
  {CMD_STREAM_FADE_OUT, "StreamFadeOut", &CSTREAMSOUNDCOMMAND::FadeOut},
  {CMD_STREAM_CROSS_FADE, "StreamCrossFade", &CSTREAMSOUNDCOMMAND::CrossFade},
  {CMD_STREAM_SET_CHANNEL_FLAGS, "StreamSetChannelFlags", &CSTREAMSOUNDCOMMAND::SetChannelFlags},
  {CMD_STREAM_SET_ENABLED, "StreamSetEnabled", &CSTREAMSOUNDCOMMAND::SetEnabled},
  {CMD_STREAM_IS_ENABLED, "StreamIsEnabled", &CSTREAMSOUNDCOMMAND::IsEnabled},
  {CMD_STREAM_GET_FILE_NAME, "StreamGetFileName", &CSTREAMSOUNDCOMMAND::GetFileName},
  {CMD_STREAM_IS_PLAYING, "StreamIsPlaying", &CSTREAMSOUNDCOMMAND::IsPlaying},
  {CMD_STREAM_IS_LOOPING, "StreamIsLooping", &CSTREAMSOUNDCOMMAND::IsLooping},
  {CMD_STREAM_IS_FADING, "StreamIsFading", &CSTREAMSOUNDCOMMAND::IsFading},
};

void SetBoolResult(bool v) { g_ResultQueue.staging.boolValue = v ? 1 : 0; }

}  // namespace

const CCOMMANDTABLE<CSTREAMSOUNDCOMMAND> g_StreamSoundCommandTable(kStreamCommands);


int CSTREAMSOUNDCOMMAND::Execute(CSCRIPT* s)
{
  Bind(s);
  if (!g_CurrentStreamChannel) StartStreamChannels();
  const int r = g_StreamSoundCommandTable.Run(*this, statement->code);
  return r == COMMAND_UNKNOWN ? r : resultCode;
}

bool CSTREAMSOUNDCOMMAND::OpenOrReport(STREAM_CHANNEL& channel, const char* name)
{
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
  if (c.playOnLoad && g_StreamSoundEnabled.load()) c.PlayByFlag();
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::SetLoop()
{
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
  next.Release();
  if (!OpenOrReport(next, script->FormatArgument(1))) return resultCode;
  if (!g_StreamSoundEnabled.load()) {
    g_CurrentStreamChannel->Stop(true);
    g_CurrentStreamChannel->Release();
    std::swap(g_CurrentStreamChannel, g_IdleStreamChannel);
    g_CurrentStreamChannel->SetVolume(g_StreamVolume.load());
    return resultCode;
  }
  next.SetVolume(0);
  next.PlayByFlag();
  std::swap(g_CurrentStreamChannel, g_IdleStreamChannel);
  g_IdleStreamChannel->StartFadeOut(GetArgInt(0));
  g_CurrentStreamChannel->StartFadeIn(GetArgInt(0));
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::SetChannelFlags()
{
  for (STREAM_CHANNEL& c : g_StreamChannels) {
    c.playOnLoad = GetArgBool(0) ? 1 : 0;
    c.loop = GetArgBool(1) ? 1 : 0;
  }
  return resultCode;
}

int CSTREAMSOUNDCOMMAND::SetEnabled()
{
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
