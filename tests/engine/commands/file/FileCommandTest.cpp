// Typed data files as games write and read them: records byte for byte, counts past an array,
// the folders names go to, damaged files reported without touching the variables, and the saves
// that fail or are cut off keeping the old file.
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "ChildProcess.h"
#include "RunLoopFixture.h"
#include "commands/file/DataFile.h"
#include "commands/file/FileCodes.h"
#include "commands/file/FileCommand.h"
#include "commands/liststring/ListStringCommand.h"
#include "core/cLineList.h"
#include "game/Ini.h"
#include "script/Script.h"
#include "system/cFile.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Runs scripts that write and read typed records, then compares the bytes on disk, the script's
// variables and the text of the error box. The fixture declares the arrays and file variables as
// script globals; statements address them through the expression builders, while the checks reach
// the same elements through references. ReadDataRecord is also called directly on blocks of
// memory, without a script. Stops that end the process sit in DISABLED_ tests, which a parent test
// starts in a child process and judges by message, exit code and, for saves, the old file.
constexpr int kArraySize = 8;
// These constants are positions in the list of globals of one kind, not sizes. They hold only
// while SetUp adds each array right after the fixture's own variables of that kind; another
// declaration in between shifts them.
constexpr int kBoolArray = 4;    // after b0-b3
constexpr int kFloatArray = 4;   // after f0-f3
constexpr int kStringArray = 4;  // after s0-s3
constexpr int kListArray = 1;    // after ls

Expr Fl(int i) { return {item::Global(KIND_FILE, i)}; }
// The builders name an element for a script statement; BoolAt, FloatAt, StrAt and ListAt reach the
// same element from C++. Both sides use the same declaration constant, so they have to be changed
// together.
Expr Bools(int i) { return Element(OPERAND_GLOBAL_BASE + KIND_BOOL, kBoolArray, {{item::Int(i)}}); }
Expr Floats(int i) { return Element(OPERAND_GLOBAL_BASE + KIND_FLOAT, kFloatArray, {{item::Int(i)}}); }
Expr Strs(int i) { return Element(OPERAND_GLOBAL_BASE + KIND_STRING, kStringArray, {{item::Int(i)}}); }
Expr Lists(int i) { return Element(OPERAND_GLOBAL_BASE + KIND_LISTSTRING, kListArray, {{item::Int(i)}}); }

// "01000000 FF" as bytes.
Bytes Hex(const std::string& text)
{
  Bytes out;
  // Spaces may stand between pairs but not inside one. "01 FF" takes 01 at index 0, skips the
  // space at 2 and takes FF at 3. The bound i + 1 drops a single digit left at the end.
  for (size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

std::vector<std::string> Lines(CLINELIST& list)
{
  std::vector<std::string> lines;
  // A null line is shown as text, because a std::string cannot be built from a null pointer. A
  // list with count -1 and one with count 0 both give an empty vector, so tests that tell them
  // apart ask GetCount.
  for (int i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetLine(i) ? list.GetLine(i) : "(null)");
  return lines;
}

class FileCommandTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    // The base fixture comes first; the globals are then read again from its tables with the
    // arrays added at the end, which leaves the positions of the fixture's own variables as they
    // were.
    RunLoopTest::SetUp();
    // The fixture's globals with arrays of every record kind and two file variables.
    DeclTables tables = GlobalTables();
    tables.Add(KIND_BOOL, Decl::Array("bools", {kArraySize}));
    tables.Add(KIND_FLOAT, Decl::Array("floats", {kArraySize}));
    tables.Add(KIND_STRING, Decl::Array("strs", {kArraySize}));
    tables.Add(KIND_LISTSTRING, Decl::Array("lists", {kArraySize}));
    tables.Add(KIND_FILE, Decl::Var("file0"));
    tables.Add(KIND_FILE, Decl::Var("file1"));
    ReadGlobals(tables);
    // Relative names in the scripts resolve to the temporary folder, so the tests can look for
    // their files there.
    g_Environment.folders.install = folder_.Path().c_str();
    SetOptions({});
  }
  void TearDown() override
  {
    // These settings are globals that outlive the fixture. What a test or RunGoingOn changed is
    // put back here, so that the next test does not start with a user folder or the question to
    // continue.
    g_Environment.folders.install.Clear();
    g_Ini.options.Free();
    g_Ini.featureFlags.Free();
    g_Ini.startupCompleted = 0;
    g_Ini.userFolder.Clear();
    // Drops WriteToFullDisk if a test installed it; otherwise later saves in this process would
    // fail too.
    CFILEWRITER::SetWriteFunction(nullptr);
    RunLoopTest::TearDown();
  }
  template <class T>
  T& At(int kind, int decl, int i) const
  {
    // ElementAt gives an untyped pointer and the cast checks nothing, so T has to be the element
    // type that belongs to the kind.
    return *static_cast<T*>(g_Environment.globals.GetDecl(kind, decl)->ElementAt(i));
  }
  BOOLVALUE& BoolAt(int i) const { return At<BOOLVALUE>(KIND_BOOL, kBoolArray, i); }
  float& FloatAt(int i) const { return At<float>(KIND_FLOAT, kFloatArray, i); }
  CSTRING& StrAt(int i) const { return At<CSTRING>(KIND_STRING, kStringArray, i); }
  CLINELIST& ListAt(int i) const { return At<CLINELIST>(KIND_LISTSTRING, kListArray, i); }
  // Here i picks the declaration and the element is 0, because file0 and file1 are two single
  // variables and not an array.
  CEASYFILE& File(int i) const { return At<CEASYFILE>(KIND_FILE, i, 0); }

  // The runtime error answered Yes (go on): what the box said.
  BoxSeen RunGoingOn(const std::string& name, const std::vector<Statement>& statements)
  {
    // Startup has to count as completed and the ask-to-continue feature has to be on for the box
    // to take Yes. The flags are allocated first, since the pointer from GetAt is written through
    // at once.
    g_Ini.startupCompleted = 1;
    g_Ini.featureFlags.Allocate(4, __FILE__, __LINE__);
    *g_Ini.featureFlags.GetAt(CINI::kFeatureAskToContinue) = true;
    g_Ini.userFolder = reports_.Path().c_str();  // the error report goes there
    *g_Ini.options.GetAt(CINI::kOptionUserSaveFolder) = true;
    g_Environment.folders.install = folder_.Path().c_str();
    ScriptWriter w;
    for (const Statement& s : statements) w.Add(s);
    Save(name + ".spt", w);
    // Start leaves this thread free to answer the box that holds up the script. Finish comes after
    // the answer, and COMMAND_END shows that the script ran on to its last statement.
    Start(name + ".spt");
    const BoxSeen box = AnswerBox(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
    EXPECT_EQ(Finish(), COMMAND_END);
    *g_Ini.options.GetAt(CINI::kOptionUserSaveFolder) = false;
    return box;
  }

  // Kept apart from folder_, so that a file which went to the user's folder can be told from one
  // in the installation folder.
  TempFolder reports_{"reports"};
};

TEST_F(FileCommandTest, RecordsAreWrittenByteForByteAndReadBackEqual)
{
  for (int i = 0; i < 3; ++i) Arr(i) = i + 1;
  // In the script's code page this character is 83 5C, and 表 further down is 95 5C. The second
  // byte equals a backslash, so code that treats text byte by byte as a path or an escape would
  // spoil it.
  StrAt(0) = "ソ";
  StrAt(1) = "";
  BoolAt(0) = 1;
  BoolAt(1) = 0;
  BoolAt(2) = 7;  // any non-zero is true: written as it is, read back as 1
  FloatAt(0) = 1.0f;
  // Three states of a list are covered: list 0 is not touched before the write, list 1 holds two
  // lines, and list 2 is emptied again.
  ListAt(1).Append("a");
  ListAt(1).Append("表");
  ListAt(2).Append("gone");
  ListAt(2).Remove(0);  // held lines once: 0, not never used
  // Targets that a read must replace.
  for (int i = 4; i < 8; ++i) {
    StrAt(i) = "stale";
    ListAt(i).Append("stale");
    BoolAt(i) = 9;
  }
  // The name is a format: "typed%02d.dat" with 1 gives typed01.dat, which the reading half opens
  // by its plain name. File 0 writes and file 1 reads, and each read has the kind and count of the
  // matching write, in the same order.
  const std::vector<Statement> steps = {
      Code(CMD_FILE_OPEN_WRITE, {Fl(0), S("typed%02d.dat"), I(1)}),
      Code(CMD_FILE_WRITE, {Fl(0), A(0), I(3)}),
      Code(CMD_FILE_WRITE, {Fl(0), Strs(0), I(2)}),
      Code(CMD_FILE_WRITE, {Fl(0), Lists(0), I(1)}),
      Code(CMD_FILE_WRITE, {Fl(0), Bools(0), I(3)}),
      Code(CMD_FILE_WRITE, {Fl(0), Floats(0), I(1)}),
      Code(CMD_FILE_WRITE, {Fl(0), Lists(1), I(2)}),
      Code(CMD_FILE_GET_SIZE, {Fl(0)}),
      Code(CMD_FILE_CLOSE, {Fl(0)}),
      Code(CMD_FILE_OPEN_READ, {Fl(1), S("typed01.dat")}),
      Code(CMD_FILE_READ, {Fl(1), A(5), I(3)}),
      Code(CMD_FILE_READ, {Fl(1), Strs(4), I(2)}),
      Code(CMD_FILE_READ, {Fl(1), Lists(4), I(1)}),
      Code(CMD_FILE_READ, {Fl(1), Bools(4), I(3)}),
      Code(CMD_FILE_READ, {Fl(1), Floats(4), I(1)}),
      Code(CMD_FILE_READ, {Fl(1), Lists(5), I(2)}),
      Code(CMD_FILE_GET_SIZE, {Fl(1)}),
      Code(CMD_FILE_CLOSE, {Fl(1)}),
      Code(CMD_FILE_GET_SIZE, {Fl(1)}),
  };
  ScriptWriter w;
  int kept = 0;
  for (const Statement& s : steps) {
    w.Add(s);
    // Each size result goes to the next int: Int(0) while writing, Int(1) while the same file is
    // read, Int(2) after the close.
    if (s.code == CMD_FILE_GET_SIZE) KeepResult(w, KIND_INT, kept++);
  }
  Save("typed.spt", w);
  ASSERT_EQ(Run("typed.spt"), COMMAND_END);

  // Each record is a little-endian tag and then its n elements: ints and floats take 4 bytes,
  // bools 1, strings a length and their bytes without a terminator, lists a line count and their
  // lines as strings. FFFFFFFF as line count marks a list never used. The records take 16 + 14 + 8
  // + 7 + 8 + 23 = 76 bytes, the size both queries must give.
  const Bytes expected = Hex("00000000 01000000 02000000 03000000") + Hex("03000000 02000000 835C 00000000") +
                         Hex("0B000000 FFFFFFFF") + Hex("01000000 01 00 07") + Hex("02000000 0000803F") +
                         Hex("0B000000 02000000 01000000 61 02000000 955C 00000000");
  EXPECT_EQ(ReadFileBytes(folder_ / "typed01.dat"), expected) << "in the installation folder";
  EXPECT_EQ(Int(0), static_cast<int>(expected.size())) << "the size while writing counts what was written";
  EXPECT_EQ(Int(1), static_cast<int>(expected.size()));
  EXPECT_EQ(Int(2), -1) << "nothing open";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Arr(5 + i), i + 1);
  EXPECT_STREQ(StrAt(4).GetString(), "ソ");
  EXPECT_EQ(StrAt(5).GetLength(), 0);
  EXPECT_EQ(ListAt(4).GetCount(), -1) << "never used";
  // Three bools were read into elements 4 to 6, where the written 7 becomes 1. Element 7 lies past
  // the count and keeps its 9.
  EXPECT_EQ((std::vector<int>{BoolAt(4), BoolAt(5), BoolAt(6), BoolAt(7)}), (std::vector<int>{1, 0, 1, 9}));
  EXPECT_EQ(FloatAt(4), 1.0f);
  EXPECT_EQ(Lines(ListAt(5)), (std::vector<std::string>{"a", "表"}));
  EXPECT_EQ(ListAt(6).GetCount(), 0);
  EXPECT_EQ(Lines(ListAt(7)), std::vector<std::string>{"stale"}) << "past n: untouched";
}

// Elements past the declaration are written as zero, empty or never used and dropped on reading;
// the record's layout follows n, so the next record still reads.
TEST_F(FileCommandTest, CountsPastTheArrayNeverTouchItsNeighbours)
{
  // Distinct values show where each element came from: arr has ten elements, so writing four from
  // index 8 gives 108, 109 and two zeros.
  for (int i = 0; i < 10; ++i) Arr(i) = 100 + i;
  Int(0) = 55;  // the int declared before arr
  StrAt(7) = "last";
  const std::vector<Statement> steps = {
      Code(CMD_FILE_OPEN_WRITE, {Fl(0), S("counts.dat")}),
      Code(CMD_FILE_WRITE, {Fl(0), A(8), I(4)}),
      Code(CMD_FILE_WRITE, {Fl(0), Strs(7), I(3)}),
      Code(CMD_FILE_WRITE, {Fl(0), Lists(7), I(2)}),
      Code(CMD_FILE_WRITE, {Fl(0), A(0), I(-5)}),
      Code(CMD_FILE_WRITE, {Fl(0), A(1), I(1)}),
      Code(CMD_FILE_CLOSE, {Fl(0)}),
      Code(CMD_FILE_OPEN_READ, {Fl(0), S("counts.dat")}),
      Code(CMD_FILE_READ, {Fl(0), A(6), I(4)}),
      Code(CMD_FILE_READ, {Fl(0), Strs(6), I(3)}),
      Code(CMD_FILE_READ, {Fl(0), Lists(7), I(2)}),
      Code(CMD_FILE_READ, {Fl(0), A(9), I(-1)}),
      Code(CMD_FILE_READ, {Fl(0), A(9), I(1)}),
      Code(CMD_FILE_CLOSE, {Fl(0)}),
  };
  ASSERT_EQ(RunStatements("counts", steps), COMMAND_END);
  // The first record holds 6C and 6D, which are 108 and 109, then the two zeros. Counts below zero
  // write the tag alone, as the lone 00000000 of the -5 record shows. The last record is Arr(1),
  // 101 or 65 in hex.
  EXPECT_EQ(ReadFileBytes(folder_ / "counts.dat"), Hex("00000000 6C000000 6D000000 00000000 00000000") +
                                                       Hex("03000000 04000000") + "last" + Hex("00000000 00000000") +
                                                       Hex("0B000000 FFFFFFFF FFFFFFFF") + Hex("00000000") +
                                                       Hex("00000000 65000000"));
  // Four ints are read from index 6, so 108 and 109 land in 6 and 7 and the zeros in 8 and 9. The
  // later read of one int then replaces element 9 with 101.
  EXPECT_EQ((std::vector<int>{Arr(6), Arr(7), Arr(8)}), (std::vector<int>{108, 109, 0}));
  EXPECT_EQ(Arr(9), 101) << "the last record read after the dropped elements";
  EXPECT_STREQ(StrAt(6).GetString(), "last");
  EXPECT_EQ(StrAt(7).GetLength(), 0);
  EXPECT_EQ(Int(0), 55);
}

// The last-write time of the file read, as local time; zeros without one; only the elements there.
TEST_F(FileCommandTest, FileGetTimeGivesTheLastWriteTime)
{
  ASSERT_TRUE(WriteFileBytes(folder_ / "timed.dat", Hex("00000000")));
  SYSTEMTIME local{};
  {
    // The expected time is taken from the file itself through the Win32 calls, not from the clock,
    // and the handle is closed before the script opens the file.
    HANDLE h =
        CreateFileA((folder_ / "timed.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME written, localWritten;
    GetFileTime(h, nullptr, nullptr, &written);
    CloseHandle(h);
    FileTimeToLocalFileTime(&written, &localWritten);
    FileTimeToSystemTime(&localWritten, &local);
  }
  // -1 cannot be part of a valid time, so every element the statement skips would show up in the
  // comparison.
  for (int i = 0; i < 10; ++i) Arr(i) = -1;
  ASSERT_EQ(
      RunStatements("time", {Code(CMD_FILE_OPEN_READ, {Fl(0), S("timed.dat")}), Code(CMD_FILE_GET_TIME, {Fl(0), A(0)}),
                             Code(CMD_FILE_GET_TIME, {Fl(1), A(8)}),  // nothing open
                             Code(CMD_FILE_CLOSE, {Fl(0)})}),
      COMMAND_END);
  // The order is that of SYSTEMTIME, with the day of the week between day and hour. The two zeros
  // at the end come from the query on file 1: it starts at index 8 with nothing open, and only
  // elements 8 and 9 exist for its eight values.
  const std::vector<int> expected = {local.wYear,
                                     local.wMonth,
                                     local.wDay,
                                     local.wDayOfWeek,
                                     local.wHour,
                                     local.wMinute,
                                     local.wSecond,
                                     local.wMilliseconds,
                                     0,
                                     0};
  std::vector<int> arr;
  for (int i = 0; i < 10; ++i) arr.push_back(Arr(i));
  EXPECT_EQ(arr, expected);
}

// A relative name goes into the user's folder with option 5, which the write makes with its
// missing parents; FileExists asks the picture category and does not see it.
TEST_F(FileCommandTest, OptionFiveWritesIntoTheUserFolder)
{
  *g_Ini.options.GetAt(CINI::kOptionUserSaveFolder) = true;
  // Neither "user" nor "deeper" exists yet, so the write succeeds only if both levels are made.
  g_Ini.userFolder = (reports_ / "user\\deeper\\").c_str();
  g_Environment.folders.picture = folder_.Path().c_str();
  Arr(0) = 7;
  const std::vector<Statement> steps = {
      Code(CMD_FILE_OPEN_WRITE, {Fl(0), S("save.dat")}),
      Code(CMD_FILE_WRITE, {Fl(0), A(0), I(1)}),
      Code(CMD_FILE_CLOSE, {Fl(0)}),
      Code(CMD_FILE_EXISTS, {S("save.dat")}),
  };
  ScriptWriter w;
  for (const Statement& s : steps) w.Add(s);
  KeepResult(w, KIND_BOOL, 0);
  // Set to true beforehand, so the false checked below must come from FileExists.
  Bool(0) = 1;
  Save("user.spt", w);
  ASSERT_EQ(Run("user.spt"), COMMAND_END);
  // TearDown does not reset the picture folder, so the test clears it itself, here and after the
  // second script.
  g_Environment.folders.picture.Clear();
  EXPECT_EQ(ReadFileBytes(reports_ / "user\\deeper\\save.dat"), Hex("00000000 07000000"));
  EXPECT_EQ(GetFileAttributesA((folder_ / "save.dat").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Bool(0), 0);

  // The second half is the counterpart: a file that is in the picture folder is found, while
  // FileDelete with the same relative name as the write resolves to the user's folder.
  ASSERT_TRUE(WriteFileBytes(folder_ / "picture.png", "x"));
  g_Environment.folders.picture = folder_.Path().c_str();
  ASSERT_EQ(RunStatements("exists", {Code(CMD_FILE_EXISTS, {S("picture.png")}), Code(CMD_PUSH_RESULT, {}),
                                     stmt::Evaluate(Assign(Gb(0), {item::Result(KIND_BOOL)})),
                                     Code(CMD_FILE_DELETE, {S("save.dat")})}),
            COMMAND_END);
  g_Environment.folders.picture.Clear();
  EXPECT_EQ(Bool(0), 1);
  EXPECT_EQ(GetFileAttributesA((reports_ / "user\\deeper\\save.dat").c_str()), INVALID_FILE_ATTRIBUTES)
      << "deleted where it was written";
}

// Damaged files: the message, and with "go on" the variables keep their values and the file is
// as it was.
TEST_F(FileCommandTest, DamagedRecordsChangeNothingWhenThePlayerGoesOn)
{
  const Bytes ints = Hex("00000000 01000000 02000000");
  // Each file breaks one rule of the format. CutInts ends inside its second int, so its whole
  // first int must not reach the array either. LengthTooLong promises 7FFFFFFF bytes and has one.
  // LineCountNegative uses -2, because -1 is the valid mark of a list never used. In CutLine the
  // first line is whole and the second has one of its five bytes.
  const struct {
    const char* name;
    Bytes file;
    int kind;  // of the array read
  } cases[] = {
      {"CutInts", ints.substr(0, 10), KIND_INT},
      {"CutTag", Hex("0000"), KIND_INT},
      {"Empty", "", KIND_INT},
      {"LengthMinusOne", Hex("03000000 FFFFFFFF"), KIND_STRING},
      {"LengthTooLong", Hex("03000000 FFFFFF7F 41"), KIND_STRING},
      {"CutString", Hex("03000000 02000000 41"), KIND_STRING},
      {"LineCountHuge", Hex("0B000000 00000040 01000000 41"), KIND_LISTSTRING},
      {"LineCountNegative", Hex("0B000000 FEFFFFFF"), KIND_LISTSTRING},
      {"LineLengthMinusOne", Hex("0B000000 01000000 FFFFFFFF"), KIND_LISTSTRING},
      {"CutLine", Hex("0B000000 02000000 01000000 41 05000000 41"), KIND_LISTSTRING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string(c.name) + ".dat";
    ASSERT_TRUE(WriteFileBytes(folder_ / file, c.file));
    Arr(0) = Arr(1) = 42;
    StrAt(0) = StrAt(1) = "kept";
    // The same globals serve every case, so the list is emptied first; Append alone would add one
    // more line each time round.
    ListAt(0).Clear();
    ListAt(0).Append("kept");
    const Expr array = c.kind == KIND_INT ? A(0) : c.kind == KIND_STRING ? Strs(0) : Lists(0);
    // The path is absolute because RunGoingOn turns on the option that sends relative names to the
    // user's folder, while the damaged file lies in folder_.
    const BoxSeen box = RunGoingOn(c.name, {Code(CMD_FILE_OPEN_READ, {Fl(0), S(folder_ / file)}),
                                            Code(CMD_FILE_READ, {Fl(0), array, I(2)}), Code(CMD_FILE_CLOSE, {Fl(0)})});
    ASSERT_TRUE(box.found);
    EXPECT_NE(box.text.find(kDataDamagedMessage), std::string::npos) << box.text;
    EXPECT_EQ((std::vector<int>{Arr(0), Arr(1)}), (std::vector<int>{42, 42}));
    EXPECT_STREQ(StrAt(0).GetString(), "kept");
    EXPECT_STREQ(StrAt(1).GetString(), "kept");
    EXPECT_EQ(Lines(ListAt(0)), std::vector<std::string>{"kept"});
    EXPECT_EQ(ReadFileBytes(folder_ / file), c.file);
  }
  // No file open for reading is a damaged read too.
  const BoxSeen box = RunGoingOn("unopened", {Code(CMD_FILE_READ, {Fl(0), A(0), I(1)})});
  EXPECT_NE(box.text.find(kDataDamagedMessage), std::string::npos) << box.text;
  // Still the 42 that the last case of the loop stored.
  EXPECT_EQ(Arr(0), 42);
}

// Every cut of a whole file of every record kind is damaged at the record it cuts, and no record
// before it changes.
TEST(DataFileReader, EveryCutIsDamaged)
{
  // The five records take 12, 6, 8, 14 and 23 bytes, 63 in all.
  const Bytes file = Hex("00000000 01000000 02000000") + Hex("01000000 01 00") + Hex("02000000 0000803F") +
                     Hex("03000000 02000000 835C 00000000") +
                     Hex("0B000000 02000000 01000000 61 02000000 955C FFFFFFFF");
  const struct {
    int32_t tag, n;
  } records[] = {{DATATAG_INT, 2}, {DATATAG_BOOL, 2}, {DATATAG_FLOAT, 1}, {DATATAG_STRING, 2}, {DATATAG_LISTSTRING, 2}};
  // The cut runs from an empty source up to the whole file. At 12 the ints are complete and the
  // missing tag of the bool record is the damage; only 63 reads to the end.
  for (size_t cut = 0; cut <= file.size(); ++cut) {
    SCOPED_TRACE(cut);
    MEMORYDATASOURCE source(file.data(), cut);
    DATARECORD record;
    size_t whole = 0;
    DATAREAD read = DATAREAD_OK;
    for (const auto& r : records) {
      read = ReadDataRecord(source, r.tag, r.n, record);
      // Reading stops at the first record that fails, so the result checked below is that record's
      // and not that of a later attempt.
      if (read != DATAREAD_OK) break;
      ++whole;
    }
    if (cut == file.size()) {
      EXPECT_EQ(read, DATAREAD_OK);
      EXPECT_EQ(whole, 5u);
    } else {
      EXPECT_EQ(read, DATAREAD_DAMAGED);
    }
  }
}

TEST(DataFileReader, AnyOtherTagIsTheWrongTag)
{
  for (int32_t tag : {1, 4, 8, 12, -1}) {
    // Eight bytes are a complete record of one int, so once the tag is replaced nothing but the
    // tag can be the reason for refusal.
    const Bytes file = Hex("00000000") + "    ";
    Bytes tagged = file;
    WriteInt32LE(&tagged[0], tag);
    MEMORYDATASOURCE source(tagged.data(), tagged.size());
    DATARECORD record;
    EXPECT_EQ(ReadDataRecord(source, DATATAG_INT, 1, record), DATAREAD_WRONG_TAG) << tag;
  }
  // The length is passed because the bytes hold zeros. Tag 4 is refused although the caller asks
  // for that very tag and for no elements.
  MEMORYDATASOURCE source("\x04\0\0\0", 4);
  DATARECORD record;
  EXPECT_EQ(ReadDataRecord(source, 4, 0, record), DATAREAD_WRONG_TAG) << "a sprite array reads nothing";
}

// Stops of the file group, each in a child: the message and exit code -1.
TEST(FileCommandFatal, ReportsAndStops)
{
  ExpectFatalReport("FileCommandTest.DISABLED_DamagedRecord", kDataDamagedMessage);
  // The wrong tag stops also when the player chose to go on.
  const ChildRun run = RunTestInChild("FileCommandTest.DISABLED_WrongTagEvenGoingOn", "ランタイムエラー", IDYES);
  // Without a started child the box text and exit code would mean nothing, so the test ends here
  // in that case.
  ASSERT_TRUE(run.started);
  EXPECT_NE(run.box.text.find(kDataTypeMessage), std::string::npos) << run.box.text;
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));
}

TEST_F(FileCommandTest, DISABLED_DamagedRecord)
{
  // A string record that promises 7FFFFFFF bytes and ends right after the length.
  ASSERT_TRUE(WriteFileBytes(folder_ / "cut.dat", Hex("03000000 FFFFFF7F")));
  RunStatements("cut", {Code(CMD_FILE_OPEN_READ, {Fl(0), S("cut.dat")}), Code(CMD_FILE_READ, {Fl(0), Strs(0), I(1)})});
}

TEST_F(FileCommandTest, DISABLED_WrongTagEvenGoingOn)
{
  // The file holds one int and the script reads one float. Both take four bytes, so the size would
  // fit and only the tag, 0 against 2, tells them apart.
  ASSERT_TRUE(WriteFileBytes(folder_ / "tag.dat", Hex("00000000 01000000")));
  g_Ini.startupCompleted = 1;
  g_Ini.featureFlags.Allocate(4, __FILE__, __LINE__);
  *g_Ini.featureFlags.GetAt(CINI::kFeatureAskToContinue) = true;
  g_Ini.userFolder = reports_.Path().c_str();
  RunStatements("tag",
                {Code(CMD_FILE_OPEN_READ, {Fl(0), S("tag.dat")}), Code(CMD_FILE_READ, {Fl(0), Floats(0), I(1)})});
}

// A disk that is full after a few bytes.
BOOL WINAPI WriteToFullDisk(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED)
{
  *written = 0;
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

// A save that cannot be written reports and stops; the old file stays byte for byte, and no
// temporary file is left.
TEST(FileCommandFatal, AFailingWriteKeepsTheOldFile)
{
  TempFolder folder("failing");
  const Bytes old = Hex("00000000 2A000000");
  ASSERT_TRUE(WriteFileBytes(folder / "save.dat", old));
  const struct {
    const char* test;
    const char* message;
  } cases[] = {
      {"FailingWrite", "save.dat ]のセーブに失敗しました"},
      {"FailingCommit", "save.dat ]のセーブに失敗しました"},
      // Another fault stops the game while the save is open: the save is dropped.
      {"FatalStopWhileSaving", kDataDamagedMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.test);
    // A child inherits the environment its parent has when it is started, so the folder is set
    // just before and removed right after, leaving nothing for later children.
    SetEnvironmentVariableA("HALVO_SAVE_FOLDER", folder.Path().c_str());
    const ChildRun run = RunTestInChild(std::string("FileCommandTest.DISABLED_") + c.test, "ランタイムエラー");
    SetEnvironmentVariableA("HALVO_SAVE_FOLDER", nullptr);
    ASSERT_TRUE(run.started);
    EXPECT_NE(run.box.text.find(c.message), std::string::npos) << run.box.text;
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));
    EXPECT_EQ(ReadFileBytes(folder / "save.dat"), old);
    // The new data is collected beside the old file under the suffix ".saving"; the stop has to
    // remove that file too.
    EXPECT_EQ(GetFileAttributesA((folder / "save.dat.saving").c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

std::string SaveFolderOfParent()
{
  // Called in the child, whose own temporary folder is a different one from the folder the parent
  // inspects.
  char folder[MAX_PATH] = {};
  GetEnvironmentVariableA("HALVO_SAVE_FOLDER", folder, MAX_PATH);
  return folder;
}

TEST_F(FileCommandTest, DISABLED_FailingWrite)
{
  g_Environment.folders.install = SaveFolderOfParent().c_str();
  CFILEWRITER::SetWriteFunction(WriteToFullDisk);
  // A record larger than the collected block goes to the disk at once.
  Arr(0) = 1;
  // kBlockBytes / 4 ints fill a block by themselves and the tag adds 4 bytes, so the record
  // exceeds it and the write statement itself fails. The count runs far past arr; the elements
  // that do not exist are written as zeros.
  RunStatements("full", {Code(CMD_FILE_OPEN_WRITE, {Fl(0), S("save.dat")}),
                         Code(CMD_FILE_WRITE, {Fl(0), A(0), I(CSAFESAVE::kBlockBytes / 4)})});
}

TEST_F(FileCommandTest, DISABLED_FailingCommit)
{
  g_Environment.folders.install = SaveFolderOfParent().c_str();
  CFILEWRITER::SetWriteFunction(WriteToFullDisk);
  // The small record waits in memory; the close writes it and fails.
  RunStatements("commit", {Code(CMD_FILE_OPEN_WRITE, {Fl(0), S("save.dat")}), Code(CMD_FILE_WRITE, {Fl(0), A(0), I(1)}),
                           Code(CMD_FILE_CLOSE, {Fl(0)})});
}

TEST_F(FileCommandTest, DISABLED_FatalStopWhileSaving)
{
  g_Environment.folders.install = SaveFolderOfParent().c_str();
  // Writing works here. The stop comes from reading file 1, which was not opened, while the save
  // of file 0 is still waiting for its close.
  RunStatements("stop", {Code(CMD_FILE_OPEN_WRITE, {Fl(0), S("save.dat")}), Code(CMD_FILE_WRITE, {Fl(0), A(0), I(1)}),
                         Code(CMD_FILE_READ, {Fl(1), A(0), I(1)})});
}

}  // namespace
