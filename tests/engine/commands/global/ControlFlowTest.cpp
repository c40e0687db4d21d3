// Control flow, calls and switches of compiled scripts, run on the script thread.
#include <functional>
#include "script/CommandTable.h"
#include "script/CallStack.h"
#include "RunLoopFixture.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

Statement Set(int g, int32_t v) { return stmt::Evaluate(Assign(G(g), I(v))); }

struct FlowCase {
  const char* name;
  std::function<void(ScriptWriter&)> build;
  std::vector<std::pair<int, int32_t>> expected;  // global int and value
};

TEST_F(RunLoopTest, ControlFlowLeavesTheExpectedValues)
{
  const FlowCase cases[] = {
      {"IfTakesTheThenBranch",
       [](ScriptWriter& w) {
         w.Add(Set(0, 5));
         w.Add(stmt::If(Bin(G(0), I(3), OP_GREATER), 3));  // false: to the else part
         w.Add(Set(1, 1));
         w.Add(stmt::Jump(2));
         w.Add(Set(1, 2));
       },
       {{1, 1}}},
      {"ElseBranch",
       [](ScriptWriter& w) {
         w.Add(Set(0, 1));
         w.Add(stmt::If(Bin(G(0), I(3), OP_GREATER), 3));
         w.Add(Set(1, 1));
         w.Add(stmt::Jump(2));
         w.Add(Set(1, 2));
       },
       {{1, 2}}},
      {"WhileLoopSums",
       [](ScriptWriter& w) {
         w.Add(Set(0, 0));
         w.Add(Set(1, 0));
         w.Add(stmt::If(Bin(G(0), I(10), OP_LESS), 4));  // to the end when done
         w.Add(stmt::Evaluate(Bin(G(1), G(0), OP_ADD_ASSIGN)));
         w.Add(stmt::Evaluate(Bin(G(0), I(1), OP_ADD_ASSIGN)));
         w.Add(stmt::Jump(-3));
       },
       {{0, 10}, {1, 45}}},
      {"SwitchMatchesACase",
       [](ScriptWriter& w) {
         w.Add(Set(0, 7));
         w.Add(stmt::Switch(G(0), {{1, 1}, {0, 3, 1}, {7, 5}}));
         w.Add(Set(1, 1));  // case 1
         w.Add(stmt::Jump(4));
         w.Add(Set(1, 99));  // default
         w.Add(stmt::Jump(2));
         w.Add(Set(1, 7));  // case 7
       },
       {{1, 7}}},
      {"SwitchFallsToTheDefault",
       [](ScriptWriter& w) {
         w.Add(Set(0, 4));
         w.Add(stmt::Switch(G(0), {{1, 1}, {0, 3, 1}, {7, 5}}));
         w.Add(Set(1, 1));
         w.Add(stmt::Jump(4));
         w.Add(Set(1, 99));
         w.Add(stmt::Jump(2));
         w.Add(Set(1, 7));
       },
       {{1, 99}}},
      {"SwitchWithoutDefaultMovesByItsOffset",
       [](ScriptWriter& w) {
         Statement s = stmt::Switch(G(0), {{1, 1}});
         s.jump = 2;
         w.Add(s);
         w.Add(Set(1, 1));
         w.Add(Set(2, 2));
       },
       {{1, 0}, {2, 2}}},
      {"SwitchOnAStringComparesTheMarker",
       [](ScriptWriter& w) {
         Statement s = stmt::Switch(S("x"), {{static_cast<int32_t>(0x8fffffffu), 2}});
         s.jump = 1;
         w.Add(s);
         w.Add(Set(1, 1));
         w.Add(Set(2, 2));
       },
       {{1, 0}, {2, 2}}},
      {"GotoByLabel",
       [](ScriptWriter& w) {
         const int label = w.Label(3);
         w.Add(stmt::Goto(label));
         w.Add(Set(1, 1));
         w.Add(Set(2, 2));
         w.Add(Set(3, 3));
       },
       {{1, 0}, {2, 0}, {3, 3}}},
      {"UnknownCodesAreSkipped",
       [](ScriptWriter& w) {
         // Codes of group 0 that are no statements.
         w.Add(stmt::Code(CodeOf(GROUP_GLOBAL, 0x04)));
         w.Add(stmt::Code(CodeOf(GROUP_GLOBAL, 0x3c)));
         w.Add(stmt::Code(CMD_JUMP_SCRIPT_AT + 1));
         w.Add(Set(1, 1));
       },
       {{1, 1}}},
      {"FinishedStatementMovesByItsOffset",
       [](ScriptWriter& w) {
         Statement s = Set(1, 1);
         s.jump = 2;
         w.Add(s);
         w.Add(Set(2, 2));
         w.Add(Set(3, 3));
       },
       {{1, 1}, {2, 0}, {3, 3}}},
      {"BoolConditionCountsOnlyOne",
       [](ScriptWriter& w) {
         Statement s = stmt::If({item::Bool(true)}, 2);
         s.code = CMD_BOOL_COND_JUMP;
         w.Add(s);
         w.Add(Set(1, 1));
         w.Add(Set(2, 2));
       },
       {{1, 1}, {2, 2}}},
      {"FloatMinusZeroIsFalse",
       [](ScriptWriter& w) {
         w.Add(stmt::If({item::Float(-0.0f)}, 2));
         w.Add(Set(1, 1));
         w.Add(Set(2, 2));
       },
       {{1, 0}, {2, 2}}},
      {"NoOpSteps",
       [](ScriptWriter& w) {
         w.Add(stmt::Code(CMD_NO_OP));
         w.Add(Set(1, 1));
         w.Add(stmt::Return());
         w.Add(Set(2, 2));
       },
       {{1, 1}, {2, 0}}},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptWriter w;
    c.build(w);
    const std::string file = std::string(c.name) + ".spt";
    for (int i = 0; i < kInts; ++i) Int(i) = 0;
    Save(file, w);
    EXPECT_EQ(Run(file), COMMAND_END);
    for (auto [g, v] : c.expected) EXPECT_EQ(Int(g), v) << "g" << g;
  }
}

// A function with value parameters of the four plain kinds and an int and a string reference.
ScriptWriter Callee()
{
  ScriptWriter f;
  const int a = f.Local(KIND_INT, Decl::Var("a"));
  const int b = f.Local(KIND_BOOL, Decl::Var("b"));
  const int x = f.Local(KIND_FLOAT, Decl::Var("x"));
  const int s = f.Local(KIND_STRING, Decl::Var("s"));
  const int r = f.Local(KIND_INT, Decl::Ref("r"));
  const int t = f.Local(KIND_STRING, Decl::Ref("t"));
  f.Add(stmt::Function({item::Local(KIND_INT, a), item::Local(KIND_BOOL, b), item::Local(KIND_FLOAT, x),
                        item::Local(KIND_STRING, s), item::Local(KIND_INT, r), item::Local(KIND_STRING, t)}));
  // r = a * 2; t = s; g5 = b; g6 = x * 10 (as int); return a + 1
  f.Add(stmt::Evaluate(Assign({item::Local(KIND_INT, r)}, Bin({item::Local(KIND_INT, a)}, I(2), OP_MULTIPLY))));
  f.Add(stmt::Evaluate(Assign({item::Local(KIND_STRING, t)}, {item::Local(KIND_STRING, s)})));
  f.Add(stmt::Evaluate(Assign(G(5), {item::Local(KIND_BOOL, b)})));
  f.Add(stmt::Evaluate(Assign(G(6), Bin({item::Local(KIND_FLOAT, x)}, {item::Float(10.0f)}, OP_MULTIPLY))));
  f.Add(stmt::Evaluate(Assign({item::Local(KIND_INT, a)}, I(1000))));  // a value parameter: the caller's stays
  f.Add(stmt::Return(Bin({item::Local(KIND_INT, a)}, I(1), OP_ADD)));
  return f;
}

TEST_F(RunLoopTest, CallsBindValueAndReferenceParameters)
{
  Save("callee.spt", Callee());
  ScriptWriter main;
  // Call(start 1, "callee.spt", g0, true, 2.5, "text", g1 (by reference), s0 (by reference))
  Statement call = stmt::Code(CMD_CALL, {I(1),
                                         S("callee.spt"),
                                         G(0),
                                         {item::Bool(true)},
                                         {item::Float(2.5f)},
                                         S("text"),
                                         G(1),
                                         {item::Global(KIND_STRING, 0)}});
  main.Add(Set(0, 21));
  main.Add(call);
  main.Add(stmt::Code(CMD_PUSH_RESULT));  // the registers into the queue, from which the read takes them
  main.Add(stmt::Evaluate(Assign(G(2), {item::Result(KIND_INT)})));
  Save("main.spt", main);
  EXPECT_EQ(Run("main.spt"), COMMAND_END);
  EXPECT_EQ(Int(0), 21);  // passed by value
  EXPECT_EQ(Int(1), 42);  // written through the reference
  EXPECT_STREQ(Str(0).GetString(), "text");
  EXPECT_EQ(Int(5), 1);
  EXPECT_EQ(Int(6), 25);
  EXPECT_EQ(Int(2), 1001);  // the function's result through the int register
  EXPECT_EQ(g_CallStack.depth, -1);
}

TEST_F(RunLoopTest, CallsWithFormattedNamesFewerArgumentsAndNesting)
{
  // inner: return p * 3; outer: g3 = inner(p + 1) ... via a nested call, returns the register.
  ScriptWriter inner;
  const int p = inner.Local(KIND_INT, Decl::Var("p"));
  const int q = inner.Local(KIND_INT, Decl::Var("q"));
  inner.Add(stmt::Function({item::Local(KIND_INT, p), item::Local(KIND_INT, q)}));
  inner.Add(stmt::Evaluate(Assign(G(4), {item::Local(KIND_INT, q)})));  // missing argument: 0
  inner.Add(stmt::Return(Bin({item::Local(KIND_INT, p)}, I(3), OP_MULTIPLY)));
  Save("inner2.spt", inner);

  ScriptWriter outer;
  const int v = outer.Local(KIND_INT, Decl::Var("v"));
  outer.Add(stmt::Function({item::Local(KIND_INT, v)}));
  // Call(1, "inner%d.spt", 2, v + 1): the name takes one value, so v + 1 is the first parameter.
  outer.Add(stmt::Code(CMD_CALL, {I(1), S("inner%d.spt"), I(2), Bin({item::Local(KIND_INT, v)}, I(1), OP_ADD)}));
  outer.Add(stmt::Code(CMD_PUSH_RESULT));
  outer.Add(stmt::Return({item::Result(KIND_INT)}));
  Save("outer.spt", outer);

  ScriptWriter main;
  main.Add(Set(4, 77));
  main.Add(stmt::Code(CMD_CALL_BY_NAME, {S("OUTER.spt"), I(4)}));  // by name, start 0, a name with capitals
  main.Add(stmt::Code(CMD_PUSH_RESULT));
  main.Add(stmt::Evaluate(Assign(G(3), {item::Result(KIND_INT)})));
  Save("main.spt", main);
  EXPECT_EQ(Run("main.spt"), COMMAND_END);
  EXPECT_EQ(Int(3), 15);
  EXPECT_EQ(Int(4), 0);
  EXPECT_NE(g_ScriptList.Find("outer.spt"), nullptr);
}

// A parameter naming no local of the callee takes its argument and stores nothing: the next
// parameter gets the next argument, and the callee loads.
TEST_F(RunLoopTest, ParametersOutsideTheCalleesTableAreSkipped)
{
  ScriptWriter f;
  const int a = f.Local(KIND_INT, Decl::Var("a"));
  f.Add(stmt::Function({item::Local(KIND_INT, 3), item::Local(KIND_STRING, 0), item::Local(KIND_INT, a)}));
  f.Add(stmt::Evaluate(Assign(G(1), {item::Local(KIND_INT, a)})));
  Save("gaps.spt", f);
  ScriptWriter m;
  m.Add(stmt::Code(CMD_CALL_BY_NAME, {S("gaps.spt"), I(5), S("unused"), I(17)}));  // by name
  Save("m.spt", m);
  EXPECT_EQ(Run("m.spt"), 2);
  EXPECT_EQ(Int(1), 17);
}

TEST_F(RunLoopTest, ReleaseAfterCallAndReturnWithoutValue)
{
  ScriptWriter f;
  f.Flags(0, 1, 0);
  f.Add(stmt::Function());
  f.Add(Set(1, 5));
  f.Add(stmt::Return());  // the registers keep what they held
  Save("once.spt", f);
  ScriptWriter m;
  m.Add(stmt::Code(CMD_CALL, {I(1), S("once.spt")}));
  Save("m.spt", m);
  g_ResultQueue.staging.intValue = 31;
  EXPECT_EQ(Run("m.spt"), COMMAND_END);
  EXPECT_EQ(Int(1), 5);
  EXPECT_EQ(g_ResultQueue.staging.intValue, 31);
  EXPECT_EQ(g_ScriptList.Find("once.spt"), nullptr);  // released after the call
}

TEST_F(RunLoopTest, ScriptSwitchesContinueInThePendingScript)
{
  ScriptWriter next;
  next.Flags(0, 1, 0);
  const int n = next.Local(KIND_INT, Decl::Var("n"));
  next.Add(stmt::Function({item::Local(KIND_INT, n)}));
  next.Add(Set(1, 111));  // skipped: started at 2
  next.Add(stmt::Evaluate(Assign(G(2), {item::Local(KIND_INT, n)})));
  Save("next.spt", next);

  ScriptWriter first;
  first.Flags(0, 1, 0);
  // JumpScript(2, "next.spt", 9): the argument after the name binds n.
  first.Add(stmt::Code(CMD_JUMP_SCRIPT, {I(2), S("next.spt"), I(9)}));
  first.Add(Set(3, 1));  // never reached
  Save("first.spt", first);
  EXPECT_EQ(Run("first.spt"), COMMAND_END);
  EXPECT_EQ(Int(1), 0);
  EXPECT_EQ(Int(3), 0);
  EXPECT_EQ(g_ScriptList.Find("first.spt"), nullptr);  // left with its release flag set
  EXPECT_EQ(Int(2), 9);                                // n was bound before the new script's run began
}

TEST_F(RunLoopTest, SwitchToItselfAndByLine)
{
  ScriptWriter self;
  self.Flags(0, 1, 0);
  self.Add(stmt::Evaluate(Bin(G(0), I(1), OP_ADD_ASSIGN)));
  // g0 < 3: switch to this script again at position 0, else end.
  self.Add(stmt::If(Bin(G(0), I(3), OP_LESS), 2));
  self.Add(stmt::Code(CMD_JUMP_SCRIPT, {I(0), S("self.spt")}));
  Save("self.spt", self);
  EXPECT_EQ(Run("self.spt"), COMMAND_END);
  EXPECT_EQ(Int(0), 3);
  EXPECT_NE(g_ScriptList.Find("self.spt"), nullptr);  // kept: it was the pending script

  ScriptWriter target;
  for (int i = 0; i < 4; ++i) {
    Statement s = stmt::Evaluate(Bin(G(1), I(1), OP_ADD_ASSIGN));
    s.line = 10 * i;
    target.Add(s);
  }
  Save("target.spt", target);
  ScriptWriter byLine;
  byLine.Add(stmt::Code(CMD_JUMP_SCRIPT_AT, {I(15), S("target.spt")}));  // first line at or after 15: 20
  Save("byline.spt", byLine);
  EXPECT_EQ(Run("byline.spt"), COMMAND_END);
  EXPECT_EQ(Int(1), 2);
  ScriptWriter beyond;
  beyond.Add(stmt::Code(CMD_JUMP_SCRIPT_AT, {I(500), S("target.spt")}));
  Save("beyond.spt", beyond);
  Int(1) = 0;
  EXPECT_EQ(Run("beyond.spt"), COMMAND_END);
  EXPECT_EQ(Int(1), 4);  // no statement qualifies: from the start
}

TEST_F(RunLoopTest, StopEndsEveryNestedRun)
{
  // The callee loops until the test clears the running flag.
  ScriptWriter spin;
  spin.Add(stmt::Function());
  spin.Add(Set(1, 1));
  spin.Add(stmt::Code(CMD_WAIT_MS, {I(5)}));
  spin.Add(stmt::Jump(-1));
  Save("spin.spt", spin);
  ScriptWriter main;
  main.Add(stmt::Code(CMD_CALL, {I(1), S("spin.spt")}));
  main.Add(Set(2, 2));
  Save("main.spt", main);
  Start("main.spt");
  const DWORD start = GetTickCount();
  while (Int(1) != 1 && GetTickCount() - start < 10000) Sleep(5);
  g_ScriptThread.runFlag = 0;
  EXPECT_EQ(Finish(), COMMAND_STOP);
  EXPECT_EQ(Int(2), 0);
  EXPECT_EQ(g_CallStack.depth, -1);
}

}  // namespace
