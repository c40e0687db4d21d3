// Shift-JIS helpers under code page 932: "ソ" and "表" end in the byte of "\\", "コ" and "ビ" in
// those of "R" and "r", "ア" in that of "A".
#include <gtest/gtest.h>
#include <mbctype.h>
#include <windows.h>
#include <cstring>
#include <string>
#include <thread>
#include "core/cTextUtil.h"
#include "FoldNames.h"

namespace {

TEST(TextUtil, SourceLiteralsAreShiftJis)
{
  ASSERT_EQ(GetACP(), 932u);
  EXPECT_EQ(std::string("ソ"), "\x83\x5C");
  EXPECT_EQ(std::string("表"), "\x95\x5C");
  EXPECT_EQ(std::string("コ"), "\x83\x52");
  EXPECT_EQ(std::string("ビ"), "\x83\x72");
  EXPECT_EQ(std::string("ア"), "\x83\x41");
}

TEST(TextUtil, DoubleByteTestAgreesWithTheRuntimeForEveryPair)
{
  _setmbcp(932);
  int wrong = 0;
  for (int lead = 1; lead < 256; ++lead)
    for (int trail = 1; trail < 256; ++trail) {
      const char pair[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
      const bool crt = _ismbblead(lead) && _ismbbtrail(trail);
      if (IsDoubleByteChar(pair) != crt) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_FALSE(IsDoubleByteChar(nullptr));
  EXPECT_FALSE(IsDoubleByteChar("\x83"));  // a lead byte before the terminator stands alone
}

struct PathCase {
  const char* path;
  const char* fileName;
  const char* directory;
  const char* extension;
};

TEST(TextUtil, PathSplittingStepsOverDoubleByteCharacters)
{
  const PathCase cases[] = {
      {"dir\\file", "file", "dir\\", nullptr},
      {"file", "file", "", nullptr},
      {"a\\b\\c.txt", "c.txt", "a\\b\\", "txt"},
      {"a.b.c", "a.b.c", "", "b.c"},
      {"ソ", "ソ", "", nullptr},
      {"ソフト\\x.bmp", "x.bmp", "ソフト\\", "bmp"},
      {"表\\a", "a", "表\\", nullptr},
      {"a\\表", "表", "a\\", nullptr},
      {"表.表", "表.表", "", "表"},
      {"dir.old\\file", "file", "dir.old\\", nullptr},
      {"", "", "", nullptr},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(FindFileName(c.path), c.fileName);
    EXPECT_STREQ(GetDirectoryPart(c.path), c.directory);
    EXPECT_STREQ(GetExtensionPart(c.path), c.extension);
  }
  EXPECT_EQ(FindFileName(nullptr), nullptr);
  EXPECT_EQ(GetDirectoryPart(nullptr), nullptr);
  EXPECT_EQ(GetExtensionPart(nullptr), nullptr);
}

TEST(TextUtil, LongPathsAreCutAtAWholeCharacter)
{
  // 257 ASCII bytes, then "ソ" across the 259-byte limit.
  const std::string path = std::string(258, 'a') + "ソ\\x";
  char dst[TEXTUTIL_PATH_SIZE + 8];
  std::memset(dst, 'Z', sizeof dst);
  EXPECT_FALSE(CopyPath(dst, path.c_str()));
  EXPECT_EQ(std::strlen(dst), 258u);
  EXPECT_EQ(dst[TEXTUTIL_PATH_SIZE], 'Z');  // nothing written past the 260 bytes
  EXPECT_TRUE(CopyPath(dst, "c:\\ソ"));
  EXPECT_STREQ(dst, "c:\\ソ");
  EXPECT_EQ(std::strlen(GetDirectoryPart(path.c_str())), 0u);  // the cut left no "\\"
}

struct HexCase {
  const char* text;
  int value;
};

TEST(TextUtil, ParseHex)
{
  const HexCase cases[] = {
      {"0x1F", 31}, {"1F", 31},       {"0X1F", 31}, {"-5", 5},   {"1 2", 18},  {"123456789", 0x23456789},
      {"", 0},      {"FFFFFFFF", -1}, {"0x", 0},    {"ff", 255}, {"アB", 0xB},  // the trail byte of "ア" is no digit
      {"ビc", 0xC},
  };
  for (const HexCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseHex(c.text), c.value);
  }
  EXPECT_EQ(ParseHex(nullptr), 0);
  EXPECT_EQ(HexDigitValue('A'), 10);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('g'), 'g' - '0');  // as it always was: no error value
}

TEST(TextUtil, ParseFullWidthHex)
{
  EXPECT_EQ(ParseFullWidthHex(L"０ｘ１Ｆ"), 31);
  EXPECT_EQ(ParseFullWidthHex(L"ｆｆ"), 255);
  EXPECT_EQ(ParseFullWidthHex(L"１２"), 0x12);
  EXPECT_EQ(ParseFullWidthHex(L"１2"), 1);  // ASCII digits do not count
  EXPECT_EQ(ParseFullWidthHex(nullptr), 0);
  EXPECT_EQ(FullWidthHexDigitValue(L'Ｃ'), 12);
  EXPECT_EQ(FullWidthHexDigitValue(L'ｇ'), -1);
}

TEST(TextUtil, Formatting)
{
  EXPECT_STREQ(FormatHex32(255), "0x000000ff");
  EXPECT_STREQ(FormatHex32(-1), "0xffffffff");
  EXPECT_STREQ(FormatStatic("%d-%s", 12, "ソ"), "12-ソ");
  EXPECT_EQ(FormatStatic(nullptr), nullptr);

  const std::string huge = FormatStatic("%f", 1e300);
  EXPECT_GT(huge.size(), 300u);
  EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");

  // 4094 bytes and then "ソ": the cut keeps 4094 bytes, not a lone lead byte.
  const std::string text = std::string(TEXTUTIL_FORMAT_SIZE - 2, 'a') + "ソ";
  const char* cut = FormatStatic("%s", text.c_str());
  EXPECT_EQ(std::strlen(cut), static_cast<size_t>(TEXTUTIL_FORMAT_SIZE - 2));
  const std::string text2 = std::string(TEXTUTIL_FORMAT_SIZE * 2, 'b');
  EXPECT_EQ(std::strlen(FormatStatic("%s", text2.c_str())), static_cast<size_t>(TEXTUTIL_FORMAT_SIZE - 1));
}

TEST(TextUtil, StaticBuffersArePerThread)
{
  const char* mine = FormatStatic("script %d", 1);
  const char* dir = GetDirectoryPart("a\\b\\c");
  const wchar_t* wide = ToWideStatic("ソ");
  std::thread other([] {
    FormatStatic("ui %d", 2);
    GetDirectoryPart("x\\y");
    ToWideStatic("表");
  });
  other.join();
  EXPECT_STREQ(mine, "script 1");
  EXPECT_STREQ(dir, "a\\b\\");
  EXPECT_STREQ(wide, L"ソ");
}

TEST(TextUtil, CodePageConversion)
{
  EXPECT_STREQ(ToWideStatic("ソ表abc"), L"ソ表abc");
  EXPECT_STREQ(ToNarrowStatic(L"ソ表abc"), "ソ表abc");
  EXPECT_EQ(ToWideStatic(nullptr), nullptr);
  EXPECT_EQ(ToNarrowStatic(nullptr), nullptr);

  char narrow[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(ToNarrow(narrow, L"ソソソ", 4), 3);  // one whole character and the terminator
  EXPECT_STREQ(narrow, "ソ");
  EXPECT_EQ(ToNarrow(narrow, L"ab", 4), 3);
  EXPECT_STREQ(narrow, "ab");
  wchar_t wide[2];
  EXPECT_EQ(ToWide(wide, "abc", 2), 2);
  EXPECT_STREQ(wide, L"a");
  EXPECT_EQ(ToWide(wide, nullptr, 2), 0);
  EXPECT_STREQ(wide, L"");

  const std::wstring longText(400, L'表');
  const char* cut = ToNarrowStatic(longText.c_str());
  EXPECT_EQ(std::strlen(cut), 258u);  // 129 whole characters
}

struct CompareCase {
  const char* a;
  const char* b;
  int sign;  // of CompareNoCase
};

TEST(TextUtil, CaseInsensitiveComparisonNeverFoldsTrailBytes)
{
  const CompareCase cases[] = {
      {"ABC", "abc", 0}, {"ビ", "コ", 1}, {"コ", "ビ", -1},    {"ソa", "ソA", 0}, {"a", "b", -1},
      {"", "", 0},       {"ab", "a", 1},  {"アビ", "アビ", 0}, {"_", "A", -1},  // ordered as lower-case letters: "_" < "a"
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int r = CompareNoCase(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
  EXPECT_GT(CompareNoCaseN("ビx", "コx", 2), 0);
  EXPECT_EQ(CompareNoCaseN("abcX", "ABCy", 3), 0);
}

// The one rule of every name lookup, compared and lower-cased (the script list keys by the
// lower-cased name): each asked name equals exactly the stored name the table gives.
TEST(TextUtil, NamesWithLetterTrailBytesEqualOnlyThemselves)
{
  for (const halvotest::FOLDLOOKUP& c : halvotest::kFoldLookups) {
    std::string asked = c.asked;
    LowerAscii(&asked[0]);
    for (int i = 0; i < static_cast<int>(std::size(halvotest::kFoldNames)); ++i) {
      const char* stored = halvotest::kFoldNames[i];
      SCOPED_TRACE(std::string(c.asked) + " / " + stored);
      std::string lowered = stored;
      LowerAscii(&lowered[0]);
      EXPECT_EQ(CompareNoCase(c.asked, stored) == 0, i == c.found);
      EXPECT_EQ(asked == lowered, i == c.found);
    }
  }
}

TEST(TextUtil, SearchMatchesWholeCharactersOnly)
{
  const char* text = "コRソ\\";
  EXPECT_EQ(FindSubText(text, "R"), text + 2);
  EXPECT_EQ(FindSubText(text, "\\"), text + 5);
  EXPECT_EQ(FindSubText("ソ", "\\"), nullptr);
  EXPECT_EQ(FindSubText("ビ", "r"), nullptr);
  EXPECT_EQ(FindSubText("ソ", "\x83"), nullptr);     // half a character
  EXPECT_NE(FindSubText("x\x83", "\x83"), nullptr);  // a lone lead byte at the end is its own character
}

TEST(TextUtil, CaseChangeKeepsDoubleByteCharacters)
{
  char upper[] = "abcアビ表z";
  EXPECT_STREQ(UpperAscii(upper), "ABCアビ表Z");
  char lower[] = "ABCアコ表Z";
  EXPECT_STREQ(LowerAscii(lower), "abcアコ表z");
}

}  // namespace
