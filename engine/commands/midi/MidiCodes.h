// The statement codes of command group 4, the MIDI music. Header-only: the game writer and the
// tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define MIDI_COMMAND_LIST(X)                                             \
  X(CMD_MIDI_PLAY, 0x0400, MidiPlay, Play, false)                        \
  X(CMD_MIDI_REPLAY, 0x0401, MidiReplay, Replay, false)                  \
  X(CMD_MIDI_STOP, 0x0402, MidiStop, Stop, false)                        \
  X(CMD_MIDI_FADE_IN, 0x0403, MidiFadeIn, FadeIn, false)                 \
  X(CMD_MIDI_FADE_OUT, 0x0404, MidiFadeOut, FadeOut, false)              \
  X(CMD_MIDI_SET_FLAGS, 0x0405, MidiSetFlags, SetFlags, false)           \
  X(CMD_MIDI_RESET_GM, 0x0406, MidiResetGM, ResetGM, false)              \
  X(CMD_MIDI_RESET_XG, 0x0407, MidiResetXG, ResetXG, false)              \
  X(CMD_MIDI_RESET_GS, 0x0408, MidiResetGS, ResetGS, false)              \
  X(CMD_MIDI_SET_ENABLED, 0x0409, MidiSetEnabled, SetEnabled, false)     \
  X(CMD_MIDI_IS_ENABLED, 0x040a, MidiIsEnabled, IsEnabled, false)        \
  X(CMD_MIDI_GET_FILE_NAME, 0x040b, MidiGetFileName, GetFileName, false) \
  X(CMD_MIDI_IS_PLAYING, 0x040c, MidiIsPlaying, IsPlaying, false)        \
  X(CMD_MIDI_IS_LOOPING, 0x040d, MidiIsLooping, IsLooping, false)        \
  X(CMD_MIDI_IS_FADING, 0x040e, MidiIsFading, IsFading, false)

enum MIDICODE : int32_t { MIDI_COMMAND_LIST(COMMAND_CODE) };
