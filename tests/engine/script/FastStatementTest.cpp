// The run loop's direct form of plain int statements, of calls, results and text tests, and of
// command arguments gives what the command group and the evaluator give: each script runs once
// directly and once through the group (the debugger's stepping turns the direct forms off), and the
// variables must agree.
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>
#include "ChildProcess.h"
#include "script/Debugger.h"
#include "script/GlobalCodes.h"
#include "commands/string/StringCodes.h"
#include "script/CallStack.h"
#include "script/FastStatement.h"
#include "RunLoopFixture.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// One script to run both ways. build appends to a writer that already holds the Prologue
// statement, so the first statement it adds is number 1, and that is the one whose form the test
// checks against the direct flag. The later statements of a case are compared by their effects
// alone.
struct Direct {
  const char* name;
  std::function<void(ScriptWriter&)> build;
  bool direct;  // statement 1 (after the set-up) has a direct form
};

// Wraps a postfix expression as a statement of its own, so a case can list assignments without
// naming the statement kind each time.
Statement E(Expr e) { return stmt::Evaluate(std::move(e)); }
Expr F(int i) { return {item::Global(KIND_FLOAT, i)}; }
Expr Fl(float v) { return {item::Float(v)}; }
// arr[index] with the index an expression (A takes an immediate one).
Expr At(const Expr& index) { return Element(OPERAND_GLOBAL_BASE + KIND_INT, RunLoopTest::kIntArray, {index}); }
// Joins two postfix pieces without adding an operator, so the caller appends it: Cat(Cat(I(0),
// row), {item::Op(OP_ADD)}) reads as 0, row, add. Operand order is evaluation order, which matters
// for subtraction and shifts.
Expr Cat(const Expr& a, const Expr& b)
{
  Expr e = a;
  e.insert(e.end(), b.begin(), b.end());
  return e;
}
// Takes position 0 so that the statement under test sits at position 1. It writes g9, which no
// case reads.
Statement Prologue() { return E(Assign(G(9), I(0))); }

// The cases are closures that run after this function has returned, so those built from the tables
// below capture their row by value. A reference to a row would outlive the local array; the names
// are string literals and stay valid.
std::vector<Direct> Cases()
{
  std::vector<Direct> cases;
  // The rows aim at the limits of int: INT_MAX + 1 and INT_MIN - 1 leave the range, 65536 * 65536
  // is 2^32 and has no bit left in 32, and the shift count 33 is wider than an int. The test asks
  // only that both ways give the same answer.
  struct Arith {
    const char* name;
    int op;
    int32_t a, b;
  } ariths[] = {
      {"Add", OP_ADD, 7, 3},
      {"AddWraps", OP_ADD, INT_MAX, 1},
      {"Sub", OP_SUBTRACT, INT_MIN, 1},
      {"Mul", OP_MULTIPLY, 65536, 65536},
      {"And", OP_AND, 12, 10},
      {"Or", OP_OR, 12, 10},
      {"Xor", OP_XOR, 12, 10},
      {"Shl", OP_SHIFT_LEFT, 1, 33},
      {"Shr", OP_SHIFT_RIGHT, -64, 2},
  };
  for (const Arith& a : ariths) {
    cases.push_back({a.name,
                     [a](ScriptWriter& w) {
                       w.Add(E(Assign(G(1), I(a.a))));
                       w.Add(E(Assign(G(2), I(a.b))));
                       // The same operation in its three operand shapes: two variables, then an
                       // immediate on the right, then one on the left. With Sub the sides must not
                       // be swapped, since INT_MIN - 1 and 1 - INT_MIN differ.
                       w.Add(E(Assign(G(0), Bin(G(1), G(2), a.op))));
                       w.Add(E(Assign(G(3), Bin(G(1), I(a.b), a.op))));
                       w.Add(E(Assign(G(4), Bin(I(a.a), G(2), a.op))));
                     },
                     true});
  }
  struct Compound {
    const char* name;
    int op;
  } compounds[] = {
      {"AddAssign", OP_ADD_ASSIGN},        {"SubAssign", OP_SUBTRACT_ASSIGN},    {"MulAssign", OP_MULTIPLY_ASSIGN},
      {"AndAssign", OP_AND_ASSIGN},        {"OrAssign", OP_OR_ASSIGN},           {"XorAssign", OP_XOR_ASSIGN},
      {"ShlAssign", OP_SHIFT_LEFT_ASSIGN}, {"ShrAssign", OP_SHIFT_RIGHT_ASSIGN},
  };
  for (const Compound& c : compounds) {
    cases.push_back({c.name,
                     [c](ScriptWriter& w) {
                       // Trace for MulAssign: g0 goes from -1000 to -35000 by an immediate, then
                       // g1 goes from 6 to -210000 by the variable g0. The two shift rows get 35
                       // as their count, more than the 32 bits of an int.
                       w.Add(E(Assign(G(0), I(-1000))));
                       w.Add(E(Bin(G(0), I(35), c.op)));
                       w.Add(E(Assign(G(1), I(6))));
                       w.Add(E(Bin(G(1), G(0), c.op)));
                     },
                     true});
  }
  cases.push_back({"IncrementDecrement",
                   [](ScriptWriter& w) {
                     w.Add(E(Assign(G(0), I(INT_MAX))));
                     // g0 stands at INT_MAX, so the increment leaves the int range; g1 starts at 0
                     // from the reset in RunOnce, so the decrement takes it to -1.
                     w.Add(E({item::Global(KIND_INT, 0), item::Op(OP_INCREMENT)}));
                     w.Add(E({item::Global(KIND_INT, 1), item::Op(OP_DECREMENT)}));
                   },
                   true});
  struct Cmp {
    const char* name;
    int op;
  } cmps[] = {
      {"Le", OP_LESS_EQUAL}, {"Ge", OP_GREATER_EQUAL}, {"Lt", OP_LESS},
      {"Gt", OP_GREATER},    {"Eq", OP_EQUAL},         {"Ne", OP_NOT_EQUAL},
  };
  for (const Cmp& c : cmps) {
    // Below, equal to and above the constant 5, so each comparison is seen on both sides of its
    // limit and on it.
    for (int32_t v : {4, 5, 6}) {
      cases.push_back({c.name,
                       [c, v](ScriptWriter& w) {
                         w.Add(E(Assign(G(0), I(v))));
                         // A false test jumps by 2, over the assignment that follows. For Lt with
                         // v = 4: 4 < 5 holds and g1 becomes 1; 5 < 4 does not, so g2 stays 0; 4 <
                         // 0 does not, so g4 stays 0.
                         w.Add(stmt::If(Bin(G(0), I(5), c.op), 2));
                         w.Add(E(Assign(G(1), I(1))));
                         // With the immediate on the left the comparison has to be mirrored and
                         // not merely have its operands exchanged: 5 < g0 means g0 > 5.
                         w.Add(stmt::If(Bin(I(5), G(0), c.op), 2));
                         w.Add(E(Assign(G(2), I(1))));
                         // g3 is never assigned here, so this compares two variables with the
                         // right one at 0.
                         w.Add(stmt::If(Bin(G(0), G(3), c.op), 2));
                         w.Add(E(Assign(G(4), I(1))));
                       },
                       true});
    }
  }
  cases.push_back({"ThreadedJumpsAndOffsets",
                   [](ScriptWriter& w) {
                     // Offsets count from the jump's own position. With the prologue at 0, the
                     // path is 1, 3, 5, 7, 8, 9 and then past the end, so only g3 and g5 are set;
                     // any other variable that changes shows a wrong target.
                     w.Add(stmt::Jump(2));
                     w.Add(E(Assign(G(1), I(1))));
                     w.Add(stmt::Jump(2));
                     w.Add(E(Assign(G(2), I(2))));
                     // An evaluation carries a jump offset of its own. With 2 here, control goes
                     // from position 5 to the no-op at 7 and skips the assignment to g4.
                     Statement s = E(Assign(G(3), I(3)));
                     s.jump = 2;
                     w.Add(s);
                     w.Add(E(Assign(G(4), I(4))));
                     w.Add(stmt::Code(CMD_NO_OP));
                     w.Add(E(Assign(G(5), I(5))));
                     w.Add(stmt::Jump(50));  // past the end: the script ends
                     w.Add(E(Assign(G(6), I(6))));
                   },
                   true});
  cases.push_back({"MixedWithOtherStatements",
                   [](ScriptWriter& w) {
                     w.Add(E(Assign(G(0), I(0))));
                     // The loop runs 20 rounds. When g0 reaches 20 the test at position 2 jumps by
                     // 5 to position 7, just past the last statement, and the script ends.
                     w.Add(stmt::If(Bin(G(0), I(20), OP_LESS), 5));
                     w.Add(E(Bin(G(0), I(1), OP_ADD_ASSIGN)));
                     w.Add(stmt::Code(CMD_ARRAY_FILL, {A(0), G(0), I(1)}));    // through the group
                     w.Add(E(Bin(G(1), {item::Float(0.5f)}, OP_ADD_ASSIGN)));  // a float: through the group
                     // From position 6 back to the test at position 2. Each round thus leaves the
                     // direct forms for two statements and comes back to them, which shows that
                     // variables and position carry over in both directions.
                     w.Add(stmt::Jump(-4));
                   },
                   true});
  // Floats: computed in double precision and rounded to single, after each operation.
  struct FloatArith {
    const char* name;
    int op;
    float a, b, c;
  } floats[] = {
      {"FloatAdd", OP_ADD, 0.1f, 0.2f, 1e8f},
      {"FloatSub", OP_SUBTRACT, 1e-8f, 1.0f, 3.0f},
      {"FloatMul", OP_MULTIPLY, 1.0f / 3.0f, 3.0f, 0.7f},
  };
  for (const FloatArith& a : floats) {
    cases.push_back({a.name,
                     [a](ScriptWriter& w) {
                       w.Add(E(Assign(F(1), Fl(a.a))));
                       w.Add(E(Assign(F(2), Fl(a.b))));
                       // Both operands are variables here; the next statement has the literal on
                       // the left, which matters for FloatSub.
                       w.Add(E(Assign(F(0), Bin(F(1), F(2), a.op))));
                       w.Add(E(Assign(F(3), Bin(Fl(a.a), F(2), a.op))));
                       // Two operations in one expression. A form that kept the inner result in
                       // double until the store could end with other bits than one that rounds
                       // after the inner operation, and ExpectSame compares the bits.
                       w.Add(E(Assign(F(2), Bin(Bin(F(1), F(2), a.op), Fl(a.c), a.op))));
                       // Mixes a multiplication with the row's operation and reads f3 and f0 from
                       // the statements before, so an earlier difference in rounding is carried on
                       // into f1 and f3.
                       w.Add(E(Assign(F(1), Bin(Bin(F(3), Fl(a.c), OP_MULTIPLY), F(0), a.op))));
                       w.Add(E(Assign(F(3), F(1))));
                     },
                     true});
  }
  struct FloatCompound {
    const char* name;
    int op;
  } floatCompounds[] = {
      {"FloatAddAssign", OP_ADD_ASSIGN},
      {"FloatSubAssign", OP_SUBTRACT_ASSIGN},
      {"FloatMulAssign", OP_MULTIPLY_ASSIGN},
  };
  for (const FloatCompound& c : floatCompounds) {
    cases.push_back({c.name,
                     [c](ScriptWriter& w) {
                       w.Add(E(Bin(F(0), Fl(0.3f), c.op)));
                       w.Add(E(Assign(F(1), Fl(1e7f))));
                       // Near 1e7 neighbouring floats are 1 apart, so the result must be rounded:
                       // 10000000.6 becomes 10000001 for the addition and 9999999.4 becomes
                       // 9999999 for the subtraction.
                       w.Add(E(Bin(F(1), Fl(0.6f), c.op)));
                       // The target is also the right operand, so its old value has to be read
                       // before the store. After the subtraction f1 is 0.
                       w.Add(E(Bin(F(1), F(1), c.op)));
                     },
                     true});
  }
  cases.push_back({"FloatDivideGoesThroughTheGroup",
                   [](ScriptWriter& w) {
                     w.Add(E(Assign(F(0), Bin(Fl(1.0f), F(1), OP_DIVIDE))));  // f1 is 0: the group's zero rule
                   },
                   false});
  // An int variable and a float literal meet in one operation. The flag false says that such a
  // mixture is expected to have no direct form, while the result must still agree.
  cases.push_back({"FloatFromIntGoesThroughTheGroup",
                   [](ScriptWriter& w) { w.Add(E(Assign(F(0), Bin(G(0), Fl(0.5f), OP_ADD)))); }, false});
  // Elements of the int array, read and written, by variable and immediate subscripts.
  for (int32_t index : {0, 4, 9}) {
    // The indices are the first, a middle and the last element of arr. Trace for 4: arr[4] = 44,
    // arr[3] = 4 + 7 = 11, g0 = 4 + 44 = 48, g1 = 1000 - 11 = 989, and at the end arr[5] = 48.
    cases.push_back({"ElementReadAndWrite",
                     [index](ScriptWriter& w) {
                       w.Add(E(Assign(G(2), I(index))));
                       w.Add(E(Assign(At(G(2)), I(40 + index))));
                       w.Add(E(Assign(A(3), Bin(G(2), I(7), OP_ADD))));
                       w.Add(E(Assign(G(0), Cat(Cat(G(2), At(G(2))), {item::Op(OP_ADD)}))));
                       w.Add(E(Assign(G(1), Cat(Cat(I(1000), A(3)), {item::Op(OP_SUBTRACT)}))));
                       // The shift count comes from an element that holds 40 + index, so it is 40,
                       // 44 or 49 and wider than an int in each case.
                       w.Add(E(Assign(G(3), Cat(Cat(G(1), At(I(index))), {item::Op(OP_SHIFT_LEFT)}))));
                       w.Add(E(Assign(At(I(9 - index)), G(0))));
                     },
                     true});
  }
  cases.push_back({"RowsOfATwoDimensionArray",
                   [](ScriptWriter& w) {
                     // grid[3][4]: a subscript of dimension 0 alone moves by whole rows of 4.
                     const int grid = w.Local(KIND_INT, Decl::Array("grid", {3, 4}));
                     w.Add(E(Assign(G(2), I(2))));
                     // One subscript on a two-dimension array: with g2 = 2 it moves 2 * 4 = 8
                     // elements on, to the same place as grid[2][0]. Writing 9 through it must
                     // therefore show up in both g0 and g1.
                     Expr row = Element(KIND_INT, grid, {G(2)});
                     w.Add(E(Assign(row, I(9))));
                     w.Add(E(Assign(G(0), Cat(Cat(I(0), row), {item::Op(OP_ADD)}))));
                     Expr cell = Element(KIND_INT, grid, {I(2), I(0)});
                     w.Add(E(Assign(G(1), cell)));
                   },
                   true});
  cases.push_back({"ReferenceGoesThroughTheGroup",
                   [](ScriptWriter& w) {
                     const int r = w.Local(KIND_INT, Decl::Ref("r"));
                     // Binding is statement 1 and the one expected to have no direct form.
                     // Afterwards the assignment to r lands in g2, which both runs must report as
                     // 8.
                     w.Add(E({item::Local(KIND_INT, r), item::Global(KIND_INT, 2), item::Op(OP_BIND_REFERENCE)}));
                     w.Add(E(Assign({item::Local(KIND_INT, r)}, I(8))));
                   },
                   false});
  return cases;
}

// Scripts called by a program, by file name.
typedef std::vector<std::pair<std::string, ScriptWriter>> CALLEES;

// RunOnce executes a script in one of the two ways and returns a snapshot of the variables;
// ExpectSame holds two snapshots against each other.
class FastStatementTest : public RunLoopTest {
protected:
  // A copy of the shared globals, needed because the next RunOnce resets and overwrites them
  // before the two results are compared. The texts are copied into strings of their own for the
  // same reason.
  struct Values {
    int32_t ints[kInts];
    int32_t arr[kIntArray];
    float floats[4];
    std::string texts[4];
  };
  // Each call sets up all the state it needs, so the two runs of a pair may come in either order.
  // It expects the script to run to its end; a script that is to be stopped has to use Start and
  // Finish instead.
  Values RunOnce(const ScriptWriter& w, const std::string& file, bool throughGroup, const CALLEES& callees = {})
  {
    for (int i = 0; i < kInts; ++i) Int(i) = 0;
    for (int i = 0; i < kIntArray; ++i) Arr(i) = 0;
    for (int i = 0; i < 4; ++i) Float(i) = 0.0f;
    for (int i = 0; i < 4; ++i) Str(i) = "";
    // Both flags are up for the run through the group and down for the direct run. Save is given
    // the same choice for the main script and for its callees, so that both ends of a call go the
    // same way.
    g_DebugBuild = throughGroup ? 1 : 0;
    g_DebugStepping = throughGroup ? 1 : 0;
    g_Debugger.runState = CDEBUGGER::RUN;
    Save(file, w, throughGroup);
    for (const auto& callee : callees) Save(callee.first, callee.second, throughGroup);
    // The same file names are used again for every case. Emptying the list after saving makes the
    // run load what was just written instead of a script loaded earlier under that name.
    g_ScriptList.DeleteAll();
    EXPECT_EQ(Run(file), COMMAND_END);
    // Put back before anything else happens, since the tests go on to check translations and later
    // runs share these globals. The check on the run above does not leave the function when it
    // fails, so this line is still reached.
    g_DebugBuild = 0;
    g_DebugStepping = 0;
    Values v;
    for (int i = 0; i < kInts; ++i) v.ints[i] = Int(i);
    for (int i = 0; i < kIntArray; ++i) v.arr[i] = Arr(i);
    for (int i = 0; i < 4; ++i) v.floats[i] = Float(i);
    // A null text gets a name of its own, so it differs from an empty one in the comparison; a
    // std::string may not be built from a null pointer.
    for (int i = 0; i < 4; ++i) v.texts[i] = Str(i).GetString() ? Str(i).GetString() : "(null)";
    return v;
  }
  // Shows that both ways agree, not that either is right; the expected values are checked in a
  // later test. Floats are compared by their bytes, which tells 0 from -0 and lets identical NaNs
  // match, where == would do neither.
  void ExpectSame(const Values& direct, const Values& group)
  {
    for (int i = 0; i < kInts; ++i) EXPECT_EQ(direct.ints[i], group.ints[i]) << "g" << i;
    for (int i = 0; i < kIntArray; ++i) EXPECT_EQ(direct.arr[i], group.arr[i]) << "arr" << i;
    // Bit for bit: the same roundings in the same order.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(std::memcmp(&direct.floats[i], &group.floats[i], sizeof(float)), 0) << "f" << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(direct.texts[i], group.texts[i]) << "s" << i;
  }
};

TEST_F(FastStatementTest, DirectFormsMatchTheCommandGroup)
{
  for (const Direct& c : Cases()) {
    SCOPED_TRACE(c.name);
    ScriptWriter w;
    w.Add(Prologue());
    c.build(w);
    // The compiler may evaluate these two arguments in either order. That is harmless because each
    // run resets the variables and flags itself.
    ExpectSame(RunOnce(w, "direct.spt", false), RunOnce(w, "group.spt", true));

    // The translation itself: statement 1 is direct exactly when expected.
    Save("probe.spt", w);
    CSCRIPT* s = LoadScript(nullptr, "probe.spt");
    EXPECT_EQ(CFASTSTATEMENTS::For(s)->IsDirect(1), c.direct);
    // The translation is looked up through the loaded script, so the list is emptied only after
    // the last use of it.
    g_ScriptList.DeleteAll();
  }
}

// Every statement of the float and element cases but the ones that must stay with the group has
// a direct form, so that the comparison above compares the direct forms.
TEST_F(FastStatementTest, FloatAndElementStatementsAreDirect)
{
  ScriptWriter w;
  w.Add(E(Bin(F(0), Fl(0.3f), OP_ADD_ASSIGN)));
  w.Add(E(Assign(F(0), Bin(Bin(F(1), Fl(2.0f), OP_MULTIPLY), Fl(1.0f), OP_SUBTRACT))));
  w.Add(E(Assign(At(G(2)), I(4))));
  w.Add(E(Assign(G(0), Cat(Cat(G(2), At(G(2))), {item::Op(OP_ADD)}))));
  w.Add(E(Assign(F(0), Bin(Fl(1.0f), F(1), OP_DIVIDE))));
  w.Add(E(Assign(G(0), Cat(Cat(G(2), At(G(2))), {item::Op(OP_DIVIDE)}))));
  Save("forms.spt", w);
  CSCRIPT* s = LoadScript(nullptr, "forms.spt");
  ASSERT_TRUE(s);
  const CFASTSTATEMENTS* fast = CFASTSTATEMENTS::For(s);
  // There is no prologue here, so the entries match the statements from position 0. The last two
  // are divisions by something other than an immediate, a float variable and an array element, and
  // are expected to stay with the group.
  const bool expected[] = {true, true, true, true, false, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(fast->IsDirect(i), expected[i]) << i;
  g_ScriptList.DeleteAll();
}

// An element outside its array leaves the direct form: the group reports it and stops.
TEST_F(FastStatementTest, DISABLED_ElementOutsideTheArrayStops)
{
  // The error ends the process, so the name is marked DISABLED_ and an ordinary run skips it; the
  // next test starts it in a child process.
  ScriptWriter w;
  w.Add(E(Assign(G(2), I(0))));
  w.Add(stmt::If(Bin(G(2), I(11), OP_LESS), 4));  // the last round is the first element past the end
  w.Add(E(Assign(G(0), Cat(Cat(G(0), At(G(2))), {item::Op(OP_ADD)}))));
  w.Add(E(Bin(G(2), I(1), OP_ADD_ASSIGN)));
  // From position 4 back to the test at 1. The rounds with g2 from 0 to 9 read valid elements, so
  // the loop is already running when g2 = 10 asks for one too many.
  w.Add(stmt::Jump(-3));
  Save("outside.spt", w);
  Run("outside.spt");
}

TEST(FastStatementFatal, ElementOutsideTheArrayStopsThroughTheGroup)
{
  // The child runs the disabled test by its full name. Error box and exit code are then read from
  // the child's record, so the test process itself survives.
  const ChildRun run = RunTestInChild("FastStatementTest.DISABLED_ElementOutsideTheArrayStops", "ランタイムエラー");
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.box.found);
  EXPECT_NE(run.box.text.find("配列[ arr ]の領域を超えてアクセスしました。"), std::string::npos) << run.box.text;
  // Exit codes are unsigned, so -1 has to be compared as a DWORD, 4294967295.
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));
}

TEST_F(FastStatementTest, ALongDirectLoopStillSeesTheStop)
{
  ScriptWriter w;
  // This statement and the jump back to it are the whole script. It has no end, so only the stop
  // request can finish the run.
  w.Add(E(Bin(G(0), I(1), OP_ADD_ASSIGN)));
  w.Add(stmt::Jump(-1));
  Save("forever.spt", w);
  Start("forever.spt");
  // Gives the script up to ten seconds to make 1000 rounds, so that the stop arrives in the middle
  // of the loop and not before it. The unsigned difference stays right when the tick count wraps.
  const DWORD start = GetTickCount();
  while (Int(0) < 1000 && GetTickCount() - start < 10000) Sleep(1);
  // Clearing the flag asks the running script to stop. The result must be COMMAND_STOP and not
  // COMMAND_END, since the script never reaches its end.
  g_ScriptThread.runFlag = 0;
  EXPECT_EQ(Finish(), COMMAND_STOP);
  // A circle of jumps alone is direct too, and stops as well.
  ScriptWriter circle;
  // Position 0 jumps to 1 and position 1 back to 0. Following such jumps from one to the next
  // never arrives at a statement that does something, so neither the translation nor the run may
  // depend on finding one.
  circle.Add(stmt::Jump(1));
  circle.Add(stmt::Jump(-1));
  Save("circle.spt", circle);
  Start("circle.spt");
  // The circle changes no variable that could be watched, so a fixed wait stands in for the
  // counter used above.
  Sleep(50);
  g_ScriptThread.runFlag = 0;
  EXPECT_EQ(Finish(), COMMAND_STOP);
}

TEST_F(FastStatementTest, ImmediatesSurviveTheExitEntries)
{
  // The exit entries grow the table after the immediates were placed in it; the memory the
  // table had before is handed out again and overwritten here.
  ScriptWriter w;
  w.Add(E(Assign(G(0), I(7))));
  w.Add(E(Assign(G(1), Bin(G(0), I(3), OP_MULTIPLY))));
  w.Add(E(Assign(G(2), Bin(I(100), G(0), OP_SUBTRACT))));
  Save("imm.spt", w);
  CSCRIPT* s = LoadScript(nullptr, "imm.spt");
  ASSERT_TRUE(s);
  const CFASTSTATEMENTS* fast = CFASTSTATEMENTS::For(s);
  // The blocks have the size of a table for the script's three statements. They are kept alive
  // together so that each request gets different memory, which makes it likely that the freed
  // table is among them.
  std::vector<std::unique_ptr<char[]>> reuse;
  for (int i = 0; i < 64; ++i) {
    reuse.emplace_back(new char[3 * sizeof(FASTSTATEMENT)]);
    // A pointer still aimed at the old table would now read 0x55 bytes instead of the immediates 3
    // and 100, and the products checked below would be wrong.
    std::memset(reuse.back().get(), 0x55, 3 * sizeof(FASTSTATEMENT));
  }
  s->position = 0;
  // Run is called on the translation itself, not through the run loop, and only after the memory
  // was overwritten. Position 3 afterwards is one past the last statement; the values are 7 * 3 =
  // 21 and 100 - 7 = 93.
  fast->Run(s, 100);
  EXPECT_EQ(s->position, 3);
  EXPECT_EQ(Int(1), 21);
  EXPECT_EQ(Int(2), 93);
  g_ScriptList.DeleteAll();
}

// Calls, results and text tests: programs with the scripts they call.
Item P(int kind, int i) { return item::Local(kind, i); }
// A call's own arguments are the start position and the file name; the callee's come after them.
// The default start 1 lies just past the statement that declares the parameters.
Statement Call(const std::string& callee, std::vector<Expr> arguments, int32_t start = 1)
{
  std::vector<Expr> all{{item::Int(start)}, {item::Str(callee)}};
  for (Expr& a : arguments) all.push_back(std::move(a));
  return stmt::Code(CMD_CALL, std::move(all));
}
// Has to follow the command or call whose result is wanted; an expression then takes it with R.
// Pushed results are taken in the order they were pushed.
Statement Push() { return stmt::Code(CMD_PUSH_RESULT); }
Expr R(int kind) { return {item::Result(kind)}; }

// f(a, b, c): a * 100 + b * 10 + c
ScriptWriter Digits()
{
  ScriptWriter w;
  const int a = w.Local(KIND_INT, Decl::Var("a"));
  const int b = w.Local(KIND_INT, Decl::Var("b"));
  const int c = w.Local(KIND_INT, Decl::Var("c"));
  w.Add(stmt::Function({P(KIND_INT, a), P(KIND_INT, b), P(KIND_INT, c)}));
  // Each parameter fills one decimal place, so the result shows which argument went where: (1, 2,
  // 3) gives 123, and a swapped or lost argument changes a digit.
  w.Add(stmt::Return({P(KIND_INT, a), item::Int(100), item::Op(OP_MULTIPLY), P(KIND_INT, b), item::Int(10),
                      item::Op(OP_MULTIPLY), item::Op(OP_ADD), P(KIND_INT, c), item::Op(OP_ADD)}));
  return w;
}

// One main script with the scripts it calls. build fills both, and the callees have to be saved
// under the names given here before the main script runs.
struct Program {
  const char* name;
  std::function<void(ScriptWriter& main, CALLEES& callees)> build;
};

// The order matters for the first entry: a later test takes programs[0] to check its statements
// one by one.
std::vector<Program> Programs()
{
  std::vector<Program> programs;
  programs.push_back({"CallsInALoopUseTheirResults", [](ScriptWriter& w, CALLEES& callees) {
                        ScriptWriter add2;
                        const int a = add2.Local(KIND_INT, Decl::Var("a"));
                        const int b = add2.Local(KIND_INT, Decl::Var("b"));
                        add2.Add(stmt::Function({P(KIND_INT, a), P(KIND_INT, b)}));
                        // add2(a, b) returns a * 2 + b, so the two arguments have different
                        // weights and an exchange of them would show.
                        add2.Add(stmt::Return(
                            {P(KIND_INT, a), item::Int(2), item::Op(OP_MULTIPLY), P(KIND_INT, b), item::Op(OP_ADD)}));
                        callees.push_back({"add2.spt", add2});
                        // The first round loads the callee through the group; the others call it directly.
                        w.Add(stmt::If(Bin(G(2), I(5), OP_LESS), 6));
                        // The case of the name differs from the saved file on purpose of the call
                        // alone: the same script must be found. g2 % 3 gives the arguments 0, 1,
                        // 2, 0, 1 over the five rounds.
                        w.Add(Call("ADD2.spt", {Bin(G(2), I(3), OP_REMAINDER), I(7)}));
                        w.Add(Push());
                        w.Add(E(Assign(G(0), Cat(G(0), Cat(R(KIND_INT), {item::Op(OP_ADD)})))));
                        w.Add(E(Bin(G(2), I(1), OP_ADD_ASSIGN)));
                        w.Add(stmt::Jump(-5));
                        // The registers a return leaves besides its int.
                        w.Add(Push());
                        w.Add(E(Assign(Gs(0), R(KIND_STRING))));
                      }});
  programs.push_back({"MissingArgumentsAreZeroAndExtraOnesAreDropped", [](ScriptWriter& w, CALLEES& callees) {
                        callees.push_back({"digits.spt", Digits()});
                        // The second round meets a callee that is already loaded. It writes the
                        // same variables as the first, so the values compared at the end are those
                        // of the second round.
                        for (int round = 0; round < 2; ++round) {
                          w.Add(Call("digits.spt", {I(1), I(2), I(3)}));
                          w.Add(Push());
                          w.Add(E(Assign(G(0), R(KIND_INT))));
                          // Comes right after a call with three arguments. b and c must be 0 and
                          // not the 2 and 3 of that call, so the result is 400.
                          w.Add(Call("digits.spt", {I(4)}));
                          w.Add(Push());
                          w.Add(E(Assign(G(1), R(KIND_INT))));
                          // The arguments 8 and 9 have no parameter to go to; the result is 567,
                          // as with three arguments.
                          w.Add(Call("digits.spt", {I(5), I(6), I(7), I(8), I(9)}));
                          w.Add(Push());
                          w.Add(E(Assign(G(3), R(KIND_INT))));
                          // Started past the parameters' statement, or on it.
                          w.Add(Call("digits.spt", {I(1), I(1), I(1)}, 0));
                          w.Add(Push());
                          w.Add(E(Assign(G(4), R(KIND_INT))));
                        }
                      }});
  programs.push_back({"NestedCallsAndCalleesThatLeaveTheDirectForms", [](ScriptWriter& w, CALLEES& callees) {
                        ScriptWriter inner;
                        const int x = inner.Local(KIND_INT, Decl::Var("x"));
                        inner.Add(stmt::Function({P(KIND_INT, x)}));
                        inner.Add(stmt::Return({P(KIND_INT, x), P(KIND_INT, x), item::Op(OP_MULTIPLY)}));
                        callees.push_back({"inner.spt", inner});
                        ScriptWriter outer;
                        const int a = outer.Local(KIND_INT, Decl::Var("a"));
                        outer.Add(stmt::Function({P(KIND_INT, a)}));
                        // A division by a variable goes through the group, in the middle of the callee.
                        outer.Add(E(Assign(G(5), Bin(I(100), {P(KIND_INT, a)}, OP_DIVIDE))));
                        // a is the first int local of outer and x the first int local of inner.
                        // The argument a + 1 has to be computed from the caller's locals before
                        // the callee's take their place.
                        outer.Add(Call("inner.spt", {{P(KIND_INT, a), item::Int(1), item::Op(OP_ADD)}}));
                        outer.Add(Push());
                        outer.Add(stmt::Return({item::Result(KIND_INT), item::Int(2), item::Op(OP_MULTIPLY)}));
                        callees.push_back({"outer.spt", outer});
                        ScriptWriter end;
                        const int e = end.Local(KIND_INT, Decl::Var("e"));
                        end.Add(stmt::Function({P(KIND_INT, e)}));
                        end.Add(E(Assign(G(6), {P(KIND_INT, e)})));  // no return: the script runs to its end
                        callees.push_back({"end.spt", end});
                        for (int round = 0; round < 3; ++round) {
                          // a is 3, 4 and 5 in the three rounds, and outer returns 2 * (a + 1) *
                          // (a + 1): 32 + 50 + 72 = 154 in g0.
                          w.Add(Call("outer.spt", {Bin(G(1), I(3), OP_ADD)}));
                          w.Add(Push());
                          w.Add(E(Assign(G(0), Cat(G(0), Cat(R(KIND_INT), {item::Op(OP_ADD)})))));
                          w.Add(E(Bin(G(1), I(1), OP_ADD_ASSIGN)));
                          // This callee returns nothing and nothing is pushed after it. The next
                          // round's call must still deliver its own result.
                          w.Add(Call("end.spt", {G(1)}));
                        }
                      }});
  programs.push_back({"ParametersOfOtherKindsGoThroughTheGroup", [](ScriptWriter& w, CALLEES& callees) {
                        ScriptWriter half;
                        const int f = half.Local(KIND_FLOAT, Decl::Var("f"));
                        const int n = half.Local(KIND_INT, Decl::Var("n"));
                        // An int argument meets a float parameter in first place, while the second
                        // parameter is a plain int. n must still receive the 9.
                        half.Add(stmt::Function({P(KIND_FLOAT, f), P(KIND_INT, n)}));
                        half.Add(E(Assign(Gf(0), {P(KIND_FLOAT, f), item::Float(0.5f), item::Op(OP_MULTIPLY)})));
                        half.Add(stmt::Return({P(KIND_INT, n)}));
                        callees.push_back({"half.spt", half});
                        ScriptWriter bump;
                        const int r = bump.Local(KIND_INT, Decl::Ref("r"));
                        bump.Add(stmt::Function({P(KIND_INT, r)}));
                        // r stands for the caller's variable, so each round adds 10 to g2: 0, 10,
                        // 20.
                        bump.Add(E(Bin({P(KIND_INT, r)}, I(10), OP_ADD_ASSIGN)));
                        callees.push_back({"bump.spt", bump});
                        for (int round = 0; round < 2; ++round) {
                          w.Add(Call("half.spt", {I(3), I(9)}));
                          w.Add(Push());
                          w.Add(E(Assign(G(0), R(KIND_INT))));
                          w.Add(Call("bump.spt", {G(2)}));  // a reference parameter binds to g2
                        }
                      }});
  programs.push_back({"ResultsAreTakenInTheirOrder", [](ScriptWriter& w, CALLEES&) {
                        w.Add(stmt::Code(CMD_SELECT_INT, {I(1), I(1), I(5), I(6)}));
                        w.Add(Push());
                        w.Add(stmt::Code(CMD_SELECT_INT, {I(1), I(2), I(5), I(6)}));
                        w.Add(Push());
                        // An assignment between pushing and taking: the two waiting results must
                        // survive it. g0 then takes the first, 40 + 5 = 45, and g2 the second, 6.
                        w.Add(E(Assign(G(1), I(40))));
                        w.Add(E(Assign(G(0), Cat(G(1), Cat(R(KIND_INT), {item::Op(OP_ADD)})))));
                        w.Add(E(Assign(G(2), R(KIND_INT))));
                      }});
  programs.push_back({"TextTestsCompareAsTheEvaluator", [](ScriptWriter& w, CALLEES&) {
                        struct Test {
                          const char* format;
                          const char* literal;
                          int op;
                          int target;
                        } tests[] = {
                            {"n%d", "n4", OP_EQUAL, 0},     {"N%d", "n4", OP_EQUAL, 1}, {"n%d", "n5", OP_EQUAL, 2},
                            {"n%d", "n5", OP_NOT_EQUAL, 3}, {"n%d", "", OP_EQUAL, 4},   {"", "", OP_EQUAL, 5},
                        };
                        for (const Test& t : tests) {
                          w.Add(stmt::Code(CMD_STR_FORMAT, {{item::Str(t.format)}, I(4)}));
                          w.Add(Push());
                          // A false test skips the assignment. Each row has a target variable of
                          // its own, so one wrong comparison does not hide another.
                          w.Add(stmt::If({item::Result(KIND_STRING), item::Str(t.literal), item::Op(t.op)}, 2));
                          w.Add(E(Assign(G(t.target), I(1))));
                        }
                      }});
  programs.push_back({"ArgumentsInTheirDirectFormsReadAndWriteTheirVariables", [](ScriptWriter& w, CALLEES&) {
                        w.Add(E(Assign(G(3), I(50))));
                        w.Add(E(Assign(Gf(0), {item::Float(3.0f)})));
                        w.Add(E(Assign(G(1), I(-23))));
                        // Clamp writes through the variable its argument designates.
                        w.Add(stmt::Code(CMD_CLAMP, {G(3), I(0), I(10)}));
                        w.Add(stmt::Code(CMD_CLAMP, {Gf(0), {item::Float(0.5f)}, {item::Float(1.5f)}}));
                        // Trace: -23 % 7 = -2, keeping the sign of the left side; 2 * -23 / -1 =
                        // 46; true prints as 1; the clamps above left 1.5 in the float and 10 in
                        // g3, and 10 >> 3 = 1.
                        w.Add(stmt::Code(CMD_STR_FORMAT, {{item::Str("%d/%d/%s/%d/%.2f/%d")},
                                                          Bin(G(1), I(7), OP_REMAINDER),
                                                          Bin(Bin(I(2), G(1), OP_MULTIPLY), I(-1), OP_DIVIDE),
                                                          {item::Str("z")},
                                                          B(true),
                                                          Gf(0),
                                                          Bin(G(3), I(3), OP_SHIFT_RIGHT)}));
                        w.Add(Push());
                        w.Add(E(Assign(Gs(1), R(KIND_STRING))));
                      }});
  return programs;
}

TEST_F(FastStatementTest, CallsResultsAndArgumentsMatchTheCommandGroup)
{
  for (const Program& p : Programs()) {
    SCOPED_TRACE(p.name);
    ScriptWriter w;
    CALLEES callees;
    p.build(w, callees);
    const Values direct = RunOnce(w, "direct.spt", false, callees);
    const Values group = RunOnce(w, "group.spt", true, callees);
    ExpectSame(direct, group);
  }
}

// What the programs above compute, so that both ways agreeing is not both being wrong, and that
// the statements compared are the direct ones.
TEST_F(FastStatementTest, CallsResultsAndTextTestsAreDirectAndRight)
{
  const std::vector<Program> programs = Programs();
  // Finds a program by name and runs it in the direct way only. A name that is not in the list is
  // reported as a failure, and the zeroed values returned keep the test going.
  auto run = [&](const char* name) {
    for (const Program& p : programs) {
      if (std::strcmp(p.name, name) != 0) continue;
      ScriptWriter w;
      CALLEES callees;
      p.build(w, callees);
      return RunOnce(w, "direct.spt", false, callees);
    }
    ADD_FAILURE() << name;
    return Values{};
  };
  Values v = run("CallsInALoopUseTheirResults");
  // (0*2+7) + (1*2+7) + (2*2+7) + (0*2+7) + (1*2+7)
  EXPECT_EQ(v.ints[0], 7 + 9 + 11 + 7 + 9);
  // The callee returned an int only. The text taken from that return has to be empty, not null,
  // which RunOnce would report as "(null)".
  EXPECT_EQ(v.texts[0], "");
  v = run("MissingArgumentsAreZeroAndExtraOnesAreDropped");
  EXPECT_EQ(v.ints[0], 123);
  EXPECT_EQ(v.ints[1], 400);
  EXPECT_EQ(v.ints[3], 567);
  EXPECT_EQ(v.ints[4], 111);
  v = run("NestedCallsAndCalleesThatLeaveTheDirectForms");
  EXPECT_EQ(v.ints[0], 2 * (16 + 25 + 36));
  EXPECT_EQ(v.ints[5], 100 / 5);
  EXPECT_EQ(v.ints[6], 3);
  v = run("ParametersOfOtherKindsGoThroughTheGroup");
  EXPECT_EQ(v.ints[0], 9);
  EXPECT_EQ(v.ints[2], 20);
  v = run("ResultsAreTakenInTheirOrder");
  EXPECT_EQ(v.ints[0], 45);
  EXPECT_EQ(v.ints[2], 6);
  v = run("TextTestsCompareAsTheEvaluator");
  EXPECT_EQ(v.ints[0], 1);
  EXPECT_EQ(v.ints[2], 0);
  EXPECT_EQ(v.ints[3], 1);
  EXPECT_EQ(v.ints[4], 0);
  EXPECT_EQ(v.ints[5], 1);  // an empty text equals the literal "", stored as no text
  v = run("ArgumentsInTheirDirectFormsReadAndWriteTheirVariables");
  EXPECT_EQ(v.ints[3], 10);
  EXPECT_EQ(v.floats[0], 1.5f);
  EXPECT_EQ(v.texts[1], "-2/46/z/1/1.50/1");

  // The statements of the first program, as the run loop sees them.
  ScriptWriter w;
  CALLEES callees;
  // Rebuilds the program because run() keeps its writer to itself. callees[0] is the add2 script,
  // the only one this program calls.
  programs[0].build(w, callees);
  Save("probe.spt", w);
  Save("add2.spt", callees[0].second);
  const CFASTSTATEMENTS* fast = CFASTSTATEMENTS::For(LoadScript(nullptr, "probe.spt"));
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(fast->IsDirect(i)) << i;  // all but the text assignment
  const CFASTSTATEMENTS* callee = CFASTSTATEMENTS::For(LoadScript(nullptr, "add2.spt"));
  EXPECT_TRUE(callee->IsDirect(0));
  EXPECT_TRUE(callee->IsDirect(1));

  // A quick statement of its group runs in line; one that touches the file system does not.
  ScriptWriter texts;
  texts.Add(stmt::Code(CMD_STR_FORMAT, {{item::Str("n%d")}, I(4)}));
  texts.Add(stmt::Code(CMD_CLAMP, {G(3), I(0), I(10)}));
  // The script is loaded and translated but not run, so no folder is created.
  texts.Add(stmt::Code(CMD_CREATE_FOLDER, {{item::Str("made")}}));
  Save("quick.spt", texts);
  const CFASTSTATEMENTS* quick = CFASTSTATEMENTS::For(LoadScript(nullptr, "quick.spt"));
  EXPECT_TRUE(quick->IsDirect(0));
  EXPECT_TRUE(quick->IsDirect(1));
  EXPECT_FALSE(quick->IsDirect(2));
  g_ScriptList.DeleteAll();
}

// Random int expressions as call arguments, return values, command arguments and statements:
// the direct forms and the evaluator must agree on every one (fixed seed: the same programs each
// run).
class RandomExpressions {
public:
  explicit RandomExpressions(uint32_t seed) : random_(seed) {}

  // A postfix expression of up to `operators` operations over the operands the picker gives.
  Expr Make(int operators, const std::function<Item()>& operand)
  {
    Expr e{operand()};
    // Pick leaves out its bound, so the + 1 makes the full number of operations possible; 0 gives
    // a lone operand.
    const int n = Pick(operators + 1);
    for (int i = 0; i < n; ++i) {
      // The numbers given to Pick here and below are the lengths of these tables, so a table and
      // its number have to change together.
      static const int kOps[] = {OP_ADD, OP_SUBTRACT,   OP_MULTIPLY,    OP_AND,    OP_OR,
                                 OP_XOR, OP_SHIFT_LEFT, OP_SHIFT_RIGHT, OP_DIVIDE, OP_REMAINDER};
      const int op = kOps[Pick(10)];
      // Divisors are immediates that are not zero (a zero one is reported, which is tested elsewhere).
      static const int32_t kDivisors[] = {1, -1, 3, -7, 100, INT_MIN, INT_MAX};
      // Only the right side is limited. The left side can still be INT_MIN while the divisor is
      // -1, whose quotient does not fit an int, and both ways must agree there too.
      if (op == OP_DIVIDE || op == OP_REMAINDER) e.push_back(item::Int(kDivisors[Pick(7)]));
      else e.push_back(operand());
      e.push_back(item::Op(op));
    }
    return e;
  }
  Item Immediate()
  {
    // The extremes make sums and products leave the int range, and 31 and 33 lie on either side of
    // an int's width for the shifts.
    static const int32_t kValues[] = {0, 1, -1, 2, 7, 31, 33, -64, 1000, INT_MIN, INT_MAX};
    return item::Int(kValues[Pick(11)]);
  }
  // Gives 0 to n - 1; n must be above 0, because it is the divisor.
  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

private:
  // Every Pick moves it on, so a draw added or removed anywhere changes all the expressions made
  // after it.
  std::mt19937 random_;
};

TEST_F(FastStatementTest, RandomIntExpressionsAgreeWithTheEvaluator)
{
  RandomExpressions r(20261219);
  for (int program = 0; program < 150; ++program) {
    SCOPED_TRACE(testing::Message() << "program " << program);
    ScriptWriter callee;
    const int a = callee.Local(KIND_INT, Decl::Var("a"));
    const int b = callee.Local(KIND_INT, Decl::Var("b"));
    const int c = callee.Local(KIND_INT, Decl::Var("c"));
    callee.Add(stmt::Function({P(KIND_INT, a), P(KIND_INT, b), P(KIND_INT, c)}));
    auto parameter = [&]() {
      // One operand in four is an immediate, the others are the three parameters. The expression
      // for the return value thus depends on what the caller passed.
      const int k = r.Pick(4);
      return k == 3 ? r.Immediate() : P(KIND_INT, k == 0 ? a : k == 1 ? b : c);
    };
    callee.Add(stmt::Return(r.Make(4, parameter)));
    CALLEES callees{{"random.spt", callee}};

    // Operands come from g1 to g5 only. g0 and g6 to g8 collect results and are never read by a
    // random expression.
    auto global = [&]() { return r.Pick(3) == 0 ? r.Immediate() : item::Global(KIND_INT, 1 + r.Pick(5)); };
    ScriptWriter w;
    for (int g = 1; g <= 5; ++g) w.Add(E(Assign(G(g), {r.Immediate()})));
    for (int round = 0; round < 3; ++round) {
      std::vector<Expr> arguments;
      const int count = r.Pick(5);  // fewer, as many or more than the parameters
      for (int k = 0; k < count; ++k) arguments.push_back(r.Make(2, global));
      w.Add(Call("random.spt", arguments));
      w.Add(Push());
      // Folds the result of each call into g0, so the calls of all three rounds take part in the
      // final comparison.
      w.Add(E(Assign(G(0), Cat(G(0), Cat(R(KIND_INT), {item::Op(OP_XOR)})))));
      // Gives the third value if the first two are equal and the fourth if not. Each round stores
      // its choice in a variable of its own, g6 to g8.
      w.Add(stmt::Code(CMD_SELECT_INT, {r.Make(2, global), r.Make(2, global), r.Make(3, global), r.Make(3, global)}));
      w.Add(Push());
      w.Add(E(Assign(G(6 + round), R(KIND_INT))));
      // Changes one of the operands, so the next round's expressions work on other values.
      w.Add(E(Assign(G(1 + r.Pick(5)), r.Make(3, global))));
    }
    ExpectSame(RunOnce(w, "direct.spt", false, callees), RunOnce(w, "group.spt", true, callees));
    // One failing program is enough to look into; the trace above names its number.
    if (HasFailure()) break;
  }
}

TEST_F(FastStatementTest, ALoopOfDirectCallsStillSeesTheStop)
{
  ScriptWriter step;
  const int a = step.Local(KIND_INT, Decl::Var("a"));
  step.Add(stmt::Function({P(KIND_INT, a)}));
  // The callee reports its argument through g0, so the counter watched below moves only if calls
  // are really made and their arguments arrive.
  step.Add(E(Assign(G(0), {P(KIND_INT, a)})));
  step.Add(stmt::Return({}));
  Save("step.spt", step);
  ScriptWriter w;
  w.Add(E(Bin(G(1), I(1), OP_ADD_ASSIGN)));
  w.Add(Call("step.spt", {G(1)}));
  w.Add(stmt::Jump(-2));
  Save("calls.spt", w);
  Start("calls.spt");
  const DWORD start = GetTickCount();
  while (Int(0) < 1000 && GetTickCount() - start < 10000) Sleep(1);
  // Tells a loop that made its rounds from one that merely ran into the ten-second limit.
  EXPECT_GE(Int(0), 1000);
  g_ScriptThread.runFlag = 0;
  EXPECT_EQ(Finish(), COMMAND_STOP);
  // The stop can arrive while step.spt is running. No call may be left open on the stack
  // afterwards, and -1 is its depth then.
  EXPECT_EQ(g_CallStack.depth, -1);
}

}  // namespace
