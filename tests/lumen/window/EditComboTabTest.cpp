// Edit boxes, combo boxes and tab controls on a real window, typed into and clicked.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <cstdio>
#include <fstream>
#include <string>
#include "FoldNames.h"
#include "ControlWindows.h"
#include "TestWindow.h"
#include "window/cComboBox.h"
#include "window/cEditBox.h"
#include "window/cTabControl.h"

using lumentest::MakeWindow;
using lumentest::Pump;
using lumentest::Seen;

namespace {

// Adds WS_TABSTOP to the shared helper and leaves the caption null. It has the helper's name, so
// the call inside must be qualified or it would call itself.
WINDOWCREATEINFO ChildInfo(HWND parent, RECT rect, DWORD style)
{
  return lumentest::ChildInfo(parent, rect, WS_TABSTOP | style);
}

// Press and release go together, so no key is left down for the next one. Letters typed this way
// come out in lower case, as Shift is not held.
void Type(WORD key)
{
  lumentest::KeyDown(key);
  lumentest::KeyUp(key);
}

// A new parent and edit box for each test, so text, selection and limit do not carry over.
class EditBoxTest : public testing::Test {
protected:
  void SetUp() override
  {
    parent_ = MakeWindow(400, 200);
    // ES_MULTILINE is what allows the line tests to have more than one line. ASSERT in SetUp keeps
    // the test body from running without a box.
    ASSERT_TRUE(edit_.Create(
        ChildInfo(parent_, RECT{0, 0, 400, 100}, WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL)));
  }
  // Destroying the parent destroys the child window too; the edit_ object itself goes later, with
  // the fixture.
  void TearDown() override { DestroyWindow(parent_); }
  HWND parent_ = nullptr;
  CEDITBOX edit_;
};

TEST_F(EditBoxTest, TextAndNumbers)
{
  EXPECT_EQ(edit_.m_String.Get(), nullptr);
  EXPECT_EQ(edit_.m_String.GetInt(), 0);
  EXPECT_EQ(edit_.m_String.GetFloat(), 0.0);
  // One text read two ways: "42.5" gives 42 as an integer, because reading stops at the point, and
  // 42.5 as a float.
  ASSERT_TRUE(edit_.m_String.Format("%d.%d", 42, 5));
  EXPECT_STREQ(edit_.m_String.Get(), "42.5");
  EXPECT_EQ(edit_.m_String.GetInt(), 42);
  EXPECT_DOUBLE_EQ(edit_.m_String.GetFloat(), 42.5);
  EXPECT_FALSE(edit_.m_String.Format(nullptr));
  // Japanese goes in by the text itself.
  ASSERT_TRUE(edit_.m_String.Set("あいう猫"));
  EXPECT_STREQ(edit_.m_String.Get(), "あいう猫");
  // Four characters of two bytes each make 8.
  EXPECT_EQ(edit_.m_Length.Get(), 8);  // bytes, for an ANSI box
  ASSERT_TRUE(edit_.m_String.Clear());
  EXPECT_EQ(edit_.m_String.Get(), nullptr);
}

TEST_F(EditBoxTest, AppendKeepsTheCaretAndSelectionLengthIsNeverNegative)
{
  ASSERT_TRUE(edit_.m_String.Set("abcdef"));
  // The caret is put in the middle, since appending has to work at the end of the text and then
  // return here.
  edit_.m_Select.m_Pos.Set(2);
  ASSERT_TRUE(edit_.m_String.Append("ghi"));
  EXPECT_STREQ(edit_.m_String.Get(), "abcdefghi");
  EXPECT_EQ(edit_.m_Select.m_Pos.Get(), 2);
  // The ends are given in reverse, 5 before 2, and the length must still come out as 5 - 2 = 3.
  edit_.SendMessage(EM_SETSEL, 5, 2);
  EXPECT_EQ(edit_.m_Select.m_Length.Get(), 3);
  // Position first, then length: the selection runs from 1 to 5, and setting the length leaves its
  // start where it was.
  edit_.m_Select.m_Pos.Set(1);
  edit_.m_Select.m_Length.Set(4);
  EXPECT_EQ(edit_.m_Select.m_Pos.Get(), 1);
  EXPECT_EQ(edit_.m_Select.m_Length.Get(), 4);
  // False leaves the selection of 4 as it is; it does not clear it. True takes the whole text, 9
  // characters.
  edit_.m_Select.m_All.Set(false);
  EXPECT_EQ(edit_.m_Select.m_Length.Get(), 4);
  edit_.m_Select.m_All.Set(true);
  EXPECT_EQ(edit_.m_Select.m_Length.Get(), 9);
}

TEST_F(EditBoxTest, LinesAreReadWholeAtAnyLength)
{
  // Two line breaks make three lines: "ab", an empty one and the long one. An empty line and an
  // index out of range both answer null, so use GetCount to tell them apart.
  const std::string longLine(5000, 'x');
  ASSERT_TRUE(edit_.m_String.Set(("ab\r\n\r\n" + longLine).c_str()));
  ASSERT_EQ(edit_.m_Line.GetCount(), 3);
  EXPECT_EQ(edit_.m_Line.Get(-1), nullptr);
  EXPECT_STREQ(edit_.m_Line.Get(0), "ab");
  EXPECT_EQ(edit_.m_Line.Get(1), nullptr);  // empty
  const char* line = edit_.m_Line.Get(2);
  // Must stop here on null, because making a std::string from a null pointer is undefined.
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(line), longLine);
  EXPECT_EQ(edit_.m_Line.Get(3), nullptr);
}

TEST_F(EditBoxTest, TypedTextStopsAtTheLimit)
{
  edit_.m_MaxLength.Set(5);
  EXPECT_EQ(edit_.m_MaxLength.Get(), 5);
  // Typed keys go to the window that has the focus in the foreground, so both are set before
  // typing starts.
  SetForegroundWindow(parent_);
  SetFocus(edit_.GetHandle());
  Pump(20);
  // Drops what the parent received during setup, so a change found below comes from the typing.
  Seen().clear();
  // The virtual key codes of letters are their capital ASCII codes, so the loop can count from 'A'
  // to 'H'. Eight keys are typed and the limit of 5 keeps "abcde".
  for (WORD key = 'A'; key <= 'H'; ++key) Type(key);
  Pump(50);
  EXPECT_STREQ(edit_.m_String.Get(), "abcde");
  // The parent heard the change, and the box keeps the code of its own command only.
  bool heard = false;
  // The order inside the condition matters: OnCommand records the code when it accepts the
  // message, and GetLastCommandCode reads it afterwards.
  for (const lumentest::SeenMessage& m : Seen())
    if (m.message == WM_COMMAND && edit_.OnCommand(m.wParam, m.lParam) && edit_.GetLastCommandCode() == EN_CHANGE)
      heard = true;
  EXPECT_TRUE(heard);
  EXPECT_FALSE(edit_.OnCommand(MAKEWPARAM(0, EN_KILLFOCUS), reinterpret_cast<LPARAM>(parent_)));
}

TEST_F(EditBoxTest, LoadFileSetsTheWholeFile)
{
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // The process id in the name keeps two runs at the same time from sharing the file.
  const std::string path = std::string(temp) + "halvo_editbox_" + std::to_string(GetCurrentProcessId()) + ".txt";
  {
    // Binary mode keeps the \r\n as written; text mode would turn it into \r\r\n. The block closes
    // the stream, so the file is complete before it is loaded.
    std::ofstream out(path, std::ios::binary);
    out << "一行目\r\nsecond";
  }
  ASSERT_TRUE(edit_.m_String.LoadFile(path.c_str()));
  EXPECT_STREQ(edit_.m_String.Get(), "一行目\r\nsecond");
  EXPECT_STREQ(edit_.m_Line.Get(1), "second");
  DeleteFileA(path.c_str());
  // The file is gone now, and a failed load must leave the earlier text in the box.
  EXPECT_FALSE(edit_.m_String.LoadFile(path.c_str()));
  EXPECT_STREQ(edit_.m_String.Get(), "一行目\r\nsecond");
}

class ComboBoxTest : public testing::Test {
protected:
  void SetUp() override
  {
    parent_ = MakeWindow(300, 200);
    // Without CBS_SORT, items keep the order in which they are added, which the index checks rely
    // on. For a drop-down list the height given here includes the opened list.
    ASSERT_TRUE(combo_.Create(ChildInfo(parent_, RECT{10, 10, 290, 190}, CBS_DROPDOWNLIST | WS_VSCROLL)));
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND parent_ = nullptr;
  CCOMBOBOX combo_;
};

TEST_F(ComboBoxTest, ItemsTextsAndValues)
{
  EXPECT_EQ(combo_.m_Items.Add("Alpha").GetIndex(), 0);
  EXPECT_EQ(combo_.m_Items.Add("beta").GetIndex(), 1);
  const std::string longText(5000, 'L');
  CCOMBOBOXITEM longItem = combo_.m_Items.Add(longText.c_str());
  ASSERT_EQ(longItem.GetIndex(), 2);
  EXPECT_EQ(std::string(longItem.m_String.Get()), longText);
  EXPECT_EQ(combo_.m_Items.m_Count.Get(), 3);

  // A copy names the same item.
  CCOMBOBOXITEM copy = combo_.m_Items.GetAt(1);
  CCOMBOBOXITEM second = copy;
  EXPECT_STREQ(second.m_String.Get(), "beta");
  // Wider than 32 bits, so a value cut down on its way through the control would not compare
  // equal.
  const LPARAM wide = static_cast<LPARAM>(0x123456789ABCll);
  second.m_User.Set(wide);
  EXPECT_EQ(combo_.m_Items.GetAt(1).m_User.Get(), wide);

  // The new item takes index 1 and pushes "beta" to 2.
  CCOMBOBOXITEM inserted = second.Insert("between");
  EXPECT_EQ(inserted.GetIndex(), 1);
  EXPECT_STREQ(combo_.m_Items.GetAt(2).m_String.Get(), "beta");

  // Past the end: an item whose operations fail.
  CCOMBOBOXITEM none = combo_.m_Items.GetAt(combo_.m_Items.m_Count.Get());
  // Four items are in the list by now, so the index asked for is 4, one past the last. Insert on
  // such an item adds nothing and answers another invalid item.
  EXPECT_EQ(none.GetIndex(), -1);
  EXPECT_EQ(none.m_String.Get(), nullptr);
  EXPECT_EQ(none.m_User.Get(), 0);
  EXPECT_FALSE(none.Delete());
  EXPECT_EQ(none.Insert("x").GetIndex(), -1);

  EXPECT_TRUE(combo_.m_Items.GetAt(0).Delete());
  EXPECT_STREQ(combo_.m_Items.GetAt(0).m_String.Get(), "between");
  EXPECT_TRUE(combo_.m_Items.DeleteAll());
  EXPECT_EQ(combo_.m_Items.m_Count.Get(), 0);
}

TEST_F(ComboBoxTest, FindByStringUsesTheProjectsFold)
{
  ASSERT_EQ(combo_.m_Items.Add("Alpha").GetIndex(), 0);
  EXPECT_EQ(combo_.m_Items.FindByString("ALPHA").GetIndex(), 0);
  EXPECT_EQ(combo_.m_Items.FindByString(nullptr).GetIndex(), -1);
  // Emptied first, because the expected indexes count from the start of kFoldNames; a leftover
  // "Alpha" would shift them by one.
  combo_.m_Items.DeleteAll();
  for (const char* name : halvotest::kFoldNames) combo_.m_Items.Add(name);
  // Added as they come: a sorted list would reorder them.
  ASSERT_STREQ(combo_.m_Items.GetAt(1).m_String.Get(), halvotest::kFoldNames[1]);
  for (const halvotest::FOLDLOOKUP& lookup : halvotest::kFoldLookups)
    EXPECT_EQ(combo_.m_Items.FindByString(lookup.asked).GetIndex(), lookup.found) << lookup.asked;
}

TEST_F(ComboBoxTest, KeysChangeTheSelection)
{
  combo_.m_Items.Add("one");
  combo_.m_Items.Add("two");
  // Starts from a known item, so that one press of the down key must lead to index 1.
  combo_.m_Items.m_Sel.Set(0);
  EXPECT_EQ(combo_.m_Items.m_Sel.Get(), 0);
  SetForegroundWindow(parent_);
  SetFocus(combo_.GetHandle());
  Pump(20);
  Seen().clear();
  Type(VK_DOWN);
  Pump(50);
  EXPECT_EQ(combo_.m_Items.m_Sel.Get(), 1);
  bool heard = false;
  for (const lumentest::SeenMessage& m : Seen())
    if (m.message == WM_COMMAND && combo_.OnCommand(m.wParam, m.lParam) && combo_.GetLastCode() == CBN_SELCHANGE)
      heard = true;
  EXPECT_TRUE(heard);
  EXPECT_FALSE(combo_.OnCommand(MAKEWPARAM(9, CBN_DROPDOWN), reinterpret_cast<LPARAM>(parent_)));
  // The refused message carried CBN_DROPDOWN, so the old code shows that a message from another
  // window is not recorded.
  EXPECT_EQ(combo_.GetLastCode(), CBN_SELCHANGE);
}

TEST(TabControl, TabsInOrderTagsAndClicks)
{
  HWND parent = MakeWindow(400, 200);
  CTABCONTROL tabs;
  ASSERT_TRUE(tabs.Create(ChildInfo(parent, RECT{0, 0, 400, 200}, WS_CLIPSIBLINGS)));
  for (const char* text : {"画面", "音量", "文字"}) tabs.m_Items.Add(text);
  // Index -1 appends: three tabs exist, so this one gets 3. Index 0 puts the next one in front and
  // moves the others up by one.
  CTABCONTROLITEM fourth = tabs.m_Items.Insert("その他", -1);
  EXPECT_EQ(fourth.GetIndex(), 3);
  EXPECT_EQ(tabs.m_Items.Insert("先頭", 0).GetIndex(), 0);
  ASSERT_EQ(tabs.m_Items.m_Count.Get(), 5);
  const char* expected[] = {"先頭", "画面", "音量", "文字", "その他"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(tabs.m_Items.GetAt(i).m_String.Get(), expected[i]) << i;
  // With the first tab gone the later ones move down, so index 2 is now "文字", and that is the tab
  // renamed.
  EXPECT_TRUE(tabs.m_Items.GetAt(0).Delete());
  ASSERT_TRUE(tabs.m_Items.GetAt(2).m_String.Set("字幕"));
  EXPECT_STREQ(tabs.m_Items.GetAt(2).m_String.Get(), "字幕");

  const LPARAM wide = static_cast<LPARAM>(0x7654321012ll);
  CTABCONTROLITEM copy = tabs.m_Items.GetAt(1);
  ASSERT_TRUE(copy.m_Tag.Set(wide));
  EXPECT_EQ(tabs.m_Items.GetAt(1).m_Tag.Get(), wide);

  // Four tabs remain, 0 to 3, so 4 is past the end. Selecting through this item must leave the
  // shown tab at 0.
  CTABCONTROLITEM none = tabs.m_Items.GetAt(4);
  EXPECT_EQ(none.GetIndex(), -1);
  EXPECT_EQ(none.m_String.Get(), nullptr);
  EXPECT_FALSE(none.m_Selected.Get());
  none.m_Selected.Set(true);
  EXPECT_EQ(tabs.m_Items.m_Show.Get(), 0);

  // A player's click on the third tab selects it.
  RECT third{};
  // The rectangle is in the tab control's client coordinates, as ClickAt expects, and its middle
  // is well inside the tab.
  tabs.SendMessage(TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
  SetForegroundWindow(parent);
  lumentest::ClickAt(tabs.GetHandle(), POINT{(third.left + third.right) / 2, (third.top + third.bottom) / 2});
  Pump(30);
  EXPECT_EQ(tabs.m_Items.m_Show.Get(), 2);
  EXPECT_TRUE(tabs.m_Items.GetAt(2).m_Selected.Get());
  // Setting false on a tab changes nothing; the selection moves when another tab is set to true.
  tabs.m_Items.GetAt(0).m_Selected.Set(false);
  EXPECT_EQ(tabs.m_Items.m_Show.Get(), 2);
  tabs.m_Items.GetAt(0).m_Selected.Set(true);
  EXPECT_EQ(tabs.m_Items.m_Show.Get(), 0);

  // The display area lies below the tabs, inside the control.
  const RECT area = tabs.m_Rect.Get();
  EXPECT_GT(area.top, third.top);
  EXPECT_LT(area.bottom, 200);
  EXPECT_GT(area.right - area.left, 300);

  // The control keeps the pointer it is given and not a copy, as the address comparison shows, so
  // a header must stay alive for as long as it may be read back.
  NMHDR key{tabs.GetHandle(), 0, static_cast<UINT>(TCN_KEYDOWN)};
  EXPECT_TRUE(tabs.OnNotify(0, &key));
  EXPECT_EQ(tabs.GetLastKeyDown(), &key);
  NMHDR focus{tabs.GetHandle(), 0, static_cast<UINT>(CTABCONTROL::kFocusChangeCode)};
  EXPECT_TRUE(tabs.OnNotify(0, &focus));
  EXPECT_EQ(tabs.GetLastFocusChange(), &focus);
  EXPECT_EQ(tabs.GetLastKeyDown(), &key);
  // Comes from the parent's handle, so it is refused and the last notification is still the focus
  // change.
  NMHDR other{parent, 0, static_cast<UINT>(TCN_SELCHANGE)};
  EXPECT_FALSE(tabs.OnNotify(0, &other));
  EXPECT_EQ(tabs.GetLastNotify(), &focus);
  EXPECT_TRUE(tabs.m_Items.DeleteAll());
  EXPECT_EQ(tabs.m_Items.m_Count.Get(), 0);
  DestroyWindow(parent);
}

}  // namespace
