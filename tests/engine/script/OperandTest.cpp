// Operands and the value model: conversions, temporaries, dereferencing, the copy into an evaluated
// argument, the subscripts with their bound check, and the result queue. The fatal paths run in a
// child process whose error box the test answers.
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include "script/Argument.h"
#include "ChildProcess.h"
#include "script/Evaluate.h"
#include "script/Operand.h"
#include "script/ResultQueue.h"
#include "ScriptFixture.h"
#include "game/ScriptReader.h"

using namespace halvotest;

namespace {

// The value 2147483648.0f is 2^31, one past the largest int32_t, so it belongs with the inputs
// that are answered by a code instead of a number.
struct FloatToIntCase {
  float in;
  int32_t out;
};

// A frame with one-dimensional, two-dimensional and reference variables.
class Arrays {
public:
  Arrays()
  {
    // Indexes count separately within each kind, so int 0 is scores while bool 0 is flags. The
    // tests address variables by these numbers, so a declaration added in the middle shifts every
    // later index of its kind.
    DeclTables tables;
    tables.Add(KIND_INT, Decl::Array("scores", {10}));  // 0
    tables.Add(KIND_INT, Decl::Array("grid", {3, 4}));  // 1
    tables.Add(KIND_INT, Decl::Ref("alias", 3));        // 2
    tables.Add(KIND_BOOL, Decl::Ref("flags", 3));       // 0
    tables.Add(KIND_BOOL, Decl::Array("bits", {5}));    // 1
    const Bytes bytes = tables.Build();
    SCRIPTREADER reader(bytes.data(), bytes.size());
    EXPECT_TRUE(frame.Read(reader));
    frame.ResetValues();
  }
  // An entry that names variable index of a kind, as the evaluator resolves it.
  OPERAND Variable(int kind, int index, int dimension = 0) const
  {
    // Just the slot of the given kind is filled. The dimension is stored unchecked here; it
    // matters later, when Subscript picks the stride, which is why a bad dimension still gets
    // through this helper.
    OPERAND e;
    e.dimension = dimension;
    ResolveVariable(e.value[kind], e.decl[kind], frame.Table(kind), index);
    return e;
  }
  static OPERAND Int(int32_t v)
  {
    OPERAND e;
    e.MakeInt(v);
    return e;
  }
  CVARIABLEFRAME frame;
};

// Runs a DISABLED_ test of the FatalChild suite in a child and checks the error box and exit code.
void ExpectFatal(const char* child, const char* message)
{
  // GoogleTest skips names that begin with DISABLED_ in an ordinary run. The fatal tests need
  // that, since each one ends the process it runs in.
  const ChildRun run = RunTestInChild(std::string("FatalChild.DISABLED_") + child, "ランタイムエラー");
  // A failed ASSERT returns from this helper alone, so the calling test goes on with its next
  // child.
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.box.found) << child;
  EXPECT_NE(run.box.text.find(message), std::string::npos) << child << ": " << run.box.text;
  EXPECT_TRUE(run.ended) << child;
  // The exit code is an unsigned DWORD, so -1 has to be compared as 0xFFFFFFFF.
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1)) << child;
}

}  // namespace

TEST(Conversions, FloatToIntTruncatesAndCodesTheOutOfRange)
{
  // Floats just below 2^31 are 128 apart, so 2147483520 is the largest one that fits. INT_MIN is
  // both the true result for -2^31 and the code for overflow, infinity and NaN, so a caller cannot
  // tell these apart by the result.
  const FloatToIntCase cases[] = {
      {2.9f, 2},
      {-2.9f, -2},
      {0.0f, 0},
      {-0.5f, 0},
      {2147483520.0f, 2147483520},
      {-2147483648.0f, INT_MIN},
      {2147483648.0f, INT_MIN},
      {3e9f, INT_MIN},
      {-3e9f, INT_MIN},
      {INFINITY, INT_MIN},
      {-INFINITY, INT_MIN},
      {NAN, INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToInt(c.in), c.out) << c.in;
}

TEST(Conversions, TruthAndTextRules)
{
  EXPECT_EQ(IntToBool(1), 1);
  EXPECT_EQ(IntToBool(0), 0);
  // Unlike in C++, a negative number is false. The string "-2" below follows the same rule.
  EXPECT_EQ(IntToBool(-1), 0);
  // The fraction does not count towards truth: 0.99 gives 0 as if cut to an integer first, and 1.0
  // is the first of these values to give 1.
  EXPECT_EQ(FloatToBool(0.99f), 0);
  EXPECT_EQ(FloatToBool(1.0f), 1);
  EXPECT_EQ(FloatToBool(0.5f), 0);
  // 16777217 is 2^24 + 1, which a float cannot hold; it rounds to the even neighbour 16777216.
  EXPECT_EQ(IntToFloat(16777217), 16777216.0f);
  EXPECT_EQ(StringToInt(CSTRING("0x10")), 16);
  EXPECT_EQ(StringToInt(CSTRING("-5")), -5);
  EXPECT_EQ(StringToInt(CSTRING()), 0);
  EXPECT_EQ(StringToBool(CSTRING("2")), 1);
  EXPECT_EQ(StringToBool(CSTRING("-2")), 0);
  EXPECT_FLOAT_EQ(StringToFloat(CSTRING("2.5")), 2.5f);
  // 1e300 fits a double but not a float, so the conversion ends in infinity.
  EXPECT_TRUE(std::isinf(StringToFloat(CSTRING("1e300"))));
}

TEST(OperandEntry, LoadsItemsAndBecomesTemporaries)
{
  OPERATOR text;
  text.kind = OPERAND_IMMEDIATE_STRING;
  text.stringLength = 3;
  text.text = "abc";
  text.immInt = 4;
  OPERAND e;
  // The pointer serves as a non-null marker and is not read through. A slot that survived the
  // reload would make the entry look as if it still had a rect value.
  e.value[KIND_RECT] = &e;  // left over from an earlier expression
  e.dereferenced = 1;
  e.SetFromOperator(text);
  // The item's text is designated, not copied, until the entry becomes its temporary.
  EXPECT_EQ(e.itemText, &text.text);
  EXPECT_EQ(e.immInt, 4);
  EXPECT_EQ(e.value[KIND_RECT], nullptr);
  EXPECT_EQ(e.dereferenced, 0);
  // An immediate item needs no variable table, so a null script is enough here. The string slot
  // then points into the entry itself, which ties the pointer to the entry's lifetime.
  ResolveOperand(nullptr, e);
  EXPECT_EQ(e.value[KIND_STRING], &e.immString);
  EXPECT_STREQ(e.immString.GetString(), "abc");
  OPERATOR plain;
  plain.kind = OPERAND_IMMEDIATE_INT;
  // Loading the same entry again must drop both the designated text and the string slot of the
  // previous item.
  e.SetFromOperator(plain);
  EXPECT_EQ(e.itemText, nullptr);
  EXPECT_EQ(e.value[KIND_STRING], nullptr);

  e.MakeInt(7);
  e.MakeString("s");
  EXPECT_EQ(e.value[KIND_INT], &e.immInt);  // the other slots stay
  EXPECT_EQ(e.kind, OPERAND_IMMEDIATE_STRING);
  EXPECT_EQ(e.opCode, -1);
  // In contrast to MakeString above, the fresh variant empties the other slots first. Bool is then
  // the single kind left, so FirstKind has one possible answer.
  e.MakeFreshBool(1);
  EXPECT_EQ(e.value[KIND_INT], nullptr);
  EXPECT_EQ(e.value[KIND_STRING], nullptr);
  EXPECT_EQ(e.value[KIND_BOOL], &e.immBool);
  EXPECT_EQ(e.FirstKind(), KIND_BOOL);
}

TEST(OperandEntry, CopyToResultTakesValuesAndPointers)
{
  Arrays a;
  OPERAND e = a.Variable(KIND_INT, 0);
  *static_cast<int32_t*>(e.value[KIND_INT]) = 31;
  OPERATORRESULT r;
  // A marker: the entry has no float slot, so 9.0 must survive the copy.
  r.floatValue = 9.0f;
  e.CopyToResult(&r);
  EXPECT_EQ(r.intValue, 31);
  EXPECT_EQ(r.value[KIND_INT], e.value[KIND_INT]);
  EXPECT_EQ(r.decl[KIND_INT], a.frame.GetDecl(KIND_INT, 0));
  EXPECT_EQ(r.floatValue, 9.0f);  // kinds without a slot stay as they were
  // A null destination is accepted, and the call simply has to return.
  e.CopyToResult(nullptr);

  OPERAND s;
  s.MakeString("text");
  s.CopyToResult(&r);
  EXPECT_STREQ(r.stringValue.GetString(), "text");
  EXPECT_EQ(r.decl[KIND_STRING], nullptr);
}

TEST(OperandEntry, SingleReferenceYieldsItsTarget)
{
  Arrays a;
  OPERAND target = a.Variable(KIND_INT, 0);
  // The argument carries the address of scores[6] together with the declaration of scores.
  // StoreParameter binds the first cell of alias from these two, so dereferencing alias must lead
  // to element 6, not to the start of the array.
  OPERAND index = Arrays::Int(6);
  target.Subscript(&index);
  OPERATORRESULT arg;
  target.CopyToResult(&arg);
  StoreParameter(KIND_INT, *a.frame.GetDecl(KIND_INT, 2), arg);

  OPERAND ref = a.Variable(KIND_INT, 2);
  ref.Dereference();
  EXPECT_EQ(ref.value[KIND_INT], a.frame.GetDecl(KIND_INT, 0)->ElementAt(6));
  EXPECT_EQ(ref.decl[KIND_INT], a.frame.GetDecl(KIND_INT, 0));
  // The slot now points at a plain int. Following it again would read that int as a reference
  // cell.
  ref.Dereference();  // at most once
  EXPECT_EQ(ref.value[KIND_INT], a.frame.GetDecl(KIND_INT, 0)->ElementAt(6));
}

TEST(Subscripts, IndexesAndPositionsWithinTheArray)
{
  Arrays a;
  OPERAND last = a.Variable(KIND_INT, 0);
  OPERAND nine = Arrays::Int(9);
  last.Subscript(&nine);
  EXPECT_EQ(last.value[KIND_INT], a.frame.GetDecl(KIND_INT, 0)->ElementAt(9));

  // grid[2][3]: dimension 0 by 2 (stride 4), dimension 1 by 3 (stride 1), combined by position.
  OPERAND row = a.Variable(KIND_INT, 1, 0);
  OPERAND two = Arrays::Int(2);
  row.Subscript(&two);
  OPERAND column = a.Variable(KIND_INT, 1, 1);
  OPERAND three = Arrays::Int(3);
  column.Subscript(&three);
  // The row entry stands at element 2 x 4 = 8 and the column entry at 3 x 1 = 3. Together they
  // give 11, the last of the 12 elements.
  row.SubscriptByPosition(&column);
  EXPECT_EQ(row.value[KIND_INT], a.frame.GetDecl(KIND_INT, 1)->ElementAt(11));

  // Two index subscripts on one entry add up; an index outside its own dimension passes while
  // the flat position stays inside.
  OPERAND twice = a.Variable(KIND_INT, 1, 1);
  OPERAND five = Arrays::Int(5);
  // Index 5 exceeds the width of 4, yet the position moves from 0 to 5 and then to 10, both below
  // 12.
  twice.Subscript(&five);
  twice.Subscript(&five);
  EXPECT_EQ(twice.value[KIND_INT], a.frame.GetDecl(KIND_INT, 1)->ElementAt(10));
  OPERAND back = Arrays::Int(-10);
  // A negative index is accepted as long as the resulting position is not negative: 10 - 10 = 0.
  twice.Subscript(&back);
  EXPECT_EQ(twice.value[KIND_INT], a.frame.GetDecl(KIND_INT, 1)->ElementAt(0));

  OPERAND cell = a.Variable(KIND_BOOL, 0);
  OPERAND cellTwo = Arrays::Int(2);
  // On a reference array the subscript selects a cell, not an element of the target, so it works
  // before any cell is bound.
  cell.Subscript(&cellTwo);
  EXPECT_EQ(cell.value[KIND_BOOL], a.frame.GetDecl(KIND_BOOL, 0)->ElementAt(2));
}

TEST(ResultQueue, PutsAndTakesInOrderAcrossTheWrap)
{
  CRESULTQUEUE q;
  q.staging.intValue = 1;
  q.staging.stringValue = "one";
  q.Push();
  q.staging.intValue = 2;
  q.staging.boolValue = 1;
  q.staging.stringValue = "two";
  // Pop overwrites the staging registers, so the values 2, 1 and "two", which were not pushed, are
  // lost.
  q.Pop();
  EXPECT_EQ(q.staging.intValue, 1);
  EXPECT_EQ(q.staging.boolValue, 0);
  EXPECT_STREQ(q.staging.stringValue.GetString(), "one");

  // Three rounds of 255 put 765 results through a queue that holds at most 255, so places must be
  // reused. The factor 1000 keeps the numbers of the rounds apart, and a stale entry from an
  // earlier round would show.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 255; ++i) {
      q.staging.intValue = round * 1000 + i;
      q.staging.floatValue = static_cast<float>(i);
      q.Push();
    }
    EXPECT_EQ(q.WaitingCount(), 255);
    for (int i = 0; i < 255; ++i) {
      q.Pop();
      ASSERT_EQ(q.staging.intValue, round * 1000 + i);
      ASSERT_EQ(q.staging.floatValue, static_cast<float>(i));
    }
    EXPECT_EQ(q.WaitingCount(), 0);
  }
  q.Push();
  q.Clear();
  EXPECT_EQ(q.WaitingCount(), 0);
}

// The fatal paths. Each child test ends its process through the fatal stop.
TEST(FatalChild, DISABLED_IndexPastTheEnd)
{
  Arrays a;
  OPERAND e = a.Variable(KIND_INT, 0);
  OPERAND ten = Arrays::Int(10);
  e.Subscript(&ten);
}

TEST(FatalChild, DISABLED_NegativeIndex)
{
  Arrays a;
  OPERAND e = a.Variable(KIND_INT, 0);
  OPERAND minus = Arrays::Int(-1);
  e.Subscript(&minus);
}

TEST(FatalChild, DISABLED_FirstOfTwoSubscriptsLeavesTheArray)
{
  Arrays a;
  OPERAND e = a.Variable(KIND_INT, 1, 0);
  OPERAND three = Arrays::Int(3);  // 3 x stride 4 = 12, past the 12 elements
  OPERAND back = Arrays::Int(-3);
  // This step would bring the position back to 0, but the check runs after each subscript, so the
  // first one already stops the process.
  e.Subscript(&three);
  e.Subscript(&back);
}

TEST(FatalChild, DISABLED_ReferenceCellPastTheEnd)
{
  Arrays a;
  OPERAND e = a.Variable(KIND_INT, 2);
  OPERAND three = Arrays::Int(3);
  e.Subscript(&three);
}

TEST(FatalChild, DISABLED_ReferenceSteppedPastItsTarget)
{
  Arrays a;
  OPERAND target = a.Variable(KIND_BOOL, 1);
  OPERATORRESULT arg;
  target.CopyToResult(&arg);
  VARIABLE_DECL& flags = *a.frame.GetDecl(KIND_BOOL, 0);
  StoreParameter(KIND_BOOL, flags, arg);
  // The cell is bound properly first and its index is then changed by hand. The check therefore
  // happens on dereferencing, against the target, and the message names bits instead of flags.
  static_cast<REFERENCE_CELL*>(flags.storage)[0].index = 6;  // two past the end of five
  OPERAND e = a.Variable(KIND_BOOL, 0);
  e.Dereference();
}

TEST(FatalChild, DISABLED_UnboundReference)
{
  Arrays a;
  OPERAND e = a.Variable(KIND_INT, 2);
  e.Dereference();
}

TEST(FatalChild, DISABLED_ReferenceToATemporary)
{
  Arrays a;
  OPERAND temporary = Arrays::Int(4);
  OPERATORRESULT arg;
  // A temporary has no declaration, so the result carries a value without a variable behind it.
  // Binding passes; the stop comes when the reference is followed.
  temporary.CopyToResult(&arg);
  StoreParameter(KIND_INT, *a.frame.GetDecl(KIND_INT, 2), arg);
  OPERAND e = a.Variable(KIND_INT, 2);
  e.Dereference();
}

TEST(FatalChild, DISABLED_VariableIndexOutsideTheTable)
{
  Arrays a;
  // The int table holds indexes 0 to 2, so resolving 3 stops inside the helper.
  a.Variable(KIND_INT, 3);
}

TEST(FatalChild, DISABLED_DimensionOutsideTheStrides)
{
  Arrays a;
  OPERAND e = a.Variable(KIND_INT, 0, 32);
  OPERAND one = Arrays::Int(1);
  e.Subscript(&one);
}

TEST(FatalChild, DISABLED_SubscriptOfATemporary)
{
  OPERAND e = Arrays::Int(3);
  OPERAND one = Arrays::Int(1);
  e.Subscript(&one);
}

TEST(FatalChild, DISABLED_SubscriptWithoutRightOperand)
{
  Arrays a;
  OPERAND e = a.Variable(KIND_INT, 0);
  e.Subscript(nullptr);
}

TEST(FatalChild, DISABLED_QueueHoldsAtMost255)
{
  CRESULTQUEUE q;
  // The first 255 pushes fit and the last one stops.
  for (int i = 0; i < 256; ++i) q.Push();
}

TEST(FatalChild, DISABLED_TakeFromAnEmptyQueue)
{
  // Written registers do not count as a waiting result; without a Push the queue is still empty.
  g_ResultQueue.staging.intValue = 5;  // registers just written by a command
  g_ResultQueue.Pop();
}

// A bound violation while a script runs names the script and its line.
class FatalScriptChild : public ScriptFolderTest {};

TEST_F(FatalScriptChild, DISABLED_BoundCheckNamesTheScript)
{
  ScriptWriter w;
  w.Local(KIND_INT, Decl::Array("table", {2}));
  w.Add(stmt::Code(CMD_NO_OP));
  Statement s = stmt::Evaluate({item::Local(KIND_INT, 0), item::Int(2), item::Op(OP_SUBSCRIPT)});
  s.line = 41;
  w.Add(s);
  Save("bound.spt", w);
  CSCRIPT* script = LoadScript(nullptr, "bound.spt");
  script->position = 1;
  g_CallStack.entries[0] = script;
  g_CallStack.depth = 0;
  OPERAND e;
  ResolveVariable(e.value[KIND_INT], e.decl[KIND_INT], script->locals.Table(KIND_INT), 0);
  OPERAND two = Arrays::Int(2);
  e.Subscript(&two);
}

TEST_F(FatalScriptChild, DISABLED_MissingScript) { LoadScript(nullptr, "Absent.spt"); }

TEST_F(FatalScriptChild, DISABLED_DamagedScript)
{
  ScriptWriter w;
  w.Add(stmt::Code(CMD_NO_OP));
  Bytes body = w.Body(false);
  // Dropping the last byte leaves a body that ends too early, so the file exists but cannot be
  // read in full.
  SaveImage("broken.spt", CompiledImage(body.substr(0, body.size() - 1)));
  LoadScript(nullptr, "broken.spt");
}

TEST_F(FatalScriptChild, DISABLED_EmptyName) { LoadScript(nullptr, ""); }

TEST(Fatal, BoundViolationsStopWithTheArrayName)
{
  ExpectFatal("IndexPastTheEnd", "配列[ scores ]の領域を超えてアクセスしました。");
  ExpectFatal("NegativeIndex", "配列[ scores ]の領域を超えてアクセスしました。");
  ExpectFatal("FirstOfTwoSubscriptsLeavesTheArray", "配列[ grid ]の領域を超えてアクセスしました。");
  ExpectFatal("ReferenceCellPastTheEnd", "配列[ alias ]の領域を超えてアクセスしました。");
  ExpectFatal("ReferenceSteppedPastItsTarget", "配列[ bits ]の領域を超えてアクセスしました。");
}

TEST(Fatal, ReferenceAndOperandFaultsStop)
{
  ExpectFatal("UnboundReference", "参照先が決定されていないリファレンス変数にアクセスしました");
  ExpectFatal("SubscriptWithoutRightOperand", "この演算には右辺値が必要(内部ｴﾗｰ)");
  ExpectFatal("ReferenceToATemporary", "変数以外を参照しているリファレンス変数にアクセスしました");
  ExpectFatal("VariableIndexOutsideTheTable", "存在しない変数が参照されました(内部ｴﾗｰ)");
  ExpectFatal("DimensionOutsideTheStrides", "配列の次元の指定が不正です(内部ｴﾗｰ)");
  ExpectFatal("SubscriptOfATemporary", "変数ではない値に添字が付けられました(内部ｴﾗｰ)");
}

TEST(Fatal, QueueOverflowAndUnderflowStop)
{
  ExpectFatal("QueueHoldsAtMost255", "受け取るキューが存在しません(内部ｴﾗｰ)");
  ExpectFatal("TakeFromAnEmptyQueue", "取り出すキューが存在しません(内部ｴﾗｰ)");
}

TEST(Fatal, ScriptFaultsNameTheScript)
{
  // ExpectFatal does not fit here, because the child is in another suite and three parts of one
  // box are checked.
  const ChildRun run = RunTestInChild("FatalScriptChild.DISABLED_BoundCheckNamesTheScript", "ランタイムエラー");
  EXPECT_NE(run.box.text.find("配列[ table ]の領域を超えてアクセスしました。"), std::string::npos) << run.box.text;
  EXPECT_NE(run.box.text.find("スクリプト名:bound.spt"), std::string::npos) << run.box.text;
  // The stored line counts from zero, so 41 is shown as 42.
  EXPECT_NE(run.box.text.find("ライン:42"), std::string::npos) << run.box.text;
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));

  // The name is requested as Absent.spt and reported as absent.spt, so the message shows it in
  // lower case.
  const struct {
    const char* child;
    const char* message;
  } loads[] = {
      {"MissingScript", "関数[ absent.spt ]のﾛｰﾄﾞに失敗しました"},
      {"DamagedScript", "関数[ broken.spt ]のﾛｰﾄﾞに失敗しました"},
      {"EmptyName", "無名関数をﾛｰﾄﾞしようとしました。"},
  };
  for (const auto& c : loads) {
    const ChildRun load = RunTestInChild(std::string("FatalScriptChild.DISABLED_") + c.child, "ランタイムエラー");
    EXPECT_NE(load.box.text.find(c.message), std::string::npos) << c.child << ": " << load.box.text;
    EXPECT_EQ(load.exitCode, static_cast<DWORD>(-1)) << c.child;
  }
}
