// Command group 3: the music. Long WAVE or Ogg Vorbis files streamed through the two channels;
// scripts play, stop, loop, fade in, fade out and cross-fade the current channel's piece.
#pragma once
#include "script/CommandTable.h"
#include "commands/stream/StreamCodes.h"
#include "script/Command.h"

struct STREAM_CHANNEL;

class CSTREAMSOUNDCOMMAND : public CCOMMANDGROUP<CSTREAMSOUNDCOMMAND> {
public:
  // From STREAM_COMMAND_LIST.
  static const CCOMMANDTABLE<CSTREAMSOUNDCOMMAND>& Table();
  // Starts the stream channels on the first statement.
  bool BindOperands();

  int Play();
  int SetLoop();
  int StopAll();
  int FadeIn();
  int FadeOut();
  int CrossFade();
  int SetChannelFlags();
  int SetEnabled();
  int IsEnabled();
  int GetFileName();
  int IsPlaying();
  int IsLooping();
  int IsFading();

private:
  // Opens the named piece on the channel; a failure is reported. False when it did not open.
  bool OpenOrReport(STREAM_CHANNEL& channel, const char* name);
};

extern CSTREAMSOUNDCOMMAND g_StreamSoundCommand;
