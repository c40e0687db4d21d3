// Command group 0: the script language's own statements. Control flow, calls and script switches
// (ControlFlow.cpp); waits, programs and message boxes (Wait.cpp); math, clamps, selections and
// the result queue (ValueStatement.cpp); array statements (ArrayStatement.cpp); operator-slot
// programs (SlotStatement.cpp).
#pragma once
#include <cstdint>
#include "script/Command.h"

class CSCRIPT;
struct SCRIPT;

class CGLOBALCOMMAND : public CCOMMAND {
public:
  int Execute(CSCRIPT* script) override;

  // A statement that runs over several passes (program wait, message boxes) evaluates its
  // arguments on the first pass only. The skip belongs to the waiting script and position:
  // any other statement that runs in between (a menu or popup script) evaluates its own.
  struct WAITSPOT {
    CSCRIPT* script = nullptr;
    int32_t position = -1;
    bool active = false;
    bool At(const CSCRIPT* s) const;
  };
  void BeginWait(WAITSPOT& spot);
  void EndWait(WAITSPOT& spot);

private:
  bool IsWaitingAt(const CSCRIPT* s) const;
  bool Condition(bool boolOnly);
  int ConditionalJump(bool boolOnly);
  int Goto();
  int Return();
  int Switch();
  int Call(bool byName);
  int JumpScript(bool byLine);
  int TextLine();

  int WaitMs();
  int RunProgram();
  int RunProgramWait();
  int ShowMessage();
  int ShowMessageEx();

  int ValueStatement(int32_t code);
  int ArrayStatement(int32_t code);
  int SlotStatement(int32_t code);
};

extern CGLOBALCOMMAND g_GlobalCommand;

// One step of the message-text system for the text statement (set by the text system); null:
// the line is skipped.
extern int (*g_TextLineStep)(CSCRIPT* script, SCRIPT* statement, int position);

// Group 0 in the dispatch table.
void RegisterGlobalCommand();

// "Divide by Zero" for the debugger, with the running statement's script and line.
void AddDivideByZeroMessage(CSCRIPT* script);

extern const char kNoConditionMessage[];     // "条件文の結果が取得出来ませんでした。"
extern const char kRecursiveCallMessage[];   // "関数の再帰呼び出しはサポートされていません。"
extern const char kProgramStartMessage[];    // "%s は実行できませんでした。"
extern const char kRandomRangeMessage[];     // "引数の値が不正です Max = %d Min = %d"
extern const char kFormatValuesMessage[];    // "可変長文字列の引数の個数が足りません"
extern const char kArrayIndexMessage[];      // "配列[ %s ]の領域を超えてアクセスしました。\nIndex = %d Num = %d"
