/*
 * Loads, plays, fades and measures the sound elements of script variables. BindOperands sets
 * current from argument 0 and lets the statement run even without a sound, so the handlers deal
 * with a null current themselves. A load first stops the element, then fills it, and only after
 * success records the file name and applies the volume. Starting a sound also depends on the
 * global g_SoundEnabled, while loading does not. Queries and fades answer through the result
 * queue's staging value.
 */
#include "commands/sound/SoundCommand.h"
#include "commands/sound/SoundCodes.h"
#include <windows.h>
#include <algorithm>
#include <vector>
#include "script/Debugger.h"
#include "elements/Sound.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "script/Variable.h"

const char kSoundLoadFailedMessage[] = "ﾌｧｲﾙ[ %s ]のﾛｰﾄﾞに失敗しました";
const char kSuppressErrorsQuestion[] = "同じｴﾗｰﾒｯｾｰｼﾞをこれ以後出さないようにしますか？";
const char kSuppressErrorsCaption[] = "質問";
const char kFileLoadFailedMessage[] = "ファイル[ %s ]のロードに失敗しました";
const char kSoundListFailedMessage[] = "ﾘｽﾄﾌｧｲﾙ%sのﾛｰﾄﾞに失敗しました";
const char kSoundListItemFailedMessage[] = "ﾘｽﾄﾌｧｲﾙの%d番目の[ %s ]のﾛｰﾄﾞに失敗しました";
const char kNotASoundMessage[] = "ｻｳﾝﾄﾞｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)";

CSOUNDCOMMAND g_SoundCommand;

COMMAND_TABLE(CSOUNDCOMMAND, SOUND_COMMAND_LIST)

bool CSOUNDCOMMAND::BindOperands()
{
  BindSound();
  return true;
}

namespace {

constexpr int kSoundWaitMs = 16;

void SetBoolResult(bool v) { g_ResultQueue.staging.boolValue = v ? 1 : 0; }
void SetIntResult(int32_t v) { g_ResultQueue.staging.intValue = v; }

// Plays by the loop flag.
void PlayByFlag(SOUND* s)
{
  if (s->loop == 1) s->PlayLoop(false);
  else s->CDSOUNDBUFFER::Play(false);
}

}  // namespace

void CSOUNDCOMMAND::BindSound() { current = GetArgCount() > 0 ? GetArgSound(0) : nullptr; }

// The debugger gets the message each time, even after the user has turned the boxes off. The
// question comes after the report, and a yes silences later reports from Load only; list and
// fade-in loads report by themselves.
void CSOUNDCOMMAND::ReportLoadFailure(const char* name)
{
  CSTRING text;
  text.Format(kSoundLoadFailedMessage, name ? name : "");
  g_Debugger.AddSystemMessage(script ? script->GetName() : "", text.GetString(), statement ? statement->line : -1);
  if (!g_ShowSoundLoadErrors) return;
  ReportOrStop("%s", text.GetString());
  if (ShowGameBox(kSuppressErrorsQuestion, kSuppressErrorsCaption, MB_YESNO | MB_ICONINFORMATION) == IDYES) {
    g_ShowSoundLoadErrors = false;
  }
}

int CSOUNDCOMMAND::Load()
{
  if (!current) return resultCode;
  // Stopped before the load, since the same element receives the new sound.
  current->Stop(true, true, true, false);
  const char* name = script->FormatArgument(1);
  if (!g_Environment.LoadSound(current, name)) {
    ReportLoadFailure(name);
    return resultCode;
  }
  current->fileName = name;
  current->ApplyVolume();
  if (current->playOnLoad && g_SoundEnabled.load()) PlayByFlag(current);
  return resultCode;
}

// Line i of the list goes to element first + i: with the bound sound at index 3 of an array of 5,
// a list of four lines fills elements 3 and 4. An unreadable list or entry stops the program.
int CSOUNDCOMMAND::LoadList()
{
  if (!current) return resultCode;
  VARIABLE_DECL* decl = GetArgSoundDecl(0);
  int64_t first = 0;
  if (!decl || !decl->PositionOf(current, first)) {
    StopWithError("%s", kNotASoundMessage);
  }
  const char* listName = script->FormatArgument(1);
  CSTRING list;
  if (!g_Environment.LoadTextFile(list, listName)) {
    StopWithError(kSoundListFailedMessage, listName ? listName : "");
  }
  const int lines = list.GetLineBreakCount();
  // A list longer than the rest of the array loads what fits.
  for (int i = 0; i < lines && decl->Contains(first + i); ++i) {
    SOUND* element = static_cast<SOUND*>(decl->ElementAt(first + i));
    const CSTRING line(list.GetLine(i));
    element->Stop(true, true, true, false);
    if (!g_Environment.LoadSound(element, line.GetString())) {
      StopWithError(kSoundListItemFailedMessage, i + 1, line.GetString() ? line.GetString() : "");
    }
    element->fileName = line.GetString();
    element->ApplyVolume();
  }
  return resultCode;
}

int CSOUNDCOMMAND::Nop() { return resultCode; }

// Argument 1 is an exclusive end index, not a count. From index 3 in an array of 10, an end of 7
// visits 3 to 6, 0 or 50 visits 3 to 9, and 2 visits nothing.
template <class F>
int CSOUNDCOMMAND::ForRange(F f)
{
  VARIABLE_DECL* decl = GetArgSoundDecl(0);
  int64_t first = 0;
  if (!current || !decl || !decl->PositionOf(current, first)) {
    StopWithError("%s", kNotASoundMessage);
  }
  int64_t end = GetArgInt(1);
  if (end == 0 || end > decl->count) end = decl->count;  // never past the array
  for (int64_t i = first; i < end; ++i) f(static_cast<SOUND*>(decl->ElementAt(i)));
  return resultCode;
}

int CSOUNDCOMMAND::ReleaseRange()
{
  return ForRange([](SOUND* s) { s->Stop(true, true, true, false); });
}

int CSOUNDCOMMAND::StopRange()
{
  // The same flags as in Play, which starts the sound again right afterwards; ReleaseRange uses
  // those that precede a load.
  return ForRange([](SOUND* s) { s->Stop(true, true, false, true); });
}

int CSOUNDCOMMAND::Play()
{
  if (!current || !g_SoundEnabled.load()) return resultCode;
  current->Stop(true, true, false, true);
  // The flag is stored in the element, so a later Load with playOnLoad set repeats this choice.
  current->loop = GetArgBool(1) ? 1 : 0;
  PlayByFlag(current);
  return resultCode;
}

// Blocks the calling thread, checking every 16 ms. A looping sound would not end by itself, so it
// is not waited for.
int CSOUNDCOMMAND::Wait()
{
  if (!current || !g_SoundEnabled.load()) return resultCode;
  while (current->IsPlaying() && !current->IsLooping()) Sleep(kSoundWaitMs);
  return resultCode;
}

// A false result means only that a fade was still running and nothing was done. Here argument 1
// goes to the fade and the file name is argument 2.
int CSOUNDCOMMAND::LoadFadeIn()
{
  SetBoolResult(true);
  if (!current) return resultCode;
  if (current->IsFading()) {
    SetBoolResult(false);
    return resultCode;
  }
  current->Stop(true, true, true, false);
  const char* name = script->FormatArgument(2);
  if (!g_Environment.LoadSound(current, name)) {
    ReportOrStop(kFileLoadFailedMessage, name ? name : "");
    return resultCode;
  }
  current->fileName = name;
  // With sound switched off the element is still loaded and given its normal volume, but not
  // started.
  if (!g_SoundEnabled.load()) {
    current->ApplyVolume();
    return resultCode;
  }
  // Silenced before playback starts, or the beginning would be heard at full volume ahead of the
  // fade.
  current->CDSOUNDBUFFER::SetVolume(0);
  PlayByFlag(current);
  current->StartFade(true, GetArgInt(1));
  return resultCode;
}

int CSOUNDCOMMAND::FadeOut()
{
  SetBoolResult(true);
  if (!current) return resultCode;
  if (current->IsFading()) {
    SetBoolResult(false);
    return resultCode;
  }
  // With sound off or no buffer there is nothing to fade, and the result stays true.
  if (g_SoundEnabled.load() && current->HasBuffer()) current->StartFade(false, GetArgInt(1));
  return resultCode;
}

int CSOUNDCOMMAND::SetFlags()
{
  if (!current) return resultCode;
  current->playOnLoad = GetArgBool(1) ? 1 : 0;
  current->loop = GetArgBool(2) ? 1 : 0;
  return resultCode;
}

int CSOUNDCOMMAND::SetEnabled()
{
  SetSoundEnabled(GetArgBool(0) ? 1 : 0);
  return resultCode;
}

int CSOUNDCOMMAND::IsEnabled()
{
  SetBoolResult(g_SoundEnabled.load() != 0);
  return resultCode;
}

int CSOUNDCOMMAND::GetFileName()
{
  // Without a sound the staged string is left untouched.
  if (current) g_ResultQueue.staging.stringValue = current->fileName;
  return resultCode;
}

int CSOUNDCOMMAND::IsPlaying()
{
  SetBoolResult(current && current->CDSOUNDBUFFER::IsPlaying());
  return resultCode;
}

int CSOUNDCOMMAND::IsLooping()
{
  SetBoolResult(current && current->IsLooping());
  return resultCode;
}

int CSOUNDCOMMAND::IsFading()
{
  SetBoolResult(current && current->IsFading());
  return resultCode;
}

int CSOUNDCOMMAND::IsEmpty()
{
  // A missing sound counts as empty, so a script may test before loading.
  SetBoolResult(!current || !current->HasBuffer());
  return resultCode;
}

int CSOUNDCOMMAND::SetVolume()
{
  if (!current) return resultCode;
  const int v = GetArgInt(1);
  // The upper bound is exclusive: -1 to 127 pass.
  CheckArgumentRange(-1, 128, v, 2);  // when the run goes on the value is stored all the same
  current->volume = v;
  current->ApplyVolume();
  return resultCode;
}

int CSOUNDCOMMAND::GetVolume()
{
  SetIntResult(current ? current->CDSOUNDBUFFER::GetVolume() : 0);
  return resultCode;
}

int32_t CSOUNDCOMMAND::Level(SOUND* s, int frames, int mode)
{
  if (!s || frames <= 0 || !s->CDSOUNDBUFFER::IsPlaying()) return 0;
  const int bytesPerSample = s->GetBits() / 8;
  if (bytesPerSample != 1 && bytesPerSample != 2) return 0;
  // Bytes for all channels: 100 frames of 16-bit stereo make 2 * 100 * 2 = 400. A window larger
  // than the whole buffer gives 0.
  const int64_t wanted = static_cast<int64_t>(s->GetChannels()) * frames * bytesPerSample;
  if (wanted <= 0 || wanted > s->GetBufferBytes()) return 0;
  if (!s->Lock(s->GetPlayPosition(), static_cast<uint32_t>(wanted))) return 0;
  // Only the first region: a window past the buffer's end is cut there.
  const uint32_t used = std::min<uint32_t>(s->GetRegionSize(0), static_cast<uint32_t>(wanted));
  std::vector<unsigned char> copy(s->GetRegion(0), s->GetRegion(0) + used);
  s->Unlock();
  int64_t sum = 0;
  const int64_t samples = used / bytesPerSample;
  for (int64_t i = 0; i < samples; ++i) {
    if (bytesPerSample == 2) {
      // Joins the low and high byte; the cast restores the sign, so the bytes 0x00 0xFF give -256
      // and add 256.
      const int v = static_cast<int16_t>(copy[i * 2] | copy[i * 2 + 1] << 8);
      sum += v < 0 ? -v : v;
    } else {
      // 8-bit samples are unsigned with silence at 128, so 100 adds 28.
      const int v = copy[i] - 128;
      sum += v < 0 ? -v : v;
    }
  }
  // The mean is over single samples of all channels, not frames; the check avoids a division by
  // zero when the region was empty.
  if (mode == 1) return samples ? static_cast<int32_t>(sum / samples) : 0;
  return static_cast<int32_t>(sum);
}

int CSOUNDCOMMAND::GetLevel()
{
  SetIntResult(Level(current, GetArgInt(1), GetArgInt(2)));
  return resultCode;
}

int CSOUNDCOMMAND::SetKind()
{
  if (!current) return resultCode;
  const int v = GetArgInt(1);
  CheckArgumentRange(0, SOUND::kKinds, v, 2);
  current->kind = v;
  return resultCode;
}

int CSOUNDCOMMAND::GetKind()
{
  SetIntResult(current ? current->kind : 0);
  return resultCode;
}
