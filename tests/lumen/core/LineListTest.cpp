/*
 * Checks the narrow and wide line lists, and the file and word-list functions of the string
 * classes, against real files and packs in temporary folders. Lists are filled by hand or loaded,
 * then read back through Lines() so that a whole list compares at once. Packs are built from the
 * same bytes as the plain files, so both sources must load alike. The steps of a test share one
 * list and its cursor, so moving a step changes the indexes expected after it.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "GameWriter.h"
#include "core/cLineList.h"
#include "system/cPack.h"

using namespace halvotest;

namespace {

// A list that holds nothing may report a count of -1 as well as 0; the loop runs for neither, so
// both come back as an empty vector.
std::vector<std::string> Lines(CLINELIST& l)
{
  std::vector<std::string> out;
  for (int i = 0; i < l.GetCount(); ++i) out.push_back(l.GetLine(i));
  return out;
}

TEST(LineList, InsertPlacesAndCounts)
{
  CLINELIST l;
  // The count of -1 means that not even the sentinels exist yet. The first insert creates them,
  // which is why the count goes from -1 straight to 1.
  EXPECT_EQ(l.GetCount(), -1);
  EXPECT_EQ(l.Insert("b", -2), 0);
  EXPECT_EQ(l.GetCount(), 1);
  l.Insert("a", -1);
  // A new line goes behind the index given: "c" at 1 lands behind "b", and -1 puts a line in
  // front. An index past the end, such as 99, appends.
  l.Insert("c", 1);
  l.Insert("d", 99);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(l.GetLine(4), nullptr);
  l.Remove(4);
  EXPECT_EQ(l.GetCount(), 4);
  EXPECT_TRUE(l.SetLine("B", 1));
  EXPECT_FALSE(l.SetLine("x", 4));

  // The cursor follows its line and not its number. It stands on "c" at index 2, and a line
  // inserted in front moves that same line to index 3.
  ASSERT_TRUE(l.MoveTo(2));
  l.Insert("front", -1);
  EXPECT_STREQ(l.GetCurrentLine(), "c") << "the cursor stays on its line";
  EXPECT_EQ(l.GetCursorIndex(), 3);
  l.Remove(0);
  EXPECT_EQ(l.GetCursorIndex(), 0) << "after a removal the cursor is on the first line";
  EXPECT_STREQ(l.GetCurrentLine(), "a");
  // Index -1 is accepted here, unlike the 4 refused above. The check covers the result alone;
  // which line changed is not looked at.
  EXPECT_TRUE(l.SetLine("A", -1));

  l.MoveLast();
  EXPECT_STREQ(l.GetCurrentLine(), "d");
  l.MoveNext();
  EXPECT_TRUE(l.IsAtEnd());
  l.MoveNext();
  EXPECT_TRUE(l.IsAtEnd()) << "the cursor never leaves the sentinels";
  EXPECT_EQ(l.GetCurrentLine(), nullptr);
  l.MoveToHead();
  l.MovePrev();
  EXPECT_TRUE(l.IsAtBegin());
  EXPECT_FALSE(l.MoveTo(4));
  // Three lines are left after this, and the loop takes them from the front. Removing the last
  // line gives a count of 0, while Clear goes back to -1, so code that tests for an empty list
  // must allow for both.
  l.Remove(1);
  while (l.GetCount() > 0) l.Remove(0);
  EXPECT_EQ(l.GetCount(), 0) << "the sentinels stay";
  l.Clear();
  EXPECT_EQ(l.GetCount(), -1);
}

TEST(LineList, FindFollowsTheCaseModeAndContainingDoesNot)
{
  CLINELIST l;
  for (const char* s : {"abc", "xABCx", "ABC", "abc"}) l.Append(s);
  // Find compares whole lines and folds case here, so "abc" at 0 matches. FindContaining looks
  // inside lines and heeds case, so its first hit is "xABCx" at 1.
  EXPECT_EQ(l.Find("ABC", -1), 0);
  EXPECT_EQ(l.FindContaining("ABC", -1), 1);
  l.MoveTo(1);
  EXPECT_EQ(l.Find("abc", 1), 3) << "the second match from the cursor";
  EXPECT_EQ(l.GetCursorIndex(), 1) << "searching keeps the cursor";
  l.SetCaseMode(true);
  EXPECT_EQ(l.Find("ABC", -1), 2);
  EXPECT_EQ(l.FindContaining(nullptr, -1), -1);
  l.Clear();
  l.Append("abc");
  EXPECT_EQ(l.Find("ABC", -1), 0) << "Clear restores the case-insensitive mode";
}

// One file content and the lines it must load as; the text in what names the case when a check
// fails.
struct Split {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

// A line end closes the line before it and opens no new one, so a final CR LF adds no empty line.
// In "a\r\r\nb" the first CR closes "a" and the CR LF closes an empty line, which gives three
// lines.
TEST(LineList, FilesSplitAtEveryLineEnd)
{
  TempFolder dir("lines");
  const Split cases[] = {
      {"CR LF, no final end", "a\r\nb", {"a", "b"}}, {"CR LF, final end", "a\r\nb\r\n", {"a", "b"}},
      {"LF alone", "a\n\nb", {"a", "", "b"}},        {"lone CR ends the line", "a\rb\r", {"a", "b"}},
      {"CR then CR LF", "a\r\r\nb", {"a", "", "b"}}, {"Shift-JIS text", "表示\r\nソフト", {"表示", "ソフト"}},
  };
  for (const Split& c : cases) {
    std::string path = dir / "t.txt";
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    CLINELIST l;
    ASSERT_TRUE(l.LoadFromFile(path.c_str())) << c.what;
    EXPECT_EQ(Lines(l), c.lines) << c.what;
  }
}

TEST(LineList, RoundTripsThroughFilesAndPackMembers)
{
  TempFolder dir("lines2");
  CLINELIST l;
  for (const char* s : {"first", "", "日本語の行", "last"}) l.Append(s);
  std::string path = dir / "list.txt";
  ASSERT_TRUE(l.SaveToFile(path.c_str()));
  // Saving puts CR LF behind each line, the last one included. The empty second line therefore
  // shows as two line ends in a row.
  EXPECT_EQ(ReadFileBytes(path), "first\r\n\r\n日本語の行\r\nlast\r\n");
  std::string pack = dir / "text.pak";
  ASSERT_TRUE(
      PackWriter().Add("plain.txt", ReadFileBytes(path)).AddCompressed("z.txt", ReadFileBytes(path)).Save(pack));
  // The second name differs in case from the stored "z.txt", so the lookup must fold case, and the
  // compressed member must yield the same lines as the plain one.
  for (const char* member : {"plain.txt", "Z.TXT"}) {
    CLINELIST back;
    ASSERT_TRUE(back.LoadFromFile(member, pack.c_str())) << member;
    EXPECT_EQ(Lines(back), Lines(l)) << member;
  }

  CLINELIST kept;
  kept.Append("old");
  EXPECT_FALSE(kept.LoadFromFile("none.txt", pack.c_str()));
  EXPECT_EQ(Lines(kept), std::vector<std::string>{"old"}) << "a failed load keeps the list";

  // The open reader keeps the file from being replaced. It has to be closed before the bytes are
  // read back to show that the old content survived.
  CFILEREADER holder;
  ASSERT_TRUE(holder.Open(path.c_str()));
  EXPECT_FALSE(kept.SaveToFile(path.c_str())) << "a refused save is reported";
  holder.Close();
  EXPECT_EQ(ReadFileBytes(path), "first\r\n\r\n日本語の行\r\nlast\r\n");
}

TEST(WideLineList, ConvertsLinesBothWays)
{
  TempFolder dir("wlines");
  std::string path = dir / "w.txt";
  ASSERT_TRUE(WriteFileBytes(path, "表示\r\nabc\n"));
  CWLINELIST l;
  ASSERT_TRUE(l.LoadFromFile(path.c_str()));
  ASSERT_EQ(l.GetCount(), 2);
  EXPECT_STREQ(l.GetLine(0), L"\u8868\u793a");
  EXPECT_EQ(l.Find(L"ABC", -1), 1);
  l.Append(L"\u30bd");
  ASSERT_TRUE(l.SaveToFile(path.c_str()));
  // The second line was loaded with a lone LF but is written with CR LF: the kind of line end is
  // not remembered.
  EXPECT_EQ(ReadFileBytes(path), "表示\r\nabc\r\nソ\r\n");
}

TEST(StringFile, WholeFilesLoadAndSave)
{
  TempFolder dir("sfile");
  std::string path = dir / "s.txt";
  const std::string text = "line one\r\n二行目";
  CSTRING s(text.c_str());
  ASSERT_TRUE(s.SaveToFile(path.c_str()));
  EXPECT_EQ(ReadFileBytes(path), text);
  std::string pack = dir / "s.pak";
  ASSERT_TRUE(PackWriter().AddCompressed("s.txt", text).Save(pack));

  CSTRING back;
  ASSERT_TRUE(back.LoadFromFile(path.c_str()));
  EXPECT_STREQ(back.GetString(), text.c_str());
  EXPECT_EQ(back.GetLineBreakCount(), 1);
  ASSERT_TRUE(back.LoadFromFile("S.TXT", pack.c_str()));
  EXPECT_STREQ(back.GetString(), text.c_str());
  EXPECT_FALSE(back.LoadFromFile("missing", pack.c_str()));
  // This differs from the line list above, which keeps its old lines when a load fails.
  EXPECT_EQ(back.GetString(), nullptr) << "no text after a failed load";
  EXPECT_FALSE(back.SaveToFile(path.c_str())) << "nothing to save";

  CWSTRING wide;
  ASSERT_TRUE(wide.LoadFromFile("s.txt", pack.c_str()));
  EXPECT_STREQ(wide.GetString(), L"line one\r\n\u4e8c\u884c\u76ee");
  ASSERT_TRUE(wide.SaveToFile(path.c_str()));
  EXPECT_EQ(ReadFileBytes(path), text);
  ASSERT_TRUE(WriteFileBytes(path, ""));
  ASSERT_TRUE(wide.LoadFromFile(path.c_str()));
  EXPECT_STREQ(wide.GetString(), L"") << "an empty file is the empty text";

  // A zero byte ends the text: the length and everything measured on it stop there.
  ASSERT_TRUE(WriteFileBytes(path, std::string("ab\r\ncd\0ef\r\ngh", 13)));
  // The length 13 is passed because a string built from the bare literal would stop at the zero
  // byte. The loaded text is "ab\r\ncd", so its length is 6, and the second CR LF behind the zero
  // is not counted.
  ASSERT_TRUE(back.LoadFromFile(path.c_str()));
  EXPECT_EQ(back.GetLength(), 6);
  EXPECT_EQ(back.GetLineBreakCount(), 1);
  back += "!";
  EXPECT_STREQ(back.GetString(), "ab\r\ncd!");
}

TEST(StringFile, WordListsMatchWholeLinesAtCharacterStarts)
{
  CLINELIST words;
  for (const char* w : {"ab", "abc", "x", ""}) words.Append(w);
  CSTRING s("zzabcx");
  // At position 2 both "ab" (index 0) and "abc" (index 1) fit, so the search direction decides.
  // The empty word at index 3 matches nowhere, not even at the end of the text, position 6.
  EXPECT_EQ(s.MatchWordList(words, 2, false), 0);
  EXPECT_EQ(s.MatchWordList(words, 2, true), 1) << "from the back the longer word comes first";
  EXPECT_EQ(s.MatchWordList(words, 0, false), -1);
  EXPECT_EQ(s.MatchWordList(words, 6, false), -1);
  int matched = 7;
  // The first flag asks for a position where some word matches (true) or where none does (false).
  // The second flag picks the list direction, as in MatchWordList.
  EXPECT_EQ(s.FindWordList(words, true, false, 0, &matched), 2);
  EXPECT_EQ(matched, 0);
  // From the back "abc" matches first and moves the position from 2 to 5, then "x" moves it to 6,
  // the end. From the front "ab" wins and leads to 4, where no word starts with "c".
  EXPECT_EQ(s.FindWordList(words, false, true, 2, &matched), -1) << "abc, then x: nothing unmatched";
  EXPECT_EQ(matched, -1);
  EXPECT_EQ(s.FindWordList(words, false, false, 2, &matched), 4) << "steps over ab to c";
  EXPECT_STREQ(s.FindWordListPointer(words, true, false, 3, nullptr), "x");

  // ソ ends in the backslash code: the word "\\" must not be found inside it.
  CLINELIST slash;
  slash.Append("\\");
  CSTRING path("ソ\\");
  // The search moves by whole characters, so it goes from 0 to 2 and does not stop at byte 1.
  EXPECT_EQ(path.FindWordList(slash, true, false, 0, &matched), 2);

  CWLINELIST wideWords;
  wideWords.Append(L"\u8868");
  CWSTRING w(L"a\u8868");
  EXPECT_EQ(w.FindWordList(wideWords, true, false, 0, &matched), 1);
  EXPECT_EQ(w.MatchWordList(wideWords, 1, false), 0);
}

}  // namespace
