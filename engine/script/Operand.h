// Operands (entries of the expression stack) and the value model: how an entry designates a value
// of any kind, becomes a temporary, is replaced by a reference's target, and is copied into an
// evaluated argument; and the conversions between value kinds.
#pragma once
#include <cstdint>
#include "script/Argument.h"
#include "script/Variable.h"
#include "core/cString.h"

// Operand kinds of compiled items beyond the variable kinds 0-27.
enum : int32_t {
  OPERAND_OPERATOR = -1,     // an operator item
  OPERAND_GLOBAL_BASE = 14,  // 14-27: global variable of kind k - 14
  OPERAND_RESULT_INT = 28,   // 28-31: result registers int, bool, float, string
  OPERAND_RESULT_STRING = 31,
  OPERAND_IMMEDIATE_INT = 32,  // 32-35: immediates int, bool, float, string
  OPERAND_IMMEDIATE_BOOL = 33,
  OPERAND_IMMEDIATE_FLOAT = 34,
  OPERAND_IMMEDIATE_STRING = 35,
};

// One evaluated argument of a statement. A temporary (an immediate, a register, an operator's
// result) is held by the argument itself: its slot designates the argument's own value field, so
// it outlives the operand stack entry it was made in. A copy designates its own fields likewise.
struct OPERATORRESULT {
  int32_t intValue = 0;
  BOOLVALUE boolValue = 0;
  float floatValue = 0.0f;
  CSTRING stringValue;
  void* value[kValueKinds] = {};          // the element (or temporary) of each kind designated
  VARIABLE_DECL* decl[kValueKinds] = {};  // the declaration owning it, null for a temporary

  OPERATORRESULT() = default;
  OPERATORRESULT(const OPERATORRESULT& other) { *this = other; }
  OPERATORRESULT& operator=(const OPERATORRESULT& other);
  // Numbers zero and nothing designated, as a fresh one; the text is left for the caller.
  void Reset();

  // The field holding a temporary of kind k (int, bool, float, string); null for other kinds.
  void* OwnValue(int k);
  bool IsOwnValue(int k) const { return value[k] && value[k] == const_cast<OPERATORRESULT*>(this)->OwnValue(k); }
};

// One entry of the expression stack.
struct OPERAND : OPERATORFIELDS {
  // A string temporary, only while value[KIND_STRING] designates it; the buffer is kept from
  // entry to entry, so that a string expression allocates nothing once it ran.
  CSTRING immString;
  const CSTRING* itemText = nullptr;  // the loaded item's own text ("member", a literal), if any
  int32_t dereferenced = 0;
  void* value[kValueKinds] = {};
  VARIABLE_DECL* decl[kValueKinds] = {};

  // Every field, flag and slot zero; the entry designates nothing.
  void Clear();
  // Loads an operand item; the dereferenced flag and every slot are cleared. The item's text is
  // designated, not copied: it is copied only when the entry becomes that string's temporary.
  void SetFromOperator(const OPERATOR& item);

  // This entry becomes a temporary of that kind holding v; the other slots stay.
  void MakeInt(int32_t v);
  void MakeBool(BOOLVALUE v);
  void MakeFloat(float v);
  void MakeString(const CSTRING& v);
  void MakeString(const char* v);
  // Clear, then MakeBool: the entry designates nothing else.
  void MakeFreshBool(BOOLVALUE v);

  // Replaces reference cells by their targets, at most once per entry. An unbound cell, or one
  // bound to something that is not a variable element, stops the program; so does a target
  // outside its declaration's elements (the bound-check message naming the target).
  void Dereference();
  // Copies the designated values and pointers of every kind whose slot is set; a temporary of
  // this entry is designated in the result by the result's own copy.
  void CopyToResult(OPERATORRESULT* result) const;
  // The field of this entry holding a temporary of kind k; null for kinds without one.
  const void* OwnValue(int k) const;

  // Operator 0: moves the designation by the right entry's int times the stride of this entry's
  // dimension. Operator 1: moves it by the flat position of the right entry's element.
  void Subscript(const OPERAND* right);
  void SubscriptByPosition(const OPERAND* right);

  // The first kind, in kind order, whose value slot is set; -1 when none.
  int FirstKind() const;

  // Operators over pairs of value kinds (Operator.cpp). The pairs are tried in a fixed order
  // and the first whose slots are set on both sides is carried out; when none applies nothing
  // happens. Each answers 1, or -1 when a division met a zero divisor (the left value then stays
  // as it was). The ones taking a right entry stop the program when it is missing.
  int AddAssign(const OPERAND* right);
  int SubtractAssign(const OPERAND* right);
  int MultiplyAssign(const OPERAND* right);
  int DivideAssign(const OPERAND* right);
  int AndAssign(const OPERAND* right);
  int OrAssign(const OPERAND* right);
  int XorAssign(const OPERAND* right);
  int Assign(const OPERAND* right);
  int LessEqual(const OPERAND* right);
  int GreaterEqual(const OPERAND* right);
  int Less(const OPERAND* right);
  int Greater(const OPERAND* right);
  int Equal(const OPERAND* right);
  int NotEqual(const OPERAND* right);
  int LogicalAnd(const OPERAND* right);
  int LogicalOr(const OPERAND* right);
  int Add(const OPERAND* right);
  int Subtract(const OPERAND* right);
  int Multiply(const OPERAND* right);
  int Divide(const OPERAND* right);
  int And(const OPERAND* right);
  int Or(const OPERAND* right);
  int Xor(const OPERAND* right);
  int LogicalNot();
  // Binds this entry's reference cells to the right entry's element (or to its target, when the
  // right is a reference too); moves them by n elements forward (direction 1) or back (-1).
  int BindReference(const OPERAND* right);
  int StepReference(int32_t n, int direction);
};

// Conversions between value kinds.
float IntToFloat(int32_t v);
int32_t FloatToInt(float v);     // toward zero; NaN and values outside the int range give INT_MIN
BOOLVALUE IntToBool(int32_t v);  // true when greater than 0
BOOLVALUE FloatToBool(float v);  // true when at least 1.0
int32_t StringToInt(const CSTRING& s);
float StringToFloat(const CSTRING& s);
BOOLVALUE StringToBool(const CSTRING& s);
int32_t TimerToInt(TIMERVALUE start);  // milliseconds elapsed since the start, wrapping as 32 bits

// The millisecond tick that timer values hold: GetTickCount unless a test sets a clock of its own
// (null gives GetTickCount back).
typedef TIMERVALUE (*TICKCLOCK)();
void SetTickClock(TICKCLOCK clock);
TIMERVALUE TickNow();

// "この演算には右辺値が必要(内部ｴﾗｰ)", for operations given no right entry.
extern const char kMissingRightOperandMessage[];
