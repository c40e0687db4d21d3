// The list view and the header control on a real window: the key-assignment layout, its cells and
// a player's clicks, swaps of long texts, deletion with the tag callback, and header items.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>
#include "ControlWindows.h"
#include "TestWindow.h"
#include "window/cHeaderControl.h"
#include "window/cListView.h"

using lumentest::ChildInfo;
using lumentest::MakeWindow;
using lumentest::Pump;

namespace {

// Tags above 32 bits: a tag cut to 32 bits would show.
const LPARAM kTagBase = static_cast<LPARAM>(0x100000000ll);

// A cell as the control holds it, read with the plain message and a buffer of any size.
std::string CellText(HWND list, int item, int subItem)
{
  // Zero-filled, so a read that fails gives an empty string. 8192 bytes leave room for the
  // 600-byte cells of the swap test with their terminator; a smaller buffer would cut them without
  // any error.
  std::vector<char> buffer(8192, 0);
  LVITEMA record{};
  record.iSubItem = subItem;
  record.pszText = buffer.data();
  record.cchTextMax = static_cast<int>(buffer.size());
  SendMessageA(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&record));
  return buffer.data();
}

// The key-assignment page's rows: action, key name, joystick name.
const char* const kActions[11][3] = {
    {"テキストを次へ進める", "Enter", "A"},
    {"テキストを飛ばす", "Ctrl", "B"},
    {"テキストを強制的に飛ばす", "なし", "なし"},
    {"テキストウインドウを消す", "Space", "C"},
    {"テキスト表示スピードアップ", "↑", "なし"},
    {"テキスト表示スピードダウン", "↓", "なし"},
    {"ディスプレイチェンジ", "F4", "なし"},
    {"エフェクトオンオフ", "F5", "なし"},
    {"ゲーム終了", "Esc", "Start"},
    {"環境設定", "F1", "M"},
    {"画面保存", "F12", "なし"},
};

// The parent hands its notifications to the list, as a page procedure does.
CLISTVIEW* g_NotifiedList = nullptr;
// The window procedure is a plain function with no access to the fixture, so what it hears is
// gathered in globals that the tests clear and read.
std::vector<std::pair<UINT, int>> g_ListHeard;  // code and item (or column for a column click)
WNDPROC g_ParentProc = nullptr;

// Stands in front of the parent's own procedure while a test listens. It offers a WM_NOTIFY to the
// list first and reads the getters only after OnNotify has accepted it, since a refused
// notification leaves the list's last code as it was. The message then goes on to the old
// procedure, whether the list took it or not.
LRESULT CALLBACK NotifyingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_NOTIFY && g_NotifiedList && g_NotifiedList->OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam))) {
    const UINT code = g_NotifiedList->GetLastNotifyCode();
    // LVN_ITEMCHANGED also comes when a row loses its selection or gains the focus. The new state
    // must hold LVIS_SELECTED, so only rows that are selected after the change are recorded.
    if (code == LVN_ITEMCHANGED && (g_NotifiedList->GetLastListView()->uNewState & LVIS_SELECTED))
      g_ListHeard.emplace_back(code, g_NotifiedList->GetLastListView()->iItem);
    // For a column click the record carries the column in iSubItem; iItem is -1 there and would
    // tell nothing.
    if (code == LVN_COLUMNCLICK) g_ListHeard.emplace_back(code, g_NotifiedList->GetLastListView()->iSubItem);
    if (code == static_cast<UINT>(NM_CLICK)) g_ListHeard.emplace_back(code, g_NotifiedList->GetLastClick()->iItem);
  }
  // g_ParentProc must hold the replaced procedure by the time a message arrives here, which is why
  // it is reset only after the parent has its old procedure back.
  return CallWindowProcA(g_ParentProc, window, message, wParam, lParam);
}

// Gives each test a parent window and an empty report list with single selection. The tests add
// their own columns and rows, and call HearNotifications only when they need the parent's
// messages.
class ListViewTest : public testing::Test {
protected:
  void SetUp() override
  {
    parent_ = MakeWindow(460, 400);
    // A fatal failure in SetUp skips the test body, so no test runs against a list without a
    // window.
    ASSERT_TRUE(list_.Create(ChildInfo(parent_, RECT{0, 0, 460, 380}, WS_BORDER | LVS_REPORT | LVS_SINGLESEL)));
  }
  void TearDown() override
  {
    // The old procedure goes back before the window is destroyed, so the messages of its
    // destruction no longer pass through NotifyingProc. A test that never called HearNotifications
    // left g_ParentProc null and has nothing to restore.
    if (g_ParentProc) SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ParentProc));
    g_ParentProc = nullptr;
    g_NotifiedList = nullptr;
    // The child list window goes with its parent, while list_ is a member and is destructed only
    // after TearDown. Its destructor therefore meets a handle whose window is already gone.
    DestroyWindow(parent_);
  }
  // As the key-assignment page fills its list.
  void FillKeyAssignment()
  {
    // Columns come before rows, because the texts of cells 1 and 2 belong to columns that must
    // exist to be shown.
    list_.m_Columns.Add("種類", 150);
    list_.m_Columns.Add("キーボード", 100);
    list_.m_Columns.Add("ジョイスティック", 100);
    list_.m_Style.Add(LVS_SHOWSELALWAYS);
    list_.m_ListExStyle.Set(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int row = 0; row < 11; ++row) {
      // The tag is the table row plus the base, so row 4 carries 0x100000004. Were the upper half
      // lost it would read back as 4.
      CLISTITEM item = list_.m_Items.Add(kActions[row][0], kTagBase + row);
      // The two cells are filled by different routes, the cell object's string and the item's
      // shortcut, so the layout test covers both.
      item.GetSubItem(1).m_String.Set(kActions[row][1]);
      item.SetSubItemText(2, kActions[row][2]);
    }
  }
  void HearNotifications()
  {
    // The target and the empty record are ready before the procedure is exchanged. Called after
    // the rows are filled in, this keeps the notifications of filling out of g_ListHeard.
    g_NotifiedList = &list_;
    g_ListHeard.clear();
    g_ParentProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NotifyingProc)));
  }
  HWND parent_ = nullptr;
  CLISTVIEW list_;
};

// Reads the filled list back twice, through the wrapper and by plain message, so that an error the
// wrapper makes alike in writing and reading would still show. It then checks lookups, selection
// and row rectangles on the same rows.
TEST_F(ListViewTest, TheKeyAssignmentLayoutAndItsCells)
{
  FillKeyAssignment();
  ASSERT_EQ(list_.m_Columns.GetCount(), 3);
  ASSERT_EQ(list_.m_Items.m_Count.Get(), 11);
  // The window's style also holds the border, single-selection and child bits. Equality with
  // LVS_REPORT shows that the view style answers with the view bits alone.
  EXPECT_EQ(list_.m_ViewStyle.Get(), static_cast<DWORD>(LVS_REPORT));
  EXPECT_TRUE(list_.m_Style.Get() & LVS_SHOWSELALWAYS);
  // 0x21 is full-row select (0x20) together with grid lines (0x01). The mask leaves out other
  // extended bits the control may hold.
  EXPECT_EQ(list_.m_ListExStyle.Get() & 0x21u, 0x21u);
  const char* captions[] = {"種類", "キーボード", "ジョイスティック"};
  const int widths[] = {150, 100, 100};
  for (int column = 0; column < 3; ++column) {
    CLISTCOLUMN c = list_.m_Columns.GetAt(column);
    EXPECT_STREQ(c.m_String.Get(), captions[column]) << column;
    EXPECT_EQ(c.m_Width.Get(), widths[column]) << column;
  }
  // The edges are sums of the widths before them: 150 + 100 = 250 on the left, and 250 + 100 = 350
  // on the right.
  EXPECT_EQ(list_.m_Columns.GetAt(2).m_Left.Get(), 250);
  EXPECT_EQ(list_.m_Columns.GetAt(2).m_Right.Get(), 350);
  for (int row = 0; row < 11; ++row) {
    CLISTITEM item = list_.m_Items.GetAt(row);
    EXPECT_EQ(item.m_ItemIndex.Get(), row);
    EXPECT_EQ(item.m_Tag.Get(), kTagBase + row);
    EXPECT_STREQ(item.m_String.Get(), kActions[row][0]);
    for (int column = 0; column < 3; ++column) {
      CLISTSUBITEM cell = item.GetSubItem(column);
      EXPECT_EQ(cell.m_Index.Get(), row);
      EXPECT_EQ(cell.m_SubIndex.Get(), column);
      EXPECT_STREQ(cell.m_String.Get(), kActions[row][column]) << row << "," << column;
      EXPECT_EQ(CellText(list_.GetHandle(), row, column), kActions[row][column]);
    }
  }
  // One buffer for every item's text, and another for every cell's.
  const char* first = list_.m_Items.GetAt(0).m_String.Get();
  // This read overwrites the text that first points to. A caller who needs two item texts at once
  // must copy the first before asking for the second.
  const char* second = list_.m_Items.GetAt(1).m_String.Get();
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, kActions[1][0]);
  // Different rows and different columns still give one address, so a cell's text lives only until
  // the next cell is read.
  EXPECT_EQ(list_.m_Items.GetAt(0).GetSubItem(1).m_String.Get(), list_.m_Items.GetAt(5).GetSubItem(2).m_String.Get());
  // Item texts and cell texts use separate buffers, so one of each can be held at the same time.
  EXPECT_NE(static_cast<const void*>(first), list_.m_Items.GetAt(0).GetSubItem(0).m_String.Get());

  // Finding by a cell's text ignores case, and a tag narrows it.
  EXPECT_EQ(list_.m_Items.Find("ENTER", 1, 0).m_ItemIndex.Get(), 0);
  // The arguments are text, column and tag, and a tag of 0 sets no condition. Rows 0 and 1 hold A
  // and B in column 2, so row 2 is the first match.
  EXPECT_EQ(list_.m_Items.Find("なし", 2, 0).m_ItemIndex.Get(), 2);
  // Rows 2 and 4 both hold this text in column 2. The tag passes over row 2 and leads to row 4.
  EXPECT_EQ(list_.m_Items.Find("なし", 2, kTagBase + 4).m_ItemIndex.Get(), 4);
  // Row 3 has this tag but holds C in column 2. Text and tag must both match, so the result is a
  // detached item.
  EXPECT_FALSE(list_.m_Items.Find("なし", 2, kTagBase + 3).m_Valid.Get());
  EXPECT_FALSE(list_.m_Items.Find("Shift", 1, 0).m_Valid.Get());
  EXPECT_FALSE(list_.m_Items.Find(nullptr, 1, 0).m_Valid.Get());

  // Nothing selected: a detached item; then row 0 as the page selects it.
  CLISTITEM none = list_.m_Items.GetSelected();
  EXPECT_FALSE(none.m_Valid.Get());
  EXPECT_EQ(none.m_ItemIndex.Get(), -1);
  ASSERT_TRUE(list_.m_Items.GetAt(0).m_Select.Set(true));
  EXPECT_EQ(list_.m_Items.GetSelected().m_ItemIndex.Get(), 0);
  EXPECT_EQ(list_.m_Items.GetLast().m_ItemIndex.Get(), 10);
  EXPECT_EQ(list_.m_Items.GetTop().m_ItemIndex.Get(), 0);
  // Valid positions run from 0 to 10 for eleven rows; 11 equals the count and gives a detached
  // item.
  EXPECT_FALSE(list_.m_Items.GetAt(11).m_Valid.Get());

  // A cell changed by the page shows in the control.
  ASSERT_TRUE(list_.m_Items.GetAt(3).m_SubItems.SetText(1, "Tab"));
  // Read with the plain message, so the new text is known to be in the control and not merely in
  // the wrapper.
  EXPECT_EQ(CellText(list_.GetHandle(), 3, 1), "Tab");
  // Rows lie one under the other.
  CLISTITEM row4 = list_.m_Items.GetAt(4);
  CLISTITEM row5 = list_.m_Items.GetAt(5);
  EXPECT_GT(row5.m_Pos.Get().y, row4.m_Pos.Get().y);
  // The portion is a setting kept by this item's m_Rect, and it applies to the reads that follow
  // until it is set again. row5 has an m_Rect of its own and is not affected.
  row4.m_Rect.SetPortion(LVIR_BOUNDS);
  EXPECT_EQ(row4.m_Rect.Get().bottom, row5.m_Rect.Get().top);
  row4.m_Rect.SetPortion(LVIR_LABEL);
  // The label must end within the first column, which is 150 wide; the 2 pixels allow for its
  // border.
  EXPECT_LE(row4.m_Rect.Get().right, 150 + 2);
}

// Drives the list with pointer input instead of messages made by hand, so the control itself
// raises the notifications that NotifyingProc records. The rows are sorted only at the end,
// because the earlier checks rely on their first order.
TEST_F(ListViewTest, APlayersClicksSelectARowAndSortByAColumn)
{
  FillKeyAssignment();
  HearNotifications();
  // The clicks need the window in front; without that the checks below would say nothing about the
  // list, so the test stops here.
  ASSERT_TRUE(lumentest::BringToFront(parent_));
  lumentest::Settle(parent_);
  CLISTITEM row3 = list_.m_Items.GetAt(3);
  row3.m_Rect.SetPortion(LVIR_BOUNDS);
  const CRECT bounds = row3.m_Rect.Get();
  // x = 200 lies in the second column, which spans 150 to 250. A click there selects the row only
  // because full-row select is on; without it only the first column would answer.
  lumentest::ClickHeldAt(list_.GetHandle(), POINT{200, (bounds.top + bounds.bottom) / 2});
  EXPECT_TRUE(row3.m_Select.Get());
  EXPECT_EQ(list_.m_Items.GetSelected().m_ItemIndex.Get(), 3);
  // One click raises several notifications, so the loop looks for the two that matter anywhere in
  // the record and asks for no particular order.
  bool changed = false, clicked = false;
  for (const auto& heard : g_ListHeard) {
    changed |= heard.first == LVN_ITEMCHANGED && heard.second == 3;
    clicked |= heard.first == static_cast<UINT>(NM_CLICK) && heard.second == 3;
  }
  EXPECT_TRUE(changed);
  EXPECT_TRUE(clicked);

  // The pointer over the second column: HitTest answers 1; over the first 0, past the last none.
  for (const auto& at : {std::pair<int, int>{200, 1}, {20, 0}, {300, 2}, {420, -1}}) {
    // HitTest takes no point and answers for the pointer, which must be moved first. The columns
    // cover 0 to 150, 150 to 250 and 250 to 350, so 420 lies past them all and gives -1.
    ASSERT_TRUE(lumentest::PointAt(list_.GetHandle(), at.first, (bounds.top + bounds.bottom) / 2));
    EXPECT_EQ(list_.m_Columns.HitTest(), at.second) << at.first;
  }

  // A click on the header of the second column reaches the list as a column click.
  HWND header = reinterpret_cast<HWND>(list_.SendMessage(LVM_GETHEADER, 0, 0));
  RECT caption{};
  // The rectangle comes in the header's own client coordinates, so the click must go to the header
  // and not to the list.
  SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&caption));
  // The row click above left its entries here; they are dropped so that only the header click is
  // judged.
  g_ListHeard.clear();
  lumentest::ClickHeldAt(header, POINT{(caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2});
  ASSERT_FALSE(g_ListHeard.empty());
  bool column = false;
  for (const auto& heard : g_ListHeard) column |= heard.first == LVN_COLUMNCLICK && heard.second == 1;
  EXPECT_TRUE(column);

  // Sorting the rows by tag, largest first.
  EXPECT_TRUE(list_.SortItems([](LPARAM a, LPARAM b, LPARAM) -> int { return a < b ? 1 : a > b ? -1 : 0; }, 0));
  // The comparison returns 1 when the first tag is the smaller, which puts the larger one in
  // front. Row 10 had the largest tag, kTagBase + 10, so its text is now at the top.
  EXPECT_EQ(CellText(list_.GetHandle(), 0, 0), kActions[10][0]);
  // The smallest tag belonged to row 0 and has moved to the bottom. The rows carry their tags
  // along when they are sorted.
  EXPECT_EQ(list_.m_Items.GetAt(10).m_Tag.Get(), kTagBase);

  // Another window's notification is refused.
  const UINT lastCode = list_.GetLastNotifyCode();
  // The code is one the list handles, and only hwndFrom is foreign, so a refusal can come from
  // nothing but the sender.
  NMHDR other{parent_, 0, static_cast<UINT>(LVN_ITEMCHANGED)};
  EXPECT_FALSE(list_.OnNotify(0, &other));
  // A refused notification must not disturb what was kept from the last accepted one.
  EXPECT_EQ(list_.GetLastNotifyCode(), lastCode);
}

// Swap has to exchange texts, tag, image and the three states of two rows. The rows start out
// different in each of these, so a value that is left behind or copied one way shows up.
TEST_F(ListViewTest, SwapKeepsLongTextsWholeAndEveryValue)
{
  list_.m_Columns.Add("a", 100);
  list_.m_Columns.Add("b", 100);
  list_.m_Columns.Add("c", 100);
  list_.m_ListExStyle.Add(LVS_EX_CHECKBOXES);
  // 600 bytes a cell: past the 512-byte buffer of a plain read.
  std::string texts[2][3];
  for (int row = 0; row < 2; ++row) {
    // Each cell gets its own letter: row 0 has a, b and c, row 1 has d, e and f. The 598 letters
    // and one double-byte character make 600 bytes, and with that character last a cut at the end
    // would be seen.
    for (int column = 0; column < 3; ++column)
      texts[row][column] = std::string(598, static_cast<char>('a' + row * 3 + column)) + "猫";
    CLISTITEM item = list_.m_Items.Add(texts[row][0].c_str(), kTagBase + 10 + row);
    item.SetSubItemText(1, texts[row][1].c_str());
    item.SetSubItemText(2, texts[row][2].c_str());
    item.m_Image.Set(row + 4);
  }
  list_.m_Items.Add("third", kTagBase + 12);
  // Makes sure the long texts went in whole; otherwise a swap of shortened texts would pass
  // unnoticed.
  ASSERT_EQ(CellText(list_.GetHandle(), 0, 2).size(), 600u);
  // An item object names a position, not a row's contents. After the swap a still reads row 0 and
  // b row 1, so both must show the other's values.
  CLISTITEM a = list_.m_Items.GetAt(0);
  CLISTITEM b = list_.m_Items.GetAt(1);
  a.m_Select.Set(true);
  a.m_Check.Set(true);
  b.m_Check.Set(false);
  // Selection and focus are put on different rows on purpose. If they shared a row, a swap that
  // mixed the two up could not be told from a correct one.
  b.m_Focus.Set(true);

  ASSERT_TRUE(list_.m_Items.Swap(0, 1));
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(CellText(list_.GetHandle(), 0, column), texts[1][column]) << column;
    EXPECT_EQ(CellText(list_.GetHandle(), 1, column), texts[0][column]) << column;
  }
  EXPECT_EQ(a.m_Tag.Get(), kTagBase + 11);
  EXPECT_EQ(b.m_Tag.Get(), kTagBase + 10);
  // The images were set to row + 4, so row 0 had 4 and row 1 had 5 before the swap.
  EXPECT_EQ(a.m_Image.Get(), 5);
  EXPECT_EQ(b.m_Image.Get(), 4);
  EXPECT_FALSE(a.m_Select.Get());
  EXPECT_TRUE(b.m_Select.Get());
  EXPECT_FALSE(a.m_Check.Get());
  EXPECT_TRUE(b.m_Check.Get());
  EXPECT_TRUE(a.m_Focus.Get());
  EXPECT_FALSE(b.m_Focus.Get());
  EXPECT_STREQ(list_.m_Items.GetAt(2).m_String.Get(), "third");

  // Nothing to swap: the same item, or one outside the list.
  for (const auto& pair : {std::pair<int, int>{1, 1}, {-1, 0}, {0, 3}}) {
    // The list has three items, so 3 is the first index past its end, just as -1 lies before its
    // start.
    EXPECT_FALSE(list_.m_Items.Swap(pair.first, pair.second)) << pair.first << "," << pair.second;
  }
  // The refused calls changed nothing: row 0 still has the tag that the one good swap gave it.
  EXPECT_EQ(a.m_Tag.Get(), kTagBase + 11);
}

// The column count is kept apart from the control. Deleting through the collection lowers it,
// while a column object's own Delete removes the column and leaves the count alone.
TEST_F(ListViewTest, ColumnsKeepTheirOwnCount)
{
  EXPECT_EQ(list_.m_Columns.Add("一", 80).GetIndex(), 0);
  EXPECT_EQ(list_.m_Columns.Add("二", 60).GetIndex(), 1);
  EXPECT_EQ(list_.m_Columns.GetCount(), 2);
  CLISTCOLUMN first = list_.m_Columns.GetAt(0);
  ASSERT_TRUE(first.Delete());
  // The column object that deleted itself becomes detached and must not be used to reach the
  // column that moved into its place.
  EXPECT_EQ(first.GetIndex(), -1);
  EXPECT_EQ(list_.m_Columns.GetCount(), 2);
  // The second column has moved up to index 0 in the control, although the count still says 2.
  EXPECT_STREQ(list_.m_Columns.GetAt(0).m_String.Get(), "二");
  EXPECT_TRUE(list_.m_Columns.Delete(0));
  EXPECT_EQ(list_.m_Columns.GetCount(), 1);
  EXPECT_FALSE(list_.m_Columns.Delete(5));
  // The count is 1 at this point, so index 1 is outside it and gives a detached column.
  EXPECT_EQ(list_.m_Columns.GetAt(1).GetIndex(), -1);
  CLISTCOLUMN column = list_.m_Columns.Add("三", 70);
  ASSERT_TRUE(column.m_Width.Set(90));
  EXPECT_EQ(column.m_Width.Get(), 90);
  ASSERT_TRUE(column.m_String.Set("参"));
  EXPECT_STREQ(column.m_String.Get(), "参");
}

TEST_F(ListViewTest, ChecksSelectionsAndDeletions)
{
  for (const char* text : {"a", "b", "c", "d"}) list_.m_Items.Add(text, 0);
  // Without check boxes an item reads as checked.
  EXPECT_TRUE(list_.m_Items.GetAt(0).m_Check.Get());
  list_.m_ListExStyle.Add(LVS_EX_CHECKBOXES);
  EXPECT_TRUE(list_.m_ListExStyle.Get() & LVS_EX_CHECKBOXES);
  // With check boxes on, an item that was never ticked has an empty box and reads as unchecked.
  EXPECT_FALSE(list_.m_Items.GetAt(0).m_Check.Get());
  list_.m_ListExStyle.Toggle(LVS_EX_GRIDLINES);
  EXPECT_TRUE(list_.m_ListExStyle.Get() & LVS_EX_GRIDLINES);
  // Mask keeps the bits that are set in its argument. The complement therefore clears grid lines
  // and leaves the check boxes on.
  list_.m_ListExStyle.Mask(~static_cast<DWORD>(LVS_EX_GRIDLINES));
  EXPECT_FALSE(list_.m_ListExStyle.Get() & LVS_EX_GRIDLINES);

  // Inserted in front, and the list view as a list rather than a report.
  EXPECT_EQ(list_.m_Items.Insert(0, "front", 0).m_ItemIndex.Get(), 0);
  // The insertion at 0 moves the others down by one: front, a, b, c, d.
  EXPECT_STREQ(list_.m_Items.GetAt(1).m_String.Get(), "a");
  ASSERT_TRUE(list_.m_ViewStyle.Set(LVS_LIST));
  EXPECT_EQ(list_.m_ViewStyle.Get(), static_cast<DWORD>(LVS_LIST));
  ASSERT_TRUE(list_.m_ViewStyle.Set(LVS_REPORT));

  // The single-selection list keeps one; deleting it leaves the others.
  list_.m_Style.Mask(~static_cast<DWORD>(LVS_SINGLESEL));
  // Selecting them all is possible because the single-selection bit was taken off just before.
  EXPECT_TRUE(list_.m_Items.SelectAll());
  // Index 2 is b. Four of the five rows stay selected and are deleted, which leaves a count of 1.
  list_.m_Items.GetAt(2).m_Select.Set(false);
  EXPECT_TRUE(list_.m_Items.DeleteSelected());
  ASSERT_EQ(list_.m_Items.m_Count.Get(), 1);
  EXPECT_STREQ(list_.m_Items.GetAt(0).m_String.Get(), "b");
  CLISTITEM last = list_.m_Items.GetAt(0);
  EXPECT_TRUE(last.Delete());
  // Deleting through the item detaches it, so the second Delete fails instead of removing whatever
  // stands at that position next.
  EXPECT_FALSE(last.m_Valid.Get());
  EXPECT_FALSE(last.Delete());
  EXPECT_EQ(list_.m_Items.m_Count.Get(), 0);
}

// The tags in the order they were handed over; a global, because the callback is a plain function
// that receives the tag and nothing else.
std::vector<LPARAM> g_Tags;

void HearTag(LPARAM tag) { g_Tags.push_back(tag); }

// A tag may stand for something its owner has to release, so each must come back exactly once. The
// test deletes one item by itself and lets the rest go with the list.
TEST(ListView, DeletionsHandTheTagsOverLastFirst)
{
  HWND parent = MakeWindow(200, 200);
  g_Tags.clear();
  {
    // The inner block ends the list's life while the parent window still exists, so its rows are
    // still there when the destructor hands their tags over.
    CLISTVIEW list;
    ASSERT_TRUE(list.Create(ChildInfo(parent, RECT{0, 0, 200, 200}, LVS_REPORT)));
    list.m_Columns.Add("a", 100);
    for (int i = 1; i <= 3; ++i) list.m_Items.Add("x", kTagBase + i);
    list.m_DeleteCallback = HearTag;
    // One item by itself, then the rest as the list goes.
    EXPECT_TRUE(list.m_Items.Delete(1));
    // Deleting index 1 gave tag 2, leaving 1 and 3. With this row the order is 1, 3, 4, and the
    // list goes from the back: 4, 3, 1.
    list.m_Items.Add("y", kTagBase + 4);
  }
  EXPECT_EQ(g_Tags, (std::vector<LPARAM>{kTagBase + 2, kTagBase + 4, kTagBase + 3, kTagBase + 1}));

  // DeleteAll without a callback hands nothing over.
  g_Tags.clear();
  // This list never gets a callback, so any entry in g_Tags could only come from one that was not
  // asked for.
  CLISTVIEW list;
  ASSERT_TRUE(list.Create(ChildInfo(parent, RECT{0, 0, 200, 200}, LVS_REPORT)));
  list.m_Items.Add("x", kTagBase);
  EXPECT_TRUE(list.m_Items.DeleteAll());
  EXPECT_EQ(list.m_Items.m_Count.Get(), 0);
  EXPECT_TRUE(g_Tags.empty());
  DestroyWindow(parent);
}

// Rows and columns added after the window has gone must fail quietly, without moving the count
// that the wrapper keeps for columns.
TEST(ListView, ADestroyedWindowTakesNoInsertion)
{
  HWND parent = MakeWindow(200, 200);
  CLISTVIEW list;
  ASSERT_TRUE(list.Create(ChildInfo(parent, RECT{0, 0, 200, 200}, LVS_REPORT)));
  list.m_Columns.Add("a", 100);
  list.m_Items.Add("x", 1);
  // Destroying the parent destroys the list's window too, but the wrapper is not told and keeps
  // its handle value.
  DestroyWindow(parent);
  // The wrapper still holds the handle; what it adds is detached and no count moves.
  ASSERT_NE(list.GetHandle(), nullptr);
  CLISTCOLUMN column = list.m_Columns.Add("b", 100);
  EXPECT_EQ(column.GetIndex(), -1);
  // The failed insertion does not raise the count; the column from before the destruction is still
  // counted.
  EXPECT_EQ(list.m_Columns.GetCount(), 1);
  EXPECT_FALSE(list.m_Items.Add("y", 2).m_Valid.Get());
  EXPECT_EQ(list.m_Items.Add("y", 2).m_ItemIndex.Get(), -1);
  // The row count reads 0 although one row was added earlier, as the rows went with the window.
  EXPECT_EQ(list.m_Items.m_Count.Get(), 0);
}

// Gives each test a header of its own in a window 400 wide, which has room for the widest layout
// used here, 280 pixels.
class HeaderTest : public testing::Test {
protected:
  void SetUp() override
  {
    parent_ = MakeWindow(400, 100);
    // HDS_BUTTONS makes the items behave as buttons; without it a click on one would raise no item
    // click.
    ASSERT_TRUE(header_.Create(ChildInfo(parent_, RECT{0, 0, 400, 24}, HDS_BUTTONS | HDS_HORZ)));
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND parent_ = nullptr;
  CHEADERCONTROL header_;
};

TEST_F(HeaderTest, ItemsWidthsAndEdges)
{
  // The first item goes after the last of none, 100 wide.
  CHEADERITEM first = header_.m_Items.Add("名前");
  EXPECT_EQ(first.GetIndex(), 0);
  EXPECT_EQ(first.m_Width.Get(), 100);
  // Insert without a position puts the item at the end. The items then span 0 to 100, 100 to 160
  // and, after the next Add, 160 to 260.
  CHEADERITEM second = header_.m_Items.Insert("値", 60);
  EXPECT_EQ(second.GetIndex(), 1);
  EXPECT_EQ(header_.m_Items.Add("型").GetIndex(), 2);
  ASSERT_EQ(header_.m_Items.m_Count.Get(), 3);
  // A null text is refused and gives a detached item, so the count stays at 3.
  EXPECT_EQ(header_.m_Items.Insert(nullptr, 10).GetIndex(), -1);
  EXPECT_STREQ(second.m_String.Get(), "値");
  ASSERT_TRUE(second.m_String.Set("数値"));
  EXPECT_STREQ(header_.m_Items.GetAt(1).m_String.Get(), "数値");
  EXPECT_EQ(second.m_Left.Get(), 100);
  EXPECT_EQ(second.m_Right.Get(), 160);
  CHEADERITEM third = header_.m_Items.GetAt(2);
  EXPECT_EQ(third.m_Left.Get(), 160);
  ASSERT_TRUE(first.m_Width.Set(120));
  // The item objects read the control anew. With the first item 20 wider, the third moves from 160
  // to 180 and ends at 280, its own width still 100.
  EXPECT_EQ(third.m_Left.Get(), 180);
  EXPECT_EQ(third.m_Right.Get(), 280);
  const CRECT rect = third.m_Rect.Get();
  EXPECT_EQ(rect.left, 180);
  EXPECT_EQ(rect.right, 280);
  EXPECT_EQ(header_.m_Items.GetAt(3).GetIndex(), -1);
  // A detached header item has no text at all: null, not an empty string.
  EXPECT_EQ(header_.m_Items.GetAt(-1).m_String.Get(), nullptr);

  EXPECT_TRUE(first.Delete());
  // Once the first item is gone the second takes index 0, so items behind a deleted one must be
  // looked up again.
  EXPECT_STREQ(header_.m_Items.GetAt(0).m_String.Get(), "数値");
  EXPECT_TRUE(header_.m_Items.DeleteAll());
  EXPECT_EQ(header_.m_Items.m_Count.Get(), 0);
}

CHEADERCONTROL* g_NotifiedHeader = nullptr;
std::vector<int> g_ClickedItems;
WNDPROC g_HeaderParentProc = nullptr;

// Records the index of each clicked item. OnNotify stands before the getter in the condition
// because it stores the code that the getter returns, and a refused notification ends the test at
// once. The parent's own procedure still receives the message afterwards.
LRESULT CALLBACK HeaderParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_NOTIFY && g_NotifiedHeader &&
      g_NotifiedHeader->OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam)) &&
      g_NotifiedHeader->GetLastNotifyCode() == static_cast<UINT>(HDN_ITEMCLICKA))
    g_ClickedItems.push_back(g_NotifiedHeader->GetLastHeader()->iItem);
  return CallWindowProcA(g_HeaderParentProc, window, message, wParam, lParam);
}

TEST_F(HeaderTest, APlayersClickNamesTheItem)
{
  header_.m_Items.Add("一");
  header_.m_Items.Add("二");
  g_NotifiedHeader = &header_;
  g_ClickedItems.clear();
  // The header pointer and the empty record are set first, so the new procedure finds them ready
  // with its first message.
  g_HeaderParentProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HeaderParentProc)));
  ASSERT_TRUE(lumentest::BringToFront(parent_));
  lumentest::Settle(parent_);
  // Both items have the default width of 100, so x = 150 falls in the second one, which spans 100
  // to 200 and has index 1.
  lumentest::ClickHeldAt(header_.GetHandle(), POINT{150, 10});
  EXPECT_EQ(g_ClickedItems, std::vector<int>{1});
  const UINT lastCode = header_.GetLastNotifyCode();
  // The code is the right one but the sender is the parent, so the header must refuse it and keep
  // its last code.
  NMHDR other{parent_, 0, static_cast<UINT>(HDN_ITEMCLICKA)};
  EXPECT_FALSE(header_.OnNotify(0, &other));
  EXPECT_EQ(header_.GetLastNotifyCode(), lastCode);
  EXPECT_FALSE(header_.OnNotify(0, nullptr));
  // This fixture's TearDown does not restore the procedure, so the test does it before the window
  // is destroyed. The global pointer is cleared too, since header_ goes away with the fixture.
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_HeaderParentProc));
  g_NotifiedHeader = nullptr;
}

}  // namespace
