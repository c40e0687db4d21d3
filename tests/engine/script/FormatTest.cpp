#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "script/Format.h"

namespace {

typedef FORMATVALUE V;

struct Case {
  const char* text;
  std::vector<V> values;
  const char* expected;
};

TEST(Format, TextsWithConversions)
{
  const Case cases[] = {
      {"Score %d", {V::Int(120)}, "Score 120"},
      {"%s-%02d.dat", {V::Text("save"), V::Int(3)}, "save-03.dat"},
      {"100%% done", {V::Int(5)}, "100% done"},  // the conversion ends at the d of done
      {"rate %%", {V::Int(5)}, "rate %%"},       // no letter after it: kept as it stands
      {"%x|%u|%d", {V::Int(255), V::Int(-1), V::Int(-7)}, "ff|4294967295|-7"},
      {"%5.2f|%-4d|%+d", {V::Float(3.14159), V::Int(7), V::Int(7)}, " 3.14|7   |+7"},
      {"[%6s][%-6s][%.2s]", {V::Text("ab"), V::Text("ab"), V::Text("abcd")}, "[    ab][ab    ][ab]"},
      {"%c!", {V::Text("xyz")}, "x!"},
      {"%ld %lld %hd", {V::Int(1), V::Int(2), V::Int(3)}, "1 2 3"},  // length modifiers dropped
      {"%n%d", {V::Int(4)}, "%n4"},                                  // n is no conversion: kept as text
      {"%*d", {V::Int(4)}, "%*d"},                                   // nor is a star width
      {"%p %d", {V::Int(9)}, "%p 9"},
      {"%d", {V::Float(2.9f)}, "2"},  // a number converts to the letter's kind
      {"%.1f", {V::Int(2)}, "2.0"},
      {"<%s>", {V::Int(2)}, "<>"},  // a text conversion without a text gives nothing
      {"<%d>", {V::Text("t")}, "<>"},
      {"no conversion", {}, "no conversion"},
      {"%s", {V::Text("%d%n%s")}, "%d%n%s"},  // values are never formats
  };
  for (const Case& c : cases) {
    CSTRING out;
    EXPECT_TRUE(FormatText(out, c.text, c.values.data(), static_cast<int>(c.values.size()))) << c.text;
    EXPECT_STREQ(out.GetString() ? out.GetString() : "", c.expected) << c.text;
  }
}

TEST(Format, ShiftJisTextsAreCutBetweenCharacters)
{
  CSTRING out;
  const V v[] = {V::Text("日本語"), V::Text("日本")};
  ASSERT_TRUE(FormatText(out, "%.3s|%c", v, 2));
  EXPECT_STREQ(out.GetString(), "日|日");
}

TEST(Format, MissingValueFails)
{
  CSTRING out;
  const V one[] = {V::Int(1)};
  EXPECT_FALSE(FormatText(out, "%d and %d", one, 1));
  EXPECT_FALSE(FormatText(out, "%d", nullptr, 0));
  CSTRING plain;
  EXPECT_TRUE(FormatText(plain, "no values", nullptr, 0));
  EXPECT_STREQ(plain.GetString(), "no values");
}

TEST(Format, WidthPrecisionAndOutputAreBounded)
{
  CSTRING out;
  const V v[] = {V::Int(1), V::Float(1.0), V::Text("x")};
  ASSERT_TRUE(FormatText(out, "%999999999d|%.999999999f|%99999s", v, 3));
  const std::string s = out.GetString();
  const size_t bar1 = s.find('|');
  ASSERT_NE(bar1, std::string::npos);
  EXPECT_EQ(bar1, static_cast<size_t>(kFormatFieldLimit));
  const size_t bar2 = s.find('|', bar1 + 1);
  EXPECT_EQ(bar2 - bar1 - 1, static_cast<size_t>(kFormatFieldLimit) + 2);  // "1." and the digits
  EXPECT_EQ(s.size() - bar2 - 1, static_cast<size_t>(kFormatFieldLimit));

  // One piece never yields more than the limit, even with a long fixed text in front.
  std::string longText(6000, 'a');
  longText += "%s";
  CSTRING big;
  const V t[] = {V::Text("tail")};
  ASSERT_TRUE(FormatText(big, longText.c_str(), t, 1));
  EXPECT_EQ(big.GetLength(), kFormatPieceLimit);
}

}  // namespace
