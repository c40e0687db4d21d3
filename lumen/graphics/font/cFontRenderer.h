// Message text: one CFONTOPERATOR per character, laid out into lines by CFONTRENDERER and then
// revealed and drawn frame by frame through the characters' sprite fonts.
#pragma once
#include <windows.h>
#include "core/cError.h"
#include "core/cList.h"
#include "graphics/font/cBaseSpriteFont.h"
#include "graphics/font/cHyphenation.h"

// Where the reveal and the fades read the time: timeGetTime, or a clock a test sets.
class CMILLISECONDCLOCK {
public:
  virtual ~CMILLISECONDCLOCK() {}
  virtual DWORD Now();
};

struct FONTPOINT {
  float x, y;
};

// One character of a message.
class CFONTOPERATOR {
public:
  CFONTOPERATOR();
  CFONTOPERATOR(const CFONTOPERATOR&) = default;
  CFONTOPERATOR& operator=(const CFONTOPERATOR&) = default;

  // Two bytes of text when doubleByte is set, else one; the rest of the character stays zero.
  void SetCharacter(const char* text, bool doubleByte, DWORD revealInterval);
  // Outline (eight copies around it), shadow, then the character, each at the position plus the
  // motion offset.
  bool Draw();

  bool IsRuby() const { return m_RubySpan > 0; }
  bool IsNewline() const { return m_Character[0] == '\n' && m_Character[1] == 0; }
  bool IsTab() const { return m_Character[0] == '\t' && m_Character[1] == 0; }
  bool IsSingleByte() const { return m_Character[1] == 0; }
  bool IsDoubleByte() const;

  FONTPOINT m_Motion;    // slide-in offset
  FONTPOINT m_Position;  // top-left of the character's cell
  FONTPOINT m_HalfSize;  // centre of rotation and zoom, relative to the cell
  int m_Line;
  float m_Fade;
  float m_OutlineFade;
  FONTPOINT m_ShadowOffset;
  FONTCOLOUR m_Colour;
  FONTCOLOUR m_OutlineColour;  // outline and shadow
  bool m_Gradient;
  bool m_Outline;
  bool m_Shadow;
  bool m_Smooth;
  int m_RubySpan;  // > 0: a ruby character over that many characters before its run
  HRESULT m_Result;
  CERROR m_Error;
  DWORD m_RevealInterval;  // ms the next character waits after this one; 0 = the renderer's
  char m_Character[4];
  CBASESPRITEFONT* m_Font;
  // Put in by the layout as a continuation indent; a new layout takes it out again first.
  bool m_Inserted;
};

class CFONTRENDERER : public CLISTTEMPLATE<CFONTOPERATOR> {
public:
  CFONTRENDERER();
  ~CFONTRENDERER() override;

  // Every setting to its start value; the rule lists keep their characters.
  void Reset();
  void Clear() override { CLISTTEMPLATE<CFONTOPERATOR>::Clear(); }
  // Appends a copy, hidden.
  void AddOperator(CFONTOPERATOR op);
  // Line numbers, positions, ruby positions, then the glyphs prepared. Laying out again gives the
  // same result.
  void Layout();

  void HideAll();
  void ShowAll();
  // Only-newly-complete drawing draws every completed character once more.
  void RedrawFromStart() { m_FirstCompleted = 0; }
  bool IsRevealComplete();
  // One frame: draws what may show, steps the fades, reveals the next character.
  bool Draw();

  // Null puts timeGetTime back.
  void SetClock(CMILLISECONDCLOCK* clock);

  bool m_FadeTick;
  int m_RevealedCount;
  int m_HandledCount;
  int m_FirstCompleted, m_LastCompleted;  // 1-based; -1 none
  DWORD m_LastRevealTime;
  DWORD m_LastTickTime;
  FONTPOINT m_Origin;
  FONTPOINT m_Gap;
  bool m_OverrideMainAlpha, m_OverrideOutlineAlpha;
  bool m_OverrideSmooth, m_OverrideShadow, m_OverrideGradient, m_OverrideOutline;
  bool m_GradientValue, m_OutlineValue, m_SmoothValue, m_ShadowValue;
  float m_MainAlpha, m_OutlineAlpha;
  bool m_Vertical;
  bool m_CentreLines;
  bool m_CentreInLine;
  bool m_AlignBottom;
  bool m_AlignRight;
  bool m_UniformAdvance;
  bool m_RightToLeft;
  bool m_Indent;
  bool m_LineStartRules;
  bool m_IgnoreNewlines;
  bool m_BreakByWidth;
  bool m_BreakByCount;
  int m_MaximumWidth;
  int m_MaximumColumns;
  int m_TabColumns;
  bool m_Animate;
  bool m_FadeAlpha;
  bool m_RotateIn, m_ZoomIn, m_SlideIn;
  bool m_OnlyFading;
  bool m_OnlyComplete;
  bool m_OnlyNewlyComplete;
  bool m_NoDrawing;
  float m_RotateAmount;  // degrees
  float m_ZoomAmount;
  FONTPOINT m_SlideAmount;
  DWORD m_RevealInterval;
  DWORD m_TickInterval;
  bool m_Frozen;
  CHYPHNATIONLIST m_IndentOpeners;
  CHYPHNATIONLIST m_NoLineStart;

private:
  typedef std::list<CFONTOPERATOR>::iterator ITEM;

  void RemoveInsertedIndents();
  void BreakLines(bool byWidth);
  void BreakAtNewlines();
  void Place();
  void PlaceRuby();
  void PreloadGlyphs();
  bool AnimateStep(CFONTOPERATOR& op);
  bool DrawOne(CFONTOPERATOR& op);
  void AdvanceReveal();

  CMILLISECONDCLOCK* m_Clock;
};
