// Menus: items by position, their independent state bits, searches, and a chosen item's id.
#include <gtest/gtest.h>
#include <windows.h>
#include <thread>
#include "TestWindow.h"
#include "window/cMenu.h"
#include "window/cWindow.h"

using lumentest::CountSeen;
using lumentest::MakeWindow;
using lumentest::Pump;
using lumentest::Seen;

namespace {

// Gives each test a popup of three items with different ids. The last two share one text, so a
// search by text has more than one match to choose from.
class MenuTest : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(popup_.Append("開く", 0x4000));
    ASSERT_TRUE(popup_.Append("保存", 0x4001));
    ASSERT_TRUE(popup_.Append("保存", 0x4002));
  }
  CPOPUPMENUITEMS popup_;
};

// An empty collection has no menu handle, and its reads and Clear must cope with that. The first
// Append creates the menu.
TEST(Menu, CreatedOnFirstAppend)
{
  CMENUITEMS bar;
  EXPECT_EQ(bar.GetHandle(), nullptr);
  EXPECT_EQ(bar.m_Count.Get(), 0);
  bar.Clear();  // nothing to clear
  EXPECT_EQ(bar.GetItem(0).m_Id.Get(), -1);
  ASSERT_TRUE(bar.Append("ファイル", 1));
  ASSERT_NE(bar.GetHandle(), nullptr);
  EXPECT_EQ(bar.m_Count.Get(), 1);
  EXPECT_TRUE(IsMenu(bar.GetHandle()));
  // This bar is never attached to a window, so no window destroys it and the test has to.
  DestroyMenu(bar.GetHandle());
}

TEST_F(MenuTest, ItemsOutsideTheMenuAreDetached)
{
  // The three positions lie just before the first item, just past the last one (the count is 3)
  // and far outside.
  for (int position : {-1, 3, 100}) {
    CMENUITEM item = popup_.GetItem(position);
    EXPECT_EQ(item.GetPosition(), -1);
    EXPECT_EQ(item.m_Id.Get(), -1);
    EXPECT_FALSE(item.m_Checked.Set(true));
    EXPECT_EQ(item.m_String.Get(), nullptr);
    EXPECT_EQ(item.m_Tag.Get(), 0u);
  }
  EXPECT_EQ(popup_.GetItem(2).m_Id.Get(), 0x4002);
}

TEST_F(MenuTest, CheckAndEnableChangeOnlyTheirOwnBit)
{
  CMENUITEM item = popup_.GetItem(1);
  // isCheck says which of the two bits the step sets, and value what it sets; checked and enabled
  // are what both must read afterwards.
  struct Step {
    bool isCheck;
    bool value;
    bool checked, enabled;
  };
  // The item starts unchecked and enabled. Each step changes one bit, and together they pass
  // through all four combinations. In the second step, for example, disabling must leave the check
  // mark set.
  const Step steps[] = {
      {true, true, true, true},  {false, false, true, false}, {true, false, false, false}, {true, true, true, false},
      {false, true, true, true}, {false, false, true, false}, {false, true, true, true},   {true, false, false, true},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(s.isCheck ? item.m_Checked.Set(s.value) : item.m_Enabled.Set(s.value));
    EXPECT_EQ(item.m_Checked.Get(), s.checked);
    EXPECT_EQ(item.m_Enabled.Get(), s.enabled);
  }
  // The neighbours are untouched.
  EXPECT_FALSE(popup_.GetItem(0).m_Checked.Get());
  EXPECT_TRUE(popup_.GetItem(2).m_Enabled.Get());
}

TEST_F(MenuTest, RightJustifySetsAndClears)
{
  CMENUITEM item = popup_.GetItem(0);
  EXPECT_FALSE(item.m_RightOrder.Get());
  ASSERT_TRUE(item.m_RightOrder.Set(true));
  EXPECT_TRUE(item.m_RightOrder.Get());
  ASSERT_TRUE(item.m_String.Set("閉じる"));  // a new text keeps the type bit
  EXPECT_TRUE(item.m_RightOrder.Get());
  // Clearing the type bit must keep the text as well, which is why the text is read again at the
  // end.
  ASSERT_TRUE(item.m_RightOrder.Set(false));
  EXPECT_FALSE(item.m_RightOrder.Get());
  EXPECT_STREQ(item.m_String.Get(), "閉じる");
}

TEST_F(MenuTest, TagsHoldAPointer)
{
  static int script;
  const ULONG_PTR address = reinterpret_cast<ULONG_PTR>(&script);
  CMENUITEM item = popup_.GetItem(2);
  ASSERT_TRUE(item.m_Tag.Set(address));
  EXPECT_EQ(popup_.GetItem(2).m_Tag.Get(), address);
  // The value needs more than 32 bits, so a tag cut to 32 bits would read back as 0x56789ABC.
  const ULONG_PTR wide = static_cast<ULONG_PTR>(0x123456789ABCull);
  ASSERT_TRUE(item.m_Tag.Set(wide));
  EXPECT_EQ(item.m_Tag.Get(), wide);
  EXPECT_EQ(popup_.GetItem(1).m_Tag.Get(), 0u);
}

// Positions 1 and 2 share the text, so the search must stop at 1. Without a match the result is a
// detached item at -1.
TEST_F(MenuTest, SearchesReturnTheLowestMatchingPosition)
{
  EXPECT_EQ(popup_.FindByString("保存").GetPosition(), 1);
  EXPECT_EQ(popup_.FindByString("ない").GetPosition(), -1);
  EXPECT_EQ(popup_.FindById(0x4002).GetPosition(), 2);
  EXPECT_EQ(popup_.FindById(7).GetPosition(), -1);
}

TEST_F(MenuTest, InsertDeleteSeparatorsAndClear)
{
  CMENUITEM second = popup_.GetItem(1);
  // Insert places the new item in front of the one it is called on. The separator goes in at 1 and
  // the next item at 0, which gives: first item, open, separator, save, save.
  ASSERT_TRUE(second.Insert("-", 0));
  ASSERT_TRUE(popup_.GetItem(0).Insert("最初", 0x4010));
  EXPECT_EQ(popup_.m_Count.Get(), 5);
  EXPECT_STREQ(popup_.GetItem(0).m_String.Get(), "最初");
  EXPECT_EQ(popup_.GetItem(2).m_String.Get(), nullptr);     // the separator has no text
  EXPECT_EQ(popup_.FindByString("保存").GetPosition(), 3);  // skips the separator
  // An item names a position: after the inserts it names what is there now.
  EXPECT_STREQ(second.m_String.Get(), "開く");
  ASSERT_TRUE(popup_.GetItem(0).Delete());
  EXPECT_EQ(popup_.m_Count.Get(), 4);
  popup_.Clear();
  EXPECT_EQ(popup_.m_Count.Get(), 0);
}

TEST_F(MenuTest, CopiedItemsNameTheSamePosition)
{
  CMENUITEM a = popup_.GetItem(2);
  CMENUITEM b;
  // A copy carries the position and the menu, not the item's state, so a check set through one
  // copy is seen through the others.
  b = a;
  CMENUITEM c(a);
  EXPECT_EQ(b.m_Id.Get(), 0x4002);
  EXPECT_EQ(c.m_Id.Get(), 0x4002);
  ASSERT_TRUE(c.m_Checked.Set(true));
  EXPECT_TRUE(a.m_Checked.Get());
}

TEST_F(MenuTest, TextsFormatBounded)
{
  CMENUITEM item = popup_.GetItem(0);
  ASSERT_TRUE(item.m_String.Format("%s %d", "項目", 3));
  EXPECT_STREQ(item.m_String.Get(), "項目 3");
}

// Posts keys into the thread's queue once the menu loop is up; the loop reads them from there.
std::thread ChooseByKeys(HWND owner, std::initializer_list<WPARAM> keys)
{
  // The array behind an initializer_list may be gone once this call returns, while the thread is
  // still waiting. The keys are therefore copied, and the lambda holds its own copy.
  std::vector<WPARAM> list(keys);
  return std::thread([owner, list] {
    for (int i = 0; i < 200; ++i) {
      // #32768 is the system's window class for popup menus. The wait lasts at most 200 rounds of
      // 10 ms, about 2 seconds; then the keys are posted whether a menu was seen or not.
      HWND menu = FindWindowA("#32768", nullptr);
      if (menu && IsWindowVisible(menu)) break;
      Sleep(10);
    }
    for (WPARAM key : list) PostMessageA(owner, WM_KEYDOWN, key, 0);
  });
}

// Follows a choice from the key press to the WM_COMMAND that the window's procedure receives, with
// ids above and below the expected one to catch a shift.
TEST(MenuChoice, PopupItemIdReachesTheWindowProcedure)
{
  Seen().clear();
  HWND window = MakeWindow(200, 150);
  CWINDOWCONTROL control;
  control.SetHandle(window);
  CPOPUPMENUITEMS popup;
  popup.Append("一", 0x4000 + 64);
  popup.Append("二", 0x4000 + 65);
  popup.Append("三", 0x4000 + 66);
  control.m_PopupMenu.SetMenu(popup.GetHandle());
  control.m_Mouse.SetPos(POINT{20, 20});
  // The thread must be running before Show, which does not return until the menu closes. The first
  // Down marks the first item, the second Down the second, and Return chooses it.
  std::thread player = ChooseByKeys(window, {VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_TRUE(control.m_PopupMenu.Show());
  player.join();
  // The command may still be waiting in the queue when Show returns, so the messages are
  // dispatched before counting.
  Pump(20);
  EXPECT_EQ(CountSeen(WM_COMMAND, 0x4000 + 65), 1);
  EXPECT_EQ(CountSeen(WM_COMMAND, 0x4000 + 64) + CountSeen(WM_COMMAND, 0x4000 + 66), 0);
  control.Detach();
  // A popup that belongs to no menu bar is not destroyed with the window, so it is destroyed here.
  DestroyMenu(popup.GetHandle());
  DestroyWindow(window);
}

TEST(MenuChoice, MenuBarItemIdReachesTheWindowProcedure)
{
  Seen().clear();
  HWND window = MakeWindow(300, 150);
  CWINDOWCONTROL control;
  control.SetHandle(window);
  CMENUITEMS bar;
  CPOPUPMENUITEMS file;
  file.Append("開く", 1 * 64 + 0);
  file.Append("閉じる", 1 * 64 + 1);
  bar.Append("ファイル", 0);
  // From here the popup belongs to the bar, and the bar to the window once it is set, so neither
  // is destroyed by hand.
  ASSERT_TRUE(bar.GetItem(0).SetSubMenu(file));
  ASSERT_TRUE(control.m_Menu.Set(bar.GetHandle()));
  control.m_Menu.Redraw();
  std::thread player = ChooseByKeys(window, {VK_DOWN, VK_RETURN});
  // The keyboard's way into the menu bar, as F10 would.
  control.PostMessage(WM_SYSCOMMAND, SC_KEYMENU, 0);
  // The menu was only asked for by a posted message, so its loop starts inside this Pump, where it
  // also reads the keys.
  Pump(300);
  player.join();
  Pump(50);
  // Either of the two items may be the one the keys reach; what counts is that exactly one command
  // arrives.
  EXPECT_EQ(CountSeen(WM_COMMAND, 1 * 64 + 1) + CountSeen(WM_COMMAND, 1 * 64 + 0), 1);
  control.Detach();
  DestroyWindow(window);  // destroys the bar and its popup with it
}

}  // namespace
