/*
 * Carries out one operator code of a compiled expression on the entries of the operand stack.
 * ApplyOperator picks the operation, most of which end in a shared helper such as Arithmetic,
 * Bitwise, Compare or Logical. A helper reads both entries through a VIEW and takes the first pair
 * of kinds set on both sides. The result goes into the left element for the assigning codes, and
 * otherwise turns the left entry into a temporary, so the left entry is where the caller finds it.
 * When no pair applies, the entry stays as it was and the answer is still 1.
 */
#include "script/Operator.h"
#include <windows.h>
#include "game/ErrorReport.h"
#include "script/Operand.h"
#include "script/Variable.h"
#include "core/cRect.h"
#include "core/cString.h"

// The extern declarations in Operator.h give these constants external linkage; a const at
// namespace scope would otherwise be private to this translation unit.
const char kIntegerDivideByZeroMessage[] = "Integer Divide by Zero";
const char kDivideByZeroMessage[] = "Divide by Zero";

namespace {

const char kStepCountMessage[] = "リファレンスの移動量が整数ではありません(内部ｴﾗｰ)";

// The slots of the kinds the operators read, null where the entry designates none.
struct VIEW {
  int32_t* i;
  BOOLVALUE* b;
  float* f;
  CSTRING* s;
  TIMERVALUE* t;
  CRECT* r;
};

// The pointers lead to the elements themselves, so a write through a view changes the variable.
// Each slot is cast by its kind alone: an entry still standing on a reference cell must be
// dereferenced first, or the cell's bytes would be read as a value.
VIEW ViewOf(const OPERAND& e)
{
  return VIEW{static_cast<int32_t*>(e.value[KIND_INT]),      static_cast<BOOLVALUE*>(e.value[KIND_BOOL]),
              static_cast<float*>(e.value[KIND_FLOAT]),      static_cast<CSTRING*>(e.value[KIND_STRING]),
              static_cast<TIMERVALUE*>(e.value[KIND_TIMER]), static_cast<CRECT*>(e.value[KIND_RECT])};
}

// Callers use *right straight after this, so they count on StopWithError not returning.
void RequireRight(const OPERAND* right)
{
  if (!right) StopWithError("%s", kMissingRightOperandMessage);
}

// Gives exactly 1 or 0, which matters because Equality compares two bools by their stored values.
BOOLVALUE Truth(bool v) { return v ? 1 : 0; }

// --- results --------------------------------------------------------------------------------

// In place the value goes into the left element; otherwise the left entry becomes a temporary.
int PutInt(OPERAND& left, int32_t* slot, int32_t v, bool inPlace)
{
  // v comes by value, so it was computed before MakeInt redirects the entry's int slot.
  if (inPlace) *slot = v;
  else left.MakeInt(v);
  return 1;
}

int PutBool(OPERAND& left, BOOLVALUE* slot, BOOLVALUE v, bool inPlace)
{
  if (inPlace) *slot = v;
  else left.MakeBool(v);
  return 1;
}

int PutFloat(OPERAND& left, float* slot, float v, bool inPlace)
{
  if (inPlace) *slot = v;
  else left.MakeFloat(v);
  return 1;
}

// A zero divisor keeps the left value: a temporary then holds it unchanged.
int ZeroInt(OPERAND& left, const int32_t* slot, bool inPlace)
{
  // For 7 / 0 the plain form leaves a temporary 7, while the assigning form has nothing to write.
  // Both answer -1.
  if (!inPlace) left.MakeInt(*slot);
  return -1;
}

int ZeroFloat(OPERAND& left, const float* slot, bool inPlace)
{
  if (!inPlace) left.MakeFloat(*slot);
  return -1;
}

// --- arithmetic -----------------------------------------------------------------------------

enum class ARITH { ADD, SUBTRACT, MULTIPLY, DIVIDE };

// False for a zero divisor.
bool IntArith(int32_t i, int32_t j, ARITH op, int32_t& out)
{
  switch (op) {
    case ARITH::ADD: out = WrapAdd(i, j); return true;
    case ARITH::SUBTRACT: out = WrapSubtract(i, j); return true;
    case ARITH::MULTIPLY: out = WrapMultiply(i, j); return true;
    case ARITH::DIVIDE:
      // WrapDivide requires a divisor other than 0, so the test comes first; out is then left
      // unset and the caller must not read it.
      if (j == 0) return false;
      out = WrapDivide(i, j);
      return true;
  }
  return false;
}

// Computed in double precision, rounded to single when stored. False for a zero divisor.
bool FloatArith(double f, double g, ARITH op, float& out)
{
  switch (op) {
    case ARITH::ADD: out = static_cast<float>(f + g); return true;
    case ARITH::SUBTRACT: out = static_cast<float>(f - g); return true;
    case ARITH::MULTIPLY: out = static_cast<float>(f * g); return true;
    case ARITH::DIVIDE:
      // Negative zero equals 0.0 too, so it is refused as a divisor like plain zero.
      if (g == 0.0) return false;
      out = static_cast<float>(f / g);
      return true;
  }
  return false;
}

int IntPair(OPERAND& left, int32_t* slot, int32_t j, ARITH op, bool inPlace)
{
  int32_t out;
  if (!IntArith(*slot, j, op, out)) return ZeroInt(left, slot, inPlace);
  return PutInt(left, slot, out, inPlace);
}

// g is a double so that an int on the right takes part exactly: 16777217 would become 16777216 as
// a float. Only the result is rounded.
int FloatPair(OPERAND& left, float* slot, double g, ARITH op, bool inPlace)
{
  float out;
  if (!FloatArith(*slot, g, op, out)) return ZeroFloat(left, slot, inPlace);
  return PutFloat(left, slot, out, inPlace);
}

// A bool takes part in addition as "or" and in subtraction as "xor" of the truths.
int BoolPair(OPERAND& left, BOOLVALUE* slot, bool other, ARITH op, bool inPlace)
{
  // Only addition and subtraction get here. True + true is true, true - true is false, and false -
  // true is true.
  const bool mine = *slot != 0;
  return PutBool(left, slot, Truth(op == ARITH::ADD ? (mine || other) : (mine != other)), inPlace);
}

int StringPair(OPERAND& left, CSTRING* slot, const CSTRING& other, ARITH op, bool inPlace)
{
  // The work is done on a copy because other may be the left text itself, as in s += s, and
  // because the plain form must leave the left element unchanged.
  CSTRING text(*slot);
  if (op == ARITH::ADD) text += other;
  else text -= other;
  if (inPlace) *slot = text;
  else left.MakeString(text);
  return 1;
}

// The left kind decides the kind of the result, and the right value is converted to it. An int
// left cuts a float right toward zero first: 7 / 2.9 becomes 7 / 2 = 3, and 7 / 0.5 becomes 7 / 0
// and answers -1.
int Arithmetic(OPERAND& left, const OPERAND* right, ARITH op, bool inPlace)
{
  RequireRight(right);
  const VIEW l = ViewOf(left);
  const VIEW r = ViewOf(*right);
  const bool sum = op == ARITH::ADD || op == ARITH::SUBTRACT;
  // An entry can have several slots set. If the left int finds no partner on the right, the search
  // goes on with the left bool, float and string.
  if (l.i) {
    if (r.i) return IntPair(left, l.i, *r.i, op, inPlace);
    // A bool on the right counts as its stored number, but only in sums; a product or quotient
    // with it passes on to the next pair.
    if (r.b && sum) return IntPair(left, l.i, *r.b, op, inPlace);
    if (r.f) return IntPair(left, l.i, FloatToInt(*r.f), op, inPlace);
  }
  if (l.b && sum) {
    if (r.i) return BoolPair(left, l.b, *r.i != 0, op, inPlace);
    if (r.b) return BoolPair(left, l.b, *r.b != 0, op, inPlace);
    // Any float other than zero is true here, so 0.3 counts, whereas the logical "and" and "or"
    // need at least 1.0.
    if (r.f) return BoolPair(left, l.b, *r.f != 0.0f, op, inPlace);
  }
  if (l.f) {
    if (r.i) return FloatPair(left, l.f, *r.i, op, inPlace);
    if (r.b && sum) return FloatPair(left, l.f, *r.b, op, inPlace);
    if (r.f) return FloatPair(left, l.f, *r.f, op, inPlace);
  }
  if (l.s && r.s && sum) return StringPair(left, l.s, *r.s, op, inPlace);
  return 1;
}

// --- bitwise --------------------------------------------------------------------------------

enum class BITS { AND, OR, XOR };

int32_t IntBits(int32_t i, int32_t j, BITS op)
{
  switch (op) {
    case BITS::AND: return i & j;
    case BITS::OR: return i | j;
    case BITS::XOR: return i ^ j;
  }
  return i;
}

// Only ints and bools have pairs here. With a float or string on either side and no other slot
// set, the left entry is left alone.
int Bitwise(OPERAND& left, const OPERAND* right, BITS op, bool inPlace)
{
  RequireRight(right);
  const VIEW l = ViewOf(left);
  const VIEW r = ViewOf(*right);
  if (l.i) {
    if (r.i) return PutInt(left, l.i, IntBits(*l.i, *r.i, op), inPlace);
    // The bool joins in as its stored number: 6 & true is 0 and 6 | true is 7.
    if (r.b) return PutInt(left, l.i, IntBits(*l.i, *r.b, op), inPlace);
  }
  if (l.b) {
    if (r.i) {
      // The byte against the whole int: "xor" is whether they differ.
      const int32_t b = *l.b;
      // With true on the left and 2 on the right, "and" gives 1 & 2 = 0, false; "or" gives 3,
      // true; "xor" finds 1 and 2 different, true.
      const bool v = op == BITS::XOR ? b != *r.i : IntBits(b, *r.i, op) != 0;
      return PutBool(left, l.b, Truth(v), inPlace);
    }
    // The combined bits are stored as they are, without going through Truth; operands of 0 and 1
    // give 0 or 1 again.
    if (r.b) return PutBool(left, l.b, static_cast<BOOLVALUE>(IntBits(*l.b, *r.b, op)), inPlace);
  }
  return 1;
}

// --- comparisons ----------------------------------------------------------------------------

enum class ORDER { LESS_EQUAL, GREATER_EQUAL, LESS, GREATER };

// Compare converts before calling, so both arguments have the same type and no hidden conversion
// takes part. With a NaN, all four orders are false.
template <class A, class B>
bool Ordered(A a, B b, ORDER op)
{
  switch (op) {
    case ORDER::LESS_EQUAL: return a <= b;
    case ORDER::GREATER_EQUAL: return a >= b;
    case ORDER::LESS: return a < b;
    case ORDER::GREATER: return a > b;
  }
  return false;
}

int Compare(OPERAND& left, const OPERAND* right, ORDER op)
{
  RequireRight(right);
  const VIEW l = ViewOf(left);
  const VIEW r = ViewOf(*right);
  bool v;
  // The right value is converted to the left one's kind, so the side matters: 2 < 2.9 compares 2
  // with 2 and is false, while 2.9 > 2 compares floats and is true. Timers are compared by the
  // milliseconds elapsed, and only against ints.
  if (l.i && r.i) v = Ordered(*l.i, *r.i, op);
  else if (l.i && r.f) v = Ordered(*l.i, FloatToInt(*r.f), op);
  else if (l.f && r.i) v = Ordered(*l.f, IntToFloat(*r.i), op);
  else if (l.f && r.f) v = Ordered(*l.f, *r.f, op);
  else if (l.i && r.t) v = Ordered(*l.i, TimerToInt(*r.t), op);
  else if (l.t && r.i) v = Ordered(TimerToInt(*l.t), *r.i, op);
  else return 1;
  // Made last, because it clears every slot of the left entry, including those the comparison read
  // from.
  left.MakeFreshBool(Truth(v));
  return 1;
}

// 1 equal, 0 unequal, -1 no pair applies.
int Equality(const OPERAND& left, const OPERAND& right)
{
  const VIEW l = ViewOf(left);
  const VIEW r = ViewOf(right);
  if (l.i) {
    if (r.i) return *l.i == *r.i;
    // The bool counts as a number here, so 5 == true compares 5 with 1 and is false.
    if (r.b) return *l.i == *r.b;
    if (r.f) return *l.i == FloatToInt(*r.f);
  }
  if (l.b) {
    // With the bool on the left, the int is reduced to its truth first, so true == 5 compares 1
    // with 1 and is true.
    if (r.i) return *l.b == (*r.i != 0 ? 1 : 0);
    if (r.b) return *l.b == *r.b;
    if (r.f) return *l.b == (*r.f != 0.0f ? 1 : 0);
  }
  if (l.f) {
    if (r.i) return *l.f == IntToFloat(*r.i);
    if (r.b) return *l.f == static_cast<float>(*r.b);
    if (r.f) return *l.f == *r.f;
  }
  if (l.s && r.s) return TextsEqual(*l.s, *r.s);
  return -1;
}

// Truth for the logical "and" and "or": an int greater than 0, a bool not 0, a float from 1.0.
// -1 when the entry designates none of the three.
int LogicalTruth(const VIEW& v, int which)
{
  // Three answers are needed: -1 for an unset slot must stay apart from 0 for false, since Logical
  // skips the first and uses the second.
  switch (which) {
    case KIND_INT: return v.i ? IntToBool(*v.i) : -1;
    case KIND_BOOL: return v.b ? (*v.b != 0) : -1;
    case KIND_FLOAT: return v.f ? FloatToBool(*v.f) : -1;
  }
  return -1;
}

int Logical(OPERAND& left, const OPERAND* right, bool isAnd)
{
  RequireRight(right);
  const VIEW l = ViewOf(left);
  const VIEW r = ViewOf(*right);
  // In effect the first set kind of the left meets the first set kind of the right. Both entries
  // are already evaluated, so nothing is short-circuited here.
  for (int a = KIND_INT; a <= KIND_FLOAT; ++a) {
    const int x = LogicalTruth(l, a);
    if (x < 0) continue;
    for (int b = KIND_INT; b <= KIND_FLOAT; ++b) {
      const int y = LogicalTruth(r, b);
      if (y < 0) continue;
      left.MakeFreshBool(Truth(isAnd ? (x && y) : (x || y)));
      return 1;
    }
  }
  return 1;
}

// --- references -----------------------------------------------------------------------------

// The cell of a reference entry's slot of kind k, null when the slot does not hold one.
REFERENCE_CELL* CellOf(const OPERAND& e, int k)
{
  VARIABLE_DECL* decl = e.decl[k];
  // A temporary has no declaration and an ordinary variable's is not a reference; in both cases
  // the slot holds a plain value, and casting it to a cell would misread it.
  if (!e.value[k] || !decl || !decl->reference) return nullptr;
  // Checked before the cast, because the callers write through the cell.
  decl->CheckPosition(e.value[k]);
  return static_cast<REFERENCE_CELL*>(e.value[k]);
}

}  // namespace

bool TextsEqual(const CSTRING& left, const CSTRING& right)
{
  const char* r = right.GetString() ? right.GetString() : "";
  // A null left text is settled here, without its own comparison: it equals only a right text that
  // is null or of no length.
  if (left.IsNull()) return *r == 0;
  return left == r;
}

// --- integer helpers ------------------------------------------------------------------------

int32_t WrapAdd(int32_t a, int32_t b)
{
  // Unsigned sums wrap by definition, where a signed overflow is undefined: 2147483647 + 1 gives
  // -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapSubtract(int32_t a, int32_t b)
{
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t WrapMultiply(int32_t a, int32_t b)
{
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t WrapDivide(int32_t a, int32_t b)
{
  if (b == -1) return WrapSubtract(0, a);  // INT_MIN / -1 wraps to INT_MIN
  return a / b;
}

int32_t WrapRemainder(int32_t a, int32_t b)
{
  // Any int divides evenly by -1, so 0 is exact, and the overflowing INT_MIN % -1 is never
  // computed.
  if (b == -1) return 0;
  return a % b;
}

// The mask keeps the count within 0 to 31, as C++ requires: 33 shifts by 1, and -1 shifts by 31.
int32_t ShiftLeft(int32_t a, int32_t count) { return static_cast<int32_t>(static_cast<uint32_t>(a) << (count & 31)); }

int32_t ShiftRightArithmetic(int32_t a, int32_t count)
{
  // A negative value is complemented, shifted with zeros coming in, and complemented back, which
  // fills the top with ones: -8 by 1 goes 7, 3, -4.
  const int s = count & 31;
  return a < 0 ? ~static_cast<int32_t>(~static_cast<uint32_t>(a) >> s)
               : static_cast<int32_t>(static_cast<uint32_t>(a) >> s);
}

// --- OPERAND operators ----------------------------------------------------------------------

int OPERAND::AddAssign(const OPERAND* right) { return Arithmetic(*this, right, ARITH::ADD, true); }
int OPERAND::SubtractAssign(const OPERAND* right) { return Arithmetic(*this, right, ARITH::SUBTRACT, true); }
int OPERAND::MultiplyAssign(const OPERAND* right) { return Arithmetic(*this, right, ARITH::MULTIPLY, true); }
int OPERAND::DivideAssign(const OPERAND* right) { return Arithmetic(*this, right, ARITH::DIVIDE, true); }
// With false as the last argument the element the left entry designates is not written; the entry
// itself comes to designate a temporary with the result.
int OPERAND::Add(const OPERAND* right) { return Arithmetic(*this, right, ARITH::ADD, false); }
int OPERAND::Subtract(const OPERAND* right) { return Arithmetic(*this, right, ARITH::SUBTRACT, false); }
int OPERAND::Multiply(const OPERAND* right) { return Arithmetic(*this, right, ARITH::MULTIPLY, false); }
int OPERAND::Divide(const OPERAND* right) { return Arithmetic(*this, right, ARITH::DIVIDE, false); }
int OPERAND::AndAssign(const OPERAND* right) { return Bitwise(*this, right, BITS::AND, true); }
int OPERAND::OrAssign(const OPERAND* right) { return Bitwise(*this, right, BITS::OR, true); }
int OPERAND::XorAssign(const OPERAND* right) { return Bitwise(*this, right, BITS::XOR, true); }
int OPERAND::And(const OPERAND* right) { return Bitwise(*this, right, BITS::AND, false); }
int OPERAND::Or(const OPERAND* right) { return Bitwise(*this, right, BITS::OR, false); }
int OPERAND::Xor(const OPERAND* right) { return Bitwise(*this, right, BITS::XOR, false); }
int OPERAND::LessEqual(const OPERAND* right) { return Compare(*this, right, ORDER::LESS_EQUAL); }
int OPERAND::GreaterEqual(const OPERAND* right) { return Compare(*this, right, ORDER::GREATER_EQUAL); }
int OPERAND::Less(const OPERAND* right) { return Compare(*this, right, ORDER::LESS); }
int OPERAND::Greater(const OPERAND* right) { return Compare(*this, right, ORDER::GREATER); }
int OPERAND::LogicalAnd(const OPERAND* right) { return Logical(*this, right, true); }
int OPERAND::LogicalOr(const OPERAND* right) { return Logical(*this, right, false); }

int OPERAND::Equal(const OPERAND* right)
{
  RequireRight(right);
  const int equal = Equality(*this, *right);
  // When no pair applies no bool is made, and the left entry goes on designating its old value.
  if (equal >= 0) MakeFreshBool(Truth(equal == 1));
  return 1;
}

int OPERAND::NotEqual(const OPERAND* right)
{
  RequireRight(right);
  const int equal = Equality(*this, *right);
  // Tested against 0 rather than negated, so that the -1 of an unmatched pair does not pass for
  // "unequal".
  if (equal >= 0) MakeFreshBool(Truth(equal == 0));
  return 1;
}

int OPERAND::LogicalNot()
{
  const VIEW l = ViewOf(*this);
  // The test is for zero alone: -5 and 0.5 count as true here, though "and" and "or" take both as
  // false.
  if (l.i) MakeBool(Truth(*l.i == 0));
  else if (l.b) MakeBool(Truth(*l.b == 0));
  else if (l.f) MakeBool(Truth(*l.f == 0.0f));
  return 1;
}

int OPERAND::Assign(const OPERAND* right)
{
  RequireRight(right);
  // Only the first set slot of the left is considered, in the order int, bool, float, string,
  // timer, rectangle. If the right has nothing convertible to it, the later left slots are not
  // tried and nothing is stored.
  const VIEW l = ViewOf(*this);
  const VIEW r = ViewOf(*right);
  if (l.i) {
    if (r.i) *l.i = *r.i;
    else if (r.b) *l.i = *r.b;
    else if (r.f) *l.i = FloatToInt(*r.f);
    else if (r.s) *l.i = StringToInt(*r.s);
    else if (r.t) *l.i = TimerToInt(*r.t);
    else return 1;
  } else if (l.b) {
    // The conversions have thresholds: -3 and 0.5 are both stored as false.
    if (r.i) *l.b = IntToBool(*r.i);
    else if (r.b) *l.b = *r.b;
    else if (r.f) *l.b = FloatToBool(*r.f);
    else if (r.s) *l.b = StringToBool(*r.s);
  } else if (l.f) {
    if (r.i) *l.f = IntToFloat(*r.i);
    else if (r.b) *l.f = *r.b;
    else if (r.f) *l.f = *r.f;
    else if (r.s) *l.f = StringToFloat(*r.s);
  } else if (l.s) {
    // The casts pick the string's assignment from an int or a double, so that a bool is written as
    // a number. A text assigned to itself is skipped.
    if (r.i) *l.s = static_cast<int>(*r.i);
    else if (r.b) *l.s = static_cast<int>(*r.b);
    else if (r.f) *l.s = static_cast<double>(*r.f);
    else if (r.s && r.s != l.s) *l.s = *r.s;
  } else if (l.t) {
    // Any int restarts the timer; its value is not used.
    if (r.i) *l.t = TickNow();
  } else if (l.r) {
    if (r.r) *l.r = *r.r;
  }
  return 1;
}

int OPERAND::BindReference(const OPERAND* right)
{
  RequireRight(right);
  // Each kind is bound separately, the left cell of kind k from the right slot of the same kind;
  // no kind is converted into another.
  for (int k = 0; k < kValueKinds; ++k) {
    REFERENCE_CELL* cell = CellOf(*this, k);
    if (cell) *cell = CellFor(k, right->value[k], right->decl[k]);
  }
  return 1;
}

int OPERAND::StepReference(int32_t n, int direction)
{
  // The count is widened to 64 bits before it is negated, so INT_MIN can be stepped back too. A
  // negative n reverses the direction: -2 with direction -1 moves forward by 2.
  for (int k = 0; k < kValueKinds; ++k) {
    REFERENCE_CELL* cell = CellOf(*this, k);
    // Not tested here: the next read through the cell checks where it lands.
    if (cell) cell->index += direction < 0 ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
  }
  return 1;
}

// --- application ----------------------------------------------------------------------------

bool IsOneOperandCode(int32_t code)
{
  // These must be the same codes that PopsAfter marks false: they have no right entry to remove.
  return code == OP_INCREMENT || code == OP_DECREMENT || code == OP_LOGICAL_NOT || code == OP_STEP_FORWARD_ONE ||
         code == OP_STEP_BACK_ONE;
}

bool PopsAfter(int32_t code)
{
  // Indexed from OP_INCREMENT: OP_LOGICAL_NOT is 33 - 21 = 12, which is false. The size follows
  // OP_LAST, so a code added at the end without a value here would read as false.
  static const bool kPops[OP_LAST - OP_INCREMENT + 1] = {false, false, true, true,  true, true, true, true,  true,
                                                         true,  true,  true, false, true, true, true, false, false};
  // The codes below OP_INCREMENT shrink the stack, and so do OP_END and codes past the last.
  if (code < OP_INCREMENT || code > OP_LAST) return true;
  return kPops[code - OP_INCREMENT];
}

namespace {

// The codes on ints alone: both entries must designate ints, else nothing happens.
int IntOnly(int32_t code, OPERAND& left, OPERAND* right)
{
  int32_t* i = static_cast<int32_t*>(left.value[KIND_INT]);
  // Handled before RequireRight, since these codes come with a null right entry. The element
  // changes in place, so the entry then shows the new value.
  if (code == OP_INCREMENT || code == OP_DECREMENT) {
    if (i) *i = code == OP_INCREMENT ? WrapAdd(*i, 1) : WrapSubtract(*i, 1);
    return 1;
  }
  RequireRight(right);
  const int32_t* j = static_cast<const int32_t*>(right->value[KIND_INT]);
  if (!i || !j) return 1;
  switch (code) {
    case OP_SHIFT_LEFT_ASSIGN: *i = ShiftLeft(*i, *j); return 1;
    case OP_SHIFT_RIGHT_ASSIGN: *i = ShiftRightArithmetic(*i, *j); return 1;
    case OP_SHIFT_LEFT: left.MakeInt(ShiftLeft(*i, *j)); return 1;
    case OP_SHIFT_RIGHT: left.MakeInt(ShiftRightArithmetic(*i, *j)); return 1;
    case OP_REMAINDER_ASSIGN:
      // WrapRemainder must not see a zero divisor. The assigning form stores 0 and answers -1 for
      // the caller to act on.
      if (*j == 0) {
        *i = 0;
        return -1;
      }
      *i = WrapRemainder(*i, *j);
      return 1;
    case OP_REMAINDER:
      if (*j == 0) {
        // The player may choose to go on: the left value then stays as it was.
        ReportOrStop("%s", kIntegerDivideByZeroMessage);
        // Answers 1 rather than -1, since the error has already been reported here.
        left.MakeInt(*i);
        return 1;
      }
      left.MakeInt(WrapRemainder(*i, *j));
      return 1;
  }
  return 1;
}

// Only an int slot is accepted as a count; a bool or float is not converted but stops the program.
int32_t StepCount(const OPERAND* right)
{
  RequireRight(right);
  const int32_t* n = static_cast<const int32_t*>(right->value[KIND_INT]);
  if (!n) StopWithError("%s", kStepCountMessage);
  return *n;
}

}  // namespace

// The result is left in the left entry; removing the right one is up to the caller, as PopsAfter
// tells. Besides the divisions, only OP_REMAINDER_ASSIGN can answer -1.
int ApplyOperator(int32_t code, OPERAND& left, OPERAND* right)
{
  switch (code) {
    case OP_END: return 1;
    case OP_SUBSCRIPT: left.Subscript(right); return 1;
    case OP_SUBSCRIPT_POSITION: left.SubscriptByPosition(right); return 1;
    case OP_SHIFT_LEFT_ASSIGN:
    case OP_SHIFT_RIGHT_ASSIGN:
    case OP_REMAINDER_ASSIGN:
    case OP_INCREMENT:
    case OP_DECREMENT:
    case OP_SHIFT_LEFT:
    case OP_SHIFT_RIGHT:
    case OP_REMAINDER: return IntOnly(code, left, right);
    case OP_ADD_ASSIGN: return left.AddAssign(right);
    case OP_SUBTRACT_ASSIGN: return left.SubtractAssign(right);
    case OP_MULTIPLY_ASSIGN: return left.MultiplyAssign(right);
    case OP_DIVIDE_ASSIGN: return left.DivideAssign(right);
    case OP_AND_ASSIGN: return left.AndAssign(right);
    case OP_OR_ASSIGN: return left.OrAssign(right);
    case OP_XOR_ASSIGN: return left.XorAssign(right);
    case OP_ASSIGN: return left.Assign(right);
    case OP_LESS_EQUAL: return left.LessEqual(right);
    case OP_GREATER_EQUAL: return left.GreaterEqual(right);
    case OP_LESS: return left.Less(right);
    case OP_GREATER: return left.Greater(right);
    case OP_EQUAL: return left.Equal(right);
    case OP_NOT_EQUAL: return left.NotEqual(right);
    case OP_LOGICAL_AND: return left.LogicalAnd(right);
    case OP_LOGICAL_OR: return left.LogicalOr(right);
    case OP_ADD: return left.Add(right);
    case OP_SUBTRACT: return left.Subtract(right);
    case OP_MULTIPLY: return left.Multiply(right);
    case OP_DIVIDE: return left.Divide(right);
    case OP_AND: return left.And(right);
    case OP_OR: return left.Or(right);
    case OP_XOR: return left.Xor(right);
    case OP_LOGICAL_NOT: return left.LogicalNot();
    case OP_BIND_REFERENCE: return left.BindReference(right);
    // StepCount runs first, so a missing or unsuitable count stops the program before any cell has
    // moved.
    case OP_STEP_FORWARD: return left.StepReference(StepCount(right), 1);
    case OP_STEP_BACK: return left.StepReference(StepCount(right), -1);
    case OP_STEP_FORWARD_ONE: return left.StepReference(1, 1);
    case OP_STEP_BACK_ONE: return left.StepReference(1, -1);
    // An unknown code does nothing and counts as done.
    default: return 1;
  }
}
