/*
 * Executes small register programs over int arrays. A program is an instruction list plus pointer
 * slots, registers and a flag; Run walks the list once per cycle, and ExecuteInstruction turns
 * operand numbers into addresses through Resolve, so results land directly in the bound arrays.
 * Return codes steer Run, while a SLOTFAULT carries the reason when a run breaks off. Registers
 * and the flag carry over from one run to the next.
 */
#include "commands/global/OperatorSlot.h"
#include <climits>

COPERATORSLOTLIST g_OperatorSlotLists[kOperatorSlotLists];

// Leaves the instruction list alone; emptying it takes a separate Clear.
void COPERATORSLOTLIST::Reset()
{
  resultMode = -1;
  flag = 0;
  for (POINTERSLOT& p : pointers) p = POINTERSLOT();
  for (int32_t& r : registers) r = 0;
}

void COPERATORSLOTLIST::AddInstruction(int32_t destination, int32_t left, int32_t operation, int32_t right)
{
  AddTail(COPERATORSLOT{destination, left, operation, right});
}

bool COPERATORSLOTLIST::BindArray(int slot, const INTARRAYVIEW& array, int32_t start, int32_t stepMode)
{
  // Slots count from 1, so slot 3 is pointers[2]. The start element is not compared with the array
  // here; Run checks positions as a cycle begins.
  if (slot < 1 || slot > kPointers) return false;
  POINTERSLOT& p = pointers[slot - 1];
  p.array = array;
  p.current = p.start = start;
  p.stepMode = stepMode;
  return true;
}

void COPERATORSLOTLIST::SetRegister(int32_t operand, int32_t value)
{
  if (operand >= OPERAND_FIRST_REGISTER && operand < OPERAND_FIRST_REGISTER + kRegisters)
    registers[operand - OPERAND_FIRST_REGISTER] = value;
  else if (operand == OPERAND_FLAG) flag = value;
}

int32_t* COPERATORSLOTLIST::Resolve(int32_t operand, SLOTFAULT& fault)
{
  // Operand 12 is registers[3], since 12 - 9 = 3.
  if (operand >= OPERAND_FIRST_REGISTER && operand < OPERAND_FIRST_REGISTER + kRegisters)
    return &registers[operand - OPERAND_FIRST_REGISTER];
  // An instruction may overwrite the cycle index, but Run counts in its own variable and sets the
  // index again in the next cycle, so the number of cycles stays the same.
  if (operand == OPERAND_CYCLE) return &cycleIndex;
  if (operand == OPERAND_FLAG) return &flag;
  // Set before the outcome is known. They stay set when a pointer resolves well, so only the code
  // tells whether there was a fault.
  fault.instruction = m_Instruction;
  fault.operand = operand;
  if (operand >= OPERAND_FIRST_POINTER && operand < OPERAND_FIRST_POINTER + kPointers) {
    const POINTERSLOT& p = pointers[operand - OPERAND_FIRST_POINTER];
    if (p.array.data) {
      if (p.array.Contains(p.current)) return &p.array.data[p.current];
      fault.code = SLOTFAULT::OUT_OF_RANGE;
      fault.name = p.array.name;
      fault.index = p.current;
      fault.count = p.array.count;
      return nullptr;
    }
  }
  fault.code = SLOTFAULT::NO_VALUE;
  return nullptr;
}

namespace {

bool Compare(int op, int32_t l, int32_t r)
{
  switch (op) {
    case SLOTOP_EQUAL: return l == r;
    case SLOTOP_NOT_EQUAL: return l != r;
    case SLOTOP_GREATER_EQUAL: return l >= r;
    case SLOTOP_LESS_EQUAL: return l <= r;
    case SLOTOP_GREATER: return l > r;
    case SLOTOP_LESS: return l < r;
    case SLOTOP_ANY_BITS: return (l & r) != 0;
    default: return (l & r) == 0;
  }
}

bool DesignatesSomething(int32_t operand) { return operand >= 1 && operand <= COPERATORSLOTLIST::OPERAND_FLAG; }

}  // namespace

int COPERATORSLOTLIST::ExecuteInstruction(const COPERATORSLOT& slot, SLOTFAULT& fault)
{
  const int32_t op = slot.operation;
  if (op == SLOTOP_STOP) return -1;
  // Decided before any operand is resolved, so an unknown operation cannot fault, whatever its
  // operands are.
  if (op < 0 || op > SLOTOP_LAST) return 1;
  if (op == SLOTOP_POINT) {
    const int32_t d = slot.destination, l = slot.left;
    if (d < 1 || d > kPointers || l < 1 || l > kPointers) {
      fault.code = SLOTFAULT::BAD_POINTER_SLOT;
      fault.instruction = m_Instruction;
      fault.operand = d < 1 || d > kPointers ? d : l;
      return -2;
    }
    const POINTERSLOT& from = pointers[l - 1];
    if (!from.array.data) {
      fault.code = SLOTFAULT::NO_VALUE;
      fault.instruction = m_Instruction;
      fault.operand = l;
      return -2;
    }
    const int32_t* r = Resolve(slot.right, fault);
    if (!r) return -2;
    POINTERSLOT& to = pointers[d - 1];
    // With L at element 4 and a right value of 3, slot D goes to element 7. The new position is
    // first checked when the slot is next used or the next cycle begins.
    const int64_t target = from.current + *r;
    to.array = from.array;
    to.current = target;
    return 1;
  }
  int32_t* l = Resolve(slot.left, fault);
  if (!l) return -2;
  if (op == SLOTOP_MOVE) {
    int32_t* d = Resolve(slot.destination, fault);
    if (!d) return -2;
    *d = *l;
    return 1;
  }
  int32_t* r = Resolve(slot.right, fault);
  if (!r) return -2;
  if (op <= SLOTOP_NO_BITS) {
    const bool holds = Compare(op, *l, *r);
    // With destination 0 the test is a filter, and a failure makes Run skip the rest of the cycle.
    // A destination from 1 to 26 receives the 0 instead, and the cycle goes on.
    if (!DesignatesSomething(slot.destination)) return holds ? 1 : 0;
    int32_t* d = Resolve(slot.destination, fault);
    if (!d) return -2;
    *d = holds ? 1 : 0;
    return 1;
  }
  if (op == SLOTOP_EXCHANGE) {
    const int32_t t = *l;
    *l = *r;
    *r = t;
    return 1;
  }
  int32_t* d = Resolve(slot.destination, fault);
  if (!d) return -2;
  // Unsigned arithmetic wraps where signed overflow would be undefined: 2147483647 + 1 gives
  // -2147483648.
  const uint32_t ul = static_cast<uint32_t>(*l), ur = static_cast<uint32_t>(*r);
  switch (op) {
    case SLOTOP_AND: *d = *l & *r; break;
    case SLOTOP_OR: *d = *l | *r; break;
    case SLOTOP_XOR: *d = *l ^ *r; break;
    case SLOTOP_ADD: *d = static_cast<int32_t>(ul + ur); break;
    case SLOTOP_SUBTRACT: *d = static_cast<int32_t>(ul - ur); break;
    case SLOTOP_MULTIPLY: *d = static_cast<int32_t>(ul * ur); break;
    case SLOTOP_DIVIDE:
    case SLOTOP_REMAINDER:
      if (*r == 0) {
        fault.code = SLOTFAULT::ZERO_DIVISOR;
        fault.instruction = m_Instruction;
        fault.operand = slot.right;
        return -2;
      }
      // The remainder needs the special case too: INT_MIN % -1 is as undefined as the division,
      // and any remainder by -1 is 0.
      if (*r == -1) *d = op == SLOTOP_DIVIDE ? static_cast<int32_t>(0u - ul) : 0;  // INT_MIN / -1 wraps
      else *d = op == SLOTOP_DIVIDE ? *l / *r : *l % *r;
      break;
  }
  return 1;
}

void COPERATORSLOTLIST::StepPointers(int32_t p, int32_t q)
{
  for (POINTERSLOT& s : pointers) {
    // Odd modes step forward and even modes back. Mode -1 matches none of the pairs Run passes, so
    // such a slot stays put.
    if (!s.array.data || (s.stepMode != p && s.stepMode != q)) continue;
    s.current += (s.stepMode & 1) ? 1 : -1;
  }
}

void COPERATORSLOTLIST::RewindPointers()
{
  for (POINTERSLOT& s : pointers) s.current = s.start;
}

bool COPERATORSLOTLIST::CheckPointers(SLOTFAULT& fault)
{
  // Covers bound slots that no instruction uses. In a 10-element array, mode 1 from element 0
  // allows ten cycles: the last step to 10 is rewound before a check, while an eleventh cycle
  // would fault.
  for (const POINTERSLOT& s : pointers) {
    if (!s.array.data || s.array.Contains(s.current)) continue;
    fault.code = SLOTFAULT::OUT_OF_RANGE;
    fault.name = s.array.name;
    fault.index = s.current;
    fault.count = s.array.count;
    return false;
  }
  return true;
}

int32_t COPERATORSLOTLIST::Run(int32_t cycles, SLOTFAULT& fault, bool (*stopRequested)())
{
  fault = SLOTFAULT();
  int32_t successes;
  for (;;) {
    successes = 0;
    for (int32_t r = 0; r < cycles; ++r) {
      cycleIndex = r;
      StepPointers(3, 4);
      if (!CheckPointers(fault)) return -1;
      bool passed = true;
      m_Instruction = 0;
      for (const COPERATORSLOT& slot : GetList()) {
        const int x = ExecuteInstruction(slot, fault);
        if (x == -2) return -1;
        if (x == -1) {
          RewindPointers();
          // The cycle that stops is not counted as a success.
          return resultMode == 0 ? r : successes;
        }
        if (x == 0) {
          passed = false;
          break;
        }
        ++m_Instruction;
      }
      if (passed) {
        // Modes 5 and 6 move only after a cycle that passed, which suits an output pointer; modes
        // 1 and 2 below also move after a failed test.
        StepPointers(5, 6);
        ++successes;
      }
      StepPointers(1, 2);
    }
    RewindPointers();
    // Successes are counted afresh in each pass, so a repeated run returns the count of its last
    // pass only.
    if (flag == 0 || successes == 0) break;
    if (stopRequested && stopRequested()) break;
  }
  return resultMode == 0 ? -1 : successes;
}
