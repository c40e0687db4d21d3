// Every control family without a window: each operation answers its invalid value and touches
// nothing.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include "window/cButton.h"
#include "window/cComboBox.h"
#include "window/cEditBox.h"
#include "window/cHeaderControl.h"
#include "window/cListView.h"
#include "window/cRichEdit.h"
#include "window/cSlider.h"
#include "window/cStatic.h"
#include "window/cTabControl.h"
#include "window/cTreeView.h"

namespace {

// One row of the table below. The loop at the end of the test runs the rows in table order and
// prints the name of a row that fails, so the name has to say which control and which group of
// calls it covers.
struct NoWindowCase {
  const char* name;
  // Returns true when the calls in the row give their no-window answers. The checks capture the
  // test's locals by reference, so a row must not outlive the test body.
  std::function<bool()> answersInvalid;
};

// The controls are set up once and shared by the rows, and no row creates a window. Setters are
// called first with values that differ from the expected answers, so a value kept inside the
// object would show up in the getter that follows.
TEST(ControlsWithoutWindow, AnswerTheirInvalidValues)
{
  CRICHEDIT edit;
  CRICHEDITCHARFORMAT format;
  PARAFORMAT2 paragraph{};
  // Zeroed, so hwndFrom is null, which is also what a control without a window has. A control that
  // merely compared the two handles would take this message for its own, yet the OnNotify rows
  // expect it to be refused. OnCommand(0, 0) asks the same question with a null lParam.
  NMHDR header{};
  CBUTTON button;
  CSTATIC label;
  CSLIDER slider;
  CEDITBOX box;
  CCOMBOBOX combo;
  CTABCONTROL tabs;
  CTREEVIEW tree;
  // The two ways a tree item can be unusable: detached belongs to no tree, while treeItem names a
  // tree that has no window.
  CTREEITEM detached;
  CTREEITEM treeItem;
  treeItem.SetTree(&tree);
  bool stop = false;
  CHEADERCONTROL headerControl;
  CLISTVIEW list;
  // Both parts must be empty. An item that still names its tree but has no handle does not pass.
  const auto isDetached = [](const CTREEITEM& item) { return !item.GetTree() && !item.GetHandle(); };
  const auto zeroRect = [](const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; };
  // Most rows chain their checks with &&, so the first wrong answer ends the row and its later
  // calls are not made. Put a call that has to run in a statement of its own, before the return.
  const NoWindowCase cases[] = {
      {"rich edit load", [&] { return !edit.LoadFile("notes.rtf"); }},
      {"rich edit save", [&] { return !edit.SaveFile("notes.rtf"); }},
      {"rich edit find", [&] { return edit.Find("a", 0, -1, false, false, false) == -1; }},
      {"rich edit highlight", [&] { return !edit.HighlightAll("a", 0, 0, -1); }},
      {"rich edit colour", [&] { return !edit.SetColor(0, 0, -1); }},
      {"rich edit char format", [&] { return !edit.SetCharFormat(&format.m_Format, 1, 2); }},
      {"rich edit para format", [&] { return !edit.SetParaFormat(&paragraph, 0, -1); }},
      {"rich edit notify", [&] { return !edit.OnNotify(0, &header); }},
      {"rich edit command", [&] { return !edit.OnCommand(0, 0); }},
      {"rich edit undo", [&] { return !edit.m_Undo.Undo() && !edit.m_Undo.SetLimit(5) && !edit.m_Undo.Empty(); }},
      {"rich edit redo", [&] { return !edit.m_Redo.Redo(); }},
      {"rich edit text", [&] { return !edit.m_Text.Set("a") && edit.m_Text.GetRange(0, -1) == nullptr; }},
      {"rich edit append", [&] { return !edit.m_Text.Append("a") && !edit.m_Text.Clear(); }},
      {"rich edit length", [&] { return edit.m_Text.m_Length.Get() == -1 && !edit.m_Text.m_Limit.Set(5); }},
      {"rich edit select",
       [&] {
         return !edit.m_Select.Set(0, 1) && !edit.m_Select.SelectAll() && edit.m_Select.Get() == nullptr &&
                !edit.m_Select.Clear();
       }},
      {"rich edit select length", [&] { return edit.m_Select.m_Length.Get() == -1 && !edit.m_Select.m_Length.Set(1); }},
      {"rich edit select colour", [&] { return !edit.m_Select.m_Color.Set(0); }},
      {"rich edit caret",
       [&] {
         // Invalid is -1 here and not 0, because 0 is a real character position in a rich edit.
         return edit.m_Cursor.m_Pos.Get() == -1 && !edit.m_Cursor.m_Pos.Set(1) && edit.m_Cursor.m_Col.Get() == -1 &&
                edit.m_Cursor.m_Row.Get() == -1;
       }},
      {"rich edit lines", [&] { return edit.m_Lines.GetCount() == -1 && edit.m_Lines.Get(0) == nullptr; }},
      {"rich edit view",
       [&] {
         return edit.m_View.m_StartChar.Get() == -1 && edit.m_View.m_EndChar.Get() == -1 &&
                edit.m_View.m_StartLine.Get() == -1 && edit.m_View.m_EndLine.Get() == -1;
       }},
      {"rich edit options", [&] { return !edit.m_Option.Set(0) && !edit.m_BkColor.Set(0); }},
      {"button click", [&] { return !button.Click() && !button.OnCommand(0, 0); }},
      {"button check",
       [&] {
         // SetCheck reports nothing, so its effect is judged by reading back: true goes in and
         // false must come out.
         button.SetCheck(true);
         return !button.GetCheck();
       }},
      {"static icon",
       [&] {
         // A real system icon goes in, so the null that comes out shows the label did not keep the
         // handle. Icons loaded with a null instance are shared and need no DestroyIcon.
         label.m_LabelIcon.Set(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)));
         return label.m_LabelIcon.Get() == nullptr;
       }},
      {"static bitmap",
       [&] {
         label.m_LabelBitmap.Set(nullptr);
         return label.m_LabelBitmap.Get() == nullptr;
       }},
      {"slider values",
       [&] {
         // None of the four arguments is 0, so a getter that answers 0 cannot be echoing a stored
         // one.
         slider.Setup(5, 10, 1, 2);
         return slider.GetPosition() == 0 && slider.GetRangeMax() == 0 && slider.GetRangeMin() == 0;
       }},
      {"slider messages", [&] { return !slider.OnNotify(0, &header) && !slider.OnScroll(0, 0); }},
      {"edit box text",
       [&] {
         // Missing text is a null pointer and a missing number is 0. The length is 0 as well,
         // unlike the rich edit's, which answers -1.
         return !box.m_String.Set("a") && box.m_String.Get() == nullptr && box.m_String.GetInt() == 0 &&
                !box.m_String.Append("a") && !box.m_String.LoadFile("a.txt") && box.m_Length.Get() == 0;
       }},
      {"edit box lines", [&] { return box.m_Line.GetCount() == 0 && box.m_Line.Get(0) == nullptr; }},
      {"edit box selection",
       [&] {
         // These two setters are called for their side effects alone. Position and length of the
         // selection must still read -1 afterwards, while the maximum length reads 0.
         box.m_Select.m_Pos.Set(1);
         box.m_Select.m_All.Set(true);
         return box.m_Select.m_Pos.Get() == -1 && box.m_Select.m_Length.Get() == -1 && box.m_MaxLength.Get() == 0 &&
                !box.OnCommand(0, 0);
       }},
      {"combo box items",
       [&] {
         // Add and the lookups answer with an item, not a bool, so failure has to be read from its
         // index of -1.
         return combo.m_Items.Add("a").GetIndex() == -1 && combo.m_Items.GetAt(0).GetIndex() == -1 &&
                combo.m_Items.FindByString("a").GetIndex() == -1 && !combo.m_Items.DeleteAll();
       }},
      {"combo box values",
       [&] {
         // Built by hand with index 0, because the lookups in the row above give back index -1.
         // This reaches the item's own operations with an index that looks usable, so the missing
         // window is what makes them fail.
         CCOMBOBOXITEM item(&combo, 0);
         return item.m_String.Get() == nullptr && item.m_User.Get() == 0 && !item.Delete() &&
                combo.m_Items.m_Count.Get() == 0 && combo.m_Items.m_Sel.Get() == -1 && !combo.OnCommand(0, 0);
       }},
      {"tab control items",
       [&] {
         CTABCONTROLITEM tab(&tabs, 0);
         // m_Show answers 0 without a window, where the combo box's m_Sel answers -1. As 0 is also
         // the index of the first tab, callers cannot use m_Show to find out whether a tab exists.
         return tabs.m_Items.Add("a").GetIndex() == -1 && tabs.m_Items.m_Count.Get() == 0 &&
                tabs.m_Items.m_Show.Get() == 0 && !tabs.m_Items.DeleteAll() && tab.m_String.Get() == nullptr &&
                !tab.m_Tag.Set(1) && tab.m_Tag.Get() == 0 && !tab.m_Selected.Get() && !tab.Delete();
       }},
      {"tab control area",
       [&] {
         const RECT r = tabs.m_Rect.Get();
         return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0 && !tabs.OnNotify(0, &header);
       }},
      {"tree view",
       [&] {
         tree.DeleteAll();
         return isDetached(tree.m_Root.Get()) && isDetached(tree.m_SelectItem.Get()) &&
                isDetached(tree.m_FirstVisible.Get()) && tree.m_Count.Get() == 0 && tree.m_VisibleCount.Get() == 0 &&
                tree.m_ImageList.Get() == nullptr && tree.m_ImageList.Set(nullptr) == nullptr &&
                !tree.OnNotify(0, &header);
       }},
      {"tree item operations",
       [&] {
         // The same calls run on both items, since a missing tree and a tree without a window can
         // fail at different points.
         for (CTREEITEM* item : {&detached, &treeItem}) {
           // Here the chain uses ||: one call that claims success fails the row. AddChild answers
           // with an item, so it goes through isDetached, while the other calls are tested as
           // plain truth values.
           if (!isDetached(item->AddChild("a", 1)) || item->AddChildChecked("a", 1) ||
               item->DeleteChildren(nullptr, nullptr, true) ||
               item->Walk([](CTREEITEM, void*, bool*) { return true; }, true, nullptr, &stop, true) || item->Sort() ||
               item->SortWith([](LPARAM, LPARAM, LPARAM) { return 0; }, 0) || item->EndEdit() || item->ToggleExpand() ||
               item->MovePrev() || item->MoveNext() || item->MovePrevVisible() || item->MoveNextVisible() ||
               item->MoveToChild() || item->MoveToParent())
             return false;
         }
         return true;
       }},
      {"tree item values",
       [&] {
         // Seven setters on an item with no tree. The getters must then give the defaults: m_User
         // reads 0 although 5 was set, and both image indexes read -1, because 0 is a real index
         // in an image list. m_Edit is set but not read back.
         detached.m_State.Set(TVIS_BOLD);
         detached.m_Select.Set(true);
         detached.m_Edit.Set(true);
         detached.m_Expand.Set(true);
         detached.m_Check.Set(true);
         detached.m_User.Set(5);
         detached.m_Image.Set(1, 2);
         return detached.m_State.Get() == 0 && !detached.m_Select.Get() && !detached.m_Expand.Get() &&
                !detached.m_Check.Get() && zeroRect(detached.m_FullRect.Get()) && zeroRect(detached.m_TextRect.Get()) &&
                detached.m_String.Get() == nullptr && !detached.m_String.Set("a") && detached.m_User.Get() == 0 &&
                detached.m_Image.m_Select.Get() == -1 && detached.m_Image.m_NoSelect.Get() == -1;
       }},
      {"tree item neighbours",
       [&] {
         // treeItem does name a tree, but the neighbours it answers with must not: isDetached
         // wants both their tree and their handle empty.
         return isDetached(treeItem.m_Parent.Get()) && isDetached(treeItem.m_Child.Get()) &&
                isDetached(treeItem.m_Child.GetAt(0)) && treeItem.m_Child.m_Count.Get() == 0 &&
                isDetached(treeItem.m_Next.Get()) && isDetached(treeItem.m_Prev.Get()) &&
                isDetached(treeItem.m_NextVisible.Get()) && isDetached(treeItem.m_PrevVisible.Get()) &&
                treeItem.m_Depth.Get() == 0 && treeItem.m_ItemCount.Get() == 0;
       }},
      {"header items",
       [&] {
         CHEADERITEM item(&headerControl, 0);
         // An invalid header item shows itself in two ways, by an index of -1 and by a null owner.
         // Insert is checked by the owner, Add and GetAt by the index.
         return headerControl.m_Items.Add("a").GetIndex() == -1 &&
                headerControl.m_Items.Insert("a", 5).GetOwner() == nullptr &&
                headerControl.m_Items.GetAt(0).GetIndex() == -1 && headerControl.m_Items.m_Count.Get() == 0 &&
                !headerControl.m_Items.DeleteAll() && !headerControl.OnNotify(0, &header) && !item.Delete();
       }},
      {"header item values",
       [&] {
         CHEADERITEM item(&headerControl, 0);
         return item.m_String.Get() == nullptr && !item.m_String.Set("a") && item.m_Width.Get() == 0 &&
                !item.m_Width.Set(5) && zeroRect(item.m_Rect.Get()) && item.m_Left.Get() == 0 &&
                item.m_Right.Get() == 0;
       }},
      {"list view columns",
       [&] {
         CLISTCOLUMN column(&list, 0);
         // Count, width and edges answer 0, while HitTest answers -1, because 0 would name the
         // first column.
         return list.m_Columns.Add("a", 10).GetIndex() == -1 && list.m_Columns.GetCount() == 0 &&
                list.m_Columns.GetAt(0).GetIndex() == -1 && !list.m_Columns.Delete(0) &&
                list.m_Columns.HitTest() == -1 && column.m_Width.Get() == 0 && !column.m_Width.Set(5) &&
                column.m_String.Get() == nullptr && !column.m_String.Set("a") && column.m_Left.Get() == 0 &&
                column.m_Right.Get() == 0 && !column.Delete();
       }},
      {"list view items",
       [&] {
         // List items are judged by m_Valid and not by an index. This covers both the calls that
         // make an item and the ones that look for one.
         return !list.m_Items.Add("a", 1).m_Valid.Get() && !list.m_Items.Insert(0, "a", 1).m_Valid.Get() &&
                list.m_Items.m_Count.Get() == 0 && !list.m_Items.GetAt(0).m_Valid.Get() &&
                !list.m_Items.GetTop().m_Valid.Get() && !list.m_Items.GetLast().m_Valid.Get() &&
                !list.m_Items.GetSelected().m_Valid.Get() && !list.m_Items.Find("a", 0, 0).m_Valid.Get() &&
                !list.m_Items.SelectAll() && !list.m_Items.Delete(0) && !list.m_Items.DeleteSelected() &&
                !list.m_Items.DeleteAll() && !list.m_Items.Swap(0, 1);
       }},
      {"list view item values",
       [&] {
         // Made with index 0, yet m_ItemIndex must answer -1: the index is reported only for an
         // item that exists. The cell follows the same rule, so its m_SubIndex reads -1 although
         // column 1 was asked for.
         CLISTITEM item(&list, 0);
         CLISTSUBITEM cell = item.GetSubItem(1);
         const POINT at = item.m_Pos.Get();
         return item.m_ItemIndex.Get() == -1 && !item.m_Valid.Get() && item.m_String.Get() == nullptr &&
                !item.m_String.Set("a") && item.m_Tag.Get() == 0 && !item.m_Tag.Set(1) && item.m_Image.Get() == -1 &&
                !item.m_Image.Set(1) && !item.m_Select.Get() && !item.m_Select.Set(true) && !item.m_Focus.Get() &&
                !item.m_Focus.Set(true) && !item.m_Check.Get() && !item.m_Check.Set(true) && at.x == 0 && at.y == 0 &&
                zeroRect(item.m_Rect.Get()) && !item.SetSubItemText(1, "a") && !item.Delete() && !cell.m_Valid.Get() &&
                cell.m_Index.Get() == -1 && cell.m_SubIndex.Get() == -1 && cell.m_String.Get() == nullptr &&
                !cell.m_String.Set("a");
       }},
      {"list view itself",
       [&] {
         return list.m_ViewStyle.Get() == 0 && !list.m_ViewStyle.Set(LVS_REPORT) && list.m_ListExStyle.Get() == 0 &&
                !list.m_ListExStyle.Set(1) && !list.m_ListExStyle.Add(1) && list.m_ImageList.Get() == nullptr &&
                !list.Scroll(0, 10) && !list.SortItems([](LPARAM, LPARAM, LPARAM) { return 0; }, 0) &&
                !list.OnNotify(0, &header);
       }},
  };
  // EXPECT and not ASSERT, so one failing row does not hide the results of the rows after it.
  for (const NoWindowCase& c : cases) EXPECT_TRUE(c.answersInvalid()) << c.name;
  // Properties count as valid with an owner, window or not.
  EXPECT_TRUE(edit.m_Text.IsValid());
  // m_Length sits inside m_Text, but its owner is the rich edit itself, not the property group in
  // between.
  EXPECT_EQ(edit.m_Text.m_Length.GetOwner(), &edit);
}

}  // namespace
