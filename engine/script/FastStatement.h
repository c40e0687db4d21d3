// The run loop's direct form of the commonest statements: an assignment, arithmetic or compound
// assignment over plain int variables and immediates, a condition comparing two of them, a
// jump, a no-op. Such a statement behaves exactly as through its command group, without the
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
  };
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
  // them; the position is left at the next statement.
  void Run(CSCRIPT* script, int limit) const;

private:
  void Build(CSCRIPT* script);
  // One entry per statement, then one exit per position outside the script that a jump leads to.
  std::vector<FASTSTATEMENT> m_Statements;
  int32_t m_Count = 0;
  const void* m_LocalTables = nullptr;
  const void* m_GlobalTables = nullptr;
  const void* m_StatementStorage = nullptr;
};
