// The operator codes of compiled expressions and their application to the operand stack's
// entries; what each code does for each pair of value kinds is in the OPERAND operators.
#pragma once
#include <cstdint>

struct OPERAND;
class CSTRING;

// Whether two texts are equal as the equality operators compare them: by the left text's
// comparison, no text counting as the text of no length (a literal "" is stored as no text).
bool TextsEqual(const CSTRING& left, const CSTRING& right);

enum OPERATORCODE : int32_t {
  OP_END = -1,  // the end step of a list that ends with an operand
  OP_SUBSCRIPT = 0,
  OP_SUBSCRIPT_POSITION = 1,
  OP_SHIFT_LEFT_ASSIGN = 2,
  OP_SHIFT_RIGHT_ASSIGN = 3,
  OP_ADD_ASSIGN = 4,
  OP_SUBTRACT_ASSIGN = 5,
  OP_MULTIPLY_ASSIGN = 6,
  OP_DIVIDE_ASSIGN = 7,
  OP_REMAINDER_ASSIGN = 8,
  OP_AND_ASSIGN = 9,
  OP_OR_ASSIGN = 10,
  OP_XOR_ASSIGN = 11,
  OP_ASSIGN = 12,
  OP_LESS_EQUAL = 13,
  OP_GREATER_EQUAL = 14,
  OP_LESS = 15,
  OP_GREATER = 16,
  OP_EQUAL = 17,
  OP_NOT_EQUAL = 18,
  OP_LOGICAL_AND = 19,
  OP_LOGICAL_OR = 20,
  OP_INCREMENT = 21,
  OP_DECREMENT = 22,
  OP_SHIFT_LEFT = 23,
  OP_SHIFT_RIGHT = 24,
  OP_ADD = 25,
  OP_SUBTRACT = 26,
  OP_MULTIPLY = 27,
  OP_DIVIDE = 28,
  OP_REMAINDER = 29,
  OP_AND = 30,
  OP_OR = 31,
  OP_XOR = 32,
  OP_LOGICAL_NOT = 33,
  OP_BIND_REFERENCE = 34,
  OP_STEP_FORWARD = 35,
  OP_STEP_BACK = 36,
  OP_STEP_FORWARD_ONE = 37,
  OP_STEP_BACK_ONE = 38,
  OP_LAST = OP_STEP_BACK_ONE,
};

// Codes that take one operand (the top entry).
bool IsOneOperandCode(int32_t code);
// Whether the stack shrinks by one entry after the code.
bool PopsAfter(int32_t code);

// Applies code (OP_END .. OP_LAST) to the left entry and the right one (null for one-operand
// codes). 1, or -1 when a division met a zero divisor ("Divide by Zero" for the debugger).
// The remainder by zero of OP_REMAINDER is a fatal "Integer Divide by Zero".
int ApplyOperator(int32_t code, OPERAND& left, OPERAND* right);

// Two's-complement 32-bit arithmetic without undefined behaviour: wrapping sums and products,
// INT_MIN / -1 = INT_MIN and INT_MIN % -1 = 0, shift counts taken modulo 32.
int32_t WrapAdd(int32_t a, int32_t b);
int32_t WrapSubtract(int32_t a, int32_t b);
int32_t WrapMultiply(int32_t a, int32_t b);
int32_t WrapDivide(int32_t a, int32_t b);     // b != 0
int32_t WrapRemainder(int32_t a, int32_t b);  // b != 0; the sign follows a
int32_t ShiftLeft(int32_t a, int32_t count);
int32_t ShiftRightArithmetic(int32_t a, int32_t count);

extern const char kIntegerDivideByZeroMessage[];  // "Integer Divide by Zero"
extern const char kDivideByZeroMessage[];         // "Divide by Zero"
