/*
 * Runs a text statement as a state machine: the interpreter calls Step again and again, and each
 * call does one phase and answers resultCode. Start takes the line, interpret turns operations
 * into glyphs up to the next pause, draw repeats until `advance` is set, and segment end goes back
 * to interpret or on to finish. The current line, the cursor and the renderer's glyphs carry over
 * between calls. Fonts, sounds and hook scripts are held as plain pointers, so the hooks of
 * RegisterTextSystemHooks must be in place for them to be dropped when they go.
 */
#include "presentation/TextSystem.h"
#include <algorithm>
#include "core/cTextUtil.h"
#include "script/Debugger.h"
#include "elements/Font.h"
#include "elements/Sound.h"
#include "graphics/cDgraphics.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "script/Command.h"
#include "game/ErrorReport.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "script/TextWatch.h"
#include "script/Variable.h"

int (*g_TextLineStep)(CSCRIPT*, SCRIPT*, int) = nullptr;
CTEXTSYSTEM g_TextSystem;

const char kNoDefaultFontMessage[] = "デフォルトフォントが存在しないのにテキスト描画が呼び出されました。";
const char kTextInCustomCallMessage[] =
    "カスタムコール中にこのコマンドを呼び出すことはできません。\n存在しない関数呼び出しがテキストとみなされている場合が"
    "あります。";

namespace {

// Milliseconds per character of speed index i: (5 - i) x 16.
constexpr int kSpeedStep = 16;
constexpr DWORD kFadeTickMs = 16;

// The line-break character lists: the opening characters after which wrapped lines are indented,
// then those that never begin a line.
const char* const kIndentOpeners[] = {"「", "『", "（", "【", "’", "”", "　"};
const char* const kNoLineStart[] = {"」", "』", "）", "】", "。", "、", "，", "！", "？", "’", "”", "　"};

template <size_t N>
void FillRuleList(CHYPHNATIONLIST& list, const char* const (&characters)[N])
{
  for (const char* c : characters) {
    CHYPHNATION rule;
    rule.SetCharacter(c, true);
    list.AddTail(rule);
  }
}

// The font's look on a glyph: sprite font, colours, shadow offsets, outline and gradient.
void TakeFontLook(CFONTOPERATOR& glyph, FONT& font)
{
  glyph.m_Font = font.GetSpriteFont();
  glyph.m_Colour = FontColourOf(font.textColour);
  glyph.m_OutlineColour = FontColourOf(font.shadowColour);
  glyph.m_ShadowOffset = FONTPOINT{static_cast<float>(font.shadowX), static_cast<float>(font.shadowY)};
  glyph.m_Outline = font.outline != 0;
  glyph.m_Gradient = font.gradient != 0;
}

int StepTextLine(CSCRIPT* script, SCRIPT* statement, int position)
{
  return g_TextSystem.Step(script, statement, position);
}

void ForgetFontHook(const FONT* font) { g_TextSystem.ForgetFont(font); }
void ForgetSoundHook(const SOUND* sound) { g_TextSystem.ForgetSound(sound); }
void ForgetScriptHook(const CSCRIPT* script) { g_TextSystem.ForgetScript(script); }

// Goes through each element of the frame's font variables and answers the first match. References
// and declarations without storage are passed over.
FONT* FontInFrame(CVARIABLEFRAME& frame, const CBASESPRITEFONT* spriteFont)
{
  for (int i = 0; i < frame.GetCount(KIND_FONT); ++i) {
    VARIABLE_DECL* decl = frame.GetDecl(KIND_FONT, i);
    if (!decl || decl->reference || !decl->storage) continue;
    for (int e = 0; e < decl->count; ++e) {
      FONT* font = static_cast<FONT*>(decl->ElementAt(e));
      if (font->GetSpriteFont() == spriteFont) return font;
    }
  }
  return nullptr;
}

}  // namespace

void FillLineBreakLists(CFONTRENDERER& renderer)
{
  FillRuleList(renderer.m_IndentOpeners, kIndentOpeners);
  FillRuleList(renderer.m_NoLineStart, kNoLineStart);
}

// The skip map is only bound here and not used, so it need not be constructed yet. The three
// tables must be allocated by the initialisers, because Reset writes into them.
CTEXTSYSTEM::CTEXTSYSTEM()
  : skipMap(g_SkipMapList),
    m_Speeds(kSpeeds, true, "TextSetting", 11),
    m_Fonts(kFontSlots, true, "TextSetting", 22),
    m_Strings(kStringSlots, true, "TextSetting", 32)
{
  Reset();
  FillLineBreakLists(renderer);
}

void RegisterTextSystemHooks()
{
  g_TextLineStep = StepTextLine;
  g_FontGoneHook = ForgetFontHook;
  g_SoundGoneHook = ForgetSoundHook;
  g_ScriptGoneHook = ForgetScriptHook;
}

CTEXTSYSTEM::~CTEXTSYSTEM()
{
  // The hooks go with the text system: elements destroyed after it must not reach it.
  g_TextLineStep = nullptr;
  g_FontGoneHook = nullptr;
  g_SoundGoneHook = nullptr;
  g_ScriptGoneHook = nullptr;
}

void CTEXTSYSTEM::SetupRenderer()
{
  // The renderer's own reset comes first, so that it cannot undo the settings below.
  renderer.Reset();
  renderer.m_LineStartRules = true;
  renderer.m_Indent = true;
  renderer.m_OverrideSmooth = true;
  renderer.m_SmoothValue = true;
  renderer.m_OverrideMainAlpha = renderer.m_OverrideOutlineAlpha = true;
  renderer.m_AlignBottom = true;
  renderer.m_RightToLeft = true;
  renderer.m_IgnoreNewlines = true;
  renderer.m_BreakByCount = true;
  renderer.m_MaximumColumns = kMessageColumns;
  renderer.m_TabColumns = 4;
  renderer.m_Animate = false;
  renderer.m_RevealInterval = 16;
  renderer.m_TickInterval = kFadeTickMs;
}

void CTEXTSYSTEM::Reset()
{
  currentLine = nullptr;
  cursor = 0;
  resultCode = COMMAND_AGAIN;
  phase = TEXTPHASE_START;
  inCustomCall = false;
  startHook = beforeDrawHook = afterDrawHook = endHook = nullptr;
  // Index 0 gives (5 - 0) * 16 = 80 ms per character, index 4 gives 16 ms and index 5 gives 0.
  for (int i = 0; i < kSpeeds; ++i) *m_Speeds.GetAt(i) = (kNoWaitSpeed - i) * kSpeedStep;
  speedIndex = kNoWaitSpeed;
  for (int i = 0; i < kFontSlots; ++i) *m_Fonts.GetAt(i) = nullptr;
  for (int i = 0; i < kStringSlots; ++i) *m_Strings.GetAt(i) = nullptr;
  SetupRenderer();
  backlog.Clear();
  backlog.SetMaximum(-1);
  lineVoice.Reset();
  backlog.voice.Reset();
  windowColour = 0xFFFFFFFFu;
  fontChoice = 0;
  fontNames.Clear();
  advance = false;
  drawEnabled = true;
  resetRequest = false;
}

// ---------------------------------------------------------------------------------------------
// Settings

void CTEXTSYSTEM::SetSpeedIndex(int32_t index) { speedIndex = std::clamp(index, 0, kSpeeds - 1); }

int32_t CTEXTSYSTEM::GetSpeed(int index) const
{
  const int* speed = m_Speeds.GetAt(index);
  return speed ? *speed : 0;
}

void CTEXTSYSTEM::SetSpeed(int index, int32_t milliseconds)
{
  if (int* speed = m_Speeds.GetAt(index)) *speed = milliseconds;
}

void CTEXTSYSTEM::ApplyTextSpeed()
{
  if (speedIndex == kNoWaitSpeed) {
    renderer.m_Animate = false;
    return;
  }
  renderer.m_Animate = true;
  // SetSpeed stores any value, so a negative one is raised to 0 here; cast as it is, -1 would
  // become a wait of 4294967295 ms.
  renderer.m_RevealInterval = static_cast<DWORD>(std::max(0, GetSpeed(speedIndex)));
}

void CTEXTSYSTEM::SetVoiceEnabled(bool enabled)
{
  lineVoice.SetEnabled(enabled);
  backlog.voice.SetEnabled(enabled);
}

FONT* CTEXTSYSTEM::GetFontSlot(int slot) const
{
  FONT* const* font = m_Fonts.GetAt(slot);
  return font ? *font : nullptr;
}

void CTEXTSYSTEM::SetFontSlot(int slot, FONT* font)
{
  if (FONT** at = m_Fonts.GetAt(slot)) *at = font;
}

CSTRING* CTEXTSYSTEM::GetStringSlot(int slot) const
{
  CSTRING* const* text = m_Strings.GetAt(slot);
  return text ? *text : nullptr;
}

void CTEXTSYSTEM::ForgetFont(const FONT* font)
{
  if (!font) return;
  for (int i = 0; i < kFontSlots; ++i)
    if (*m_Fonts.GetAt(i) == font) *m_Fonts.GetAt(i) = nullptr;
  // The const is cast away just to take the addresses of the members; the font is not changed.
  FONT& f = const_cast<FONT&>(*font);
  // Which sprite font a glyph took depends on the back end active at that moment, so all three of
  // the font's are cleared from the glyphs.
  const CBASESPRITEFONT* spriteFonts[] = {&f.spriteFont, &f.glyphFont, &f.gdiFont};
  for (const CBASESPRITEFONT* s : spriteFonts) {
    ForgetSpriteFontIn(renderer.GetList(), s);
    backlog.ForgetSpriteFont(s);
  }
}

void CTEXTSYSTEM::ForgetSound(const SOUND* sound)
{
  lineVoice.Forget(sound);
  backlog.voice.Forget(sound);
}

// A cleared hook is null, which RunHook passes over, so a line in progress goes on without it.
void CTEXTSYSTEM::ForgetScript(const CSCRIPT* script)
{
  CSCRIPT** hooks[] = {&startHook, &beforeDrawHook, &afterDrawHook, &endHook};
  for (CSCRIPT** hook : hooks)
    if (*hook == script) *hook = nullptr;
}

FONT* CTEXTSYSTEM::FindFontOfSpriteFont(CVARIABLEFRAME* frame, const CBASESPRITEFONT* spriteFont)
{
  // Glyphs whose font has gone carry null, which must not be matched with a font that has no
  // sprite font.
  if (!spriteFont) return nullptr;
  if (FONT* font = FontInFrame(g_Environment.globals, spriteFont)) return font;
  return frame ? FontInFrame(*frame, spriteFont) : nullptr;
}

void CTEXTSYSTEM::RefreshGlyphStyles(CSCRIPT* script)
{
  // Besides the globals, only this script's locals are searched. A glyph whose font is found in
  // neither keeps the look it has.
  CVARIABLEFRAME* frame = script ? &script->locals : nullptr;
  auto refresh = [&](std::list<CFONTOPERATOR>& glyphs) {
    for (CFONTOPERATOR& glyph : glyphs) {
      FONT* font = FindFontOfSpriteFont(frame, glyph.m_Font);
      if (!font) continue;
      glyph.m_Gradient = font->gradient != 0;
      glyph.m_Outline = font->outline != 0;
      glyph.m_Shadow = font->shadow != 0;
      glyph.m_Colour = FontColourOf(font->textColour);
      glyph.m_OutlineColour = FontColourOf(font->shadowColour);
    }
  };
  refresh(renderer.GetList());
  for (CBACKLOGLINE& line : backlog.GetList()) refresh(line.GetList());
}

CSTRING CTEXTSYSTEM::CharactersOf(const std::list<CFONTOPERATOR>& glyphs, bool withoutRuby, bool withoutNewlines)
{
  CSTRING text("");
  for (const CFONTOPERATOR& glyph : glyphs) {
    if (withoutRuby && glyph.IsRuby()) continue;
    if (withoutNewlines && glyph.IsNewline()) continue;
    // A single-byte character gets a zero as its second byte, so the text ends after the first.
    char character[3] = {glyph.m_Character[0], glyph.IsDoubleByte() ? glyph.m_Character[1] : '\0', '\0'};
    text += character;
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// The statement

int CTEXTSYSTEM::Step(CSCRIPT* script, SCRIPT* statement, int /*position*/)
{
  RejectInCustomCall();
  switch (phase) {
    case TEXTPHASE_START: PhaseStart(script, statement); break;
    case TEXTPHASE_INTERPRET: PhaseInterpret(); break;
    case TEXTPHASE_DRAW: PhaseDraw(); break;
    case TEXTPHASE_SEGMENT_END: PhaseSegmentEnd(); break;
    case TEXTPHASE_FINISH: PhaseFinish(); break;
    default: phase = TEXTPHASE_START; break;
  }
  return resultCode;
}

// The flag is set just while RunHook runs a hook script, so this catches a text statement inside a
// hook, which would otherwise change the phase and cursor of the line being shown.
void CTEXTSYSTEM::RejectInCustomCall()
{
  if (!inCustomCall) return;
  StopWithError("%s", kTextInCustomCallMessage);
}

// Called at the end of the start, interpret and draw phases, so that it overrides the phase and
// result they have set.
void CTEXTSYSTEM::CheckReset()
{
  if (!resetRequest) return;
  resetRequest = false;
  phase = TEXTPHASE_START;
  resultCode = COMMAND_EXIT;
}

const TEXTOPERATOR* CTEXTSYSTEM::OperationAt(int index) const
{
  // Callers treat null like TextOpEnd, so a line without an end operation stops at its count.
  if (!currentLine || index < 0 || index >= currentLine->operationCount) return nullptr;
  return currentLine->operations.GetAt(index);
}

void CTEXTSYSTEM::PhaseStart(CSCRIPT* script, SCRIPT* statement)
{
  if (!GetFontSlot(kDefaultFontSlot)) {
    StopWithError("%s", kNoDefaultFontMessage);
  }
  // Stands in for a statement without text, so that the later phases have a line to work on. It is
  // static because currentLine is kept across calls.
  static TEXTSTRUCT emptyLine;
  TEXTSTRUCT* line = statement ? statement->text.GetAt(0) : nullptr;
  phase = TEXTPHASE_INTERPRET;
  currentLine = line ? line : &emptyLine;
  cursor = 0;
  resultCode = COMMAND_AGAIN;
  ApplyTextSpeed();
  // Fixed at the start of the line; PhaseDraw also goes by it when it chooses whether to open a
  // scene.
  renderer.m_OnlyNewlyComplete = IsGdiDrawingOn();
  renderer.Clear();
  renderer.HideAll();
  // The flag must be read before it is set below; the other way round, a line listed in the map
  // would count as already read on its first showing.
  skipMap.alreadyRead = skipMap.IsLineRead(script);
  skipMap.SetLineRead(script, 1);
  g_Debugger.UpdateSkipList(script);
  TakeLineVoice(script, statement);
  if (script) WriteWatchedTextLocation(*script);
  CheckReset();
}

void CTEXTSYSTEM::TakeLineVoice(CSCRIPT* script, SCRIPT* statement)
{
  const TEXTSTRUCT& line = *currentLine;
  TEXTVOICEDATA data;
  data.voiceFile = line.voiceFile.GetString() ? line.voiceFile.GetString() : "";
  data.voiceArchive = line.voiceArchive.GetString() ? line.voiceArchive.GetString() : "";
  data.voiceNumber = line.voiceNumber;
  data.voiceCharacter = line.voiceCharacter;
  data.displayCharacter = line.displayCharacter;
  data.extraValue = line.extraValue;
  lineVoice.Take(data);
  // A line with character -1 adds no row in the debugger, though its data was still handed to
  // lineVoice above.
  if (line.voiceCharacter != -1)
    g_Debugger.AddVoiceRow(line.voiceCharacter, line.voiceNumber, line.displayCharacter,
                           script && script->GetName() ? script->GetName() : "", statement ? statement->line : 0);
}

void CTEXTSYSTEM::PhaseInterpret()
{
  // TextOpNoWait sets this again for its own segment. Left over from the segment before, it would
  // make PhaseDraw move on after a single draw.
  advance = false;
  if (!RunHook(startHook)) return;
  InterpretOperations();
  CheckReset();
}

// Works through one segment, from the cursor to the next pause or the end. The look, the ruby
// value and a waiting interval are locals, so each segment begins again with the default font.
void CTEXTSYSTEM::InterpretOperations()
{
  CFONTOPERATOR glyph, saved;
  DWORD pendingInterval = 0;
  int rubyValue = 0;
  if (FONT* font = GetFontSlot(kDefaultFontSlot)) {
    renderer.m_Gap = FONTPOINT{static_cast<float>(font->charSpacing), static_cast<float>(font->lineSpacing)};
    TakeFontLook(glyph, *font);
    glyph.m_Shadow = font->shadow != 0;
  }
  for (;;) {
    const TEXTOPERATOR* op = OperationAt(cursor);
    if (!op || op->code == TextOpEnd) break;
    // The cursor steps past a pause but stays on the end operation, where PhaseSegmentEnd looks
    // for it. For character, pause, character, end, the first pass stops at cursor 2 and the
    // second at 3, which finishes the line.
    if (op->code == TextOpPause) {
      ++cursor;
      break;
    }
    switch (op->code) {
      case TextOpNoWait: advance = true; break;
      // Holds for the next character only: an interval of 200 before two characters gives the
      // first 200 and the second 0.
      case TextOpInterval: pendingInterval = static_cast<DWORD>(std::max(0, op->argument)); break;
      case TextOpFont:
        if (FONT* font = GetFontSlot(op->argument)) TakeFontLook(glyph, *font);
        break;
      case TextOpInsertString:
        if (CSTRING* text = GetStringSlot(op->argument)) {
          const char* p = text->GetString();
          while (p && *p) {
            const bool doubleByte = IsDoubleByteChar(p);
            glyph.SetCharacter(p, doubleByte, pendingInterval);
            glyph.m_RubySpan = rubyValue;
            renderer.AddOperator(glyph);
            pendingInterval = 0;
            // Two bytes are stepped over only when the second is there, so a lone lead byte at the
            // end does not carry the loop past the terminator.
            p += doubleByte && p[1] ? 2 : 1;
          }
        }
        break;
      case TextOpChar:
        glyph.SetCharacter(op->text, IsDoubleByteChar(op->text), pendingInterval);
        glyph.m_RubySpan = rubyValue;
        renderer.AddOperator(glyph);
        pendingInterval = 0;
        break;
      case TextOpRubyBegin:
        // The whole glyph is kept, so a font change made inside the ruby is undone at its end as
        // well.
        saved = glyph;
        rubyValue = op->argument;
        if (FONT* font = GetFontSlot(kRubyFontSlot)) TakeFontLook(glyph, *font);
        break;
      case TextOpRubyEnd:
        rubyValue = 0;
        glyph = saved;
        break;
      default: break;
    }
    ++cursor;
  }
  phase = TEXTPHASE_DRAW;
  // The list is cleared at the start of the line and not here, so glyphs of earlier segments are
  // laid out again together with the new ones.
  renderer.Layout();
}

void CTEXTSYSTEM::PhaseDraw()
{
  if (!RunHook(beforeDrawHook)) return;
  if (drawEnabled) {
    // In this mode the glyphs are drawn without a scene; otherwise a scene that cannot be opened
    // skips the drawing for this call, and the phase goes on.
    if (renderer.m_OnlyNewlyComplete) {
      renderer.Draw();
    } else if (g_DGraphics.BeginScene()) {
      renderer.Draw();
      g_DGraphics.EndScene();
    }
  }
  if (!RunHook(afterDrawHook)) return;
  // Until this is set the phase stays the same, and each further call runs both hooks and draws
  // again.
  if (advance) phase = TEXTPHASE_SEGMENT_END;
  CheckReset();
}

void CTEXTSYSTEM::PhaseSegmentEnd()
{
  if (!OperationAt(cursor) || OperationAt(cursor)->code == TextOpEnd) {
    // Set before the hook runs, because a hook that stops puts the phase back to the start. Set
    // afterwards, it would overwrite that, which is also why the hook's answer can be ignored
    // here.
    phase = TEXTPHASE_FINISH;
    RunHook(endHook);
    return;
  }
  phase = TEXTPHASE_INTERPRET;
  // Goes up by one for each segment after the first: a line of three segments ends two above its
  // starting number.
  ++lineVoice.currentNumber;
}

void CTEXTSYSTEM::PhaseFinish()
{
  // Copied while the renderer still holds the line's glyphs; the next PhaseStart clears them.
  backlog.AddLine(lineVoice.data, renderer);
  resultCode = COMMAND_DONE;
  phase = TEXTPHASE_START;
  // A cancel asked for while the line finished belongs to this line: it never ends the next.
  resetRequest = false;
}

bool CTEXTSYSTEM::RunHook(CSCRIPT* hook)
{
  if (!hook) return true;
  inCustomCall = true;
  // A hook runs from its first statement every time, wherever it stopped before.
  hook->position = 0;
  const int result = RunScript(hook);
  inCustomCall = false;
  // Just these two results end the step: they are handed on to the run loop, and the next call of
  // the text statement starts its line from the beginning. After any other result the phase goes
  // on.
  if (result == COMMAND_STOP || result == COMMAND_SWITCH) {
    phase = TEXTPHASE_START;
    resultCode = result;
    return false;
  }
  return true;
}
