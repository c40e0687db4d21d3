// The run loop's direct form of plain int statements gives what the command group gives: each
// script runs once directly and once through the group (the debugger's stepping turns the direct
// form off), and the variables must agree.
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include "ChildProcess.h"
#include "debugger/Debugger.h"
#include "script/FastStatement.h"
#include "RunLoopFixture.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

struct Direct {
  const char* name;
  std::function<void(ScriptWriter&)> build;
  bool direct;   // statement 1 (after the set-up) has a direct form
};

Statement E(Expr e) { return stmt::Evaluate(std::move(e)); }
Expr F(int i) { return {item::Global(KIND_FLOAT, i)}; }
Expr Fl(float v) { return {item::Float(v)}; }
// arr[index] with the index an expression (A takes an immediate one).
Expr At(const Expr& index) { return Element(OPERAND_GLOBAL_BASE + KIND_INT, RunLoopTest::kIntArray, {index}); }
Expr Cat(const Expr& a, const Expr& b)
{
  Expr e = a;
  e.insert(e.end(), b.begin(), b.end());
  return e;
}
Statement Prologue() { return E(Assign(G(9), I(0))); }

std::vector<Direct> Cases()
{
  std::vector<Direct> cases;
  struct Arith { const char* name; int op; int32_t a, b; } ariths[] = {
    {"Add", OP_ADD, 7, 3}, {"AddWraps", OP_ADD, INT_MAX, 1}, {"Sub", OP_SUBTRACT, INT_MIN, 1},
    {"Mul", OP_MULTIPLY, 65536, 65536}, {"And", OP_AND, 12, 10}, {"Or", OP_OR, 12, 10}, {"Xor", OP_XOR, 12, 10},
    {"Shl", OP_SHIFT_LEFT, 1, 33}, {"Shr", OP_SHIFT_RIGHT, -64, 2},
  };
  for (const Arith& a : ariths) {
    cases.push_back({a.name, [a](ScriptWriter& w) {
                       w.Add(E(Assign(G(1), I(a.a))));
                       w.Add(E(Assign(G(2), I(a.b))));
                       w.Add(E(Assign(G(0), Bin(G(1), G(2), a.op))));
                       w.Add(E(Assign(G(3), Bin(G(1), I(a.b), a.op))));
                       w.Add(E(Assign(G(4), Bin(I(a.a), G(2), a.op))));
                     },
                     true});
  }
  struct Compound { const char* name; int op; } compounds[] = {
    {"AddAssign", OP_ADD_ASSIGN}, {"SubAssign", OP_SUBTRACT_ASSIGN}, {"MulAssign", OP_MULTIPLY_ASSIGN},
    {"AndAssign", OP_AND_ASSIGN}, {"OrAssign", OP_OR_ASSIGN}, {"XorAssign", OP_XOR_ASSIGN},
    {"ShlAssign", OP_SHIFT_LEFT_ASSIGN}, {"ShrAssign", OP_SHIFT_RIGHT_ASSIGN},
  };
  for (const Compound& c : compounds) {
    cases.push_back({c.name, [c](ScriptWriter& w) {
                       w.Add(E(Assign(G(0), I(-1000))));
                       w.Add(E(Bin(G(0), I(35), c.op)));
                       w.Add(E(Assign(G(1), I(6))));
                       w.Add(E(Bin(G(1), G(0), c.op)));
                     },
                     true});
  }
  cases.push_back({"IncrementDecrement", [](ScriptWriter& w) {
                     w.Add(E(Assign(G(0), I(INT_MAX))));
                     w.Add(E({item::Global(KIND_INT, 0), item::Op(OP_INCREMENT)}));
                     w.Add(E({item::Global(KIND_INT, 1), item::Op(OP_DECREMENT)}));
                   },
                   true});
  struct Cmp { const char* name; int op; } cmps[] = {
    {"Le", OP_LESS_EQUAL}, {"Ge", OP_GREATER_EQUAL}, {"Lt", OP_LESS}, {"Gt", OP_GREATER}, {"Eq", OP_EQUAL},
    {"Ne", OP_NOT_EQUAL},
  };
  for (const Cmp& c : cmps) {
    for (int32_t v : {4, 5, 6}) {
      cases.push_back({c.name, [c, v](ScriptWriter& w) {
                         w.Add(E(Assign(G(0), I(v))));
                         w.Add(stmt::If(Bin(G(0), I(5), c.op), 2));
                         w.Add(E(Assign(G(1), I(1))));
                         w.Add(stmt::If(Bin(I(5), G(0), c.op), 2));
                         w.Add(E(Assign(G(2), I(1))));
                         w.Add(stmt::If(Bin(G(0), G(3), c.op), 2));
                         w.Add(E(Assign(G(4), I(1))));
                       },
                       true});
    }
  }
  cases.push_back({"ThreadedJumpsAndOffsets", [](ScriptWriter& w) {
                     w.Add(stmt::Jump(2));
                     w.Add(E(Assign(G(1), I(1))));
                     w.Add(stmt::Jump(2));
                     w.Add(E(Assign(G(2), I(2))));
                     Statement s = E(Assign(G(3), I(3)));
                     s.jump = 2;
                     w.Add(s);
                     w.Add(E(Assign(G(4), I(4))));
                     w.Add(stmt::Code(CMD_NO_OP));
                     w.Add(E(Assign(G(5), I(5))));
                     w.Add(stmt::Jump(50));   // past the end: the script ends
                     w.Add(E(Assign(G(6), I(6))));
                   },
                   true});
  cases.push_back({"MixedWithOtherStatements", [](ScriptWriter& w) {
                     w.Add(E(Assign(G(0), I(0))));
                     w.Add(stmt::If(Bin(G(0), I(20), OP_LESS), 5));
                     w.Add(E(Bin(G(0), I(1), OP_ADD_ASSIGN)));
                     w.Add(stmt::Code(CMD_ARRAY_FILL, {A(0), G(0), I(1)}));   // through the group
                     w.Add(E(Bin(G(1), {item::Float(0.5f)}, OP_ADD_ASSIGN)));      // a float: through the group
                     w.Add(stmt::Jump(-4));
                   },
                   true});
  // Floats: computed in double precision and rounded to single, after each operation.
  struct FloatArith { const char* name; int op; float a, b, c; } floats[] = {
    {"FloatAdd", OP_ADD, 0.1f, 0.2f, 1e8f}, {"FloatSub", OP_SUBTRACT, 1e-8f, 1.0f, 3.0f},
    {"FloatMul", OP_MULTIPLY, 1.0f / 3.0f, 3.0f, 0.7f},
  };
  for (const FloatArith& a : floats) {
    cases.push_back({a.name, [a](ScriptWriter& w) {
                       w.Add(E(Assign(F(1), Fl(a.a))));
                       w.Add(E(Assign(F(2), Fl(a.b))));
                       w.Add(E(Assign(F(0), Bin(F(1), F(2), a.op))));
                       w.Add(E(Assign(F(3), Bin(Fl(a.a), F(2), a.op))));
                       w.Add(E(Assign(F(2), Bin(Bin(F(1), F(2), a.op), Fl(a.c), a.op))));
                       w.Add(E(Assign(F(1), Bin(Bin(F(3), Fl(a.c), OP_MULTIPLY), F(0), a.op))));
                       w.Add(E(Assign(F(3), F(1))));
                     },
                     true});
  }
  struct FloatCompound { const char* name; int op; } floatCompounds[] = {
    {"FloatAddAssign", OP_ADD_ASSIGN}, {"FloatSubAssign", OP_SUBTRACT_ASSIGN}, {"FloatMulAssign", OP_MULTIPLY_ASSIGN},
  };
  for (const FloatCompound& c : floatCompounds) {
    cases.push_back({c.name, [c](ScriptWriter& w) {
                       w.Add(E(Bin(F(0), Fl(0.3f), c.op)));
                       w.Add(E(Assign(F(1), Fl(1e7f))));
                       w.Add(E(Bin(F(1), Fl(0.6f), c.op)));
                       w.Add(E(Bin(F(1), F(1), c.op)));
                     },
                     true});
  }
  cases.push_back({"FloatDivideGoesThroughTheGroup", [](ScriptWriter& w) {
                     w.Add(E(Assign(F(0), Bin(Fl(1.0f), F(1), OP_DIVIDE))));   // f1 is 0: the group's zero rule
                   },
                   false});
  cases.push_back({"FloatFromIntGoesThroughTheGroup", [](ScriptWriter& w) {
                     w.Add(E(Assign(F(0), Bin(G(0), Fl(0.5f), OP_ADD))));
                   },
                   false});
  // Elements of the int array, read and written, by variable and immediate subscripts.
  for (int32_t index : {0, 4, 9}) {
    cases.push_back({"ElementReadAndWrite", [index](ScriptWriter& w) {
                       w.Add(E(Assign(G(2), I(index))));
                       w.Add(E(Assign(At(G(2)), I(40 + index))));
                       w.Add(E(Assign(A(3), Bin(G(2), I(7), OP_ADD))));
                       w.Add(E(Assign(G(0), Cat(Cat(G(2), At(G(2))), {item::Op(OP_ADD)}))));
                       w.Add(E(Assign(G(1), Cat(Cat(I(1000), A(3)), {item::Op(OP_SUBTRACT)}))));
                       w.Add(E(Assign(G(3), Cat(Cat(G(1), At(I(index))), {item::Op(OP_SHIFT_LEFT)}))));
                       w.Add(E(Assign(At(I(9 - index)), G(0))));
                     },
                     true});
  }
  cases.push_back({"RowsOfATwoDimensionArray", [](ScriptWriter& w) {
                     // grid[3][4]: a subscript of dimension 0 alone moves by whole rows of 4.
                     const int grid = w.Local(KIND_INT, Decl::Array("grid", {3, 4}));
                     w.Add(E(Assign(G(2), I(2))));
                     Expr row = Element(KIND_INT, grid, {G(2)});
                     w.Add(E(Assign(row, I(9))));
                     w.Add(E(Assign(G(0), Cat(Cat(I(0), row), {item::Op(OP_ADD)}))));
                     Expr cell = Element(KIND_INT, grid, {I(2), I(0)});
                     w.Add(E(Assign(G(1), cell)));
                   },
                   true});
  cases.push_back({"ReferenceGoesThroughTheGroup", [](ScriptWriter& w) {
                     const int r = w.Local(KIND_INT, Decl::Ref("r"));
                     w.Add(E({item::Local(KIND_INT, r), item::Global(KIND_INT, 2), item::Op(OP_BIND_REFERENCE)}));
                     w.Add(E(Assign({item::Local(KIND_INT, r)}, I(8))));
                   },
                   false});
  return cases;
}

class FastStatementTest : public RunLoopTest {
protected:
  struct Values {
    int32_t ints[kInts];
    int32_t arr[kIntArray];
    float floats[4];
  };
  Values RunOnce(const ScriptWriter& w, const std::string& file, bool throughGroup)
  {
    for (int i = 0; i < kInts; ++i) Int(i) = 0;
    for (int i = 0; i < kIntArray; ++i) Arr(i) = 0;
    for (int i = 0; i < 4; ++i) Float(i) = 0.0f;
    g_DebugBuild = throughGroup ? 1 : 0;
    g_DebugStepping = throughGroup ? 1 : 0;
    g_Debugger.runState = CDEBUGGER::RUN;
    Save(file, w, throughGroup);
    g_ScriptList.DeleteAll();
    EXPECT_EQ(Run(file), COMMAND_END);
    g_DebugBuild = 0;
    g_DebugStepping = 0;
    Values v;
    for (int i = 0; i < kInts; ++i) v.ints[i] = Int(i);
    for (int i = 0; i < kIntArray; ++i) v.arr[i] = Arr(i);
    for (int i = 0; i < 4; ++i) v.floats[i] = Float(i);
    return v;
  }
};

TEST_F(FastStatementTest, DirectFormsMatchTheCommandGroup)
{
  for (const Direct& c : Cases()) {
    SCOPED_TRACE(c.name);
    ScriptWriter w;
    w.Add(Prologue());
    c.build(w);
    const Values direct = RunOnce(w, "direct.spt", false);
    const Values group = RunOnce(w, "group.spt", true);
    for (int i = 0; i < kInts; ++i) EXPECT_EQ(direct.ints[i], group.ints[i]) << "g" << i;
    for (int i = 0; i < kIntArray; ++i) EXPECT_EQ(direct.arr[i], group.arr[i]) << "arr" << i;
    // Bit for bit: the same roundings in the same order.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(&direct.floats[i], &group.floats[i], sizeof(float)), 0) << "f" << i;

    // The translation itself: statement 1 is direct exactly when expected.
    Save("probe.spt", w);
    CSCRIPT* s = LoadScript(nullptr, "probe.spt");
    EXPECT_EQ(CFASTSTATEMENTS::For(s)->IsDirect(1), c.direct);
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
  const bool expected[] = {true, true, true, true, false, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(fast->IsDirect(i), expected[i]) << i;
  g_ScriptList.DeleteAll();
}

// An element outside its array leaves the direct form: the group reports it and stops.
TEST_F(FastStatementTest, DISABLED_ElementOutsideTheArrayStops)
{
  ScriptWriter w;
  w.Add(E(Assign(G(2), I(0))));
  w.Add(stmt::If(Bin(G(2), I(11), OP_LESS), 4));   // the last round is the first element past the end
  w.Add(E(Assign(G(0), Cat(Cat(G(0), At(G(2))), {item::Op(OP_ADD)}))));
  w.Add(E(Bin(G(2), I(1), OP_ADD_ASSIGN)));
  w.Add(stmt::Jump(-3));
  Save("outside.spt", w);
  Run("outside.spt");
}

TEST(FastStatementFatal, ElementOutsideTheArrayStopsThroughTheGroup)
{
  const ChildRun run = RunTestInChild("FastStatementTest.DISABLED_ElementOutsideTheArrayStops", "ランタイムエラー");
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.box.found);
  EXPECT_NE(run.box.text.find("配列[ arr ]の領域を超えてアクセスしました。"), std::string::npos) << run.box.text;
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));
}

TEST_F(FastStatementTest, ALongDirectLoopStillSeesTheStop)
{
  ScriptWriter w;
  w.Add(E(Bin(G(0), I(1), OP_ADD_ASSIGN)));
  w.Add(stmt::Jump(-1));
  Save("forever.spt", w);
  Start("forever.spt");
  const DWORD start = GetTickCount();
  while (Int(0) < 1000 && GetTickCount() - start < 10000) Sleep(1);
  g_ScriptThread.runFlag = 0;
  EXPECT_EQ(Finish(), COMMAND_STOP);
  // A circle of jumps alone is direct too, and stops as well.
  ScriptWriter circle;
  circle.Add(stmt::Jump(1));
  circle.Add(stmt::Jump(-1));
  Save("circle.spt", circle);
  Start("circle.spt");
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
  std::vector<std::unique_ptr<char[]>> reuse;
  for (int i = 0; i < 64; ++i) {
    reuse.emplace_back(new char[3 * sizeof(FASTSTATEMENT)]);
    std::memset(reuse.back().get(), 0x55, 3 * sizeof(FASTSTATEMENT));
  }
  s->position = 0;
  fast->Run(s, 100);
  EXPECT_EQ(s->position, 3);
  EXPECT_EQ(Int(1), 21);
  EXPECT_EQ(Int(2), 93);
  g_ScriptList.DeleteAll();
}

}  // namespace
