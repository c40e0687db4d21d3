/*
 * Turns the arguments of the array statements into bounded views and hands them to the functions
 * of ArrayRange.h. RangeOf maps an argument to its array and start index. Plain statements then
 * pass through PlainArray, which picks the element type from argument 0, while queries and sorts
 * take int arrays only and share INTRANGES. A query leaves its result in the int register of
 * g_ResultQueue.staging. Faults gather in one ARRAYFAULT per statement and are reported after the
 * work; the statement still returns COMMAND_DONE.
 */
#include "commands/global/ArrayRange.h"
#include "game/ErrorReport.h"
#include "commands/global/GlobalCommand.h"
#include "script/Operand.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

const char kArrayIndexMessage[] = "配列[ %s ]の領域を超えてアクセスしました。\nIndex = %d Num = %d";

namespace {

// The array and start index of the element an argument designates, for a kind.
template <class T>
bool RangeOf(const OPERATORRESULT* a, int kind, ARRAYVIEW<T>& view, int32_t& start)
{
  if (!a || !a->value[kind] || !a->decl[kind]) return false;
  const VARIABLE_DECL* decl = a->decl[kind];
  int64_t position = 0;
  // The argument holds a pointer to its value, and PositionOf turns that into an index within the
  // declared array. Declarations marked as references are refused, as are values for which
  // PositionOf fails.
  if (decl->reference || !decl->PositionOf(a->value[kind], position)) return false;
  // The cast is unchecked: T must be the element type that belongs to kind, which the callers
  // ensure by passing the two together.
  view.data = static_cast<T*>(decl->storage);
  view.count = decl->count;
  view.name = decl->name;
  start = static_cast<int32_t>(position);
  return true;
}

// The kind of the array an argument designates: int, else bool, else float, else string; -1.
int PlainKindOf(const OPERATORRESULT* a)
{
  if (!a) return -1;
  // The order matters when an argument carries values of several kinds: the first kind with both a
  // value and a declaration wins.
  for (int k : {KIND_INT, KIND_BOOL, KIND_FLOAT, KIND_STRING})
    if (a->value[k] && a->decl[k]) return k;
  return -1;
}

// An argument's value as an element of a kind.
int32_t AsInt(const OPERATORRESULT& a)
{
  // The target's own kind is tried first, so no conversion happens when the argument already has
  // it. The other As functions follow the same rule, each with its own order.
  if (a.value[KIND_INT]) return a.intValue;
  if (a.value[KIND_FLOAT]) return FloatToInt(a.floatValue);
  if (a.value[KIND_BOOL]) return a.boolValue ? 1 : 0;
  if (a.value[KIND_STRING]) return StringToInt(a.stringValue);
  return a.intValue;
}
BOOLVALUE AsBool(const OPERATORRESULT& a)
{
  if (a.value[KIND_BOOL]) return a.boolValue;
  if (a.value[KIND_INT]) return IntToBool(a.intValue);
  if (a.value[KIND_FLOAT]) return FloatToBool(a.floatValue);
  if (a.value[KIND_STRING]) return StringToBool(a.stringValue);
  return a.boolValue;
}
float AsFloat(const OPERATORRESULT& a)
{
  if (a.value[KIND_FLOAT]) return a.floatValue;
  if (a.value[KIND_INT]) return IntToFloat(a.intValue);
  if (a.value[KIND_BOOL]) return a.boolValue ? 1.0f : 0.0f;
  if (a.value[KIND_STRING]) return StringToFloat(a.stringValue);
  return a.floatValue;
}
CSTRING AsString(const OPERATORRESULT& a)
{
  // A string value without text falls through to the numeric kinds and ends as an empty string if
  // there are none.
  if (a.value[KIND_STRING] && a.stringValue.GetString()) return CSTRING(a.stringValue.GetString());
  CSTRING text;
  if (a.value[KIND_INT]) text = static_cast<int>(a.intValue);
  else if (a.value[KIND_FLOAT]) text = static_cast<double>(a.floatValue);
  else if (a.value[KIND_BOOL]) text = a.boolValue ? 1 : 0;
  else text = "";
  return text;
}

// Only declared here: a T without a specialization below has no conversion and fails at link time.
// PlainStatement uses it to choose the conversion by element type.
template <class T>
T ValueAs(const OPERATORRESULT& a);
template <>
int32_t ValueAs<int32_t>(const OPERATORRESULT& a)
{
  return AsInt(a);
}
template <>
BOOLVALUE ValueAs<BOOLVALUE>(const OPERATORRESULT& a)
{
  return AsBool(a);
}
template <>
float ValueAs<float>(const OPERATORRESULT& a)
{
  return AsFloat(a);
}
template <>
CSTRING ValueAs<CSTRING>(const OPERATORRESULT& a)
{
  return AsString(a);
}

// Runs after the statement's work, so elements changed before the fault keep their new values.
void ReportArrayFault(CSCRIPT* script, const ARRAYFAULT& f)
{
  if (f.zeroDivisors > 0) AddDivideByZeroMessage(script);
  if (!f.outOfRange) return;
  ReportOrStop(kArrayIndexMessage, f.name ? f.name : "", static_cast<int>(f.index), f.count);
}

}  // namespace

// The statements that work on every plain kind, by the kind of argument 0.
template <class T>
static void PlainStatement(CGLOBALCOMMAND& c, CGLOBALCOMMAND::PLAINARRAY what, int kind, ARRAYFAULT& f)
{
  ARRAYVIEW<T> a;
  int32_t start = 0;
  if (!RangeOf(c.GetArg(0), kind, a, start)) return;
  switch (what) {
    case CGLOBALCOMMAND::PLAINARRAY::FILL: {
      const OPERATORRESULT* v = c.GetArg(1);
      // The value is converted once, before the loop over the range, and a missing value argument
      // leaves the array as it was.
      if (v) ArrayFill(a, start, ValueAs<T>(*v), c.GetArgInt(2));
      break;
    }
    case CGLOBALCOMMAND::PLAINARRAY::SET_LIST:
      for (int i = 1; i < c.GetArgCount(); ++i) {
        // Argument 1 goes to the start element: with start 3, arguments 1 and 2 fill elements 3
        // and 4. The list stops at the first element outside the array.
        const int64_t at = static_cast<int64_t>(start) + i - 1;
        if (!f.Check(a, at)) break;
        a.data[at] = ValueAs<T>(*c.GetArg(i));
      }
      break;
    case CGLOBALCOMMAND::PLAINARRAY::COPY: {
      ARRAYVIEW<T> source;
      int32_t from = 0;
      // The source must have a value of the destination's kind, as nothing converts between
      // arrays. The copy is clipped to both arrays and takes no fault record, so a count that is
      // too large is not reported.
      if (RangeOf(c.GetArg(1), kind, source, from)) ArrayCopy(a, start, source, from, c.GetArgInt(2));
      break;
    }
    case CGLOBALCOMMAND::PLAINARRAY::GATHER: {
      ARRAYVIEW<T> source;
      INTARRAYVIEW index;
      int32_t from = 0, indexStart = 0;
      // The index array is read as int whatever the kind of the other two, and the count follows
      // it as argument 3.
      if (RangeOf(c.GetArg(1), kind, source, from) && RangeOf(c.GetArg(2), KIND_INT, index, indexStart))
        ArrayGather(a, start, source, from, index, indexStart, c.GetArgInt(3), f);
      break;
    }
  }
}

int CGLOBALCOMMAND::PlainArray(PLAINARRAY what)
{
  ARRAYFAULT f;
  // Each case pairs a kind with its element type, which RangeOf's cast relies on. An argument 0
  // without a plain array changes nothing and reports nothing.
  switch (PlainKindOf(GetArg(0))) {
    case KIND_INT: PlainStatement<int32_t>(*this, what, KIND_INT, f); break;
    case KIND_BOOL: PlainStatement<BOOLVALUE>(*this, what, KIND_BOOL, f); break;
    case KIND_FLOAT: PlainStatement<float>(*this, what, KIND_FLOAT, f); break;
    case KIND_STRING: PlainStatement<CSTRING>(*this, what, KIND_STRING, f); break;
    default: break;
  }
  ReportArrayFault(script, f);
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::ArrayFill() { return PlainArray(PLAINARRAY::FILL); }
int CGLOBALCOMMAND::ArraySetList() { return PlainArray(PLAINARRAY::SET_LIST); }
int CGLOBALCOMMAND::ArrayCopy() { return PlainArray(PLAINARRAY::COPY); }
int CGLOBALCOMMAND::ArrayGather() { return PlainArray(PLAINARRAY::GATHER); }

// The queries over int arrays. Argument 0 is the start of the data array; a second int array,
// where the statement has one, is argument 1.
namespace {

// The ranges and the fault record of one query or sort. The constructor resolves argument 0 only;
// b and second mean something only after Both has returned true.
struct INTRANGES {
  INTARRAYVIEW a, b;
  int32_t start = 0, second = 0;
  bool hasA = false;
  ARRAYFAULT fault;

  explicit INTRANGES(const CGLOBALCOMMAND& c) { hasA = RangeOf(c.GetArg(0), KIND_INT, a, start); }
  bool Both(const CGLOBALCOMMAND& c) { return hasA && RangeOf(c.GetArg(1), KIND_INT, b, second); }
};

// Test, operand, op and op operand from argument first on, and for the searches the match value.
ARRAYQUERY QueryAt(const CGLOBALCOMMAND& c, int first, bool withMatch)
{
  ARRAYQUERY q;
  // With first = 1 the query takes arguments 1 to 4, plus 5 for the match, so the count follows at
  // 5 or 6. The statements with two arrays start at 2, which moves it to 6 or 7. Without a match
  // value q.match stays 0 and the update and collect functions do not read it.
  q.test = c.GetArgInt(first);
  q.operand = c.GetArgInt(first + 1);
  q.op = c.GetArgInt(first + 2);
  q.opOperand = c.GetArgInt(first + 3);
  if (withMatch) q.match = c.GetArgInt(first + 4);
  return q;
}

int IntResult(CSCRIPT* script, const INTRANGES& r, int32_t value)
{
  // The caller's query has already run to produce value, so r.fault is complete by the time it is
  // reported here.
  g_ResultQueue.staging.intValue = value;
  ReportArrayFault(script, r.fault);
  return COMMAND_DONE;
}

// The queries over two int arrays (arguments 0 and 1), the query from argument 2 on and the
// count in argument countAt; none is the int register's value when either array is missing.
using TWOARRAYQUERY = int32_t (*)(const INTARRAYVIEW&, int32_t, const INTARRAYVIEW&, int32_t, const ARRAYQUERY&,
                                  int32_t, ARRAYFAULT&);
int TwoArrayQuery(const CGLOBALCOMMAND& c, TWOARRAYQUERY run, bool withMatch, int countAt, int32_t none)
{
  INTRANGES r(c);
  const int32_t value =
      r.Both(c) ? run(r.a, r.start, r.b, r.second, QueryAt(c, 2, withMatch), c.GetArgInt(countAt), r.fault) : none;
  return IntResult(c.script, r, value);
}

}  // namespace

int CGLOBALCOMMAND::ArrayUpdateWhere()
{
  INTRANGES r(*this);
  const ARRAYQUERY q = QueryAt(*this, 1, false);
  // The :: is needed: inside the class the plain name finds the member function, which takes no
  // arguments.
  return IntResult(script, r, r.hasA ? ::ArrayUpdateWhere(r.a, r.start, q, GetArgInt(5), r.fault) : 0);
}

int CGLOBALCOMMAND::ArrayUpdateWhereIndexed() { return TwoArrayQuery(*this, ::ArrayUpdateWhereIndexed, false, 6, 0); }

int CGLOBALCOMMAND::ArrayCollectWhere() { return TwoArrayQuery(*this, ::ArrayCollectWhere, false, 6, 0); }

// The result -1 means not found, or no int array in argument 0, since 0 is a valid offset for a
// match at the start element. Argument 6 is the count and argument 7 says which match is wanted.
int CGLOBALCOMMAND::ArrayFindNth()
{
  INTRANGES r(*this);
  return IntResult(
      script, r,
      r.hasA ? ::ArrayFindNth(r.a, r.start, QueryAt(*this, 1, true), GetArgInt(6), GetArgInt(7), r.fault) : -1);
}

int CGLOBALCOMMAND::ArrayFindAll() { return TwoArrayQuery(*this, ::ArrayFindAll, true, 7, 0); }

// Uses -1 for a missing array, because 0 would read as a match at the first index element.
int CGLOBALCOMMAND::ArrayFindIndexed() { return TwoArrayQuery(*this, ::ArrayFindIndexed, true, 7, -1); }

int CGLOBALCOMMAND::ArrayCountWhere()
{
  INTRANGES r(*this);
  const ARRAYQUERY q = QueryAt(*this, 1, true);
  return IntResult(script, r, r.hasA ? ::ArrayCountWhere(r.a, r.start, q, GetArgInt(6), r.fault) : 0);
}

int CGLOBALCOMMAND::ArraySort()
{
  // The sorts give no result, so they report the fault directly and leave the int register alone.
  INTRANGES r(*this);
  if (r.hasA)
    ::ArraySort(r.a, r.start, GetArgInt(1), GetArgInt(2), GetArgInt(3), GetArgInt(4), GetArgInt(5), GetArgInt(6),
                nullptr, r.fault);
  ReportArrayFault(script, r.fault);
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::ArraySortPaired()
{
  INTRANGES r(*this);
  // Argument 1 is the paired array, so the sort's own arguments start at 2. Its start index is not
  // passed on: a sort from element 4 of the data also exchanges from element 4 of the paired
  // array.
  if (r.Both(*this))
    ::ArraySort(r.a, r.start, GetArgInt(2), GetArgInt(3), GetArgInt(4), GetArgInt(5), GetArgInt(6), GetArgInt(7), &r.b,
                r.fault);
  ReportArrayFault(script, r.fault);
  return COMMAND_DONE;
}
