// Every argument of a statement keeps the value it had when it was evaluated, whatever the
// arguments after it are: statements run by the run loop whose command reads all its arguments
// (through their value pointers and their copies) only once the whole list was evaluated.
#include <sstream>
#include <string>
#include <vector>
#include "RunLoopFixture.h"
#include "script/Command.h"
#include "script/Operator.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// The empty group slot: the recorder stands there for the tests.
constexpr int kRecorderGroup = 25;
constexpr int32_t kRecordCode = kRecorderGroup << 8;

// Reads each argument of its statement, after Bind evaluated them all, as "kind value" for every
// kind it designates; a pointer that does not read the same as the copy shows both.
class CARGUMENTRECORDER : public CCOMMAND {
public:
  int Execute(CSCRIPT* running) override
  {
    Bind(running);
    std::vector<std::string> seen;
    for (int i = 0; i < GetArgCount(); ++i) seen.push_back(Describe(*GetArg(i)));
    statements.push_back(seen);
    return COMMAND_DONE;
  }

  static std::string Describe(const OPERATORRESULT& a)
  {
    std::ostringstream out;
    const char* sep = "";
    if (a.value[KIND_INT]) {
      const int32_t v = *static_cast<const int32_t*>(a.value[KIND_INT]);
      out << sep << "int " << v;
      if (v != a.intValue) out << "/" << a.intValue;
      sep = ", ";
    }
    if (a.value[KIND_BOOL]) {
      const int v = *static_cast<const BOOLVALUE*>(a.value[KIND_BOOL]);
      out << sep << "bool " << v;
      if (v != a.boolValue) out << "/" << int(a.boolValue);
      sep = ", ";
    }
    if (a.value[KIND_FLOAT]) {
      const float v = *static_cast<const float*>(a.value[KIND_FLOAT]);
      out << sep << "float " << v;
      if (v != a.floatValue) out << "/" << a.floatValue;
      sep = ", ";
    }
    if (a.value[KIND_STRING]) {
      const char* v = static_cast<const CSTRING*>(a.value[KIND_STRING])->GetString();
      const char* copy = a.stringValue.GetString();
      out << sep << "str " << (v ? v : "(null)");
      if (std::string(v ? v : "(null)") != (copy ? copy : "(null)")) out << "/" << (copy ? copy : "(null)");
    }
    return out.str();
  }

  std::vector<std::vector<std::string>> statements;
};

class ArgumentValues : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    g_CommandTable[kRecorderGroup] = &recorder_;
  }
  void TearDown() override
  {
    g_CommandTable[kRecorderGroup] = nullptr;
    RunLoopTest::TearDown();
  }
  CARGUMENTRECORDER recorder_;
};

Expr Global(int kind, int i) { return {item::Global(kind, i)}; }
Expr Item(const halvotest::Item& i) { return {i}; }

TEST_F(ArgumentValues, EachArgumentKeepsItsValueAfterTheLaterOnesAreEvaluated)
{
  struct Case {
    const char* what;
    std::vector<Expr> args;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"immediates of every kind",
       {I(3), Item(item::Bool(true)), Item(item::Float(1.5f)), S("save"), I(-7), S("")},
       {"int 3", "bool 1", "float 1.5", "str save", "int -7", "str (null)"}},
      {"immediate string before an int, as a formatted text takes them",
       {S("%s-%02d.dat"), S("save"), I(3)},
       {"str %s-%02d.dat", "str save", "int 3"}},
      {"immediates between variables",
       {S("a"), G(0), S("b"), Global(KIND_STRING, 0), Item(item::Float(2.25f)), Global(KIND_FLOAT, 0)},
       {"str a", "int 10", "str b", "str var", "float 2.25", "float 0.5"}},
      {"registers of every kind, then an immediate",
       {Item(item::Result(KIND_STRING)), Item(item::Result(KIND_INT)), Item(item::Result(KIND_FLOAT)),
        Item(item::Result(KIND_BOOL)), I(0)},
       {"str reg", "int 41", "float 4.5", "bool 1", "int 0"}},
      {"expressions making temporaries of every kind",
       {Bin(I(2), I(5), OP_MULTIPLY), Bin(S("ab"), S("cd"), OP_ADD), Bin(G(0), I(3), OP_LESS),
        Bin(Item(item::Float(1.0f)), Item(item::Float(0.25f)), OP_ADD), S("tail")},
       {"int 10", "str abcd", "bool 0", "float 1.25", "str tail"}},
      {"assignments and array elements designate their variables",
       {Assign(G(1), I(8)), Assign(Global(KIND_STRING, 1), S("set")), A(2), S("after"), I(9)},
       {"int 8", "str set", "int 12", "str after", "int 9"}},
  };
  ScriptWriter w;
  // A local reference bound to g0 and a local rect whose top is 7, for the last case.
  const int ref = w.Local(KIND_INT, Decl::Ref("ref"));
  const int rect = w.Local(KIND_RECT, Decl::Var("rect"));
  w.Add(stmt::Evaluate({item::Local(KIND_INT, ref), item::Global(KIND_INT, 0), item::Op(OP_BIND_REFERENCE)}));
  w.Add(stmt::Evaluate({item::Member(KIND_RECT, rect, 1), item::Int(7), item::Op(OP_ASSIGN)}));
  for (const Case& c : cases) w.Add(stmt::Code(kRecordCode, c.args));
  w.Add(stmt::Code(kRecordCode, {{item::Local(KIND_INT, ref)},
                                 S("mid"),
                                 {item::Member(KIND_RECT, rect, 1)},
                                 Bin({item::Local(KIND_INT, ref)}, I(1), OP_ADD),
                                 S("end")}));
  Save("args.spt", w);
  Int(0) = 10;
  Arr(2) = 12;
  Float(0) = 0.5f;
  Str(0) = "var";
  // One set for the registers statement: it takes the string, int, float and bool of it.
  g_ResultQueue.staging.intValue = 41;
  g_ResultQueue.staging.boolValue = 1;
  g_ResultQueue.staging.floatValue = 4.5f;
  g_ResultQueue.staging.stringValue = "reg";
  g_ResultQueue.Push();
  g_ResultQueue.Push();
  g_ResultQueue.Push();
  g_ResultQueue.Push();
  EXPECT_EQ(Run("args.spt"), COMMAND_END);
  ASSERT_EQ(recorder_.statements.size(), cases.size() + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(recorder_.statements[i], cases[i].expected) << cases[i].what;
  }
  EXPECT_EQ(recorder_.statements.back(), (std::vector<std::string>{"int 10", "str mid", "int 7", "int 11", "str end"}))
      << "a reference, a rect member and an expression over the reference";
  EXPECT_EQ(Int(1), 8);
  EXPECT_STREQ(Str(1).GetString(), "set");
}

TEST_F(ArgumentValues, CopiedArgumentHoldsItsOwnTemporaries)
{
  Int(0) = 4;
  OPERATORRESULT first;
  first.stringValue = "one";
  first.value[KIND_STRING] = first.OwnValue(KIND_STRING);
  OPERATORRESULT copy(first);
  first.stringValue = "changed";
  EXPECT_EQ(copy.value[KIND_STRING], copy.OwnValue(KIND_STRING));
  EXPECT_EQ(CARGUMENTRECORDER::Describe(copy), "str one");
  OPERATORRESULT variable;
  variable.value[KIND_INT] = &Int(0);
  variable.intValue = 4;
  copy = variable;
  EXPECT_EQ(copy.value[KIND_INT], &Int(0)) << "a variable stays designated";
  EXPECT_EQ(copy.value[KIND_STRING], nullptr);
}

}  // namespace
