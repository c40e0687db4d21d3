// Registry values as games keep them, under a key of the test's own below HKEY_CURRENT_USER: what
// the script writes is read back by the test process (type and bytes), what the test puts there
// is read by the script, counts are clipped to the arrays, and the key is deleted after.
#include <windows.h>
#include <string>
#include <vector>
#include "Player.h"
#include "RunLoopFixture.h"
#include "commands/registry/RegistryCodes.h"
#include "commands/registry/RegistryCommand.h"
#include "game/Ini.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Index of the array among the declarations of its kind. The script operands from Bools and Floats
// and the direct access through BoolAt and FloatAt rely on the same number, so it holds only while
// SetUp adds the arrays directly after four existing declarations of that kind.
constexpr int kBoolArray = 4;   // after b0-b3
constexpr int kFloatArray = 4;  // after f0-f3

// The operand names one element; a read or write with a count starts there and goes on towards the
// array's end.
Expr Bools(int i) { return Element(OPERAND_GLOBAL_BASE + KIND_BOOL, kBoolArray, {{item::Int(i)}}); }
Expr Floats(int i) { return Element(OPERAND_GLOBAL_BASE + KIND_FLOAT, kFloatArray, {{item::Int(i)}}); }

// One parent for every run of this test. The key with the process id goes below it.
const std::string kParent = "Software\\HalvoTest";

// Gives each test a registry key of its own and two extra global arrays, and looks at the key
// through the Win32 calls so that the commands under test are not checked by themselves.
class RegistryCommandTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    // The arrays are appended to the usual tables and the globals are then read from the whole
    // set, so the usual indexes keep their meaning.
    DeclTables tables = GlobalTables();
    tables.Add(KIND_BOOL, Decl::Array("bools", {4}));
    tables.Add(KIND_FLOAT, Decl::Array("floats", {4}));
    ReadGlobals(tables);
  }
  void TearDown() override
  {
    // Several scripts end with the key still open. The system removes a deleted key only once its
    // last handle is closed, so the close has to come before the delete.
    g_Registry.Close();
    RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str());
    HKEY gone;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, &gone), ERROR_SUCCESS) << "deleted after";
    // RegDeleteKey refuses a key that still has subkeys, so the parent stays while another process
    // has its own key below it.
    RegDeleteKeyA(HKEY_CURRENT_USER, kParent.c_str());
    g_Ini.featureFlags.Free();
    g_Ini.startupCompleted = 0;
    RunLoopTest::TearDown();
  }
  BOOLVALUE& BoolAt(int i) const
  {
    // A reference into the script's own storage: the tests use it to set elements before a run and
    // to read them after one.
    return *static_cast<BOOLVALUE*>(g_Environment.globals.GetDecl(KIND_BOOL, kBoolArray)->ElementAt(i));
  }
  float& FloatAt(int i) const
  {
    return *static_cast<float*>(g_Environment.globals.GetDecl(KIND_FLOAT, kFloatArray)->ElementAt(i));
  }
  // The value as the system holds it: type and bytes; type 0 when missing.
  std::pair<DWORD, std::string> Raw(const char* name) const
  {
    HKEY key;
    // A missing key gives the same answer as a missing value.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {0, ""};
    char data[256];
    // The size goes in as the room in the buffer and comes back as the bytes stored. A value
    // longer than 256 bytes makes the query fail and counts as missing here.
    DWORD size = sizeof data, type = 0;
    const bool found =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found ? std::make_pair(type, std::string(data, size)) : std::make_pair(DWORD(0), std::string());
  }
  void PutRaw(const char* name, const std::string& bytes) const
  {
    HKEY key;
    // Makes the key when it does not exist yet, so a test can put values there before any script
    // has opened it.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The type is REG_BINARY even for bytes that a script will read as text.
    RegSetValueExA(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }
  // This statement makes the key if it is missing, so scripts can start with it whether or not
  // PutRaw ran first.
  Statement Open() const { return Code(CMD_REG_OPEN, {I(REGROOT_CURRENT_USER), S(key_)}); }
  static std::string Le(std::initializer_list<int32_t> values)
  {
    std::string out;
    // Copies the four bytes as they lie in memory, low byte first: {11, 12} becomes 0B 00 00 00 0C
    // 00 00 00.
    for (int32_t v : values) out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
  }

  // The process id keeps two runs at the same time from sharing a key.
  std::string key_ = kParent + "\\script-" + std::to_string(GetCurrentProcessId());
};

TEST_F(RegistryCommandTest, WrittenValuesHaveTheirTypeAndBytes)
{
  Str(0) = "ソ表";
  Arr(0) = 1;
  Arr(1) = -2;
  Arr(2) = 0x7FFFFFFF;
  BoolAt(0) = 1;
  BoolAt(1) = 0;
  BoolAt(2) = 1;
  FloatAt(0) = 1.0f;
  FloatAt(1) = -2.5f;
  ASSERT_EQ(RunStatements(
                "write",
                {Open(), Code(CMD_REG_WRITE, {S("text"), Gs(0), I(1)}), Code(CMD_REG_WRITE, {S("empty"), Gs(1), I(1)}),
                 Code(CMD_REG_WRITE, {S("ints"), A(0), I(3)}), Code(CMD_REG_WRITE, {S("bools"), Bools(0), I(3)}),
                 Code(CMD_REG_WRITE, {S("floats"), Floats(0), I(2)}), Code(CMD_REG_CLOSE, {})}),
            COMMAND_END);
  const float floats[2] = {1.0f, -2.5f};
  // The terminating zero belongs to the stored text, so an empty text is one byte long, not zero.
  EXPECT_EQ(Raw("text"), std::make_pair(DWORD(REG_SZ), std::string("ソ表") + '\0'));
  EXPECT_EQ(Raw("empty"), std::make_pair(DWORD(REG_SZ), std::string(1, '\0')));
  EXPECT_EQ(Raw("ints"), std::make_pair(DWORD(REG_BINARY), Le({1, -2, 0x7FFFFFFF})));
  // One byte for each bool. The length is given because the zero in the middle would end the
  // literal early.
  EXPECT_EQ(Raw("bools"), std::make_pair(DWORD(REG_BINARY), std::string("\x01\x00\x01", 3)));
  EXPECT_EQ(Raw("floats"), std::make_pair(DWORD(REG_BINARY), std::string(reinterpret_cast<const char*>(floats), 8)));
}

// The number of elements read is the smallest of the count asked for, the elements the value holds
// and the elements left in the array. "PastTheArray" asks for 4 from element 8 of 10, so only 21
// and 22 arrive; "ShortValue" asks for 4 but its 8 bytes hold two.
TEST_F(RegistryCommandTest, ReadsAreClippedToTheValueAndTheArray)
{
  PutRaw("eight", Le({11, 12}));
  PutRaw("thirtytwo", Le({21, 22, 23, 24, 25, 26, 27, 28}));
  PutRaw("bin5", "abcde");
  PutRaw("boolbytes", std::string("\x00\x05\x01", 3));
  const struct {
    const char* name;
    const char* value;
    int first;  // element of arr read into
    int n;
    std::vector<int> arr;  // arr[0..9] after
  } cases[] = {
      {"ShortValue", "eight", 0, 4, {11, 12, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"LongValue", "thirtytwo", 0, 4, {21, 22, 23, 24, -1, -1, -1, -1, -1, -1}},
      {"PastTheArray", "thirtytwo", 8, 4, {-1, -1, -1, -1, -1, -1, -1, -1, 21, 22}},
      {"NegativeCount", "thirtytwo", 0, -3, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"Missing", "missing", 0, 4, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No stored value is -1, so an element that still holds it was not written.
    for (int i = 0; i < 10; ++i) Arr(i) = -1;
    // An int outside the array, watched for a read that runs too far.
    Int(9) = -1;
    ASSERT_EQ(RunStatements(c.name, {Open(), Code(CMD_REG_READ, {S(c.value), A(c.first), I(c.n)})}), COMMAND_END);
    std::vector<int> arr;
    for (int i = 0; i < 10; ++i) arr.push_back(Arr(i));
    EXPECT_EQ(arr, c.arr);
    EXPECT_EQ(Int(9), -1);
  }
  // Old contents show the difference to the int array: a missing value empties a text but leaves
  // array elements as they were.
  Str(0) = "stale";
  Str(1) = "stale";
  ASSERT_EQ(RunStatements("texts", {Open(), Code(CMD_REG_READ, {S("bin5"), Gs(0), I(1)}),
                                    Code(CMD_REG_READ, {S("missing"), Gs(1), I(1)}),
                                    Code(CMD_REG_READ, {S("boolbytes"), Bools(0), I(3)})}),
            COMMAND_END);
  // The value holds five bytes and no zero, so the terminator of the text has to come from the
  // reading side.
  EXPECT_EQ(Str(0).GetLength(), 5) << "a binary value without a zero, read as text";
  EXPECT_STREQ(Str(0).GetString(), "abcde");
  EXPECT_EQ(Str(1).GetLength(), 0);
  // The stored bytes are 0, 5 and 1: any byte other than zero reads as 1.
  EXPECT_EQ((std::vector<int>{BoolAt(0), BoolAt(1), BoolAt(2)}), (std::vector<int>{0, 1, 1}));
}

TEST_F(RegistryCommandTest, WritesAreClippedToTheArray)
{
  for (int i = 0; i < 10; ++i) Arr(i) = i;
  ASSERT_EQ(RunStatements("clip", {Open(), Code(CMD_REG_WRITE, {S("past"), A(8), I(5)}),
                                   Code(CMD_REG_WRITE, {S("none"), A(0), I(-1)})}),
            COMMAND_END);
  // Five elements asked for from element 8, two left: 8 bytes are written.
  EXPECT_EQ(Raw("past").second, Le({8, 9}));
  // A negative count writes no elements but still makes the value. Its type tells it from a
  // missing one, for which Raw gives type 0.
  EXPECT_EQ(Raw("none"), std::make_pair(DWORD(REG_BINARY), std::string()));
}

TEST_F(RegistryCommandTest, KeysOpenCreateAndDelete)
{
  const std::vector<Statement> steps = {
      Code(CMD_REG_CREATE, {I(REGROOT_CURRENT_USER), S(key_)}),  // b0: an existing key only
      Code(CMD_REG_OPEN, {I(REGROOT_CURRENT_USER), S(key_)}),    // b1: made
      Code(CMD_REG_WRITE, {S("v"), A(0), I(1)}),
      Code(CMD_REG_DELETE_VALUE, {S("v")}),  // b2
      Code(CMD_REG_DELETE_VALUE, {S("v")}),  // b3: already gone
  };
  ScriptWriter w;
  // Counts only the statements whose answer is kept. The write is left out, so the four others
  // land in b0 to b3 in order.
  int kept = 0;
  for (const Statement& s : steps) {
    w.Add(s);
    if (s.code != CMD_REG_WRITE) KeepResult(w, KIND_BOOL, kept++);
  }
  Save("keys.spt", w);
  ASSERT_EQ(Run("keys.spt"), COMMAND_END);
  EXPECT_EQ((std::vector<int>{Bool(0), Bool(1), Bool(2), Bool(3)}), (std::vector<int>{0, 1, 1, 0}));
  ScriptWriter d;
  // The first script has no close statement, so the key is closed here before it is deleted.
  d.Add(Code(CMD_REG_CLOSE, {}));
  d.Add(Code(CMD_REG_DELETE_KEY, {I(REGROOT_CURRENT_USER), S(key_)}));
  KeepResult(d, KIND_BOOL, 0);
  Save("delete.spt", d);
  ASSERT_EQ(Run("delete.spt"), COMMAND_END);
  EXPECT_EQ(Bool(0), 1);
}

// Each root number names its root key; a key the script makes there is seen there and deleted.
TEST_F(RegistryCommandTest, EveryRootNumberNamesItsKey)
{
  const std::string leaf = "HalvoTest-root-" + std::to_string(GetCurrentProcessId());
  const struct {
    int root;
    HKEY key;
    std::string path;
  } roots[] = {
      {REGROOT_CLASSES_ROOT, HKEY_CLASSES_ROOT, leaf},
      {REGROOT_CURRENT_USER, HKEY_CURRENT_USER, "Software\\" + leaf},
      {REGROOT_LOCAL_MACHINE, HKEY_LOCAL_MACHINE, "Software\\" + leaf},
      {REGROOT_USERS, HKEY_USERS, ".DEFAULT\\Software\\" + leaf},
  };
  for (const auto& r : roots) {
    SCOPED_TRACE(r.path);
    // A different number for each root, so a value found under the wrong root would not match:
    // root 3 gives 0x01020307.
    Arr(0) = 0x01020304 + r.root;
    ScriptWriter w;
    w.Add(Code(CMD_REG_OPEN, {I(r.root), S(r.path)}));
    KeepResult(w, KIND_BOOL, 0);
    w.Add(Code(CMD_REG_WRITE, {S("v"), A(0), I(1)}));
    w.Add(Code(CMD_REG_CLOSE, {}));
    const std::string name = "root" + std::to_string(r.root) + ".spt";
    Save(name, w);
    ASSERT_EQ(Run(name), COMMAND_END);
    EXPECT_EQ(Bool(0), 1);
    HKEY key;
    // Opened through the system's own root handle, which checks the mapping from number to root
    // without the commands.
    ASSERT_EQ(RegOpenKeyExA(r.key, r.path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    int32_t value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(value, 0x01020304 + r.root);
    // The answer has to be pushed into the result queue before the assignment can take it from
    // there.
    ASSERT_EQ(RunStatements("delete" + std::to_string(r.root),
                            {Code(CMD_REG_DELETE_KEY, {I(r.root), S(r.path)}), Code(CMD_PUSH_RESULT, {}),
                             stmt::Evaluate(Assign(Gb(1), {item::Result(KIND_BOOL)}))}),
              COMMAND_END);
    EXPECT_EQ(Bool(1), 1);
    EXPECT_NE(RegOpenKeyExA(r.key, r.path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS) << "deleted";
  }
}

// Root numbers outside 0-3: the range report for argument 1, then false when the player goes on.
TEST_F(RegistryCommandTest, RootsOutsideTheTableAreReported)
{
  const ErrorsAskToGoOn asking;
  for (int code : {CMD_REG_OPEN, CMD_REG_CREATE, CMD_REG_DELETE_KEY}) {
    // The first number above the table and the first below it.
    for (int root : {4, -1}) {
      SCOPED_TRACE(std::to_string(code) + " root " + std::to_string(root));
      // Set to 1 first, so that the 0 expected below can only come from the failed statement's
      // answer.
      Bool(0) = 1;
      ScriptWriter w;
      w.Add(Code(code, {I(root), S(key_)}));
      KeepResult(w, KIND_BOOL, 0);
      // Adding 1 keeps a minus sign out of the file name: root -1 gives 0 and root 4 gives 5.
      const std::string name = "root" + std::to_string(code) + "_" + std::to_string(root + 1) + ".spt";
      Save(name, w);
      ExpectGoingOnFromTheError(name, "1 番目の引数は設定範囲を超えています。");
      EXPECT_EQ(Bool(0), 0);
    }
  }
}

}  // namespace
