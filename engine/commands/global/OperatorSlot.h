// Operator-slot programs: small register programs over int arrays that run a number of cycles
// without executing script statements. Every operand is resolved, and every pointer checked
// against its array, at each use.
#pragma once
#include <cstdint>
#include "commands/global/ArrayRange.h"
#include "core/cList.h"

// The operations of an instruction. The tests (SLOTOP_EQUAL to SLOTOP_NO_BITS) store 1 or 0 in
// the destination, or, without one, end the cycle when they fail. Any other number does nothing.
enum SLOTOPERATION : int32_t {
  SLOTOP_EQUAL = 0,
  SLOTOP_NOT_EQUAL = 1,
  SLOTOP_GREATER_EQUAL = 2,
  SLOTOP_LESS_EQUAL = 3,
  SLOTOP_GREATER = 4,
  SLOTOP_LESS = 5,
  SLOTOP_ANY_BITS = 6,  // (L AND R) not 0
  SLOTOP_NO_BITS = 7,   // (L AND R) is 0
  SLOTOP_AND = 8,
  SLOTOP_OR = 9,
  SLOTOP_XOR = 10,
  SLOTOP_EXCHANGE = 11,  // L and R change values
  SLOTOP_MOVE = 12,      // D := L
  SLOTOP_ADD = 13,
  SLOTOP_SUBTRACT = 14,
  SLOTOP_MULTIPLY = 15,
  SLOTOP_DIVIDE = 16,
  SLOTOP_REMAINDER = 17,
  SLOTOP_STOP = 18,   // ends the run
  SLOTOP_POINT = 19,  // pointer slot D := L's element moved by R
  SLOTOP_LAST = SLOTOP_POINT,
};

// One instruction.
struct COPERATORSLOT {
  int32_t destination;
  int32_t left;
  int32_t operation;
  int32_t right;
};

// Why a run stopped early; none when it ended normally.
struct SLOTFAULT {
  enum CODE {
    NONE = 0,
    OUT_OF_RANGE,      // a pointer outside its array: name, index, count
    NO_VALUE,          // an operand that designates nothing (or an unbound pointer slot)
    BAD_POINTER_SLOT,  // SLOTOP_POINT with a destination or left operand outside 1-8
    ZERO_DIVISOR,      // SLOTOP_DIVIDE or SLOTOP_REMAINDER by zero
  };
  CODE code = NONE;
  int instruction = 0;  // 0-based position of the instruction in the program
  int32_t operand = 0;  // the operand number concerned
  const char* name = "";
  int64_t index = 0;
  int32_t count = 0;
};

class COPERATORSLOTLIST : public CLISTTEMPLATE<COPERATORSLOT> {
public:
  static constexpr int kRegisters = 16;
  static constexpr int kPointers = 8;
  enum : int32_t {
    OPERAND_FIRST_POINTER = 1,
    OPERAND_FIRST_REGISTER = 9,
    OPERAND_CYCLE = 25,
    OPERAND_FLAG = 26,
  };

  COPERATORSLOTLIST() { Reset(); }

  // Unbinds every pointer slot, clears registers and flag, result mode -1; the cycle index stays.
  void Reset();
  void AddInstruction(int32_t destination, int32_t left, int32_t operation, int32_t right);
  // Slot 1-8 points at element start of the array and starts there again after every pass.
  bool BindArray(int slot, const INTARRAYVIEW& array, int32_t start, int32_t stepMode);
  // Operands 9-24 (registers) and 26 (the flag); others are ignored.
  void SetRegister(int32_t operand, int32_t value);

  // Runs the cycles (see the statement description): the number of cycles in which every
  // instruction passed, or -1 in result mode 0. A set flag repeats the run while cycles pass;
  // stopRequested, when given, is asked before each repeat and ends the repetition when true.
  // A fault ends the run at once with -1 and the fault filled in.
  int32_t Run(int32_t cycles, SLOTFAULT& fault, bool (*stopRequested)() = nullptr);

  int32_t registers[kRegisters];
  struct POINTERSLOT {
    INTARRAYVIEW array;   // data null: unbound
    int64_t current = 0;  // element index now
    int64_t start = 0;
    int32_t stepMode = -1;
  } pointers[kPointers];
  int32_t resultMode = -1;
  int32_t cycleIndex = 0;
  int32_t flag = 0;

private:
  // The int an operand designates; null with the fault filled when it designates nothing or
  // lies outside its array.
  int32_t* Resolve(int32_t operand, SLOTFAULT& fault);
  // 1 passed or done, 0 a test failed, -1 stop the run, -2 a fault.
  int ExecuteInstruction(const COPERATORSLOT& slot, SLOTFAULT& fault);
  void StepPointers(int32_t p, int32_t q);
  bool CheckPointers(SLOTFAULT& fault);
  void RewindPointers();
  int m_Instruction = 0;
};

// The 256 programs of the running game; they live as long as the program.
constexpr int kOperatorSlotLists = 256;
extern COPERATORSLOTLIST g_OperatorSlotLists[kOperatorSlotLists];
