/*
 * Carries out the scripts' MIDI statements on the one shared g_Midi object. Play and FadeIn load a
 * song by name, and Replay starts the loaded one again. Starting or fading a song depends on the
 * enabled flag, and a new fade also on no other fade running. Questions about the state are
 * answered through g_ResultQueue.staging.
 */
#include "commands/midi/MidiCommand.h"
#include "commands/midi/MidiCodes.h"
#include <windows.h>
#include "commands/midi/MidiMusic.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CMIDICOMMAND g_MidiCommand;

const char kMidiResetGM[] = "F07E7F0901F7";
const char kMidiResetXG1[] = "F043104C00007E00F7";
const char kMidiResetXG2[] = "F043104900001201F7";
const char kMidiResetGS1[] = "F04110421240007F0041F7";
const char kMidiResetGS2[] = "F04110421200007F0001F7";

COMMAND_TABLE(CMIDICOMMAND, MIDI_COMMAND_LIST)

namespace {

void SetBoolResult(bool v) { g_ResultQueue.staging.boolValue = v ? 1 : 0; }

// One fade at a time: a fade asked for while one runs answers false and does nothing else.
bool MayFade()
{
  // The flag is set for both answers, so the script can tell a refused fade from an accepted one.
  const bool may = !g_Midi.IsFading();
  SetBoolResult(may);
  return may;
}

const char* OrEmpty(const char* s) { return s ? s : ""; }

bool IsMidiEnabled() { return g_Midi.enabled.load() != 0; }

}  // namespace

int CMIDICOMMAND::Play()
{
  // The old song is stopped before the loader puts another one into the same player.
  MidiStopAll();
  const char* name = script->FormatArgument(0);
  if (!name || !g_Environment.LoadMidi(g_Midi.player, name)) StopWithError(kFileLoadMessage, OrEmpty(name));
  g_Midi.fileName = name;
  // The song is loaded even when it is not started, so a later Replay can play it.
  if (g_Midi.playOnLoad && IsMidiEnabled()) g_Midi.Play();
  return resultCode;
}

int CMIDICOMMAND::Replay()
{
  // While MIDI is disabled the loop flag also stays as it was.
  if (!IsMidiEnabled()) return resultCode;
  MidiStopAll();
  g_Midi.loop = GetArgBool(0) ? 1 : 0;
  g_Midi.Play();
  return resultCode;
}

int CMIDICOMMAND::Stop()
{
  MidiStopAll();
  return resultCode;
}

int CMIDICOMMAND::FadeIn()
{
  if (!MayFade()) return resultCode;
  // The flag already says true here, although a disabled MIDI loads and fades nothing.
  if (!IsMidiEnabled()) return resultCode;
  const char* name = script->FormatArgument(1);
  if (!name || !g_Environment.LoadMidiSkippingOverride(g_Midi.player, name))
    StopWithError(kFileLoadMessage, OrEmpty(name));
  g_Midi.fileName = name;
  // Silenced before Play, or the song would sound at its old volume until the fade begins.
  g_Midi.player.SetMasterVolume(0);
  Sleep(MIDIMUSIC::kFadeInDelayMs);
  g_Midi.Play();
  g_Midi.StartFade(true, GetArgInt(0));
  return resultCode;
}

int CMIDICOMMAND::FadeOut()
{
  if (!MayFade()) return resultCode;
  if (IsMidiEnabled()) g_Midi.StartFade(false, GetArgInt(0));
  return resultCode;
}

int CMIDICOMMAND::SetFlags()
{
  // Play consults playOnLoad after loading; Replay and FadeIn start their song without asking it.
  g_Midi.playOnLoad = GetArgBool(0) ? 1 : 0;
  g_Midi.loop = GetArgBool(1) ? 1 : 0;
  return resultCode;
}

int CMIDICOMMAND::ResetGM()
{
  g_Midi.player.SendSysExHex(kMidiResetGM);
  return resultCode;
}

int CMIDICOMMAND::ResetXG()
{
  g_Midi.player.SendSysExHex(kMidiResetXG1);
  g_Midi.player.SendSysExHex(kMidiResetXG2);
  return resultCode;
}

int CMIDICOMMAND::ResetGS()
{
  g_Midi.player.SendSysExHex(kMidiResetGS1);
  g_Midi.player.SendSysExHex(kMidiResetGS2);
  return resultCode;
}

int CMIDICOMMAND::SetEnabled()
{
  // Stored first, because the test below reads the new value. Enabling again does not resume the
  // song; that takes a Replay or another load.
  g_Midi.enabled = GetArgBool(0) ? 1 : 0;
  // A running fade goes on: it stops the stopped song again and restores the volume.
  if (!IsMidiEnabled()) g_Midi.player.Stop();
  return resultCode;
}

int CMIDICOMMAND::IsEnabled()
{
  SetBoolResult(IsMidiEnabled());
  return resultCode;
}

int CMIDICOMMAND::GetFileName()
{
  // The name last given to Play or FadeIn, after formatting.
  g_ResultQueue.staging.stringValue = g_Midi.fileName;
  return resultCode;
}

int CMIDICOMMAND::IsPlaying()
{
  SetBoolResult(g_Midi.player.IsPlaying() != 0);
  return resultCode;
}

int CMIDICOMMAND::IsLooping()
{
  // Asks the player itself, not the g_Midi.loop flag that SetFlags and Replay set.
  SetBoolResult(g_Midi.player.IsLooping() != 0);
  return resultCode;
}

int CMIDICOMMAND::IsFading()
{
  SetBoolResult(g_Midi.IsFading());
  return resultCode;
}
