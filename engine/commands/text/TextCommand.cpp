/*
 * Carries out the statements of command group 6, nearly all of them as a thin layer between script
 * arguments and g_TextSystem: its renderer, backlog, voices, hooks, speeds and skip flags. A
 * single answer goes to the staging registers, while statements with several answers write to the
 * script's variables, either as one array or as separate arguments. PutInts and PutBools choose
 * between these forms, and ArrayHolds checks the array before the first element is touched.
 * Statements about a stored line find it through BacklogLineArgument and do nothing more when the
 * number is refused. BacklogDrawLine is the exception in size: it restyles a stored line and draws
 * it at once.
 */
#include "commands/text/TextCommand.h"
#include <cstring>
#include "commands/global/GlobalCommand.h"
#include "core/cColor.h"
#include "elements/Font.h"
#include "elements/Sound.h"
#include "graphics/cDgraphics.h"
#include "game/Environment.h"
#include "presentation/TextSystem.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "script/Variable.h"

CTEXTCOMMAND g_TextCommand;

COMMAND_TABLE(CTEXTCOMMAND, TEXT_COMMAND_LIST)

namespace {

// How many values each statement exchanges with the script. In the array form this many elements
// must be left from the given element on, so raising a number makes existing scripts with smaller
// arrays fail the check.
constexpr int kLineInfoValues = 5;
constexpr int kEntryValues = 5;
constexpr int kSpeedValues = 6;
constexpr int kFlagValues = 4;

RESULTSET& Registers() { return g_ResultQueue.staging; }

void SetBoolVar(const CCOMMAND& command, int i, bool value)
{
  // An argument that gives no bool variable is passed over, so the remaining values are still
  // delivered.
  if (BOOLVALUE* target = command.GetArgBoolPtr(i)) *target = value ? 1 : 0;
}

void SetFloatVar(const CCOMMAND& command, int i, float value)
{
  if (float* target = command.GetArgFloatPtr(i)) *target = value;
}

// Whether `count` elements from the element of argument i lie inside its variable; otherwise the
// array message, and false.
bool ArrayHolds(const CCOMMAND& command, int i, int kind, int count)
{
  const OPERATORRESULT* argument = command.GetArg(i);
  VARIABLE_DECL* decl = argument ? argument->decl[kind] : nullptr;
  // Stays -1 when no declaration is found.
  int64_t position = -1;
  // The last element needed must still lie inside the declaration. For 5 values in an array of 10,
  // starting at element 5 passes (5 + 5 = 10), starting at element 6 does not (11).
  if (decl && argument->value[kind] && decl->PositionOf(argument->value[kind], position) &&
      position + count <= decl->count)
    return true;
  // Names the last index that was needed: starting at 6 with 5 values that is 6 + 5 - 1 = 10, one
  // past the end of an array of 10.
  ReportOrStop(kArrayIndexMessage, decl ? decl->name : "", static_cast<int>(position + count - 1),
               decl ? decl->count : 1);
  // The report can return, so the caller must look at this result and leave without reading or
  // writing the array.
  return false;
}

}  // namespace

// The number of arguments alone decides the form. BacklogGetEntry passes 2, 1, 1: with two
// arguments the second is an array, otherwise the values go to separate variables from argument 1
// on. GetLineInfo and GetSpeed pass 1, 0, 0, as they have no line number in front.
void CTEXTCOMMAND::PutInts(const int32_t* values, int count, int arrayArguments, int arrayArgument, int firstVariable)
{
  if (GetArgCount() == arrayArguments) {
    // All or nothing: an array that is too short receives no value.
    if (!ArrayHolds(*this, arrayArgument, KIND_INT, count)) return;
    int32_t* out = GetArgIntPtr(arrayArgument);
    for (int i = 0; i < count; ++i) out[i] = values[i];
    return;
  }
  for (int i = 0; i < count; ++i) SetArgInt(firstVariable + i, values[i]);
}

void CTEXTCOMMAND::PutBools(const bool* values, int count)
{
  // A single argument is taken as an array, so a lone bool variable fails the check for room
  // instead of receiving the first value.
  if (GetArgCount() == 1) {
    if (!ArrayHolds(*this, 0, KIND_BOOL, count)) return;
    BOOLVALUE* out = GetArgBoolPtr(0);
    for (int i = 0; i < count; ++i) out[i] = values[i] ? 1 : 0;
    return;
  }
  for (int i = 0; i < count; ++i) SetBoolVar(*this, i, values[i]);
}

// Turns argument 0 into a backlog line. On null the callers return at once, leaving their
// registers and variables as they were, so a script cannot tell a refused number by its results
// alone.
CBACKLOGLINE* CTEXTCOMMAND::BacklogLineArgument()
{
  const int n = GetArgInt(0);
  if (!CheckArgumentRange(0, g_TextSystem.backlog.GetCount(), n, 1)) return nullptr;
  return g_TextSystem.backlog.GetLine(n);
}

// Shared by the four hook statements, which store whatever comes back, null included. The script
// is loaded when the hook is set, not when a line reaches it.
CSCRIPT* CTEXTCOMMAND::HookArgument()
{
  const char* name = script ? script->FormatArgument(0) : nullptr;
  // An empty name takes the hook away: what a game writing "no hook" means.
  if (!name || !*name) return nullptr;
  return LoadScript(script, name);
}

// ---------------------------------------------------------------------------------------------

int CTEXTCOMMAND::AttachLineVoice()
{
  SOUND* sound = GetArgSound(0);
  // Marked on the sound itself before it is attached, so the mark stays on it after this
  // statement. Without a sound, null is attached.
  if (sound) sound->kind = SOUND::KIND_VOICE;
  g_TextSystem.lineVoice.Attach(sound);
  return resultCode;
}

int CTEXTCOMMAND::AttachBacklogVoice()
{
  SOUND* sound = GetArgSound(0);
  if (sound) sound->kind = SOUND::KIND_VOICE;
  g_TextSystem.backlog.voice.Attach(sound);
  return resultCode;
}

int CTEXTCOMMAND::BacklogClear()
{
  g_TextSystem.backlog.Clear();
  return resultCode;
}

int CTEXTCOMMAND::BacklogGetEntry()
{
  CBACKLOGLINE* line = BacklogLineArgument();
  if (!line) return resultCode;
  TEXTVOICE& voice = g_TextSystem.backlog.voice;
  // Exists is asked of the backlog's one voice object, so that object must take this line's data
  // first. As a side effect it no longer holds the data of the line it was used for before.
  voice.Take(line->voice);
  const int32_t values[kEntryValues] = {line->voice.voiceNumber, line->voice.voiceCharacter,
                                        line->voice.displayCharacter, line->voice.extraValue, voice.Exists() ? 1 : 0};
  PutInts(values, kEntryValues, 2, 1, 1);
  return resultCode;
}

int CTEXTCOMMAND::BacklogGetCount()
{
  Registers().intValue = g_TextSystem.backlog.GetCount();
  return resultCode;
}

int CTEXTCOMMAND::BacklogGetText()
{
  CBACKLOGLINE* line = BacklogLineArgument();
  if (!line) return resultCode;
  // Here the script controls only the last flag, while the middle one is fixed; GetLineText passes
  // one bool for both.
  Registers().stringValue = CTEXTSYSTEM::CharactersOf(line->GetList(), true, GetArgBool(1));
  return resultCode;
}

int CTEXTCOMMAND::BacklogPlayVoice()
{
  CBACKLOGLINE* line = BacklogLineArgument();
  if (!line) return resultCode;
  // Play works on what the voice object holds, so the line's data has to be taken first. No result
  // is reported, unlike PlayVoice, which sets the bool register.
  g_TextSystem.backlog.voice.Take(line->voice);
  g_TextSystem.backlog.voice.Play();
  return resultCode;
}

int CTEXTCOMMAND::Cancel()
{
  // Only a line that is running can be cancelled: a request between lines would end the next
  // line before the player saw it.
  if (g_TextSystem.phase != TEXTPHASE_START) g_TextSystem.resetRequest = true;
  return resultCode;
}

int CTEXTCOMMAND::SetHookBeforeDraw()
{
  g_TextSystem.beforeDrawHook = HookArgument();
  return resultCode;
}

int CTEXTCOMMAND::SetHookStart()
{
  g_TextSystem.startHook = HookArgument();
  return resultCode;
}

int CTEXTCOMMAND::SetHookAfterDraw()
{
  g_TextSystem.afterDrawHook = HookArgument();
  return resultCode;
}

int CTEXTCOMMAND::SetHookEnd()
{
  g_TextSystem.endHook = HookArgument();
  return resultCode;
}

int CTEXTCOMMAND::SetDrawEnabled()
{
  g_TextSystem.drawEnabled = GetArgBool(0);
  return resultCode;
}

int CTEXTCOMMAND::SetFont()
{
  const int n = GetArgInt(0);
  // A refused slot number leaves the font slots unchanged.
  if (!CheckArgumentRange(0, 256, n, 1)) return resultCode;
  g_TextSystem.SetFontSlot(n, GetArgFont(1));
  return resultCode;
}

int CTEXTCOMMAND::ShowAll()
{
  g_TextSystem.renderer.ShowAll();
  return resultCode;
}

int CTEXTCOMMAND::GetLayout()
{
  const CFONTRENDERER& r = g_TextSystem.renderer;
  // Reported only as on or off: an interval of 30 reads as true. SetLayout takes the number itself
  // in this position, so the two argument lists differ in their first entry.
  SetBoolVar(*this, 0, r.m_TickInterval != 0);
  SetBoolVar(*this, 1, r.m_FadeAlpha);
  SetBoolVar(*this, 2, r.m_RotateIn);
  SetFloatVar(*this, 3, r.m_RotateAmount);
  SetBoolVar(*this, 4, r.m_ZoomIn);
  SetFloatVar(*this, 5, r.m_ZoomAmount);
  SetBoolVar(*this, 6, r.m_SlideIn);
  // The amounts are kept as floats and cut toward zero here; those set through SetLayout are whole
  // numbers and come back exactly.
  SetArgInt(7, static_cast<int32_t>(r.m_SlideAmount.x));
  SetArgInt(8, static_cast<int32_t>(r.m_SlideAmount.y));
  return resultCode;
}

int CTEXTCOMMAND::GetLineInfo()
{
  const TEXTVOICE& v = g_TextSystem.lineVoice;
  // The order is what scripts rely on. It differs from BacklogGetEntry: the current number stands
  // second here, and there is no closing value for whether the voice exists.
  const int32_t values[kLineInfoValues] = {v.data.voiceNumber, v.currentNumber, v.data.voiceCharacter,
                                           v.data.displayCharacter, v.data.extraValue};
  PutInts(values, kLineInfoValues, 1, 0, 0);
  return resultCode;
}

int CTEXTCOMMAND::GetSpeed()
{
  // Element 0 is the speed index and the five speeds follow, each one place up: speed 0 is element
  // 1, speed 4 is element 5. SetSpeed reads the same order, so an array filled here can be handed
  // back to it.
  int32_t values[kSpeedValues] = {g_TextSystem.GetSpeedIndex()};
  for (int i = 0; i < kSpeedValues - 1; ++i) values[i + 1] = g_TextSystem.GetSpeed(i);
  PutInts(values, kSpeedValues, 1, 0, 0);
  return resultCode;
}

int CTEXTCOMMAND::GetLineText()
{
  const bool plain = GetArgBool(0);
  Registers().stringValue = CTEXTSYSTEM::CharactersOf(g_TextSystem.renderer.GetList(), plain, plain);
  return resultCode;
}

int CTEXTCOMMAND::IsDrawEnabled()
{
  Registers().boolValue = g_TextSystem.drawEnabled ? 1 : 0;
  return resultCode;
}

int CTEXTCOMMAND::IsLineComplete()
{
  Registers().boolValue = g_TextSystem.renderer.IsRevealComplete() ? 1 : 0;
  return resultCode;
}

int CTEXTCOMMAND::PlayVoice()
{
  Registers().boolValue = g_TextSystem.lineVoice.Play() ? 1 : 0;
  return resultCode;
}

int CTEXTCOMMAND::Advance()
{
  g_TextSystem.advance = true;
  return resultCode;
}

int CTEXTCOMMAND::SetLayout()
{
  CFONTRENDERER& r = g_TextSystem.renderer;
  r.m_TickInterval = static_cast<DWORD>(GetArgInt(0));
  r.m_FadeAlpha = GetArgBool(1);
  r.m_RotateIn = GetArgBool(2);
  r.m_RotateAmount = GetArgFloat(3);
  r.m_ZoomIn = GetArgBool(4);
  r.m_ZoomAmount = GetArgFloat(5);
  r.m_SlideIn = GetArgBool(6);
  r.m_SlideAmount = FONTPOINT{static_cast<float>(GetArgInt(7)), static_cast<float>(GetArgInt(8))};
  return resultCode;
}

int CTEXTCOMMAND::SetOrigin()
{
  g_TextSystem.renderer.m_Origin = FONTPOINT{static_cast<float>(GetArgInt(0)), static_cast<float>(GetArgInt(1))};
  return resultCode;
}

int CTEXTCOMMAND::SetSpeed()
{
  // All six values are collected before the first is applied, so an array that is too short
  // changes neither the index nor a speed.
  int32_t values[kSpeedValues] = {};
  if (GetArgCount() == 1) {
    if (!ArrayHolds(*this, 0, KIND_INT, kSpeedValues)) return resultCode;
    const int32_t* in = GetArgIntPtr(0);
    for (int i = 0; i < kSpeedValues; ++i) values[i] = in[i];
  } else {
    for (int i = 0; i < kSpeedValues; ++i) values[i] = GetArgInt(i);
  }
  g_TextSystem.SetSpeedIndex(values[0]);
  for (int i = 0; i < kSpeedValues - 1; ++i) g_TextSystem.SetSpeed(i, values[i + 1]);
  return resultCode;
}

int CTEXTCOMMAND::GetNameText()
{
  const CSTRING& names = g_Environment.nameText;
  const int n = GetArgInt(0);
  CSTRING& out = Registers().stringValue;
  // Cleared before the range test, so a number out of range gives an empty text and not what an
  // earlier statement left.
  out = "";
  // Lines count from 0: with a line break count of 3, numbers 0 to 2 are accepted.
  if (n < 0 || n >= names.GetLineBreakCount()) return resultCode;
  // The start points into the whole name text, where further lines may follow, so the length is
  // needed to cut the line off.
  const char* start = names.GetLineStart(n);
  const int length = names.GetLineLength(n);
  // Append takes a count of 0 as the whole rest of the text: an empty line appends nothing.
  if (start && length > 0) out.Append(start, length);
  return resultCode;
}

int CTEXTCOMMAND::GetFlags()
{
  const CSKIPMAPLIST& skip = g_TextSystem.skipMap;
  // The fourth value, alreadyRead, can only be read by scripts: SetFlags takes the first three and
  // leaves it alone.
  const bool values[kFlagValues] = {skip.autoSkip != 0, skip.skipReadText != 0, skip.skipToChoice != 0,
                                    skip.alreadyRead != 0};
  PutBools(values, kFlagValues);
  return resultCode;
}

int CTEXTCOMMAND::SetFlags()
{
  CSKIPMAPLIST& skip = g_TextSystem.skipMap;
  skip.autoSkip = GetArgBool(0) ? 1 : 0;
  skip.skipReadText = GetArgBool(1) ? 1 : 0;
  skip.skipToChoice = GetArgBool(2) ? 1 : 0;
  return resultCode;
}

int CTEXTCOMMAND::BacklogSetMaxLines()
{
  g_TextSystem.backlog.SetMaximum(GetArgInt(0));
  return resultCode;
}

int CTEXTCOMMAND::ListAdd()
{
  const char* text = script ? script->FormatArgument(0) : nullptr;
  // A missing text is appended as an empty one, not skipped.
  g_TextSystem.fontNames.Append(text ? text : "");
  return resultCode;
}

int CTEXTCOMMAND::GetFontChoice()
{
  Registers().intValue = g_TextSystem.fontChoice;
  return resultCode;
}

int CTEXTCOMMAND::SetColor()
{
  CCOLOR colour;
  // The colour is kept as one packed value; GetColor takes it apart again into alpha, red, green
  // and blue, in that argument order.
  g_TextSystem.windowColour = GetArgColour(colour, 0).GetValue();
  return resultCode;
}

int CTEXTCOMMAND::GetColor()
{
  const CCOLOR c(g_TextSystem.windowColour);
  SetArgInt(0, c.alpha);
  SetArgInt(1, c.red);
  SetArgInt(2, c.green);
  SetArgInt(3, c.blue);
  return resultCode;
}

// Loads a voice from a loose file or from an archive, depending on whether argument 2 holds a
// name. With voice folder "v\", file "a" and no archive it loads "v\a"; with archive "b" it loads
// "a" out of "v\b".
int CTEXTCOMMAND::VoiceLoad()
{
  SOUND* sound = GetArgSound(0);
  const char* fileText = GetArgText(1);
  const char* archiveText = GetArgText(2);
  const CSTRING file(fileText ? fileText : "");
  const bool noArchive = !archiveText || !*archiveText;
  // No separator is put between the folder and the name, so the folder text has to bring its own.
  CSTRING path(g_Environment.folders.voice.GetString() ? g_Environment.folders.voice.GetString() : "");
  if (noArchive) path += file;
  else path += archiveText;
  // Without a sound nothing is loaded and the result is false. The path changes its role here: it
  // is the file itself in the first call and the archive in the second.
  const bool loaded = sound && (noArchive ? g_Environment.LoadVoice(sound, path.GetString(), nullptr)
                                          : g_Environment.LoadVoice(sound, file.GetString(), path.GetString()));
  Registers().boolValue = loaded ? 1 : 0;
  return resultCode;
}

int CTEXTCOMMAND::ResetRenderer()
{
  g_TextSystem.renderer.RedrawFromStart();
  return resultCode;
}

int CTEXTCOMMAND::SetRenderMode()
{
  CFONTRENDERER& r = g_TextSystem.renderer;
  // Both switches come from the same argument and are opposites, so exactly one way of breaking
  // lines is on. Both limits are stored either way.
  r.m_BreakByCount = GetArgBool(0);
  r.m_BreakByWidth = !GetArgBool(0);
  r.m_MaximumColumns = GetArgInt(1);
  r.m_MaximumWidth = GetArgInt(2);
  return resultCode;
}

// Argument 0 is the line, 1 and 2 the position, 3 the body font and 4 the ruby font. The stored
// glyphs are restyled first, then handed to a temporary renderer that draws them, and finally the
// message text is laid out again. An empty line returns before any of this.
int CTEXTCOMMAND::BacklogDrawLine()
{
  CBACKLOGLINE* line = BacklogLineArgument();
  if (!line || line->GetList().empty()) return resultCode;
  FONT* body = GetArgFont(3);
  FONT* ruby = GetArgFont(4);
  // The stored line takes the given fonts and opaque white, and keeps them.
  const FONTCOLOUR white{1.0f, 1.0f, 1.0f, 1.0f};
  for (CFONTOPERATOR& glyph : line->GetList()) {
    FONT* font = glyph.IsRuby() ? ruby : body;
    // A font argument that gives no font clears the glyph's font instead of leaving the old one.
    glyph.m_Font = font ? font->GetSpriteFont() : nullptr;
    glyph.m_Colour = white;
  }
  // Drawn at once by a renderer with the message text's settings and the line's own origin.
  CFONTRENDERER& message = g_TextSystem.renderer;
  // Starts from the message renderer's settings, so origin and animation can be changed for this
  // line without touching the text on screen; Clear then drops the message glyphs that came along.
  CFONTRENDERER drawer(message);
  drawer.Clear();
  drawer.m_Origin = FONTPOINT{static_cast<float>(GetArgInt(1)), static_cast<float>(GetArgInt(2))};
  // Switched off for this one drawing: the drawer is gone when the statement ends, so there is no
  // later frame in which a gradual reveal could go on.
  drawer.m_Animate = false;
  drawer.m_OnlyNewlyComplete = false;
  drawer.HideAll();
  for (const CFONTOPERATOR& glyph : line->GetList()) drawer.AddOperator(glyph);
  drawer.Layout();  // takes the stored indents out and puts them in again
  // EndScene may only follow a BeginScene that succeeded. If it fails, the line is not drawn, but
  // the message text below is still laid out and shown.
  if (g_DGraphics.BeginScene()) {
    drawer.Draw();
    g_DGraphics.EndScene();
  }
  // The line being read is afterwards shown whole.
  message.HideAll();
  message.Layout();
  message.ShowAll();
  return resultCode;
}

int CTEXTCOMMAND::RemapFonts()
{
  g_TextSystem.RefreshGlyphStyles(script);
  return resultCode;
}
