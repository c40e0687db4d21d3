/*
 * Carries out the statements that decide what a script runs next. Jumps set script->position
 * themselves and return COMMAND_AGAIN, so the run loop continues from there, while a plain
 * finished statement returns COMMAND_DONE. A call runs the other script to its end inside the
 * statement; a switch only records the target and start position and returns COMMAND_SWITCH. Both
 * fill the target's parameters through BindCallArguments first. Return values travel through
 * g_ResultQueue.staging.
 */
#include <cstring>
#include "script/CallStack.h"
#include "script/Debugger.h"
#include "game/ErrorReport.h"
#include "script/Evaluate.h"
#include "commands/global/GlobalCommand.h"
#include "presentation/TextSystem.h"
#include "script/ResultQueue.h"
#include "script/RunLoop.h"
#include "script/Script.h"

const char kNoConditionMessage[] = "条件文の結果が取得出来ませんでした。";
const char kRecursiveCallMessage[] = "関数の再帰呼び出しはサポートされていません。";

namespace {

}  // namespace

void AddDivideByZeroMessage(CSCRIPT* script)
{
  const SCRIPT* statement = script ? script->GetStatement(script->position) : nullptr;
  g_Debugger.AddScriptMessage(script && script->GetName() ? script->GetName() : "", "Divide by Zero",
                              statement ? statement->line : 0);
}

// True only when the script stands on the very statement that began the wait, which lets a
// statement that runs again tell waiting from starting.
bool CGLOBALCOMMAND::WAITSPOT::At(const CSCRIPT* s) const { return active && s == script && s->position == position; }

void CGLOBALCOMMAND::BeginWait(WAITSPOT& spot)
{
  spot.script = script;
  spot.position = position;
  spot.active = true;
}

void CGLOBALCOMMAND::EndWait(WAITSPOT& spot)
{
  spot.active = false;
  spot.script = nullptr;
  spot.position = -1;
}

int CGLOBALCOMMAND::TextLine()
{
  // Without an installed text step the statement counts as done at once.
  if (!g_TextLineStep) return COMMAND_DONE;
  return g_TextLineStep(script, statement, position);
}

bool CGLOBALCOMMAND::Condition(bool boolOnly)
{
  OPERATORRESULT r;
  EvaluateExpression(script, &r, statement->operators, statement->operatorCount);
  // A bool result decides alone, and only the value 1 is true. Int and float results are consulted
  // when there is no bool and boolOnly is off.
  if (r.value[KIND_BOOL]) return r.boolValue == 1;
  if (!boolOnly) {
    if (r.value[KIND_INT]) return r.intValue != 0;
    if (r.value[KIND_FLOAT]) return !(r.floatValue == 0.0f);
  }
  ReportOrStop("%s", kNoConditionMessage);
  return false;
}

int CGLOBALCOMMAND::ConditionalJump(bool boolOnly)
{
  // Both are copied before the condition is evaluated, so the target is worked out from this
  // statement. At position 10 with jump 4, true goes to 11 and false to 14. A condition without a
  // usable result counts as false.
  const SCRIPT* s = statement;
  const int32_t at = position;
  script->position = Condition(boolOnly) ? at + 1 : at + s->jump;
  return COMMAND_AGAIN;
}

int CGLOBALCOMMAND::CondJump() { return ConditionalJump(false); }

int CGLOBALCOMMAND::BoolCondJump() { return ConditionalJump(true); }

int CGLOBALCOMMAND::Jump()
{
  script->position = position + statement->jump;
  return COMMAND_AGAIN;
}

int CGLOBALCOMMAND::NoOp()
{
  script->position = position + 1;
  return COMMAND_AGAIN;
}

int CGLOBALCOMMAND::ExprStatement()
{
  // No result is asked for: the expression runs only for its effects.
  EvaluateExpression(script, nullptr, statement->operators, statement->operatorCount);
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::Goto()
{
  const int32_t label = GetArgInt(0);
  if (!CheckArgumentRange(0, script->labelCount, label, 1)) return COMMAND_DONE;
  // Labels hold absolute positions, unlike the relative jump of the other statements.
  script->position = *script->labels.GetAt(label);
  return COMMAND_AGAIN;
}

int CGLOBALCOMMAND::Return()
{
  // Without an argument the registers keep what they held. With one, every register is written,
  // and kinds the argument lacks are cleared so that no older value passes for the result.
  if (statement->argumentCount >= 1) {
    const OPERATORRESULT* a = GetArg(0);
    RESULTSET& reg = g_ResultQueue.staging;
    reg.intValue = a && a->value[KIND_INT] ? a->intValue : 0;
    reg.boolValue = a && a->value[KIND_BOOL] ? a->boolValue : 0;
    reg.floatValue = a && a->value[KIND_FLOAT] ? a->floatValue : 0.0f;
    if (a && a->value[KIND_STRING] && a->stringValue.GetString()) reg.stringValue = a->stringValue.GetString();
    else reg.stringValue.Empty();
  }
  return COMMAND_END;
}

int CGLOBALCOMMAND::Switch()
{
  const OPERATORRESULT* a = GetArg(0);
  // An argument without an int value is compared as this fixed number, so it takes the default
  // unless a case holds the same number.
  const int32_t v = a && a->value[KIND_INT] ? a->intValue : static_cast<int32_t>(0x8fffffffu);
  int32_t step = statement->jump;
  for (int i = 0; i < statement->caseCount; ++i) {
    const CASE* c = statement->cases.GetAt(i);
    if (!c) break;
    if (c->isDefault == 1) {
      // The default is only remembered, so a matching case after it still wins. At position 20
      // with default jump 5 and a case 3 with jump 8, the value 3 goes to 28 and 4 goes to 25.
      // Without a default the statement's own jump applies.
      step = c->jump;
      continue;
    }
    if (c->value == v) {
      script->position = position + c->jump;
      return COMMAND_AGAIN;
    }
  }
  script->position = position + step;
  return COMMAND_AGAIN;
}

void CSCRIPT::BindCallArguments(CSCRIPT* callee, const CPOINTER<OPERATORRESULT>& arguments, int count, bool start)
{
  const OPERATORRESULT none;
  if (count > static_cast<int>(arguments.GetCount())) count = static_cast<int>(arguments.GetCount());
  // With start false, argument 0 is the start position and the name is argument 1. Each percent
  // sign in the name accounts for one format argument: for "ev%d" the name is 1, its number is 2
  // and the first parameter value is 3.
  int next = start ? 0 : 1;
  if (next < count) {
    const OPERATORRESULT* name = arguments.GetAt(next);
    const char* text = name ? name->stringValue.GetString() : nullptr;
    int percents = 0;
    for (const char* p = text; p && *p; ++p)
      if (*p == '%') ++percents;
    next += 1 + percents;
  }
  // The operators of the callee's first statement serve as its parameter list.
  const SCRIPT* first = callee ? callee->GetStatement(0) : nullptr;
  if (!first) return;
  for (int j = 0; j < first->operatorCount; ++j, ++next) {
    const OPERATOR* parameter = first->operators.GetAt(j);
    if (!parameter) break;
    // A parameter without an argument is stored from an empty result. Parameters skipped below
    // still use up their argument, so the later ones stay paired.
    const OPERATORRESULT* argument = next < count ? arguments.GetAt(next) : nullptr;
    const int kind = parameter->kind;
    if (kind < 0 || kind >= kValueKinds) continue;
    if (parameter->varIndex < 0 || parameter->varIndex >= callee->locals.GetCount(kind)) continue;
    VARIABLE_DECL* decl = callee->locals.GetDecl(kind, parameter->varIndex);
    if (decl) StoreParameter(kind, *decl, argument ? *argument : none);
  }
}

int CGLOBALCOMMAND::Call() { return CallScript(false); }

int CGLOBALCOMMAND::CallByName() { return CallScript(true); }

int CGLOBALCOMMAND::CallScript(bool byName)
{
  // Everything this statement needs is taken now: the call runs statements through this object.
  CSCRIPT* caller = script;
  const char* name = byName ? GetArgText(0) : caller->FormatArgument(1);
  CSCRIPT* callee = LoadScript(caller, name);
  // Tested before binding, because a script that is still active would have its locals and
  // position overwritten.
  if (callee->activeCount != 0) {
    ReportOrStop("%s", kRecursiveCallMessage);
    return COMMAND_DONE;
  }
  CSCRIPT::BindCallArguments(callee, caller->arguments, statement->argumentCount, byName);
  callee->position = byName ? 0 : GetArgInt(0);
  int r = RunScript(callee);
  if (callee->releaseAfterCall) g_ScriptList.Release(callee);
  // COMMAND_END finishes the callee only; passed on, it would end the caller too.
  if (r == COMMAND_END) r = COMMAND_DONE;
  // Set again after the nested run, whose statements went through this same object.
  resultCode = r;
  return r;
}

int CGLOBALCOMMAND::JumpScript() { return SwitchScript(false); }

int CGLOBALCOMMAND::JumpScriptAt() { return SwitchScript(true); }

int CGLOBALCOMMAND::SwitchScript(bool byLine)
{
  CSCRIPT* target = LoadScript(script, script->FormatArgument(1));
  const int32_t start = GetArgInt(0);
  int32_t at = start;
  if (byLine) {
    at = 0;
    for (int i = 0; i < target->statementCount; ++i) {
      const SCRIPT* s = target->GetStatement(i);
      if (s && s->line >= start) {
        at = i;
        break;
      }
    }
  }
  g_PendingScript = target;
  g_PendingPosition = at;
  CSCRIPT::BindCallArguments(target, script->arguments, statement->argumentCount, false);
  return COMMAND_SWITCH;
}
