#include "script/Evaluate.h"
#include <new>
#include "script/Debugger.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "script/FastStatement.h"
#include "script/Operator.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "core/cRect.h"
#include "core/cTextUtil.h"

OPERAND g_OperandStack[kOperandStackSize];

const char kStackOverflowMessage[] = "スタックオーバーフロー";
const char kArgumentMemoryMessage[] = "ﾒﾓﾘｱﾛｹｰｼｮﾝｴﾗｰ\n引数のﾒﾓﾘ確保に失敗しました。";
const char kBadMemberMessage[] = "無効なメンバー参照がされました";
const char kMalformedExpressionMessage[] = "式の項が足りません(内部ｴﾗｰ)\n演算子 %d";
const char kBadOperatorMessage[] = "不明な演算子です(内部ｴﾗｰ)\n演算子 %d";
const char kBadOperandKindMessage[] = "不明な項の種類です(内部ｴﾗｰ)\n種類 %d";

namespace {

const char kMemberText[] = "member";
constexpr int kArgumentBlock = 8;  // room for the arguments of most statements

constexpr int32_t kLastOperandKind = OPERAND_IMMEDIATE_STRING;

bool IsResultRegister(int32_t kind) { return kind >= OPERAND_RESULT_INT && kind <= OPERAND_RESULT_STRING; }

// The "member" selector on a rect variable: the entry designates one int coordinate of it.
void ResolveMember(OPERAND& entry)
{
  if (entry.kind != KIND_RECT && entry.kind != OPERAND_GLOBAL_BASE + KIND_RECT) return;
  if (!entry.itemText || !entry.itemText->GetString() || CompareNoCase(entry.itemText->GetString(), kMemberText) != 0)
    return;
  // Resolved already: the coordinate stays, and the rect slot that resolving set again is given up.
  if (entry.value[KIND_INT]) {
    entry.value[KIND_RECT] = nullptr;
    entry.decl[KIND_RECT] = nullptr;
    return;
  }
  if (!entry.value[KIND_RECT]) return;
  // A rect reference designates its target's coordinate.
  if (entry.decl[KIND_RECT] && entry.decl[KIND_RECT]->reference) entry.Dereference();
  CRECT* rect = static_cast<CRECT*>(entry.value[KIND_RECT]);
  int32_t* coordinate;
  switch (entry.immInt) {
    case 0: coordinate = reinterpret_cast<int32_t*>(&rect->left); break;
    case 1: coordinate = reinterpret_cast<int32_t*>(&rect->top); break;
    case 2: coordinate = reinterpret_cast<int32_t*>(&rect->right); break;
    case 3: coordinate = reinterpret_cast<int32_t*>(&rect->bottom); break;
    default: StopWithError("%s", kBadMemberMessage);
  }
  entry.value[KIND_INT] = coordinate;
  entry.decl[KIND_INT] = nullptr;
  entry.value[KIND_RECT] = nullptr;
  entry.decl[KIND_RECT] = nullptr;
}

// The source line reported with a divide-by-zero message.
int CurrentLine(const CSCRIPT* script)
{
  const SCRIPT* statement = script ? script->GetStatement(script->position) : nullptr;
  if (!statement && script) statement = script->current;
  return statement ? statement->line : 0;
}

}  // namespace

void ResolveOperand(CSCRIPT* script, OPERAND& entry)
{
  const int32_t kind = entry.kind;
  if (kind >= 0 && kind < kValueKinds) {
    if (!script) {
      ReportOrStop(kBadOperandKindMessage, kind);  // a local without a running script
      return;
    }
    ResolveVariable(entry.value[kind], entry.decl[kind], script->locals.Table(kind), entry.varIndex);
  } else if (kind >= OPERAND_GLOBAL_BASE && kind < OPERAND_GLOBAL_BASE + kValueKinds) {
    const int k = kind - OPERAND_GLOBAL_BASE;
    ResolveVariable(entry.value[k], entry.decl[k], g_Environment.globals.Table(k), entry.varIndex);
  } else if (IsResultRegister(kind)) {
    g_ResultQueue.Pop();
    const RESULTSET& registers = g_ResultQueue.staging;
    const int k = kind - OPERAND_RESULT_INT;
    switch (k) {
      case KIND_INT:
        entry.immInt = registers.intValue;
        entry.value[k] = &entry.immInt;
        break;
      case KIND_BOOL:
        entry.immBool = registers.boolValue;
        entry.value[k] = &entry.immBool;
        break;
      case KIND_FLOAT:
        entry.immFloat = registers.floatValue;
        entry.value[k] = &entry.immFloat;
        break;
      default:
        entry.immString = registers.stringValue;
        entry.value[k] = &entry.immString;
        break;
    }
    entry.decl[k] = nullptr;
  } else if (kind >= OPERAND_IMMEDIATE_INT && kind <= OPERAND_IMMEDIATE_STRING) {
    const int k = kind - OPERAND_IMMEDIATE_INT;
    // Resolved already: the slot designates the entry's own value, which an operator may have made
    // a temporary of (the left of every operator is resolved again, and a text taken from the
    // item again would undo the result).
    if (entry.value[k]) return;
    switch (k) {
      case KIND_INT: entry.value[k] = &entry.immInt; break;
      case KIND_BOOL: entry.value[k] = &entry.immBool; break;
      case KIND_FLOAT: entry.value[k] = &entry.immFloat; break;
      default:
        // A literal of no length reads as no text, as it was stored.
        if (entry.itemText) entry.immString = *entry.itemText;
        else entry.immString.Clear();
        entry.value[k] = &entry.immString;
        break;
    }
    entry.decl[k] = nullptr;
  }
  ResolveMember(entry);
}

void EvaluateExpression(CSCRIPT* script, OPERATORRESULT* result, const CPOINTER<OPERATOR>& items, int count)
{
  if (count <= 0) return;
  if (count > static_cast<int>(items.GetCount())) {
    ReportOrStop(kMalformedExpressionMessage, OP_END);
    return;
  }
  int depth = 0;
  int i = 0;
  OPERAND* last = nullptr;
  for (;;) {
    if (depth >= kOperandStackSize) {
      ReportOrStop("%s", kStackOverflowMessage);
      return;
    }
    const OPERATOR* item = i < count ? items.GetAt(i) : nullptr;
    if (item && item->kind != OPERAND_OPERATOR) {
      if (item->kind < 0 || item->kind > kLastOperandKind) {
        ReportOrStop(kBadOperandKindMessage, item->kind);
        return;
      }
      OPERAND& entry = g_OperandStack[depth];
      entry.SetFromOperator(*item);
      // A register is read now, so that the sets come from the queue in the order of the items.
      if (IsResultRegister(entry.kind)) ResolveOperand(script, entry);
      ++i;
      ++depth;
      continue;
    }
    const int32_t code = item ? item->opCode : OP_END;
    if (code < OP_END || code > OP_LAST) {
      ReportOrStop(kBadOperatorMessage, code);
      return;
    }
    const bool oneOperand = IsOneOperandCode(code) || code == OP_END;
    if (depth == 0 || (depth == 1 && !oneOperand && code != OP_END)) {
      ReportOrStop(kMalformedExpressionMessage, code);
      return;
    }
    OPERAND* left;
    OPERAND* right;
    if (IsOneOperandCode(code) || depth == 1) {
      left = &g_OperandStack[depth - 1];
      right = nullptr;
    } else {
      left = &g_OperandStack[depth - 2];
      right = &g_OperandStack[depth - 1];
    }
    if (!IsResultRegister(left->kind)) ResolveOperand(script, *left);
    if (right && !IsResultRegister(right->kind)) ResolveOperand(script, *right);
    if (code < OP_BIND_REFERENCE) {
      if (code != OP_SUBSCRIPT && code != OP_SUBSCRIPT_POSITION) left->Dereference();
      if (right) right->Dereference();
    } else if (right && (code == OP_STEP_FORWARD || code == OP_STEP_BACK)) {
      // The count is a value: a reference count is read through.
      right->Dereference();
    }
    if (ApplyOperator(code, *left, right) < 0) {
      g_Debugger.AddScriptMessage(script ? script->GetName() : "", kDivideByZeroMessage, CurrentLine(script));
    }
    if (PopsAfter(code)) --depth;
    last = left;
    if (++i >= count) break;
  }
  if (last) last->CopyToResult(result);
}

bool CSCRIPT::EvaluateArguments()
{
  SCRIPT* statement = GetStatement(position);
  if (!statement || statement->argumentCount <= 0) return false;
  const int count = statement->argumentCount;
  // One block serves every statement of the script: its arguments are made afresh in place, and
  // their texts keep their buffers, so that a statement run again allocates nothing.
  if (arguments.GetCapacity() < static_cast<size_t>(count)) {
    bool allocated = true;
    try {
      arguments.Allocate(count > kArgumentBlock ? count : kArgumentBlock, "Script", 256);
    } catch (const std::bad_alloc&) {
      allocated = false;
    }
    if (!allocated || arguments.GetCapacity() < static_cast<size_t>(count)) StopWithError("%s", kArgumentMemoryMessage);
  }
  arguments.Rewind();
  arguments.SetEnd(count);
  const int stored = static_cast<int>(statement->arguments.GetCount());
  // While the debugger steps everything goes the evaluator's way, as the statements go through
  // their groups.
  const CFASTSTATEMENTS* direct = g_DebugBuild && g_DebugStepping ? nullptr : CFASTSTATEMENTS::For(this);
  for (int i = 0; i < count; ++i) {
    OPERATORRESULT* result = arguments.GetAt(i);
    result->Reset();
    if (!direct || !direct->RunArgument(position, i, *result)) {
      const ARGUMENT* argument = i < stored ? statement->arguments.GetAt(i) : nullptr;
      if (argument && argument->itemCount != 0) EvaluateExpression(this, result, argument->items, argument->itemCount);
    }
    // An argument without a text reads as none, as a fresh one would.
    if (!result->value[KIND_STRING] && !result->stringValue.IsNull()) result->stringValue.Clear();
  }
  return true;
}
