// A script's own place of execution, as scripts use it: position loops, the caller, the name and
// the watched text location.
#include <string>
#include "RunLoopFixture.h"
#include "commands/function/FunctionCodes.h"
#include "script/Script.h"
#include "script/TextWatch.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

Statement Set(int g, int32_t v) { return stmt::Evaluate(Assign(G(g), I(v))); }
Statement Increment(int g) { return stmt::Evaluate(Assign(G(g), Bin(G(g), I(1), OP_ADD))); }

TEST_F(RunLoopTest, PositionOfTheStatementItself)
{
  ScriptWriter w;
  // Five statements ahead put the query at index 5, so the result is the index of the query
  // itself, not of the statement after it.
  for (int i = 0; i < 5; ++i) w.Add(Code(CMD_NO_OP, {}));
  w.Add(Code(CMD_SCRIPT_GET_POSITION, {}));
  KeepResult(w, KIND_INT, 0);
  Save("pos.spt", w);
  EXPECT_EQ(Run("pos.spt"), COMMAND_END);
  EXPECT_EQ(Int(0), 5);
}

// g0 counts the passes; g2 holds the saved position; the body runs exactly N times.
TEST_F(RunLoopTest, GetAndSetPositionLoopRunsExactlyNTimes)
{
  for (int32_t n : {1, 2, 7}) {
    SCOPED_TRACE(n);
    ScriptWriter w;
    w.Add(Set(0, 0));                              // 0
    w.Add(Code(CMD_SCRIPT_GET_POSITION, {}));      // 1
    KeepResult(w, KIND_INT, 2);                    // 2, 3: resumes here
    w.Add(Increment(0));                           // 4
    w.Add(stmt::If(Bin(G(0), I(n), OP_LESS), 2));  // 5: done: on to 7
    // Setting position p makes p + 1 the next statement. g2 holds 1, so the jump lands on 2 and
    // stores the result again before counting. For n = 2, g0 is 1 on the first pass and jumps
    // back; on the second it is 2, the test fails and the If leads from 5 to 5 + 2 = 7.
    w.Add(Code(CMD_SCRIPT_SET_POSITION, {G(2)}));  // 6
    w.Add(Set(1, 99));                             // 7
    Save("loop.spt", w);
    // Each n rewrites loop.spt under the same name, so the scripts loaded so far are dropped
    // before the new one runs.
    g_ScriptList.DeleteAll();
    EXPECT_EQ(Run("loop.spt"), COMMAND_END);
    EXPECT_EQ(Int(0), n);
    EXPECT_EQ(Int(1), 99);
  }
}

// Both halves rest on execution resuming one past the position set: 3 + 1 lies past the last
// statement, so the script ends with g5 untouched, and -1 + 1 is statement 0.
TEST_F(RunLoopTest, SetPositionToTheLastStatementEndsAndMinusOneRestarts)
{
  ScriptWriter last;
  last.Add(Set(4, 3));                              // 0
  last.Add(Code(CMD_SCRIPT_SET_POSITION, {G(4)}));  // 1
  last.Add(Set(5, 1));                              // 2
  last.Add(Set(5, 2));                              // 3: the last
  Save("last.spt", last);
  EXPECT_EQ(Run("last.spt"), COMMAND_END);
  EXPECT_EQ(Int(5), 0);

  ScriptWriter again;
  again.Add(Increment(0));                           // 0
  again.Add(stmt::If(Bin(G(0), I(3), OP_LESS), 2));  // 1
  again.Add(Code(CMD_SCRIPT_SET_POSITION, {G(7)}));  // 2: g7 = -1
  again.Add(Set(6, 1));                              // 3
  Save("again.spt", again);
  // The counter is cleared from here and not by the script, because statement 0 runs again after a
  // restart.
  Int(0) = 0;
  Int(7) = -1;
  EXPECT_EQ(Run("again.spt"), COMMAND_END);
  EXPECT_EQ(Int(0), 3);
  EXPECT_EQ(Int(6), 1);
}

TEST_F(RunLoopTest, NameAndCallerOfTheRunningScript)
{
  ScriptWriter main;
  main.Add(Code(CMD_SCRIPT_GET_NAME, {}));               // 0
  KeepResult(main, KIND_STRING, 2);                      // 1, 2
  main.Add(Code(CMD_SCRIPT_GET_CALLER, {G(3), Gs(3)}));  // 3: the outermost has no caller
  KeepResult(main, KIND_BOOL, 1);                        // 4, 5
  main.Add(Code(CMD_NO_OP, {}));                         // 6
  // In Shift-JIS the second byte of both ソ and 表 is 0x5C, the backslash, so code that looked for
  // path separators byte by byte would cut these names.
  main.Add(Code(CMD_CALL, {I(1), S("callee_表.spt")}));  // 7
  Save("main_ソ.spt", main);
  ScriptWriter callee;
  callee.Add(stmt::Function());
  callee.Add(Code(CMD_SCRIPT_GET_CALLER, {G(0), Gs(0)}));
  KeepResult(callee, KIND_BOOL, 0);
  callee.Add(Code(CMD_SCRIPT_GET_NAME, {}));
  KeepResult(callee, KIND_STRING, 1);
  Save("callee_表.spt", callee);
  // Marker values: with no caller to report, the query must return false and leave both output
  // variables as they were.
  Int(3) = 42;
  Str(3) = "kept";
  EXPECT_EQ(Run("main_ソ.spt"), COMMAND_END);
  EXPECT_EQ(Int(0), 7);
  EXPECT_STREQ(Str(0).GetString(), "main_ソ.spt");
  EXPECT_EQ(Bool(0), 1);
  EXPECT_STREQ(Str(1).GetString(), "callee_表.spt");
  EXPECT_STREQ(Str(2).GetString(), "main_ソ.spt");
  EXPECT_EQ(Bool(1), 0);
  EXPECT_EQ(Int(3), 42);
  EXPECT_STREQ(Str(3).GetString(), "kept");
}

TEST_F(RunLoopTest, WatchedTextLocationMovesWithEachRegistration)
{
  ScriptWriter w;
  w.Add(Code(CMD_WATCH_TEXT_LOCATION, {G(1), Gs(1)}));
  w.Add(Code(CMD_WATCH_TEXT_LOCATION, {G(2), Gs(2)}));
  w.Add(Code(CMD_WATCH_TEXT_LOCATION, {I(5), S("not a variable")}));  // refused: the pair stays
  Save("watch.spt", w);
  EXPECT_EQ(Run("watch.spt"), COMMAND_END);
  // Compares addresses, not values: the registration points straight at the variables given last.
  EXPECT_EQ(g_WatchTextPosition, &Int(2));
  EXPECT_EQ(g_WatchTextScript, &Str(2));
  // The start of a text statement in that script at position 2.
  CSCRIPT* script = LoadScript(nullptr, "watch.spt");
  script->position = 2;
  WriteWatchedTextLocation(*script);
  EXPECT_EQ(Int(2), 2);
  EXPECT_STREQ(Str(2).GetString(), "watch.spt");
  // The pair registered first must stay untouched. EXPECT_STREQ with nullptr accepts only a null
  // pointer, so an empty text would fail here.
  EXPECT_EQ(Int(1), 0);
  EXPECT_STREQ(Str(1).GetString(), nullptr);
  // The frame of the globals goes: so does the registration.
  g_Environment.globals.Release();
  EXPECT_EQ(g_WatchTextPosition, nullptr);
  EXPECT_EQ(g_WatchTextScript, nullptr);
  WriteWatchedTextLocation(*script);
}

TEST_F(RunLoopTest, WatchOfLocalsIsDroppedWithTheirScript)
{
  ScriptWriter callee;
  const int position = callee.Local(KIND_INT, Decl::Var("where"));
  const int name = callee.Local(KIND_STRING, Decl::Var("which"));
  callee.Add(stmt::Function());
  callee.Add(Code(CMD_WATCH_TEXT_LOCATION, {{item::Local(KIND_INT, position)}, {item::Local(KIND_STRING, name)}}));
  Save("locals.spt", callee);
  ScriptWriter main;
  main.Add(Code(CMD_CALL, {I(1), S("locals.spt")}));
  Save("main.spt", main);
  EXPECT_EQ(Run("main.spt"), COMMAND_END);
  // The callee has finished by now but is still loaded, and its locals with it, so the
  // registration still points into them.
  CSCRIPT* locals = LoadScript(nullptr, "locals.spt");
  EXPECT_EQ(g_WatchTextScript, locals->locals.GetDecl(KIND_STRING, name)->ElementAt(0));
  // Releasing the script ends the life of its locals; a registration left behind would point at
  // storage that is gone.
  g_ScriptList.Release(locals);
  EXPECT_EQ(g_WatchTextPosition, nullptr);
  EXPECT_EQ(g_WatchTextScript, nullptr);
}

TEST(FunctionFatal, PositionBelowMinusOneIsRefused)
{
  // Reported at the statement itself (source line 1, shown as 2).
  ExpectFatalReport("RunLoopTest.DISABLED_SetPositionBelowMinusOne", "実行位置が不正です(位置 -2)");
  ExpectFatalReport("RunLoopTest.DISABLED_SetPositionBelowMinusOne", "ライン:2");
}

// The DISABLED_ prefix makes gtest skip this body in a normal run, since the fatal report would
// end the test program. FunctionFatal asks for it by name.
TEST_F(RunLoopTest, DISABLED_SetPositionBelowMinusOne)
{
  ScriptWriter w;
  w.Add(Set(0, -2));
  Statement set = Code(CMD_SCRIPT_SET_POSITION, {G(0)});
  set.line = 1;
  w.Add(set);
  Save("f.spt", w);
  Run("f.spt");
}

}  // namespace
