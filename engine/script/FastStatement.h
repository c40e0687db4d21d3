// The run loop's direct form of the commonest statements: an assignment, arithmetic or compound
// assignment over plain int variables and immediates (also with an element of a plain int array
// read or written), the same over float variables and immediates (up to two operations), a
// condition comparing two ints, a jump, a no-op. Such a statement behaves exactly as through its command group, without the
// evaluator's operand stack; the run loop runs runs of them between its housekeeping checks.
#pragma once
#include <cstdint>
#include <vector>

class CSCRIPT;

struct FASTSTATEMENT {
  enum OP : uint8_t {
    NONE,                                          // goes through its command group
    MOVE, ADD, SUB, MUL, AND, OR, XOR, SHL, SHR,   // target := left op right
    LE, GE, LT, GT, EQ, NE,                        // next when it holds, else alternative
    GOTO,                                          // jumps and no-ops
    MOVEK, ADDK, SUBK,                             // the same with an immediate right operand
    LEK, GEK, LTK, GTK, EQK, NEK,
    ELEMENT_ARITH,                                 // target := left arith element
    ELEMENT_STORE,                                 // element := left
    FMOVE,                                         // float target := fleft
    FARITH,                                        // float target := fleft arith fright
    FARITH2,                                       // float target := (fleft arith fright) arith2 fthird
  };
  // The arithmetic of the element and float forms.
  enum ARITH : uint8_t { A_ADD, A_SUB, A_MUL, A_AND, A_OR, A_XOR, A_SHL, A_SHR };
  OP op = NONE;
  int32_t immediate = 0;       // the right operand of the K forms
  int32_t self = 0;            // the position of the statement (of an exit: where it leads)
  int32_t next = 0;            // where the run goes on (jumps already followed), as a position
  int32_t alternative = 0;     // a condition that fails goes here
  const FASTSTATEMENT* nextAt = nullptr;          // the same as entries
  const FASTSTATEMENT* alternativeAt = nullptr;
  int32_t* target = nullptr;
  const int32_t* left = nullptr;
  const int32_t* right = nullptr;
  int32_t leftValue = 0;       // other immediates live here; left or right then point at them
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
  // them; the position is left at the next statement. True when it stopped at a statement that
  // must go through its group this time (an element outside its array).
  bool Run(CSCRIPT* script, int limit) const;

private:
  void Build(CSCRIPT* script);
  // One entry per statement, then one exit per position outside the script that a jump leads to.
  std::vector<FASTSTATEMENT> m_Statements;
  int32_t m_Count = 0;
  const void* m_LocalTables = nullptr;
  const void* m_GlobalTables = nullptr;
  const void* m_LocalFloatTables = nullptr;
  const void* m_GlobalFloatTables = nullptr;
  const void* m_StatementStorage = nullptr;
};
