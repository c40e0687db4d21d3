// Command group 19: script fonts are created, read, changed, reset and released, and a text is
// drawn with one at once. The table of its statements is in FontCommand.cpp.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/font/FontCodes.h"
#include "script/Command.h"

struct FONT;

class CFONTCOMMAND : public CCOMMANDGROUP<CFONTCOMMAND> {
public:
  // From FONT_COMMAND_LIST.
  static const CCOMMANDTABLE<CFONTCOMMAND>& Table();
  // The font of argument 0.
  bool BindOperands();

  int Create();
  int DrawFormattedText();
  int Reset();
  int Release();
  int GetColor();
  int GetFace();
  int GetLayout();
  int GetShadowColor();
  int GetShadow();
  int SetColor();
  int SetLayout();
  int SetShadowColor();
  int SetShadow();
  int GetFlagA();
  int GetFlagB();
  int SetFlagA();
  int SetFlagB();
  int SetGradientBrightness();

  FONT* font = nullptr;  // the font of argument 0 for the current statement
};

extern CFONTCOMMAND g_FontCommand;

// The column count at which FontDrawText wraps: the message-text renderer's, which the text
// system's render mode sets; 50 until then.
void SetMessageColumnCount(int columns);
int GetMessageColumnCount();
// The weight from which FontGetFace reports a face as bold.
constexpr int kBoldWeight = 600;
