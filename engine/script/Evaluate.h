// The expression evaluator: a statement's arguments become evaluated arguments before its command
// runs, and every postfix expression is walked on one global operand stack.
#pragma once
#include <cstdint>
#include "script/Operand.h"
#include "core/cArray.h"

class CSCRIPT;
struct OPERATOR;

constexpr int kOperandStackSize = 256;

// Shared by every expression; the script thread alone uses it.
extern OPERAND g_OperandStack[kOperandStackSize];

// Evaluates the first count items of a postfix list into result (null: the value is dropped).
// An empty list leaves result untouched. A malformed list (an operator without its operands, an
// unknown operator code or operand kind, more than 256 entries) is reported as an error of the
// compiled script; when the player goes on, the list is abandoned and result left as it was.
void EvaluateExpression(CSCRIPT* script, OPERATORRESULT* result, const CPOINTER<OPERATOR>& items, int count);

// Points the entry's value slot (and for a variable its declaration slot) at what its operand
// kind names: a local or global variable, a result register (taking the next set from the result
// queue), or its own immediate. A variable index outside its table stops the program.
void ResolveOperand(CSCRIPT* script, OPERAND& entry);

extern const char kStackOverflowMessage[];  // "スタックオーバーフロー"
extern const char kArgumentMemoryMessage[];  // "ﾒﾓﾘｱﾛｹｰｼｮﾝｴﾗｰ\n引数のﾒﾓﾘ確保に失敗しました。"
extern const char kBadMemberMessage[];  // "無効なメンバー参照がされました"
extern const char kMalformedExpressionMessage[];
extern const char kBadOperatorMessage[];
extern const char kBadOperandKindMessage[];
