/*
 * Implements the script's math, bounding, comparison and selection statements. Most read their
 * evaluated arguments and leave one typed value in g_ResultQueue.staging, whereas the bounding
 * statements write back into the variable given as argument 0. ArgsEqual decides the two-way
 * selections and the equality test, and SameAs the list search. PushResult is the one statement
 * here that calls Push on the queue.
 */
#include <cmath>
#include <cstdlib>
#include "game/ErrorReport.h"
#include "commands/global/GlobalCommand.h"
#include "script/ResultQueue.h"
#include "script/Random.h"
#include "script/Script.h"

const char kRandomRangeMessage[] = "引数の値が不正です Max = %d Min = %d";

namespace {

// Equality of arguments 0 and 1 by the kind of argument 0; texts without regard to case.
bool ArgsEqual(const OPERATORRESULT* a, const OPERATORRESULT* b)
{
  // A missing argument makes the two unequal, so the selections fall to their second choice.
  if (!a || !b) return false;
  // Only a match settles the int case. On a mismatch the other kinds argument 0 carries are still
  // tried, unlike in SameAs, which compares a single kind.
  if (a->value[KIND_INT] && a->intValue == b->intValue) return true;
  if (a->value[KIND_BOOL]) return a->boolValue == b->boolValue;
  if (a->value[KIND_FLOAT]) return a->floatValue == b->floatValue;
  if (a->value[KIND_STRING]) {
    const char* x = a->stringValue.GetString();
    const char* y = b->stringValue.GetString();
    // Null texts count as empty, so a null and an empty text are equal.
    CSTRING left(x ? x : "");
    return left == (y ? y : "");
  }
  return false;
}

// Equality for the list test, by the kind chosen from argument 0.
bool SameAs(int kind, const OPERATORRESULT* a, const OPERATORRESULT* b)
{
  if (!b) return false;
  switch (kind) {
    case KIND_INT: return a->intValue == b->intValue;
    case KIND_BOOL: return a->boolValue == b->boolValue;
    case KIND_FLOAT: return a->floatValue == b->floatValue;
    default: {
      CSTRING left(a->stringValue.GetString() ? a->stringValue.GetString() : "");
      return left == (b->stringValue.GetString() ? b->stringValue.GetString() : "");
    }
  }
}

}  // namespace

int CGLOBALCOMMAND::MathRandom()
{
  const int32_t max = GetArgInt(0), min = GetArgInt(1);
  // Equal bounds are allowed and give a span of 1, hence always that number. A refused range
  // leaves the staged value untouched.
  if (max < min) {
    ReportOrStop(kRandomRangeMessage, max, min);
    return COMMAND_DONE;
  }
  // The span in 64 bits: min at the lowest and max at the highest int does not wrap.
  const int64_t span = static_cast<int64_t>(max) - min + 1;
  // With max 3 and min 1 the span is 3; a draw of 7 leaves remainder 1, and the result is 2. Both
  // bounds can come up.
  g_ResultQueue.staging.intValue = static_cast<int32_t>(min + NextRandom() % span);
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::MathAbs()
{
  const int32_t v = GetArgInt(0);
  // Negating as unsigned avoids signed overflow. The lowest int has no positive counterpart and
  // comes back unchanged: -2147483648.
  g_ResultQueue.staging.intValue = v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
  return COMMAND_DONE;
}

// The math functions compute in double precision and keep a float.
int CGLOBALCOMMAND::FloatResult(double value)
{
  g_ResultQueue.staging.floatValue = static_cast<float>(value);
  return COMMAND_DONE;
}

// Angles are in radians, here and in the inverse functions below.
int CGLOBALCOMMAND::MathSin() { return FloatResult(std::sin(static_cast<double>(GetArgFloat(0)))); }
int CGLOBALCOMMAND::MathCos() { return FloatResult(std::cos(static_cast<double>(GetArgFloat(0)))); }
int CGLOBALCOMMAND::MathTan() { return FloatResult(std::tan(static_cast<double>(GetArgFloat(0)))); }
// A negative argument gives NaN, which is stored like any other result; MathAsin and MathAcos do
// the same outside -1 to 1.
int CGLOBALCOMMAND::MathSqrt() { return FloatResult(std::sqrt(static_cast<double>(GetArgFloat(0)))); }
int CGLOBALCOMMAND::MathPow()
{
  return FloatResult(std::pow(static_cast<double>(GetArgFloat(0)), static_cast<double>(GetArgFloat(1))));
}
int CGLOBALCOMMAND::MathFabs() { return FloatResult(std::fabs(static_cast<double>(GetArgFloat(0)))); }
int CGLOBALCOMMAND::MathAsin() { return FloatResult(std::asin(static_cast<double>(GetArgFloat(0)))); }
int CGLOBALCOMMAND::MathAcos() { return FloatResult(std::acos(static_cast<double>(GetArgFloat(0)))); }
int CGLOBALCOMMAND::MathAtan() { return FloatResult(std::atan(static_cast<double>(GetArgFloat(0)))); }

// Clamp, AssignIfGreater and AssignIfLess: the kind is argument 0's, int before float; the
// comparisons use the value as it was evaluated.
int CGLOBALCOMMAND::Bound(BOUND how)
{
  // A non-null int pointer selects the int branch, and the bounds are then read as ints too. If
  // argument 0 offers neither pointer, nothing is written.
  if (int32_t* p = GetArgIntPtr(0)) {
    const int32_t v = GetArgInt(0), a = GetArgInt(1), b = GetArgInt(2);
    if (how == BOUND::CLAMP) {
      // Both tests look at the original value, so with crossed bounds the upper one wins: value 5
      // with bounds 10 and 0 first becomes 10, then 0.
      if (v < a) *p = a;
      if (v > b) *p = b;
    } else if (how == BOUND::RAISE ? a > v : a < v) {
      *p = a;
    }
  } else if (float* f = GetArgFloatPtr(0)) {
    // A NaN value fails every comparison here and is therefore left as it is.
    const float v = GetArgFloat(0), a = GetArgFloat(1), b = GetArgFloat(2);
    if (how == BOUND::CLAMP) {
      if (v < a) *f = a;
      if (v > b) *f = b;
    } else if (how == BOUND::RAISE ? a > v : a < v) {
      *f = a;
    }
  }
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::Clamp() { return Bound(BOUND::CLAMP); }
// Raises the variable to argument 1 when that is greater: 3 against 8 becomes 8, and 8 against 3
// stays 8.
int CGLOBALCOMMAND::AssignIfGreater() { return Bound(BOUND::RAISE); }
int CGLOBALCOMMAND::AssignIfLess() { return Bound(BOUND::LOWER); }

int CGLOBALCOMMAND::SelectInt()
{
  // Only the chosen argument is fetched as an int; argument 2 belongs to equality, argument 3 to
  // the other case.
  g_ResultQueue.staging.intValue = ArgsEqual(GetArg(0), GetArg(1)) ? GetArgInt(2) : GetArgInt(3);
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::TestEqual()
{
  g_ResultQueue.staging.boolValue = ArgsEqual(GetArg(0), GetArg(1)) ? 1 : 0;
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::SelectFloat()
{
  g_ResultQueue.staging.floatValue = ArgsEqual(GetArg(0), GetArg(1)) ? GetArgFloat(2) : GetArgFloat(3);
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::SelectString()
{
  // The comparison picks the argument number first, so just one text is fetched.
  const char* text = GetArgText(ArgsEqual(GetArg(0), GetArg(1)) ? 2 : 3);
  g_ResultQueue.staging.stringValue = text ? text : "";
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::PushResult()
{
  g_ResultQueue.Push();
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::InList()
{
  RESULTSET& reg = g_ResultQueue.staging;
  // Staged before the search, so a missing argument 0, an empty list or no match all answer false.
  reg.boolValue = 0;
  const OPERATORRESULT* a = GetArg(0);
  if (!a) return COMMAND_DONE;
  // The first kind present in this order is used for the whole list, with text as the fallback.
  // Entries are compared in that kind even if they were written in another.
  const int kind = a->value[KIND_INT]     ? KIND_INT
                   : a->value[KIND_BOOL]  ? KIND_BOOL
                   : a->value[KIND_FLOAT] ? KIND_FLOAT
                                          : KIND_STRING;
  for (int i = 1; i < GetArgCount(); ++i) {
    if (SameAs(kind, a, GetArg(i))) {
      reg.boolValue = 1;
      break;
    }
  }
  return COMMAND_DONE;
}
