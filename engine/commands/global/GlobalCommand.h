// Command group 0: the script language's own statements. Their list (script/GlobalCodes.h) and
// the table made from it (GlobalCommand.cpp); control flow, calls and script switches (ControlFlow.cpp); waits,
// programs and message boxes (Wait.cpp); math, clamps, selections and the result queue
// (ValueStatement.cpp); array statements (ArrayStatement.cpp); operator-slot programs
// (SlotStatement.cpp).
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "script/GlobalCodes.h"
#include "script/Command.h"

class COPERATORSLOTLIST;
class CSCRIPT;
struct SCRIPT;

class CGLOBALCOMMAND : public CCOMMANDGROUP<CGLOBALCOMMAND> {
public:
  // From GLOBAL_COMMAND_LIST.
  static const CCOMMANDTABLE<CGLOBALCOMMAND>& Table();
  // Bind, but a waiting statement keeps the arguments of its first pass.
  void BindStatement(CSCRIPT* running);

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

  // The statements: the handlers of the table in GlobalCommand.cpp.
  int TextLine();
  int CondJump();
  int BoolCondJump();
  int Goto();
  int Return();
  int Jump();
  int Switch();
  int NoOp();
  int ExprStatement();
  int Call();
  int CallByName();
  int JumpScript();
  int JumpScriptAt();

  int WaitMs();
  int RunProgram();
  int RunProgramWait();
  int ShowMessage();
  int ShowMessageEx();

  int MathRandom();
  int MathSin();
  int MathCos();
  int MathTan();
  int MathSqrt();
  int MathPow();
  int MathAbs();
  int MathFabs();
  int MathAsin();
  int MathAcos();
  int MathAtan();
  int Clamp();
  int AssignIfGreater();
  int AssignIfLess();
  int SelectInt();
  int TestEqual();
  int SelectFloat();
  int SelectString();
  int PushResult();
  int InList();

  int ArrayFill();
  int ArraySetList();
  int ArrayCopy();
  int ArrayGather();
  int ArrayUpdateWhere();
  int ArrayUpdateWhereIndexed();
  int ArrayCollectWhere();
  int ArrayFindNth();
  int ArrayFindAll();
  int ArrayFindIndexed();
  int ArrayCountWhere();
  int ArraySort();
  int ArraySortPaired();

  int SlotAddInstruction();
  int SlotClear();
  int SlotRun();
  int SlotBindArray();
  int SlotSetMode();
  int SlotSetRegister();

  enum class BOUND { CLAMP, RAISE, LOWER };
  enum class PLAINARRAY { FILL, SET_LIST, COPY, GATHER };

private:
  bool IsWaitingAt(const CSCRIPT* s) const;
  bool Condition(bool boolOnly);
  int ConditionalJump(bool boolOnly);
  int CallScript(bool byName);
  int SwitchScript(bool byLine);
  int FloatResult(double value);
  int Bound(BOUND how);
  int PlainArray(PLAINARRAY what);
  // Program n of argument 0, null when n is outside the table.
  COPERATORSLOTLIST* Program();
};

extern CGLOBALCOMMAND g_GlobalCommand;

// "Divide by Zero" for the debugger, with the running statement's script and line.
void AddDivideByZeroMessage(CSCRIPT* script);

extern const char kNoConditionMessage[];    // "条件文の結果が取得出来ませんでした。"
extern const char kRecursiveCallMessage[];  // "関数の再帰呼び出しはサポートされていません。"
extern const char kProgramStartMessage[];   // "%s は実行できませんでした。"
extern const char kRandomRangeMessage[];    // "引数の値が不正です Max = %d Min = %d"
extern const char kArrayIndexMessage[];  // "配列[ %s ]の領域を超えてアクセスしました。\nIndex = %d Num = %d"
