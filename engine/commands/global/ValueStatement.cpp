#include <cmath>
#include <cstdlib>
#include "script/ErrorReport.h"
#include "commands/global/GlobalCommand.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

const char kRandomRangeMessage[] = "引数の値が不正です Max = %d Min = %d";

namespace {

// Equality of arguments 0 and 1 by the kind of argument 0; texts without regard to case.
bool ArgsEqual(const OPERATORRESULT* a, const OPERATORRESULT* b)
{
  if (!a || !b) return false;
  if (a->value[KIND_INT] && a->intValue == b->intValue) return true;
  if (a->value[KIND_BOOL]) return a->boolValue == b->boolValue;
  if (a->value[KIND_FLOAT]) return a->floatValue == b->floatValue;
  if (a->value[KIND_STRING]) {
    const char* x = a->stringValue.GetString();
    const char* y = b->stringValue.GetString();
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

float Math(int32_t code, double x, double y)
{
  switch (code) {
    case 0x0027: return static_cast<float>(std::sin(x));
    case 0x0028: return static_cast<float>(std::cos(x));
    case 0x0029: return static_cast<float>(std::tan(x));
    case 0x002a: return static_cast<float>(std::sqrt(x));
    case 0x002b: return static_cast<float>(std::pow(x, y));
    case 0x002d: return static_cast<float>(std::fabs(x));
    case 0x002e: return static_cast<float>(std::asin(x));
    case 0x002f: return static_cast<float>(std::acos(x));
    default: return static_cast<float>(std::atan(x));
  }
}

}  // namespace

int CGLOBALCOMMAND::ValueStatement(int32_t code)
{
  RESULTSET& reg = g_ResultQueue.staging;
  switch (code) {
    case 0x0026: {
      const int32_t max = GetArgInt(0), min = GetArgInt(1);
      if (max < min) {
        if (!ReportRuntimeError(kRandomRangeMessage, max, min)) StopOnFatalError();
        return COMMAND_DONE;
      }
      // The span in 64 bits: min at the lowest and max at the highest int does not wrap.
      const int64_t span = static_cast<int64_t>(max) - min + 1;
      reg.intValue = static_cast<int32_t>(min + std::rand() % span);
      return COMMAND_DONE;
    }
    case 0x002c: {
      const int32_t v = GetArgInt(0);
      reg.intValue = v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
      return COMMAND_DONE;
    }
    case 0x0034:
    case 0x0035:
    case 0x0036: {
      if (int32_t* p = GetArgIntPtr(0)) {
        const int32_t v = GetArgInt(0), a = GetArgInt(1), b = GetArgInt(2);
        if (code == 0x0034) {
          if (v < a) *p = a;
          if (v > b) *p = b;
        } else if (code == 0x0035 ? a > v : a < v) {
          *p = a;
        }
      } else if (float* f = GetArgFloatPtr(0)) {
        const float v = GetArgFloat(0), a = GetArgFloat(1), b = GetArgFloat(2);
        if (code == 0x0034) {
          if (v < a) *f = a;
          if (v > b) *f = b;
        } else if (code == 0x0035 ? a > v : a < v) {
          *f = a;
        }
      }
      return COMMAND_DONE;
    }
    case 0x0037:
      reg.intValue = ArgsEqual(GetArg(0), GetArg(1)) ? GetArgInt(2) : GetArgInt(3);
      return COMMAND_DONE;
    case 0x0038:
      reg.boolValue = ArgsEqual(GetArg(0), GetArg(1)) ? 1 : 0;
      return COMMAND_DONE;
    case 0x0039:
      reg.floatValue = ArgsEqual(GetArg(0), GetArg(1)) ? GetArgFloat(2) : GetArgFloat(3);
      return COMMAND_DONE;
    case 0x003a: {
      const char* text = GetArgText(ArgsEqual(GetArg(0), GetArg(1)) ? 2 : 3);
      reg.stringValue = text ? text : "";
      return COMMAND_DONE;
    }
    case 0x003b:
      g_ResultQueue.Push();
      return COMMAND_DONE;
    case 0x003d: {
      reg.boolValue = 0;
      const OPERATORRESULT* a = GetArg(0);
      if (!a) return COMMAND_DONE;
      const int kind = a->value[KIND_INT] ? KIND_INT : a->value[KIND_BOOL] ? KIND_BOOL
                     : a->value[KIND_FLOAT] ? KIND_FLOAT : KIND_STRING;
      for (int i = 1; i < GetArgCount(); ++i) {
        if (SameAs(kind, a, GetArg(i))) {
          reg.boolValue = 1;
          break;
        }
      }
      return COMMAND_DONE;
    }
    default:
      reg.floatValue = Math(code, GetArgFloat(0), GetArgFloat(1));
      return COMMAND_DONE;
  }
}
