/*
 * Carries values through the evaluation of script expressions. An OPERAND keeps, for each value
 * kind, a pointer to the value and the declaration of the variable it belongs to; immediates live
 * in the operand itself and are pointed at in the same way. SetFromOperator loads an operand,
 * Dereference swaps references for their targets, the subscript functions move the pointer within
 * a variable, and CopyToResult hands the outcome to an OPERATORRESULT that outlasts the operand.
 * The kind conversions and a replaceable tick clock for timers follow at the end.
 */
#include "script/Operand.h"
#include <windows.h>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include "script/Argument.h"
#include "game/ErrorReport.h"
#include "core/cKeepLoops.h"

const char kMissingRightOperandMessage[] = "この演算には右辺値が必要(内部ｴﾗｰ)";

namespace {

const char kNotAVariableReferenceMessage[] = "変数以外を参照しているリファレンス変数にアクセスしました";
const char kSubscriptTargetMessage[] = "変数ではない値に添字が付けられました(内部ｴﾗｰ)";
const char kSubscriptIndexMessage[] = "配列の添字が整数ではありません(内部ｴﾗｰ)";

}  // namespace

void OPERAND::Clear()
{
  static_cast<OPERATORFIELDS&>(*this) = OPERATORFIELDS();
  itemText = nullptr;
  dereferenced = 0;
  std::memset(value, 0, sizeof value);
  std::memset(decl, 0, sizeof decl);
}

// The item's text is linked, not copied, so the item must stay alive while itemText is used. The
// value and declaration slots start out null and have to be filled before FirstKind can find
// anything.
KEEP_LOOPS void OPERAND::SetFromOperator(const OPERATOR& item)
{
  static_cast<OPERATORFIELDS&>(*this) = item;
  itemText = item.stringLength != 0 ? &item.text : nullptr;
  dereferenced = 0;
#pragma GCC unroll 14
  for (int k = 0; k < kValueKinds; ++k) {
    value[k] = nullptr;
    decl[k] = nullptr;
  }
}

// The slot points into this operand, so it is valid only while the operand stays in place and
// immInt isn't overwritten. Slots of other kinds are left as they were, here and in the other Make
// functions; where they must go, Clear comes first, as in MakeFreshBool.
void OPERAND::MakeInt(int32_t v)
{
  immInt = v;
  kind = OPERAND_IMMEDIATE_INT;
  opCode = OPERAND_OPERATOR;
  value[KIND_INT] = &immInt;
}

void OPERAND::MakeBool(BOOLVALUE v)
{
  immBool = v;
  kind = OPERAND_IMMEDIATE_BOOL;
  opCode = OPERAND_OPERATOR;
  value[KIND_BOOL] = &immBool;
}

void OPERAND::MakeFloat(float v)
{
  immFloat = v;
  kind = OPERAND_IMMEDIATE_FLOAT;
  opCode = OPERAND_OPERATOR;
  value[KIND_FLOAT] = &immFloat;
}

void OPERAND::MakeString(const CSTRING& v)
{
  // The caller may pass this operand's own immString, in which case the text is already in place.
  if (&v != &immString) immString = v;
  kind = OPERAND_IMMEDIATE_STRING;
  opCode = OPERAND_OPERATOR;
  value[KIND_STRING] = &immString;
}

void OPERAND::MakeString(const char* v)
{
  immString = v;
  kind = OPERAND_IMMEDIATE_STRING;
  opCode = OPERAND_OPERATOR;
  value[KIND_STRING] = &immString;
}

void OPERAND::MakeFreshBool(BOOLVALUE v)
{
  Clear();
  MakeBool(v);
}

// Gives the lowest kind that has a value, or -1 for none. The order of the kind constants
// therefore decides which one the subscript functions act on when several are set.
int OPERAND::FirstKind() const
{
  for (int k = 0; k < kValueKinds; ++k) {
    if (value[k]) return k;
  }
  return -1;
}

// Replaces every slot that holds a reference by the variable element it is bound to. Slots with
// plain variables or immediates stay as they are.
void OPERAND::Dereference()
{
  // After the first pass the slots hold targets, so a repeated call has nothing left to do.
  if (dereferenced) return;
  for (int k = 0; k < kValueKinds; ++k) {
    VARIABLE_DECL* const reference = decl[k];
    if (!value[k] || !reference || !reference->reference) continue;
    // The position is checked before the cell behind it is read.
    reference->CheckPosition(value[k]);
    const REFERENCE_CELL& cell = *static_cast<const REFERENCE_CELL*>(value[k]);
    if (cell.state == REFERENCE_CELL::UNBOUND) StopWithError("%s", kUnboundReferenceMessage);
    VARIABLE_DECL* const target = cell.target;
    // The target has to be a plain variable of the same kind. References to references are
    // refused, which is why one step is enough to reach the value.
    if (cell.state != REFERENCE_CELL::BOUND || !target || target->reference || target->kind != k) {
      StopWithError("%s", kNotAVariableReferenceMessage);
    }
    if (!target->Contains(cell.index)) target->ReportBoundViolation();
    // The declaration changes together with the pointer, so later subscripts and checks use the
    // target's bounds and not those of the reference variable.
    decl[k] = target;
    value[k] = target->ElementAt(cell.index);
  }
  dereferenced = 1;
}

// Only these four kinds have storage in the result; for others, timers among them, there is none
// and null is returned.
void* OPERATORRESULT::OwnValue(int k)
{
  switch (k) {
    case KIND_INT: return &intValue;
    case KIND_BOOL: return &boolValue;
    case KIND_FLOAT: return &floatValue;
    case KIND_STRING: return &stringValue;
    default: return nullptr;
  }
}

// Cleared in line: every argument of every statement is reset.
KEEP_LOOPS void OPERATORRESULT::Reset()
{
  intValue = 0;
  boolValue = 0;
  floatValue = 0.0f;
#pragma GCC unroll 14
  for (int k = 0; k < kValueKinds; ++k) {
    value[k] = nullptr;
    decl[k] = nullptr;
  }
}

OPERATORRESULT& OPERATORRESULT::operator=(const OPERATORRESULT& other)
{
  if (this == &other) return *this;
  intValue = other.intValue;
  boolValue = other.boolValue;
  floatValue = other.floatValue;
  stringValue = other.stringValue;
  for (int k = 0; k < kValueKinds; ++k) {
    // A pointer into the other object's storage is redirected to the same field here, since the
    // other may be reset or destroyed first. If other's int slot points at its own intValue, this
    // one points at this object's intValue. Pointers to script variables are taken over unchanged.
    value[k] = other.IsOwnValue(k) ? OwnValue(k) : other.value[k];
    decl[k] = other.decl[k];
  }
  return *this;
}

// CopyToResult compares against these addresses to tell a temporary from a script variable.
const void* OPERAND::OwnValue(int k) const
{
  switch (k) {
    case KIND_INT: return &immInt;
    case KIND_BOOL: return &immBool;
    case KIND_FLOAT: return &immFloat;
    case KIND_STRING: return &immString;
    default: return nullptr;
  }
}

// Kinds without a value here are skipped and leave the result's slots alone, so a result that is
// reused needs a Reset first. A null result means the outcome isn't wanted.
void OPERAND::CopyToResult(OPERATORRESULT* result) const
{
  if (!result) return;
  for (int k = 0; k < kValueKinds; ++k) {
    if (!value[k]) continue;
    // The value is copied even when it belongs to a variable, so the result also keeps what the
    // variable held at this moment. Kinds without storage, such as timers, pass on the pointer
    // alone.
    switch (k) {
      case KIND_INT: result->intValue = *static_cast<const int32_t*>(value[k]); break;
      case KIND_BOOL: result->boolValue = *static_cast<const BOOLVALUE*>(value[k]); break;
      case KIND_FLOAT: result->floatValue = *static_cast<const float*>(value[k]); break;
      case KIND_STRING: result->stringValue = *static_cast<const CSTRING*>(value[k]); break;
      default: break;
    }
    // A temporary lives in this stack entry, which the next expression reuses: the argument
    // keeps the copy just taken instead.
    result->value[k] = value[k] == OwnValue(k) ? result->OwnValue(k) : value[k];
    result->decl[k] = decl[k];
  }
}

// Moves the pointer of the first kind found by the index in right. Without a declaration there is
// no array to move in, so a plain value is refused, and the index must be present as an int: a
// float or bool alone isn't converted.
void OPERAND::Subscript(const OPERAND* right)
{
  if (!right) StopWithError("%s", kMissingRightOperandMessage);
  const int k = FirstKind();
  if (k < 0 || !decl[k]) StopWithError("%s", kSubscriptTargetMessage);
  if (!right->value[KIND_INT]) StopWithError("%s", kSubscriptIndexMessage);
  const int32_t index = *static_cast<const int32_t*>(right->value[KIND_INT]);
  decl[k]->AdvanceByIndex(value[k], index, dimension);
}

void OPERAND::SubscriptByPosition(const OPERAND* right)
{
  if (!right) StopWithError("%s", kMissingRightOperandMessage);
  const int k = FirstKind();
  if (k < 0 || !decl[k]) StopWithError("%s", kSubscriptTargetMessage);
  // Here right supplies a position of the same kind as the target, passed on as a pointer and not
  // read as a number.
  if (!right->value[k]) StopWithError("%s", kSubscriptIndexMessage);
  decl[k]->MoveToPosition(value[k], right->value[k]);
}

// A float holds whole numbers exactly only up to 16777216; beyond that the result is rounded, so
// 16777217 becomes 16777216.
float IntToFloat(int32_t v) { return static_cast<float>(v); }

// Truncates toward zero: 3.9 gives 3 and -3.9 gives -3. Unlike the formatter's conversion it
// doesn't saturate, so 3e9 gives INT_MIN. The upper test uses 2147483648 because INT_MAX itself
// has no exact float.
int32_t FloatToInt(float v)
{
  // The processor's integer indefinite value for everything a truncation cannot represent.
  if (std::isnan(v) || v >= 2147483648.0f || v < -2147483648.0f) return INT_MIN;
  return static_cast<int32_t>(v);
}

// Only positive numbers are true, unlike in C: -1 gives 0.
BOOLVALUE IntToBool(int32_t v) { return v > 0 ? 1 : 0; }

// Agrees with truncating first and then asking for a positive number, so 0.5 is false. NaN fails
// the comparison and is false as well.
BOOLVALUE FloatToBool(float v) { return v >= 1.0f ? 1 : 0; }

int32_t StringToInt(const CSTRING& s) { return s.ToInt(); }

// The range is tested in double because 1e39, for example, fits there but not in a float. A NaN
// passes both tests and stays NaN.
float StringToFloat(const CSTRING& s)
{
  const double d = s.ToDouble();
  // Outside the float range the value becomes an infinity of its sign, as the rounding would.
  if (d > FLT_MAX) return HUGE_VALF;
  if (d < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(d);
}

BOOLVALUE StringToBool(const CSTRING& s) { return IntToBool(StringToInt(s)); }

namespace {

// Wraps the system call so that it has the plain function type the clock pointer needs.
TIMERVALUE SystemTick() { return GetTickCount(); }
TICKCLOCK g_TickClock = SystemTick;

}  // namespace

// Replaces the time source for everything that reads TickNow; null brings the system clock back,
// so the pointer is never null when called.
void SetTickClock(TICKCLOCK clock) { g_TickClock = clock ? clock : SystemTick; }

TIMERVALUE TickNow() { return g_TickClock(); }

// A timer stores the tick at which it started, and its value as a number is the time passed since
// then, in milliseconds with the system clock. Started at 1000 and read at 1250, it gives 250.
int32_t TimerToInt(TIMERVALUE start) { return static_cast<int32_t>(TickNow() - start); }
