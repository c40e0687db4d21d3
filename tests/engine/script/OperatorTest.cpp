// Every operator code over every pair of value kinds. Each family has a table of the pairs it
// handles; every other pair of the six kinds the operators read must leave the left entry as it
// was, which also proves that the tables name every handled pair.
#include <gtest/gtest.h>
#include <windows.h>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "ChildProcess.h"
#include "script/Operand.h"
#include "script/Operator.h"
#include "core/cRect.h"

using namespace halvotest;

namespace {

// The markers below zero are not kinds. A Val starts with this one, and code that indexes a value
// slot by kind must test for a negative first, as Holds does.
enum : int { NONE = -1 };
constexpr int kTimerKind = KIND_TIMER;
constexpr int kRectKind = KIND_RECT;
// RunFamily and IntOnlyCodes cross this list with itself, giving 36 pairs. A kind left out here
// would never be tried as a pair that must change nothing.
const int kSweepKinds[] = {KIND_INT, KIND_BOOL, KIND_FLOAT, KIND_STRING, kTimerKind, kRectKind};

// A value of one kind; a timer holds how long ago it started.
struct Val {
  // An index into the entry's value slots when zero or more. Expected results also use -1 for a
  // pair that is not handled and -2 for a zero divisor.
  int kind = NONE;
  int32_t i = 0;
  uint8_t b = 0;
  float f = 0.0f;
  std::string s;
  RECT r{};
  bool any = false;  // any value of the kind (time-dependent results)
};

Val I(int32_t v)
{
  Val x;
  x.kind = KIND_INT;
  x.i = v;
  return x;
}
// The number is narrowed but not reduced to 0 or 1, so B(2) really stores 2. The logical table
// uses that to show that a bool byte other than 1 still counts as true.
Val B(int v)
{
  Val x;
  x.kind = KIND_BOOL;
  x.b = static_cast<uint8_t>(v);
  return x;
}
Val F(float v)
{
  Val x;
  x.kind = KIND_FLOAT;
  x.f = v;
  return x;
}
Val S(const std::string& v)
{
  Val x;
  x.kind = KIND_STRING;
  x.s = v;
  return x;
}
// Takes an age, not a tick count. Designate turns it into a start time when the run begins, so the
// time spent building a table does not make the timer older.
Val T(int32_t agoMs)
{
  Val x;
  x.kind = kTimerKind;
  x.i = agoMs;
  return x;
}
Val R(int l, int t, int r, int b)
{
  Val x;
  x.kind = kRectKind;
  x.r = RECT{l, t, r, b};
  return x;
}
const Val kNotHandled;  // the pair does not apply
// Tells Check to expect the answer -1 with the left value kept. It differs from kNotHandled, where
// the answer is still 1.
Val Zero()
{
  Val x;
  x.kind = -2;
  return x;
}  // a zero divisor
// Holds then asks only that the slot of this kind exists, for results that depend on the clock.
Val Any(int kind)
{
  Val x;
  x.kind = kind;
  x.any = true;
  return x;
}

std::string Describe(const Val& v)
{
  switch (v.kind) {
    case KIND_INT: return "int " + std::to_string(v.i);
    case KIND_BOOL: return "bool " + std::to_string(v.b);
    case KIND_FLOAT: return "float " + std::to_string(v.f);
    case KIND_STRING: return "string \"" + v.s + "\"";
    case kTimerKind: return "timer -" + std::to_string(v.i) + "ms";
    case kRectKind: return "rect";
    default: return "none";
  }
}

// A variable of one kind outside any frame: the entry designates storage the test owns, so a
// write in place shows in the storage and a temporary leaves it alone.
struct Var {
  int32_t i = 0;
  BOOLVALUE b = 0;
  float f = 0.0f;
  CSTRING s;
  TIMERVALUE t = 0;
  CRECT r;

  // Clearing first leaves the entry with one slot at most, which Check relies on when it expects
  // the other slots to be null. The entry points into this Var, so the Var must stay alive and in
  // place while the entry is used. A marker kind yields an entry with no slot.
  void Designate(const Val& v, OPERAND& e)
  {
    e.Clear();
    switch (v.kind) {
      case KIND_INT:
        i = v.i;
        e.value[KIND_INT] = &i;
        break;
      case KIND_BOOL:
        b = v.b;
        e.value[KIND_BOOL] = &b;
        break;
      case KIND_FLOAT:
        f = v.f;
        e.value[KIND_FLOAT] = &f;
        break;
      case KIND_STRING:
        s = v.s.c_str();
        e.value[KIND_STRING] = &s;
        break;
      case kTimerKind:
        // Unsigned subtraction wraps, so the difference from a later GetTickCount still gives the
        // age, even on a machine that has been up for less time than v.i.
        t = GetTickCount() - static_cast<DWORD>(v.i);
        e.value[kTimerKind] = &t;
        break;
      case kRectKind:
        r.left = v.r.left;
        r.top = v.r.top;
        r.right = v.r.right;
        r.bottom = v.r.bottom;
        e.value[kRectKind] = &r;
        break;
      default: break;
    }
  }
};

// What the entry designates in the kind of v equals v.
::testing::AssertionResult Holds(const OPERAND& e, const Val& v)
{
  // The test for a negative kind keeps the markers from indexing in front of the array. They end
  // in the failure below.
  const void* p = v.kind >= 0 ? e.value[v.kind] : nullptr;
  if (!p) return ::testing::AssertionFailure() << "no slot of " << Describe(v);
  if (v.any) return ::testing::AssertionSuccess();
  switch (v.kind) {
    case KIND_INT:
      if (*static_cast<const int32_t*>(p) == v.i) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "int " << *static_cast<const int32_t*>(p) << ", wanted " << v.i;
    case KIND_BOOL:
      if (*static_cast<const BOOLVALUE*>(p) == v.b) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure()
             << "bool " << int(*static_cast<const BOOLVALUE*>(p)) << ", wanted " << int(v.b);
    case KIND_FLOAT:
      // There is no tolerance. Expected values must be rounded just as the operator rounds them,
      // which is why the arithmetic table writes float(2.7f + 3.0): a sum in double, narrowed
      // once.
      if (*static_cast<const float*>(p) == v.f) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "float " << *static_cast<const float*>(p) << ", wanted " << v.f;
    case KIND_STRING: {
      const CSTRING& s = *static_cast<const CSTRING*>(p);
      // A null buffer is read as the empty string, so both forms of an empty result match S("").
      const std::string got = s.GetString() ? s.GetString() : "";
      if (got == v.s) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "string \"" << got << "\", wanted \"" << v.s << "\"";
    }
    case kRectKind: {
      const CRECT& r = *static_cast<const CRECT*>(p);
      if (r.left == v.r.left && r.top == v.r.top && r.right == v.r.right && r.bottom == v.r.bottom)
        return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "rect differs";
    }
    // A timer ends here: its slot must exist, but its start time is not compared.
    default: return ::testing::AssertionSuccess();
  }
}

// No sample is zero or empty, so the sweep never meets a zero divisor and every pair in it must
// answer 1. The default serves the rectangle, so pass only kinds from kSweepKinds.
Val Sample(int kind)
{
  switch (kind) {
    case KIND_INT: return I(6);
    case KIND_BOOL: return B(1);
    case KIND_FLOAT: return F(2.5f);
    case KIND_STRING: return S("ab日本");
    case kTimerKind: return T(100000);
    default: return R(1, 2, 3, 4);
  }
}

// One row is run once per code, each time on fresh variables, so no result feeds the next. A row
// may mix handled codes with N.
struct Pair {
  Val left;
  Val right;
  std::vector<Val> results;  // one per code of the family, in the family's order
};

// Runs a code on fresh entries: left designates its variable, right a variable of its own.
struct OPRUN {
  // Declared before the entries so that they are destroyed after them: the entries point into
  // these variables. For the same reason a copied OPRUN would still refer to the variables of the
  // original.
  Var leftVar, rightVar;
  OPERAND left, right;
  int ret = 0;

  OPRUN(int code, const Val& l, const Val* r)
  {
    leftVar.Designate(l, left);
    if (r) rightVar.Designate(*r, right);
    // Without a right value the operator gets a null pointer, not an empty entry. One-operand
    // codes are run this way, and the child test uses it to provoke the fatal error of a
    // two-operand code.
    ret = ApplyOperator(code, left, r ? &right : nullptr);
  }
};

// In place: the left variable takes the result; temporary: it keeps its value and the entry
// designates the result; fresh bool: only the bool slot is left. A zero divisor keeps the left
// value and answers -1; a pair not handled changes nothing.
enum class CLASS { IN_PLACE, TEMPORARY, FRESH_BOOL };

// An entry that designates the run's left variable, to read what the operator left in it.
OPERAND VariableOf(OPRUN& run, int kind)
{
  // Built from the run's storage and not from run.left, because the operator may have pointed
  // run.left at a temporary. The result is valid only while the run lives.
  OPERAND v;
  switch (kind) {
    case KIND_INT: v.value[kind] = &run.leftVar.i; break;
    case KIND_BOOL: v.value[kind] = &run.leftVar.b; break;
    case KIND_FLOAT: v.value[kind] = &run.leftVar.f; break;
    case KIND_STRING: v.value[kind] = &run.leftVar.s; break;
    case kTimerKind: v.value[kind] = &run.leftVar.t; break;
    case kRectKind: v.value[kind] = &run.leftVar.r; break;
    default: break;
  }
  return v;
}

// Runs the code once, then reads the outcome from two sides: through the left entry, and directly
// from the variable it first designated. Comparing the two tells a write in place from a
// temporary. The class matters only when a real result is wanted, since the two markers return
// before the switch.
void Check(int code, CLASS cls, const Val& l, const Val& r, const Val& want)
{
  SCOPED_TRACE("code " + std::to_string(code) + ": " + Describe(l) + " with " + Describe(r));
  OPRUN run(code, l, &r);
  const OPERAND variable = VariableOf(run, l.kind);
  // Both markers demand that the left value survives; only the answer differs. For 5 / 0 the run
  // must answer -1, with 5 in the entry and 5 in the variable.
  if (want.kind == NONE || want.kind == -2) {
    EXPECT_EQ(run.ret, want.kind == -2 ? -1 : 1);
    EXPECT_TRUE(Holds(run.left, l)) << "the entry still designates the left value";
    EXPECT_TRUE(Holds(variable, l)) << "the variable is unchanged";
    // Only a pair that is not handled must also leave the slots themselves alone: same pointer,
    // and nothing added in another kind. For a zero divisor just the values are compared.
    if (want.kind == NONE) {
      EXPECT_EQ(run.left.value[l.kind], variable.value[l.kind]) << "still the variable";
      for (int k = 0; k < kValueKinds; ++k) {
        if (k != l.kind) {
          EXPECT_EQ(run.left.value[k], nullptr) << "kind " << k;
        }
      }
    }
    return;
  }
  EXPECT_EQ(run.ret, 1);
  EXPECT_TRUE(Holds(run.left, want));
  switch (cls) {
    case CLASS::IN_PLACE:
      EXPECT_EQ(run.left.value[l.kind], variable.value[l.kind]) << "the entry stays the variable";
      EXPECT_TRUE(Holds(variable, want)) << "written into the variable";
      break;
    case CLASS::TEMPORARY:
      EXPECT_TRUE(Holds(variable, l)) << "the variable is unchanged";
      // This sum works only while the immediate operand kinds follow the same order as the KIND_
      // values, starting at int. Reordering either list breaks it.
      EXPECT_EQ(run.left.kind, OPERAND_IMMEDIATE_INT + want.kind);
      EXPECT_EQ(run.left.opCode, OPERAND_OPERATOR);
      break;
    case CLASS::FRESH_BOOL:
      EXPECT_TRUE(Holds(variable, l)) << "the variable is unchanged";
      for (int k = 0; k < kValueKinds; ++k) {
        if (k != KIND_BOOL) {
          EXPECT_EQ(run.left.value[k], nullptr) << "kind " << k;
        }
        // Outside the condition on purpose of the check: the declaration must be gone for the bool
        // slot too, since the result no longer belongs to a declared variable.
        EXPECT_EQ(run.left.decl[k], nullptr);
      }
      break;
  }
}

// Runs a family's table, then every pair the table does not name, which must change nothing.
void RunFamily(const std::vector<int>& codes, const std::vector<CLASS>& classes, const std::vector<Pair>& table)
{
  // Pairs of left and right kind for which some row expects an effect. Order counts: int with bool
  // and bool with int are separate entries.
  std::set<std::pair<int, int>> handled;
  for (const Pair& p : table) {
    // The three lists run in parallel, so a row of the wrong length would read past its end. The
    // assertion leaves RunFamily at once, which also skips the sweep.
    ASSERT_EQ(p.results.size(), codes.size());
    bool any = false;
    for (size_t c = 0; c < codes.size(); ++c) {
      Check(codes[c], classes[c], p.left, p.right, p.results[c]);
      // A zero divisor counts as handled, because its marker is not NONE. A row made only of N
      // does not, so its pair is still swept.
      any = any || p.results[c].kind != NONE;
    }
    if (any) handled.insert({p.left.kind, p.right.kind});
  }
  for (int lk : kSweepKinds) {
    for (int rk : kSweepKinds) {
      // The arithmetic table names ten pairs, for example, so 26 of the 36 are swept. Codes marked
      // N within a named pair were already checked from their row.
      if (handled.count({lk, rk})) continue;
      for (size_t c = 0; c < codes.size(); ++c) Check(codes[c], classes[c], Sample(lk), Sample(rk), kNotHandled);
    }
  }
}

// Keeps the tables narrow. Initialization follows the order of definition within a file, so this
// copy must stay below kNotHandled.
const Val N = kNotHandled;

}  // namespace

// The left kind decides the arithmetic. An int truncates a float first: 3 + 2.7 is 3 + 2 = 5, and
// 7 / 0.5 becomes a division by zero. Ints wrap, so INT_MAX + 1 is INT_MIN, and INT_MIN / -1 stays
// INT_MIN. A bool ends as 0 or 1: 1 - 5 gives 0, yet 0 - 1 between bools gives 1. Subtracting
// strings removes every occurrence and respects case, so "ABC" minus "abc" stays "ABC".
TEST(Operators, ArithmeticOverEveryPair)
{
  // Results for +, -, *, / (each run in place and as a temporary).
  const std::vector<Pair> table = {
      {I(7), I(2), {I(9), I(5), I(14), I(3)}},
      {I(-7), I(2), {I(-5), I(-9), I(-14), I(-3)}},
      {I(INT_MAX), I(1), {I(INT_MIN), I(INT_MAX - 1), I(INT_MAX), I(INT_MAX)}},
      {I(INT_MIN), I(-1), {I(INT_MAX), I(INT_MIN + 1), I(INT_MIN), I(INT_MIN)}},
      {I(INT_MIN), I(1), {I(INT_MIN + 1), I(INT_MAX), I(INT_MIN), I(INT_MIN)}},
      {I(0x10000), I(0x10000), {I(0x20000), I(0), I(0), I(1)}},
      {I(5), I(0), {I(5), I(5), I(0), Zero()}},
      {I(5), B(1), {I(6), I(4), N, N}},
      {I(3), F(2.7f), {I(5), I(1), I(6), I(1)}},
      {I(7), F(0.5f), {I(7), I(7), I(0), Zero()}},
      {I(7), F(-2.9f), {I(5), I(9), I(-14), I(-3)}},
      {B(1), I(5), {B(1), B(0), N, N}},
      {B(1), I(0), {B(1), B(1), N, N}},
      {B(0), I(0), {B(0), B(0), N, N}},
      {B(0), B(1), {B(1), B(1), N, N}},
      {B(1), B(1), {B(1), B(0), N, N}},
      {B(0), F(0.25f), {B(1), B(1), N, N}},
      {B(1), F(0.0f), {B(1), B(1), N, N}},
      {F(2.7f), I(3), {F(float(2.7f + 3.0)), F(float(2.7f - 3.0)), F(float(2.7f * 3.0)), F(float(2.7f / 3.0))}},
      {F(1.5f), I(0), {F(1.5f), F(1.5f), F(0.0f), Zero()}},
      {F(1.5f), B(1), {F(2.5f), F(0.5f), N, N}},
      {F(1.5f), F(0.5f), {F(2.0f), F(1.0f), F(0.75f), F(3.0f)}},
      {F(1.5f), F(0.0f), {F(1.5f), F(1.5f), F(0.0f), Zero()}},
      {S("ABC"), S("abc"), {S("ABCabc"), S("ABC"), N, N}},
      {S("日本語日本"), S("日本"), {S("日本語日本日本"), S("語"), N, N}},
      // The second byte of ソ is a backslash: removing "\" must not split the character.
      {S("ソ\\ソ"), S("\\"), {S("ソ\\ソ\\"), S("ソソ"), N, N}},
      {S(""), S("語"), {S("語"), S(""), N, N}},
  };
  RunFamily({OP_ADD_ASSIGN, OP_SUBTRACT_ASSIGN, OP_MULTIPLY_ASSIGN, OP_DIVIDE_ASSIGN},
            {CLASS::IN_PLACE, CLASS::IN_PLACE, CLASS::IN_PLACE, CLASS::IN_PLACE}, table);
  // The same table serves again: the results must match the assigning codes, but now the left
  // variable has to keep its old value.
  RunFamily({OP_ADD, OP_SUBTRACT, OP_MULTIPLY, OP_DIVIDE},
            {CLASS::TEMPORARY, CLASS::TEMPORARY, CLASS::TEMPORARY, CLASS::TEMPORARY}, table);
}

// The operation works on the bits and is not a logical one. With a bool on the left the int is
// used whole and the result is then reduced: 1 & 2 is 0, while 1 ^ 3 is 2 and is stored as 1. With
// an int on the left a bool counts as 0 or 1, so 6 | 1 is 7.
TEST(Operators, BitwiseOverEveryPair)
{
  const std::vector<Pair> table = {
      {I(0x0c), I(0x0a), {I(0x08), I(0x0e), I(0x06)}},
      {I(-1), I(INT_MIN), {I(INT_MIN), I(-1), I(INT_MAX)}},
      {I(6), B(1), {I(0), I(7), I(7)}},
      {I(7), B(1), {I(1), I(7), I(6)}},
      {B(1), I(2), {B(0), B(1), B(1)}},
      {B(1), I(3), {B(1), B(1), B(1)}},
      {B(1), I(1), {B(1), B(1), B(0)}},
      {B(0), I(0), {B(0), B(0), B(0)}},
      {B(1), B(0), {B(0), B(1), B(1)}},
      {B(1), B(1), {B(1), B(1), B(0)}},
  };
  RunFamily({OP_AND_ASSIGN, OP_OR_ASSIGN, OP_XOR_ASSIGN}, {CLASS::IN_PLACE, CLASS::IN_PLACE, CLASS::IN_PLACE}, table);
  RunFamily({OP_AND, OP_OR, OP_XOR}, {CLASS::TEMPORARY, CLASS::TEMPORARY, CLASS::TEMPORARY}, table);
}

// Swapping the sides can change the answer. 2 against 2.9 truncates the float and finds them
// equal, so both <= and >= hold; 2.9 against 2 compares as floats and is greater. No row has a
// bool or a string, so the sweep expects those to be left alone.
TEST(Operators, OrderingOverEveryPairIncludingTimers)
{
  // <=, >=, <, >
  const std::vector<Pair> table = {
      {I(2), I(3), {B(1), B(0), B(1), B(0)}},
      {I(3), I(3), {B(1), B(1), B(0), B(0)}},
      {I(-1), I(0), {B(1), B(0), B(1), B(0)}},
      {I(2), F(2.9f), {B(1), B(1), B(0), B(0)}},
      {F(2.9f), I(2), {B(0), B(1), B(0), B(1)}},
      {F(0.5f), F(0.25f), {B(0), B(1), B(0), B(1)}},
      // A timer compares as the milliseconds since its start.
      {I(500), T(100000), {B(1), B(0), B(1), B(0)}},
      {T(100000), I(500), {B(0), B(1), B(0), B(1)}},
  };
  const CLASS f = CLASS::FRESH_BOOL;
  RunFamily({OP_LESS_EQUAL, OP_GREATER_EQUAL, OP_LESS, OP_GREATER}, {f, f, f, f}, table);
}

// Again the left kind rules: 2 == 2.9 is true and 2.9 == 2 is false. A bool on the left asks only
// whether both sides are true, so 1 == 5 holds, but the int 2 does not equal the bool 1. Strings
// ignore the case of letters here, unlike string subtraction.
TEST(Operators, EqualityOverEveryPair)
{
  const std::vector<Pair> table = {
      {I(2), I(2), {B(1), B(0)}},
      {I(2), I(3), {B(0), B(1)}},
      {I(1), B(1), {B(1), B(0)}},
      {I(2), B(1), {B(0), B(1)}},
      {I(2), F(2.9f), {B(1), B(0)}},
      {B(1), I(5), {B(1), B(0)}},
      {B(0), I(5), {B(0), B(1)}},
      {B(1), B(1), {B(1), B(0)}},
      {B(1), B(0), {B(0), B(1)}},
      {B(1), F(0.5f), {B(1), B(0)}},
      {B(0), F(0.0f), {B(1), B(0)}},
      {F(2.9f), I(2), {B(0), B(1)}},
      {F(2.0f), I(2), {B(1), B(0)}},
      {F(1.0f), B(1), {B(1), B(0)}},
      {F(0.5f), F(0.5f), {B(1), B(0)}},
      {S("ABC"), S("abc"), {B(1), B(0)}},
      {S("日本語"), S("日本語"), {B(1), B(0)}},
      // The trail bytes of ア and ヂ differ only as 'A' and 'a' do: different characters.
      {S("ア"), S("ヂ"), {B(0), B(1)}},
      {S(""), S("x"), {B(0), B(1)}},
  };
  RunFamily({OP_EQUAL, OP_NOT_EQUAL}, {CLASS::FRESH_BOOL, CLASS::FRESH_BOOL}, table);
}

// These thresholds are stricter than those of equality and of logical not: 0.5 || 0 is false,
// though a true bool equals 0.5. A bool 1 && -5 is false because a negative int does not count as
// true.
TEST(Operators, LogicalAndOrOverEveryPair)
{
  // An int is true above 0, a bool when not 0, a float from 1.0.
  const std::vector<Pair> table = {
      {I(-1), I(1), {B(0), B(1)}},      {I(1), I(2), {B(1), B(1)}},    {I(0), B(1), {B(0), B(1)}},
      {I(3), F(0.99f), {B(0), B(1)}},   {B(1), I(-5), {B(0), B(1)}},   {B(2), B(1), {B(1), B(1)}},
      {B(0), F(1.0f), {B(0), B(1)}},    {F(0.5f), I(0), {B(0), B(0)}}, {F(1.0f), B(1), {B(1), B(1)}},
      {F(1.5f), F(2.0f), {B(1), B(1)}},
  };
  RunFamily({OP_LOGICAL_AND, OP_LOGICAL_OR}, {CLASS::FRESH_BOOL, CLASS::FRESH_BOOL}, table);
}

// The left side keeps its kind and the right is converted to it. Into an int, -2.9 truncates to
// -2, 3e9 does not fit and gives INT_MIN, and "0x10" is read as hexadecimal 16. Into a bool, -1
// and 0.9 both give 0. A float has 24 significant bits, so 16777217 becomes 16777216. A float
// turns into text with six decimals.
TEST(Operators, AssignmentOverEveryPair)
{
  const std::vector<Pair> table = {
      {I(9), I(-5), {I(-5)}},
      {I(9), B(1), {I(1)}},
      {I(9), F(-2.9f), {I(-2)}},
      {I(9), F(3e9f), {I(INT_MIN)}},
      {I(9), S("0x10"), {I(16)}},
      {I(9), S("-5"), {I(-5)}},
      {B(0), I(-1), {B(0)}},
      {B(0), I(2), {B(1)}},
      {B(0), B(1), {B(1)}},
      {B(1), F(0.9f), {B(0)}},
      {B(0), S("3"), {B(1)}},
      {F(0.0f), I(16777217), {F(16777216.0f)}},
      {F(0.0f), B(1), {F(1.0f)}},
      {F(0.0f), F(2.5f), {F(2.5f)}},
      {F(0.0f), S("1.25"), {F(1.25f)}},
      {S("x"), I(-12), {S("-12")}},
      {S("x"), B(1), {S("1")}},
      {S("x"), F(1.5f), {S("1.500000")}},
      {S("x"), S("日本語"), {S("日本語")}},
      {R(0, 0, 0, 0), R(1, 2, 3, 4), {R(1, 2, 3, 4)}},
      // The timer pairs: exact values in TimerPairsReadAndRestart.
      {I(9), T(5000), {Any(KIND_INT)}},
      {T(100000), I(1), {Any(kTimerKind)}},
  };
  RunFamily({OP_ASSIGN}, {CLASS::IN_PLACE}, table);
}

TEST(Operators, TimerPairsReadAndRestart)
{
  {
    // Reading a timer into an int gives the milliseconds since its start.
    Var number, timer;
    OPERAND n, t;
    number.Designate(I(0), n);
    timer.Designate(T(5000), t);
    EXPECT_EQ(ApplyOperator(OP_ASSIGN, n, &t), 1);
    // The clock can only add to the 5000 ms set above, so the lower bound is exact. The upper one
    // leaves room for a slow machine.
    EXPECT_GE(number.i, 5000);
    EXPECT_LT(number.i, 60000);
  }
  {
    // Any int restarts a timer; reading it then gives the time since.
    Var timer;
    OPERAND t;
    timer.Designate(T(100000), t);
    Var number;
    OPERAND n;
    number.Designate(I(12345), n);
    EXPECT_EQ(ApplyOperator(OP_ASSIGN, t, &n), 1);
    // The bound rules out the other readings of the assignment: an untouched timer would show at
    // least 100000, and one that took 12345 as its age at least 12345.
    EXPECT_LT(static_cast<int32_t>(GetTickCount() - timer.t), 1000);
  }
}

TEST(Operators, IntOnlyCodes)
{
  // The answer has its own field because %= by zero fits neither marker: it answers -1 but leaves
  // 0, where division keeps the left value.
  struct Case {
    int code;
    Val left, right, result;
    int ret;
    bool inPlace;
  };
  // Shift counts use their low five bits: 33 shifts by 1, 32 by nothing and -1 by 31. Right shifts
  // copy the sign, so -7 >> 1 is -4. A remainder takes the sign of the left side: -7 % 2 is -1 and
  // 7 % -2 is 1. INT_MIN % -1 must be 0 and needs care, as the x86 division instruction faults on
  // that pair.
  const Case cases[] = {
      {OP_SHIFT_LEFT_ASSIGN, I(1), I(33), I(2), 1, true},
      {OP_SHIFT_LEFT_ASSIGN, I(1), I(31), I(INT_MIN), 1, true},
      {OP_SHIFT_RIGHT_ASSIGN, I(-8), I(1), I(-4), 1, true},
      {OP_SHIFT_RIGHT_ASSIGN, I(INT_MIN), I(31), I(-1), 1, true},
      {OP_SHIFT_RIGHT_ASSIGN, I(64), I(-1), I(0), 1, true},
      {OP_SHIFT_LEFT, I(3), I(4), I(48), 1, false},
      {OP_SHIFT_LEFT, I(-1), I(32), I(-1), 1, false},
      {OP_SHIFT_RIGHT, I(-7), I(1), I(-4), 1, false},
      {OP_SHIFT_RIGHT, I(0x40000000), I(30), I(1), 1, false},
      {OP_REMAINDER_ASSIGN, I(-7), I(2), I(-1), 1, true},
      {OP_REMAINDER_ASSIGN, I(7), I(-2), I(1), 1, true},
      {OP_REMAINDER_ASSIGN, I(5), I(0), I(0), -1, true},
      {OP_REMAINDER_ASSIGN, I(INT_MIN), I(-1), I(0), 1, true},
      {OP_REMAINDER, I(-7), I(2), I(-1), 1, false},
      {OP_REMAINDER, I(INT_MIN), I(-1), I(0), 1, false},
      {OP_REMAINDER, I(INT_MIN), I(3), I(-2), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " " + Describe(c.left) + " " + Describe(c.right));
    OPRUN run(c.code, c.left, &c.right);
    EXPECT_EQ(run.ret, c.ret);
    EXPECT_TRUE(Holds(run.left, c.result));
    // A temporary result must leave the variable at its first value, so 3 << 4 shows 48 in the
    // entry and still 3 in the variable.
    EXPECT_EQ(run.leftVar.i, c.inPlace ? c.result.i : c.left.i);
  }
  // Increment and decrement wrap; they leave entries without an int alone.
  const std::pair<Val, int32_t> steps[] = {{I(INT_MAX), INT_MIN}, {I(-1), 0}};
  for (const auto& s : steps) {
    OPRUN up(OP_INCREMENT, s.first, nullptr);
    EXPECT_EQ(up.leftVar.i, s.second);
    // Starts from the value the increment should reach, so each step is also tested backwards:
    // INT_MAX to INT_MIN and back again.
    OPRUN down(OP_DECREMENT, I(s.second), nullptr);
    EXPECT_EQ(down.leftVar.i, s.first.i);
  }
  // The int-only codes do nothing for any other pair.
  for (int code : {OP_SHIFT_LEFT_ASSIGN, OP_SHIFT_RIGHT_ASSIGN, OP_REMAINDER_ASSIGN, OP_SHIFT_LEFT, OP_SHIFT_RIGHT,
                   OP_REMAINDER}) {
    for (int lk : kSweepKinds) {
      for (int rk : kSweepKinds) {
        if (lk == KIND_INT && rk == KIND_INT) continue;
        // The class passed here has no effect, because a pair that is not handled returns before
        // Check looks at it.
        Check(code, CLASS::IN_PLACE, Sample(lk), Sample(rk), kNotHandled);
      }
    }
  }
  for (int code : {OP_INCREMENT, OP_DECREMENT}) {
    for (int lk : kSweepKinds) {
      if (lk == KIND_INT) continue;
      OPRUN run(code, Sample(lk), nullptr);
      // An answer of 1 does not mean that the operator did something; it is also the answer when
      // the kind is not handled.
      EXPECT_EQ(run.ret, 1);
      EXPECT_TRUE(Holds(run.left, Sample(lk)));
    }
  }
}

TEST(Operators, LogicalNotKeepsTheOtherSlots)
{
  const std::pair<Val, int> cases[] = {{I(0), 1}, {I(-1), 0},   {I(5), 0},   {B(0), 1},
                                       {B(1), 0}, {F(0.0f), 1}, {F(0.5f), 0}};
  // Any nonzero number counts as true here, so !(-1) and !0.5 are both 0, whereas && and || treat
  // those two as false.
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.first));
    OPRUN run(OP_LOGICAL_NOT, c.first, nullptr);
    EXPECT_TRUE(Holds(run.left, B(c.second)));
    if (c.first.kind != KIND_BOOL) {
      // The bool is added beside the operand's own slot, unlike a comparison, which leaves the
      // bool slot alone.
      EXPECT_NE(run.left.value[c.first.kind], nullptr);
    }
  }
  OPRUN text(OP_LOGICAL_NOT, S("0"), nullptr);
  // A string has no logical value here: even "0" gets no bool slot.
  EXPECT_EQ(text.left.value[KIND_BOOL], nullptr);
}

TEST(Operators, SelfAssignmentAndSelfConcatenation)
{
  Var v;
  OPERAND e;
  v.Designate(S("日本"), e);
  // Source and destination are the same variable, so the append must not lose the right text while
  // it changes the left. Assigning the string to itself must likewise not empty it first.
  OPERAND same = e;
  EXPECT_EQ(ApplyOperator(OP_ADD_ASSIGN, e, &same), 1);
  EXPECT_STREQ(v.s.GetString(), "日本日本");
  EXPECT_EQ(ApplyOperator(OP_ASSIGN, e, &same), 1);
  EXPECT_STREQ(v.s.GetString(), "日本日本");
}

TEST(Operators, PopAndArityRules)
{
  // The loop relies on the codes being contiguous. A new code in this range is expected to take
  // two operands and to pop, unless it is added to the list below.
  for (int code = OP_END; code <= OP_LAST; ++code) {
    const bool one = code == OP_INCREMENT || code == OP_DECREMENT || code == OP_LOGICAL_NOT ||
                     code == OP_STEP_FORWARD_ONE || code == OP_STEP_BACK_ONE;
    EXPECT_EQ(IsOneOperandCode(code), one) << code;
    EXPECT_EQ(PopsAfter(code), !one) << code;
  }
}

// The remainder by zero is fatal: run in a child whose box the test answers.
TEST(OperatorChild, DISABLED_RemainderByZero)
{
  Var seven, zero;
  OPERAND l, r;
  seven.Designate(I(7), l);
  zero.Designate(I(0), r);
  ApplyOperator(OP_REMAINDER, l, &r);
}

TEST(OperatorChild, DISABLED_TwoOperandCodeWithoutRight) { OPRUN run(OP_ADD, I(7), nullptr); }

TEST(Operators, FatalCasesStop)
{
  const std::pair<const char*, const char*> cases[] = {
      {"RemainderByZero", "Integer Divide by Zero"},
      {"TwoOperandCodeWithoutRight", "この演算には右辺値が必要(内部ｴﾗｰ)"},
  };
  for (const auto& c : cases) {
    const ChildRun run = RunTestInChild(std::string("OperatorChild.DISABLED_") + c.first, "ランタイムエラー");
    // Without a child there is no box and no exit code to judge, so the test stops here and does
    // not go on to the next case.
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.box.found) << c.first;
    EXPECT_NE(run.box.text.find(c.second), std::string::npos) << run.box.text;
    // Windows exit codes are unsigned, so an exit with -1 is seen as 0xFFFFFFFF.
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1)) << c.first;
  }
}
