// CSTRING under code page 932. A null expected text means "no text" (GetString() is null).
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "core/cString.h"

namespace {

// The temporary lives to the end of the full expression, long enough for a check to read a pointer
// returned by one of its methods.
CSTRING Make(const char* text) { return CSTRING(text); }

// "No text" has a null pointer, while the empty text has a real buffer holding the terminator.
// Position 0 of the empty text is therefore a valid pointer and position 1 is not. Both have
// length 0, so the length alone cannot tell them apart.
TEST(String, NullAndEmptyAreDifferent)
{
  CSTRING none;
  EXPECT_EQ(none.GetString(), nullptr);
  EXPECT_EQ(none.GetLength(), 0);
  EXPECT_EQ(none.GetEnd(), nullptr);
  EXPECT_EQ(none.GetPointerAt(0), nullptr);
  CSTRING empty("");
  ASSERT_NE(empty.GetString(), nullptr);
  EXPECT_EQ(empty.GetPointerAt(0), empty.GetString());
  EXPECT_EQ(empty.GetPointerAt(1), nullptr);
  CSTRING fromNull(nullptr);
  EXPECT_EQ(fromNull.GetString(), nullptr);
  CSTRING s("abc");
  EXPECT_EQ(s.GetEnd(), s.GetString() + 3);
  // The cast picks the overload for narrow text; a bare nullptr would fit the wide one equally
  // well and not compile.
  s = static_cast<const char*>(nullptr);
  EXPECT_EQ(s.GetString(), nullptr);
}

// Two operands and the expected results of ==, !=, < and >.
struct NullRuleCase {
  const char* left;
  const char* right;
  bool eq, ne, lt, gt;
};

// A null operand against real text is both less and greater, whichever side it stands on, so these
// operators give no usable sort order while nulls are present. Two nulls are equal. Each row runs
// twice, with a plain pointer and with a CSTRING on the right, because these are separate
// operators.
TEST(String, ComparisonNullRules)
{
  const NullRuleCase cases[] = {
      {nullptr, nullptr, true, false, false, false}, {nullptr, "", false, true, true, true},
      {"", nullptr, false, true, true, true},        {"abc", nullptr, false, true, true, true},
      {"", "", true, false, false, false},           {"", "a", false, true, true, false},
      {"ABC", "abc", true, false, false, false},  // case-insensitive by default
      {"abc", "abd", false, true, true, false},      {"b", "A", false, true, false, true},
      {"ビ", "コ", false, true, false, true},  // "r" and "R" as trail bytes do not fold
      {"アイ", "アイ", true, false, false, false},
  };
  for (const NullRuleCase& c : cases) {
    // A std::string must not be built from a null pointer, so nulls are replaced by a visible word
    // for the trace.
    SCOPED_TRACE(std::string(c.left ? c.left : "(null)") + " / " + (c.right ? c.right : "(null)"));
    CSTRING left(c.left), right(c.right);
    EXPECT_EQ(left == c.right, c.eq);
    EXPECT_EQ(left != c.right, c.ne);
    EXPECT_EQ(left < c.right, c.lt);
    EXPECT_EQ(left > c.right, c.gt);
    EXPECT_EQ(left == right, c.eq);
    EXPECT_EQ(left != right, c.ne);
    EXPECT_EQ(left < right, c.lt);
    EXPECT_EQ(left > right, c.gt);
  }
}

TEST(String, CaseModeSelectsTheComparison)
{
  CSTRING s("ABC");
  EXPECT_TRUE(s == "abc");
  // The arguments are text, position and number of bytes compared. MatchAt follows the case mode
  // just as the operators do.
  EXPECT_TRUE(s.MatchAt("bc", 1, 2));
  s.SetCaseMode(true);
  EXPECT_FALSE(s == "abc");
  EXPECT_TRUE(s == "ABC");
  EXPECT_FALSE(s.MatchAt("bc", 1, 2));
  CSTRING copy(s);
  EXPECT_TRUE(copy.IsCaseSensitive());  // a copy keeps the mode
  s.Clear();
  EXPECT_TRUE(s.IsCaseSensitive());  // clearing keeps it too
  s.SetCaseMode(false);
  EXPECT_FALSE(s.IsCaseSensitive());
}

// A text, its number of line breaks and the breaks + 1 lines it falls into.
struct LineCase {
  const char* text;
  int breaks;
  std::vector<std::string> lines;
};

// LF ends a line, and a CR straight before it is dropped from the line. A CR without LF stays part
// of the text: "x\r\n\r\ny\r" ends in the line "y\r". This differs from the line list, where a
// lone CR ends a line. The empty text has one empty line, but no text at all has none.
TEST(String, Lines)
{
  const LineCase cases[] = {
      {"abc\n", 1, {"abc", ""}},   {"a\r\nb", 1, {"a", "b"}},
      {"a\rb", 0, {"a\rb"}},       {"", 0, {""}},
      {"\n\n", 2, {"", "", ""}},   {"x\r\n\r\ny\r", 2, {"x", "", "y\r"}},
      {"ソ\n表", 1, {"ソ", "表"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.text);
    CSTRING s(c.text);
    ASSERT_EQ(s.GetLineBreakCount(), c.breaks);
    for (int i = 0; i <= c.breaks; ++i) {
      EXPECT_STREQ(s.GetLine(i), c.lines[i].c_str());
      EXPECT_EQ(s.GetLineLength(i), static_cast<int>(c.lines[i].size()));
      ASSERT_NE(s.GetLineStart(i), nullptr);
      // GetLineStart points into the full text, which goes on behind the line, so the comparison
      // needs the length.
      EXPECT_EQ(std::string(s.GetLineStart(i), c.lines[i].size()), c.lines[i]);
    }
    EXPECT_EQ(s.GetLine(c.breaks + 1), nullptr);
    EXPECT_EQ(s.GetLine(-1), nullptr);
    // A length of -1 marks a line that does not exist, as 0 is the proper length of an empty line.
    EXPECT_EQ(s.GetLineLength(c.breaks + 1), -1);
    EXPECT_EQ(s.GetLineStart(c.breaks + 1), nullptr);
  }
  CSTRING none;
  EXPECT_EQ(none.GetLineBreakCount(), 0);
  EXPECT_EQ(none.GetLine(0), nullptr);
  EXPECT_EQ(none.GetLineLength(0), -1);
}

// Each kind of edit is followed by a line query, so an edit that left earlier line results in
// place would fail here. The text runs from "a\nb\nc" to "abc", then "a\nbc", then "bc".
TEST(String, LinesFollowEveryChange)
{
  CSTRING s("a\nb");
  EXPECT_EQ(s.GetLineBreakCount(), 1);
  s += "\nc";
  EXPECT_EQ(s.GetLineBreakCount(), 2);
  EXPECT_STREQ(s.GetLine(2), "c");
  s.Replace("\n", "");
  EXPECT_EQ(s.GetLineBreakCount(), 0);
  EXPECT_STREQ(s.GetLine(0), "abc");
  s.Insert("\n", 1);
  EXPECT_STREQ(s.GetLine(1), "bc");
  s.Delete(0, 2);
  EXPECT_EQ(s.GetLineBreakCount(), 0);
  s.Format("%s\n%s", "x", "y");
  EXPECT_STREQ(s.GetLine(1), "y");
}

TEST(String, CopyLineIsBounded)
{
  CSTRING s("ソソソ\nab");
  char buffer[8];
  // The fill makes a write past the limit visible. With a limit of 4, one byte goes to the
  // terminator, so one two-byte character fits and buffer[4] must still hold 'Z'.
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_STREQ(s.CopyLine(0, buffer, 4), "ソ");  // 3 bytes free: one whole character
  EXPECT_EQ(buffer[4], 'Z');
  EXPECT_STREQ(s.CopyLine(1, buffer, 8), "ab");
  EXPECT_EQ(s.CopyLine(2, buffer, 8), nullptr);
  EXPECT_EQ(s.CopyLine(0, nullptr, 8), nullptr);
}

struct PathAppendCase {
  const char* text;
  const char* element;
  const char* result;
};

// Exactly one separator ends up between text and element, whether both, one or neither brings it.
// With no text the element stands alone and loses its leading separator, but the empty text counts
// as a text and gets one: "" and "file" give "\file".
TEST(String, AppendPath)
{
  const PathAppendCase cases[] = {
      {"C:\\dir\\", "\\file", "C:\\dir\\file"},
      {"C:\\dir", "file", "C:\\dir\\file"},
      {"C:\\dir\\", "file", "C:\\dir\\file"},
      {"C:\\dir", "\\file", "C:\\dir\\file"},
      {nullptr, "\\file", "file"},
      {nullptr, "file", "file"},
      {"", "file", "\\file"},
      {"C:\\ソ", "a", "C:\\ソ\\a"},  // the trail byte of "ソ" is no separator
      {"C:\\表\\", "\\a", "C:\\表\\a"},
      {"C:\\dir", nullptr, "C:\\dir"},
  };
  for (const PathAppendCase& c : cases) {
    SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " + " + (c.element ? c.element : "(null)"));
    CSTRING s(c.text);
    s.AppendPath(c.element);
    EXPECT_STREQ(s.GetString(), c.result);
  }
}

// Shared by two tables. For inserts, arg is the text and a the position, with b unused; for
// deletes, a is the start and b the number of bytes, with arg unused.
struct EditCase {
  const char* text;
  const char* arg;
  int a, b;
  const char* result;
};

// Insert pulls its position into the text: -3 means the front and 10 the end. Delete is stricter
// about the start, and -1 or the end position changes nothing. A count that is negative or too
// large deletes up to the end. Deleting all of "abcd" leaves the empty text, not a null one.
TEST(String, InsertAndDelete)
{
  const EditCase inserts[] = {
      {"abc", "X", 0, 0, "Xabc"},    {"abc", "X", 1, 0, "aXbc"},    {"abc", "X", 3, 0, "abcX"},
      {"abc", "X", 10, 0, "abcX"},   {nullptr, "X", 5, 0, "X"},     {"abc", "", 1, 0, "abc"},
      {"abc", nullptr, 1, 0, "abc"}, {"abc", "XY", -3, 0, "XYabc"},
  };
  for (const EditCase& c : inserts) {
    SCOPED_TRACE(std::string("insert at ") + std::to_string(c.a));
    CSTRING s(c.text);
    s.Insert(c.arg, c.a);
    EXPECT_STREQ(s.GetString(), c.result);
  }
  const EditCase deletes[] = {
      {"abcd", nullptr, 1, 100, "a"},    {"abcd", nullptr, 4, 1, "abcd"}, {"abcd", nullptr, 1, -1, "a"},
      {"abcd", nullptr, -1, 1, "abcd"},  {"abcd", nullptr, 1, 2, "ad"},   {"abcd", nullptr, 0, 4, ""},
      {nullptr, nullptr, 0, 1, nullptr},
  };
  for (const EditCase& c : deletes) {
    SCOPED_TRACE(std::string("delete ") + std::to_string(c.a) + "," + std::to_string(c.b));
    CSTRING s(c.text);
    s.Delete(c.a, c.b);
    EXPECT_STREQ(s.GetString(), c.result);
  }
}

// The number n is how many matches to pass over first, so 0 asks for the first match. Count does
// not use it.
struct SearchCase {
  const char* text;
  const char* sub;
  int start;
  int n;
  int find;   // Find (sub, start, n)
  int count;  // Count (sub, start)
};

// Matches may overlap: "aa" is found in "aaaa" at 0, 1 and 2, which makes a count of 3 and leaves
// n = 3 without a result. After each try the search moves on by one character, not one byte, so
// the second byte of a double-byte character is not taken for a match.
TEST(String, SearchAndCountStepOverDoubleByteCharacters)
{
  const SearchCase cases[] = {
      {"aaaa", "aa", 0, 0, 0, 3},     {"aaaa", "aa", 0, 1, 1, 3},  {"aaaa", "aa", 0, 3, -1, 3},
      {"abcabc", "bc", 2, 0, 4, 1},   {"abc", "c", 3, 0, -1, 0},   {"abc", "c", 4, 0, -1, 0},
      {"abc", "c", 0, -1, -1, 1},     {"abc", "", 0, 0, -1, 0},    {"ソソ", "\\", 0, 0, -1, 0},
      {"ソ\\", "\\", 0, 0, 2, 1},     {"コR", "R", 0, 0, 2, 1},    {"ビコ", "r", 0, 0, -1, 0},
      {"ソ\\x", "\\", 1, 0, 2, 1},  // a start inside "ソ" searches from the next character
      {"表表表", "表表", 0, 1, 2, 2}, {"ABC", "abc", 0, 0, -1, 0},  // search is case-sensitive in every mode
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.sub);
    CSTRING s(c.text);
    EXPECT_EQ(s.Find(c.sub, c.start, c.n), c.find);
    EXPECT_EQ(s.Count(c.sub, c.start), c.count);
    char* p = s.FindPointer(c.sub, c.start, c.n);
    // The pointer form must land on the same position as the index form, with null in place of -1.
    EXPECT_EQ(p, c.find < 0 ? nullptr : s.GetPointerAt(c.find));
  }
  CSTRING none;
  EXPECT_EQ(none.Find("a"), -1);
  EXPECT_EQ(none.Count("a"), 0);
  EXPECT_EQ(CSTRING("a").Find(nullptr), -1);
}

// One removal text checked through two routes: Replace with the new text, and RemoveAll, which the
// minus operators must agree with.
struct ReplaceCase {
  const char* text;
  const char* oldText;
  const char* newText;
  const char* replaced;  // Replace (old, new)
  const char* removed;   // RemoveAll (old)
};

// Unlike Count, replacing goes on behind each match, so "aaa" with "aa" replaced by "b" gives
// "ba". New text is not searched again, or "a" replaced by "bb" could not be told from a repeated
// pass. When nothing is left, Replace ends with null but RemoveAll with the empty text.
TEST(String, ReplaceAndRemoveAllStepOverDoubleByteCharacters)
{
  const ReplaceCase cases[] = {
      {"ab", "ab", "", nullptr, ""},  // an empty result of Replace leaves no text
      {"abc", "ab", "", "c", "c"},
      {"aaa", "aa", "b", "ba", "a"},
      {"aaa", "a", "bb", "bbbbbb", ""},
      {"ソソ", "\\", "/", "ソソ", "ソソ"},
      {"a\\ソ\\b", "\\", "/", "a/ソ/b", "aソb"},
      {"コRコ", "R", "r", "コrコ", "ココ"},
      {"表示表", "表", "X", "X示X", "示"},
      {"abc", "x", "y", "abc", "abc"},
      {"abc", "", "y", "abc", "abc"},
      {"abc", nullptr, "y", "abc", "abc"},
      {"abc", "b", nullptr, "ac", "ac"},
      {nullptr, "a", "b", nullptr, nullptr},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " / " + (c.oldText ? c.oldText : "(null)"));
    CSTRING s(c.text);
    s.Replace(c.oldText, c.newText);
    EXPECT_STREQ(s.GetString(), c.replaced);
    CSTRING r(c.text);
    r.RemoveAll(c.oldText);
    EXPECT_STREQ(r.GetString(), c.removed);
    CSTRING m(c.text);
    m -= c.oldText;
    EXPECT_STREQ(m.GetString(), c.removed);
    CSTRING d(c.text);
    // Without a text the minus operator returns its argument instead of a result, which a later
    // test covers, so rows with a null are left out here.
    if (c.text && c.oldText) {
      EXPECT_STREQ(d - c.oldText, c.removed);  // the scratch form leaves the text alone
      EXPECT_STREQ(d.GetString(), c.text);
    }
  }
}

// Here the operand lies in the very buffer that the call changes or releases. The operand's bytes
// must be taken over before the old buffer goes, or the result would be built from overwritten or
// freed memory.
TEST(String, OperandsMayPointIntoTheStringItself)
{
  CSTRING s("abcdef");
  s = s.GetPointerAt(2);
  EXPECT_STREQ(s.GetString(), "cdef");
  s += s.GetString();
  EXPECT_STREQ(s.GetString(), "cdefcdef");
  // The operand is the tail "cdef", put in at 2: "cd" + "cdef" + "efcdef".
  s.Insert(s.GetPointerAt(4), 2);
  EXPECT_STREQ(s.GetString(), "cdcdefefcdef");
  s.Replace(s.GetString(), "x");
  EXPECT_STREQ(s.GetString(), "x");
  s = "abab";
  s.RemoveAll(s.GetPointerAt(2));
  EXPECT_STREQ(s.GetString(), "");
  s = "ab";
  // Mid leaves its result in the same scratch buffer that the plus operator builds in, so the
  // operator has to read "a" before it writes "ab" there.
  EXPECT_STREQ(s + s.Mid(0, 1), "aba");  // an operand in the scratch itself
  EXPECT_STREQ(s - s.Mid(1, 1), "a");
  EXPECT_STREQ(s + s, "abab");
  // The arguments point to the text that the formatted result replaces, so formatting must be
  // complete before the assignment.
  s.Format("%s-%s", s.GetString(), s.GetString());
  EXPECT_STREQ(s.GetString(), "ab-ab");
}

TEST(String, DerivedTextsLeaveTheTextAlone)
{
  CSTRING s("abcdef");
  EXPECT_STREQ(s + "gh", "abcdefgh");
  EXPECT_STREQ(s.Mid(1, 3), "bcd");
  // A start at the very end is allowed with length 0. From 4 a length of 3 would reach 7, past the
  // end at 6, and gives null rather than a shortened piece.
  EXPECT_STREQ(s.Mid(6, 0), "");
  EXPECT_EQ(s.Mid(4, 3), nullptr);
  EXPECT_EQ(s.Mid(-1, 2), nullptr);
  EXPECT_EQ(s.Mid(1, -2), nullptr);
  EXPECT_STREQ(s.GetString(), "abcdef");

  const char* arg = "x";
  CSTRING none;
  // This compares addresses and not characters: without a text the caller gets back its own
  // pointer, whose lifetime is the caller's affair. A null argument to a real text gives null.
  EXPECT_EQ(none + arg, arg);  // the argument pointer itself
  EXPECT_EQ(none - arg, arg);
  EXPECT_EQ(s + static_cast<const char*>(nullptr), nullptr);
  EXPECT_EQ(none.Mid(0, 0), nullptr);
}

// With the flag set, the marker itself is cut away too.
struct KeepCase {
  const char* text;
  const char* sub;
  bool flag;
  const char* from;   // KeepFrom (sub, flag)
  const char* until;  // KeepUntil (sub, flag)
};

// Both functions use the first marker: "key=value" becomes "=value" or "value" from it, and "key="
// or "key" up to it. A marker that is absent or null leaves the text whole.
TEST(String, KeepFromAndUntil)
{
  const KeepCase cases[] = {
      {"key=value", "=", false, "=value", "key="},
      {"key=value", "=", true, "value", "key"},
      {"key=value", "#", true, "key=value", "key=value"},
      {"ソ\\x", "\\", true, "x", "ソ"},
      {"abc", nullptr, true, "abc", "abc"},
  };
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.text);
    CSTRING a(c.text), b(c.text);
    a.KeepFrom(c.sub, c.flag);
    b.KeepUntil(c.sub, c.flag);
    EXPECT_STREQ(a.GetString(), c.from);
    EXPECT_STREQ(b.GetString(), c.until);
  }
}

// The markers on both sides, the flag that includes them in a removal or drops them from what is
// kept, and both results.
struct BetweenCase {
  const char* text;
  const char* left;
  const char* right;
  bool flag;
  const char* removed;  // RemoveBetween (left, right, flag)
  const char* kept;     // KeepBetween (left, right, flag)
};

// The right marker is looked for behind the left one, so the same quote can serve as both. The
// nearest right marker counts: in "<<a>>b>>" the pair ends after "a". If either marker is missing,
// as in "a(b", neither function changes the text.
TEST(String, Between)
{
  const BetweenCase cases[] = {
      {"a(b)c", "(", ")", false, "a()c", "(b)"},
      {"a(b)c", "(", ")", true, "ac", "b"},
      {"(b)", "(", ")", true, "", "b"},  // markers at the very start count
      {"x\"ab\"y\"z\"", "\"", "\"", true, "xy\"z\"", "ab"},
      {"<<a>>b>>", "<<", ">>", true, "b>>", "a"},
      {"<<a>>", "<<", ">>", false, "<<>>", "<<a>>"},
      {"a(b", "(", ")", true, "a(b", "a(b"},
      {"ソ\\x\\", "\\", "\\", true, "ソ", "x"},
  };
  for (const BetweenCase& c : cases) {
    SCOPED_TRACE(c.text);
    CSTRING a(c.text), b(c.text);
    a.RemoveBetween(c.left, c.right, c.flag);
    b.KeepBetween(c.left, c.right, c.flag);
    EXPECT_STREQ(a.GetString(), c.removed);
    EXPECT_STREQ(b.GetString(), c.kept);
  }
  CSTRING s("<a><b>[c]<d>");
  // The numbers choose the left marker and then the right marker counted behind it, both from 0;
  // the flag includes the markers.
  EXPECT_STREQ(s.GetBetween("<", ">", 0, 0, false), "a");
  EXPECT_STREQ(s.GetBetween("<", ">", 1, 0, true), "<b>");
  // Behind the first "<" the marker ">" follows after a, b and d, and number 2 is the one after d.
  EXPECT_STREQ(s.GetBetween("<", ">", 0, 2, false), "a><b>[c]<d");
  EXPECT_EQ(s.GetBetween("<", ">", 4, 0, false), nullptr);
  EXPECT_EQ(s.GetBetween("[", "<", 0, 5, false), nullptr);
  EXPECT_STREQ(s.GetString(), "<a><b>[c]<d>");
}

// Cutting off exactly the full length leaves the empty text, while asking for more than there is
// drops the text altogether and returns null.
TEST(String, RemoveTail)
{
  CSTRING a("abc");
  EXPECT_EQ(a.RemoveTail(5), nullptr);
  EXPECT_EQ(a.GetString(), nullptr);
  CSTRING b("abc");
  EXPECT_STREQ(b.RemoveTail(3), "");
  CSTRING c("abc");
  EXPECT_STREQ(c.RemoveTail(1), "ab");
}

// The second bytes of some characters are letter codes: ビ ends in the code of "r", ア in that of
// "A" and コ in that of "R". Changing case byte by byte would turn them into other characters.
// Reversing likewise has to keep the two bytes of a character in order.
TEST(String, CaseChangeAndReverseKeepDoubleByteCharacters)
{
  CSTRING s("abcアビ表z");
  EXPECT_STREQ(s.MakeUpper(), "ABCアビ表Z");
  s = "ABCアコ表Z";
  EXPECT_STREQ(s.MakeLower(), "abcアコ表z");
  s = "aソb表";
  EXPECT_STREQ(s.Reverse(), "表bソa");
  s = "abc";
  EXPECT_STREQ(s.Reverse(), "cba");
  CSTRING none;
  EXPECT_EQ(none.MakeUpper(), nullptr);
}

// A text and the parts expected from it; null means the function must return null, which differs
// from an empty part.
struct PathCase {
  const char* text;
  const char* extension;
  const char* fileName;
  const char* directory;
  const char* directoryOfFile;
};

// File name and directory need a separator, so "pic.png" has neither. "dir\" does have a file
// name, the empty one. GetDirectoryOfFile keeps the closing separator and answers just where the
// last element has an extension: "a\表" gives null, though GetDirectory gives "a".
TEST(String, PathsStepOverDoubleByteCharacters)
{
  const PathCase cases[] = {
      {"pic.png", "png", nullptr, nullptr, nullptr},
      {"dir.old\\file", nullptr, "file", "dir.old", nullptr},  // the extension lies after the last "\\"
      {"a\\b.c\\d.e", "e", "d.e", "a\\b.c", "a\\b.c\\"},
      {"ソ.txt", "txt", nullptr, nullptr, nullptr},
      {"表\\x", nullptr, "x", "表", nullptr},
      {"ソ", nullptr, nullptr, nullptr, nullptr},
      {"a\\表", nullptr, "表", "a", nullptr},
      {"C:\\ソフト\\表.bmp", "bmp", "表.bmp", "C:\\ソフト", "C:\\ソフト\\"},
      {"dir\\", nullptr, "", "dir", nullptr},
      {"", nullptr, nullptr, nullptr, nullptr},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.text);
    CSTRING s(c.text);
    EXPECT_STREQ(s.GetExtension(), c.extension);
    EXPECT_STREQ(s.GetFileName(), c.fileName);
    EXPECT_STREQ(s.GetDirectory(), c.directory);
    EXPECT_STREQ(s.GetDirectoryOfFile(), c.directoryOfFile);
  }
  CSTRING none;
  EXPECT_EQ(none.GetExtension(), nullptr);
  EXPECT_EQ(none.GetFileName(), nullptr);
  EXPECT_EQ(none.GetDirectory(), nullptr);
}

struct FolderCase {
  const char* text;
  const char* folder;
};

// A last element without an extension is taken as a folder, so "C:\a\b" gives "b". With an
// extension it is taken as a file, and the folder before it is returned. Without a separator there
// is no folder and the result is null.
TEST(String, LastFolderName)
{
  const FolderCase cases[] = {
      {"games", nullptr},
      {"C:\\games", "games"},
      {"C:\\file.txt", "C:\\file.txt"},  // one "\\" and a file: the whole text
      {"C:\\", "C:\\"},
      {"C:\\a\\b", "b"},
      {"C:\\a\\b\\", "b"},
      {"C:\\a\\b\\c.txt", "b"},
      {"C:\\ソ\\表\\", "表"},
      {"C:\\表\\x.bmp", "表"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(Make(c.text).GetLastFolderName(), c.folder);
  }
}

struct ExtensionCase {
  const char* text;
  const char* ext;
  const char* set;  // after SetExtension (ext)
  bool has;         // HasExtension (ext)
};

// In these rows the extension changes just where old and new have the same number of bytes: "png"
// gives way to "bmp", but "jpeg" does not. HasExtension compares the first three bytes, so
// "pngfile" passes for "PNGX".
TEST(String, SetAndHasExtension)
{
  const ExtensionCase cases[] = {
      {"pic.png", "bmp", "pic.bmp", false},
      {"pic.jpeg", "bmp", "pic.jpeg", false},
      {"pic", "bmp", "pic", false},
      {"a.pngfile", "PNGX", "a.pngfile", true},  // three bytes compared, case folded
      {"a.PnG", "png", "a.png", true},
      {"dir.old\\file", "xxxxxxxx", "dir.old\\file", false},
      {"表.ソ", "表", "表.表", false},
      {"a.png", nullptr, "a.png", false},
  };
  for (const ExtensionCase& c : cases) {
    SCOPED_TRACE(c.text);
    CSTRING s(c.text);
    // This comes before SetExtension, which would change the text being asked about.
    EXPECT_EQ(s.HasExtension(c.ext), c.has);
    s.SetExtension(c.ext);
    EXPECT_STREQ(s.GetString(), c.set);
  }
}

// A text with the expected tests and conversions; NAN in the last column switches the
// floating-point checks off for that row.
struct NumberCase {
  const char* text;
  bool isDecimal;
  bool isHex;
  int toInt;
  double toDouble;  // NAN: left to the run-time library's atof
};

TEST(String, NumberConversions)
{
  const NumberCase cases[] = {
      {"12", true, false, 12, 12.0},    {"0x1F", false, true, 31, NAN},
      {" 0X1f ", false, true, 31, NAN},                                 // the default mode matches an upper-case X
      {"-5", true, false, -5, -5.0},    {"1F", false, false, 31, 1.0},  // not decimal: read as hexadecimal
      {"", true, false, 0, 0.0},        {" 7\t", true, false, 7, 7.0},
      {"2.5", true, false, 2, 2.5},     {"1e3", false, false, 0x1e3, 1000.0},
      {"0xG", false, false, 0, 0.0},    {"ア1", false, false, 1, 0.0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    CSTRING s(c.text);
    EXPECT_EQ(s.IsDecimal(), c.isDecimal);
    EXPECT_EQ(s.IsHex(), c.isHex);
    EXPECT_EQ(s.ToInt(), c.toInt);
    if (!std::isnan(c.toDouble)) {
      EXPECT_DOUBLE_EQ(s.ToDouble(), c.toDouble);
      EXPECT_FLOAT_EQ(s.ToFloat(), static_cast<float>(c.toDouble));
    }
  }
  CSTRING none;
  EXPECT_FALSE(none.IsDecimal());
  EXPECT_FALSE(none.IsHex());
  EXPECT_EQ(none.ToInt(), 0);
  EXPECT_EQ(none.ToDouble(), 0.0);
  // In the case-sensitive mode the upper-case X no longer fits the prefix, though the default mode
  // accepts the same text above.
  CSTRING strict(" 0X1f ");
  strict.SetCaseMode(true);
  EXPECT_FALSE(strict.IsHex());
}

TEST(String, NumbersAndFormatting)
{
  CSTRING s;
  EXPECT_STREQ(s = 12, "12");
  EXPECT_STREQ(s = -7, "-7");
  EXPECT_STREQ(s = 3.5, "3.500000");
  // Adding a number appends its digits and does no arithmetic: "3.500000" and 5 give "3.5000005".
  s += 5;
  EXPECT_STREQ(s.GetString(), "3.5000005");
  s += 0.25;
  EXPECT_STREQ(s.GetString(), "3.50000050.250000");
  s = 1e300;
  // 1e300 has 301 digits before the point, and the point with six decimals adds 7. For -1e308 it
  // is one sign, 309 digits and 7, or 317, so the conversion needs room far beyond that of
  // ordinary numbers.
  EXPECT_EQ(s.GetLength(), 308);
  EXPECT_STREQ(s.GetPointerAt(301), ".000000");
  s = -1e308;
  EXPECT_EQ(s.GetString()[0], '-');
  EXPECT_EQ(s.GetLength(), 317);

  EXPECT_STREQ(s.Format("%s-%d-%.2f", "ソ", 3, 1.5), "ソ-3-1.50");
  // A null format changes nothing and returns the present text.
  EXPECT_STREQ(s.Format(nullptr), "ソ-3-1.50");
  // The letters leave room for one more byte besides the terminator, and the last character needs
  // two. It is dropped whole, so the result does not end in half a character.
  const std::string big = std::string(TEXTUTIL_FORMAT_SIZE - 2, 'a') + "表";
  s.Format("%s", big.c_str());
  EXPECT_EQ(s.GetLength(), TEXTUTIL_FORMAT_SIZE - 2);  // cut before the character that does not fit
  s.Format("%f", 1e300);
  EXPECT_EQ(s.GetLength(), 308);
}

TEST(String, WideAssignment)
{
  CSTRING s("keep");
  // A null wide pointer returns null but keeps the text, unlike a null narrow pointer, which
  // removes it.
  EXPECT_EQ(s = static_cast<const wchar_t*>(nullptr), nullptr);
  EXPECT_STREQ(s.GetString(), "keep");
  EXPECT_STREQ(s = L"ソ表abc", "ソ表abc");
  EXPECT_STREQ(s = L"", "");
}

// The plain character search serves as the reference for the fast one over each pair of text and
// word. The pairs include repeated beginnings such as "aab" in a row of "a", words that equal a
// trail byte, and a lone lead byte. Equal pointers mean the same match, or no match in both.
TEST(String, FindFastAgreesWithTheCharacterSearch)
{
  const char* haystacks[] = {"xxabcxx", "abababc", "コRビrソ\\表\\", "aaaaaaaaab", "ソソソ\\", "", "ABCabc"};
  const char* needles[] = {"abc", "ab", "R", "r", "\\", "aab", "表\\", "ソ\\", "c", "b", "\x83"};
  for (const char* h : haystacks)
    for (const char* n : needles) {
      SCOPED_TRACE(std::string(h) + " / " + n);
      CSTRING sensitive;
      sensitive.SetCaseMode(true);
      EXPECT_EQ(sensitive.FindFast(h, n), FindSubText(h, n));
    }
  CSTRING s;  // case-insensitive
  const char* h = "xxABCxx";
  EXPECT_EQ(s.FindFast(h, "abc"), h + 2);
  // The second byte of ビ is the code of "r", so neither "R" nor "r" may match inside it. In the
  // longer text below, the two characters take 4 bytes and the real "R" follows them.
  EXPECT_EQ(s.FindFast("ビ", "R"), nullptr);
  EXPECT_EQ(s.FindFast("ビ", "r"), nullptr);
  const char* k = "ビコR";
  EXPECT_EQ(s.FindFast(k, "r"), k + 4);
  s.SetCaseMode(true);
  EXPECT_EQ(s.FindFast(h, "abc"), nullptr);
  EXPECT_EQ(s.FindFast(nullptr, "a"), nullptr);
  EXPECT_EQ(s.FindFast("a", ""), nullptr);
}

TEST(String, FindLineContainingAndMatchAt)
{
  CSTRING s("ab\ncd\nef");
  EXPECT_EQ(s.FindLineContaining("cd"), 1);
  EXPECT_EQ(s.FindLineContaining("ef"), 2);
  // The search stays within one line, so text that runs across a line break is not found.
  EXPECT_EQ(s.FindLineContaining("d\ne"), -1);
  EXPECT_EQ(s.FindLineContaining("zz"), -1);
  EXPECT_EQ(CSTRING().FindLineContaining("a"), -1);
  EXPECT_TRUE(s.MatchAt("CD", 3, 2));
  // Position 7 plus 2 bytes reaches 9, but the text has 8. A comparison of 0 bytes counts as no
  // match, not as a trivial one.
  EXPECT_FALSE(s.MatchAt("ef", 7, 2));  // passes the end
  EXPECT_FALSE(s.MatchAt("ab", 0, 0));
  EXPECT_TRUE(s.MatchAt("ef", 6, 2));
}

// The second argument limits the bytes taken. Zero means the whole text and not nothing, and a
// limit beyond the end, such as 9 for "ij", takes what is there.
TEST(String, AppendBounded)
{
  CSTRING s("ab");
  EXPECT_STREQ(s.Append("cdef", 2), "abcd");
  EXPECT_STREQ(s.Append("gh", 0), "abcdgh");
  EXPECT_STREQ(s.Append("ij", 9), "abcdghij");
  EXPECT_STREQ(s.Append(nullptr, 1), "abcdghij");
  CSTRING none;
  EXPECT_STREQ(none.Append("x"), "x");
  CSTRING grow;
  // A thousand small additions force the buffer to grow again and again; a wrong size or copy
  // would show in the length of 2000 bytes or in the counts.
  for (int i = 0; i < 1000; ++i) grow += "ソ";
  EXPECT_EQ(grow.GetLength(), 2000);
  EXPECT_EQ(grow.Count("ソ"), 1000);
  EXPECT_EQ(grow.Count("\\"), 0);
}

TEST(String, CopyAndMove)
{
  CSTRING a("text");
  CSTRING b(a);
  b += "!";
  EXPECT_STREQ(a.GetString(), "text");
  EXPECT_STREQ(b.GetString(), "text!");
  CSTRING c(std::move(b));
  EXPECT_STREQ(c.GetString(), "text!");
  // A moved-from string is left with no text, and this class promises that state, so reading it
  // here is allowed.
  EXPECT_EQ(b.GetString(), nullptr);
  CSTRING d;
  d = c;
  EXPECT_STREQ(d.GetString(), "text!");
  d = CSTRING();
  EXPECT_EQ(d.GetString(), nullptr);
  d = std::move(c);
  EXPECT_STREQ(d.GetString(), "text!");
  EXPECT_EQ(c.GetString(), nullptr);
  // Assigning a string to itself must not release the text before it has been copied.
  d = d;
  EXPECT_STREQ(d.GetString(), "text!");
}

TEST(String, FoldersOfTheSystem)
{
  char expected[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, expected);
  CSTRING s;
  EXPECT_STREQ(s.LoadCurrentDirectory(), expected);
  ASSERT_NE(s.LoadModuleFileName(nullptr), nullptr);
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  EXPECT_STREQ(s.GetFileName(), std::strrchr(module, '\\') + 1);
  ASSERT_NE(s.LoadWindowsDirectory(), nullptr);
  EXPECT_GT(s.GetLength(), 2);

  CSTRING temp;
  ASSERT_NE(temp.LoadTempPath(), nullptr);
  EXPECT_EQ(temp.GetString()[temp.GetLength() - 1], '\\');
  temp.AppendPath("halvo_string_test_ソ");
  // A folder left by an interrupted run would make the creation below fail, so it is removed
  // first; the result does not matter when there is none.
  RemoveDirectoryA(temp.GetString());
  EXPECT_TRUE(temp.CreateDirectory());
  EXPECT_FALSE(temp.CreateDirectory());  // already there
  // The current directory belongs to the whole process, so it is saved here and set back below.
  // That has to happen before the folder is removed, because Windows does not remove a directory
  // that is some process's current one.
  CSTRING here;
  here.LoadCurrentDirectory();
  EXPECT_TRUE(temp.SetCurrentDirectory());
  CSTRING now;
  now.LoadCurrentDirectory();
  EXPECT_STREQ(now.GetLastFolderName(), "halvo_string_test_ソ");
  EXPECT_TRUE(here.SetCurrentDirectory());
  EXPECT_TRUE(RemoveDirectoryA(temp.GetString()));
  EXPECT_FALSE(CSTRING().SetCurrentDirectory());
  EXPECT_FALSE(CSTRING().CreateDirectory());
}

TEST(String, MissingResourceStringLeavesTheText)
{
  CSTRING s("keep");
  // Failure shows in the null result alone, since the old text stays; a caller that looks at the
  // text would not notice it.
  EXPECT_EQ(s.LoadResourceString(65000, GetModuleHandleA(nullptr)), nullptr);
  EXPECT_STREQ(s.GetString(), "keep");
}

}  // namespace
