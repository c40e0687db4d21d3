/*
 * Turns the statements of a script into a table of small direct operations and runs them without
 * the general operand stack. Build translates each statement: int and float assignments,
 * comparisons, jumps, calls, returns and quick commands get a form whose pointers lead straight
 * into variable storage, and the rest stay NONE and go back to the run loop. RunWithin then hops
 * from entry to entry until its budget is spent or a statement needs its command group. The table
 * hangs on the script as its run cache, and For must be asked for it, because it rebuilds the
 * table when the declaration tables or statements have moved. Arguments and call parameters have
 * direct forms of their own, built in the same pass.
 */
#include "script/FastStatement.h"
#include <cstring>
#include "script/CommandTable.h"
#include "script/GlobalCodes.h"
#include "game/Environment.h"
#include "script/CallStack.h"
#include "script/Command.h"
#include "script/Operator.h"
#include "script/ResultQueue.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "core/cTextUtil.h"

namespace {

// The declaration of a plain (not reference) variable of the kind (int or float) an operand item
// names, null for anything else.
VARIABLE_DECL* PlainDecl(CSCRIPT* script, const OPERATOR& item, int kind)
{
  // The kind may be the local or the global form of the wanted type, and the next lines pick the
  // frame to match. A null from here is no error: the caller leaves the statement to the general
  // path.
  if (item.kind != kind && item.kind != OPERAND_GLOBAL_BASE + kind) return nullptr;
  if (!item.text.IsEmpty()) return nullptr;  // "member" and the like
  const CVARIABLEFRAME& frame = item.kind == kind ? script->locals : g_Environment.globals;
  // An index outside the table is refused quietly here, so that the general path meets it at run
  // time and stops the program there, as ResolveOperand does.
  if (item.varIndex < 0 || item.varIndex >= frame.GetCount(kind)) return nullptr;
  VARIABLE_DECL* decl = frame.GetDecl(kind, item.varIndex);
  // A reference stands for another variable, so its own storage is not an address that may be kept
  // in the table.
  if (!decl || decl->reference || !decl->storage) return nullptr;
  return decl;
}

// The element 0 of a plain int or float variable an operand item names.
int32_t* IntVariable(CSCRIPT* script, const OPERATOR& item)
{
  VARIABLE_DECL* decl = PlainDecl(script, item, KIND_INT);
  return decl ? static_cast<int32_t*>(decl->storage) : nullptr;
}
float* FloatVariable(CSCRIPT* script, const OPERATOR& item)
{
  VARIABLE_DECL* decl = PlainDecl(script, item, KIND_FLOAT);
  return decl ? static_cast<float*>(decl->storage) : nullptr;
}

// A float variable or an immediate float; false for anything else.
bool FloatOperand(CSCRIPT* script, const OPERATOR& item, const float*& p, float& immediate)
{
  if (item.kind == OPERAND_IMMEDIATE_FLOAT && item.text.IsEmpty()) {
    // A null pointer with a true result marks an immediate. The value stays in the statement, and
    // the last pass of Build points the operand at it once the table no longer moves.
    immediate = item.immFloat;
    p = nullptr;
    return true;
  }
  p = FloatVariable(script, item);
  return p != nullptr;
}

// items[at] a plain int array, items[at + 1] an int operand, items[at + 2] the subscript: the
// element the general path would designate, checked when run.
bool IntElement(CSCRIPT* script, const OPERATOR* items, FASTSTATEMENT& f, int at)
{
  const OPERATOR& array = items[at];
  // The postfix order is array, index, subscript operator, so a subscript that is itself an
  // expression does not match and stays general.
  if (array.kind == OPERAND_OPERATOR || items[at + 1].kind == OPERAND_OPERATOR ||
      items[at + 2].kind != OPERAND_OPERATOR || items[at + 2].opCode != OP_SUBSCRIPT)
    return false;
  // The dimension picks an entry of strides below, so it is checked against the size of that array
  // first.
  if (array.dimension < 0 || array.dimension >= kDeclStrides) return false;
  const VARIABLE_DECL* decl = PlainDecl(script, array, KIND_INT);
  if (!decl || decl->count <= 0) return false;
  const int32_t* index = nullptr;
  int32_t value = 0;
  if (items[at + 1].kind == OPERAND_IMMEDIATE_INT && items[at + 1].text.IsEmpty()) {
    value = items[at + 1].immInt;
  } else {
    index = IntVariable(script, items[at + 1]);
    if (!index) return false;
  }
  // The fields are written only after every check has passed, so a refusal leaves f as it was. The
  // run multiplies index and stride: with a stride of 10 and a count of 25, index 2 gives element
  // 20, while index 3 gives 30 and is handed to the group.
  f.elementBase = static_cast<int32_t*>(decl->storage);
  f.elementIndex = index;
  f.elementIndexValue = value;
  f.elementStride = decl->strides[array.dimension];
  f.elementCount = decl->count;
  return true;
}

// An int variable or an immediate int; false for anything else.
bool IntOperand(CSCRIPT* script, const OPERATOR& item, const int32_t*& p, int32_t& immediate)
{
  if (item.kind == OPERAND_IMMEDIATE_INT && item.text.IsEmpty()) {
    // As with FloatOperand, a true result with a null pointer means that the value is in
    // immediate.
    immediate = item.immInt;
    p = nullptr;
    return true;
  }
  p = IntVariable(script, item);
  return p != nullptr;
}

// Division and remainder stay with the group: they report a zero divisor.
bool IsArithmetic(int32_t op)
{
  switch (op) {
    case OP_SHIFT_LEFT:
    case OP_SHIFT_RIGHT:
    case OP_ADD:
    case OP_SUBTRACT:
    case OP_MULTIPLY:
    case OP_AND:
    case OP_OR:
    case OP_XOR: return true;
    default: return false;
  }
}
bool IsCompound(int32_t op)
{
  switch (op) {
    case OP_SHIFT_LEFT_ASSIGN:
    case OP_SHIFT_RIGHT_ASSIGN:
    case OP_ADD_ASSIGN:
    case OP_SUBTRACT_ASSIGN:
    case OP_MULTIPLY_ASSIGN:
    case OP_AND_ASSIGN:
    case OP_OR_ASSIGN:
    case OP_XOR_ASSIGN: return true;
    default: return false;
  }
}
// Relies on the comparison codes lying side by side, from OP_LESS_EQUAL to OP_NOT_EQUAL. A code
// put between them would count as a comparison and fall to NE in ComparisonOp.
bool IsComparison(int32_t op) { return op >= OP_LESS_EQUAL && op <= OP_NOT_EQUAL; }

// A compound assignment and its plain operator share one operation, because the target is simply
// passed as the left operand. The default takes XOR, so a code must have passed IsArithmetic or
// IsCompound before it comes here.
FASTSTATEMENT::OP ArithmeticOp(int32_t code)
{
  switch (code) {
    case OP_SHIFT_LEFT_ASSIGN:
    case OP_SHIFT_LEFT: return FASTSTATEMENT::SHL;
    case OP_SHIFT_RIGHT_ASSIGN:
    case OP_SHIFT_RIGHT: return FASTSTATEMENT::SHR;
    case OP_ADD_ASSIGN:
    case OP_ADD: return FASTSTATEMENT::ADD;
    case OP_SUBTRACT_ASSIGN:
    case OP_SUBTRACT: return FASTSTATEMENT::SUB;
    case OP_MULTIPLY_ASSIGN:
    case OP_MULTIPLY: return FASTSTATEMENT::MUL;
    case OP_AND_ASSIGN:
    case OP_AND: return FASTSTATEMENT::AND;
    case OP_OR_ASSIGN:
    case OP_OR: return FASTSTATEMENT::OR;
    default: return FASTSTATEMENT::XOR;
  }
}

// The arithmetic of an operator or compound assignment code that IsArithmetic or IsCompound.
FASTSTATEMENT::ARITH ArithOf(int32_t code)
{
  switch (code) {
    case OP_SHIFT_LEFT_ASSIGN:
    case OP_SHIFT_LEFT: return FASTSTATEMENT::A_SHL;
    case OP_SHIFT_RIGHT_ASSIGN:
    case OP_SHIFT_RIGHT: return FASTSTATEMENT::A_SHR;
    case OP_ADD_ASSIGN:
    case OP_ADD: return FASTSTATEMENT::A_ADD;
    case OP_SUBTRACT_ASSIGN:
    case OP_SUBTRACT: return FASTSTATEMENT::A_SUB;
    case OP_MULTIPLY_ASSIGN:
    case OP_MULTIPLY: return FASTSTATEMENT::A_MUL;
    case OP_AND_ASSIGN:
    case OP_AND: return FASTSTATEMENT::A_AND;
    case OP_OR_ASSIGN:
    case OP_OR: return FASTSTATEMENT::A_OR;
    default: return FASTSTATEMENT::A_XOR;
  }
}

// Float arithmetic that needs no zero check.
bool IsFloatArithmetic(int32_t op) { return op == OP_ADD || op == OP_SUBTRACT || op == OP_MULTIPLY; }
bool IsFloatCompound(int32_t op) { return op == OP_ADD_ASSIGN || op == OP_SUBTRACT_ASSIGN || op == OP_MULTIPLY_ASSIGN; }

// As the operators compute: ints wrap, shifts take the low five bits; floats are computed in
// double precision and rounded to single.
inline int32_t IntArith(FASTSTATEMENT::ARITH op, int32_t a, int32_t b)
{
  // Add, subtract and multiply go through unsigned because signed overflow is undefined in C++.
  // 2147483647 + 1 comes out as -2147483648.
  const uint32_t x = static_cast<uint32_t>(a), y = static_cast<uint32_t>(b);
  switch (op) {
    case FASTSTATEMENT::A_ADD: return static_cast<int32_t>(x + y);
    case FASTSTATEMENT::A_SUB: return static_cast<int32_t>(x - y);
    case FASTSTATEMENT::A_MUL: return static_cast<int32_t>(x * y);
    case FASTSTATEMENT::A_AND: return a & b;
    case FASTSTATEMENT::A_OR: return a | b;
    case FASTSTATEMENT::A_XOR: return a ^ b;
    // A shift count of 33 shifts by 1, since 33 & 31 is 1. Without the mask a count of 32 or more
    // would be undefined.
    case FASTSTATEMENT::A_SHL: return static_cast<int32_t>(x << (b & 31));
    default: return a >> (b & 31);
  }
}

inline float FloatArith(FASTSTATEMENT::ARITH op, float a, float b)
{
  // The default case below is the multiplication, so just the three codes that IsFloatArithmetic
  // and IsFloatCompound let through may be passed.
  const double x = a, y = b;
  switch (op) {
    case FASTSTATEMENT::A_ADD: return static_cast<float>(x + y);
    case FASTSTATEMENT::A_SUB: return static_cast<float>(x - y);
    default: return static_cast<float>(x * y);
  }
}

// The float forms of an expression statement whose target is a float variable.
FASTSTATEMENT TranslateFloat(CSCRIPT* script, const OPERATOR* items, int n, FASTSTATEMENT f)
{
  float* target = FloatVariable(script, items[0]);
  if (!target) return f;
  auto isOperator = [&](int i) { return items[i].kind == OPERAND_OPERATOR; };
  f.ftarget = target;
  // Three items are target, operand, operator: f = g or f += g. An int operand fails FloatOperand,
  // so statements that mix the types stay with the evaluator.
  if (n == 3 && !isOperator(1) && isOperator(2) && FloatOperand(script, items[1], f.fright, f.frightValue)) {
    if (items[2].opCode == OP_ASSIGN) {
      f.op = FASTSTATEMENT::FMOVE;
      // The move handler reads the left operand, so the source, which was parsed as the right one,
      // is copied over, pointer and immediate alike.
      f.fleft = f.fright;
      f.fleftValue = f.frightValue;
    } else if (IsFloatCompound(items[2].opCode)) {
      f.op = FASTSTATEMENT::FARITH;
      f.arith = ArithOf(items[2].opCode);
      // The old value of the target is the left operand: f -= 2 runs as f = f - 2.
      f.fleft = target;
    }
    return f;
  }
  // Five items are f = a op b, in postfix f a b op =. Seven are f = (a op b) op2 c, in postfix f a
  // b op c op2 =. Any other order, such as a op (b op2 c), is refused because item 3 is then no
  // operator.
  if ((n != 5 && n != 7) || isOperator(1) || isOperator(2) || !isOperator(3) || !IsFloatArithmetic(items[3].opCode) ||
      !isOperator(n - 1) || items[n - 1].opCode != OP_ASSIGN ||
      !FloatOperand(script, items[1], f.fleft, f.fleftValue) ||
      !FloatOperand(script, items[2], f.fright, f.frightValue))
    return f;
  f.arith = ArithOf(items[3].opCode);
  if (n == 5) {
    f.op = FASTSTATEMENT::FARITH;
    return f;
  }
  // When the third operand or the second operator does not fit, op is still NONE here, and the
  // operands filled in so far have no effect.
  if (!isOperator(4) && isOperator(5) && IsFloatArithmetic(items[5].opCode) &&
      FloatOperand(script, items[4], f.fthird, f.fthirdValue)) {
    f.op = FASTSTATEMENT::FARITH2;
    f.arith2 = ArithOf(items[5].opCode);
  }
  return f;
}

FASTSTATEMENT::OP ComparisonOp(int32_t code)
{
  switch (code) {
    case OP_LESS_EQUAL: return FASTSTATEMENT::LE;
    case OP_GREATER_EQUAL: return FASTSTATEMENT::GE;
    case OP_LESS: return FASTSTATEMENT::LT;
    case OP_GREATER: return FASTSTATEMENT::GT;
    case OP_EQUAL: return FASTSTATEMENT::EQ;
    default: return FASTSTATEMENT::NE;
  }
}

// Operands of increment and decrement. They have static storage because the table keeps their
// addresses, and as the right pointer is then not null, Build leaves these statements as ADD
// instead of turning them into ADDK.
const int32_t kOne = 1;
const int32_t kMinusOne = -1;

// The direct form of one statement; next and alternative are relative here.
FASTSTATEMENT Translate(CSCRIPT* script, const SCRIPT& s)
{
  FASTSTATEMENT f;
  const int32_t code = s.code;
  // Distances are relative to the statement until Build adds its index. A jump of 0 means the
  // following statement, hence 1.
  f.next = s.jump != 0 ? s.jump : 1;
  if (code == CMD_JUMP || code == CMD_JUMP2) {
    f.op = FASTSTATEMENT::GOTO;
    f.next = s.jump;
    return f;
  }
  if (code == CMD_NO_OP) {
    f.op = FASTSTATEMENT::GOTO;
    // A no-op goes to the following statement whatever its jump field holds.
    f.next = 1;
    return f;
  }
  // Statements with arguments are not handled here. They come back as NONE, and Build offers them
  // to TranslateCommand next.
  if (s.argumentCount != 0) return f;
  const int n = s.operatorCount;
  // A list shorter than its count is left to the evaluator, which reports it as malformed. Past
  // this point items 0 to n - 1 may be read.
  if (n <= 0 || static_cast<int>(s.operators.GetCount()) < n) return f;
  const OPERATOR* items = s.operators.GetAt(0);
  auto isOperator = [&](int i, bool want) { return (items[i].kind == OPERAND_OPERATOR) == want; };
  for (int i = 0; i < n; ++i)
    if (items[i].kind != OPERAND_OPERATOR && !items[i].text.IsEmpty()) return f;

  if (code == CMD_COND_JUMP || code == CMD_COND_JUMP2 || code == CMD_COND_JUMP3) {
    if (n == 3 && isOperator(0, false) && isOperator(1, false) && isOperator(2, true) &&
        IsComparison(items[2].opCode) && IntOperand(script, items[0], f.left, f.leftValue) &&
        IntOperand(script, items[1], f.right, f.rightValue)) {
      f.op = ComparisonOp(items[2].opCode);
      // The jump is taken when the comparison fails. For a statement at 10 with a jump of 5, Build
      // makes next 11 for true and alternative 15 for false.
      f.next = 1;
      f.alternative = s.jump;
    }
    return f;
  }
  if (code != CMD_EXPR_STATEMENT) return f;
  // arr[i] = x
  if (n == 5 && isOperator(3, false) && isOperator(4, true) && items[4].opCode == OP_ASSIGN &&
      IntOperand(script, items[3], f.left, f.leftValue)) {
    // Tried on a copy, so that f can still take one of the later forms when the element does not
    // fit. The postfix order is arr i [] x =, which puts the array at item 0.
    FASTSTATEMENT e = f;
    if (IntElement(script, items, e, 0)) {
      e.op = FASTSTATEMENT::ELEMENT_STORE;
      return e;
    }
    // The operand tried above is taken out again. Build reads a null left as an immediate, so a
    // leftover pointer could be taken for an operand of another form.
    f.left = nullptr;
    f.leftValue = 0;
  }
  if (n >= 3 && isOperator(0, false) && FloatVariable(script, items[0])) return TranslateFloat(script, items, n, f);
  int32_t* target = n >= 2 && isOperator(0, false) ? IntVariable(script, items[0]) : nullptr;
  if (!target) return f;
  // t = x op arr[i]
  if (n == 7 && isOperator(1, false) && isOperator(5, true) && IsArithmetic(items[5].opCode) && isOperator(6, true) &&
      items[6].opCode == OP_ASSIGN && IntOperand(script, items[1], f.left, f.leftValue)) {
    FASTSTATEMENT e = f;
    // The postfix order is t x arr i [] op =, so the array stands at item 2. Only the right
    // operand may be an element: t = arr[i] op x does not match.
    if (IntElement(script, items, e, 2)) {
      e.op = FASTSTATEMENT::ELEMENT_ARITH;
      e.target = target;
      e.arith = ArithOf(items[5].opCode);
      return e;
    }
    f.left = nullptr;
    f.leftValue = 0;
  }
  f.target = target;
  if (n == 2 && isOperator(1, true) && (items[1].opCode == OP_INCREMENT || items[1].opCode == OP_DECREMENT)) {
    f.op = FASTSTATEMENT::ADD;
    // Decrement is an addition of -1, which wraps just as a subtraction of 1 does, so one handler
    // serves both.
    f.left = target;
    f.right = items[1].opCode == OP_INCREMENT ? &kOne : &kMinusOne;
    return f;
  }
  if (n == 3 && isOperator(1, false) && isOperator(2, true) && IntOperand(script, items[1], f.right, f.rightValue)) {
    if (items[2].opCode == OP_ASSIGN) {
      f.op = FASTSTATEMENT::MOVE;
      // A move reads its source from left. For t = 5 both pointers are null and leftValue is 5,
      // which Build then turns into MOVEK.
      f.left = f.right;
      f.leftValue = f.rightValue;
    } else if (IsCompound(items[2].opCode)) {
      f.op = ArithmeticOp(items[2].opCode);
      // t += 5 becomes ADD with the target as left and a null right, and Build turns that into
      // ADDK with the immediate 5.
      f.left = target;
    }
    return f;
  }
  if (n == 5 && isOperator(1, false) && isOperator(2, false) && isOperator(3, true) && isOperator(4, true) &&
      IsArithmetic(items[3].opCode) && items[4].opCode == OP_ASSIGN &&
      IntOperand(script, items[1], f.left, f.leftValue) && IntOperand(script, items[2], f.right, f.rightValue)) {
    f.op = ArithmeticOp(items[3].opCode);
  }
  return f;
}

constexpr int kCallArguments = 16;  // int arguments a direct call passes after the callee's name, at most

// The items of an argument when they are all there, else null.
const OPERATOR* ItemsOf(const ARGUMENT* a)
{
  // Callers index up to itemCount without looking again, so an argument whose list is shorter than
  // its count is refused as a whole.
  if (!a || a->itemCount <= 0 || static_cast<int>(a->items.GetCount()) < a->itemCount) return nullptr;
  return a->items.GetAt(0);
}

}  // namespace

// Checks a postfix int expression once, so that running it needs no checks. Depth follows the
// operand stack: a b + goes 1, 2, 1. An operator with fewer than two operands, or an end depth
// other than 1, refuses the list. Declarations are kept rather than values, so each run reads the
// variables as they then are.
bool CDIRECTINT::Build(CSCRIPT* script, const OPERATOR* items, int n)
{
  // The count is set again only when the whole list has passed, so a refused expression is left
  // empty instead of half built.
  m_Count = 0;
  // The limit also bounds the stack of RunItems, which has kItems places and takes at most one per
  // item.
  if (!items || n <= 0 || n > kItems) return false;
  int depth = 0;
  for (int i = 0; i < n; ++i) {
    const OPERATOR& item = items[i];
    ITEM& out = m_Items[i];
    out = ITEM();
    if (item.kind != OPERAND_OPERATOR) {
      if (!item.text.IsEmpty()) return false;
      if (item.kind == OPERAND_IMMEDIATE_INT) {
        out.step = IMMEDIATE;
        out.immediate = item.immInt;
      } else {
        out.decl = PlainDecl(script, item, KIND_INT);
        if (!out.decl) return false;
        out.step = VARIABLE;
      }
      ++depth;
      continue;
    }
    if (depth < 2) return false;
    switch (item.opCode) {
      case OP_ADD: out.step = ADD; break;
      case OP_SUBTRACT: out.step = SUB; break;
      case OP_MULTIPLY: out.step = MUL; break;
      case OP_AND: out.step = AND; break;
      case OP_OR: out.step = OR; break;
      case OP_XOR: out.step = XOR; break;
      case OP_SHIFT_LEFT: out.step = SHL; break;
      case OP_SHIFT_RIGHT: out.step = SHR; break;
      case OP_DIVIDE:
      case OP_REMAINDER:
        // Only by an immediate that is not zero: a zero divisor is reported by the evaluator.
        if (m_Items[i - 1].step != IMMEDIATE || m_Items[i - 1].immediate == 0) return false;
        // Looking at the item just before is enough: in postfix it is the whole right operand when
        // it is an immediate, and when it is an operator the divisor is computed and the test
        // above has refused it.
        out.step = item.opCode == OP_DIVIDE ? DIV : REM;
        break;
      default: return false;
    }
    --depth;
  }
  if (depth != 1) return false;
  m_Count = n;
  auto isOperand = [&](int i) { return m_Items[i].step == VARIABLE || m_Items[i].step == IMMEDIATE; };
  // With the depth already checked, three items can only be a b op. Five items are a chain when
  // they read a b op c op, that is (a op b) op2 c. The other order, a b c op op, is walked with a
  // stack.
  if (n == 1) m_Shape = ONE;
  else if (n == 3) m_Shape = PAIR;
  else if (n == 5 && isOperand(0) && isOperand(1) && !isOperand(2) && isOperand(3)) m_Shape = CHAIN;
  else m_Shape = WALK;
  return true;
}

// Walks the items with a small operand stack. For 2 3 4 * + the stack goes 2, 3, 4, then 2, 12,
// then 14. Build has made sure that an operator finds two operands and that one value is left at
// the end.
int32_t CDIRECTINT::RunItems() const
{
  int32_t stack[kItems];
  int depth = 0;
  for (int i = 0; i < m_Count; ++i) {
    const ITEM& item = m_Items[i];
    if (item.step == VARIABLE || item.step == IMMEDIATE) {
      stack[depth++] = Value(item);
      continue;
    }
    --depth;
    stack[depth - 1] = Apply(item.step, stack[depth - 1], stack[depth]);
  }
  return stack[0];
}

// Tries the int expression first, then a single text, float or bool literal, then a single float
// variable. False leaves the form GENERAL, and RunArgument then sends that argument to the
// evaluator.
bool DIRECTARGUMENT::Build(CSCRIPT* script, const OPERATOR* items, int n)
{
  form = GENERAL;
  if (expression.Build(script, items, n)) {
    form = INT;
    return true;
  }
  if (n != 1) return false;
  const OPERATOR& item = items[0];
  if (item.kind == OPERAND_IMMEDIATE_STRING) {
    // The address of the item's text is kept, not a copy, so it holds as long as the statements
    // stay where they are, which IsCurrent watches. A literal of no length is kept as null and
    // reads as no text.
    text = item.stringLength != 0 ? &item.text : nullptr;
    form = TEXT;
    return true;
  }
  if (!item.text.IsEmpty()) return false;
  if (item.kind == OPERAND_IMMEDIATE_FLOAT) {
    floatValue = item.immFloat;
    form = FLOAT;
    return true;
  }
  if (item.kind == OPERAND_IMMEDIATE_BOOL) {
    boolValue = item.immBool;
    form = BOOL;
    return true;
  }
  decl = PlainDecl(script, item, KIND_FLOAT);
  if (decl) form = FLOAT;
  return decl != nullptr;
}

// Fills the result as the evaluator would: the value itself, and in the value slot the place it
// stands for. The caller has reset the result, so slots of the other kinds are not touched here.
void DIRECTARGUMENT::Run(OPERATORRESULT& result) const
{
  switch (form) {
    case INT:
      result.intValue = expression.Run();
      // A lone variable designates its own storage, so a command that writes through the slot
      // reaches the variable. A computed value designates the result's own field.
      result.value[KIND_INT] = expression.IsSingleVariable() ? expression.FirstDecl()->storage : &result.intValue;
      result.decl[KIND_INT] = expression.FirstDecl();
      break;
    case FLOAT:
      if (decl) {
        result.floatValue = *static_cast<const float*>(decl->storage);
        result.value[KIND_FLOAT] = decl->storage;
        result.decl[KIND_FLOAT] = decl;
      } else {
        result.floatValue = floatValue;
        result.value[KIND_FLOAT] = &result.floatValue;
      }
      break;
    case BOOL:
      result.boolValue = boolValue;
      result.value[KIND_BOOL] = &result.boolValue;
      break;
    case TEXT:
      if (text) result.stringValue = *text;
      else result.stringValue.Clear();
      result.value[KIND_STRING] = &result.stringValue;
      break;
    default: break;
  }
}

// Second attempt for statements that Translate left as NONE. Forms that need more than one entry
// can hold put it in m_Calls, m_Returns or m_Literals and keep its index in site. Each early
// return of f leaves op at NONE, so the statement stays with its group.
FASTSTATEMENT CFASTSTATEMENTS::TranslateCommand(CSCRIPT* script, const SCRIPT& s, FASTSTATEMENT f)
{
  const int32_t code = s.code;
  const int n = s.operatorCount;
  const bool itemsThere = n > 0 && static_cast<int>(s.operators.GetCount()) >= n;
  const OPERATOR* items = itemsThere ? s.operators.GetAt(0) : nullptr;
  const int args = s.argumentCount;
  const bool argumentsThere = args >= 0 && static_cast<int>(s.arguments.GetCount()) >= args;
  auto argument = [&](int i) { return s.arguments.GetAt(i); };
  if (code == CMD_PUSH_RESULT && args == 0) {
    f.op = FASTSTATEMENT::PUSH;
    return f;
  }
  if (code == CMD_RETURN && argumentsThere && args <= 1) {
    if (args == 1) {
      CDIRECTINT value;
      const ARGUMENT* a = argument(0);
      if (!value.Build(script, ItemsOf(a), a ? a->itemCount : 0)) return f;
      // The index is taken before the push, so site names the element just added.
      f.site = static_cast<int32_t>(m_Returns.size());
      m_Returns.push_back(value);
    }
    f.op = FASTSTATEMENT::RETURN;
    return f;
  }
  // Argument 0 is the start position in the callee, argument 1 its name, and the rest are the
  // values passed. Eighteen arguments therefore pass sixteen values and are the most a direct call
  // takes.
  if (code == CMD_CALL && argumentsThere && args >= 2 && args - 2 <= kCallArguments) {
    CALLSITE site;
    const ARGUMENT* start = argument(0);
    const ARGUMENT* name = argument(1);
    if (!site.start.Build(script, ItemsOf(start), start ? start->itemCount : 0)) return f;
    // A plain name: with a conversion in it the name takes arguments of its own.
    const OPERATOR* nameItem = ItemsOf(name);
    if (!nameItem || name->itemCount != 1 || nameItem->kind != OPERAND_IMMEDIATE_STRING) return f;
    const char* text = nameItem->text.GetString();
    if (!text || !*text || std::strchr(text, '%')) return f;
    site.name = text;
    // Lowered once here rather than at each lookup. The test above has ruled out an empty name, so
    // element 0 exists.
    LowerAscii(&site.name[0]);
    for (int i = 2; i < args; ++i) {
      CDIRECTINT value;
      const ARGUMENT* a = argument(i);
      // One argument that is no int expression sends the whole call to the group. The site is
      // stored only after this loop, so a refusal leaves nothing behind in m_Calls.
      if (!value.Build(script, ItemsOf(a), a ? a->itemCount : 0)) return f;
      site.arguments.push_back(value);
    }
    f.site = static_cast<int32_t>(m_Calls.size());
    m_Calls.push_back(std::move(site));
    f.op = FASTSTATEMENT::CALL;
    return f;
  }
  const int32_t group = GroupOf(code);
  const CCOMMAND* command = group >= 0 && group < kCommandGroups ? g_CommandTable[group] : nullptr;
  if (command && command->IsQuick(code)) {
    f.op = FASTSTATEMENT::QUICK;
    // The command reads its statement through the script, so the entry keeps the address. It
    // becomes stale when the statement storage moves, which is one of the things IsCurrent
    // compares.
    f.statement = const_cast<SCRIPT*>(&s);
    return f;
  }
  if (!items || args != 0) return f;
  // if (result text == "literal")
  if ((code == CMD_COND_JUMP || code == CMD_COND_JUMP2 || code == CMD_COND_JUMP3 || code == CMD_BOOL_COND_JUMP) &&
      n == 3 && items[0].kind == OPERAND_RESULT_STRING && items[0].text.IsEmpty() &&
      items[1].kind == OPERAND_IMMEDIATE_STRING && items[2].kind == OPERAND_OPERATOR &&
      (items[2].opCode == OP_EQUAL || items[2].opCode == OP_NOT_EQUAL)) {
    f.op = FASTSTATEMENT::TEXT_TEST;
    // Equality and inequality share one operation: the handler compares the outcome of the text
    // test with this flag, so for != two different texts give false == false and go to next.
    f.equal = items[2].opCode == OP_EQUAL;
    f.next = 1;
    f.alternative = s.jump;
    f.site = static_cast<int32_t>(m_Literals.size());
    m_Literals.push_back(items[1].stringLength != 0 ? &items[1].text : nullptr);
    return f;
  }
  if (code != CMD_EXPR_STATEMENT) return f;
  for (int i = 0; i < n; ++i)
    if (items[i].kind != OPERAND_OPERATOR && !items[i].text.IsEmpty()) return f;
  // t = x op result, t = result
  int32_t* target = IntVariable(script, items[0]);
  if (!target) return f;
  // The register must be the right operand, as in t = x op result. The reverse order matters for
  // subtraction and shifts, and is left to the evaluator.
  if (n == 5 && items[1].kind != OPERAND_OPERATOR && items[2].kind == OPERAND_RESULT_INT &&
      items[3].kind == OPERAND_OPERATOR && IsArithmetic(items[3].opCode) && items[4].kind == OPERAND_OPERATOR &&
      items[4].opCode == OP_ASSIGN && IntOperand(script, items[1], f.left, f.leftValue)) {
    f.op = FASTSTATEMENT::RESULT_ARITH;
    f.target = target;
    f.arith = ArithOf(items[3].opCode);
    return f;
  }
  if (n == 3 && items[1].kind == OPERAND_RESULT_INT && items[2].kind == OPERAND_OPERATOR &&
      items[2].opCode == OP_ASSIGN) {
    f.op = FASTSTATEMENT::RESULT_ARITH;
    f.target = target;
    f.arith = FASTSTATEMENT::A_OR;  // 0 | the register
    f.left = nullptr;
    f.leftValue = 0;
  }
  return f;
}

// Lays the argument forms of all statements in one row and notes where each statement begins, or
// -1 when none of its arguments has a direct form.
void CFASTSTATEMENTS::BuildArguments(CSCRIPT* script)
{
  m_Arguments.clear();
  m_ArgumentFirst.assign(static_cast<size_t>(m_Count), -1);
  for (int32_t i = 0; i < m_Count; ++i) {
    const SCRIPT* s = script->statements.GetAt(i);
    if (!s || s->argumentCount <= 0 || static_cast<int>(s->arguments.GetCount()) < s->argumentCount) continue;
    const size_t first = m_Arguments.size();
    bool any = false;
    for (int k = 0; k < s->argumentCount; ++k) {
      const ARGUMENT* a = s->arguments.GetAt(k);
      DIRECTARGUMENT d;
      // Build stands before || so that it runs for each argument even when an earlier one has
      // already succeeded.
      if (const OPERATOR* items = ItemsOf(a)) any = d.Build(script, items, a->itemCount) || any;
      // Arguments without a direct form are stored too, as GENERAL, so that argument i is found at
      // first + i. If none of them fits, the resize below drops the whole group again.
      m_Arguments.push_back(d);
    }
    if (any) m_ArgumentFirst[i] = static_cast<int32_t>(first);
    else m_Arguments.resize(first);
  }
}

void CFASTSTATEMENTS::BuildParameters(CSCRIPT* script)
{
  // The parameters a call binds are the operands of statement 0, whatever the statement.
  m_Parameters = PARAMETERS();
  m_Parameters.direct = true;
  const SCRIPT* first = script->GetStatement(0);
  if (!first) return;
  const int count = static_cast<int>(first->operators.GetCount()) < first->operatorCount
                        ? static_cast<int>(first->operators.GetCount())
                        : first->operatorCount;
  for (int j = 0; j < count; ++j) {
    const OPERATOR* parameter = first->operators.GetAt(j);
    const int kind = parameter->kind;
    int32_t* target = nullptr;
    if (kind >= 0 && kind < kValueKinds && parameter->varIndex >= 0 &&
        parameter->varIndex < script->locals.GetCount(kind)) {
      VARIABLE_DECL* decl = script->locals.GetDecl(kind, parameter->varIndex);
      if (decl) {
        // One parameter that is not a plain int makes the callee unfit for direct calls, and Call
        // then hands the statement to the group.
        if (kind != KIND_INT || decl->reference || !decl->storage) {
          m_Parameters.direct = false;
          return;
        }
        target = static_cast<int32_t*>(decl->storage);
      }
    }
    // An operand that names no local is stored as null and skipped when values are bound. It keeps
    // its place, so parameter j still meets argument j.
    m_Parameters.targets.push_back(target);
  }
}

// Runs a call without the group when it can. COMMAND_AGAIN for a callee that is missing, active or
// has other parameters comes before anything is changed, so the group can run the statement from
// the start. Otherwise the parameters are bound and the callee runs here or through RunScript.
int CFASTSTATEMENTS::Call(CSCRIPT* script, const FASTSTATEMENT& f, int& budget, bool& generalRan) const
{
  generalRan = false;
  const CALLSITE& site = m_Calls[static_cast<size_t>(f.site)];
  // A callee not loaded yet, or one that is running, goes through the group (which loads it or
  // reports the recursion).
  if (site.generation != g_ScriptList.GetGeneration() || !site.callee) {
    site.callee = g_ScriptList.Find(site.name.c_str());
    site.generation = g_ScriptList.GetGeneration();
  }
  CSCRIPT* callee = site.callee;
  if (!callee || callee->activeCount != 0) return COMMAND_AGAIN;
  const CFASTSTATEMENTS* calleeStatements = For(callee);
  const PARAMETERS& parameters = calleeStatements->m_Parameters;
  if (!parameters.direct) return COMMAND_AGAIN;
  // Stored as they are computed: the arguments read the caller's variables, never the callee's
  // (a script cannot call itself), and computing one changes nothing.
  const size_t n = site.arguments.size();
  // Parameters without an argument become 0: three parameters called with 4 and 9 get 4, 9 and 0.
  // Surplus arguments are not computed.
  for (size_t j = 0; j < parameters.targets.size(); ++j)
    if (int32_t* target = parameters.targets[j]) *target = j < n ? site.arguments[j].Run() : 0;
  const int32_t start = site.start.Run();
  callee->position = start;
  script->position = f.self;
  int r = COMMAND_DONE;
  // A callee that returns within direct statements runs here, on the caller's budget, with what
  // the run loop keeps of every script that runs (the call stack, its active count, its locals
  // reset on return); the housekeeping checks come when the budget is spent. The profiler of a
  // debug build, the system lock, a full call stack and a stop go through the run loop.
  const bool runsHere = !g_DebugBuild && callee->systemLock == 0 && g_CallStack.depth < CALLSTACK::kEntries - 2 &&
                        IsRunning() && calleeStatements->IsDirect(start);
  const FASTSTATEMENT* returns = runsHere ? calleeStatements->ReturnAt(start) : nullptr;
  if (returns) {
    // A callee that returns an int expression straight away: nothing runs but the return.
    if (returns->site >= 0) SetReturnRegisters(calleeStatements->m_Returns[static_cast<size_t>(returns->site)].Run());
    callee->position = returns->self;
    callee->locals.ResetValues();
    --budget;
    r = COMMAND_END;
  } else if (runsHere) {
    // Depth is the index of the top entry, so it is raised before the callee is stored.
    ++g_CallStack.depth;
    g_CallStack.entries[g_CallStack.depth] = callee;
    ++callee->activeCount;
    r = calleeStatements->RunWithin(callee, budget);
    // These three outcomes finish the callee. A spent budget or a statement that needs its group
    // leaves it in the middle, and its locals must then keep their values for RunScript.
    const bool ended = r == COMMAND_END || r == COMMAND_STOP || r == COMMAND_SWITCH;
    if (ended) callee->locals.ResetValues();
    // Both are taken back before RunScript may follow, since the run loop keeps them itself and
    // the callee would otherwise be counted twice.
    --callee->activeCount;
    --g_CallStack.depth;
    // Anything else: the run loop takes the callee on from where it stands.
    if (!ended) {
      r = RunScript(callee);
      generalRan = true;
    }
  } else {
    r = RunScript(callee);
    generalRan = true;
  }
  if (callee->releaseAfterCall) g_ScriptList.Release(callee);
  if (!IsRunning()) return COMMAND_STOP;
  // The end of the callee is just a finished statement for the caller. Other outcomes are passed
  // up unchanged.
  return r == COMMAND_END ? COMMAND_DONE : r;
}

// Finds out whether a run from this position would do nothing but return. It steps over one jump
// or no-op at most, and an exit entry reached that way has the operation NONE and gives null.
const FASTSTATEMENT* CFASTSTATEMENTS::ReturnAt(int32_t position) const
{
  if (!IsDirect(position)) return nullptr;
  const FASTSTATEMENT* f = &m_Statements[static_cast<size_t>(position)];
  if (f->op == FASTSTATEMENT::GOTO) f = f->nextAt;  // the parameters' no-op
  return f && f->op == FASTSTATEMENT::RETURN ? f : nullptr;
}

void CFASTSTATEMENTS::SetReturnRegisters(int32_t value)
{
  // As the return statement leaves them for an int: the other registers empty.
  RESULTSET& registers = g_ResultQueue.staging;
  registers.intValue = value;
  registers.boolValue = 0;
  registers.floatValue = 0.0f;
  registers.stringValue.Empty();
}

// The direct counterpart of EvaluateExpression for argument i of a statement. False means that
// nothing was written and the evaluator has to compute it. The index i is not checked here and
// must be below the statement's argument count.
bool CFASTSTATEMENTS::RunArgument(int32_t position, int i, OPERATORRESULT& result) const
{
  if (position < 0 || position >= m_Count || position >= static_cast<int32_t>(m_ArgumentFirst.size())) return false;
  const int32_t first = m_ArgumentFirst[position];
  if (first < 0) return false;
  const DIRECTARGUMENT& d = m_Arguments[static_cast<size_t>(first + i)];
  if (d.form == DIRECTARGUMENT::GENERAL) return false;
  d.Run(result);
  return true;
}

// Compares addresses, not contents: the table holds raw pointers into variables and statements,
// and a changed table address or statement count tells that they may no longer hold.
bool CFASTSTATEMENTS::IsCurrent(const CSCRIPT* script) const
{
  return m_LocalTables == script->locals.Table(KIND_INT).decls &&
         m_GlobalTables == g_Environment.globals.Table(KIND_INT).decls &&
         m_LocalFloatTables == script->locals.Table(KIND_FLOAT).decls &&
         m_GlobalFloatTables == g_Environment.globals.Table(KIND_FLOAT).decls &&
         m_StatementStorage == (script->statementCount > 0 ? script->statements.GetStart() : nullptr) &&
         m_Count == script->statementCount;
}

CFASTSTATEMENTS* CFASTSTATEMENTS::For(CSCRIPT* script)
{
  CFASTSTATEMENTS* cache = static_cast<CFASTSTATEMENTS*>(script->runCache.get());
  if (!cache) {
    // The script holds the cache as a void pointer, so the deleter casts it back for the right
    // destructor to run.
    script->runCache =
        std::shared_ptr<void>(new CFASTSTATEMENTS, [](void* p) { delete static_cast<CFASTSTATEMENTS*>(p); });
    cache = static_cast<CFASTSTATEMENTS*>(script->runCache.get());
  }
  // The pointers into the variables hold as long as the declaration tables are the same ones.
  if (!cache->IsCurrent(script)) cache->Build(script);
  return cache;
}

// Works in passes whose order matters: translate with relative distances, make them absolute,
// shorten chains of jumps, append exit entries, and take addresses last. Adding an entry after the
// last pass could move the table and leave nextAt and the operand pointers dangling.
void CFASTSTATEMENTS::Build(CSCRIPT* script)
{
  m_LocalTables = script->locals.Table(KIND_INT).decls;
  m_GlobalTables = g_Environment.globals.Table(KIND_INT).decls;
  m_LocalFloatTables = script->locals.Table(KIND_FLOAT).decls;
  m_GlobalFloatTables = g_Environment.globals.Table(KIND_FLOAT).decls;
  m_StatementStorage = script->statementCount > 0 ? script->statements.GetStart() : nullptr;
  const int32_t count = script->statementCount > 0 ? script->statementCount : 0;
  m_Statements.assign(static_cast<size_t>(count), FASTSTATEMENT());
  m_Calls.clear();
  m_Returns.clear();
  m_Literals.clear();
  for (int32_t i = 0; i < count; ++i) {
    const SCRIPT* s = script->statements.GetAt(i);
    if (!s) continue;
    FASTSTATEMENT& f = m_Statements[i];
    f = Translate(script, *s);
    if (f.op == FASTSTATEMENT::NONE) f = TranslateCommand(script, *s, f);
    // An immediate right operand has forms of its own; other immediates are read through the
    // same pointers as variables.
    if (f.op != FASTSTATEMENT::NONE && f.op != FASTSTATEMENT::GOTO) {
      // So far a null pointer still means an immediate. x + 5 has a left pointer and no right one
      // and becomes ADDK; 7 - x keeps SUB, and its left is pointed at leftValue in the last pass.
      if (!f.right && f.left) {
        FASTSTATEMENT::OP k = FASTSTATEMENT::NONE;
        switch (f.op) {
          case FASTSTATEMENT::ADD: k = FASTSTATEMENT::ADDK; break;
          case FASTSTATEMENT::SUB: k = FASTSTATEMENT::SUBK; break;
          case FASTSTATEMENT::LE: k = FASTSTATEMENT::LEK; break;
          case FASTSTATEMENT::GE: k = FASTSTATEMENT::GEK; break;
          case FASTSTATEMENT::LT: k = FASTSTATEMENT::LTK; break;
          case FASTSTATEMENT::GT: k = FASTSTATEMENT::GTK; break;
          case FASTSTATEMENT::EQ: k = FASTSTATEMENT::EQK; break;
          case FASTSTATEMENT::NE: k = FASTSTATEMENT::NEK; break;
          default: break;
        }
        if (k != FASTSTATEMENT::NONE) {
          f.op = k;
          f.immediate = f.rightValue;
        }
      }
      if (f.op == FASTSTATEMENT::MOVE && !f.left) {
        f.op = FASTSTATEMENT::MOVEK;
        f.immediate = f.leftValue;
      }
    }
    // From here the distances are positions in the script: entry 10 with a next of 1 leads to 11.
    f.next += i;
    f.alternative += i;
  }
  // A jump that lands on jumps goes straight to where they lead (a circle of jumps stays).
  auto follow = [this, count](int32_t at) {
    // If 3 jumps to 7 and 7 to 9, an entry whose next is 3 gets 9. The hop limit ends the search
    // in a circle, which then runs as jumps until the budget is spent.
    for (int hops = 0; hops < 16 && at >= 0 && at < count && m_Statements[at].op == FASTSTATEMENT::GOTO; ++hops)
      at = m_Statements[at].next;
    return at;
  };
  for (int32_t i = 0; i < count; ++i) {
    FASTSTATEMENT& f = m_Statements[i];
    f.self = i;
    if (f.op == FASTSTATEMENT::NONE) continue;
    f.next = follow(f.next);
    // This test and the next rely on the comparison operations standing side by side in the enum,
    // the plain ones from LE to NE and the immediate ones from LEK to NEK.
    if (f.op >= FASTSTATEMENT::LE && f.op <= FASTSTATEMENT::NE) f.alternative = follow(f.alternative);
    if (f.op >= FASTSTATEMENT::LEK && f.op <= FASTSTATEMENT::NEK) f.alternative = follow(f.alternative);
    if (f.op == FASTSTATEMENT::TEXT_TEST) f.alternative = follow(f.alternative);
  }
  // Positions outside the script get exit entries, so that a run never tests its bounds.
  std::vector<int32_t> exits;
  auto exitFor = [&](int32_t at) {
    // In a script of 20 statements the last one usually leads to 20, which gets one exit entry
    // however many statements lead there.
    if (at >= 0 && at < count) return;
    for (int32_t e : exits)
      if (e == at) return;
    exits.push_back(at);
  };
  for (int32_t i = 0; i < count; ++i) {
    exitFor(m_Statements[i].next);
    exitFor(m_Statements[i].alternative);
  }
  // Set before the two calls below, because BuildArguments sizes its index by it. It leaves out
  // the exit entries appended after them.
  m_Count = count;
  BuildArguments(script);
  BuildParameters(script);
  for (int32_t e : exits) {
    FASTSTATEMENT x;
    // The entry has the operation NONE, so a run that reaches it stops and stores this position in
    // the script.
    x.self = e;
    m_Statements.push_back(x);
  }
  auto entry = [&](int32_t at) -> const FASTSTATEMENT* {
    if (at >= 0 && at < count) return &m_Statements[at];
    for (size_t k = 0; k < exits.size(); ++k)
      if (exits[k] == at) return &m_Statements[count + k];
    return nullptr;
  };
  // The table has its final size now: the immediates read in place may be pointed at.
  for (int32_t i = 0; i < count; ++i) {
    FASTSTATEMENT& f = m_Statements[i];
    f.nextAt = entry(f.next);
    f.alternativeAt = entry(f.alternative);
    if (f.op == FASTSTATEMENT::NONE || f.op == FASTSTATEMENT::GOTO) continue;
    // After this, the operand pointers of a direct operation are not null, and the handlers read
    // variables and immediates alike without a test.
    if (!f.left) f.left = &f.leftValue;
    if (!f.right) f.right = &f.rightValue;
    if (!f.elementIndex) f.elementIndex = &f.elementIndexValue;
    if (!f.fleft) f.fleft = &f.fleftValue;
    if (!f.fright) f.fright = &f.frightValue;
    if (!f.fthird) f.fthird = &f.fthirdValue;
  }
}

// Kept apart: every operation ends in a dispatch of its own, and a condition branches (a
// conditional move would make the next statement wait for the comparison).
__attribute__((optimize("no-crossjumping", "no-if-conversion", "no-if-conversion2"))) int CFASTSTATEMENTS::Run(
    CSCRIPT* script, int limit) const
{
  // RunWithin counts its budget down through a reference, which lets a callee spend from the
  // caller's. Here the limit is a plain value, so a local copy is used.
  int budget = limit;
  return RunWithin(script, budget);
}

// Runs from the script's position until something stops it. COMMAND_DONE means that the statement
// now at the position has not run, COMMAND_AGAIN that it must go through its group, and
// COMMAND_END that the script returned. The position is written on leaving and before a call or
// command, and is out of date in between.
int CFASTSTATEMENTS::RunWithin(CSCRIPT* script, int& budget) const
{
  // One indirect jump per operation (labels as values), so that each is predicted on its own.
  static void* const kHandlers[] = {
      &&none,    &&move, &&add,         &&sub,      &&mul, &&bitAnd, &&bitOr,        &&bitXor,       &&shl,   &&shr,
      &&le,      &&ge,   &&lt,          &&gt,       &&eq,  &&ne,     &&jump,         &&moveK,        &&addK,  &&subK,
      &&leK,     &&geK,  &&ltK,         &&gtK,      &&eqK, &&neK,    &&elementArith, &&elementStore, &&fMove, &&fArith,
      &&fArith2, &&push, &&resultArith, &&textTest, &&ret, &&call,   &&quick};
  // The check covers the count, not the order. A new operation must take the same place in the
  // enum and in this list, or entries would run the wrong handler.
  static_assert(sizeof kHandlers / sizeof kHandlers[0] == FASTSTATEMENT::QUICK + 1, "one handler per operation");
  if (!IsDirect(script->position)) return COMMAND_DONE;
  const FASTSTATEMENT* f = &m_Statements[script->position];
// Moves to the next entry before testing the budget, so that done stores the statement that has
// yet to run. The first statement is not charged: a budget of 2 runs three direct statements.
#define HALVO_GO(to)             \
  do {                           \
    f = (to);                    \
    if (--budget < 0) goto done; \
    goto* kHandlers[f->op];      \
  } while (0)
#define HALVO_NEXT() HALVO_GO(f->nextAt)
#define HALVO_STORE(expr) \
  do {                    \
    *f->target = (expr);  \
    HALVO_NEXT();         \
  } while (0)
// No else is needed, since HALVO_GO always jumps away. A true comparison goes to nextAt, a false
// one to alternativeAt.
#define HALVO_TESTK(cmp)                                \
  do {                                                  \
    if (*f->left cmp f->immediate) HALVO_GO(f->nextAt); \
    HALVO_GO(f->alternativeAt);                         \
  } while (0)
#define HALVO_TEST(cmp)                               \
  do {                                                \
    if (*f->left cmp * f->right) HALVO_GO(f->nextAt); \
    HALVO_GO(f->alternativeAt);                       \
  } while (0)
  goto* kHandlers[f->op];
move:
  HALVO_STORE(*f->left);
add:
  HALVO_STORE(static_cast<int32_t>(static_cast<uint32_t>(*f->left) + static_cast<uint32_t>(*f->right)));
sub:
  HALVO_STORE(static_cast<int32_t>(static_cast<uint32_t>(*f->left) - static_cast<uint32_t>(*f->right)));
mul:
  HALVO_STORE(static_cast<int32_t>(static_cast<uint32_t>(*f->left) * static_cast<uint32_t>(*f->right)));
bitAnd:
  HALVO_STORE(*f->left & *f->right);
bitOr:
  HALVO_STORE(*f->left | *f->right);
bitXor:
  HALVO_STORE(*f->left ^ *f->right);
shl:
  HALVO_STORE(static_cast<int32_t>(static_cast<uint32_t>(*f->left) << (*f->right & 31)));
shr:
  HALVO_STORE(*f->left >> (*f->right & 31));
le:
  HALVO_TEST(<=);
ge:
  HALVO_TEST(>=);
lt:
  HALVO_TEST(<);
gt:
  HALVO_TEST(>);
eq:
  HALVO_TEST(==);
ne:
  HALVO_TEST(!=);
// Build has led the other entries past jumps, so this is reached when a run starts on a jump, or
// in a circle or a chain longer than the hop limit.
jump:
  HALVO_NEXT();
moveK:
  HALVO_STORE(f->immediate);
addK:
  HALVO_STORE(static_cast<int32_t>(static_cast<uint32_t>(*f->left) + static_cast<uint32_t>(f->immediate)));
subK:
  HALVO_STORE(static_cast<int32_t>(static_cast<uint32_t>(*f->left) - static_cast<uint32_t>(f->immediate)));
leK:
  HALVO_TESTK(<=);
geK:
  HALVO_TESTK(>=);
ltK:
  HALVO_TESTK(<);
gtK:
  HALVO_TESTK(>);
eqK:
  HALVO_TESTK(==);
neK:
  HALVO_TESTK(!=);
elementArith : {
  // The product is taken in 64 bits. In 32 bits 65536 * 65536 would wrap to 0 and pass the range
  // test below.
  const int64_t at = static_cast<int64_t>(*f->elementIndex) * f->elementStride;
  // Nothing has been stored yet, so the group can run the whole statement again and deal with the
  // bad index its own way.
  if (at < 0 || at >= f->elementCount) goto group;
  HALVO_STORE(IntArith(f->arith, *f->left, f->elementBase[at]));
}
elementStore : {
  const int64_t at = static_cast<int64_t>(*f->elementIndex) * f->elementStride;
  if (at < 0 || at >= f->elementCount) goto group;
  f->elementBase[at] = *f->left;
  HALVO_NEXT();
}
fMove:
  *f->ftarget = *f->fleft;
  HALVO_NEXT();
fArith:
  *f->ftarget = FloatArith(f->arith, *f->fleft, *f->fright);
  HALVO_NEXT();
// The first result is rounded to single before the second step, as when the evaluator applies two
// operators. 16777216 + 1 + 1 stays 16777216, where a single rounding at the end would give
// 16777218.
fArith2:
  *f->ftarget = FloatArith(f->arith2, FloatArith(f->arith, *f->fleft, *f->fright), *f->fthird);
  HALVO_NEXT();
push:
  g_ResultQueue.Push();
  HALVO_NEXT();
resultArith:
  // The register is taken where the evaluator would take it, before the arithmetic.
  g_ResultQueue.Pop();
  HALVO_STORE(IntArith(f->arith, *f->left, g_ResultQueue.staging.intValue));
textTest : {
  g_ResultQueue.Pop();
  // Compared as the evaluator compares its two temporaries (texts of one comparison rule, no copy).
  const CSTRING* literal = m_Literals[static_cast<size_t>(f->site)];
  if (TextsEqual(g_ResultQueue.staging.stringValue, literal ? *literal : m_NoText) == f->equal) HALVO_GO(f->nextAt);
  HALVO_GO(f->alternativeAt);
}
ret:
  // With a negative site there is no value, and the registers stay as they are. The locals are not
  // reset here, as that falls to whoever started the script.
  if (f->site >= 0) SetReturnRegisters(m_Returns[static_cast<size_t>(f->site)].Run());
  script->position = f->self;
  return COMMAND_END;
call : {
  bool generalRan;
  const int r = Call(script, *f, budget, generalRan);
  if (r == COMMAND_AGAIN) goto group;
  if (r != COMMAND_DONE) {
    script->position = f->self;
    return r;
  }
  // A statement of the callee's groups may have read the variables anew: the loop then takes the
  // statements afresh.
  if (generalRan && !IsCurrent(script)) {
    script->position = f->nextAt->self;
    return COMMAND_DONE;
  }
  HALVO_NEXT();
}
quick : {
  // Position and current are set first because the dispatch gets nothing but the script and finds
  // its statement through it.
  script->position = f->self;
  script->current = f->statement;
  const int r = DispatchCommand(script);
  // The way on comes from the entry, not from the script's position, so a position changed by the
  // command has no effect in these cases.
  if (r == COMMAND_UNKNOWN || r == COMMAND_PASS || r == COMMAND_DONE) HALVO_NEXT();
  if (r == COMMAND_END || r == COMMAND_EXIT) return COMMAND_END;
  if (r == COMMAND_STOP || r == COMMAND_SWITCH) return r;
  // The statement again: the run loop runs it through its group from where it left the position.
  return COMMAND_AGAIN;
}
// Handlers come here before they have changed anything of their own statement, so running it again
// through its group does not apply it twice.
group:
  script->position = f->self;
  return COMMAND_AGAIN;
none:
done:
  script->position = f->self;
  return COMMAND_DONE;
#undef HALVO_NEXT
#undef HALVO_GO
#undef HALVO_STORE
#undef HALVO_TEST
#undef HALVO_TESTK
}
