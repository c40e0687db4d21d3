// CWSTRING: the UTF-16 twin of CSTRING, with full-width numbers.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "core/cString.h"

namespace {

TEST(WideString, NumbersBecomeFullWidth)
{
  CWSTRING w;
  EXPECT_STREQ(w = -12, L"－１２");
  EXPECT_STREQ(w = 3.5, L"３．５０００００");
  w += 7;
  EXPECT_STREQ(w.GetString(), L"３．５０００００７");
  w = 0;
  w += -0.5;
  EXPECT_STREQ(w.GetString(), L"０－０．５０００００");
  // 1e300 has 301 digits before the point, and "%f" adds the point and six decimals: 301 + 1 + 6 =
  // 308.
  w = 1e300;
  EXPECT_EQ(w.GetLength(), 308);  // every character of "%f" kept
}

struct FullWidthCase {
  const wchar_t* text;
  int toInt;
  double toDouble;
};

// Reading is all or nothing: a character the reader does not accept makes the result 0 instead of
// ending the number there. So "１ ２" gives 0 and not 1, and ToInt of "３．２５" gives 0 and not 3.
TEST(WideString, FullWidthNumberReading)
{
  const FullWidthCase cases[] = {
      {L"１２３", 123, 0.0},  // no full stop: no double
      {L"123", 0, 0.0},       // ASCII digits are not read
      {L"－１", 0, 0.0},      // nor is a sign
      {L"３．２５", 0, 3.25}, {L"．５", 0, 0.5}, {L"１２．", 0, 12.0}, {L"１ ２", 0, 0.0}, {L"", 0, 0.0},
  };
  for (const FullWidthCase& c : cases) {
    CWSTRING w(c.text);
    EXPECT_EQ(w.ToInt(), c.toInt);
    EXPECT_DOUBLE_EQ(w.ToDouble(), c.toDouble);
    EXPECT_FLOAT_EQ(w.ToFloat(), static_cast<float>(c.toDouble));
  }
  CWSTRING none;
  EXPECT_EQ(none.ToInt(), 0);
  EXPECT_EQ(none.ToDouble(), 0.0);
}

TEST(WideString, ToFullWidthNumberIsBounded)
{
  char full[16] = "";
  EXPECT_STREQ(CWSTRING::ToFullWidthNumber(full, sizeof full, "-1.5e"), "－１．５");  // "e" dropped
  EXPECT_STREQ(CWSTRING::ToFullWidthNumber(full, sizeof full, "2"), "－１．５２");    // appends
  // A full-width digit takes two bytes in Shift-JIS, so five bytes hold two digits and the
  // terminator. The call appends, so after the fill the buffer must first be made an empty string.
  char small[5];
  std::memset(small, 'Z', sizeof small);
  small[0] = 0;
  EXPECT_STREQ(CWSTRING::ToFullWidthNumber(small, sizeof small, "123"), "１２");  // no room for "３"
}

TEST(WideString, ConversionKeepsDoubleByteCharacters)
{
  // How a script string changes case: to wide, MakeUpper, back to Shift-JIS.
  CWSTRING w;
  EXPECT_STREQ(w = "abcソ表アビz", L"abcソ表アビz");
  w.MakeUpper();
  CSTRING s;
  // The checks below must tell case apart, or the text before and after MakeUpper would compare
  // equal and prove nothing.
  s.SetCaseMode(true);
  s = w.GetString();
  EXPECT_TRUE(s == "ABCソ表アビZ");
  w.MakeLower();
  s = w.GetString();
  EXPECT_TRUE(s == "abcソ表アビz");
}

TEST(WideString, NullAssignmentLeavesTheText)
{
  CWSTRING w(L"keep");
  EXPECT_EQ(w = static_cast<const wchar_t*>(nullptr), nullptr);
  EXPECT_EQ(w = static_cast<const char*>(nullptr), nullptr);
  EXPECT_STREQ(w.GetString(), L"keep");
  EXPECT_EQ(w -= static_cast<const wchar_t*>(nullptr), nullptr);
  EXPECT_STREQ(w.GetString(), L"keep");
  CWSTRING none;
  w = none;  // copying a string without text copies that
  EXPECT_EQ(w.GetString(), nullptr);
  EXPECT_STREQ(w = "", L"");
}

struct WidePathCase {
  const wchar_t* text;
  const wchar_t* extension;
  const wchar_t* fileName;
  const wchar_t* directory;
  const wchar_t* root;
  const wchar_t* lastFolder;
};

TEST(WideString, Paths)
{
  // Without a backslash, file name and directory are null, not the whole text. For the last
  // folder, a point anywhere makes the part after the last backslash count as a file and drop out:
  // "C:\\a\\b.txt" gives "a", while "a\\b\\c" has no point and gives "c".
  const WidePathCase cases[] = {
      {L"a\\b\\c", nullptr, L"c", L"a\\b\\", L"a", L"c"},
      {L"C:\\games", nullptr, L"games", L"C:\\", L"C:", L"games"},
      {L"C:\\a\\b.txt", L"txt", L"b.txt", L"C:\\a\\", L"C:", L"a"},
      {L"C:\\a\\b\\", nullptr, L"", L"C:\\a\\b\\", L"C:", L"b"},
      {L"C:\\a.b\\c\\", nullptr, L"", L"C:\\a.b\\c\\", L"C:", L"c"},
      {L"dir.old\\file", nullptr, L"file", L"dir.old\\", L"dir.old",
       nullptr},  // a point: the file part goes, then no "\\" is left
      {L"abc", nullptr, nullptr, nullptr, nullptr, nullptr},
      {L"a.b", L"b", nullptr, nullptr, nullptr, nullptr},
  };
  for (const WidePathCase& c : cases) {
    CWSTRING w(c.text);
    EXPECT_STREQ(w.GetExtension(), c.extension);
    EXPECT_STREQ(w.GetFileName(), c.fileName);
    EXPECT_STREQ(w.GetDirectory(), c.directory);
    EXPECT_STREQ(w.GetRoot(), c.root);
    EXPECT_STREQ(w.GetLastFolderName(), c.lastFolder);
  }
  CWSTRING w(L"pic.png");
  // The match ignores case and accepts an argument that runs on past the extension. SetExtension
  // below replaces "png" by the equally long "bmp", but the longer "jpeg" leaves the text as it
  // is.
  EXPECT_TRUE(w.HasExtension(L"PNGX"));
  w.SetExtension(L"bmp");
  EXPECT_STREQ(w.GetString(), L"pic.bmp");
  w.SetExtension(L"jpeg");
  EXPECT_STREQ(w.GetString(), L"pic.bmp");
}

TEST(WideString, SharedOperations)
{
  CWSTRING w(L"ABCabcabc");
  EXPECT_TRUE(w == L"abcabcabc");
  // Unlike ==, Count, Find and Replace respect case, so "ABC" at the front is no match. The last
  // argument of Find is the number of matches to pass over: the one at 3 is skipped and 6
  // returned.
  EXPECT_EQ(w.Count(L"bc"), 2);
  EXPECT_EQ(w.Find(L"abc", 0, 1), 6);
  w.Replace(L"abc", L"x");
  EXPECT_STREQ(w.GetString(), L"ABCxx");
  w.Insert(L"--", 3);
  EXPECT_STREQ(w.GetString(), L"ABC--xx");
  w -= L"-";
  EXPECT_STREQ(w.GetString(), L"ABCxx");
  EXPECT_STREQ(w.Mid(1, 2), L"BC");
  EXPECT_STREQ(w + L"!", L"ABCxx!");
  w = L"l1\r\nl2\nl3";
  EXPECT_EQ(w.GetLineBreakCount(), 2);
  EXPECT_STREQ(w.GetLine(0), L"l1");
  EXPECT_EQ(w.FindLineContaining(L"3"), 2);
  // The reversal goes character by character, so "\r\n" comes out as "\n\r".
  EXPECT_STREQ(w.Reverse(), L"3l\n2l\n\r1l");
  w.Format("%d-%s", 5, "ソ");
  EXPECT_STREQ(w.GetString(), L"5-ソ");
  CWSTRING none;
  EXPECT_TRUE(none == static_cast<const wchar_t*>(nullptr));
  EXPECT_TRUE(none < L"");
}

}  // namespace
