// The rich edit control on a real window: files in and out, ranges, lines and colouring.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include "GdiPixels.h"
#include "TestWindow.h"
#include "window/cRichEdit.h"

using lumentest::MakeWindow;
using lumentest::Pump;

namespace {

const char kMixed[] = "あいう猫abc";  // 7 characters, 11 bytes
// The blank that ends a control word is not text, so this reads as kNotesText. There the bold word
// starts at character 6 and the red one at 11. The last two hex codes are the two bytes of あ in
// code page 932.
const char kNotesRtf[] =
    "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;}\\f0 plain {\\b bold} {\\cf1 red} \\'82\\'a0}";
const char kNotesText[] = "plain bold red あ";
const COLORREF kRed = RGB(255, 0, 0);

// Binary mode here and in WriteAll keeps line ends and other bytes as they are, which the
// byte-for-byte comparisons rely on.
std::string ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Gives each test a rich edit in the upper half of a window and a temporary folder for its files.
// The helpers that read a format do so through the selection, and therefore move it.
class RichEditTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The library registers the window class of the control, so without it no rich edit could be
    // created.
    ASSERT_TRUE(g_RichEditLibrary.IsLoaded());
    parent_ = MakeWindow(420, 160);
    ASSERT_NE(parent_, nullptr);
    ASSERT_TRUE(MakeEdit(edit_));
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test processes that run at the same time out of each other's files.
    folder_ = std::string(temp) + "halvo_richedit_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    CreateDirectoryA((folder_ + "rtfdocs").c_str(), nullptr);
  }
  void TearDown() override
  {
    // A folder can be removed only when it is empty, so the files go first, then the inner folder
    // and then the outer one. Names that a test never created simply fail to delete.
    for (const char* name : {"NOTES.RTF", "notes.txt", "rtfdocs\\notes.txt", "empty.txt", "out.rtf", "out.txt"})
      DeleteFileA((folder_ + name).c_str());
    RemoveDirectoryA((folder_ + "rtfdocs").c_str());
    RemoveDirectoryA(folder_.c_str());
    DestroyWindow(parent_);
  }
  // Each control is 80 high, so a second one at top = 80 fits below the first in the 160-high
  // window.
  bool MakeEdit(CRICHEDIT& edit, int top = 0)
  {
    WINDOWCREATEINFO info;
    info.instance = GetModuleHandleA(nullptr);
    info.parent = parent_;
    info.rect = RECT{0, top, 420, top + 80};
    info.style = WS_CHILD | WS_VISIBLE | ES_MULTILINE;
    if (!edit.Create(info)) return false;
    // No wrapping: a line is a paragraph.
    edit.SendMessage(EM_SETTARGETDEVICE, 0, 1);
    return true;
  }
  // Selects the one character and asks for the format of the selection. The caller's selection is
  // lost, so checks on the selection must come before this call.
  COLORREF ColorAt(CRICHEDIT& edit, int at)
  {
    edit.m_Select.Set(at, at + 1);
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    edit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    // With automatic colour set, crTextColor does not say what is drawn; the system's text colour
    // does.
    return (format.dwEffects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT) : format.crTextColor;
  }
  // Moves the selection just as ColorAt does.
  DWORD EffectsAt(CRICHEDIT& edit, int at)
  {
    edit.m_Select.Set(at, at + 1);
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    edit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format.dwEffects;
  }
  // "plain bold red あ": the bold word, the red word and the rest.
  void ExpectNotesFormats(CRICHEDIT& edit)
  {
    EXPECT_STREQ(edit.m_Text.GetRange(0, -1), kNotesText);
    EXPECT_FALSE(EffectsAt(edit, 0) & CFE_BOLD);
    EXPECT_TRUE(EffectsAt(edit, 6) & CFE_BOLD);
    // Character 11 is the r of the red word. Character 6 below is bold without being red, so the
    // two formats have not run together.
    EXPECT_EQ(ColorAt(edit, 11), kRed);
    EXPECT_NE(ColorAt(edit, 6), kRed);
  }
  std::string Path(const char* name) const { return folder_ + name; }

  HWND parent_ = nullptr;
  CRICHEDIT edit_;
  std::string folder_;
};

TEST_F(RichEditTest, LoadFileChoosesRtfByTheExtensionAndKeepsTheTextWhenThereIsNothingToRead)
{
  // The extension is in capitals, so the choice must not depend on case. The same bytes under .txt
  // must come in as plain text with their markup visible.
  WriteAll(Path("NOTES.RTF"), kNotesRtf);
  WriteAll(Path("notes.txt"), kNotesRtf);
  WriteAll(Path("rtfdocs\\notes.txt"), kNotesRtf);
  WriteAll(Path("empty.txt"), "");
  struct Case {
    const char* name;
    bool loaded;
    const char* text;  // what the control holds after
  } cases[] = {
      {"NOTES.RTF", true, kNotesText},         {"notes.txt", true, kNotesRtf},
      {"rtfdocs\\notes.txt", true, kNotesRtf},  // "rtf" in a folder's name is no RTF
      {"missing.rtf", false, "before"},        {"empty.txt", false, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so that a failed load can be recognised by this text still being
    // there.
    ASSERT_TRUE(edit_.m_Text.Set("before"));
    EXPECT_EQ(edit_.LoadFile(Path(c.name).c_str()), c.loaded);
    EXPECT_STREQ(edit_.m_Text.GetRange(0, -1), c.text);
  }
  // The loop compared text only. NOTES.RTF is loaded once more because the last cases left the
  // control with plain text.
  ASSERT_TRUE(edit_.LoadFile(Path("NOTES.RTF").c_str()));
  ExpectNotesFormats(edit_);
}

TEST_F(RichEditTest, SavedRtfReloadsWithItsFormatsAndTextRoundTripsByteForByte)
{
  WriteAll(Path("NOTES.RTF"), kNotesRtf);
  ASSERT_TRUE(edit_.LoadFile(Path("NOTES.RTF").c_str()));
  ASSERT_TRUE(edit_.SaveFile(Path("out.rtf").c_str()));
  // The opening of an RTF document; a plain text save would begin with the word plain instead.
  EXPECT_EQ(ReadAll(Path("out.rtf")).compare(0, 5, "{\\rtf"), 0);
  // A second control reads the file, so the formats can only have come from the file and not from
  // what the first one still held.
  CRICHEDIT again;
  ASSERT_TRUE(MakeEdit(again, 80));
  ASSERT_TRUE(again.LoadFile(Path("out.rtf").c_str()));
  ExpectNotesFormats(again);

  ASSERT_TRUE(edit_.m_Text.Set(kMixed));
  ASSERT_TRUE(edit_.SaveFile(Path("out.txt").c_str()));
  // The file must hold the 11 bytes and nothing more, neither a paragraph end nor a terminator.
  EXPECT_EQ(ReadAll(Path("out.txt")), kMixed);
  ASSERT_TRUE(again.LoadFile(Path("out.txt").c_str()));
  EXPECT_STREQ(again.m_Text.GetRange(0, -1), kMixed);
}

TEST_F(RichEditTest, AFailedSaveKeepsTheOldFile)
{
  WriteAll(Path("out.txt"), "old");
  // Nothing to write: the old file stays.
  ASSERT_TRUE(edit_.m_Text.Set(""));
  // Saving an empty text counts as a failure, and it must be noticed before the old file is
  // emptied.
  EXPECT_FALSE(edit_.SaveFile(Path("out.txt").c_str()));
  EXPECT_EQ(ReadAll(Path("out.txt")), "old");
  // A folder that does not exist.
  ASSERT_TRUE(edit_.m_Text.Set(kMixed));
  EXPECT_FALSE(edit_.SaveFile(Path("nofolder\\out.txt").c_str()));
  // The failed save left no file behind.
  EXPECT_EQ(GetFileAttributesA(Path("nofolder\\out.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(RichEditTest, RangesAreClampedToTheText)
{
  ASSERT_TRUE(edit_.m_Text.Set(kMixed));
  // Seven characters, not eleven bytes: lengths and positions in this control count a double-byte
  // character as one.
  EXPECT_EQ(edit_.m_Text.m_Length.Get(), 7);
  struct Case {
    int start, end;
    const char* text;
  } cases[] = {
      {0, -1, kMixed}, {1, 4, "いう猫"},    {3, -1, "猫abc"}, {5, 2, ""},
      {-3, 2, "あい"}, {2, 100, "う猫abc"}, {7, -1, ""},      {9, 12, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ", " << c.end);
    // An end of -1 means the end of the text. A start of -3 becomes 0 and an end of 100 becomes 7,
    // while a reversed range such as 5 to 2, or one past the end, gives an empty string and not
    // null.
    EXPECT_STREQ(edit_.m_Text.GetRange(c.start, c.end), c.text);
  }
  // The selected text is the range of the selection.
  ASSERT_TRUE(edit_.m_Select.Set(1, 3));
  EXPECT_STREQ(edit_.m_Select.Get(), "いう");
  EXPECT_EQ(edit_.m_Select.m_Length.Get(), 2);
  // With a selection, the caret position is its start.
  EXPECT_EQ(edit_.m_Cursor.m_Pos.Get(), 1);
  ASSERT_TRUE(edit_.m_Cursor.m_Pos.Set(4));
  EXPECT_STREQ(edit_.m_Select.Get(), "");
  // The length is counted from the caret at 4, so the selection becomes 4 to 6, the characters a
  // and b.
  ASSERT_TRUE(edit_.m_Select.m_Length.Set(2));
  EXPECT_STREQ(edit_.m_Select.Get(), "ab");
}

TEST_F(RichEditTest, LinesAreReadWholeAtEveryLength)
{
  ASSERT_TRUE(edit_.m_Text.Set(kMixed));
  EXPECT_EQ(edit_.m_Lines.GetCount(), 1);
  EXPECT_EQ(edit_.m_Lines.Get(-1), nullptr);
  // Every paragraph, the last included, ends with its "\r".
  EXPECT_EQ(std::string(edit_.m_Lines.Get(0)), std::string(kMixed) + "\r");
  EXPECT_EQ(edit_.m_Lines.Get(1), nullptr);

  // With its "\r" this line is 4096 bytes long, a size at which a fixed buffer without room for
  // the terminator would lose the end.
  const std::string longLine(4095, 'x');
  ASSERT_TRUE(edit_.m_Text.Set(("a\r\r" + longLine).c_str()));
  ASSERT_EQ(edit_.m_Lines.GetCount(), 3);
  // The short lines are read before and the long one after, so the texts must follow the length of
  // each line.
  EXPECT_STREQ(edit_.m_Lines.Get(0), "a\r");
  EXPECT_STREQ(edit_.m_Lines.Get(1), "\r");
  EXPECT_EQ(std::string(edit_.m_Lines.Get(2)), longLine + "\r");
  EXPECT_EQ(edit_.m_Lines.Get(3), nullptr);
}

TEST_F(RichEditTest, CaretLineAndColumn)
{
  ASSERT_TRUE(edit_.m_Text.Set("ab\r\tあc"));
  ASSERT_TRUE(edit_.m_Cursor.m_Pos.Set(6));  // after "c" on the second line
  // m_Col gives the line, counted from 0, and m_Row the place within that line.
  EXPECT_EQ(edit_.m_Cursor.m_Col.Get(), 1);
  EXPECT_EQ(edit_.m_Cursor.m_Row.Get(), 1);
  edit_.m_Cursor.m_Row.SetTabWidth(4);
  EXPECT_EQ(edit_.m_Cursor.m_Row.Get(), 6);  // a tab of 4, あ and c
  ASSERT_TRUE(edit_.m_Cursor.m_Pos.Set(1));
  // The caret is now after the a on the first line, which has no tab in front of it, so the tab
  // width plays no part.
  EXPECT_EQ(edit_.m_Cursor.m_Row.Get(), 1);
}

TEST_F(RichEditTest, FindAndAppend)
{
  ASSERT_TRUE(edit_.m_Text.Set("Cat concat cat"));
  EXPECT_EQ(edit_.Find(nullptr, 0, -1, false, false, false), -1);
  EXPECT_EQ(edit_.Find("", 0, -1, false, false, false), -1);
  // With all flags off the capital C at 0 matches.
  EXPECT_EQ(edit_.Find("cat", 0, -1, false, false, false), 0);
  // The second flag asks for matching case, which passes over the capital and finds the end of the
  // middle word at 7.
  EXPECT_EQ(edit_.Find("cat", 0, -1, false, true, false), 7);
  // The first flag asks for whole words, so the match inside the middle word no longer counts and
  // 11 is left.
  EXPECT_EQ(edit_.Find("cat", 0, -1, true, true, false), 11);
  EXPECT_EQ(edit_.Find("dog", 0, -1, false, false, false), -1);
  ASSERT_TRUE(edit_.m_Text.Append("猫"));
  EXPECT_STREQ(edit_.m_Text.GetRange(0, -1), "Cat concat cat猫");
  ASSERT_TRUE(edit_.m_Text.Clear());
  EXPECT_EQ(edit_.m_Text.m_Length.Get(), 0);
}

// Checks the colouring by what is drawn, not by the formats the control reports. The cat inside
// concat must keep its colour.
TEST_F(RichEditTest, HighlightAllColoursTheWholeWordsOnly)
{
  ASSERT_TRUE(edit_.m_Text.Set("cat concat cat"));
  EXPECT_FALSE(edit_.HighlightAll("dog", kRed, 0, -1));
  EXPECT_FALSE(edit_.HighlightAll("", kRed, 0, -1));  // finds nothing, and ends
  ASSERT_TRUE(edit_.HighlightAll("cat", kRed, 0, -1));
  CHARRANGE selection{};
  edit_.SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  // The last word that was coloured stays selected, characters 11 to 14.
  EXPECT_EQ(selection.cpMin, 11);
  EXPECT_EQ(selection.cpMax, 14);
  edit_.m_Select.Set(0, 0);  // the selection's highlight would hide the colour
  InvalidateRect(edit_.GetHandle(), nullptr, TRUE);
  // The paint must be done before the pixels are read; otherwise the picture would show the text
  // as it was before.
  UpdateWindow(edit_.GetHandle());
  Pump(50);

  // Gives the x of a character's left edge. The rich edit writes the point through wParam and
  // takes the character index in lParam.
  auto left = [&](int at) {
    POINTL p{};
    edit_.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
    return static_cast<int>(p.x);
  };
  const lumentest::BackBufferPixels shot = lumentest::ReadWindowClient(edit_.GetHandle());
  ASSERT_GT(shot.width, 0);
  // Counts the pixel columns between two x positions that hold red, looking at the top 24 rows,
  // where the single line stands. The break counts a column once however many red pixels it has.
  auto redColumns = [&](int from, int to) {
    int count = 0;
    for (int x = from; x < to; ++x)
      for (int y = 0; y < 24 && y < shot.height; ++y) {
        const DWORD p = shot.At(x, y);
        // Smoothed glyph edges are not pure red, so a strong red part with weak green and blue
        // parts is accepted. Black text and a white ground both fail.
        if (((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) {
          ++count;
          break;
        }
      }
    return count;
  };
  EXPECT_GT(redColumns(left(0), left(3)), 2);
  // One pixel is left out on each side, as the edge of a red glyph may reach a little past its own
  // cell.
  EXPECT_EQ(redColumns(left(3) + 1, left(11) - 1), 0);
  EXPECT_GT(redColumns(left(11), left(14)), 2);
  EXPECT_EQ(redColumns(left(14) + 1, shot.width), 0);
}

TEST_F(RichEditTest, HighlightAllCountsDoubleByteWordsInCharacters)
{
  ASSERT_TRUE(edit_.m_Text.Set("あ猫い猫"));
  // Japanese words stand without spaces: the double-byte text is found wherever it stands.
  ASSERT_TRUE(edit_.HighlightAll("猫", kRed, 0, -1));
  // The word stands at characters 1 and 3. Counted in bytes it would be at 2 and 6, and the wrong
  // characters would turn red.
  const bool red[] = {false, true, false, true};
  for (int at = 0; at < 4; ++at) {
    SCOPED_TRACE(at);
    EXPECT_EQ(ColorAt(edit_, at) == kRed, red[at]);
  }
}

TEST_F(RichEditTest, SetColorOfTheWholeTextKeepsTheSelection)
{
  ASSERT_TRUE(edit_.m_Text.Set("abcdef"));
  ASSERT_TRUE(edit_.m_Select.Set(1, 2));
  ASSERT_TRUE(edit_.SetColor(kRed, 0, -1));
  // These two checks come before ColorAt, which would replace the selection they look at.
  EXPECT_EQ(edit_.m_Cursor.m_Pos.Get(), 1);
  EXPECT_EQ(edit_.m_Select.m_Length.Get(), 1);
  EXPECT_EQ(ColorAt(edit_, 5), kRed);
  ASSERT_TRUE(edit_.SetColor(RGB(0, 0, 255), 2, 4));
  // With explicit ends the coloured range stays selected, unlike the whole-text call above, which
  // gave the old selection back.
  EXPECT_STREQ(edit_.m_Select.Get(), "cd");
  EXPECT_EQ(ColorAt(edit_, 2), RGB(0, 0, 255));
  // The end is exclusive: characters 2 and 3 turn blue, and 4 keeps the red from before.
  EXPECT_EQ(ColorAt(edit_, 4), kRed);
  EXPECT_FALSE(edit_.SetCharFormat(nullptr, 0, -1));
}

TEST(RichEditFormat, RecordsCarryTheirMasksAndValues)
{
  CRICHEDITCHARFORMAT character;
  EXPECT_EQ(character.m_Format.cbSize, sizeof(CHARFORMAT2A));
  LOGFONTA font{};
  font.lfHeight = 12;
  font.lfWeight = FW_BOLD;
  font.lfCharSet = SHIFTJIS_CHARSET;
  lstrcpyA(font.lfFaceName, "MS Gothic");
  character.SetFont(font);
  // The mask names the members that count: size 0x80000000, face 0x20000000, character set
  // 0x08000000 and weight 0x00400000. A member whose bit is missing would be ignored by the
  // control.
  EXPECT_EQ(character.m_Format.dwMask, 0xA8400000u);
  // The height is in twentieths of a point: 12 * 20 = 240.
  EXPECT_EQ(character.m_Format.yHeight, 240);
  EXPECT_EQ(character.m_Format.wWeight, FW_BOLD);
  EXPECT_STREQ(character.m_Format.szFaceName, "MS Gothic");
  character.SetColor(kRed);
  // The colour adds its own bit, 0x40000000, and the bits of the font stay, so the two setters can
  // be combined in one record.
  EXPECT_EQ(character.m_Format.dwMask, 0xE8400000u);

  CRICHEDITPARAFORMAT paragraph;
  paragraph.SetTabs(100, 1, 2);
  EXPECT_EQ(paragraph.m_Format.cbSize, sizeof(PARAFORMAT2));
  EXPECT_EQ(paragraph.m_Format.cTabCount, 32);
  EXPECT_EQ(paragraph.m_Format.rgxTabs[0], (1 << 24) | (2 << 27));
  // The stops lie 100 apart starting at 0, so the last of the 32 is at 31 * 100 = 3100.
  EXPECT_EQ(paragraph.m_Format.rgxTabs[31], 3100 | (1 << 24) | (2 << 27));
}

TEST(RichEditNotify, KeepsOnlyItsOwnWindowsNotifications)
{
  HWND parent = MakeWindow(200, 100);
  CRICHEDIT edit;
  WINDOWCREATEINFO info;
  info.parent = parent;
  info.rect = RECT{0, 0, 200, 100};
  info.style = WS_CHILD | WS_VISIBLE;
  ASSERT_TRUE(edit.Create(info));
  // A control that already has its window refuses a second Create.
  EXPECT_FALSE(edit.Create(info));
  NMHDR own{edit.GetHandle(), 0, EN_SELCHANGE};
  EXPECT_TRUE(edit.OnNotify(0, &own));
  // The pointer that was passed in is kept, not a copy, so it may be used only while the sender's
  // record still exists.
  EXPECT_EQ(edit.GetNotify(CRICHEDIT::SELCHANGE), &own);
  EXPECT_EQ(edit.GetLastNotifyCode(), static_cast<UINT>(EN_SELCHANGE));
  NMHDR other{parent, 0, EN_LINK};
  EXPECT_FALSE(edit.OnNotify(0, &other));
  // A refused notification clears the one kept before, so an old record is not taken for the
  // present one.
  EXPECT_EQ(edit.GetNotify(CRICHEDIT::SELCHANGE), nullptr);
  EXPECT_EQ(edit.GetLastNotify(), nullptr);
  EXPECT_FALSE(edit.OnNotify(0, nullptr));
  // A command carries its code in the high word of wParam and the control's handle in lParam,
  // which is what OnCommand compares.
  EXPECT_TRUE(edit.OnCommand(MAKEWPARAM(1, EN_CHANGE), reinterpret_cast<LPARAM>(edit.GetHandle())));
  EXPECT_EQ(edit.GetLastCommandCode(), static_cast<UINT>(EN_CHANGE));
  EXPECT_FALSE(edit.OnCommand(MAKEWPARAM(1, EN_KILLFOCUS), reinterpret_cast<LPARAM>(parent)));
  // Here a refusal changes nothing: the last accepted command code stays, in contrast to the
  // notifications above.
  EXPECT_EQ(edit.GetLastCommandCode(), static_cast<UINT>(EN_CHANGE));
  DestroyWindow(parent);
}

}  // namespace
