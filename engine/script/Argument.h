// Expression items and command arguments of compiled statements, and their readers.
#pragma once
#include <cstdint>
#include "script/Variable.h"
#include "core/cArray.h"
#include "core/cString.h"

class CVARIABLEFRAME;
class SCRIPTREADER;

// The numeric fields of an expression item, shared by the stored item and the stack entry that
// is loaded from it.
struct OPERATORFIELDS {
  int32_t opCode = 0;
  int32_t kind = 0;
  int32_t varIndex = 0;
  int32_t dimension = 0;
  int32_t stringLength = 0;
  int32_t immInt = 0;
  BOOLVALUE immBool = 0;
  float immFloat = 0.0f;
};

// One postfix expression item: an operator (kind -1) or an operand (kinds 0-35).
struct OPERATOR : OPERATORFIELDS {
  static constexpr size_t kStoredSize = 29;  // the fixed part; a text adds its length + 1

  CSTRING text;

  // Reads one item. A negative text length, a text without its terminator, and (when checkLocals
  // is set) a local variable operand whose index lies outside the locals' table of its kind fail
  // the read.
  bool Read(SCRIPTREADER& reader, const CVARIABLEFRAME& locals, bool checkLocals = true);
};

// One command argument: an expression of its own.
struct ARGUMENT {
  int32_t itemCount = 0;
  CPOINTER<OPERATOR> items;
};

// Reads count items into a freshly allocated array of exactly count elements. A list that is
// never evaluated (a function's parameter list) is read with checkLocals false: its users skip
// what lies outside the tables themselves.
bool ReadOperatorList(SCRIPTREADER& reader, const CVARIABLEFRAME& locals, int32_t count, CPOINTER<OPERATOR>& items,
                      const char* tagFile, int tagLine, bool checkLocals = true);
// Reads one argument: its item count and its items (allocated even when there are none).
bool ReadArgument(SCRIPTREADER& reader, const CVARIABLEFRAME& locals, ARGUMENT& argument);
