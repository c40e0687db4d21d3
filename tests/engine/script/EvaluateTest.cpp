// Writer-made statements: their arguments evaluate into evaluated arguments, their codes reach
// their group through the dispatch table, and malformed compiled data is reported, not crashed on
// (the fatal cases run in a child whose error box the test answers).
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include "ChildProcess.h"
#include "script/CommandTable.h"
#include "script/Command.h"
#include "script/Debugger.h"
#include "script/Evaluate.h"
#include "game/Ini.h"
#include "script/ResultQueue.h"
#include "ScriptFixture.h"
#include "core/cRect.h"

using namespace halvotest;

namespace {

// The statements of the recording group, which stands in the stream group's slot: one reads and
// writes its arguments, one asks to run again, one it does not handle.
constexpr int32_t kRecordArguments = CodeOf(GROUP_STREAM, 0x05);
// Makes Execute set resultCode to COMMAND_AGAIN, to show that the group's result comes back
// through DispatchCommand.
constexpr int32_t kRecordAgain = CodeOf(GROUP_STREAM, 0x06);
// Its group exists but has no case for it, unlike the codes further down whose group is missing
// altogether.
constexpr int32_t kRecordNothing = CodeOf(GROUP_STREAM, 0x77);
constexpr int32_t kSpriteStatement = CodeOf(GROUP_SPRITE, 0x06);

// A group that records what its statements received.
class CRECORDINGCOMMAND : public CCOMMAND {
public:
  // Bind comes first: it sets statement and the argument view, which the code below reads.
  int Execute(CSCRIPT* running) override
  {
    Bind(running);
    ++calls;
    // Without a statement the code counts as 0, which falls into the default case.
    lastCode = statement ? statement->code : 0;
    switch (lastCode) {
      case kRecordArguments:
        firstInt = GetArgInt(0);
        // An argument without text gives null, which must not be assigned to a std::string.
        text = GetArgText(1) ? GetArgText(1) : "";
        // Writes through the argument to the variable it designates, so the script's own variable
        // changes and not just the evaluated copy.
        SetArgInt(2, 99);
        // Index 7 lies past the three arguments of the statement that uses this code.
        pastTheEnd = GetArgInt(7);
        pastTheEndPointer = GetArgIntPtr(7);
        break;
      case kRecordAgain: resultCode = COMMAND_AGAIN; break;
      default: return COMMAND_UNKNOWN;
    }
    return resultCode;
  }
  int calls = 0;
  int32_t lastCode = 0;
  int32_t firstInt = 0;
  std::string text;
  // Starts at -1 so that the 0 of a read past the end can be told from no read at all.
  int32_t pastTheEnd = -1;
  int32_t* pastTheEndPointer = nullptr;
};

class Evaluation : public ScriptFolderTest {
protected:
  void TearDown() override
  {
    // The groups in the table are mostly locals of a test body and are gone by now, so their
    // addresses must not stay behind for the next test.
    for (auto& entry : g_CommandTable) entry = nullptr;
    g_GdiSpriteCommand = nullptr;
    g_Ini.options.Free();
    g_Debugger.debugMode = 0;
    // Queued messages and result sets are global too. Left over, they would upset the counts and
    // the register order that other tests expect.
    g_Debugger.ClearMessageQueue();
    g_ResultQueue.Clear();
    ScriptFolderTest::TearDown();
  }
  // Loads the script and makes it the running one, standing on statement `position`.
  CSCRIPT* Run(const ScriptWriter& w, int position = 0)
  {
    Save("eval.spt", w);
    CSCRIPT* script = LoadScript(nullptr, "eval.spt");
    // Evaluation and dispatch follow position: the tests move to another statement by changing it
    // alone.
    script->position = position;
    script->current = script->GetStatement(position);
    g_CallStack.entries[0] = script;
    // Entry 0 is the top of the stack, which makes this script the running one.
    g_CallStack.depth = 0;
    return script;
  }
  static const int32_t& IntAt(const OPERATORRESULT& r) { return *static_cast<const int32_t*>(r.value[KIND_INT]); }
};

}  // namespace

TEST_F(Evaluation, ArgumentsBecomeEvaluatedArguments)
{
  ScriptWriter w;
  const int x = w.Local(KIND_INT, Decl::Var("x"));
  const int a = w.Local(KIND_INT, Decl::Var("a"));
  const int s = w.Local(KIND_STRING, Decl::Var("s"));
  // The order of this list matters: argument 1 assigns a before argument 2 reads it.
  w.Add(stmt::Code(kRecordArguments,
                   {
                       {item::Local(KIND_INT, x)},                                             // 0: x itself
                       {item::Local(KIND_INT, a), item::Int(5), item::Op(OP_ASSIGN)},          // 1: a = 5, yields a
                       {item::Local(KIND_INT, a), item::Int(5), item::Op(OP_ADD)},             // 2: a + 5, a temporary
                       {},                                                                     // 3: empty
                       {item::Local(KIND_STRING, s), item::Str("日本"), item::Op(OP_ASSIGN)},  // 4: s = "日本"
                       {item::Int(7), item::Int(2), item::Op(OP_DIVIDE)},                      // 5: 7 / 2
                       {item::Local(KIND_INT, x), item::Int(3), item::Op(OP_LESS)},            // 6: x < 3
                   }));
  CSCRIPT* script = Run(w);
  // Evaluates the whole list without dispatching, so no group has to be in the command table.
  ASSERT_TRUE(script->EvaluateArguments());
  ASSERT_EQ(script->arguments.GetCount(), 7u);
  const OPERATORRESULT* r = script->arguments.GetAt(0);
  VARIABLE_DECL* xDecl = script->locals.GetDecl(KIND_INT, x);
  VARIABLE_DECL* aDecl = script->locals.GetDecl(KIND_INT, a);

  // A plain variable is not copied to a temporary: the value pointer leads straight to its
  // storage, and decl names its declaration. intValue holds a copy beside it.
  EXPECT_EQ(r[0].value[KIND_INT], xDecl->storage);
  EXPECT_EQ(r[0].decl[KIND_INT], xDecl);
  EXPECT_EQ(r[0].intValue, 0);

  EXPECT_EQ(*static_cast<int32_t*>(aDecl->storage), 5) << "stored by argument 1, left alone by argument 2";
  EXPECT_EQ(r[1].value[KIND_INT], aDecl->storage);
  EXPECT_EQ(r[1].intValue, 5);
  // a is already 5 from argument 1, so a + 5 gives 10. The sum lives in a temporary, and a itself
  // stays 5.
  EXPECT_EQ(r[2].intValue, 10);
  EXPECT_NE(r[2].value[KIND_INT], aDecl->storage);

  // An empty argument still takes its place in the list, with no kind designated, so the numbers
  // of the arguments after it don't shift.
  for (int k = 0; k < kValueKinds; ++k) {
    EXPECT_EQ(r[3].value[k], nullptr);
    EXPECT_EQ(r[3].decl[k], nullptr);
  }
  EXPECT_EQ(r[3].intValue, 0);
  EXPECT_EQ(r[3].stringValue.GetString(), nullptr);

  EXPECT_STREQ(r[4].stringValue.GetString(), "日本");
  EXPECT_EQ(r[4].decl[KIND_STRING], script->locals.GetDecl(KIND_STRING, s));
  // Two ints divide as ints: 7 / 2 drops the remainder and gives 3.
  EXPECT_EQ(r[5].intValue, 3);
  // x was never assigned and is 0, so x < 3 is true.
  EXPECT_EQ(r[6].boolValue, 1);
  EXPECT_EQ(r[6].value[KIND_INT], nullptr) << "a comparison designates only its bool";
  EXPECT_EQ(r[6].decl[KIND_INT], nullptr);
}

TEST_F(Evaluation, StatementWithoutArgumentsKeepsTheOldOnes)
{
  ScriptWriter w;
  w.Add(stmt::Code(kRecordArguments, {{item::Int(4)}}));
  w.Add(stmt::Code(kRecordAgain));
  CSCRIPT* script = Run(w);
  ASSERT_TRUE(script->EvaluateArguments());
  script->position = 1;
  // False tells the caller that the statement had no arguments. The list from the statement before
  // is left as it was, so a caller must not take it for the new one.
  EXPECT_FALSE(script->EvaluateArguments());
  ASSERT_EQ(script->arguments.GetCount(), 1u);
  EXPECT_EQ(script->arguments.GetAt(0)->intValue, 4);
}

TEST_F(Evaluation, MemberOfARectDesignatesOneCoordinate)
{
  ScriptWriter w;
  const int r = w.Local(KIND_RECT, Decl::Var("r"));
  // Member 2 of a rect is right and member 1 is top, as the expectations below show.
  w.Add(stmt::Evaluate({item::Member(KIND_RECT, r, 2), item::Int(40), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Code(kRecordArguments, {{item::Member(KIND_RECT, r, 1)}, {item::Local(KIND_RECT, r)}}));
  CSCRIPT* script = Run(w);
  const SCRIPT* statement = script->GetStatement(0);
  OPERATORRESULT result;
  // Called directly here, so the result of a single expression can be looked at without an
  // argument list.
  EvaluateExpression(script, &result, statement->operators, statement->operatorCount);
  CRECT* rect = static_cast<CRECT*>(script->locals.GetDecl(KIND_RECT, r)->storage);
  EXPECT_EQ(rect->right, 40);
  // The assignment yields the coordinate itself as an int, not the whole rect and not a copy of
  // 40.
  EXPECT_EQ(result.value[KIND_INT], &rect->right);
  EXPECT_EQ(result.value[KIND_RECT], nullptr);
  // A coordinate has no declaration of its own; only the rect has one.
  EXPECT_EQ(result.decl[KIND_INT], nullptr);

  // Changed from outside the script, to show that the second statement reads the rect's storage
  // when it is evaluated.
  rect->top = 7;
  script->position = 1;
  ASSERT_TRUE(script->EvaluateArguments());
  EXPECT_EQ(script->arguments.GetAt(0)->intValue, 7);
  // Without a member number the item designates the whole rect.
  EXPECT_EQ(script->arguments.GetAt(1)->value[KIND_RECT], rect);
}

TEST_F(Evaluation, ResultRegistersTakeSetsInItemOrder)
{
  ScriptWriter w;
  // Each register item takes the next waiting set and reads just its own kind from it. Three items
  // therefore need three sets, even though the first two stand in one expression.
  w.Add(stmt::Code(kRecordArguments, {{item::Result(KIND_INT), item::Result(KIND_BOOL), item::Op(OP_EQUAL)},
                                      {item::Result(KIND_STRING)}}));
  CSCRIPT* script = Run(w);
  g_ResultQueue.staging.intValue = 1;
  g_ResultQueue.staging.boolValue = 0;
  // Push queues what staging holds at that moment. Staging can then be changed for the next set
  // without touching the one already queued.
  g_ResultQueue.Push();
  g_ResultQueue.staging.intValue = 0;
  g_ResultQueue.staging.boolValue = 1;
  g_ResultQueue.Push();
  g_ResultQueue.staging.stringValue = "語";
  g_ResultQueue.Push();
  ASSERT_TRUE(script->EvaluateArguments());
  // The int came from the first set (1), the bool from the second (1).
  EXPECT_EQ(script->arguments.GetAt(0)->boolValue, 1);
  EXPECT_STREQ(script->arguments.GetAt(1)->stringValue.GetString(), "語");
  // Three sets were pushed and three registers read, so none is left. A set read twice or skipped
  // would show here.
  EXPECT_EQ(g_ResultQueue.WaitingCount(), 0);
}

TEST_F(Evaluation, ReferencesBindStepAndReadThrough)
{
  ScriptWriter w;
  const int values = w.Local(KIND_INT, Decl::Array("values", {3}));
  const int ref = w.Local(KIND_INT, Decl::Ref("ref"));
  const int ref2 = w.Local(KIND_INT, Decl::Ref("ref2"));
  // Binding to an array without an index points the reference at its first element.
  w.Add(stmt::Evaluate({item::Local(KIND_INT, ref), item::Local(KIND_INT, values), item::Op(OP_BIND_REFERENCE)}));
  w.Add(stmt::Evaluate({item::Local(KIND_INT, ref), item::Int(2), item::Op(OP_STEP_FORWARD)}));
  w.Add(stmt::Evaluate({item::Local(KIND_INT, ref), item::Op(OP_STEP_BACK_ONE)}));
  // ref2 is bound to what ref points at now, which is the element and not ref.
  w.Add(stmt::Evaluate({item::Local(KIND_INT, ref2), item::Local(KIND_INT, ref), item::Op(OP_BIND_REFERENCE)}));
  // Argument 0 reads through ref2 before argument 1 assigns 6 through ref. Both lead to values[1],
  // so the order decides which value is copied.
  w.Add(stmt::Code(kRecordArguments,
                   {{item::Local(KIND_INT, ref2)}, {item::Local(KIND_INT, ref), item::Int(6), item::Op(OP_ASSIGN)}}));
  CSCRIPT* script = Run(w);
  int32_t* storage = static_cast<int32_t*>(script->locals.GetDecl(KIND_INT, values)->storage);
  storage[1] = 21;
  for (int i = 0; i < 4; ++i) {
    const SCRIPT* statement = script->GetStatement(i);
    // The result pointer may be null when an expression is evaluated just for its effect, as with
    // these four.
    EvaluateExpression(script, nullptr, statement->operators, statement->operatorCount);
  }
  script->position = 4;
  ASSERT_TRUE(script->EvaluateArguments());
  // ref went to values[0], forward 2, back 1: values[1]; ref2 took ref's target.
  EXPECT_EQ(script->arguments.GetAt(0)->intValue, 21);
  // The copy still holds 21 from the moment of evaluation, while the pointer leads to storage that
  // argument 1 has since set to 6.
  EXPECT_EQ(script->arguments.GetAt(0)->value[KIND_INT], &storage[1]);
  EXPECT_EQ(storage[1], 6);
}

TEST_F(Evaluation, DivideByZeroGoesOnAndTellsTheDebugger)
{
  ScriptWriter w;
  const int a = w.Local(KIND_INT, Decl::Var("a"));
  // Three ways to divide by zero, each in an argument of its own, so that one evaluation passes
  // through all of them.
  Statement s = stmt::Code(kRecordArguments, {{item::Int(7), item::Int(0), item::Op(OP_DIVIDE)},
                                              {item::Local(KIND_INT, a), item::Int(0), item::Op(OP_REMAINDER_ASSIGN)},
                                              {item::Float(1.5f), item::Int(0), item::Op(OP_DIVIDE_ASSIGN)}});
  s.line = 41;
  w.Add(s);
  CSCRIPT* script = Run(w);
  *static_cast<int32_t*>(script->locals.GetDecl(KIND_INT, a)->storage) = 5;

  ASSERT_TRUE(script->EvaluateArguments());
  EXPECT_EQ(g_Debugger.GetQueuedMessageCount(), 0) << "no debugger, no message";

  // The same statement is evaluated a second time; only now is there a debugger to tell.
  g_Debugger.debugMode = 1;
  ASSERT_TRUE(script->EvaluateArguments());
  // A division by zero leaves the left operand as the result: 7 here, and 1.5 for the float below.
  EXPECT_EQ(script->arguments.GetAt(0)->intValue, 7);
  EXPECT_EQ(script->arguments.GetAt(1)->intValue, 0) << "%= by zero makes the left 0";
  EXPECT_EQ(script->arguments.GetAt(2)->floatValue, 1.5f);
  // One message for each of the three arguments. The first evaluation, made without the debugger,
  // added none.
  ASSERT_EQ(g_Debugger.GetQueuedMessageCount(), 3);
  DEBUGMESSAGE m;
  ASSERT_TRUE(g_Debugger.GetQueuedMessage(0, m));
  EXPECT_STREQ(m.scriptName.GetString(), "eval.spt");
  EXPECT_STREQ(m.text.GetString(), "Divide by Zero");
  // The line is stored from 0 and shown from 1, and the message carries it as text: 41 becomes
  // "42".
  EXPECT_STREQ(m.line.GetString(), "42");
}

TEST_F(Evaluation, StatementsReachTheirGroup)
{
  CRECORDINGCOMMAND group;
  g_CommandTable[GROUP_STREAM] = &group;
  ScriptWriter w;
  const int n = w.Local(KIND_INT, Decl::Var("n"));
  // The three arguments cover three uses: a computed int to read, a text to read, and a variable
  // to write to.
  w.Add(stmt::Code(
      kRecordArguments,
      {{item::Int(12), item::Int(30), item::Op(OP_ADD)}, {item::Str("日本語")}, {item::Local(KIND_INT, n)}}));
  w.Add(stmt::Code(kRecordAgain));
  w.Add(stmt::Code(kRecordNothing));
  CSCRIPT* script = Run(w);

  EXPECT_EQ(DispatchCommand(script), COMMAND_DONE);
  EXPECT_EQ(group.lastCode, kRecordArguments);
  // 12 + 30, worked out while binding, before the group read it.
  EXPECT_EQ(group.firstInt, 42);
  EXPECT_EQ(group.text, "日本語");
  // SetArgInt(2, 99) reached n itself, because argument 2 designates the variable's storage.
  EXPECT_EQ(*static_cast<int32_t*>(script->locals.GetDecl(KIND_INT, n)->storage), 99);
  EXPECT_EQ(group.pastTheEnd, 0) << "an index past the arguments reads nothing";
  EXPECT_EQ(group.pastTheEndPointer, nullptr);
  EXPECT_EQ(group.GetArgCount(), 3);

  script->position = 1;
  EXPECT_EQ(DispatchCommand(script), COMMAND_AGAIN);
  // The script keeps its old argument list in this case, but the group's view is emptied, so a
  // command can't mistake old arguments for its own.
  EXPECT_EQ(group.GetArgCount(), 0) << "a statement without arguments empties the view";

  script->position = 2;
  EXPECT_EQ(DispatchCommand(script), COMMAND_UNKNOWN) << "a code the group does not handle";
  // The unknown code counts as well: the group is called and refuses it itself.
  EXPECT_EQ(group.calls, 3);

  // A group that does not take arguments keeps the view it had.
  script->position = 0;
  // Statement 0 has three arguments, yet the count stays at the 0 left by the statement before,
  // because this group no longer takes them.
  group.takeArguments = false;
  DispatchCommand(script);
  EXPECT_EQ(group.GetArgCount(), 0);
}

TEST_F(Evaluation, GdiDrawingSwapsTheSpriteGroup)
{
  CRECORDINGCOMMAND direct3d, gdi;
  g_CommandTable[GROUP_SPRITE] = &direct3d;
  g_GdiSpriteCommand = &gdi;
  ScriptWriter w;
  w.Add(stmt::Code(kSpriteStatement));
  CSCRIPT* script = Run(w);
  // No options are allocated yet, and the dispatch has to cope with that by using the group in the
  // table.
  DispatchCommand(script);
  EXPECT_EQ(direct3d.calls, 1);
  g_Ini.options.Allocate(8, __FILE__, __LINE__);
  *g_Ini.options.GetAt(4) = true;
  DispatchCommand(script);
  EXPECT_EQ(gdi.calls, 1);
  // The option is read per statement: the table keeps the Direct3D group for a run without it.
  EXPECT_EQ(g_CommandTable[GROUP_SPRITE], &direct3d);
  *g_Ini.options.GetAt(4) = false;
  DispatchCommand(script);
  EXPECT_EQ(direct3d.calls, 2);
  EXPECT_EQ(gdi.calls, 1);
}

// --- malformed compiled data: each runs in a child and must end with the report, never a crash.

namespace {

// Runs one malformed statement in a process of its own, which the fatal report is expected to end.
// The parent test below checks the box and the exit code.
class EvaluationChild : public ScriptFolderTest {
protected:
  void RunStatement(Statement s)
  {
    ScriptWriter w;
    // Declared for the member test, which refers to this rect by index 0.
    w.Local(KIND_RECT, Decl::Var("r"));
    s.line = 9;
    w.Add(s);
    Save("bad.spt", w);
    CSCRIPT* script = LoadScript(nullptr, "bad.spt");
    g_CallStack.entries[0] = script;
    g_CallStack.depth = 0;
    // Faults in the code and faults in the arguments are both expected to surface here. The line
    // after it is reached only when the dispatch returned.
    DispatchCommand(script);
    script->EvaluateArguments();
  }
  void RunExpression(const Expr& e) { RunStatement(stmt::Code(kRecordArguments, {e})); }
};

// 257 operands and no operator: each one adds an entry to the evaluation stack and nothing takes
// any off.
Expr Overflow()
{
  Expr e;
  for (int i = 0; i < 257; ++i) e.push_back(item::Int(i));
  return e;
}

}  // namespace

// The group number lies within the table but its slot holds no group. Group 25 with command 1
// gives the code 0x1901 of the message.
TEST_F(EvaluationChild, DISABLED_EmptyGroup) { RunStatement(stmt::Code(CodeOf(GROUP_EMPTY_SLOT, 0x01))); }
// The first number past the end of the table. A dispatch without a bounds check would read beyond
// the last slot.
TEST_F(EvaluationChild, DISABLED_GroupPastTheTable) { RunStatement(stmt::Code(CodeOf(kCommandGroups, 0x00))); }
// Group -1 gives 0xffffff00. An upper bound alone would let it through, so negative groups must be
// refused as well.
TEST_F(EvaluationChild, DISABLED_NegativeCode) { RunStatement(stmt::Code(CodeOf(-1, 0x00))); }
TEST_F(EvaluationChild, DISABLED_OperatorOnAnEmptyStack)
{
  // Allocated and not deleted, here and in the cases below, because the process is expected to end
  // while the table still refers to it.
  g_CommandTable[GROUP_STREAM] = new CRECORDINGCOMMAND;
  RunExpression({item::Op(OP_ADD)});
}
// One entry is there but the operator takes two, so checking only for an empty stack would not be
// enough.
TEST_F(EvaluationChild, DISABLED_TwoOperandOperatorWithOneEntry)
{
  g_CommandTable[GROUP_STREAM] = new CRECORDINGCOMMAND;
  RunExpression({item::Int(1), item::Op(OP_ADD_ASSIGN)});
}
TEST_F(EvaluationChild, DISABLED_UnknownOperatorCode)
{
  g_CommandTable[GROUP_STREAM] = new CRECORDINGCOMMAND;
  // Both operands are present, so the operator code is the only thing wrong. OP_LAST + 1 is the 39
  // in the message.
  RunExpression({item::Int(1), item::Int(2), item::Op(OP_LAST + 1)});
}
TEST_F(EvaluationChild, DISABLED_UnknownOperandKind)
{
  g_CommandTable[GROUP_STREAM] = new CRECORDINGCOMMAND;
  // Built as a valid item first, so that its kind is the only part that is wrong.
  Item bad = item::Int(1);
  bad.kind = 36;
  RunExpression({bad});
}
TEST_F(EvaluationChild, DISABLED_StackOverflow)
{
  g_CommandTable[GROUP_STREAM] = new CRECORDINGCOMMAND;
  RunExpression(Overflow());
}
TEST_F(EvaluationChild, DISABLED_GlobalIndexOutsideItsTable)
{
  g_CommandTable[GROUP_STREAM] = new CRECORDINGCOMMAND;
  RunExpression({item::Global(KIND_INT, 5)});
}
TEST_F(EvaluationChild, DISABLED_MemberNumberFour)
{
  g_CommandTable[GROUP_STREAM] = new CRECORDINGCOMMAND;
  // A rect's members are numbered 0 to 3, which makes 4 the first invalid one.
  RunExpression({item::Member(KIND_RECT, 0, 4)});
}
TEST_F(EvaluationChild, DISABLED_RemainderByZero)
{
  g_CommandTable[GROUP_STREAM] = new CRECORDINGCOMMAND;
  // Unlike 7 / 0, which goes on with 7, and unlike %= by zero, which gives 0, a plain remainder by
  // zero is fatal.
  RunExpression({item::Int(7), item::Int(0), item::Op(OP_REMAINDER)});
}
TEST_F(EvaluationChild, DISABLED_EmptyResultQueue)
{
  g_CommandTable[GROUP_STREAM] = new CRECORDINGCOMMAND;
  // Nothing was pushed before, so the register finds no set to take.
  RunExpression({item::Result(KIND_INT)});
}

TEST(EvaluationFaults, AreReportedAndStop)
{
  struct Case {
    const char* child;
    const char* message;
  };
  const Case cases[] = {
      {"EmptyGroup", "不明な命令が実行されました(命令コード 0x1901)"},
      {"GroupPastTheTable", "不明な命令が実行されました(命令コード 0x1b00)"},
      {"NegativeCode", "不明な命令が実行されました(命令コード 0xffffff00)"},
      {"OperatorOnAnEmptyStack", "式の項が足りません(内部ｴﾗｰ)\n演算子 25"},
      {"TwoOperandOperatorWithOneEntry", "式の項が足りません(内部ｴﾗｰ)\n演算子 4"},
      {"UnknownOperatorCode", "不明な演算子です(内部ｴﾗｰ)\n演算子 39"},
      {"UnknownOperandKind", "不明な項の種類です(内部ｴﾗｰ)\n種類 36"},
      {"StackOverflow", "スタックオーバーフロー"},
      {"GlobalIndexOutsideItsTable", "存在しない変数が参照されました(内部ｴﾗｰ)"},
      {"MemberNumberFour", "無効なメンバー参照がされました"},
      {"RemainderByZero", "Integer Divide by Zero"},
      {"EmptyResultQueue", "取り出すキューが存在しません(内部ｴﾗｰ)"},
  };
  // Each case gets a child of its own, because a fatal report ends the process it occurs in.
  for (const Case& c : cases) {
    const ChildRun run = RunTestInChild(std::string("EvaluationChild.DISABLED_") + c.child, "ランタイムエラー");
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.box.found) << c.child;
    // Searched for as a part of the text, since the script name and line follow the message.
    EXPECT_NE(run.box.text.find(c.message), std::string::npos) << c.child << ": " << run.box.text;
    EXPECT_NE(run.box.text.find("スクリプト名:bad.spt\nライン:10"), std::string::npos)
        << c.child << ": " << run.box.text;
    EXPECT_TRUE(run.ended) << c.child;
    // The exit code of a stop by the report. A crash would end the child with a different code and
    // without the box.
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1)) << c.child;
  }
}
