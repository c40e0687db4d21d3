// What an edit of a variable row writes, kind by kind, and what it refuses.
#include <gtest/gtest.h>
#include <string>
#include "debugger/VariableInfo.h"

namespace {

// One edit: a typed text, the display mode it is committed in and the outcome. The loop sets the
// value to 11 before each commit, so a refused edit expects 11 again.
struct EditCase {
  const char* text;
  bool hex;
  bool accepted;
  double expected;  // the value after the edit (unchanged when refused)
};

}  // namespace

TEST(VariableInfoCommit, IntRows)
{
  // An empty text counts as 0 and a fraction is cut off, so 1.9 gives 1. The 0x prefix is accepted
  // only with the hex flag. With the flag set, "12" still gives 12 and not 18, so digits without
  // the prefix are read as decimal.
  const EditCase cases[] = {
      {"42", false, true, 42},        {"", false, true, 0},      {"1.9", false, true, 1},
      {"-3", false, true, -3},        {"abc", false, false, 11}, {"0x10", false, false, 11},
      {"0x0000002a", true, true, 42}, {"0x2g", true, false, 11}, {"12", true, true, 12},
  };
  for (const EditCase& c : cases) {
    int32_t value = 11;
    VARIABLE_INFO row;
    row.kind = VARIABLE_INFO::INT;
    row.intRef = &value;
    EXPECT_EQ(row.Commit(c.text, c.hex), c.accepted) << c.text;
    EXPECT_EQ(value, static_cast<int32_t>(c.expected)) << c.text;
  }
  // The hexadecimal display shows the row's own text, which the edit takes back.
  int32_t value = 44100;
  // The kind is left unset here, so these checks also rely on a new row being an INT row.
  VARIABLE_INFO row;
  row.intRef = &value;
  EXPECT_STREQ(row.GetValueText(true), "0x0000ac44");
  EXPECT_TRUE(row.Commit("0x0000ac44", true));
  EXPECT_EQ(value, 44100);
}

TEST(VariableInfoCommit, BoolFloatAndStringRows)
{
  // Numbers above zero store 1, while zero and negative numbers store 0. Each value starts at 7,
  // which no accepted edit can produce, so a refused text is visible as an untouched 7.
  const struct {
    const char* text;
    bool accepted;
    int expected;
  } bools[] = {{"2", true, 1},    {"-1", true, 0},    {"0", true, 0},   {"TRUE", true, 1},
               {"True", true, 1}, {"FALSE", true, 0}, {"yes", false, 7}};
  for (const auto& c : bools) {
    BOOLVALUE value = 7;
    VARIABLE_INFO row;
    row.kind = VARIABLE_INFO::BOOL;
    row.boolRef = &value;
    EXPECT_EQ(row.Commit(c.text, false), c.accepted) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
  }
  float f = 1.0f;
  VARIABLE_INFO floatRow;
  floatRow.kind = VARIABLE_INFO::FLOAT;
  floatRow.floatRef = &f;
  EXPECT_TRUE(floatRow.Commit("2.5", false));
  EXPECT_FLOAT_EQ(f, 2.5f);
  EXPECT_FALSE(floatRow.Commit("x", false));
  EXPECT_FLOAT_EQ(f, 2.5f);
  EXPECT_STREQ(floatRow.GetValueText(false), "2.500000");

  CSTRING s("old");
  VARIABLE_INFO stringRow;
  stringRow.kind = VARIABLE_INFO::STRING;
  stringRow.stringRef = &s;
  EXPECT_TRUE(stringRow.Commit("新しい", false));
  EXPECT_STREQ(s.GetString(), "新しい");
  // Unlike a refused edit, an empty text is a valid new string and replaces the old one.
  EXPECT_TRUE(stringRow.Commit("", false));
  EXPECT_STREQ(s.GetString(), "");

  // A row without a reference of its own kind writes nothing.
  VARIABLE_INFO empty;
  empty.kind = VARIABLE_INFO::INT;
  EXPECT_FALSE(empty.Commit("1", false));
  VARIABLE_INFO readOnly;
  int32_t value = 3;
  readOnly.intRef = &value;
  // The reference is valid and the text is a number, so only this flag can cause the refusal.
  readOnly.readOnly = true;
  EXPECT_FALSE(readOnly.Commit("1", false));
  EXPECT_EQ(value, 3);
  EXPECT_STREQ(readOnly.GetTypeName(), "int");
  // An unknown kind must give an empty string; EXPECT_STREQ would fail on a null pointer.
  readOnly.kind = 99;
  EXPECT_STREQ(readOnly.GetTypeName(), "");
}
