// Command group 5: the CD audio. Scripts play a track of the game's CD once or repeating, stop
// it, fade it in and out on the mixer's CD line, switch CD audio on and off and ask its state.
#pragma once
#include "script/CommandTable.h"
#include "commands/cdda/CddaCodes.h"
#include "script/Command.h"

class CCDDACOMMAND : public CCOMMANDGROUP<CCDDACOMMAND> {
public:
  // From CDDA_COMMAND_LIST.
  static const CCOMMANDTABLE<CCDDACOMMAND>& Table();

  int Play();
  int Stop();
  int FadeIn();
  int FadeOut();
  int SetEnabled();
  int IsEnabled();
  int GetTrack();
  int IsPlaying();
  int IsLooping();
  int IsFading();
};

extern CCDDACOMMAND g_CdCommand;
