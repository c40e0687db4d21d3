// The message-text system: each text statement of a script shows one line of message text. The
// line's text operations become glyphs of the renderer; the line is revealed at the player's speed
// over repeated calls of the statement, one phase of work per call, with the game's hook scripts
// run around every step; it is marked read in the skip map and finally moved into the backlog.
// Only the characters are drawn: the hooks draw the message window and present the frame.
#pragma once
#include <cstdint>
#include "core/cArray.h"
#include "core/cColor.h"
#include "core/cLineList.h"
#include "core/cString.h"
#include "graphics/font/cFontRenderer.h"
#include "presentation/Backlog.h"
#include "presentation/Skip.h"
#include "presentation/TextVoice.h"
#include "script/TextOperator.h"

class CSCRIPT;
class CVARIABLEFRAME;
struct SCRIPT;
struct FONT;

// The text operations of a line.
enum TEXTOPCODE : int32_t {
  TextOpNoWait = 1,
  TextOpPause = 2,
  TextOpInsertString = 3,
  TextOpInterval = 4,
  TextOpFont = 5,
  TextOpChar = 7,
  TextOpRubyBegin = 8,
  TextOpRubyEnd = 9,
  TextOpEnd = 10,
};

// The phases of a line; each call of the text statement does the work of one.
enum TEXTPHASE : int32_t {
  TEXTPHASE_START = 0,
  TEXTPHASE_INTERPRET = 1,
  TEXTPHASE_DRAW = 2,
  TEXTPHASE_SEGMENT_END = 3,
  TEXTPHASE_FINISH = 4,
};

class CTEXTSYSTEM {
public:
  static constexpr int kSpeeds = 6;
  static constexpr int kNoWaitSpeed = 5;  // the speed index without per-character waits
  static constexpr int kFontSlots = 259;
  static constexpr int kDefaultFontSlot = 0;
  static constexpr int kRubyFontSlot = 255;
  static constexpr int kStringSlots = 256;
  static constexpr int kMessageColumns = 50;

  CTEXTSYSTEM();
  ~CTEXTSYSTEM();
  CTEXTSYSTEM(const CTEXTSYSTEM&) = delete;
  CTEXTSYSTEM& operator=(const CTEXTSYSTEM&) = delete;

  // The whole text statement: one phase per call; answers the run loop's result code.
  int Step(CSCRIPT* script, SCRIPT* statement, int position);
  // The renderer's reveal from the speed index: off at the no-wait speed, else its entry.
  void ApplyTextSpeed();
  // Stored clamped to the table.
  void SetSpeedIndex(int32_t index);
  int32_t GetSpeedIndex() const { return speedIndex; }
  int32_t GetSpeed(int index) const;
  void SetSpeed(int index, int32_t milliseconds);
  void SetVoiceEnabled(bool enabled);
  bool IsVoiceEnabled() const { return lineVoice.IsEnabled(); }
  // Colours and style flags of every glyph of the line and of the backlog again from the font
  // variables that own their sprite fonts.
  void RefreshGlyphStyles(CSCRIPT* script);
  // The font of the globals, then of the frame, whose sprite font for the active back end is this.
  static FONT* FindFontOfSpriteFont(CVARIABLEFRAME* frame, const CBASESPRITEFONT* spriteFont);

  // A font or sound variable is going away (its variable freed) or a font is released: the font
  // table, the glyphs of the line and of the backlog and the voice records stop pointing at it.
  void ForgetFont(const FONT* font);
  void ForgetSound(const SOUND* sound);
  // A hook script that is deleted is no hook any more.
  void ForgetScript(const CSCRIPT* script);

  FONT* GetFontSlot(int slot) const;
  void SetFontSlot(int slot, FONT* font);
  CSTRING* GetStringSlot(int slot) const;

  // The characters of the glyphs in order, the layout's continuation indents among them; ruby
  // left out when asked, line feeds left out when asked.
  static CSTRING CharactersOf(const std::list<CFONTOPERATOR>& glyphs, bool withoutRuby, bool withoutNewlines);

  // Back to the state at construction, for a new run (tests).
  void Reset();

  TEXTSTRUCT* currentLine = nullptr;
  int32_t cursor = 0;  // index of the next operation
  int32_t resultCode = 3;
  int32_t phase = TEXTPHASE_START;
  bool inCustomCall = false;
  CSCRIPT* startHook = nullptr;
  CSCRIPT* beforeDrawHook = nullptr;
  CSCRIPT* afterDrawHook = nullptr;
  CSCRIPT* endHook = nullptr;
  CFONTRENDERER renderer;
  CBACKLOG backlog;
  TEXTVOICE lineVoice;
  uint32_t windowColour = 0xFFFFFFFFu;
  CSKIPMAPLIST& skipMap;
  int32_t fontChoice = 0;
  CLINELIST fontNames;
  bool advance = false;
  bool drawEnabled = true;
  bool resetRequest = false;

private:
  void PhaseStart(CSCRIPT* script, SCRIPT* statement);
  void PhaseInterpret();
  void PhaseDraw();
  void PhaseSegmentEnd();
  void PhaseFinish();
  void InterpretOperations();
  void TakeLineVoice(CSCRIPT* script, SCRIPT* statement);
  // False when the hook ended the step (its result 4 or 5 is then the step's).
  bool RunHook(CSCRIPT* hook);
  // The reset request ends the statement with COMMAND_EXIT.
  void CheckReset();
  void RejectInCustomCall();
  void SetupRenderer();
  const TEXTOPERATOR* OperationAt(int index) const;

  CARRAY<int> m_Speeds;
  int32_t speedIndex = kNoWaitSpeed;
  CARRAY<FONT*> m_Fonts;
  CARRAY<CSTRING*> m_Strings;
};

extern CTEXTSYSTEM g_TextSystem;

// One step of the message-text system for the text statement (set by the text system); null:
// the line is skipped.
extern int (*g_TextLineStep)(CSCRIPT* script, SCRIPT* statement, int position);

// The text system's hooks into the interpreter and the elements: the text statement's step and
// what the text system forgets when a font, a sound or a script goes (RegisterEngineParts).
void RegisterTextSystemHooks();

// The message text's line-break character lists into a renderer: the characters after which
// wrapped lines are indented, and those that never begin a line.
void FillLineBreakLists(CFONTRENDERER& renderer);

extern const char kNoDefaultFontMessage[];  // "デフォルトフォントが存在しないのにテキスト描画が呼び出されました。"
extern const char kTextInCustomCallMessage[];
