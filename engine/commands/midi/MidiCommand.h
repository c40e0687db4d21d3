// Command group 4: the MIDI music. Scripts load and play Standard MIDI Files, replay, stop and
// fade them by the master volume, send the GM, XG and GS resets, switch MIDI on and off and ask
// the player's state.
#pragma once
#include "script/CommandTable.h"
#include "commands/midi/MidiCodes.h"
#include "script/Command.h"

class CMIDICOMMAND : public CCOMMANDGROUP<CMIDICOMMAND> {
public:
  // From MIDI_COMMAND_LIST.
  static const CCOMMANDTABLE<CMIDICOMMAND>& Table();

  int Play();
  int Replay();
  int Stop();
  int FadeIn();
  int FadeOut();
  int SetFlags();
  int ResetGM();
  int ResetXG();
  int ResetGS();
  int SetEnabled();
  int IsEnabled();
  int GetFileName();
  int IsPlaying();
  int IsLooping();
  int IsFading();
};

extern CMIDICOMMAND g_MidiCommand;

// The reset messages, as hex text.
extern const char kMidiResetGM[];   // "F07E7F0901F7"
extern const char kMidiResetXG1[];  // "F043104C00007E00F7"
extern const char kMidiResetXG2[];  // "F043104900001201F7"
extern const char kMidiResetGS1[];  // "F04110421240007F0041F7"
extern const char kMidiResetGS2[];  // "F04110421200007F0001F7"
