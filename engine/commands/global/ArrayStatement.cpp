#include "commands/global/ArrayRange.h"
#include "script/ErrorReport.h"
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
  if (decl->reference || !decl->PositionOf(a->value[kind], position)) return false;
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
  for (int k : {KIND_INT, KIND_BOOL, KIND_FLOAT, KIND_STRING})
    if (a->value[k] && a->decl[k]) return k;
  return -1;
}

// An argument's value as an element of a kind.
int32_t AsInt(const OPERATORRESULT& a)
{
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
  if (a.value[KIND_STRING] && a.stringValue.GetString()) return CSTRING(a.stringValue.GetString());
  CSTRING text;
  if (a.value[KIND_INT]) text = static_cast<int>(a.intValue);
  else if (a.value[KIND_FLOAT]) text = static_cast<double>(a.floatValue);
  else if (a.value[KIND_BOOL]) text = a.boolValue ? 1 : 0;
  else text = "";
  return text;
}

template <class T> T ValueAs(const OPERATORRESULT& a);
template <> int32_t ValueAs<int32_t>(const OPERATORRESULT& a) { return AsInt(a); }
template <> BOOLVALUE ValueAs<BOOLVALUE>(const OPERATORRESULT& a) { return AsBool(a); }
template <> float ValueAs<float>(const OPERATORRESULT& a) { return AsFloat(a); }
template <> CSTRING ValueAs<CSTRING>(const OPERATORRESULT& a) { return AsString(a); }

void ReportFault(CSCRIPT* script, const ARRAYFAULT& f)
{
  if (f.zeroDivisors > 0) AddDivideByZeroMessage(script);
  if (!f.outOfRange) return;
  if (!ReportRuntimeError(kArrayIndexMessage, f.name ? f.name : "", static_cast<int>(f.index), f.count))
    StopOnFatalError();
}

}  // namespace

// The statements that work on every plain kind, by the kind of argument 0.
template <class T>
static void PlainStatement(CGLOBALCOMMAND& c, int32_t code, int kind, ARRAYFAULT& f)
{
  ARRAYVIEW<T> a;
  int32_t start = 0;
  if (!RangeOf(c.GetArg(0), kind, a, start)) return;
  switch (code) {
    case 0x0031: {
      const OPERATORRESULT* v = c.GetArg(1);
      if (v) ArrayFill(a, start, ValueAs<T>(*v), c.GetArgInt(2));
      break;
    }
    case 0x0032:
      for (int i = 1; i < c.GetArgCount(); ++i) {
        const int64_t at = static_cast<int64_t>(start) + i - 1;
        if (!f.Check(a, at)) break;
        a.data[at] = ValueAs<T>(*c.GetArg(i));
      }
      break;
    case 0x0033: {
      ARRAYVIEW<T> source;
      int32_t from = 0;
      if (RangeOf(c.GetArg(1), kind, source, from)) ArrayCopy(a, start, source, from, c.GetArgInt(2));
      break;
    }
    case 0x0047: {
      ARRAYVIEW<T> source;
      INTARRAYVIEW index;
      int32_t from = 0, indexStart = 0;
      if (RangeOf(c.GetArg(1), kind, source, from) && RangeOf(c.GetArg(2), KIND_INT, index, indexStart))
        ArrayGather(a, start, source, from, index, indexStart, c.GetArgInt(3), f);
      break;
    }
  }
}

int CGLOBALCOMMAND::ArrayStatement(int32_t code)
{
  ARRAYFAULT f;
  RESULTSET& reg = g_ResultQueue.staging;
  if (code <= 0x0033 || code == 0x0047) {
    switch (PlainKindOf(GetArg(0))) {
      case KIND_INT: PlainStatement<int32_t>(*this, code, KIND_INT, f); break;
      case KIND_BOOL: PlainStatement<BOOLVALUE>(*this, code, KIND_BOOL, f); break;
      case KIND_FLOAT: PlainStatement<float>(*this, code, KIND_FLOAT, f); break;
      case KIND_STRING: PlainStatement<CSTRING>(*this, code, KIND_STRING, f); break;
      default: break;
    }
    ReportFault(script, f);
    return COMMAND_DONE;
  }

  INTARRAYVIEW a, b;
  int32_t start = 0, second = 0;
  const bool hasA = RangeOf(GetArg(0), KIND_INT, a, start);
  // Query arguments: test, operand, op, op operand, and for the searches the match value.
  auto query = [this](int first, bool withMatch) {
    ARRAYQUERY q;
    q.test = GetArgInt(first);
    q.operand = GetArgInt(first + 1);
    q.op = GetArgInt(first + 2);
    q.opOperand = GetArgInt(first + 3);
    if (withMatch) q.match = GetArgInt(first + 4);
    return q;
  };
  switch (code) {
    case 0x003e:
      reg.intValue = hasA ? ArrayUpdateWhere(a, start, query(1, false), GetArgInt(5), f) : 0;
      break;
    case 0x003f:
      reg.intValue = hasA && RangeOf(GetArg(1), KIND_INT, b, second)
                         ? ArrayUpdateWhereIndexed(a, start, b, second, query(2, false), GetArgInt(6), f) : 0;
      break;
    case 0x0040:
      reg.intValue = hasA && RangeOf(GetArg(1), KIND_INT, b, second)
                         ? ArrayCollectWhere(a, start, b, second, query(2, false), GetArgInt(6), f) : 0;
      break;
    case 0x0041:
      reg.intValue = hasA ? ArrayFindNth(a, start, query(1, true), GetArgInt(6), GetArgInt(7), f) : -1;
      break;
    case 0x0042:
      reg.intValue = hasA && RangeOf(GetArg(1), KIND_INT, b, second)
                         ? ArrayFindAll(a, start, b, second, query(2, true), GetArgInt(7), f) : 0;
      break;
    case 0x0043:
      reg.intValue = hasA && RangeOf(GetArg(1), KIND_INT, b, second)
                         ? ArrayFindIndexed(a, start, b, second, query(2, true), GetArgInt(7), f) : -1;
      break;
    case 0x0044:
      reg.intValue = hasA ? ArrayCountWhere(a, start, query(1, true), GetArgInt(6), f) : 0;
      break;
    case 0x0045:
      if (hasA)
        ArraySort(a, start, GetArgInt(1), GetArgInt(2), GetArgInt(3), GetArgInt(4), GetArgInt(5), GetArgInt(6), nullptr, f);
      break;
    case 0x0046:
      if (hasA && RangeOf(GetArg(1), KIND_INT, b, second))
        ArraySort(a, start, GetArgInt(2), GetArgInt(3), GetArgInt(4), GetArgInt(5), GetArgInt(6), GetArgInt(7), &b, f);
      break;
  }
  ReportFault(script, f);
  return COMMAND_DONE;
}
