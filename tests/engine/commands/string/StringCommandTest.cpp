// The text statements as scripts run them, on Shift-JIS texts whose trail bytes are the backslash
// (ソ 83 5C, 表 95 5C, 能 94 5C) or ASCII letters (ア 83 41, ヂ 83 61, ハ 83 6E, ネ 83 4E).
#include <functional>
#include <string>
#include "RunLoopFixture.h"
#include "commands/string/StringCodes.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// A CSTRING that holds no text gives a null pointer, and std::string cannot be built from null.
// Mapping it to "(null)" lets the tables tell "no text" from an empty text, which compares as "".
std::string Text(const CSTRING& s) { return s.GetString() ? s.GetString() : "(null)"; }

// s0 and s1 hold the texts before the statement; afterwards s0 and the registers are compared.
// An expected text of null is not compared.
struct TextCase {
  const char* name;
  const char* s0;
  const char* s1;
  Statement statement;
  // "stale" here means the statement left the register alone, since Prepare put that text there
  // before the run. Null skips the comparison.
  const char* register_;  // the string register afterwards; "(null)" for no text
  // Null skips this comparison too. A statement that must not change its source gives the text of
  // s0 again, as UpperOfAVariable does.
  const char* variable;   // s0 afterwards
};

class StringCommandTest : public RunLoopTest {
protected:
  // Wraps the one statement in a script of its own and runs it to the end. The case name becomes
  // the file name, so it may hold only characters that a file name allows.
  void RunCase(const char* name, const Statement& statement)
  {
    ScriptWriter w;
    w.Add(statement);
    const std::string file = std::string(name) + ".spt";
    Save(file, w);
    // Holds for the out-of-range cases as well: a negative position or a count past the end must
    // not stop the script.
    EXPECT_EQ(Run(file), COMMAND_END);
  }
  // Call it before RunCase. It sets both the inputs and the result registers, because many
  // statements change s0 in place and the next case would otherwise start from that result.
  void Prepare(const char* s0, const char* s1)
  {
    Str(0) = s0;
    Str(1) = s1;
    // Marker values that no case expects as a real result, so a statement that writes no result is
    // told apart from one that writes an empty text or 0.
    g_ResultQueue.staging.stringValue = "stale";
    g_ResultQueue.staging.intValue = -99;
  }
};

// Positions and counts are in bytes. SubstringAppends takes 4 bytes from byte 2 of "ソ表能abc", which
// are 表能, and adds them to 前. A negative start changes nothing in Substring and Delete but means
// the front in Insert. A negative count gives nothing in Substring but deletes to the end in
// Delete: "abcdef" from 1 with -5 leaves "a".
TEST_F(StringCommandTest, TextStatementsOnShiftJisTexts)
{
  // CMD_STR_BEFORE removes what stands before the occurrence and CMD_STR_AFTER what stands after
  // it; the flag removes the occurrence too. On "a/b/c" with "/", BEFORE gives "/b/c" or "b/c" and
  // AFTER gives "a/" or "a". Removing "ab" from "aabb" leaves "ab", because the joined remains are
  // not searched again. The lowest integer is a case of its own, as its positive value does not
  // fit in 32 bits.
  const TextCase cases[] = {
      // Path parts: a trail byte 5C is no separator.
      {"FileName", "C:\\ソ表\\能.txt", nullptr, Code(CMD_STR_FILE_NAME, {Gs(0)}), "能.txt", nullptr},
      {"FileNameWithoutSeparator", "ソ表能", nullptr, Code(CMD_STR_FILE_NAME, {Gs(0)}), "ソ表能", nullptr},
      {"FolderPart", "C:\\ソ表\\能.txt", nullptr, Code(CMD_STR_FOLDER_PART, {Gs(0)}), "C:\\ソ表", nullptr},
      {"FolderPartWithoutSeparator", "ソ表能", nullptr, Code(CMD_STR_FOLDER_PART, {Gs(0)}), "(null)", nullptr},
      {"Extension", "ソ.d\\表能.txt", nullptr, Code(CMD_STR_EXTENSION, {Gs(0)}), "txt", nullptr},
      {"ExtensionOnlyOfTheLastElement", "ソ.d\\表能", nullptr, Code(CMD_STR_EXTENSION, {Gs(0)}), "(null)", nullptr},
      // Find: from the first whole-character occurrence to the end.
      {"FindFromBackslash", "ソ表能\\x", nullptr, Code(CMD_STR_FIND_FROM, {Gs(0), S("\\")}), "\\x", nullptr},
      {"FindNoBackslashInTrailBytes", "ソ表能", nullptr, Code(CMD_STR_FIND_FROM, {Gs(0), S("\\")}), "(null)", nullptr},
      {"FindDoubleByte", "ソ表能", nullptr, Code(CMD_STR_FIND_FROM, {Gs(0), S("表")}), "表能", nullptr},
      {"FindEmptyText", "ソ表能", nullptr, Code(CMD_STR_FIND_FROM, {Gs(0), S("")}), "(null)", nullptr},
      // Remove every occurrence, left to right, one pass.
      {"RemoveBackslashes", "ソ\\表\\能", nullptr, Code(CMD_STR_REMOVE_ALL, {Gs(0), S("\\")}), "ソ表能", "ソ表能"},
      {"RemoveOnePass", "aabb", nullptr, Code(CMD_STR_REMOVE_ALL, {Gs(0), S("ab")}), "ab", "ab"},
      {"RemoveEmptyText", "ソ表", nullptr, Code(CMD_STR_REMOVE_ALL, {Gs(0), S("")}), "ソ表", "ソ表"},
      // Before and after the first occurrence.
      {"BeforeWithOccurrence", "a/b/c", nullptr, Code(CMD_STR_BEFORE, {Gs(0), S("/"), B(false)}), "/b/c", "/b/c"},
      {"BeforeAfterOccurrence", "a/b/c", nullptr, Code(CMD_STR_BEFORE, {Gs(0), S("/"), B(true)}), "b/c", "b/c"},
      {"AfterWithOccurrence", "a/b/c", nullptr, Code(CMD_STR_AFTER, {Gs(0), S("/"), B(false)}), "a/", "a/"},
      {"AfterWithoutOccurrence", "a/b/c", nullptr, Code(CMD_STR_AFTER, {Gs(0), S("/"), B(true)}), "a", "a"},
      {"BeforeBackslashOfShiftJis", "ソ表\\能", nullptr, Code(CMD_STR_BEFORE, {Gs(0), S("\\"), B(true)}), "能", "能"},
      {"AfterBackslashOfShiftJis", "ソ表\\能", nullptr, Code(CMD_STR_AFTER, {Gs(0), S("\\"), B(true)}), "ソ表", "ソ表"},
      {"BeforeNotFound", "ソ表能", nullptr, Code(CMD_STR_BEFORE, {Gs(0), S("\\"), B(true)}), "ソ表能", "ソ表能"},
      // Cutting, inserting, deleting (byte positions).
      {"SubstringAppends", "前", "ソ表能abc", Code(CMD_STR_SUBSTRING, {Gs(0), Gs(1), I(2), I(4)}), "stale", "前表能"},
      {"SubstringPastTheEnd", "前", "ソ表能", Code(CMD_STR_SUBSTRING, {Gs(0), Gs(1), I(4), I(3)}), "stale", "前"},
      {"SubstringNegativeStart", "前", "ソ表能", Code(CMD_STR_SUBSTRING, {Gs(0), Gs(1), I(-2), I(4)}), "stale", "前"},
      {"SubstringNegativeCount", "前", "ソ表能", Code(CMD_STR_SUBSTRING, {Gs(0), Gs(1), I(0), I(-1)}), "stale", "前"},
      {"SubstringOfItself", "ソ表", nullptr, Code(CMD_STR_SUBSTRING, {Gs(0), Gs(0), I(0), I(4)}), "stale", "ソ表ソ表"},
      {"InsertBefore", "ソ能", nullptr, Code(CMD_STR_INSERT, {Gs(0), S("表"), I(2)}), "stale", "ソ表能"},
      {"InsertPastTheEndAppends", "ソ", nullptr, Code(CMD_STR_INSERT, {Gs(0), S("能"), I(100)}), "stale", "ソ能"},
      {"InsertNegativeAtTheFront", "ソ", nullptr, Code(CMD_STR_INSERT, {Gs(0), S("能"), I(-3)}), "stale", "能ソ"},
      {"InsertEmptyText", "ソ", nullptr, Code(CMD_STR_INSERT, {Gs(0), S(""), I(0)}), "stale", "ソ"},
      {"DeleteToTheEnd", "abcdef", nullptr, Code(CMD_STR_DELETE, {Gs(0), I(2), I(10)}), "stale", "ab"},
      {"DeleteAtTheEnd", "abcdef", nullptr, Code(CMD_STR_DELETE, {Gs(0), I(6), I(1)}), "stale", "abcdef"},
      {"DeleteNegativeStart", "abcdef", nullptr, Code(CMD_STR_DELETE, {Gs(0), I(-1), I(2)}), "stale", "abcdef"},
      {"DeleteNegativeCount", "abcdef", nullptr, Code(CMD_STR_DELETE, {Gs(0), I(1), I(-5)}), "stale", "a"},
      {"DeleteDoubleByte", "ソ表能", nullptr, Code(CMD_STR_DELETE, {Gs(0), I(2), I(2)}), "stale", "ソ能"},
      {"Mid", "ソ表能", nullptr, Code(CMD_STR_MID, {Gs(0), I(2), I(2)}), "表", nullptr},
      {"MidPastTheEnd", "ソ表能", nullptr, Code(CMD_STR_MID, {Gs(0), I(4), I(4)}), "(null)", nullptr},
      {"MidNegative", "ソ表能", nullptr, Code(CMD_STR_MID, {Gs(0), I(-2), I(4)}), "(null)", nullptr},
      // Formatting and full-width digits.
      {"Format", nullptr, nullptr, Code(CMD_STR_FORMAT, {S("%s-%02d"), S("表"), I(3)}), "表-03", nullptr},
      {"WideDigits", nullptr, nullptr, Code(CMD_INT_TO_WIDE_DIGITS, {I(2008)}), "２００８", nullptr},
      {"WideDigitsNegative", nullptr, nullptr, Code(CMD_INT_TO_WIDE_DIGITS, {I(-12)}), "－１２", nullptr},
      {"WideDigitsLowest", nullptr, nullptr, Code(CMD_INT_TO_WIDE_DIGITS, {I(INT32_MIN)}), "－２１４７４８３６４８",
       nullptr},
      {"WideFloatDigits", nullptr, nullptr, Code(CMD_FLOAT_TO_WIDE_DIGITS, {F(1.5f)}), "１．５０００００", nullptr},
      {"WideFloatDigitsLarge", nullptr, nullptr, Code(CMD_FLOAT_TO_WIDE_DIGITS, {F(1.0e20f)}),
       "１０００００００２００４０８７７３４２７２．００００００", nullptr},
      // Case: full-width letters change; double-byte characters whose trail bytes are letters stay.
      {"Upper", nullptr, nullptr, Code(CMD_STR_UPPER, {S("abcｘｙｚハヂソ表能")}), "ABCＸＹＺハヂソ表能", nullptr},
      {"Lower", nullptr, nullptr, Code(CMD_STR_LOWER, {S("ABCＸＹＺアネソ表能")}), "abcｘｙｚアネソ表能", nullptr},
      {"UpperOfAVariable", "ａｂ\\c", nullptr, Code(CMD_STR_UPPER, {Gs(0)}), "ＡＢ\\C", "ａｂ\\c"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.s0, c.s1);
    RunCase(c.name, c.statement);
    // The guard is needed as well as convenient: comparing a std::string with a null char pointer
    // is undefined.
    if (c.register_) {
      EXPECT_EQ(Text(g_ResultQueue.staging.stringValue), c.register_);
    }
    if (c.variable) {
      EXPECT_EQ(Text(Str(0)), c.variable);
    }
  }
}

// s0 holds the text; the int register afterwards.
struct IntCase {
  const char* name;
  const char* s0;
  Statement statement;
  // Must not be -99, the marker of Prepare, or a statement that writes nothing would pass.
  int32_t expected;
};

TEST_F(StringCommandTest, CountsLengthsAndNumbers)
{
  // Occurrences may overlap: "aaaa" holds "aa" at 0, 1 and 2, so 3. The backslash case has six
  // bytes 5C, of which three are trail bytes and do not count. The length is in bytes, so three
  // double-byte characters give 6. Text to int reads "1a" as hexadecimal, 16 + 10 = 26, yet "-42"
  // as decimal.
  const IntCase cases[] = {
      {"CountBackslashes", "ソ\\表\\能\\", Code(CMD_STR_COUNT, {Gs(0), S("\\")}), 3},
      {"CountOverlapping", "aaaa", Code(CMD_STR_COUNT, {Gs(0), S("aa")}), 3},
      {"CountDoubleByte", "表ソ表能表", Code(CMD_STR_COUNT, {Gs(0), S("表")}), 3},
      {"CountEmptyText", "ソ表", Code(CMD_STR_COUNT, {Gs(0), S("")}), 0},
      {"Length", "ソ表能", Code(CMD_STR_LENGTH, {Gs(0)}), 6},
      {"LengthOfNoText", nullptr, Code(CMD_STR_LENGTH, {Gs(0)}), 0},
      {"ToIntDecimal", "-42", Code(CMD_STR_TO_INT, {Gs(0)}), -42},
      {"ToIntHexadecimal", "1a", Code(CMD_STR_TO_INT, {Gs(0)}), 26},
      {"ToIntOfNoText", nullptr, Code(CMD_STR_TO_INT, {Gs(0)}), 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.s0, nullptr);
    RunCase(c.name, c.statement);
    EXPECT_EQ(g_ResultQueue.staging.intValue, c.expected);
  }
  // Kept out of the table because the result arrives in the float register. 2.5 has an exact
  // binary form, so no rounding enters the comparison.
  Prepare("2.5", nullptr);
  RunCase("ToFloat", Code(CMD_STR_TO_FLOAT, {Gs(0)}));
  EXPECT_FLOAT_EQ(g_ResultQueue.staging.floatValue, 2.5f);
}

// Both statements stand in one script, so the second meets the s0 that the first left: "" becomes
// 表 and then 表表. A statement that assigned instead of appending would end with a single 表.
TEST_F(StringCommandTest, SubstringTwiceAppendsTwice)
{
  Prepare("", "ソ表能");
  ScriptWriter w;
  w.Add(Code(CMD_STR_SUBSTRING, {Gs(0), Gs(1), I(2), I(2)}));
  w.Add(Code(CMD_STR_SUBSTRING, {Gs(0), Gs(1), I(2), I(2)}));
  Save("twice.spt", w);
  EXPECT_EQ(Run("twice.spt"), COMMAND_END);
  EXPECT_EQ(Text(Str(0)), "表表");
}

TEST_F(StringCommandTest, CreateFolderTellsWhetherTheFolderIsThere)
{
  TempFolder root("folders");
  // The last byte of ソ is 5C, so a byte-wise search for separators would take the name to end in a
  // backslash.
  const std::string made = root / "表ソ";
  // The folder 無い is never made. The case shows that only the last element of a path is created,
  // not its parents.
  const std::string orphan = root / "無い\\表";
  const struct {
    const char* name;
    std::string path;
    BOOLVALUE expected;
  } cases[] = {
      {"New", made, 1},
      {"AlreadyThere", made, 1},
      {"ParentMissing", orphan, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Neither 0 nor 1, so a statement that writes no answer fails in each case.
    g_ResultQueue.staging.boolValue = 7;
    RunCase(c.name, Code(CMD_CREATE_FOLDER, {S(c.path)}));
    EXPECT_EQ(g_ResultQueue.staging.boolValue, c.expected);
  }
  const DWORD attributes = GetFileAttributesA(made.c_str());
  // Has to stop the test here: INVALID_FILE_ATTRIBUTES has every bit set, so the directory test
  // below would pass for a missing folder.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  // The answer 0 must also be true on the disk, with no part of the path left behind.
  EXPECT_EQ(GetFileAttributesA(orphan.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
