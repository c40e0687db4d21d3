// Command group 6: the scripts' handle on the message-text system and its backlog: voice buffers,
// hooks, the font table, speed, reveal effects, origin, wrapping, window colour and skip settings,
// a running line (advance, show all, cancel), and the backlog's lines, voices and drawing. The
// table of its statements is in TextCommand.cpp.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/text/TextCodes.h"
#include "script/Command.h"

class CSCRIPT;
class CBACKLOGLINE;

class CTEXTCOMMAND : public CCOMMANDGROUP<CTEXTCOMMAND> {
public:
  // From TEXT_COMMAND_LIST.
  static const CCOMMANDTABLE<CTEXTCOMMAND>& Table();

  int AttachLineVoice();
  int AttachBacklogVoice();
  int BacklogClear();
  int BacklogGetEntry();
  int BacklogGetCount();
  int BacklogGetText();
  int BacklogPlayVoice();
  int Cancel();
  int SetHookBeforeDraw();
  int SetHookStart();
  int SetHookAfterDraw();
  int SetHookEnd();
  int SetDrawEnabled();
  int SetFont();
  int ShowAll();
  int GetLayout();
  int GetLineInfo();
  int GetSpeed();
  int GetLineText();
  int IsDrawEnabled();
  int IsLineComplete();
  int PlayVoice();
  int Advance();
  int SetLayout();
  int SetOrigin();
  int SetSpeed();
  int GetNameText();
  int GetFlags();
  int SetFlags();
  int BacklogSetMaxLines();
  int ListAdd();
  int GetFontChoice();
  int SetColor();
  int GetColor();
  int VoiceLoad();
  int ResetRenderer();
  int SetRenderMode();
  int BacklogDrawLine();
  int RemapFonts();

private:
  // Backlog line n of argument 0, range-tested (argument number 1); null when the run goes on.
  CBACKLOGLINE* BacklogLineArgument();
  // The hook named by the text from argument 0; an empty text names none.
  CSCRIPT* HookArgument();
  // Values into an int array at argument 0 (or `arrayArgument`) when the statement has
  // `arrayArguments` arguments, else into int variables from `firstVariable` on. The array must
  // hold them all.
  void PutInts(const int32_t* values, int count, int arrayArguments, int arrayArgument, int firstVariable);
  void PutBools(const bool* values, int count);
};

extern CTEXTCOMMAND g_TextCommand;
