// Programs over every value kind and operator, run by the run loop twice: through the direct forms
// and through the command groups and the evaluator (the debugger's stepping turns the direct forms
// off). Both must end with the values that a reference interpreter written here computes from the
// language's operator tables and evaluation rules; it shares no code with the engine's operators.
// The random programs take fixed seeds here; bench/FuzzPrograms.cpp runs the same test longer.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "OperatorPrograms.h"
#include "RunLoopFixture.h"
#include "core/cRect.h"
#include "script/Debugger.h"
#include "script/Evaluate.h"
#include "script/FastStatement.h"
#include "script/GlobalCodes.h"
#include "script/Operand.h"
#include "script/Script.h"

// Random programs are made statement by statement, and a statement joins a program once the
// reference has run it on a copy of the state without a Reject. The finished program is run by the
// reference from a fresh State and by the engine twice, and the three resulting stores are
// compared. Reference works over a State (variables, staged registers, register queue), while
// ProgramMaker carries that same State forward as the program grows, so later statements are tried
// against the values the run will really have. Statements must therefore run in the order they
// were appended.
PROGRAMRUN g_ProgramRun;

using namespace halvotest;
using namespace runlooptest;

namespace {

// ---- the programs' variables ---------------------------------------------------------------------

// The run-loop fixture's globals, and arrays of bools, floats and strings added here.
constexpr int kArrays = 4;  // global index of ba, fa and sa in their kinds' tables
// The plain variables of these kinds take indices 0 to 3, so the array added after them sits at
// index 4. SetUp asserts each of these indices when it adds the declarations, because the
// generated operands carry them as plain numbers.
constexpr int kArrayElements = 4;
constexpr int kPlainRects = 4;        // r0-r3; rects[2] follows
constexpr int kArrElements = 10;      // arr[10], after g0-g9
constexpr int kCalleeParameters = 2;  // the callee's a and b; its c is a plain local
constexpr int kCalleeLocals = 3;
constexpr int kGrid = 11;  // int grid[3][4], after arr
constexpr int kGridRows = 3;
constexpr int kGridColumns = 4;
constexpr int kIntReference = 12;    // int reference ri, after grid
constexpr int kStringReference = 5;  // string reference rs, after sa
const int kModelKinds[] = {KIND_INT, KIND_BOOL, KIND_FLOAT, KIND_STRING, KIND_TIMER, KIND_RECT};

// Element counts of each variable of a kind, in global index order.
std::vector<int> Counts(int kind)
{
  switch (kind) {
    // The grid is held flat as 12 elements, and the closing 1 is the reference variable ri.
    // Position in the list is the global index, so an entry put in the middle would shift the
    // indices after it and break kGrid and kIntReference.
    case KIND_INT: return {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, kArrElements, kGridRows * kGridColumns, 1};
    case KIND_BOOL:
    case KIND_FLOAT: return {1, 1, 1, 1, kArrayElements};
    case KIND_STRING: return {1, 1, 1, 1, kArrayElements, 1};
    case KIND_TIMER: return {1, 1};
    case KIND_RECT: return {1, 1, 1, 1, RunLoopTest::kRectArraySize};
    default: return {};
  }
}

const char* KindName(int kind)
{
  switch (kind) {
    case KIND_INT: return "int";
    case KIND_BOOL: return "bool";
    case KIND_FLOAT: return "float";
    case KIND_STRING: return "string";
    case KIND_TIMER: return "timer";
    case KIND_RECT: return "rect";
    default: return "?";
  }
}

bool IsReference(int kind, size_t var)
{
  return (kind == KIND_INT && var == kIntReference) || (kind == KIND_STRING && var == kStringReference);
}

// How far one step of a subscript of dimension d moves in a variable.
int Stride(int kind, int var, int d) { return kind == KIND_INT && var == kGrid && d == 0 ? kGridColumns : 1; }

// The timers' clock while the programs run.
constexpr TIMERVALUE kNow = 5000000;
// A clock that stands still makes a timer's reading depend on the program alone: a timer started
// during a run reads 0, and one still holding 0 reads 5000000, in the reference as in both engine
// runs.
TIMERVALUE TestClock() { return kNow; }

// ---- the reference's values ----------------------------------------------------------------------

// A string value: no text at all is not the empty text.
struct Text {
  // A default Text is the state without text. This equality keeps that state apart from the empty
  // text, which the final comparison needs, whereas the language's own equality in TextEqual
  // treats the two alike.
  bool null = true;
  std::string s;
  static Text Of(const std::string& v) { return Text{false, v}; }
  bool operator==(const Text& o) const { return null == o.null && s == o.s; }
};

struct Rect4 {
  int32_t c[4] = {0, 0, 0, 0};
  bool operator==(const Rect4& o) const { return std::memcmp(c, o.c, sizeof c) == 0; }
};

// Every variable of the programs, and the callee's int parameters.
struct Store {
  // The outer index is the variable's global index within its kind and the inner one the flat
  // element, with a plain variable as an array of one. Counts gives both sizes.
  std::vector<std::vector<int32_t>> ints;
  std::vector<std::vector<uint8_t>> bools;
  std::vector<std::vector<float>> floats;
  std::vector<std::vector<Text>> texts;
  std::vector<std::vector<uint32_t>> timers;
  std::vector<std::vector<Rect4>> rects;
  std::vector<int32_t> locals;
  // The cell of each reference variable: unbound, or bound to an element of a variable of its kind.
  struct CELL {
    bool bound = false;
    int var = 0;
    // Wide and unchecked while the reference is stepped, so a reference may move outside its array
    // and come back. The range matters when Dereference reads through it.
    int64_t index = 0;
  };
  CELL intCell, textCell;
  // Two cells are enough because ri and rs are the reference variables here. A kind other than int
  // gets the text cell, so a reference of a third kind would need a cell of its own.
  CELL& Cell(int kind) { return kind == KIND_INT ? intCell : textCell; }

  static Store Fresh()
  {
    Store s;
    for (int n : Counts(KIND_INT)) s.ints.emplace_back(n, 0);
    for (int n : Counts(KIND_BOOL)) s.bools.emplace_back(n, 0);
    for (int n : Counts(KIND_FLOAT)) s.floats.emplace_back(n, 0.0f);
    for (int n : Counts(KIND_STRING)) s.texts.emplace_back(n);
    for (int n : Counts(KIND_TIMER)) s.timers.emplace_back(n, 0);
    for (int n : Counts(KIND_RECT)) s.rects.emplace_back(n);
    s.locals.assign(kCalleeLocals, 0);
    return s;
  }
};

// Where a slot of an entry points: a variable element (a local is a callee parameter; a member is
// one coordinate of a rect element).
struct Loc {
  bool local = false;
  int var = 0;
  int elem = 0;
  // Zero or more picks a coordinate of the rect element named by var and elem, and -1 means the
  // element itself. I() tests this before it looks at local, since a coordinate is an int that
  // lives in the rects and not in the ints.
  int member = -1;
  bool cell = false;  // the cell of a reference variable, before it is read through
};

// One register set has a field per value kind. A selection or comparison command writes one field
// and leaves the others, and a push then queues the whole set, so fields from earlier commands
// travel along.
struct Registers {
  int32_t i = 0;
  uint8_t b = 0;
  float f = 0.0f;
  Text s;
};

// What a program cannot do without stopping (a remainder by zero, an element outside its array,
// a condition of no value): the generator then makes another statement.
struct Reject {
  std::string why;
};

// ---- conversions and texts, from the value model's rules ----------------------------------------

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

int32_t Trunc(float f)
{
  // The range is tested before the cast because converting NaN or an out-of-range float to int is
  // undefined in C++. Such values read as INT_MIN, and others lose their fraction toward zero: 2.9
  // gives 2 and -2.9 gives -2.
  if (std::isnan(f) || f >= 2147483648.0f || f < -2147483648.0f) return INT_MIN;
  return static_cast<int32_t>(f);
}

// Negative ints count as false here. This truth serves assignment to a bool and the logical
// operators. A condition statement and the not operator test against zero instead, so -1 makes a
// condition hold although -1 && 1 is false.
uint8_t IntTruth(int32_t v) { return v > 0 ? 1 : 0; }
// A float is true from 1.0 up, so 0.99 is false. Bool arithmetic and bool equality use another
// test, in which a float that is not zero counts as true.
uint8_t FloatTruth(float f) { return f >= 1.0f ? 1 : 0; }

// Overflow wraps modulo 2^32: INT_MAX + 1, computed in 64 bits, comes back as INT_MIN. The detour
// through unsigned types avoids signed overflow, which is undefined.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Digits are gathered from the right end and other characters are skipped, so the last eight hex
// digits form the number. "0x10" gives 16, and "banana" loses both n's and reads as baaa in hex,
// which is 47786.
int32_t HexReading(const std::string& text)
{
  size_t from = text.compare(0, 2, "0x") == 0 ? 2 : 0;
  uint32_t sum = 0;
  int digits = 0;
  for (size_t k = text.size(); k > from && digits < 8; --k) {
    const char c = text[k - 1];
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) continue;
    sum |= static_cast<uint32_t>(v) << (4 * digits);
    ++digits;
  }
  return static_cast<int32_t>(sum);
}

int32_t TextToInt(const Text& t)
{
  if (t.null) return 0;
  // One character outside digits, point, signs, blank and tab sends the whole text to the hex
  // reading, even one with no hex digit, such as "x", which gives 0. "3.75" stays with atoi and
  // gives 3.
  for (char c : t.s)
    if (!std::strchr("0123456789.-+ \t", c)) return HexReading(t.s);
  return std::atoi(t.s.c_str());
}

float TextToFloat(const Text& t)
{
  const double d = t.null ? 0.0 : std::atof(t.s.c_str());
  // The limits are tested on the double because narrowing a value beyond the float range is
  // undefined. Texts of larger numbers become an infinity of the matching sign.
  if (d > FLT_MAX) return HUGE_VALF;
  if (d < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(d);
}

Text FloatToText(float f)
{
  // The fixed notation of the largest float has 39 digits before the point and six after it, so
  // 512 bytes hold the text of each float. 1.5 becomes "1.500000".
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(f));
  return Text::Of(buffer);
}

// Equality of texts: ASCII letters fold; no text reads as the text of no length.
bool TextEqual(const Text& a, const Text& b)
{
  if (a.s.size() != b.s.size()) return false;
  for (size_t k = 0; k < a.s.size(); ++k) {
    unsigned char x = a.s[k], y = b.s[k];
    if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
    if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
    if (x != y) return false;
  }
  return true;
}

// Every occurrence removed, scanning from the left by whole characters.
std::string RemoveEvery(const std::string& text, const std::string& sub)
{
  // Without this return an empty sub would match at every position and advance by nothing, so the
  // loop would not end.
  if (sub.empty()) return text;
  std::string out;
  size_t p = 0;
  while (p < text.size()) {
    if (text.compare(p, sub.size(), sub) == 0) {
      p += sub.size();
      continue;
    }
    // A lead byte takes its second byte along, so a match cannot begin in the middle of a two-byte
    // character. A lead byte at the very end has no partner and is copied alone. What a removal
    // brings together is not searched again: "aabb" minus "ab" leaves "ab".
    const size_t step = IsLead(static_cast<unsigned char>(text[p])) && p + 1 < text.size() ? 2 : 1;
    out.append(text, p, step);
    p += step;
  }
  return out;
}

// A sum or difference of texts: a side without text leaves the other as it is (a left without
// text takes the right one's; a difference from no text is no text).
Text TextSum(const Text& a, const Text& b)
{
  if (b.null) return a;
  if (a.null) return b;
  return Text::Of(a.s + b.s);
}
Text TextDifference(const Text& a, const Text& b)
{
  // One test covers both cases: without a left text the result has no text, and without a right
  // text the left stays whole.
  if (a.null || b.null) return a;
  return Text::Of(RemoveEvery(a.s, b.s));
}

// ---- the reference interpreter ------------------------------------------------------------------

// How often each operator met each pair of kinds (the first kind each entry designates) while the
// programs were made and checked; kModelKinds indexes, 6 for an entry without a value or no entry.
int g_Applied[OP_LAST + 2][7][7];

// VAR means the slot points into the Store at the matching Loc, OWN that it points at the entry's
// own imm field, and NONE that the entry has no value of that kind. Timers and rects have no imm
// field and so use NONE and VAR.
enum Where : uint8_t { NONE, VAR, OWN };

// One stack entry: an operand item's fields, its own values, and per kind where its slot points.
struct Entry {
  // Below 14 the entry is a local, from 14 to 27 a global, from 28 to 31 a register and from 32 to
  // 35 an immediate. Within a range the offset is the value kind, which is why the code takes kind
  // % 14, kind - 28 or kind - 32.
  int32_t kind = 0;
  int32_t varIndex = 0;
  int32_t dimension = 0;
  bool member = false;
  int32_t immInt = 0;
  uint8_t immBool = 0;
  float immFloat = 0.0f;
  Text immText;
  // Several kinds can be set at once, since an operator's result is added beside the slots already
  // there. The operators try the kinds in a fixed order, so the first set kind decides which rule
  // applies.
  Where where[kValueKinds] = {};
  Loc loc[kValueKinds];
  bool dereferenced = false;
};

// An evaluated argument: the values of the kinds whose slots were set.
struct Value {
  bool has[kValueKinds] = {};
  bool cell = false;
  int32_t i = 0;
  uint8_t b = 0;
  float f = 0.0f;
  Text s;
};

// A plain value type: copying it copies the variables, the queue and the reference cells. The
// generator relies on that to try a statement and throw the outcome away.
struct State {
  Store store = Store::Fresh();
  Registers staging;
  std::deque<Registers> queue;
  int divideByZero = 0;  // the debugger lines a zero divisor adds
};

class Reference {
public:
  // The state is held by reference and changed in place, so it must outlive the interpreter. A
  // copy taken beforehand is the way to undo a run that was rejected halfway.
  explicit Reference(State& state) : st_(state) {}

  Value Evaluate(const Expr& items);
  // One statement (a condition only evaluates; the caller jumps). Answers a condition's truth.
  bool Step(const Statement& s, const std::vector<Statement>* callee);
  // A whole script from its start, following its jumps, until its end or a return.
  void Run(const std::vector<Statement>& script, int start, const std::vector<Statement>* callee);

private:
  // Slots read through, null where the entry designates no value of the kind.
  int32_t* I(Entry& e);
  uint8_t* B(Entry& e);
  float* F(Entry& e);
  Text* S(Entry& e);
  uint32_t* T(Entry& e);
  Rect4* R(Entry& e);

  void Load(Entry& e, const Item& item);
  void Resolve(Entry& e);
  // 1, or -1 for a zero divisor.
  int Apply(int code, Entry& l, Entry* r);
  int Arithmetic(Entry& l, Entry& r, char op, bool inPlace);
  void Bitwise(Entry& l, Entry& r, char op, bool inPlace);
  void Order(Entry& l, Entry& r, int code);
  void Equality(Entry& l, Entry& r, bool equal);
  void Logical(Entry& l, Entry& r, bool isAnd);
  void Not(Entry& l);
  void Assign(Entry& l, Entry& r);
  int IntOnly(int code, Entry& l, Entry* r);
  void Subscript(Entry& l, Entry& r);
  void Position(Entry& l, Entry& r);
  void Dereference(Entry& e);
  void Bind(Entry& l, Entry& r);
  void StepReference(Entry& l, int64_t n);
  std::vector<Value> Arguments(const Statement& s);

  State& st_;
};

void MakeInt(Entry& e, int32_t v)
{
  e.immInt = v;
  // The kind must change with the slot. An entry loaded as a rect's coordinate would otherwise be
  // resolved again at the next operator, which would put the coordinate back in place of the
  // result.
  e.kind = 32;
  e.where[KIND_INT] = OWN;
}
void MakeBool(Entry& e, uint8_t v)
{
  e.immBool = v;
  e.kind = 33;
  e.where[KIND_BOOL] = OWN;
}
void MakeFloat(Entry& e, float v)
{
  e.immFloat = v;
  e.kind = 34;
  e.where[KIND_FLOAT] = OWN;
}
void MakeText(Entry& e, const Text& v)
{
  e.immText = v;
  e.kind = 35;
  e.where[KIND_STRING] = OWN;
}
// Comparisons and logical operators end here, and their result has a bool slot and no other.
// MakeBool alone leaves the operand's slots set. The caller must have computed v beforehand,
// because wiping the entry also wipes the values its pointers lead to.
void MakeFreshBool(Entry& e, bool v)
{
  e = Entry();
  MakeBool(e, v ? 1 : 0);
}

// The pointer leads into the entry or into the Store, so writing through it is how assignments
// reach a variable. It is good until the entry is replaced or leaves the stack.
int32_t* Reference::I(Entry& e)
{
  if (e.where[KIND_INT] == OWN) return &e.immInt;
  if (e.where[KIND_INT] != VAR) return nullptr;
  const Loc& l = e.loc[KIND_INT];
  if (l.member >= 0) return &st_.store.rects[l.var][l.elem].c[l.member];
  if (l.local) return &st_.store.locals[l.var];
  return &st_.store.ints[l.var][l.elem];
}
uint8_t* Reference::B(Entry& e)
{
  if (e.where[KIND_BOOL] == OWN) return &e.immBool;
  return e.where[KIND_BOOL] == VAR ? &st_.store.bools[e.loc[KIND_BOOL].var][e.loc[KIND_BOOL].elem] : nullptr;
}
float* Reference::F(Entry& e)
{
  if (e.where[KIND_FLOAT] == OWN) return &e.immFloat;
  return e.where[KIND_FLOAT] == VAR ? &st_.store.floats[e.loc[KIND_FLOAT].var][e.loc[KIND_FLOAT].elem] : nullptr;
}
Text* Reference::S(Entry& e)
{
  if (e.where[KIND_STRING] == OWN) return &e.immText;
  return e.where[KIND_STRING] == VAR ? &st_.store.texts[e.loc[KIND_STRING].var][e.loc[KIND_STRING].elem] : nullptr;
}
uint32_t* Reference::T(Entry& e)
{
  return e.where[KIND_TIMER] == VAR ? &st_.store.timers[e.loc[KIND_TIMER].var][e.loc[KIND_TIMER].elem] : nullptr;
}
Rect4* Reference::R(Entry& e)
{
  return e.where[KIND_RECT] == VAR ? &st_.store.rects[e.loc[KIND_RECT].var][e.loc[KIND_RECT].elem] : nullptr;
}

// A variable is merely named when it is pushed and read later, when an operator meets it. With g0
// at 1, the list g0, g0, ++, + gives 4: the increment has changed g0 before the sum reads both
// entries. Registers differ and are read here.
void Reference::Load(Entry& e, const Item& item)
{
  e = Entry();
  e.kind = item.kind;
  e.varIndex = item.varIndex;
  e.dimension = item.dimension;
  e.immInt = item.immInt;
  e.immBool = item.immBool;
  e.immFloat = item.immFloat;
  // A literal of no length loads as an entry without text, so in a sum it leaves the other side as
  // it is, and assigned to a string variable it leaves that variable without text.
  if (!item.text.empty()) e.immText = Text::Of(item.text);
  const int k = item.kind % 14;
  // For a rect variable the item's text says whether one coordinate is meant, and immInt then
  // holds its number. The entry stays a rect until Resolve turns it into an int slot.
  e.member = item.kind < 28 && k == KIND_RECT && item.text == "member";
  if (item.kind >= 28 && item.kind <= 31) {
    // A register takes the next set from the queue when it is pushed.
    if (st_.queue.empty()) throw Reject{"register read from an empty queue"};
    // The queued set replaces the staging set before it leaves the queue, so a push that follows
    // without a new result queues these same values again.
    st_.staging = st_.queue.front();
    st_.queue.pop_front();
    switch (item.kind - 28) {
      case KIND_INT: e.immInt = st_.staging.i; break;
      case KIND_BOOL: e.immBool = st_.staging.b; break;
      case KIND_FLOAT: e.immFloat = st_.staging.f; break;
      default: e.immText = st_.staging.s; break;
    }
    e.where[item.kind - 28] = OWN;
  }
}

// Runs at each operator an entry takes part in, so it must leave already resolved slots as they
// are. A global reference variable resolves to its cell, and Dereference decides later whether to
// read through it.
void Reference::Resolve(Entry& e)
{
  if (e.kind >= 0 && e.kind < 28) {
    const int k = e.kind % 14;
    if (e.where[k] == NONE) {
      e.where[k] = VAR;
      e.loc[k] = Loc{e.kind < 14, e.varIndex, 0, -1, e.kind >= 14 && IsReference(k, static_cast<size_t>(e.varIndex))};
    }
    // "member": the entry designates one coordinate of the rect, and no longer the rect.
    if (e.member && e.where[KIND_RECT] == VAR) {
      if (e.immInt < 0 || e.immInt > 3) throw Reject{"member number"};
      // The rect's Loc is copied so that its variable and element carry over, then the rect slot
      // is closed. Left open, the entry would still count as a rect after its int slot, for
      // example when the final value is collected.
      Loc coordinate = e.loc[KIND_RECT];
      coordinate.member = e.immInt;
      e.where[KIND_INT] = VAR;
      e.loc[KIND_INT] = coordinate;
      e.where[KIND_RECT] = NONE;
    }
  } else if (e.kind >= 32 && e.kind <= 35) {
    if (e.where[e.kind - 32] == NONE) e.where[e.kind - 32] = OWN;
  }
}

// Subscripts move an element that is already resolved, so the target must be a global variable:
// locals, coordinates and reference cells are rejected. The first kind set on the entry names the
// array.
void Reference::Subscript(Entry& l, Entry& r)
{
  int k = 0;
  while (k < kValueKinds && l.where[k] == NONE) ++k;
  if (k == kValueKinds || l.where[k] != VAR || l.loc[k].member >= 0 || l.loc[k].local || l.loc[k].cell)
    throw Reject{"subscript target"};
  const int32_t* index = I(r);
  if (!index) throw Reject{"subscript index"};
  const int count = Counts(k)[static_cast<size_t>(l.loc[k].var)];
  // The product is formed in 64 bits, so an index like INT_MAX fails the range test below instead
  // of wrapping into it. In the grid a step of dimension 0 is four elements, so row 2 begins at
  // element 8.
  const int64_t at = l.loc[k].elem + static_cast<int64_t>(*index) * Stride(k, l.loc[k].var, l.dimension);
  if (at < 0 || at >= count) throw Reject{"element outside its array"};
  l.loc[k].elem = static_cast<int>(at);
}

// The right entry's element moved by the left's flat position, inside the left's variable.
void Reference::Position(Entry& l, Entry& r)
{
  int k = 0;
  while (k < kValueKinds && l.where[k] == NONE) ++k;
  if (k == kValueKinds || l.where[k] != VAR || r.where[k] != VAR || l.loc[k].cell || r.loc[k].cell ||
      l.loc[k].member >= 0 || r.loc[k].member >= 0 || l.loc[k].var != r.loc[k].var)
    throw Reject{"position subscript"};
  // Both elements have passed their own range checks or are 0, so the sum cannot be negative and
  // the upper limit alone is tested. Row 2 at element 8 joined with column 3 gives element 11, the
  // last of the grid.
  const int64_t at = static_cast<int64_t>(l.loc[k].elem) + r.loc[k].elem;
  if (at >= Counts(k)[static_cast<size_t>(l.loc[k].var)]) throw Reject{"element outside its array"};
  l.loc[k].elem = static_cast<int>(at);
}

// A reference is read through once: its cell must be bound, and its target inside its array.
void Reference::Dereference(Entry& e)
{
  if (e.dereferenced) return;
  for (int k = 0; k < kValueKinds; ++k) {
    if (e.where[k] != VAR || !e.loc[k].cell) continue;
    const Store::CELL& cell = st_.store.Cell(k);
    if (!cell.bound) throw Reject{"an unbound reference read"};
    if (cell.index < 0 || cell.index >= Counts(k)[static_cast<size_t>(cell.var)])
      throw Reject{"a reference outside its target"};
    // The entry now names the target's element and is no cell any more. Later operators on it
    // write to the target, and moving the reference afterwards does not move this entry.
    e.loc[k] = Loc{false, cell.var, static_cast<int>(cell.index), -1, false};
  }
  e.dereferenced = true;
}

void Reference::Bind(Entry& l, Entry& r)
{
  for (int k = 0; k < kValueKinds; ++k) {
    if (l.where[k] != VAR || !l.loc[k].cell) continue;
    const Loc& target = r.loc[k];
    // The right side must resolve to a global variable of the reference's own kind. A parameter, a
    // rect coordinate, an immediate or a computed value has no place a cell could name.
    if (r.where[k] != VAR || target.local || target.member >= 0) throw Reject{"a reference bound to no variable"};
    Store::CELL& cell = st_.store.Cell(k);
    if (target.cell) cell = Store::CELL(st_.store.Cell(k));  // a reference: its target
    else cell = Store::CELL{true, target.var, target.elem};
  }
}

// No range check and no wrap: a step outside the array is allowed, and it turns into a Reject if
// the reference is read there. An entry that is no cell is left alone.
void Reference::StepReference(Entry& l, int64_t n)
{
  for (int k = 0; k < kValueKinds; ++k)
    if (l.where[k] == VAR && l.loc[k].cell) st_.store.Cell(k).index += n;
}

int32_t IntResult(int32_t i, int32_t j, char op)
{
  switch (op) {
    case '+': return Wrap(static_cast<int64_t>(i) + j);
    case '-': return Wrap(static_cast<int64_t>(i) - j);
    case '*': return Wrap(static_cast<int64_t>(i) * j);
    // Callers keep a zero divisor away from here. The divisor -1 has its own path because INT_MIN
    // / -1 overflows, and negating in 64 bits wraps it back to INT_MIN. Other quotients are cut
    // toward zero, as in -7 / 2 = -3.
    default: return j == -1 ? Wrap(-static_cast<int64_t>(i)) : i / j;
  }
}

// The operands arrive as doubles and the result is rounded to float once. An int operand thus
// enters exactly, where a conversion to float beforehand could already have rounded a large one.
float FloatResult(double f, double g, char op)
{
  switch (op) {
    case '+': return static_cast<float>(f + g);
    case '-': return static_cast<float>(f - g);
    case '*': return static_cast<float>(f * g);
    default: return static_cast<float>(f / g);
  }
}

// Pairs in the table's order: left int, bool, float, each with right int, bool, float; then texts.
int Reference::Arithmetic(Entry& l, Entry& r, char op, bool inPlace)
{
  int32_t *li = I(l), *ri = I(r);
  uint8_t *lb = B(l), *rb = B(r);
  float *lf = F(l), *rf = F(r);
  Text *ls = S(l), *rs = S(r);
  // Bools and texts know a sum and a difference. Their pairs are skipped for * and /, and the left
  // entry then passes through unchanged.
  const bool sum = op == '+' || op == '-';
  // The right operand comes by value, so g0 += g0 still adds the old value after the target has
  // been written.
  auto ints = [&](int32_t j) {
    const int32_t i = *li;
    if (op == '/' && j == 0) {
      // On a zero divisor the value stays what it was and -1 makes the caller count a line.
      // Outside an in-place operation the entry still becomes a value of its own, so a later
      // change of the variable does not reach it.
      if (!inPlace) MakeInt(l, i);
      return -1;
    }
    if (inPlace) *li = IntResult(i, j, op);
    else MakeInt(l, IntResult(i, j, op));
    return 1;
  };
  auto floats = [&](double g) {
    const float f = *lf;
    // A negative zero compares equal to 0.0, so -0.0 counts as a zero divisor too.
    if (op == '/' && g == 0.0) {
      if (!inPlace) MakeFloat(l, f);
      return -1;
    }
    if (inPlace) *lf = FloatResult(f, g, op);
    else MakeFloat(l, FloatResult(f, g, op));
    return 1;
  };
  auto bools = [&](bool other) {
    const bool mine = *lb != 0;
    // A bool sum is an or and a bool difference an exclusive or: true - 5 is false because the 5
    // counts as true, and false - true is true.
    const uint8_t v = (op == '+' ? (mine || other) : (mine != other)) ? 1 : 0;
    if (inPlace) *lb = v;
    else MakeBool(l, v);
    return 1;
  };
  if (li && ri) return ints(*ri);
  if (li && rb && sum) return ints(*rb);
  // The left kind sets the arithmetic: an int on the left cuts the float first, so 3 + 2.7 is 5,
  // while 2.7 + 3 with the float on the left keeps the fraction.
  if (li && rf) return ints(Trunc(*rf));
  if (lb && ri && sum) return bools(*ri != 0);
  if (lb && rb && sum) return bools(*rb != 0);
  if (lb && rf && sum) return bools(*rf != 0.0f);
  if (lf && ri) return floats(*ri);
  if (lf && rb && sum) return floats(*rb);
  if (lf && rf) return floats(*rf);
  if (ls && rs && sum) {
    const Text v = op == '+' ? TextSum(*ls, *rs) : TextDifference(*ls, *rs);
    if (inPlace) *ls = v;
    else MakeText(l, v);
  }
  // A pair with no rule is no error. A text plus an int leaves the left entry as the text, still
  // naming the same variable if it did.
  return 1;
}

void Reference::Bitwise(Entry& l, Entry& r, char op, bool inPlace)
{
  int32_t *li = I(l), *ri = I(r);
  uint8_t *lb = B(l), *rb = B(r);
  auto bits = [op](int32_t a, int32_t b) { return op == '&' ? (a & b) : op == '|' ? (a | b) : (a ^ b); };
  auto putInt = [&](int32_t v) {
    if (inPlace) *li = v;
    else MakeInt(l, v);
  };
  auto putBool = [&](uint8_t v) {
    if (inPlace) *lb = v;
    else MakeBool(l, v);
  };
  if (li && ri) return putInt(bits(*li, *ri));
  if (li && rb) return putInt(bits(*li, *rb));
  // The int's real bits are used for & and |, so true & 2 is false because 1 and 2 share no bit,
  // whereas true | 2 is true. For ^ the two numbers are compared, so true ^ 1 is false and true ^
  // 2 is true.
  if (lb && ri) return putBool(op == '^' ? (*lb != *ri) : (bits(*lb, *ri) != 0));
  if (lb && rb) putBool(static_cast<uint8_t>(bits(*lb, *rb)));
}

// Both sides are brought to one type by the caller, so no mixed conversion happens here. With NaN
// on either side all four comparisons are false.
template <class A, class B>
bool Ordered(A a, B b, int code)
{
  switch (code) {
    case OP_LESS_EQUAL: return a <= b;
    case OP_GREATER_EQUAL: return a >= b;
    case OP_LESS: return a < b;
    default: return a > b;
  }
}

// An int on the left cuts a float on the right, so 2 < 2.9 is false, but 2.9 > 2 with the float on
// the left is true. A timer compares as the time passed since its start. Pairs not listed, two
// timers for instance, leave the left entry as it is.
void Reference::Order(Entry& l, Entry& r, int code)
{
  int32_t *li = I(l), *ri = I(r);
  float *lf = F(l), *rf = F(r);
  uint32_t *lt = T(l), *rt = T(r);
  bool v;
  if (li && ri) v = Ordered(*li, *ri, code);
  else if (li && rf) v = Ordered(*li, Trunc(*rf), code);
  else if (lf && ri) v = Ordered(*lf, static_cast<float>(*ri), code);
  else if (lf && rf) v = Ordered(*lf, *rf, code);
  else if (li && rt) v = Ordered(*li, static_cast<int32_t>(kNow - *rt), code);
  else if (lt && ri) v = Ordered(static_cast<int32_t>(kNow - *lt), *ri, code);
  else return;
  MakeFreshBool(l, v);
}

// The side matters for bools too: true == 2 holds because the int becomes 1 first, but 2 == true
// fails because the bool is compared as the number 1. Pairs without a rule keep the left entry and
// give no bool.
void Reference::Equality(Entry& l, Entry& r, bool equal)
{
  int32_t *li = I(l), *ri = I(r);
  uint8_t *lb = B(l), *rb = B(r);
  float *lf = F(l), *rf = F(r);
  Text *ls = S(l), *rs = S(r);
  bool v;
  if (li && ri) v = *li == *ri;
  else if (li && rb) v = *li == *rb;
  else if (li && rf) v = *li == Trunc(*rf);
  else if (lb && ri) v = *lb == (*ri != 0 ? 1 : 0);
  else if (lb && rb) v = *lb == *rb;
  else if (lb && rf) v = *lb == (*rf != 0.0f ? 1 : 0);
  else if (lf && ri) v = *lf == static_cast<float>(*ri);
  else if (lf && rb) v = *lf == static_cast<float>(*rb);
  else if (lf && rf) v = *lf == *rf;
  else if (ls && rs) v = TextEqual(*ls, *rs);
  else return;
  // One table serves both operators: the equality outcome is compared with the wanted one, which
  // inverts it for the inequality.
  MakeFreshBool(l, v == equal);
}

void Reference::Logical(Entry& l, Entry& r, bool isAnd)
{
  // Answers 0 or 1, or -1 when the entry has no value of the kind. That third answer lets the
  // loops below pick the first kind set on each side.
  auto truth = [this](Entry& e, int kind) -> int {
    if (kind == KIND_INT) return I(e) ? IntTruth(*I(e)) : -1;
    if (kind == KIND_BOOL) return B(e) ? (*B(e) != 0) : -1;
    return F(e) ? FloatTruth(*F(e)) : -1;
  };
  for (int a : {KIND_INT, KIND_BOOL, KIND_FLOAT}) {
    const int x = truth(l, a);
    if (x < 0) continue;
    for (int b : {KIND_INT, KIND_BOOL, KIND_FLOAT}) {
      const int y = truth(r, b);
      if (y < 0) continue;
      MakeFreshBool(l, isAnd ? (x && y) : (x || y));
      return;
    }
  }
}

// The test is against zero, not the truth used by the logical operators, so both -1 and !(-1) are
// false in a logical expression. The operand's slot stays set beside the new bool: with g1 at 5,
// g0 = !g1 stores 5 because Assign asks for the int first, while a condition asks for the bool
// first.
void Reference::Not(Entry& l)
{
  if (int32_t* i = I(l)) MakeBool(l, *i == 0);
  else if (uint8_t* b = B(l)) MakeBool(l, *b == 0);
  else if (float* f = F(l)) MakeBool(l, *f == 0.0f);
}

// Left kinds in the order int, bool, float, string, timer, rect; the first one set decides.
void Reference::Assign(Entry& l, Entry& r)
{
  int32_t* ri = I(r);
  uint8_t* rb = B(r);
  float* rf = F(r);
  Text* rs = S(r);
  uint32_t* rt = T(r);
  Rect4* rr = R(r);
  // Once the left kind is found no other branch is tried. A right side without a conversion to it,
  // such as a rect for an int, leaves the target untouched.
  if (int32_t* li = I(l)) {
    if (ri) *li = *ri;
    else if (rb) *li = *rb;
    else if (rf) *li = Trunc(*rf);
    else if (rs) *li = TextToInt(*rs);
    else if (rt) *li = static_cast<int32_t>(kNow - *rt);
  } else if (uint8_t* lb = B(l)) {
    if (ri) *lb = IntTruth(*ri);
    else if (rb) *lb = *rb;
    else if (rf) *lb = FloatTruth(*rf);
    else if (rs) *lb = IntTruth(TextToInt(*rs));
  } else if (float* lf = F(l)) {
    if (ri) *lf = static_cast<float>(*ri);
    else if (rb) *lf = *rb;
    else if (rf) *lf = *rf;
    else if (rs) *lf = TextToFloat(*rs);
  } else if (Text* ls = S(l)) {
    if (ri) *ls = Text::Of(std::to_string(*ri));
    else if (rb) *ls = Text::Of(std::to_string(*rb));
    else if (rf) *ls = FloatToText(*rf);
    else if (rs) *ls = Text(*rs);
  } else if (uint32_t* lt = T(l)) {
    // The int's value plays no part: assigning one starts the timer at the current clock. Other
    // right sides leave the timer as it was.
    if (ri) *lt = kNow;
  } else if (Rect4* lr = R(l)) {
    if (rr) *lr = *rr;
  }
}

int Reference::IntOnly(int code, Entry& l, Entry* r)
{
  int32_t* i = I(l);
  if (code == OP_INCREMENT || code == OP_DECREMENT) {
    if (i) *i = Wrap(static_cast<int64_t>(*i) + (code == OP_INCREMENT ? 1 : -1));
    return 1;
  }
  int32_t* j = I(*r);
  if (!i || !j) return 1;
  const int32_t a = *i, b = *j;
  // The shift count is taken modulo 32, so 1 << 33 is 2. Shifting the unsigned bits in 64 bits and
  // wrapping the result avoids the undefined shift of a negative or overflowing int.
  const int32_t left = Wrap(static_cast<int64_t>(static_cast<uint32_t>(a)) << (b & 31));
  // Rounding down after the division gives a shift that keeps the sign: -8 >> 1 is -4, and -7 >> 1
  // is also -4, where an integer division would give -3. Doubles hold these values exactly.
  const int32_t right = static_cast<int32_t>(std::floor(a / std::pow(2.0, b & 31)));
  switch (code) {
    case OP_SHIFT_LEFT_ASSIGN: *i = left; return 1;
    case OP_SHIFT_RIGHT_ASSIGN: *i = right; return 1;
    case OP_SHIFT_LEFT: MakeInt(l, left); return 1;
    case OP_SHIFT_RIGHT: MakeInt(l, right); return 1;
    case OP_REMAINDER_ASSIGN:
      // In place, a zero divisor has a defined outcome: the target becomes 0 and a line is
      // counted. The plain remainder below stops the program instead, and so ends in a Reject.
      if (b == 0) {
        *i = 0;
        return -1;
      }
      *i = b == -1 ? 0 : a % b;
      return 1;
    default:  // OP_REMAINDER
      if (b == 0) throw Reject{"remainder by zero"};
      // INT_MIN % -1 is undefined in C++, and a remainder by -1 is 0 for each int. Other
      // remainders take the sign of the left side, as in -7 % 2 = -1.
      MakeInt(l, b == -1 ? 0 : a % b);
      return 1;
  }
}

// Answers -1 when a zero divisor adds a debugger line, which Evaluate counts. Operators that find
// no matching pair of kinds count as done and answer 1.
int Reference::Apply(int code, Entry& l, Entry* r)
{
  // Evaluate passes no right entry when the stack holds a single one, so a two-sided operator on a
  // lone operand is caught here before r is used.
  if (code != OP_END && code != OP_INCREMENT && code != OP_DECREMENT && code != OP_LOGICAL_NOT &&
      code != OP_STEP_FORWARD_ONE && code != OP_STEP_BACK_ONE && !r)
    throw Reject{"operator without its right operand"};
  switch (code) {
    case OP_END: return 1;
    case OP_SUBSCRIPT: Subscript(l, *r); return 1;
    case OP_SUBSCRIPT_POSITION: Position(l, *r); return 1;
    case OP_BIND_REFERENCE: Bind(l, *r); return 1;
    case OP_STEP_FORWARD:
    case OP_STEP_BACK: {
      const int32_t* n = I(*r);
      if (!n) throw Reject{"a step of no int"};
      // The negation is done in 64 bits because an int step of INT_MIN has no positive counterpart
      // in 32.
      StepReference(l, code == OP_STEP_FORWARD ? *n : -static_cast<int64_t>(*n));
      return 1;
    }
    case OP_STEP_FORWARD_ONE: StepReference(l, 1); return 1;
    case OP_STEP_BACK_ONE: StepReference(l, -1); return 1;
    case OP_ADD_ASSIGN: return Arithmetic(l, *r, '+', true);
    case OP_SUBTRACT_ASSIGN: return Arithmetic(l, *r, '-', true);
    case OP_MULTIPLY_ASSIGN: return Arithmetic(l, *r, '*', true);
    case OP_DIVIDE_ASSIGN: return Arithmetic(l, *r, '/', true);
    case OP_ADD: return Arithmetic(l, *r, '+', false);
    case OP_SUBTRACT: return Arithmetic(l, *r, '-', false);
    case OP_MULTIPLY: return Arithmetic(l, *r, '*', false);
    case OP_DIVIDE: return Arithmetic(l, *r, '/', false);
    case OP_AND_ASSIGN: Bitwise(l, *r, '&', true); return 1;
    case OP_OR_ASSIGN: Bitwise(l, *r, '|', true); return 1;
    case OP_XOR_ASSIGN: Bitwise(l, *r, '^', true); return 1;
    case OP_AND: Bitwise(l, *r, '&', false); return 1;
    case OP_OR: Bitwise(l, *r, '|', false); return 1;
    case OP_XOR: Bitwise(l, *r, '^', false); return 1;
    case OP_ASSIGN: Assign(l, *r); return 1;
    case OP_LESS_EQUAL:
    case OP_GREATER_EQUAL:
    case OP_LESS:
    case OP_GREATER: Order(l, *r, code); return 1;
    case OP_EQUAL: Equality(l, *r, true); return 1;
    case OP_NOT_EQUAL: Equality(l, *r, false); return 1;
    case OP_LOGICAL_AND: Logical(l, *r, true); return 1;
    case OP_LOGICAL_OR: Logical(l, *r, false); return 1;
    case OP_LOGICAL_NOT: Not(l); return 1;
    case OP_SHIFT_LEFT_ASSIGN:
    case OP_SHIFT_RIGHT_ASSIGN:
    case OP_REMAINDER_ASSIGN:
    case OP_INCREMENT:
    case OP_DECREMENT:
    case OP_SHIFT_LEFT:
    case OP_SHIFT_RIGHT:
    case OP_REMAINDER: return IntOnly(code, l, r);
    default: throw Reject{"operator the programs do not use"};
  }
}

int KindIndex(const Entry* e)
{
  if (!e) return 6;
  for (int k = 0; k < 6; ++k)
    if (e->where[kModelKinds[k]] != NONE) return k;
  return 6;
}

// The row is the code plus one, so a code of -1 falls into row 0. The counts cover tries that were
// dropped afterwards, since they are taken before the operator runs.
void Count(int code, const Entry& l, const Entry* r) { ++g_Applied[code + 1][KindIndex(&l)][KindIndex(r)]; }

// The walk over a postfix list: operands pushed (registers read at once), each operator on the
// top entry or the two top ones, resolved at the operator; the result is the last step's left.
Value Reference::Evaluate(const Expr& items)
{
  // Indexed from OP_INCREMENT: true where the operator takes a right entry, which then leaves the
  // stack. Operators on one entry leave it in place as their result. Codes outside the table's
  // span pop as well.
  static const bool kPops[18] = {false, false, true, true,  true, true, true, true,  true,
                                 true,  true,  true, false, true, true, true, false, false};
  Value out;
  if (items.empty()) return out;
  std::vector<Entry> stack;
  Entry last;
  for (size_t i = 0;;) {
    const Item* item = i < items.size() ? &items[i] : nullptr;
    if (item && item->kind != -1) {
      if (stack.size() >= 256) throw Reject{"stack overflow"};
      stack.emplace_back();
      Load(stack.back(), *item);
      ++i;
      continue;
    }
    // When the items run out without a closing operator, one OP_END step follows. It gives a lone
    // operand its slot and reads a reference through, so a list of a single variable still yields
    // a value.
    const int code = item ? item->opCode : OP_END;
    const bool one = code == OP_INCREMENT || code == OP_DECREMENT || code == OP_LOGICAL_NOT ||
                     code == OP_STEP_FORWARD_ONE || code == OP_STEP_BACK_ONE || stack.size() == 1;
    if (stack.empty() || (!one && stack.size() < 2)) throw Reject{"malformed list"};
    Entry& l = one ? stack.back() : stack[stack.size() - 2];
    Entry* r = one ? nullptr : &stack.back();
    // A register's slot was set when it was loaded, so it has nothing to resolve. Other entries
    // get their slot here, at the operator and not at the push.
    if (l.kind < 28 || l.kind > 31) Resolve(l);
    if (r && (r->kind < 28 || r->kind > 31)) Resolve(*r);
    // References are read through before every operator but the binding and the steps (which
    // read their count through); a subscript's target stays a cell.
    if (code < OP_BIND_REFERENCE) {
      if (code != OP_SUBSCRIPT && code != OP_SUBSCRIPT_POSITION) Dereference(l);
      if (r) Dereference(*r);
    } else if (r && (code == OP_STEP_FORWARD || code == OP_STEP_BACK)) {
      Dereference(*r);
    }
    // Counted before the operator runs, because the operator may replace the left entry and with
    // it the kinds it met.
    Count(code, l, r);
    if (Apply(code, l, r) < 0) ++st_.divideByZero;
    // A copy, since the stack may change afterwards. If this was the last step, its left entry is
    // the value of the whole list.
    last = l;
    const bool pops = code < OP_INCREMENT || code > OP_STEP_BACK_ONE || kPops[code - OP_INCREMENT];
    if (pops) stack.pop_back();
    if (++i >= items.size()) break;
  }
  // An entry can report several kinds, and the readers of the Value choose: conditions look for
  // the bool first, a parameter takes the int.
  for (int k : {KIND_INT, KIND_BOOL, KIND_FLOAT, KIND_STRING, KIND_TIMER, KIND_RECT}) {
    out.has[k] = last.where[k] != NONE;
    // A binding's or a step's cell: no value, only a statement of its own may end so.
    if (out.has[k] && last.loc[k].cell) out.cell = true;
  }
  if (out.cell) return out;
  // The variable is read now, after the last operator, so the value includes what the list itself
  // wrote to it.
  if (out.has[KIND_INT]) out.i = *I(last);
  if (out.has[KIND_BOOL]) out.b = *B(last);
  if (out.has[KIND_FLOAT]) out.f = *F(last);
  if (out.has[KIND_STRING]) out.s = *S(last);
  return out;
}

// Evaluated from left to right with their side effects, and each register read takes the next
// queued set. The engine has to use this same order for the two to agree.
std::vector<Value> Reference::Arguments(const Statement& s)
{
  std::vector<Value> values;
  for (const Expr& a : s.args) {
    values.push_back(Evaluate(a));
    if (values.back().cell) throw Reject{"a reference cell as an argument"};
  }
  return values;
}

bool Reference::Step(const Statement& s, const std::vector<Statement>* callee)
{
  // A missing argument reads as a Value with no kinds and zero fields, so a short argument list is
  // not an error.
  auto arg = [](const std::vector<Value>& a, size_t k) { return k < a.size() ? a[k] : Value(); };
  switch (s.code) {
    case CMD_NO_OP: return true;
    case CMD_EXPR_STATEMENT: Evaluate(s.expr); return true;
    case CMD_COND_JUMP: {
      const Value v = Evaluate(s.expr);
      if (v.cell) throw Reject{"a reference cell as a condition"};
      // The bool decides before the int. Its stored value must be exactly 1 for the condition to
      // hold.
      if (v.has[KIND_BOOL]) return v.b == 1;
      if (v.has[KIND_INT]) return v.i != 0;
      // Written as a negated equality so that NaN, which equals nothing, makes the condition hold.
      if (v.has[KIND_FLOAT]) return !(v.f == 0.0f);
      throw Reject{"a condition of no value"};
    }
    case CMD_PUSH_RESULT: st_.queue.push_back(st_.staging); return true;
    case CMD_SELECT_INT: {
      // Both choices are evaluated whichever one is taken, so an assignment or a register read
      // inside the unused choice still has its effect.
      const std::vector<Value> a = Arguments(s);
      st_.staging.i = arg(a, 0).i == arg(a, 1).i ? arg(a, 2).i : arg(a, 3).i;
      return true;
    }
    case CMD_SELECT_FLOAT: {
      const std::vector<Value> a = Arguments(s);
      st_.staging.f = arg(a, 0).i == arg(a, 1).i ? arg(a, 2).f : arg(a, 3).f;
      return true;
    }
    case CMD_SELECT_STRING: {
      const std::vector<Value> a = Arguments(s);
      const Value chosen = arg(a, arg(a, 0).i == arg(a, 1).i ? 2 : 3);
      // A choice without text, or with no string value at all, stages the empty text. The register
      // therefore differs from a string variable, which can be without text.
      st_.staging.s = Text::Of(chosen.has[KIND_STRING] ? chosen.s.s : "");
      return true;
    }
    case CMD_TEST_EQUAL: {
      const std::vector<Value> a = Arguments(s);
      st_.staging.b = arg(a, 0).i == arg(a, 1).i ? 1 : 0;
      return true;
    }
    case CMD_CALL: {
      // The arguments are evaluated before the locals are written. Argument 0 is the starting
      // statement, argument 1 the script's name, and the parameters begin at argument 2. More than
      // two parameters are evaluated and then ignored.
      const std::vector<Value> a = Arguments(s);
      if (!callee) throw Reject{"a call without a callee"};
      // The parameters take the arguments' ints; every local is back to 0 when the callee's run ends.
      for (size_t p = 0; p < kCalleeParameters; ++p)
        st_.store.locals[p] = arg(a, p + 2).has[KIND_INT] ? arg(a, p + 2).i : 0;
      // The callee gets no callee of its own, so a call inside it ends in a Reject instead of
      // recursing.
      Run(*callee, arg(a, 0).i, nullptr);
      st_.store.locals.assign(kCalleeLocals, 0);
      return true;
    }
    case CMD_RETURN:
      // A returned value writes all four fields of the staging set, with zero or the empty text
      // for kinds it lacks. A return without an argument leaves the staging set as it was.
      if (!s.args.empty()) {
        const Value v = Evaluate(s.args[0]);
        if (v.cell) throw Reject{"a reference cell returned"};
        st_.staging.i = v.has[KIND_INT] ? v.i : 0;
        st_.staging.b = v.has[KIND_BOOL] ? v.b : 0;
        st_.staging.f = v.has[KIND_FLOAT] ? v.f : 0.0f;
        st_.staging.s = Text::Of(v.has[KIND_STRING] ? v.s.s : "");
      }
      return true;
    default: throw Reject{"a statement the programs do not use"};
  }
}

void Reference::Run(const std::vector<Statement>& script, int start, const std::vector<Statement>* callee)
{
  for (int pos = start; pos >= 0 && pos < static_cast<int>(script.size());) {
    const Statement& s = script[static_cast<size_t>(pos)];
    const bool holds = Step(s, callee);
    if (s.code == CMD_RETURN) return;
    // A jump is relative to the statement itself. A condition at 60 with jump 4 goes on at 61 when
    // it holds and at 64 when it does not, which skips three statements.
    if (s.code == CMD_COND_JUMP) pos += holds ? 1 : s.jump;
    else if (s.code == CMD_NO_OP) pos += 1;
    else pos += s.jump != 0 ? s.jump : 1;
  }
}

// ---- random programs ------------------------------------------------------------------------------

Expr Cat(Expr a, const Expr& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Builds postfix order: the left operand's items, the right one's, then the operator. Nesting
// works because each operand is already a complete list, so With(x, With(a, b, +), =) becomes x a
// b + =.
Expr With(Expr a, const Expr& b, int op)
{
  a = Cat(std::move(a), b);
  a.push_back(item::Op(op));
  return a;
}
Statement E(Expr e) { return stmt::Evaluate(std::move(e)); }
Statement Push() { return stmt::Code(CMD_PUSH_RESULT); }
Expr Imm(int32_t v) { return {item::Int(v)}; }
Expr ElementOf(int kind, int index, Expr subscript)
{
  return halvotest::Element(OPERAND_GLOBAL_BASE + kind, index, {subscript});
}
Statement CallCallee(std::vector<Expr> arguments)
{
  // The call starts at statement 1 because the callee's statement 0 is its function header.
  std::vector<Expr> all{Imm(1), {item::Str("callee.spt")}};
  for (Expr& a : arguments) all.push_back(std::move(a));
  return stmt::Code(CMD_CALL, std::move(all));
}

// The set reaches the edges of the rules: 31 and 33 for shift counts, INT_MIN and INT_MAX for
// wrapping, -1 for the special divisor, and negatives for truth values.
const int32_t kInts[] = {0, 1, -1, 2, 3, 5, -7, 31, 33, 100, -64, 1000, INT_MIN, INT_MAX};
const float kFloats[] = {0.0f, 0.5f, 1.0f, -1.0f, 2.9f, -2.9f, 1.5f, 0.99f, 3.0f, 1e8f, -0.0f, 0.1f};
// Texts that hold one another often, so that differences remove something.
const char* const kTexts[] = {"",   "ab", "AB",   "b",    "abab", "banana", "an",   "a",
                              "12", "-5", "0x10", "3.75", "日本", "本",     "ab12", "x"};
const int kBinaryCodes[] = {OP_LESS_EQUAL,  OP_GREATER_EQUAL, OP_LESS,       OP_GREATER,     OP_EQUAL, OP_NOT_EQUAL,
                            OP_LOGICAL_AND, OP_LOGICAL_OR,    OP_SHIFT_LEFT, OP_SHIFT_RIGHT, OP_ADD,   OP_SUBTRACT,
                            OP_MULTIPLY,    OP_DIVIDE,        OP_REMAINDER,  OP_AND,         OP_OR,    OP_XOR};
const int kInPlaceCodes[] = {OP_SHIFT_LEFT_ASSIGN, OP_SHIFT_RIGHT_ASSIGN, OP_ADD_ASSIGN,       OP_SUBTRACT_ASSIGN,
                             OP_MULTIPLY_ASSIGN,   OP_DIVIDE_ASSIGN,      OP_REMAINDER_ASSIGN, OP_AND_ASSIGN,
                             OP_OR_ASSIGN,         OP_XOR_ASSIGN,         OP_ASSIGN,           OP_INCREMENT,
                             OP_DECREMENT};
// The order matters: division and remainder come last, and the callee's simple return expression
// draws from the first eight so that it has no divisor.
const int kIntCodes[] = {OP_ADD, OP_SUBTRACT,   OP_MULTIPLY,    OP_AND,    OP_OR,
                         OP_XOR, OP_SHIFT_LEFT, OP_SHIFT_RIGHT, OP_DIVIDE, OP_REMAINDER};
const int kComparisonCodes[] = {OP_LESS_EQUAL, OP_GREATER_EQUAL, OP_LESS, OP_GREATER, OP_EQUAL, OP_NOT_EQUAL};

template <class T, size_t N>
constexpr int Size(const T (&)[N])
{
  return static_cast<int>(N);
}

// What the leaves of an expression may be.
enum class MODE {
  ALL,     // every kind: immediates, variables, elements, members, timers, rects, registers
  INTS,    // int variables, immediates, elements and registers: the direct int forms
  FLOATS,  // float variables and immediates: the direct float forms
  CALLEE,  // the callee's: its parameters, immediates and globals, nothing that can stop it
};

struct Program {
  std::vector<Statement> main;
  std::vector<Statement> callee;
  // Statements from this index on are the generated ones. The share of direct forms is measured
  // from here, so the fixed assignments before it do not count.
  size_t prologue = 0;  // the statements that give every variable its first value
};

class ProgramMaker {
public:
  explicit ProgramMaker(uint32_t seed) : random_(seed) {}
  Program Make(int groups);

private:
  // The generator's raw output is fixed by the C++ standard, while that of the standard
  // distributions is left to the library, so the numbers are drawn with a plain remainder. The
  // caller must pass an n above 0.
  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  Expr Index(int count);
  Expr Register(int kind);
  Expr Grid();
  Expr ReferenceStatement();
  Expr Leaf(int kind, MODE mode);
  int AnyKind();
  int OperandKind(int kind, MODE mode);
  Expr Target(int kind, MODE mode);
  Expr Value(int depth, MODE mode, int kind);
  std::vector<Statement> Group(MODE& mode, bool& isCondition);
  // Statements that the state (on a copy) runs without stopping, appended; false when none was
  // found in a few tries.
  bool Append(std::vector<Statement>& out, State& state, bool condition, bool* holds);

  std::mt19937 random_;
  // Filled by Register while an expression is built, and placed before that expression's statement
  // by Group. Each register leaf adds one queued set, which matches the one it will take.
  std::vector<Statement> pre_;  // the register sets the expression being made reads
  const std::vector<Statement>* callee_ = nullptr;
};

Expr ProgramMaker::Index(int count)
{
  if (Chance(75)) return Imm(Pick(count));
  return {item::Global(KIND_INT, Pick(RunLoopTest::kInts))};  // often outside: the try is made again
}

// grid[i][j] (two subscripts joined by the position subscript), or a whole row grid[i].
Expr ProgramMaker::Grid()
{
  // A row taken from a variable is known when the statement runs, so many such tries end in a
  // Reject. The column is a constant within its dimension.
  const Expr row = Chance(80) ? Imm(Pick(kGridRows)) : Expr{item::Global(KIND_INT, Pick(RunLoopTest::kInts))};
  if (Chance(25)) return halvotest::Element(OPERAND_GLOBAL_BASE + KIND_INT, kGrid, {row});
  return halvotest::Element(OPERAND_GLOBAL_BASE + KIND_INT, kGrid, {row, Imm(Pick(kGridColumns))});
}

// A reference bound to an element of its kind, or moved.
Expr ProgramMaker::ReferenceStatement()
{
  // Of 100 statements about 55 bind the reference, 25 move it by a count and 20 move it by one.
  // The text reference is chosen three times in ten.
  const bool text = Chance(30);
  const Expr reference{item::Global(text ? KIND_STRING : KIND_INT, text ? kStringReference : kIntReference)};
  const int r = Pick(100);
  if (r < 55) {
    if (text)
      return With(reference,
                  Chance(50) ? ElementOf(KIND_STRING, kArrays, Imm(Pick(kArrayElements)))
                             : Expr{item::Global(KIND_STRING, Pick(4))},
                  OP_BIND_REFERENCE);
    const int to = Pick(3);
    return With(reference,
                to == 0   ? ElementOf(KIND_INT, RunLoopTest::kIntArray, Imm(Pick(kArrElements)))
                : to == 1 ? Grid()
                          : Expr{item::Global(KIND_INT, Pick(RunLoopTest::kInts))},
                OP_BIND_REFERENCE);
  }
  if (r < 80)
    return With(reference, Chance(50) ? Imm(Pick(3) - 1) : Leaf(KIND_INT, MODE::INTS),
                Chance(50) ? OP_STEP_FORWARD : OP_STEP_BACK);
  return Cat(reference, {item::Op(Chance(50) ? OP_STEP_FORWARD_ONE : OP_STEP_BACK_ONE)});
}

// Queues a set whose field of this kind is known, then returns the item that reads it. The
// selections compare 1 with 1 and so take their third argument. The comparison uses 1 against 1 or
// 2 to give true or false.
Expr ProgramMaker::Register(int kind)
{
  switch (kind) {
    case KIND_INT:
      pre_.push_back(stmt::Code(CMD_SELECT_INT, {Imm(1), Imm(1), Imm(kInts[Pick(Size(kInts))]), Imm(0)}));
      break;
    case KIND_BOOL: pre_.push_back(stmt::Code(CMD_TEST_EQUAL, {Imm(1), Imm(Chance(50) ? 1 : 2)})); break;
    case KIND_FLOAT:
      pre_.push_back(stmt::Code(CMD_SELECT_FLOAT,
                                {Imm(1), Imm(1), {item::Float(kFloats[Pick(Size(kFloats))])}, {item::Float(0)}}));
      break;
    default:
      pre_.push_back(
          stmt::Code(CMD_SELECT_STRING, {Imm(1), Imm(1), {item::Str(kTexts[Pick(Size(kTexts))])}, {item::Str("")}}));
  }
  pre_.push_back(Push());
  return {item::Result(kind)};
}

// A leaf that designates a value of the kind (int, bool, float, string, timer or rect).
Expr ProgramMaker::Leaf(int kind, MODE mode)
{
  // One draw is compared with rising limits, so each form's share is the gap to the limit before
  // it. For an int, 30 in 100 are immediates, the next 35 are variables and the next 17 are array
  // elements.
  const int r = Pick(100);
  // The callee's statements are not tried when they are made, so its leaves use constant
  // subscripts and leave out registers, references and timers, whose reading could depend on the
  // moment of the call.
  if (mode == MODE::CALLEE) {
    switch (kind) {
      case KIND_INT:
        if (r < 50) return {item::Local(KIND_INT, Pick(kCalleeLocals))};
        if (r < 75) return Imm(kInts[Pick(Size(kInts))]);
        return {item::Global(KIND_INT, Pick(RunLoopTest::kInts))};
      case KIND_BOOL: return {item::Bool(Chance(50))};
      case KIND_FLOAT:
        if (r < 60) return {item::Float(kFloats[Pick(Size(kFloats))])};
        return {item::Global(KIND_FLOAT, Pick(4))};
      default:
        if (r < 50) return {item::Str(kTexts[Pick(Size(kTexts))])};
        if (r < 80) return {item::Global(KIND_STRING, Pick(4))};
        return ElementOf(KIND_STRING, kArrays, Imm(Pick(kArrayElements)));
    }
  }
  switch (kind) {
    case KIND_INT:
      if (r < 30) return Imm(kInts[Pick(Size(kInts))]);
      if (r < 65) return {item::Global(KIND_INT, Pick(RunLoopTest::kInts))};
      if (r < 82) return ElementOf(KIND_INT, RunLoopTest::kIntArray, Index(kArrElements));
      // With int leaves the share above 82 goes to registers, so the rarer forms below (reference,
      // grid, coordinate, timer) stay out of the programs meant for the direct int forms.
      if (mode == MODE::INTS) return Register(KIND_INT);
      if (r < 84) return {item::Global(KIND_INT, kIntReference)};
      if (r < 86) return Grid();
      if (r < 88) return {item::Member(OPERAND_GLOBAL_BASE + KIND_RECT, Pick(kPlainRects), Pick(4))};
      if (r < 92) return {item::Global(KIND_TIMER, Pick(2))};  // read as the time since its start
      return Register(KIND_INT);
    case KIND_BOOL:
      if (r < 35) return {item::Bool(Chance(50))};
      if (r < 70) return {item::Global(KIND_BOOL, Pick(4))};
      if (r < 85) return ElementOf(KIND_BOOL, kArrays, Index(kArrayElements));
      return Register(KIND_BOOL);
    case KIND_FLOAT:
      if (r < 40) return {item::Float(kFloats[Pick(Size(kFloats))])};
      if (mode == MODE::FLOATS || r < 75) return {item::Global(KIND_FLOAT, Pick(4))};
      if (r < 88) return ElementOf(KIND_FLOAT, kArrays, Index(kArrayElements));
      return Register(KIND_FLOAT);
    case KIND_STRING:
      if (r < 40) return {item::Str(kTexts[Pick(Size(kTexts))])};
      if (r < 70) return {item::Global(KIND_STRING, Pick(4))};
      if (r < 85) return ElementOf(KIND_STRING, kArrays, Index(kArrayElements));
      if (r < 90) return {item::Global(KIND_STRING, kStringReference)};
      return Register(KIND_STRING);
    case KIND_TIMER: return {item::Global(KIND_TIMER, Pick(2))};
    default:
      if (r < 70) return {item::Global(KIND_RECT, Pick(kPlainRects))};
      return ElementOf(KIND_RECT, RunLoopTest::kRectArray, Imm(Pick(RunLoopTest::kRectArraySize)));
  }
}

// Mostly int, bool, float and string; now and then a timer or a rect.
int ProgramMaker::AnyKind()
{
  // The limits give 28 percent ints, 18 bools, 20 floats, 28 strings and 3 each for timers and
  // rects.
  const int r = Pick(100);
  return r < 28   ? KIND_INT
         : r < 46 ? KIND_BOOL
         : r < 66 ? KIND_FLOAT
         : r < 94 ? KIND_STRING
         : r < 97 ? KIND_TIMER
                  : KIND_RECT;
}

// What a value of the kind is usually made of: the same kind most of the time, else any other
// (the mixed pairs of the operator tables, or pairs no operator takes).
int ProgramMaker::OperandKind(int kind, MODE mode)
{
  if (mode == MODE::INTS) return KIND_INT;
  if (mode == MODE::FLOATS) return KIND_FLOAT;
  // In the remaining 30 percent the kind is drawn freely and can again be the same one, so the
  // real share of equal kinds is a little above 70 percent.
  if (Chance(70)) return kind;
  if (mode == MODE::CALLEE) {
    static const int kKinds[] = {KIND_INT, KIND_BOOL, KIND_FLOAT, KIND_STRING};
    return kKinds[Pick(4)];
  }
  return AnyKind();
}

// A place that can be assigned to. In the callee a kind other than string gives an int target, so
// its kept values land in an int or a string variable.
Expr ProgramMaker::Target(int kind, MODE mode)
{
  if (mode == MODE::CALLEE) {
    // Its own plain local too: a run that finds it left over from the last one went wrong.
    if (kind != KIND_STRING && Chance(40)) return {item::Local(KIND_INT, kCalleeParameters)};
    return {item::Global(kind == KIND_STRING ? KIND_STRING : KIND_INT, Pick(4))};
  }
  const bool element = mode != MODE::FLOATS && Chance(30);
  switch (kind) {
    case KIND_INT:
      if (mode != MODE::INTS && Chance(15))
        return {item::Member(OPERAND_GLOBAL_BASE + KIND_RECT, Pick(kPlainRects), Pick(4))};
      if (mode != MODE::INTS && Chance(10)) return Chance(50) ? Grid() : Expr{item::Global(KIND_INT, kIntReference)};
      if (element) return ElementOf(KIND_INT, RunLoopTest::kIntArray, Index(kArrElements));
      return {item::Global(KIND_INT, Pick(RunLoopTest::kInts))};
    case KIND_BOOL:
    case KIND_FLOAT:
    case KIND_STRING:
      if (kind == KIND_STRING && mode == MODE::ALL && Chance(10)) return {item::Global(KIND_STRING, kStringReference)};
      if (element) return ElementOf(kind, kArrays, Index(kArrayElements));
      return {item::Global(kind, Pick(4))};
    default: return Leaf(kind, mode);
  }
}

// A value of (mostly) the kind, of up to depth operations.
Expr ProgramMaker::Value(int depth, MODE mode, int kind)
{
  // The depth falls by one per level, which ends the recursion, and a quarter of the values stop
  // early as a leaf. Depth 2 gives at most an operation on two operations.
  if (depth <= 0 || Chance(25)) return Leaf(kind, mode);
  auto operand = [&](int k) { return Value(depth - 1, mode, k); };
  // The assignment changes a variable in the middle of the list, which tests that operands are
  // read at the operator. The direct int and float modes leave this out.
  if (mode == MODE::ALL && Chance(8)) {
    // An assignment inside an expression: its left entry goes on as the value.
    const int op = kInPlaceCodes[Pick(Size(kInPlaceCodes))];
    Expr e = Target(kind, mode);
    if (op == OP_INCREMENT || op == OP_DECREMENT) return Cat(e, {item::Op(op)});
    return With(e, operand(OperandKind(kind, mode)), op);
  }
  switch (kind) {
    case KIND_INT: {
      const int op = kIntCodes[Pick(Size(kIntCodes))];
      Expr left = operand(OperandKind(KIND_INT, mode));
      // Divisors mostly immediates that are not zero: the direct forms take only those.
      if ((op == OP_DIVIDE || op == OP_REMAINDER) && Chance(60)) return With(left, Imm(Chance(50) ? 7 : -3), op);
      // A division by zero keeps the left value and goes on, but a remainder by zero would stop
      // the run, so the callee divides where a remainder was drawn.
      if (mode == MODE::CALLEE && op == OP_REMAINDER)
        return With(left, operand(OperandKind(KIND_INT, mode)), OP_DIVIDE);
      return With(left, operand(OperandKind(KIND_INT, mode)), op);
    }
    case KIND_FLOAT: {
      static const int kFloatCodes[] = {OP_ADD, OP_SUBTRACT, OP_MULTIPLY, OP_DIVIDE};
      return With(operand(OperandKind(KIND_FLOAT, mode)), operand(OperandKind(KIND_FLOAT, mode)), kFloatCodes[Pick(4)]);
    }
    case KIND_STRING:
      return With(operand(KIND_STRING), operand(OperandKind(KIND_STRING, mode)), Chance(50) ? OP_ADD : OP_SUBTRACT);
    case KIND_BOOL: {
      if (mode == MODE::INTS || mode == MODE::FLOATS) break;
      const int r = Pick(100);
      if (r < 15) return Cat(operand(OperandKind(KIND_INT, mode)), {item::Op(OP_LOGICAL_NOT)});
      if (r < 45) {
        // Orderings and equalities of numbers (a timer among them now and then), equalities of texts.
        static const int kNumbers[] = {KIND_INT, KIND_FLOAT, KIND_INT, KIND_FLOAT, KIND_BOOL, KIND_TIMER};
        const int a = Chance(20) ? KIND_STRING : kNumbers[Pick(6)];
        // The same kind on both sides in 70 percent of cases, otherwise a number kind drawn anew.
        // A text against a number comes up this way, a pair that no comparison rule takes.
        const int b = Chance(70) ? a : kNumbers[Pick(6)];
        return With(operand(a), operand(b), kComparisonCodes[Pick(Size(kComparisonCodes))]);
      }
      if (r < 70) {
        static const int kTruths[] = {KIND_INT, KIND_BOOL, KIND_FLOAT};
        return With(operand(kTruths[Pick(3)]), operand(kTruths[Pick(3)]), Chance(50) ? OP_LOGICAL_AND : OP_LOGICAL_OR);
      }
      // A bool's own arithmetic and bits.
      static const int kBoolCodes[] = {OP_ADD, OP_SUBTRACT, OP_AND, OP_OR, OP_XOR, OP_MULTIPLY};
      return With(operand(KIND_BOOL), operand(OperandKind(KIND_BOOL, mode)), kBoolCodes[Pick(6)]);
    }
    default: break;
  }
  // Anything else: any operator on what comes.
  return With(operand(AnyKind()), operand(AnyKind()), kBinaryCodes[Pick(Size(kBinaryCodes))]);
}

// One statement (with the register sets it reads before it); mode tells how it was made.
std::vector<Statement> ProgramMaker::Group(MODE& mode, bool& isCondition)
{
  // Register sets of an earlier try must go, or they would be queued without a reader and shift
  // what later registers take.
  pre_.clear();
  isCondition = false;
  const int r = Pick(100);
  // A quarter of the groups use int leaves, a tenth float leaves, and the rest every form. The
  // statement's shape is drawn separately below, so each mode meets each shape.
  mode = r < 25 ? MODE::INTS : r < 35 ? MODE::FLOATS : MODE::ALL;
  const int kind = mode == MODE::INTS ? KIND_INT : mode == MODE::FLOATS ? KIND_FLOAT : AnyKind();
  std::vector<Statement> out;
  const int form = Pick(100);
  if (form < 58 && mode != MODE::ALL) {
    // The shapes the direct forms take: t = a op b, t op= b, t++, f = (a op b) op c, now and
    // then a deeper value.
    static const int kIntCompounds[] = {OP_ADD_ASSIGN,        OP_SUBTRACT_ASSIGN,    OP_MULTIPLY_ASSIGN,
                                        OP_AND_ASSIGN,        OP_OR_ASSIGN,          OP_XOR_ASSIGN,
                                        OP_SHIFT_LEFT_ASSIGN, OP_SHIFT_RIGHT_ASSIGN, OP_DIVIDE_ASSIGN,
                                        OP_REMAINDER_ASSIGN,  OP_INCREMENT,          OP_DECREMENT};
    static const int kFloatCompounds[] = {OP_ADD_ASSIGN, OP_SUBTRACT_ASSIGN, OP_MULTIPLY_ASSIGN, OP_DIVIDE_ASSIGN};
    Expr target = Target(kind, mode);
    const int shape = Pick(100);
    if (shape < 40) {
      out.push_back(E(With(target, Value(1, mode, kind), OP_ASSIGN)));
    } else if (shape < 75) {
      const int op = mode == MODE::INTS ? kIntCompounds[Pick(Size(kIntCompounds))] : kFloatCompounds[Pick(4)];
      out.push_back(E(op == OP_INCREMENT || op == OP_DECREMENT ? Cat(target, {item::Op(op)})
                                                               : With(target, Leaf(kind, mode), op)));
    } else {
      out.push_back(E(With(target, Value(2 + Pick(2), mode, kind), OP_ASSIGN)));
    }
  } else if (form < 58) {
    // target = value, target op= value, target++
    Expr target = Target(kind, mode);
    const int op = Chance(55) ? OP_ASSIGN : kInPlaceCodes[Pick(Size(kInPlaceCodes))];
    Expr e = op == OP_INCREMENT || op == OP_DECREMENT ? Cat(target, {item::Op(op)})
                                                      : With(target, Value(Pick(4), mode, OperandKind(kind, mode)), op);
    out.push_back(E(e));
  } else if (form < 70) {
    isCondition = true;
    Expr condition = mode == MODE::ALL && Chance(60) ? Value(1 + Pick(3), mode, Chance(70) ? KIND_BOOL : AnyKind())
                                                     : With(Value(Pick(2), mode, kind), Value(Pick(2), mode, kind),
                                                            kComparisonCodes[Pick(Size(kComparisonCodes))]);
    // The jump of 1 is a placeholder: true or false, the next statement follows. Make sets the
    // real distance once the block behind the condition exists.
    out.push_back(stmt::If(condition, 1));
  } else if (form < 80) {
    // A selection's result through the registers.
    static const int kSelects[] = {CMD_SELECT_INT, CMD_SELECT_FLOAT, CMD_SELECT_STRING};
    static const int kSelected[] = {KIND_INT, KIND_FLOAT, KIND_STRING};
    // The index picks the command and the kind from two tables that must stay in step, because the
    // register is read as the kind the command staged.
    const int which = Pick(3);
    const int selected = kSelected[which];
    out.push_back(
        stmt::Code(kSelects[which], {Imm(1), Imm(Chance(80) ? 1 : 2), Value(Pick(3), mode, OperandKind(selected, mode)),
                                     Value(Pick(2), mode, OperandKind(selected, mode))}));
    out.push_back(Push());
    Expr value{item::Result(selected)};
    if (Chance(50))
      value = With(value, Leaf(OperandKind(selected, MODE::ALL), MODE::ALL), kBinaryCodes[Pick(Size(kBinaryCodes))]);
    out.push_back(E(With(Target(OperandKind(selected, MODE::ALL), MODE::ALL), value, OP_ASSIGN)));
  } else if (form < 90) {
    std::vector<Expr> arguments;
    // The callee declares two parameters, and 0 to 3 arguments are passed, so missing ones that
    // must read as 0 and a surplus one that must be ignored both occur.
    const int count = Pick(4);
    for (int k = 0; k < count; ++k)
      arguments.push_back(Chance(50) ? Value(Pick(3), MODE::INTS, KIND_INT) : Value(Pick(3), mode, kind));
    out.push_back(CallCallee(arguments));
    out.push_back(Push());
    const int registerKind = Pick(4);
    out.push_back(
        E(With(Target(OperandKind(registerKind, MODE::ALL), MODE::ALL), {item::Result(registerKind)}, OP_ASSIGN)));
  } else if (form < 95) {
    // The text register against a literal.
    isCondition = true;
    out.push_back(
        stmt::Code(CMD_SELECT_STRING, {Imm(1), Imm(1), {item::Str(kTexts[Pick(Size(kTexts))])}, {item::Str("")}}));
    out.push_back(Push());
    out.push_back(stmt::If({item::Result(KIND_STRING), item::Str(kTexts[Pick(Size(kTexts))]),
                            item::Op(Chance(50) ? OP_EQUAL : OP_NOT_EQUAL)},
                           1));
  } else if (form < 97) {
    out.push_back(E(ReferenceStatement()));
  } else {
    out.push_back(E(Value(1 + Pick(3), mode, kind)));  // a value nobody keeps
  }
  // The register sets come first because a register takes its set when it is pushed. The other
  // order would read an empty queue.
  std::vector<Statement> group = pre_;
  group.insert(group.end(), out.begin(), out.end());
  return group;
}

bool ProgramMaker::Append(std::vector<Statement>& out, State& state, bool condition, bool* holds)
{
  // Tries of the wrong sort are spent too. Conditions come up in about 17 of 100 tries, so 40
  // tries nearly always find one. Giving up costs the program a group and is no failure.
  for (int attempt = 0; attempt < 40; ++attempt) {
    MODE mode;
    bool isCondition;
    std::vector<Statement> group = Group(mode, isCondition);
    if (isCondition != condition) continue;
    // A group can be rejected after some of its statements have already changed variables or the
    // queue. Working on a copy drops those changes along with the group.
    State trial = state;
    Reference reference(trial);
    try {
      bool last = true;
      // A condition is the last statement of its group, so the truth left after the loop is that
      // condition's.
      for (const Statement& s : group) last = reference.Step(s, callee_);
      if (holds) *holds = last;
    } catch (const Reject&) {
      continue;
    }
    state = trial;
    out.insert(out.end(), group.begin(), group.end());
    return true;
  }
  return false;
}

// The callee comes first, because a call in the main script is tried by running it. Then come the
// first values, and after them the random groups, each tried on the state the ones before it left.
Program ProgramMaker::Make(int groups)
{
  Program p;
  // The callee: f(a, b) keeps a value in a global, then returns a value (an int expression of its
  // parameters sometimes, which a call runs directly).
  p.callee.push_back(stmt::Function({item::Local(KIND_INT, 0), item::Local(KIND_INT, 1)}));
  pre_.clear();
  if (Chance(50)) {
    const int kind = Chance(50) ? KIND_INT : KIND_STRING;
    p.callee.push_back(E(With(Target(kind, MODE::CALLEE), Value(Pick(3), MODE::CALLEE, OperandKind(kind, MODE::CALLEE)),
                              Chance(50) ? OP_ASSIGN : OP_ADD_ASSIGN)));
  }
  if (Chance(40)) {
    Expr value{item::Local(KIND_INT, Pick(kCalleeLocals))};
    // Up to two more operations on the parameters and the plain local. Drawing from the first
    // eight codes keeps division and remainder out.
    for (int k = Pick(3); k > 0; --k)
      value = With(value, Chance(50) ? Imm(kInts[Pick(Size(kInts))]) : Expr{item::Local(KIND_INT, Pick(kCalleeLocals))},
                   kIntCodes[Pick(8)]);
    p.callee.push_back(stmt::Return(value));
  } else {
    static const int kKinds[] = {KIND_INT, KIND_BOOL, KIND_FLOAT, KIND_STRING};
    p.callee.push_back(stmt::Return(Value(1 + Pick(3), MODE::CALLEE, kKinds[Pick(4)])));
  }
  callee_ = &p.callee;

  State state;
  // Every variable starts with a value of its own kind.
  for (int k = 0; k < RunLoopTest::kInts; ++k)
    p.main.push_back(E(With({item::Global(KIND_INT, k)}, Imm(kInts[Pick(Size(kInts))]), OP_ASSIGN)));
  for (int k = 0; k < kArrElements; ++k)
    p.main.push_back(
        E(With(ElementOf(KIND_INT, RunLoopTest::kIntArray, Imm(k)), Imm(kInts[Pick(Size(kInts))]), OP_ASSIGN)));
  // Eight rounds: the first four write plain variables 0 to 3, the next four the elements 0 to 3
  // of the array at index 4.
  for (int k = 0; k < kArrays + kArrayElements; ++k) {
    const int var = k < kArrays ? k : kArrays;
    auto at = [&](int kind) {
      return k < kArrays ? Expr{item::Global(kind, var)} : ElementOf(kind, var, Imm(k - kArrays));
    };
    p.main.push_back(E(With(at(KIND_BOOL), {item::Bool(Chance(50))}, OP_ASSIGN)));
    p.main.push_back(E(With(at(KIND_FLOAT), {item::Float(kFloats[Pick(Size(kFloats))])}, OP_ASSIGN)));
    // One string in five is skipped and stays without text, so the rules for a side without text
    // are met as well.
    if (Chance(80)) p.main.push_back(E(With(at(KIND_STRING), {item::Str(kTexts[Pick(Size(kTexts))])}, OP_ASSIGN)));
  }
  for (int k = 0; k < kPlainRects; ++k)
    for (int m = 0; m < 4; ++m)
      p.main.push_back(
          E(With({item::Member(OPERAND_GLOBAL_BASE + KIND_RECT, k, m)}, Imm(kInts[Pick(Size(kInts))]), OP_ASSIGN)));
  // Timer 0 starts at the fixed clock and reads 0, while timer 1 stays at 0 and reads as the full
  // clock value, so the two give different readings.
  p.main.push_back(E(With({item::Global(KIND_TIMER, 0)}, Imm(0), OP_ASSIGN)));
  for (int k = 0; k < kGridRows * kGridColumns; ++k)
    p.main.push_back(E(
        With(halvotest::Element(OPERAND_GLOBAL_BASE + KIND_INT, kGrid, {Imm(k / kGridColumns), Imm(k % kGridColumns)}),
             Imm(kInts[Pick(Size(kInts))]), OP_ASSIGN)));
  // Both references are bound before the random part, since reading an unbound one is a Reject.
  // The cell stays bound from here on and can be moved or bound anew.
  p.main.push_back(E(With({item::Global(KIND_INT, kIntReference)},
                          ElementOf(KIND_INT, RunLoopTest::kIntArray, Imm(Pick(kArrElements))), OP_BIND_REFERENCE)));
  p.main.push_back(E(With({item::Global(KIND_STRING, kStringReference)},
                          ElementOf(KIND_STRING, kArrays, Imm(Pick(kArrayElements))), OP_BIND_REFERENCE)));
  // Brings the state to where the first random group will find it. Without this run the groups
  // would be tried against zeros and accepted or rejected wrongly.
  Reference(state).Run(p.main, 0, callee_);
  p.prologue = p.main.size();

  for (int g = 0; g < groups; ++g) {
    bool holds = true;
    const bool condition = Chance(15);
    if (!Append(p.main, state, condition, &holds)) continue;
    if (!condition) continue;
    // The block of the condition: run when it holds, else made on a copy of the state and skipped.
    const size_t at = p.main.size() - 1;
    // When the condition fails, the run jumps over the block, so the block's effects must not
    // reach the state that later groups are tried on. The copy still lets its statements be tried
    // against real values.
    State skipped = state;
    State& blockState = holds ? state : skipped;
    // One to three groups, none of them a condition, so blocks do not nest. A group that finds no
    // statement makes the block shorter, down to an empty one.
    for (int k = 1 + Pick(3); k > 0; --k) Append(p.main, blockState, false, nullptr);
    // The distance from the condition to the first statement after its block. With the condition
    // at 60 and the script now 64 long, the jump is 4.
    p.main[at].jump = static_cast<int32_t>(p.main.size() - at);
  }
  return p;
}

// ---- listing, for a program that failed ------------------------------------------------------------

std::string Describe(const Item& item)
{
  // Indexed by operator code, so the order must follow the codes from the subscript up to the not
  // operator. Codes beyond that, the reference operators among them, are listed by number.
  static const char* const kSymbols[] = {
      "[]", "[@]", "<<=", ">>=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "=", "<=", ">=", "<", ">",
      "==", "!=",  "&&",  "||",  "++", "--", "<<", ">>", "+",  "-",  "*",  "/",  "%", "&",  "|",  "^", "!"};
  std::ostringstream o;
  if (item.kind == -1) {
    if (item.opCode >= 0 && item.opCode <= OP_LOGICAL_NOT) o << kSymbols[item.opCode];
    else o << "op" << item.opCode;
  } else if (item.kind < 28) {
    o << (item.kind < 14 ? "local." : "") << KindName(item.kind % 14) << item.varIndex;
    if (!item.text.empty()) o << "." << item.text << item.immInt;
  } else if (item.kind < 32) {
    o << "R." << KindName(item.kind - 28);
  } else {
    switch (item.kind) {
      case 32: o << item.immInt; break;
      case 33: o << (item.immBool ? "true" : "false"); break;
      case 34: o << item.immFloat << "f"; break;
      default: o << '"' << item.text << '"'; break;
    }
  }
  return o.str();
}

std::string Describe(const std::vector<Statement>& script)
{
  std::ostringstream o;
  for (size_t k = 0; k < script.size(); ++k) {
    const Statement& s = script[k];
    o << "  " << k << ": code 0x" << std::hex << s.code << std::dec;
    if (s.jump) o << " jump " << s.jump;
    for (const Item& item : s.expr) o << " " << Describe(item);
    for (const Expr& a : s.args) {
      o << " (";
      for (const Item& item : a) o << " " << Describe(item);
      o << " )";
    }
    o << "\n";
  }
  return o.str();
}

std::string Show(const Text& t) { return t.null ? "(no text)" : "\"" + t.s + "\""; }

// ---- the fixture ------------------------------------------------------------------------------------

class OperatorProgramTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    // The base fixture's globals are dropped and read again from one larger table, because the
    // added arrays and references must follow the existing variables of their kinds.
    g_Environment.globals.Release();
    DeclTables tables = GlobalTables();
    ASSERT_EQ(tables.Add(KIND_BOOL, Decl::Array("ba", {kArrayElements})), kArrays);
    ASSERT_EQ(tables.Add(KIND_FLOAT, Decl::Array("fa", {kArrayElements})), kArrays);
    ASSERT_EQ(tables.Add(KIND_STRING, Decl::Array("sa", {kArrayElements})), kArrays);
    ASSERT_EQ(tables.Add(KIND_INT, Decl::Array("grid", {kGridRows, kGridColumns})), kGrid);
    ASSERT_EQ(tables.Add(KIND_INT, Decl::Ref("ri")), kIntReference);
    ASSERT_EQ(tables.Add(KIND_STRING, Decl::Ref("rs")), kStringReference);
    const Bytes bytes = tables.Build();
    SCRIPTREADER reader(bytes.data(), bytes.size());
    ASSERT_TRUE(g_Environment.globals.Read(reader));
    SetTickClock(TestClock);
  }
  void TearDown() override
  {
    SetTickClock(nullptr);
    RunLoopTest::TearDown();
  }

  // The caller must name the type in which the kind is stored. The cast checks nothing, and a
  // wrong type would read the element's bytes as something else.
  template <class T>
  T& At(int kind, int var, int elem) const
  {
    return *static_cast<T*>(g_Environment.globals.GetDecl(kind, var)->ElementAt(elem));
  }

  // Runs the program from fresh variables and registers; answers what the variables hold.
  Store RunOnce(const Program& p, bool throughGroup)
  {
    g_Environment.globals.ResetValues();
    g_ResultQueue.Clear();
    // The staging set outlives a run, and a push queues it whole, so values left by the run before
    // could reach a register. The reference starts from a zero set, and the engine has to as well.
    g_ResultQueue.staging.intValue = 0;
    g_ResultQueue.staging.boolValue = 0;
    g_ResultQueue.staging.floatValue = 0.0f;
    g_ResultQueue.staging.stringValue.Clear();
    g_DebugBuild = throughGroup ? 1 : 0;
    g_DebugStepping = throughGroup ? 1 : 0;
    g_Debugger.runState = CDEBUGGER::RUN;
    ScriptWriter main, callee;
    for (const Statement& s : p.main) main.Add(s);
    // The order of declaration gives the indices: a and b are the parameters 0 and 1, and c is the
    // plain local 2, as in the reference's locals.
    callee.Local(KIND_INT, Decl::Var("a"));
    callee.Local(KIND_INT, Decl::Var("b"));
    callee.Local(KIND_INT, Decl::Var("c"));
    for (const Statement& s : p.callee) callee.Add(s);
    Save("main.spt", main, throughGroup);
    Save("callee.spt", callee, throughGroup);
    // Both ways save their scripts under the same two names, so the scripts loaded for the run
    // before are dropped first.
    g_ScriptList.DeleteAll();
    EXPECT_EQ(Run("main.spt"), COMMAND_END);
    g_DebugBuild = 0;
    g_DebugStepping = 0;
    // A fresh store gives the shape to fill. Reference variables keep its zero or missing text,
    // and so do they in the reference's store, so they compare equal without being read.
    Store s = Store::Fresh();
    // A reference holds a cell, not a value: what it does shows in its targets.
    for (size_t v = 0; v < s.ints.size(); ++v)
      for (size_t e = 0; e < s.ints[v].size() && !IsReference(KIND_INT, v); ++e)
        s.ints[v][e] = At<int32_t>(KIND_INT, v, e);
    for (size_t v = 0; v < s.bools.size(); ++v)
      for (size_t e = 0; e < s.bools[v].size(); ++e) s.bools[v][e] = At<BOOLVALUE>(KIND_BOOL, v, e);
    for (size_t v = 0; v < s.floats.size(); ++v)
      for (size_t e = 0; e < s.floats[v].size(); ++e) s.floats[v][e] = At<float>(KIND_FLOAT, v, e);
    for (size_t v = 0; v < s.texts.size(); ++v) {
      for (size_t e = 0; e < s.texts[v].size() && !IsReference(KIND_STRING, v); ++e) {
        const CSTRING& text = At<CSTRING>(KIND_STRING, v, e);
        // A missing text and an empty one are kept apart, because Same compares with the strict
        // equality of Text.
        s.texts[v][e] = text.IsNull() ? Text() : Text::Of(text.GetString());
      }
    }
    for (size_t v = 0; v < s.timers.size(); ++v)
      for (size_t e = 0; e < s.timers[v].size(); ++e) s.timers[v][e] = At<TIMERVALUE>(KIND_TIMER, v, e);
    for (size_t v = 0; v < s.rects.size(); ++v) {
      for (size_t e = 0; e < s.rects[v].size(); ++e) {
        const CRECT& r = At<CRECT>(KIND_RECT, v, e);
        s.rects[v][e] = Rect4{{static_cast<int32_t>(r.left), static_cast<int32_t>(r.top), static_cast<int32_t>(r.right),
                               static_cast<int32_t>(r.bottom)}};
      }
    }
    return s;
  }

  // Every variable as the reference has it; floats bit for bit.
  static ::testing::AssertionResult Same(const Store& want, const Store& got)
  {
    // Differences are gathered over all variables before the result is made, so one failure lists
    // each wrong element with both its values.
    std::ostringstream o;
    auto name = [](int kind, size_t v, size_t e) {
      return std::string(KindName(kind)) + std::to_string(v) + "[" + std::to_string(e) + "]";
    };
    for (size_t v = 0; v < want.ints.size(); ++v)
      for (size_t e = 0; e < want.ints[v].size(); ++e)
        if (want.ints[v][e] != got.ints[v][e])
          o << name(KIND_INT, v, e) << " " << got.ints[v][e] << ", wanted " << want.ints[v][e] << "\n";
    for (size_t v = 0; v < want.bools.size(); ++v)
      for (size_t e = 0; e < want.bools[v].size(); ++e)
        if (want.bools[v][e] != got.bools[v][e])
          o << name(KIND_BOOL, v, e) << " " << int(got.bools[v][e]) << ", wanted " << int(want.bools[v][e]) << "\n";
    // Comparing the bytes tells -0.0 from 0.0 and accepts a NaN of the same bits, which the == of
    // floats would get the wrong way round for this purpose.
    for (size_t v = 0; v < want.floats.size(); ++v)
      for (size_t e = 0; e < want.floats[v].size(); ++e)
        if (std::memcmp(&want.floats[v][e], &got.floats[v][e], sizeof(float)) != 0)
          o << name(KIND_FLOAT, v, e) << " " << got.floats[v][e] << ", wanted " << want.floats[v][e] << "\n";
    for (size_t v = 0; v < want.texts.size(); ++v)
      for (size_t e = 0; e < want.texts[v].size(); ++e)
        if (!(want.texts[v][e] == got.texts[v][e]))
          o << name(KIND_STRING, v, e) << " " << Show(got.texts[v][e]) << ", wanted " << Show(want.texts[v][e]) << "\n";
    for (size_t v = 0; v < want.timers.size(); ++v)
      for (size_t e = 0; e < want.timers[v].size(); ++e)
        if (want.timers[v][e] != got.timers[v][e])
          o << name(KIND_TIMER, v, e) << " " << got.timers[v][e] << ", wanted " << want.timers[v][e] << "\n";
    for (size_t v = 0; v < want.rects.size(); ++v)
      for (size_t e = 0; e < want.rects[v].size(); ++e)
        for (int c = 0; c < 4; ++c)
          if (want.rects[v][e].c[c] != got.rects[v][e].c[c])
            o << name(KIND_RECT, v, e) << "." << c << " " << got.rects[v][e].c[c] << ", wanted "
              << want.rects[v][e].c[c] << "\n";
    if (o.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << o.str();
  }

  // How many statements after the prologue have a direct form.
  int DirectStatements(const Program& p)
  {
    // The script is saved and loaded but not run. Statement i of the program is statement i of the
    // script, so the index can be asked for directly.
    ScriptWriter w;
    for (const Statement& s : p.main) w.Add(s);
    Save("probe.spt", w);
    g_ScriptList.DeleteAll();
    CSCRIPT* script = LoadScript(nullptr, "probe.spt");
    int direct = 0;
    const CFASTSTATEMENTS* fast = script ? CFASTSTATEMENTS::For(script) : nullptr;
    for (size_t i = p.prologue; fast && i < p.main.size(); ++i)
      direct += fast->IsDirect(static_cast<int32_t>(i)) ? 1 : 0;
    g_ScriptList.DeleteAll();
    return direct;
  }

  // The program through both ways against the reference.
  void Check(const Program& p, const std::string& title)
  {
    // Starts from fresh variables again instead of taking the state the generator ended with, so
    // the expected values come from a plain run of the finished program, jumps included.
    State expected;
    Reference(expected).Run(p.main, 0, &p.callee);
    EXPECT_TRUE(Same(expected.store, RunOnce(p, false))) << title << ", direct forms";
    EXPECT_TRUE(Same(expected.store, RunOnce(p, true))) << title << ", evaluator";
  }
};

// Texts of strings: each line's target is string variable 0 at the end.
TEST_F(OperatorProgramTest, StringOperatorsKeepTheirResult)
{
  // The wanted texts are written by hand and owe nothing to the reference. In the nested case "cc"
  // minus "c" removes both letters and leaves nothing, so "a" + "b" alone remains.
  auto s = [](int i) { return Expr{item::Global(KIND_STRING, i)}; };
  auto t = [](const char* v) { return Expr{item::Str(v)}; };
  struct Case {
    const char* name;
    std::vector<Statement> statements;
    const char* want;
  } cases[] = {
      {"TwoLiterals", {E(With(s(0), With(t("ab"), t("cd"), OP_ADD), OP_ASSIGN))}, "abcd"},
      {"VariableAndLiteral",
       {E(With(s(1), t("ab"), OP_ASSIGN)), E(With(s(0), With(s(1), t("ef"), OP_ADD), OP_ASSIGN))},
       "abef"},
      {"LiteralAndVariable",
       {E(With(s(1), t("ab"), OP_ASSIGN)), E(With(s(0), With(t("x"), s(1), OP_ADD), OP_ASSIGN))},
       "xab"},
      {"Difference", {E(With(s(0), With(t("banana"), t("an"), OP_SUBTRACT), OP_ASSIGN))}, "ba"},
      {"InPlace", {E(With(s(0), t("ab"), OP_ASSIGN)), E(With(s(0), t("zz"), OP_ADD_ASSIGN))}, "abzz"},
      {"Nested",
       {E(With(s(0), With(With(t("a"), t("b"), OP_ADD), With(t("cc"), t("c"), OP_SUBTRACT), OP_ADD), OP_ASSIGN))},
       "ab"},
      {"AsAnArgument",
       {stmt::Code(CMD_SELECT_STRING, {Imm(1), Imm(1), With(t("ab"), t("cd"), OP_ADD), t("")}), Push(),
        E(With(s(0), {item::Result(KIND_STRING)}, OP_ASSIGN))},
       "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.main = c.statements;
    for (bool throughGroup : {false, true}) {
      // The store it returns is not used. The variable keeps its value after the run, and the next
      // call resets it.
      RunOnce(p, throughGroup);
      const CSTRING& got = At<CSTRING>(KIND_STRING, 0, 0);
      EXPECT_STREQ(got.GetString() ? got.GetString() : "(no text)", c.want)
          << (throughGroup ? "evaluator" : "direct forms");
    }
  }
}

// The reference itself on the rules' own examples, so that agreeing with it means something.
TEST_F(OperatorProgramTest, TheReferenceFollowsTheRules)
{
  // One state serves the whole test, so later lines see what earlier ones wrote: string 0 gets
  // "1.500000" by assignment and is then used in a sum.
  State state;
  Reference reference(state);
  auto value = [&](const Expr& e) { return reference.Evaluate(e); };
  auto f = [](float v) { return Expr{item::Float(v)}; };
  EXPECT_EQ(value(With(Imm(7), Imm(2), OP_DIVIDE)).i, 3);
  EXPECT_EQ(value(With(Imm(-7), Imm(2), OP_DIVIDE)).i, -3);
  EXPECT_EQ(value(With(Imm(-7), Imm(2), OP_REMAINDER)).i, -1);
  // The int on the left cuts 2.7 to 2, so the sum is 5. The line after it has the float on the
  // left and keeps the fraction.
  EXPECT_EQ(value(With(Imm(3), f(2.7f), OP_ADD)).i, 5);
  EXPECT_EQ(value(With(f(2.7f), Imm(3), OP_ADD)).f, static_cast<float>(2.7f + 3.0));
  EXPECT_EQ(value(With(Imm(1), Imm(33), OP_SHIFT_LEFT)).i, 2);
  EXPECT_EQ(value(With(Imm(-8), Imm(1), OP_SHIFT_RIGHT)).i, -4);
  // The 5 counts as true, and a bool difference is true when the sides differ, so true - 5 is
  // false.
  EXPECT_EQ(value(With({item::Bool(true)}, Imm(5), OP_SUBTRACT)).b, 0);
  EXPECT_EQ(value(With({item::Bool(true)}, Imm(0), OP_ADD)).b, 1);
  EXPECT_EQ(value(With(Imm(2), f(2.9f), OP_EQUAL)).b, 1);
  EXPECT_EQ(value(With(f(2.9f), Imm(2), OP_EQUAL)).b, 0);
  EXPECT_EQ(value(With(Imm(-1), Imm(1), OP_LOGICAL_AND)).b, 0);
  EXPECT_EQ(value(Cat(Imm(-1), {item::Op(OP_LOGICAL_NOT)})).b, 0);
  EXPECT_EQ(value(With(f(0.5f), Imm(0), OP_LOGICAL_OR)).b, 0);
  EXPECT_EQ(value(With({item::Str("ABC")}, {item::Str("abc")}, OP_EQUAL)).b, 1);
  EXPECT_EQ(value(With({item::Str("banana")}, {item::Str("an")}, OP_SUBTRACT)).s.s, "ba");
  // Conversions by assignment.
  auto g = [](int i) { return Expr{item::Global(KIND_INT, i)}; };
  // The x is outside the decimal characters, so the text is read as hex and gives 16. "-5" on the
  // next line stays decimal, and 0.9 lies below the 1.0 at which a float turns true.
  value(With(g(0), {item::Str("0x10")}, OP_ASSIGN));
  value(With(g(1), {item::Str("-5")}, OP_ASSIGN));
  value(With({item::Global(KIND_BOOL, 0)}, f(0.9f), OP_ASSIGN));
  value(With({item::Global(KIND_STRING, 0)}, f(1.5f), OP_ASSIGN));
  EXPECT_EQ(state.store.ints[0][0], 16);
  EXPECT_EQ(state.store.ints[1][0], -5);
  EXPECT_EQ(state.store.bools[0][0], 0);
  EXPECT_EQ(state.store.texts[0][0].s, "1.500000");
  // An int plus a string does nothing: the string stays.
  EXPECT_EQ(value(With({item::Global(KIND_STRING, 0)}, Imm(1), OP_ADD)).s.s, "1.500000");
  // A division by zero keeps the left value and adds one line.
  value(With(g(2), Imm(5), OP_ASSIGN));
  value(With(g(2), Imm(0), OP_DIVIDE_ASSIGN));
  EXPECT_EQ(state.store.ints[2][0], 5);
  EXPECT_EQ(state.divideByZero, 1);
  // Outside an in-place operation a zero divisor of the remainder stops the program, so the
  // reference throws and the counter checked above is not raised.
  EXPECT_THROW(value(With(Imm(7), Imm(0), OP_REMAINDER)), Reject);
}

TEST_F(OperatorProgramTest, RandomProgramsAgreeWithTheReference)
{
  size_t statements = 0;
  int direct = 0;
  for (int n = 0; n < g_ProgramRun.programs; ++n) {
    // Consecutive seeds, so a failing program can be made again alone by starting at the seed in
    // its title with a count of 1.
    const uint32_t seed = g_ProgramRun.seed + static_cast<uint32_t>(n);
    ProgramMaker maker(seed);
    const Program p = maker.Make(24);
    statements += p.main.size() - p.prologue;
    direct += DirectStatements(p);
    const std::string title = "program of seed " + std::to_string(seed);
    if (g_ProgramRun.listAll) std::printf("%s\n%s", title.c_str(), Describe(p.main).c_str());
    Check(p, title);
    // The loop ends at the first disagreement, after listing that one program with its callee, so
    // its text is not buried under those of later seeds.
    if (HasFailure()) {
      ADD_FAILURE() << title << ":\n" << Describe(p.main) << "callee:\n" << Describe(p.callee);
      break;
    }
  }
  // The programs keep the direct forms busy.
  EXPECT_GE(direct * 4, static_cast<int>(statements)) << direct << " of " << statements << " statements direct";
  std::printf("%d programs, %zu statements after their prologues, %d of them direct\n", g_ProgramRun.programs,
              statements, direct);
  if (!g_ProgramRun.coverage) return;
  static const char* const kShort[] = {"i", "b", "f", "s", "t", "r", "-"};
  // Each row is one operator code, shifted by one as in Count. The printed pairs show which left
  // and right kinds it met, and a pair that is absent was not tried by these programs.
  for (int c = 0; c <= OP_LAST + 1; ++c) {
    std::string line;
    for (int a = 0; a < 7; ++a)
      for (int b = 0; b < 7; ++b)
        if (g_Applied[c][a][b])
          line += std::string(" ") + kShort[a] + kShort[b] + ":" + std::to_string(g_Applied[c][a][b]);
    if (!line.empty()) std::printf("op %d%s\n", c - 1, line.c_str());
  }
}

}  // namespace
