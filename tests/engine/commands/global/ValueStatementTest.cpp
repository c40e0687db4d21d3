// Math, clamps, selections, the result queue and the list test, as scripts run them.
#include <climits>
#include <cmath>
#include <functional>
#include "RunLoopFixture.h"
#include "script/Random.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Runs one statement and hands the registers to a check.
struct RegisterCase {
  // Serves as the trace label and, with ".spt" added, as the file name of the script, so it must
  // be unique and usable as a file name.
  const char* name;
  Statement statement;
  // Gets the staging registers by reference after the run has ended. The scripts push nothing, so
  // the result is still there and not in the queue.
  std::function<void(const RESULTSET&)> check;
};

TEST_F(RunLoopTest, ValueStatementsFillTheRegisters)
{
  // Two cases sit at the edge of int. INT_MIN to INT_MAX spans 2^32 values, more than an int can
  // count, and the draw must still land within 32767 of the lower bound. The absolute value of
  // INT_MIN would be 2^31, one above INT_MAX, so INT_MIN itself is expected back.
  const RegisterCase cases[] = {
      {"RandomOfOneValue", Code(CMD_MATH_RANDOM, {I(7), I(7)}), [](const RESULTSET& r) { EXPECT_EQ(r.intValue, 7); }},
      {"RandomWholeIntRange", Code(CMD_MATH_RANDOM, {I(INT_MAX), I(INT_MIN)}),
       [](const RESULTSET& r) { EXPECT_LE(r.intValue, INT_MIN + 32767); }},
      {"Abs", Code(CMD_MATH_ABS, {I(-12)}), [](const RESULTSET& r) { EXPECT_EQ(r.intValue, 12); }},
      {"AbsOfTheLowest", Code(CMD_MATH_ABS, {I(INT_MIN)}), [](const RESULTSET& r) { EXPECT_EQ(r.intValue, INT_MIN); }},
      {"Sqrt", Code(CMD_MATH_SQRT, {F(2.25f)}), [](const RESULTSET& r) { EXPECT_FLOAT_EQ(r.floatValue, 1.5f); }},
      {"Pow", Code(CMD_MATH_POW, {F(2.0f), F(10.0f)}),
       [](const RESULTSET& r) { EXPECT_FLOAT_EQ(r.floatValue, 1024.0f); }},
      {"Sin", Code(CMD_MATH_SIN, {F(1.0f)}), [](const RESULTSET& r) { EXPECT_FLOAT_EQ(r.floatValue, std::sin(1.0f)); }},
      {"Fabs", Code(CMD_MATH_FABS, {F(-3.5f)}), [](const RESULTSET& r) { EXPECT_FLOAT_EQ(r.floatValue, 3.5f); }},
      {"SelectIntEqual", Code(CMD_SELECT_INT, {I(3), I(3), I(10), I(20)}),
       [](const RESULTSET& r) { EXPECT_EQ(r.intValue, 10); }},
      {"SelectIntDiffer", Code(CMD_SELECT_INT, {I(3), I(4), I(10), I(20)}),
       [](const RESULTSET& r) { EXPECT_EQ(r.intValue, 20); }},
      {"SelectStringIgnoresCase", Code(CMD_SELECT_STRING, {S("abc"), S("ABC"), S("yes"), S("no")}),
       [](const RESULTSET& r) { EXPECT_STREQ(r.stringValue.GetString(), "yes"); }},
      {"SelectFloat", Code(CMD_SELECT_FLOAT, {F(1.5f), F(1.5f), F(2.0f), F(3.0f)}),
       [](const RESULTSET& r) { EXPECT_FLOAT_EQ(r.floatValue, 2.0f); }},
      {"TestEqualBools", Code(CMD_TEST_EQUAL, {B(true), B(false)}),
       [](const RESULTSET& r) { EXPECT_EQ(r.boolValue, 0); }},
      {"InListFound", Code(CMD_IN_LIST, {I(4), I(1), I(4), I(9)}),
       [](const RESULTSET& r) { EXPECT_EQ(r.boolValue, 1); }},
      {"InListTexts", Code(CMD_IN_LIST, {S("Bob"), S("amy"), S("BOB")}),
       [](const RESULTSET& r) { EXPECT_EQ(r.boolValue, 1); }},
      {"InListWithoutCandidates", Code(CMD_IN_LIST, {I(4)}), [](const RESULTSET& r) { EXPECT_EQ(r.boolValue, 0); }},
  };
  for (const RegisterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset to 1 so that the cases expecting 0 prove the statement wrote the register. An
    // untouched register would fail them.
    g_ResultQueue.staging.boolValue = 1;
    ScriptWriter w;
    w.Add(c.statement);
    const std::string file = std::string(c.name) + ".spt";
    Save(file, w);
    EXPECT_EQ(Run(file), COMMAND_END);
    c.check(g_ResultQueue.staging);
  }
}

// The statement draws from the engine's one random source, whichever thread seeded it: a seeded
// run repeats, and the presentation's random placement shares the sequence.
TEST_F(RunLoopTest, RandomStatementDrawsFromTheSeededSource)
{
  SeedRandom(42);
  // The range 10 to 100 holds 91 values, so the remainder 0 to 90 is added to 10. The statement
  // below names the larger bound first. This call uses up one draw, which is why the source is
  // seeded again before each run.
  const int expected = 10 + NextRandom() % 91;
  ScriptWriter w;
  w.Add(Code(CMD_MATH_RANDOM, {I(100), I(10)}));
  Save("seeded.spt", w);
  // The second run must give the same number, which it can only do if the new seed takes the
  // sequence back to its start.
  for (int run = 0; run < 2; ++run) {
    SeedRandom(42);
    EXPECT_EQ(Run("seeded.spt"), COMMAND_END);
    EXPECT_EQ(g_ResultQueue.staging.intValue, expected) << "run " << run;
  }
}

TEST_F(RunLoopTest, ClampsAndConditionalAssignments)
{
  // The two conditional assignments are judged by value and a alone: 9 > 3 replaces the 3, 1 > 3
  // does not. For them b is only a filler of 0.
  struct Case {
    int32_t value, a, b;
    int code;
    int32_t expected;
  } ints[] = {
      {3, 5, 2, CMD_CLAMP, 2},  // below the minimum, then the evaluated 3 is above the maximum
      {7, 0, 10, CMD_CLAMP, 7},
      {-1, 0, 10, CMD_CLAMP, 0},
      {12, 0, 10, CMD_CLAMP, 10},
      {3, 9, 0, CMD_ASSIGN_IF_GREATER, 9},  // greater: taken
      {3, 1, 0, CMD_ASSIGN_IF_GREATER, 3},
      {3, 1, 0, CMD_ASSIGN_IF_LESS, 1},  // smaller: taken
  };
  for (const Case& c : ints) {
    // Set from the test, so the script holds nothing but the statement under test.
    Int(0) = c.value;
    ScriptWriter w;
    w.Add(Code(c.code, {G(0), I(c.a), I(c.b)}));
    Save("clamp.spt", w);
    // The cases share one file name and a script can stay in the list after its run. Emptying the
    // list makes the next run load the file just saved, not the statement of the case before.
    g_ScriptList.DeleteAll();
    EXPECT_EQ(Run("clamp.spt"), COMMAND_END);
    EXPECT_EQ(Int(0), c.expected) << c.code << " " << c.value;
  }
  // Same statement code with a float target: 0.25 lies below the minimum 0.5 and is raised to it.
  Float(0) = 0.25f;
  ScriptWriter w;
  w.Add(Code(CMD_CLAMP, {Gf(0), F(0.5f), F(1.0f)}));
  Save("fclamp.spt", w);
  EXPECT_EQ(Run("fclamp.spt"), COMMAND_END);
  EXPECT_FLOAT_EQ(Float(0), 0.5f);
  Str(0) = "keep";
  ScriptWriter s;
  s.Add(Code(CMD_CLAMP, {Gs(0), I(0), I(1)}));  // neither an int nor a float: nothing happens
  Save("sclamp.spt", s);
  EXPECT_EQ(Run("sclamp.spt"), COMMAND_END);
  EXPECT_STREQ(Str(0).GetString(), "keep");
}

TEST_F(RunLoopTest, PushedResultsComeBackInOrder)
{
  ScriptWriter w;
  w.Add(Code(CMD_MATH_ABS, {I(-1)}));
  w.Add(Code(CMD_PUSH_RESULT, {}));
  w.Add(Code(CMD_MATH_ABS, {I(-2)}));
  w.Add(Code(CMD_PUSH_RESULT, {}));
  // The second Abs overwrites the int register, so the 1 survives only because it was pushed
  // first. Reads take the oldest entry: g0 gets 1 and g1 gets 2, and a last-in order would swap
  // them.
  w.Add(stmt::Evaluate(Assign(G(0), {item::Result(KIND_INT)})));
  w.Add(stmt::Evaluate(Assign(G(1), {item::Result(KIND_INT)})));
  Save("queue.spt", w);
  EXPECT_EQ(Run("queue.spt"), COMMAND_END);
  EXPECT_EQ(Int(0), 1);
  EXPECT_EQ(Int(1), 2);
}

TEST_F(RunLoopTest, FormattedTextsOfStatements)
{
  // The string register gets the formatted name through a selection of two equal values.
  ScriptWriter w;
  // Must run before the call, whose %s reads this global when the name is built.
  w.Add(stmt::Evaluate(Assign(Gs(1), S("save"))));
  // The call's name is formatted from a string and an int: file save-03.spt sets g0.
  w.Add(Code(CMD_CALL, {I(1), S("%s-%02d.spt"), Gs(1), I(3)}));
  Save("main.spt", w);
  ScriptWriter callee;
  // Stands at position 0. The call starts at 1 and so enters at the assignment behind it. Both
  // values after the format go into the name, which leaves none for parameters.
  callee.Add(stmt::Function());
  callee.Add(stmt::Evaluate(Assign(G(0), I(303))));
  Save("save-03.spt", callee);
  EXPECT_EQ(Run("main.spt"), COMMAND_END);
  // Only the callee writes 303, so finding it here shows that the formatted name led to the saved
  // file.
  EXPECT_EQ(Int(0), 303);
}

}  // namespace
