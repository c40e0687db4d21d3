// The message-text layout through a recording font: line breaking, placement and ruby.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "RecordingFont.h"
#include "graphics/font/cFontRenderer.h"
#include "graphics/font/cHyphenation.h"

using fonttest::AddText;
using fonttest::RECORDINGFONT;

namespace {

// The rule lists the text system fills.
void FillRules(CFONTRENDERER& r)
{
  // SetCharacter's second argument is true for a double-byte character and false for a single-byte
  // one. The closing quotes "’" and "”" and the full-width space go into both lists, so they open
  // an indent and are also kept from starting a line.
  for (const char* c : {"「", "『", "（", "【", "’", "”", "　"}) {
    CHYPHNATION rule;
    rule.SetCharacter(c, true);
    r.m_IndentOpeners.AddTail(rule);
  }
  for (const char* c : {"」", "』", "）", "】", "。", "、", "，", "！", "？", "’", "”", "　"}) {
    CHYPHNATION rule;
    rule.SetCharacter(c, true);
    r.m_NoLineStart.AddTail(rule);
  }
}

// The characters after layout, and their line numbers as digits.
std::string Text(CFONTRENDERER& r)
{
  std::string s;
  for (const CFONTOPERATOR& op : r.GetList()) s += op.m_Character;
  return s;
}
std::string Lines(CFONTRENDERER& r)
{
  std::string s;
  // One digit for each character, not each byte, so the string runs parallel to the list. It holds
  // line numbers up to 9; a longer layout would give other characters.
  for (const CFONTOPERATOR& op : r.GetList()) s += static_cast<char>('0' + op.m_Line);
  return s;
}

TEST(Hyphenation, WholeCharactersMatch)
{
  CHYPHNATIONLIST list;
  CHYPHNATION rule;
  rule.SetCharacter("、", true);
  list.AddTail(rule);
  // The same rule object is refilled after it was added. Both characters match below, so the list
  // must keep its own copy of each rule.
  rule.SetCharacter("!", false);
  list.AddTail(rule);
  EXPECT_TRUE(list.Contains("、"));
  EXPECT_TRUE(list.Contains("!"));
  EXPECT_FALSE(list.Contains(""));      // an empty character matches no rule
  EXPECT_FALSE(list.Contains("\x81"));  // the lead byte of "、" alone
  EXPECT_FALSE(list.Contains("。"));
  EXPECT_FALSE(list.Contains(nullptr));
  list.Clear();
  EXPECT_FALSE(list.Contains("、"));
}

// set runs on a renderer whose rule lists are already filled, before the text is added. lines has
// one digit for each character of laidOut, and a newline carries the number of the line it opens:
// "あ\nい" gives "011".
struct BreakCase {
  const char* name;
  std::function<void(CFONTRENDERER&)> set;
  const char* text;
  const char* laidOut;  // the text after layout, indents included
  const char* lines;
};

class Breaking : public testing::TestWithParam<BreakCase> {};

TEST_P(Breaking, GivesLineNumbers)
{
  const BreakCase& c = GetParam();
  // At height 24 a double-byte character uses 24 of a width limit and a single-byte one 12. By
  // count they use two columns and one.
  RECORDINGFONT font(24);
  CFONTRENDERER r;
  // The lists are filled for every row, so whether the rules act depends on m_Indent and
  // m_LineStartRules alone.
  FillRules(r);
  c.set(r);
  AddText(r, c.text, &font);
  r.Layout();
  EXPECT_EQ(Text(r), c.laidOut);
  EXPECT_EQ(Lines(r), c.lines);
  // Laying out again changes nothing.
  r.Layout();
  // After the first pass the list holds the indents it inserted. If the second pass kept them as
  // text and added its own, the text would grow and the breaks would move.
  EXPECT_EQ(Text(r), c.laidOut);
  EXPECT_EQ(Lines(r), c.lines);
}

// The limit is captured by value, because the returned lambda runs long after this call has ended.
// Neither rule flag is set here, so rows that use it see plain breaking.
auto byCount = [](int columns) {
  return [columns](CFONTRENDERER& r) {
    r.m_BreakByCount = true;
    r.m_MaximumColumns = columns;
  };
};
auto byCountRules = [](int columns) {
  return [columns](CFONTRENDERER& r) {
    r.m_BreakByCount = true;
    r.m_MaximumColumns = columns;
    r.m_Indent = true;
    r.m_LineStartRules = true;
  };
};
auto byWidth = [](int width) {
  return [width](CFONTRENDERER& r) {
    r.m_BreakByWidth = true;
    r.m_MaximumWidth = width;
  };
};

INSTANTIATE_TEST_SUITE_P(
    Layout, Breaking,
    testing::Values(
        // "、" stays at the end of the full line; continuation lines are indented.
        BreakCase{"CountRulesIndent", byCountRules(8), "「あいうえおか、きくけ", "「あいう　えおか、　きくけ",
                  "0000111112222"},
        BreakCase{"CountWithoutRulesMovesTheComma",
                  [](CFONTRENDERER& r) {
                    byCount(8)(r);
                    r.m_Indent = true;
                  },
                  "「あいうえおか、きくけ", "「あいう　えおか　、きく　け", "00001111222233"},
        BreakCase{"CountNoIndentWithoutOpener", byCountRules(8), "あいうえおか", "あいうえおか", "000011"},
        BreakCase{"CountSingleBytes", byCount(4), "abcdef", "abcdef", "000011"},
        BreakCase{"CountTab", byCount(4), "a\tb", "a\tb", "001"},
        BreakCase{"CountNewline", byCount(8), "あ\nい", "あ\nい", "011"},
        // A newline when the line is full: the line breaks, then the newline breaks again.
        BreakCase{"CountNewlineAtFullLine", byCount(4), "あい\nう", "あい\nう", "0022"},
        BreakCase{"CountIgnoredNewline",
                  [](CFONTRENDERER& r) {
                    byCount(4)(r);
                    r.m_IgnoreNewlines = true;
                  },
                  "あい\nう", "あい\nう", "0011"},
        // A limit below the indent's width still gives every character a line of its own.
        BreakCase{"CountLimitBelowIndent", byCountRules(1), "「あい", "「　あ　い", "01122"},
        BreakCase{"WidthDoubleBytes", byWidth(60), "あいうえ", "あいうえ", "0001"},
        BreakCase{"WidthSingleBytesAreHalf", byWidth(60), "abcdefg", "abcdefg", "0000011"},
        BreakCase{"WidthTab", byWidth(72), "\tあい", "\tあい", "001"},
        BreakCase{"CountLimitZero", byCount(0), "あい", "あい", "01"},
        BreakCase{"WidthGapCounts",
                  [](CFONTRENDERER& r) {
                    // Two cells of 24 + 6 use up the 60, so "う" starts a new line. Without the gap
                    // it would start at 48 and stay.
                    byWidth(60)(r);
                    r.m_Gap.x = 6;  // 30 a cell
                  },
                  "あいう", "あいう", "001"},
        BreakCase{"WidthVerticalTakesTheYGap",
                  [](CFONTRENDERER& r) {
                    byWidth(60)(r);
                    r.m_Vertical = true;
                    r.m_Gap.x = 6;
                  },
                  "あいう", "あいう", "000"},
        BreakCase{"NewlinesOnly", [](CFONTRENDERER&) {}, "あ\nい\n\nう", "あ\nい\n\nう", "011233"},
        BreakCase{"NewlinesIgnored", [](CFONTRENDERER& r) { r.m_IgnoreNewlines = true; }, "あ\nい", "あ\nい", "000"}),
    [](const testing::TestParamInfo<BreakCase>& row) { return std::string(row.param.name); });

// Positions of the characters that have a cell.
struct PLACED {
  std::string c;
  float x, y;
};
std::vector<PLACED> Placed(CFONTRENDERER& r)
{
  // Newlines are left out because they have no cell. Anything else in the list is kept, ruby
  // included, in list order and not in reading order.
  std::vector<PLACED> out;
  for (const CFONTOPERATOR& op : r.GetList())
    if (!op.IsNewline()) out.push_back({op.m_Character, op.m_Position.x, op.m_Position.y});
  return out;
}
void ExpectPlaced(CFONTRENDERER& r, const std::vector<PLACED>& expected)
{
  const std::vector<PLACED> got = Placed(r);
  // The assertion keeps the loop from indexing past the shorter vector. It ends this helper only;
  // the calling test goes on.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].c, expected[i].c) << i;
    EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << i;
  }
}

// expected lists the characters in list order and leaves out the newline before "う".
struct PlaceCase {
  const char* name;
  std::function<void(CFONTRENDERER&)> set;
  std::vector<PLACED> expected;
};

class Placement : public testing::TestWithParam<PlaceCase> {};

// "あ" in 24 pixels and "い" in 32 on the first line, "う" in 24 on the second.
TEST_P(Placement, PutsCharactersInCells)
{
  const PlaceCase& c = GetParam();
  // Two sizes make the line's cell, 32, larger than the first character. Otherwise centring,
  // aligning and uniform advance would all give the plain positions.
  RECORDINGFONT small(24), large(32);
  CFONTRENDERER r;
  c.set(r);
  AddText(r, "あ", &small);
  AddText(r, "い", &large);
  AddText(r, "\nう", &small);
  r.Layout();
  ExpectPlaced(r, c.expected);
  // Positions must be worked out from the origin again. Adding to those of the first pass would
  // shift everything in the rows with an origin.
  r.Layout();
  ExpectPlaced(r, c.expected);
}

// The largest character sets the line's height, so "う" is at y 32. In that line "あ" has 32 - 24 =
// 8 pixels to spare: centring moves it by 4 in both directions, aligning to the bottom or right by
// the full 8. These leave the advance at 24, so "い" stays at x 24; only the uniform advance moves
// it to 32. "う" fills its own line's cell and never shifts.
INSTANTIATE_TEST_SUITE_P(
    Layout, Placement,
    testing::Values(PlaceCase{"Plain", [](CFONTRENDERER&) {}, {{"あ", 0, 0}, {"い", 24, 0}, {"う", 0, 32}}},
                    PlaceCase{"OriginAndGap",
                              [](CFONTRENDERER& r) {
                                // "い" is at 10 + 24 + 2 = 36 and "う" at 20 + 32 + 3 = 55: the x
                                // gap goes between characters, the y gap between lines.
                                r.m_Origin = {10, 20};
                                r.m_Gap = {2, 3};
                              },
                              {{"あ", 10, 20}, {"い", 36, 20}, {"う", 10, 55}}},
                    PlaceCase{"CentreInLine",
                              [](CFONTRENDERER& r) { r.m_CentreInLine = true; },
                              {{"あ", 4, 4}, {"い", 24, 0}, {"う", 0, 32}}},
                    PlaceCase{"AlignBottom",
                              [](CFONTRENDERER& r) { r.m_AlignBottom = true; },
                              {{"あ", 0, 8}, {"い", 24, 0}, {"う", 0, 32}}},
                    PlaceCase{"AlignRight",
                              [](CFONTRENDERER& r) { r.m_AlignRight = true; },
                              {{"あ", 8, 0}, {"い", 24, 0}, {"う", 0, 32}}},
                    PlaceCase{"UniformAdvance",
                              [](CFONTRENDERER& r) { r.m_UniformAdvance = true; },
                              {{"あ", 0, 0}, {"い", 32, 0}, {"う", 0, 32}}},
                    // Running maximum from the first character: 24, then 32.
                    PlaceCase{"CentreLines",
                              [](CFONTRENDERER& r) {
                                // The origin is the middle of each line. The first line is 24 + 32
                                // = 56 long and starts at 100 - 28 = 72; the second is 24 long and
                                // starts at 100 - 12 = 88.
                                r.m_CentreLines = true;
                                r.m_Origin = {100, 0};
                              },
                              {{"あ", 72, 0}, {"い", 96, 0}, {"う", 88, 32}}},
                    PlaceCase{"Vertical",
                              [](CFONTRENDERER& r) {
                                // The gaps keep their axes while the text turns: "い" is at y 24 +
                                // 1 = 25, and the next column at x 32 + 4 = 36.
                                r.m_Vertical = true;
                                r.m_Gap = {4, 1};
                              },
                              {{"あ", 0, 0}, {"い", 0, 25}, {"う", 36, 0}}},
                    PlaceCase{"VerticalRightToLeft",
                              [](CFONTRENDERER& r) {
                                // Columns step left by the width of the column before: 600 - 32 =
                                // 568. The characters still run downwards, "い" at 10 + 24 = 34.
                                r.m_Vertical = true;
                                r.m_RightToLeft = true;
                                r.m_Origin = {600, 10};
                              },
                              {{"あ", 600, 10}, {"い", 600, 34}, {"う", 568, 10}}},
                    PlaceCase{"VerticalCentred",
                              [](CFONTRENDERER& r) {
                                // The centring moves to the y axis: the first column starts at 100
                                // - 28 = 72, the second at 100 - 12 = 88. The columns themselves
                                // are not centred and stay at x 0 and 32.
                                r.m_Vertical = true;
                                r.m_CentreLines = true;
                                r.m_Origin = {0, 100};
                              },
                              {{"あ", 0, 72}, {"い", 0, 96}, {"う", 32, 88}}}),
    [](const testing::TestParamInfo<PlaceCase>& row) { return std::string(row.param.name); });

TEST(Layout, SingleBytesTakeSquareCellsAndAFontlessCharacterKeepsTheLastSize)
{
  RECORDINGFONT font(24);
  CFONTRENDERER r;
  AddText(r, "ab", &font);
  // With no font to ask, "c" takes the 24 of the character before it, which puts "d" at 72. Here
  // single bytes advance by a whole cell, though they use only half of one against a width limit.
  AddText(r, "c", nullptr);
  AddText(r, "d", &font);
  r.Layout();
  ExpectPlaced(r, {{"a", 0, 0}, {"b", 24, 0}, {"c", 48, 0}, {"d", 72, 0}});
  // Alone on its line it still fills the line's cell.
  CFONTRENDERER alone;
  // Both alignments are on so that a wrong size would show as an offset. "c" takes over 24 from
  // the line above, has nothing to spare in its cell and stays at (0, 24).
  alone.m_AlignBottom = alone.m_AlignRight = true;
  AddText(alone, "a", &font);
  AddText(alone, "\nc", nullptr);
  alone.Layout();
  ExpectPlaced(alone, {{"a", 0, 0}, {"c", 0, 24}});
}

TEST(Layout, EmptyLinesKeepTheirRoom)
{
  RECORDINGFONT font(24);
  CFONTRENDERER r;
  AddText(r, "あ\n\nい", &font);
  r.Layout();
  ExpectPlaced(r, {{"あ", 0, 0}, {"い", 0, 48}});
}

TEST(Layout, RubyIsCentredOverItsBase)
{
  RECORDINGFONT base(24), ruby(12);
  CFONTRENDERER r;
  r.m_Origin = {100, 50};
  AddText(r, "漢字列", &base);
  // The 3 marks the text as ruby over the three characters before it. The base is 72 wide and the
  // ruby 24, so it starts at 100 + (72 - 24) / 2 = 124, and its own height above the base at 50 -
  // 12 = 38. It takes no room in the line: "で" follows the base at 100 + 72 = 172.
  AddText(r, "かな", &ruby, 3);
  AddText(r, "で", &base);
  r.Layout();
  ExpectPlaced(r,
               {{"漢", 100, 50}, {"字", 124, 50}, {"列", 148, 50}, {"か", 124, 38}, {"な", 136, 38}, {"で", 172, 50}});
}

TEST(Layout, RubyInVerticalTextStandsBesideItsBase)
{
  RECORDINGFONT base(24), ruby(12);
  CFONTRENDERER r;
  r.m_Vertical = true;
  r.m_Origin = {100, 50};
  AddText(r, "漢字列", &base);
  // The centring runs along y, 50 + (72 - 24) / 2 = 74, and the ruby stands to the right of the
  // column at 100 + 24 = 124.
  AddText(r, "かな", &ruby, 3);
  r.Layout();
  ExpectPlaced(r, {{"漢", 100, 50}, {"字", 100, 74}, {"列", 100, 98}, {"か", 124, 74}, {"な", 124, 86}});
}

// The base breaks after its first character: the ruby follows it onto the next line.
TEST(Layout, RubyFollowsItsBaseOntoTheNextLine)
{
  RECORDINGFONT base(24), ruby(12);
  CFONTRENDERER r;
  r.m_BreakByCount = true;
  r.m_MaximumColumns = 4;
  AddText(r, "あい", &base);
  AddText(r, "う", &base);
  AddText(r, "かな", &ruby, 2);
  r.Layout();
  // Only the base's line numbers are checked here; where the ruby went is read from the positions
  // below.
  EXPECT_EQ(Lines(r).substr(0, 3), "001");
  // The base "いう" is 48 long and the ruby 24, so the ruby starts 12 into "い", at 24 + 12 = 36. "な"
  // lies 24 into the base, where "う" begins, and so lands above "う" at x 0 on the second line.
  ExpectPlaced(r, {{"あ", 0, 0}, {"い", 24, 0}, {"う", 0, 24}, {"か", 36, 0 - 12}, {"な", 0, 24 - 12}});
}

// After a font change a second layout is what a first layout with the new font gives.
TEST(Layout, SecondLayoutAfterAFontChangeMatchesAFreshOne)
{
  auto build = [](CFONTRENDERER& r, RECORDINGFONT& font) {
    FillRules(r);
    r.m_BreakByWidth = true;
    r.m_MaximumWidth = 200;
    r.m_Indent = true;
    r.m_LineStartRules = true;
    // Seventeen double-byte characters, 408 pixels at height 24 and 544 at 32, so both sizes need
    // several lines of 200 and get indents.
    AddText(r, "「あいうえおかきくけこさしすせそ」", &font);
  };
  RECORDINGFONT font(24), fresh(32);
  CFONTRENDERER changed, once;
  build(changed, font);
  build(once, fresh);
  changed.Layout();
  // The list now holds indents placed for 24-pixel cells. The next layout must drop them and ask
  // the font for its height again, or text and lines would differ from the fresh renderer's.
  font.SetHeight(32);
  changed.Layout();
  once.Layout();
  EXPECT_EQ(Text(changed), Text(once));
  EXPECT_EQ(Lines(changed), Lines(once));
  const std::vector<PLACED> a = Placed(changed), b = Placed(once);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Compared exactly, without a float tolerance: both renderers should do the same sums from the
    // same start.
    EXPECT_EQ(a[i].x, b[i].x) << i;
    EXPECT_EQ(a[i].y, b[i].y) << i;
  }
}

TEST(Layout, PreloadsEveryGlyphWithItsFontOrTheLastOne)
{
  RECORDINGFONT font(24);
  CFONTRENDERER r;
  AddText(r, "あ", &font);
  AddText(r, "い", nullptr);
  // This marks "い", which has no font of its own, so its smooth flag must reach the font of the
  // character before it.
  r.GetList().back().m_Smooth = true;
  r.Layout();
  EXPECT_EQ(font.preloads, (std::vector<std::string>{"あ-", "い+"}));
  // Each layout preloads again and the record only grows, so it is emptied to see the second pass
  // alone.
  font.preloads.clear();
  r.m_OverrideSmooth = true;
  r.m_SmoothValue = false;
  r.Layout();
  EXPECT_EQ(font.preloads, (std::vector<std::string>{"あ-", "い-"}));
}

TEST(Layout, ResetKeepsTheRuleLists)
{
  CFONTRENDERER r;
  FillRules(r);
  // Settings of different kinds are moved off their defaults, so the checks below show that Reset
  // restores them and empties the text.
  r.m_TabColumns = 8;
  r.m_Animate = true;
  r.m_MainAlpha = 0.5f;
  RECORDINGFONT font(24);
  AddText(r, "あ", &font);
  r.Reset();
  EXPECT_EQ(r.GetCount(), 0);
  EXPECT_EQ(r.m_TabColumns, 4);
  EXPECT_FALSE(r.m_Animate);
  EXPECT_EQ(r.m_MainAlpha, 1.0f);
  // The counts are those FillRules added, 7 and 12.
  EXPECT_EQ(r.m_IndentOpeners.GetCount(), 7);
  EXPECT_EQ(r.m_NoLineStart.GetCount(), 12);
}

}  // namespace
