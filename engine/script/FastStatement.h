// The run loop's direct form of the commonest statements, run without the command groups and the
// evaluator's operand stack: assignments, arithmetic, compound assignments and conditions over
// plain int variables and immediates (also with an element of a plain int array), the same over
// floats, jumps and no-ops; pushing the result registers, int arithmetic on the int register, a
// test of the text register against a literal, a return of an int expression, a call with int
// arguments (run in place when the callee's statements are direct too), and the statements their
// group's table marks quick. Also the direct form of command arguments. Each behaves exactly as
// through its group; the run loop runs runs of them between its housekeeping checks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/cString.h"
#include "script/Variable.h"

class CSCRIPT;
struct OPERATOR;
struct OPERATORRESULT;
struct VARIABLE_DECL;

// An int expression of plain int variables, int immediates and int arithmetic that can neither
// fail nor report (a division or remainder only by a non-zero immediate), computed as the
// evaluator computes it, on a few registers of its own.
class CDIRECTINT {
public:
  static constexpr int kItems = 9;

  // False when the items are anything else, or not one well-formed expression.
  bool Build(CSCRIPT* script, const OPERATOR* items, int n);
  inline int32_t Run() const;
  // The declaration the first item names (which the evaluator's result keeps), null for an immediate.
  VARIABLE_DECL* FirstDecl() const { return m_Items[0].decl; }
  bool IsSingleVariable() const { return m_Count == 1 && m_Items[0].decl; }

private:
  enum SHAPE : uint8_t { ONE, PAIR, CHAIN, WALK };  // a, a b op, a b op c op, anything else
  int32_t RunItems() const;

private:
  enum STEP : uint8_t { VARIABLE, IMMEDIATE, ADD, SUB, MUL, DIV, REM, AND, OR, XOR, SHL, SHR };
  struct ITEM {
    STEP step = IMMEDIATE;
    int32_t immediate = 0;
    VARIABLE_DECL* decl = nullptr;
  };
  static int32_t Value(const ITEM& item)
  {
    return item.decl ? *static_cast<const int32_t*>(item.decl->storage) : item.immediate;
  }
  static int32_t Apply(STEP step, int32_t a, int32_t b);

  ITEM m_Items[kItems];
  int m_Count = 0;
  SHAPE m_Shape = WALK;
};

inline int32_t CDIRECTINT::Apply(STEP step, int32_t a, int32_t b)
{
  // As the operators compute: ints wrap, shifts take the low five bits, a division by -1 negates.
  const uint32_t x = static_cast<uint32_t>(a), y = static_cast<uint32_t>(b);
  switch (step) {
    case ADD: return static_cast<int32_t>(x + y);
    case SUB: return static_cast<int32_t>(x - y);
    case MUL: return static_cast<int32_t>(x * y);
    case DIV: return b == -1 ? static_cast<int32_t>(0u - x) : a / b;
    case REM: return b == -1 ? 0 : a % b;
    case AND: return a & b;
    case OR: return a | b;
    case XOR: return a ^ b;
    case SHL: return static_cast<int32_t>(x << (b & 31));
    default: return a >> (b & 31);
  }
}

inline int32_t CDIRECTINT::Run() const
{
  // The common shapes without the walk.
  switch (m_Shape) {
    case ONE: return Value(m_Items[0]);
    case PAIR: return Apply(m_Items[2].step, Value(m_Items[0]), Value(m_Items[1]));
    case CHAIN:
      return Apply(m_Items[4].step, Apply(m_Items[2].step, Value(m_Items[0]), Value(m_Items[1])), Value(m_Items[3]));
    default: return RunItems();
  }
}

// The direct form of one command argument: what the evaluator would leave in its evaluated
// argument, for the forms that need no operand stack.
struct DIRECTARGUMENT {
  enum FORM : uint8_t { GENERAL, INT, FLOAT, TEXT, BOOL };
  FORM form = GENERAL;
  CDIRECTINT expression;          // INT
  VARIABLE_DECL* decl = nullptr;  // FLOAT from a variable
  float floatValue = 0.0f;        // FLOAT immediate
  BOOLVALUE boolValue = 0;        // BOOL immediate
  const CSTRING* text = nullptr;  // TEXT: the literal's own text, null for one of no length

  bool Build(CSCRIPT* script, const OPERATOR* items, int n);
  // Fills a reset evaluated argument.
  void Run(OPERATORRESULT& result) const;
};

struct SCRIPT;

struct FASTSTATEMENT {
  enum OP : uint8_t {
    NONE,  // goes through its command group
    MOVE,
    ADD,
    SUB,
    MUL,
    AND,
    OR,
    XOR,
    SHL,
    SHR,  // target := left op right
    LE,
    GE,
    LT,
    GT,
    EQ,
    NE,    // next when it holds, else alternative
    GOTO,  // jumps and no-ops
    MOVEK,
    ADDK,
    SUBK,  // the same with an immediate right operand
    LEK,
    GEK,
    LTK,
    GTK,
    EQK,
    NEK,
    ELEMENT_ARITH,  // target := left arith element
    ELEMENT_STORE,  // element := left
    FMOVE,          // float target := fleft
    FARITH,         // float target := fleft arith fright
    FARITH2,        // float target := (fleft arith fright) arith2 fthird
    PUSH,           // the result registers into the queue
    RESULT_ARITH,   // target := left arith the int register taken
    TEXT_TEST,      // the text register taken equal (or not) to a literal
    RETURN,         // the script returns (with an int expression)
    CALL,           // calls a script with int parameters
    QUICK,          // a quick statement of its group, run in line
  };
  // The arithmetic of the element and float forms.
  enum ARITH : uint8_t { A_ADD, A_SUB, A_MUL, A_AND, A_OR, A_XOR, A_SHL, A_SHR };
  OP op = NONE;
  int32_t immediate = 0;                  // the right operand of the K forms
  int32_t self = 0;                       // the position of the statement (of an exit: where it leads)
  int32_t next = 0;                       // where the run goes on (jumps already followed), as a position
  int32_t alternative = 0;                // a condition that fails goes here
  const FASTSTATEMENT* nextAt = nullptr;  // the same as entries
  const FASTSTATEMENT* alternativeAt = nullptr;
  int32_t* target = nullptr;
  const int32_t* left = nullptr;
  const int32_t* right = nullptr;
  int32_t leftValue = 0;  // other immediates live here; left or right then point at them
  int32_t rightValue = 0;
  ARITH arith = A_ADD;
  ARITH arith2 = A_ADD;
  // An element of a one-dimension walk of a plain int array: base[index * stride], when that lies
  // inside its count; outside it the statement goes through its group (which reports it).
  int32_t* elementBase = nullptr;
  const int32_t* elementIndex = nullptr;
  int32_t elementIndexValue = 0;
  int32_t elementStride = 0;
  int32_t elementCount = 0;
  float* ftarget = nullptr;
  const float* fleft = nullptr;
  const float* fright = nullptr;
  const float* fthird = nullptr;
  float fleftValue = 0.0f;
  float frightValue = 0.0f;
  float fthirdValue = 0.0f;
  bool equal = true;            // TEXT_TEST: equality holds (else inequality)
  int32_t site = -1;            // RETURN, CALL, TEXT_TEST: the entry of their side table
  SCRIPT* statement = nullptr;  // QUICK: the statement its group runs
};

class CFASTSTATEMENTS {
public:
  // The direct forms of the script's statements, built (again) when the script's variables or
  // statements were built anew since.
  static CFASTSTATEMENTS* For(CSCRIPT* script);

  bool IsDirect(int32_t position) const
  {
    return position >= 0 && position < m_Count && m_Statements[position].op != FASTSTATEMENT::NONE;
  }

  // Runs statements from the script's position while they have a direct form, at most limit of
  // them; the position is left at the next statement. COMMAND_DONE when the run loop goes on
  // from there; COMMAND_AGAIN when it stopped at a statement that must go through its group this
  // time (an element outside its array, a callee not loaded yet); COMMAND_END, COMMAND_STOP or
  // COMMAND_SWITCH when the script ends so.
  int Run(CSCRIPT* script, int limit) const;

  // Fills evaluated argument i of the statement at the position when it has a direct form;
  // false when the evaluator must compute it.
  bool RunArgument(int32_t position, int i, OPERATORRESULT& result) const;

  // Whether the pointers into the script's variables and statements still hold.
  bool IsCurrent(const CSCRIPT* script) const;

private:
  // A call's callee, named in lower case, and its arguments after the name.
  struct CALLSITE {
    std::string name;
    CDIRECTINT start;
    std::vector<CDIRECTINT> arguments;
    mutable CSCRIPT* callee = nullptr;  // found under the script list's generation
    mutable uint64_t generation = 0;
  };
  // Where the int parameters of this script, as a callee, are stored; null entries are skipped.
  struct PARAMETERS {
    bool direct = false;
    std::vector<int32_t*> targets;
  };

  void Build(CSCRIPT* script);
  FASTSTATEMENT TranslateCommand(CSCRIPT* script, const SCRIPT& s, FASTSTATEMENT f);
  void BuildArguments(CSCRIPT* script);
  void BuildParameters(CSCRIPT* script);
  int RunWithin(CSCRIPT* script, int& budget) const;
  // The direct return a run from the position meets first (past a no-op), null for anything else.
  const FASTSTATEMENT* ReturnAt(int32_t position) const;
  static void SetReturnRegisters(int32_t value);
  // generalRan: statements went through their groups on the way (the callee ran in the run loop).
  int Call(CSCRIPT* script, const FASTSTATEMENT& f, int& budget, bool& generalRan) const;

  std::vector<CALLSITE> m_Calls;
  std::vector<CDIRECTINT> m_Returns;
  std::vector<const CSTRING*> m_Literals;
  const CSTRING m_NoText;  // a literal of no length
  PARAMETERS m_Parameters;
  std::vector<DIRECTARGUMENT> m_Arguments;
  std::vector<int32_t> m_ArgumentFirst;  // per statement: its first entry of m_Arguments, -1 for none
  // One entry per statement, then one exit per position outside the script that a jump leads to.
  std::vector<FASTSTATEMENT> m_Statements;
  int32_t m_Count = 0;
  const void* m_LocalTables = nullptr;
  const void* m_GlobalTables = nullptr;
  const void* m_LocalFloatTables = nullptr;
  const void* m_GlobalFloatTables = nullptr;
  const void* m_StatementStorage = nullptr;
};
