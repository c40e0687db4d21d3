#include "script/FastStatement.h"
#include "commands/global/GlobalCodes.h"
#include "host/Environment.h"
#include "script/Operator.h"
#include "script/Script.h"

namespace {

// The int element an operand item names, when it is a plain (not reference) int variable.
int32_t* IntVariable(CSCRIPT* script, const OPERATOR& item)
{
  if (item.kind != KIND_INT && item.kind != OPERAND_GLOBAL_BASE + KIND_INT) return nullptr;
  if (!item.text.IsEmpty()) return nullptr;   // "member" and the like
  const CVARIABLEFRAME& frame = item.kind == KIND_INT ? script->locals : g_Environment.globals;
  if (item.varIndex < 0 || item.varIndex >= frame.GetCount(KIND_INT)) return nullptr;
  const VARIABLE_DECL* decl = frame.GetDecl(KIND_INT, item.varIndex);
  if (!decl || decl->reference || !decl->storage) return nullptr;
  return static_cast<int32_t*>(decl->storage);
}

// The float element an operand item names, when it is a plain float variable.
float* FloatVariable(CSCRIPT* script, const OPERATOR& item)
{
  if (item.kind != KIND_FLOAT && item.kind != OPERAND_GLOBAL_BASE + KIND_FLOAT) return nullptr;
  if (!item.text.IsEmpty()) return nullptr;
  const CVARIABLEFRAME& frame = item.kind == KIND_FLOAT ? script->locals : g_Environment.globals;
  if (item.varIndex < 0 || item.varIndex >= frame.GetCount(KIND_FLOAT)) return nullptr;
  const VARIABLE_DECL* decl = frame.GetDecl(KIND_FLOAT, item.varIndex);
  if (!decl || decl->reference || !decl->storage) return nullptr;
  return static_cast<float*>(decl->storage);
}

// A float variable or an immediate float; false for anything else.
bool FloatOperand(CSCRIPT* script, const OPERATOR& item, const float*& p, float& immediate)
{
  if (item.kind == OPERAND_IMMEDIATE_FLOAT && item.text.IsEmpty()) {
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
  if (array.kind == OPERAND_OPERATOR || items[at + 1].kind == OPERAND_OPERATOR ||
      items[at + 2].kind != OPERAND_OPERATOR || items[at + 2].opCode != OP_SUBSCRIPT)
    return false;
  if (array.kind != KIND_INT && array.kind != OPERAND_GLOBAL_BASE + KIND_INT) return false;
  if (array.dimension < 0 || array.dimension >= kDeclStrides) return false;
  const CVARIABLEFRAME& frame = array.kind == KIND_INT ? script->locals : g_Environment.globals;
  if (array.varIndex < 0 || array.varIndex >= frame.GetCount(KIND_INT)) return false;
  const VARIABLE_DECL* decl = frame.GetDecl(KIND_INT, array.varIndex);
  if (!decl || decl->reference || !decl->storage || decl->count <= 0) return false;
  const int32_t* index = nullptr;
  int32_t value = 0;
  if (items[at + 1].kind == OPERAND_IMMEDIATE_INT && items[at + 1].text.IsEmpty()) {
    value = items[at + 1].immInt;
  } else {
    index = IntVariable(script, items[at + 1]);
    if (!index) return false;
  }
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
    case OP_SHIFT_LEFT: case OP_SHIFT_RIGHT: case OP_ADD: case OP_SUBTRACT: case OP_MULTIPLY:
    case OP_AND: case OP_OR: case OP_XOR:
      return true;
    default:
      return false;
  }
}
bool IsCompound(int32_t op)
{
  switch (op) {
    case OP_SHIFT_LEFT_ASSIGN: case OP_SHIFT_RIGHT_ASSIGN: case OP_ADD_ASSIGN: case OP_SUBTRACT_ASSIGN:
    case OP_MULTIPLY_ASSIGN: case OP_AND_ASSIGN: case OP_OR_ASSIGN: case OP_XOR_ASSIGN:
      return true;
    default:
      return false;
  }
}
bool IsComparison(int32_t op)
{
  return op >= OP_LESS_EQUAL && op <= OP_NOT_EQUAL;
}

FASTSTATEMENT::OP ArithmeticOp(int32_t code)
{
  switch (code) {
    case OP_SHIFT_LEFT_ASSIGN: case OP_SHIFT_LEFT: return FASTSTATEMENT::SHL;
    case OP_SHIFT_RIGHT_ASSIGN: case OP_SHIFT_RIGHT: return FASTSTATEMENT::SHR;
    case OP_ADD_ASSIGN: case OP_ADD: return FASTSTATEMENT::ADD;
    case OP_SUBTRACT_ASSIGN: case OP_SUBTRACT: return FASTSTATEMENT::SUB;
    case OP_MULTIPLY_ASSIGN: case OP_MULTIPLY: return FASTSTATEMENT::MUL;
    case OP_AND_ASSIGN: case OP_AND: return FASTSTATEMENT::AND;
    case OP_OR_ASSIGN: case OP_OR: return FASTSTATEMENT::OR;
    default: return FASTSTATEMENT::XOR;
  }
}

// The arithmetic of an operator or compound assignment code that IsArithmetic or IsCompound.
FASTSTATEMENT::ARITH ArithOf(int32_t code)
{
  switch (code) {
    case OP_SHIFT_LEFT_ASSIGN: case OP_SHIFT_LEFT: return FASTSTATEMENT::A_SHL;
    case OP_SHIFT_RIGHT_ASSIGN: case OP_SHIFT_RIGHT: return FASTSTATEMENT::A_SHR;
    case OP_ADD_ASSIGN: case OP_ADD: return FASTSTATEMENT::A_ADD;
    case OP_SUBTRACT_ASSIGN: case OP_SUBTRACT: return FASTSTATEMENT::A_SUB;
    case OP_MULTIPLY_ASSIGN: case OP_MULTIPLY: return FASTSTATEMENT::A_MUL;
    case OP_AND_ASSIGN: case OP_AND: return FASTSTATEMENT::A_AND;
    case OP_OR_ASSIGN: case OP_OR: return FASTSTATEMENT::A_OR;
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
  const uint32_t x = static_cast<uint32_t>(a), y = static_cast<uint32_t>(b);
  switch (op) {
    case FASTSTATEMENT::A_ADD: return static_cast<int32_t>(x + y);
    case FASTSTATEMENT::A_SUB: return static_cast<int32_t>(x - y);
    case FASTSTATEMENT::A_MUL: return static_cast<int32_t>(x * y);
    case FASTSTATEMENT::A_AND: return a & b;
    case FASTSTATEMENT::A_OR: return a | b;
    case FASTSTATEMENT::A_XOR: return a ^ b;
    case FASTSTATEMENT::A_SHL: return static_cast<int32_t>(x << (b & 31));
    default: return a >> (b & 31);
  }
}

inline float FloatArith(FASTSTATEMENT::ARITH op, float a, float b)
{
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
  if (n == 3 && !isOperator(1) && isOperator(2) && FloatOperand(script, items[1], f.fright, f.frightValue)) {
    if (items[2].opCode == OP_ASSIGN) {
      f.op = FASTSTATEMENT::FMOVE;
      f.fleft = f.fright;
      f.fleftValue = f.frightValue;
    } else if (IsFloatCompound(items[2].opCode)) {
      f.op = FASTSTATEMENT::FARITH;
      f.arith = ArithOf(items[2].opCode);
      f.fleft = target;
    }
    return f;
  }
  if ((n != 5 && n != 7) || isOperator(1) || isOperator(2) || !isOperator(3) || !IsFloatArithmetic(items[3].opCode) ||
      !isOperator(n - 1) || items[n - 1].opCode != OP_ASSIGN || !FloatOperand(script, items[1], f.fleft, f.fleftValue) ||
      !FloatOperand(script, items[2], f.fright, f.frightValue))
    return f;
  f.arith = ArithOf(items[3].opCode);
  if (n == 5) {
    f.op = FASTSTATEMENT::FARITH;
    return f;
  }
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

const int32_t kOne = 1;
const int32_t kMinusOne = -1;

// The direct form of one statement; next and alternative are relative here.
FASTSTATEMENT Translate(CSCRIPT* script, const SCRIPT& s)
{
  FASTSTATEMENT f;
  const int32_t code = s.code;
  f.next = s.jump != 0 ? s.jump : 1;
  if (code == CMD_JUMP || code == CMD_JUMP2) {
    f.op = FASTSTATEMENT::GOTO;
    f.next = s.jump;
    return f;
  }
  if (code == CMD_NO_OP) {
    f.op = FASTSTATEMENT::GOTO;
    f.next = 1;
    return f;
  }
  if (s.argumentCount != 0) return f;
  const int n = s.operatorCount;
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
      f.next = 1;
      f.alternative = s.jump;
    }
    return f;
  }
  if (code != CMD_EXPR_STATEMENT) return f;
  // arr[i] = x
  if (n == 5 && isOperator(3, false) && isOperator(4, true) && items[4].opCode == OP_ASSIGN &&
      IntOperand(script, items[3], f.left, f.leftValue)) {
    FASTSTATEMENT e = f;
    if (IntElement(script, items, e, 0)) {
      e.op = FASTSTATEMENT::ELEMENT_STORE;
      return e;
    }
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
    f.left = target;
    f.right = items[1].opCode == OP_INCREMENT ? &kOne : &kMinusOne;
    return f;
  }
  if (n == 3 && isOperator(1, false) && isOperator(2, true) && IntOperand(script, items[1], f.right, f.rightValue)) {
    if (items[2].opCode == OP_ASSIGN) {
      f.op = FASTSTATEMENT::MOVE;
      f.left = f.right;
      f.leftValue = f.rightValue;
    } else if (IsCompound(items[2].opCode)) {
      f.op = ArithmeticOp(items[2].opCode);
      f.left = target;
    }
    return f;
  }
  if (n == 5 && isOperator(1, false) && isOperator(2, false) && isOperator(3, true) && isOperator(4, true) &&
      IsArithmetic(items[3].opCode) && items[4].opCode == OP_ASSIGN &&
      IntOperand(script, items[1], f.left, f.leftValue) &&
      IntOperand(script, items[2], f.right, f.rightValue)) {
    f.op = ArithmeticOp(items[3].opCode);
  }
  return f;
}

}  // namespace

CFASTSTATEMENTS* CFASTSTATEMENTS::For(CSCRIPT* script)
{
  CFASTSTATEMENTS* cache = static_cast<CFASTSTATEMENTS*>(script->runCache.get());
  if (!cache) {
    script->runCache = std::shared_ptr<void>(new CFASTSTATEMENTS, [](void* p) { delete static_cast<CFASTSTATEMENTS*>(p); });
    cache = static_cast<CFASTSTATEMENTS*>(script->runCache.get());
  }
  // The pointers into the variables hold as long as the declaration tables are the same ones.
  const void* locals = script->locals.Table(KIND_INT).decls;
  const void* globals = g_Environment.globals.Table(KIND_INT).decls;
  const void* localFloats = script->locals.Table(KIND_FLOAT).decls;
  const void* globalFloats = g_Environment.globals.Table(KIND_FLOAT).decls;
  const void* statements = script->statementCount > 0 ? script->statements.GetAt(0) : nullptr;
  if (cache->m_LocalTables != locals || cache->m_GlobalTables != globals || cache->m_LocalFloatTables != localFloats ||
      cache->m_GlobalFloatTables != globalFloats || cache->m_StatementStorage != statements ||
      cache->m_Count != script->statementCount)
    cache->Build(script);
  return cache;
}

void CFASTSTATEMENTS::Build(CSCRIPT* script)
{
  m_LocalTables = script->locals.Table(KIND_INT).decls;
  m_GlobalTables = g_Environment.globals.Table(KIND_INT).decls;
  m_LocalFloatTables = script->locals.Table(KIND_FLOAT).decls;
  m_GlobalFloatTables = g_Environment.globals.Table(KIND_FLOAT).decls;
  m_StatementStorage = script->statementCount > 0 ? script->statements.GetAt(0) : nullptr;
  const int32_t count = script->statementCount > 0 ? script->statementCount : 0;
  m_Statements.assign(static_cast<size_t>(count), FASTSTATEMENT());
  for (int32_t i = 0; i < count; ++i) {
    const SCRIPT* s = script->statements.GetAt(i);
    if (!s) continue;
    FASTSTATEMENT& f = m_Statements[i];
    f = Translate(script, *s);
    // An immediate right operand has forms of its own; other immediates are read through the
    // same pointers as variables.
    if (f.op != FASTSTATEMENT::NONE && f.op != FASTSTATEMENT::GOTO) {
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
    f.next += i;
    f.alternative += i;
  }
  // A jump that lands on jumps goes straight to where they lead (a circle of jumps stays).
  auto follow = [this, count](int32_t at) {
    for (int hops = 0; hops < 16 && at >= 0 && at < count && m_Statements[at].op == FASTSTATEMENT::GOTO; ++hops)
      at = m_Statements[at].next;
    return at;
  };
  for (int32_t i = 0; i < count; ++i) {
    FASTSTATEMENT& f = m_Statements[i];
    f.self = i;
    if (f.op == FASTSTATEMENT::NONE) continue;
    f.next = follow(f.next);
    if (f.op >= FASTSTATEMENT::LE && f.op <= FASTSTATEMENT::NE) f.alternative = follow(f.alternative);
    if (f.op >= FASTSTATEMENT::LEK && f.op <= FASTSTATEMENT::NEK) f.alternative = follow(f.alternative);
  }
  // Positions outside the script get exit entries, so that a run never tests its bounds.
  std::vector<int32_t> exits;
  auto exitFor = [&](int32_t at) {
    if (at >= 0 && at < count) return;
    for (int32_t e : exits)
      if (e == at) return;
    exits.push_back(at);
  };
  for (int32_t i = 0; i < count; ++i) {
    exitFor(m_Statements[i].next);
    exitFor(m_Statements[i].alternative);
  }
  m_Count = count;
  for (int32_t e : exits) {
    FASTSTATEMENT x;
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
__attribute__((optimize("no-crossjumping", "no-if-conversion", "no-if-conversion2")))
bool CFASTSTATEMENTS::Run(CSCRIPT* script, int limit) const
{
  // One indirect jump per operation (labels as values), so that each is predicted on its own.
  static void* const kHandlers[] = {&&none, &&move, &&add, &&sub, &&mul, &&bitAnd, &&bitOr, &&bitXor, &&shl, &&shr,
                                    &&le, &&ge, &&lt, &&gt, &&eq, &&ne, &&jump, &&moveK, &&addK, &&subK,
                                    &&leK, &&geK, &&ltK, &&gtK, &&eqK, &&neK, &&elementArith, &&elementStore,
                                    &&fMove, &&fArith, &&fArith2};
  static_assert(sizeof kHandlers / sizeof kHandlers[0] == FASTSTATEMENT::FARITH2 + 1, "one handler per operation");
  if (!IsDirect(script->position)) return false;
  const FASTSTATEMENT* f = &m_Statements[script->position];
  int budget = limit;
#define HALVO_GO(to)                 \
  do {                               \
    f = (to);                        \
    if (--budget < 0) goto done;     \
    goto* kHandlers[f->op];          \
  } while (0)
#define HALVO_NEXT() HALVO_GO(f->nextAt)
#define HALVO_STORE(expr)  \
  do {                     \
    *f->target = (expr);   \
    HALVO_NEXT();          \
  } while (0)
#define HALVO_TESTK(cmp)             \
  do {                               \
    if (*f->left cmp f->immediate)   \
      HALVO_GO(f->nextAt);           \
    HALVO_GO(f->alternativeAt);      \
  } while (0)
#define HALVO_TEST(cmp)              \
  do {                               \
    if (*f->left cmp *f->right)      \
      HALVO_GO(f->nextAt);           \
    HALVO_GO(f->alternativeAt);      \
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
elementArith: {
  const int64_t at = static_cast<int64_t>(*f->elementIndex) * f->elementStride;
  if (at < 0 || at >= f->elementCount) goto group;
  HALVO_STORE(IntArith(f->arith, *f->left, f->elementBase[at]));
}
elementStore: {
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
fArith2:
  *f->ftarget = FloatArith(f->arith2, FloatArith(f->arith, *f->fleft, *f->fright), *f->fthird);
  HALVO_NEXT();
group:
  script->position = f->self;
  return true;
none:
done:
  script->position = f->self;
  return false;
#undef HALVO_NEXT
#undef HALVO_GO
#undef HALVO_STORE
#undef HALVO_TEST
#undef HALVO_TESTK
}
