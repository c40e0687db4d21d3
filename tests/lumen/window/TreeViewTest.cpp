// The tree view on a real window: deletions and walks in their orders, the top level through the
// root item, the item properties, and a player's clicks and keys.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>
#include "ControlWindows.h"
#include "TestWindow.h"
#include "window/cTreeView.h"

using lumentest::MakeWindow;
using lumentest::Pump;

namespace {

// Tags above 32 bits: a user value cut to 32 bits would show.
const LPARAM kTagBase = static_cast<LPARAM>(0x100000000ll);

// The labels of what the callbacks heard, in order.
std::vector<std::string> g_Heard;

std::string Label(CTREEITEM item)
{
  const char* text = item.m_String.Get();
  return text ? text : "(none)";
}

bool HearDeletion(CTREEITEM item, void* value)
{
  g_Heard.push_back(Label(item));
  // Every item carries its tag to the callback.
  if (item.m_User.Get() < kTagBase) g_Heard.push_back("(bad tag)");
  if (value) ++*static_cast<int*>(value);
  return true;
}

bool HearVisit(CTREEITEM item, void* value, bool* stop)
{
  const std::string label = Label(item);
  g_Heard.push_back(label);
  if (item.IsRoot()) g_Heard.push_back("(root flag)");
  if (value && label == static_cast<const char*>(value)) *stop = true;
  return true;
}

HTREEITEM NextOf(HWND tree, UINT code, HTREEITEM from)
{
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(from)));
}

// The tree as the control holds it, read with the plain messages: "A(A1,A2),B".
std::string Outline(HWND tree, HTREEITEM first)
{
  std::string out;
  for (HTREEITEM item = first; item; item = NextOf(tree, TVGN_NEXT, item)) {
    char text[64] = {};
    TVITEMA record{};
    record.mask = TVIF_TEXT | TVIF_HANDLE;
    record.hItem = item;
    record.pszText = text;
    record.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record));
    if (!out.empty()) out += ",";
    out += text;
    if (HTREEITEM child = NextOf(tree, TVGN_CHILD, item)) out += "(" + Outline(tree, child) + ")";
  }
  return out;
}

std::string Joined(const std::vector<std::string>& labels)
{
  std::string out;
  for (const std::string& label : labels) out += (out.empty() ? "" : " ") + label;
  return out;
}

class TreeViewTest : public testing::Test {
protected:
  void SetUp() override
  {
    g_Heard.clear();
    parent_ = MakeWindow(300, 300);
    ASSERT_TRUE(tree_.Create(lumentest::ChildInfo(
        parent_, RECT{0, 0, 300, 300},
        WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_EDITLABELS)));
    Build();
  }
  // A(A1(A1a, A1b), A2, A3(A3a)), B
  void Build()
  {
    tree_.m_DeleteCallback = nullptr;
    tree_.DeleteAll();
    g_Heard.clear();
    CTREEITEM top;
    top.SetTree(&tree_);
    int tag = 0;
    const auto add = [&](CTREEITEM& under, const char* text) { return under.AddChild(text, kTagBase + ++tag); };
    a_ = add(top, "A");
    CTREEITEM a1 = add(a_, "A1");
    add(a1, "A1a");
    add(a1, "A1b");
    add(a_, "A2");
    CTREEITEM a3 = add(a_, "A3");
    add(a3, "A3a");
    b_ = add(top, "B");
    ASSERT_EQ(Shape(), "A(A1(A1a,A1b),A2,A3(A3a)),B");
  }
  void TearDown() override { DestroyWindow(parent_); }
  std::string Shape() { return Outline(tree_.GetHandle(), NextOf(tree_.GetHandle(), TVGN_ROOT, nullptr)); }
  CTREEITEM Find(const char* label)
  {
    CTREEITEM found;
    struct Search {
      const char* label;
      CTREEITEM* found;
    } search{label, &found};
    bool stopped = false;
    tree_.m_Root.Get().Walk(
        [](CTREEITEM item, void* value, bool* stop) {
          Search* s = static_cast<Search*>(value);
          if (Label(item) == s->label) {
            *s->found = item;
            *stop = true;
          }
          return true;
        },
        true, &search, &stopped, true);
    return found;
  }
  HWND parent_ = nullptr;
  CTREEVIEW tree_;
  CTREEITEM a_, b_;
};

TEST_F(TreeViewTest, DeleteAllHandsEveryItemToTheCallbackChildrenFirst)
{
  tree_.m_DeleteCallback = HearDeletion;
  tree_.DeleteAll();
  EXPECT_EQ(Joined(g_Heard), "A1a A1b A1 A2 A3a A3 A B");
  EXPECT_EQ(tree_.m_Count.Get(), 0);

  // Without a callback the tree empties in one step and nobody hears of it.
  Build();
  tree_.DeleteAll();
  EXPECT_TRUE(g_Heard.empty());
  EXPECT_EQ(tree_.m_Count.Get(), 0);
}

struct DeleteCase {
  const char* from;  // "root" for the root item
  bool includeSelf;
  bool treeCallback;  // the tree's callback rather than the one given
  const char* heard;
  const char* left;
};

TEST_F(TreeViewTest, DeleteChildrenOrders)
{
  const DeleteCase cases[] = {
      {"A", false, false, "A1a A1b A1 A2 A3a A3", "A,B"},
      {"A", true, false, "A1a A1b A1 A2 A3a A3 A", "B"},
      {"A1", true, true, "A1a A1b A1", "A(A2,A3(A3a)),B"},
      {"A1a", false, false, "", "A(A1(A1a,A1b),A2,A3(A3a)),B"},
      {"A3a", true, false, "A3a", "A(A1(A1a,A1b),A2,A3),B"},
      // The root item stands for the whole tree, whatever includeSelf says.
      {"root", false, false, "A1a A1b A1 A2 A3a A3 A B", ""},
      {"root", true, true, "A1a A1b A1 A2 A3a A3 A B", ""},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(std::string(c.from) + (c.includeSelf ? " with itself" : " below"));
    Build();
    CTREEITEM from = std::string(c.from) == "root" ? tree_.m_Root.Get() : Find(c.from);
    ASSERT_TRUE(from.GetHandle());
    tree_.m_DeleteCallback = c.treeCallback ? HearDeletion : nullptr;
    int calls = 0;
    EXPECT_TRUE(from.DeleteChildren(c.treeCallback ? nullptr : HearDeletion, &calls, c.includeSelf));
    EXPECT_EQ(Joined(g_Heard), c.heard);
    EXPECT_EQ(calls, static_cast<int>(g_Heard.size()));
    EXPECT_EQ(Shape(), c.left);
  }
}

struct WalkCase {
  const char* from;
  bool recursive;
  bool parentFirst;
  const char* stopAt;  // null: no stop flag
  const char* visited;
};

TEST_F(TreeViewTest, WalksInTheirOrders)
{
  const WalkCase cases[] = {
      {"root", true, true, nullptr, "A A1 A1a A1b A2 A3 A3a B"},
      {"root", true, false, nullptr, "A1a A1b A1 A2 A3a A3 A B"},
      {"root", false, true, nullptr, "A B"},
      {"A", true, true, nullptr, "A1 A1a A1b A2 A3 A3a"},
      {"A", true, false, nullptr, "A1a A1b A1 A2 A3a A3"},
      {"A1", false, true, nullptr, "A1 A2 A3"},
      {"A1b", true, true, nullptr, ""},
      // The stop flag ends the walk after the visit that set it, at any depth.
      {"root", true, true, "A", "A"},
      {"root", true, true, "A1a", "A A1 A1a"},
      {"root", true, false, "A1", "A1a A1b A1"},
      {"A1", false, true, "A2", "A1 A2"},
      {"root", true, true, "nothing", "A A1 A1a A1b A2 A3 A3a B"},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(std::string(c.from) + (c.recursive ? " recursive" : " level") + (c.parentFirst ? " first" : " last") +
                 (c.stopAt ? std::string(" stop at ") + c.stopAt : ""));
    g_Heard.clear();
    CTREEITEM from = std::string(c.from) == "root" ? tree_.m_Root.Get() : Find(c.from);
    bool stop = false;
    EXPECT_TRUE(
        from.Walk(HearVisit, c.recursive, const_cast<char*>(c.stopAt), c.stopAt ? &stop : nullptr, c.parentFirst));
    EXPECT_EQ(Joined(g_Heard), c.visited);
  }
  // Without a callback the tree's own is used; with neither there is no walk.
  g_Heard.clear();
  CTREEITEM root = tree_.m_Root.Get();
  EXPECT_FALSE(root.Walk(nullptr, false, nullptr, nullptr, true));
  tree_.m_WalkCallback = HearVisit;
  EXPECT_TRUE(root.Walk(nullptr, false, nullptr, nullptr, true));
  EXPECT_EQ(Joined(g_Heard), "A B");
}

TEST_F(TreeViewTest, TheRootItemAddsAndSortsAtTheTopLevel)
{
  CTREEITEM root = tree_.m_Root.Get();
  EXPECT_TRUE(root.IsRoot());
  EXPECT_EQ(root.GetHandle(), a_.GetHandle());
  CTREEITEM zero = root.AddChild("0", kTagBase + 100);
  ASSERT_TRUE(zero.GetHandle());
  EXPECT_FALSE(zero.IsRoot());
  EXPECT_EQ(zero.m_Depth.Get(), 0);
  EXPECT_EQ(Shape(), "A(A1(A1a,A1b),A2,A3(A3a)),B,0");
  // The root item adds again, as the variable trees fill one kind after another.
  root.AddChild("C", kTagBase + 101);
  EXPECT_EQ(Shape(), "A(A1(A1a,A1b),A2,A3(A3a)),B,0,C");

  // Sorting with the root item orders the top level by the compare function; the levels below stay.
  const PFNTVCOMPARE byTagDown = [](LPARAM a, LPARAM b, LPARAM) -> int { return a < b ? 1 : a > b ? -1 : 0; };
  EXPECT_TRUE(root.SortWith(byTagDown, 0));
  EXPECT_EQ(Shape(), "C,0,B,A(A1(A1a,A1b),A2,A3(A3a))");
  // An item's SortWith orders its own level.
  EXPECT_TRUE(Find("A2").SortWith(byTagDown, 0));
  EXPECT_EQ(Shape(), "C,0,B,A(A3(A3a),A2,A1(A1a,A1b))");
  // Sort orders the children by their text; from the root item the top level.
  EXPECT_TRUE(a_.Sort());
  EXPECT_EQ(Shape(), "C,0,B,A(A1(A1a,A1b),A2,A3(A3a))");
  EXPECT_TRUE(tree_.m_Root.Get().Sort());
  EXPECT_EQ(Shape(), "0,A(A1(A1a,A1b),A2,A3(A3a)),B,C");
  EXPECT_FALSE(root.SortWith(nullptr, 0));

  // An empty tree's root item has no handle and still adds at the top level.
  tree_.DeleteAll();
  CTREEITEM empty = tree_.m_Root.Get();
  EXPECT_TRUE(empty.IsRoot());
  EXPECT_EQ(empty.GetHandle(), nullptr);
  EXPECT_EQ(empty.m_String.Get(), nullptr);
  ASSERT_TRUE(empty.AddChild("first", 1).GetHandle());
  EXPECT_EQ(Shape(), "first");
}

TEST_F(TreeViewTest, ItemPropertiesAndNeighbours)
{
  CTREEITEM a1 = a_.m_Child.Get();
  EXPECT_EQ(Label(a1), "A1");
  EXPECT_EQ(a1.m_User.Get(), kTagBase + 2);
  a1.m_User.Set(kTagBase + 0x55);
  EXPECT_EQ(Find("A1").m_User.Get(), kTagBase + 0x55);
  ASSERT_TRUE(a1.m_String.Set("変数一"));
  EXPECT_EQ(Label(a1), "変数一");
  EXPECT_TRUE(a1.m_String.Format("%s%d", "A", 1));
  EXPECT_EQ(Label(a1), "A1");

  // Children by position, and past the last one nothing.
  EXPECT_EQ(a_.m_Child.m_Count.Get(), 3);
  EXPECT_EQ(Label(a_.m_Child.GetAt(2)), "A3");
  EXPECT_EQ(a_.m_Child.GetAt(3).GetTree(), nullptr);
  EXPECT_EQ(a_.m_Child.GetAt(-1).GetTree(), nullptr);
  EXPECT_EQ(a_.m_Depth.Get(), 0);
  EXPECT_EQ(a1.m_Depth.Get(), 1);
  EXPECT_EQ(a1.m_Child.Get().m_Depth.Get(), 2);
  EXPECT_EQ(Find("A2").m_ItemCount.Get(), 3);
  EXPECT_EQ(b_.m_ItemCount.Get(), 2);

  // Neighbours; where there is none, a detached item, and a move stays where it is.
  EXPECT_EQ(a1.m_Next.Get().GetHandle(), Find("A2").GetHandle());
  EXPECT_EQ(Find("A2").m_Prev.Get().GetHandle(), a1.GetHandle());
  EXPECT_EQ(a1.m_Parent.Get().GetHandle(), a_.GetHandle());
  EXPECT_EQ(a_.m_Parent.Get().GetTree(), nullptr);
  EXPECT_EQ(b_.m_Next.Get().GetTree(), nullptr);
  EXPECT_EQ(Find("A1b").m_Child.Get().GetTree(), nullptr);
  CTREEITEM walker = a_;
  EXPECT_FALSE(walker.MovePrev());
  EXPECT_TRUE(walker.MoveToChild());
  EXPECT_TRUE(walker.MoveNext());
  EXPECT_EQ(Label(walker), "A2");
  EXPECT_TRUE(walker.MoveToParent());
  EXPECT_FALSE(walker.MoveToParent());
  EXPECT_EQ(walker.GetHandle(), a_.GetHandle());
  CTREEITEM adder = b_;
  EXPECT_TRUE(adder.AddChildChecked("B1", kTagBase + 9));
  EXPECT_EQ(Label(adder), "B1");
  EXPECT_EQ(adder.m_Depth.Get(), 1);

  // Images: -1 as the second means the same as the first.
  a1.m_Image.Set(3, -1);
  EXPECT_EQ(a1.m_Image.m_Select.Get(), 3);
  EXPECT_EQ(a1.m_Image.m_NoSelect.Get(), 3);
  a1.m_Image.Set(4, 5);
  EXPECT_EQ(a1.m_Image.m_Select.Get(), 4);
  EXPECT_EQ(a1.m_Image.m_NoSelect.Get(), 5);

  // The state is replaced whole; expanding shows the children.
  a_.m_Expand.Set(true);
  EXPECT_TRUE(a_.m_Expand.Get());
  EXPECT_TRUE(a_.m_State.Get() & TVIS_EXPANDED);
  EXPECT_EQ(a_.m_NextVisible.Get().GetHandle(), a1.GetHandle());
  EXPECT_TRUE(a_.ToggleExpand());
  EXPECT_FALSE(a_.m_Expand.Get());
  a1.m_State.Set(TVIS_BOLD);
  EXPECT_EQ(a1.m_State.Get() & 0xFF, static_cast<UINT>(TVIS_BOLD));
  a1.m_State.Set(0);
  EXPECT_EQ(a1.m_State.Get() & TVIS_BOLD, 0u);

  // Selection by the property and by the tree.
  b_.m_Select.Set(true);
  EXPECT_TRUE(b_.m_Select.Get());
  EXPECT_EQ(tree_.m_SelectItem.Get().GetHandle(), b_.GetHandle());
  b_.m_Select.Set(false);
  EXPECT_EQ(tree_.m_SelectItem.Get().GetTree(), nullptr);
  EXPECT_EQ(tree_.m_FirstVisible.Get().GetHandle(), a_.GetHandle());
  EXPECT_GE(tree_.m_VisibleCount.Get(), 2);

  // Rectangles: the label inside the row.
  const CRECT row = b_.m_FullRect.Get();
  const CRECT text = b_.m_TextRect.Get();
  EXPECT_GT(row.Width(), text.Width());
  EXPECT_GT(text.Width(), 0);
  EXPECT_GE(text.left, row.left);
  EXPECT_EQ(text.top, row.top);
}

TEST_F(TreeViewTest, CheckBoxesAndMissingOnes)
{
  // Without check boxes an item reads as checked.
  EXPECT_TRUE(a_.m_Check.Get());
  tree_.m_Style.Add(TVS_CHECKBOXES);
  CTREEITEM c = tree_.m_Root.Get().AddChild("C", 0);
  c.m_Check.Set(false);
  EXPECT_FALSE(c.m_Check.Get());
  c.m_Check.Set(true);
  EXPECT_TRUE(c.m_Check.Get());
  EXPECT_EQ((c.m_State.Get() & TVIS_STATEIMAGEMASK) >> 12, 2u);
}

TEST_F(TreeViewTest, AFailedInsertionGivesADetachedItemAndChangesNothing)
{
  CTREEITEM gone = Find("A3a");
  CTREEITEM copy = gone;
  ASSERT_TRUE(gone.DeleteChildren(nullptr, nullptr, true));
  const int count = tree_.m_Count.Get();
  // The copy still holds the deleted handle; the control refuses it as a parent.
  EXPECT_EQ(copy.GetHandle(), gone.GetHandle());
  CTREEITEM child = copy.AddChild("orphan", 1);
  EXPECT_EQ(child.GetTree(), nullptr);
  EXPECT_EQ(child.GetHandle(), nullptr);
  EXPECT_FALSE(copy.AddChildChecked("orphan", 1));
  EXPECT_EQ(copy.GetHandle(), gone.GetHandle());
  EXPECT_EQ(tree_.m_Count.Get(), count);
  EXPECT_EQ(Shape(), "A(A1(A1a,A1b),A2,A3),B");

  // A tree whose window is gone takes nothing, though the wrapper still holds the handle.
  DestroyWindow(parent_);
  ASSERT_NE(tree_.GetHandle(), nullptr);
  EXPECT_EQ(a_.AddChild("late", 1).GetTree(), nullptr);
  EXPECT_EQ(tree_.m_Root.Get().GetTree(), nullptr);
}

// The parent hands its notifications to the tree, as a dialog procedure does.
CTREEVIEW* g_NotifiedTree = nullptr;
std::vector<std::pair<UINT, HTREEITEM>> g_Notified;
WNDPROC g_ParentProc = nullptr;

LRESULT CALLBACK NotifyingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_NOTIFY && g_NotifiedTree && g_NotifiedTree->OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam))) {
    const UINT code = g_NotifiedTree->GetLastNotifyCode();
    if (code == TVN_SELCHANGEDA) g_Notified.emplace_back(code, g_NotifiedTree->GetLastTreeView()->itemNew.hItem);
    if (code == TVN_KEYDOWN) g_Notified.emplace_back(code, nullptr);
  }
  return CallWindowProcA(g_ParentProc, window, message, wParam, lParam);
}

TEST_F(TreeViewTest, APlayersClickSelectsAndKeysMoveAndExpand)
{
  g_NotifiedTree = &tree_;
  g_Notified.clear();
  g_ParentProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NotifyingProc)));
  ASSERT_TRUE(lumentest::BringToFront(parent_));
  lumentest::Settle(parent_);
  const CRECT label = b_.m_TextRect.Get();
  lumentest::ClickHeldAt(tree_.GetHandle(), POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2});
  Pump(50);
  EXPECT_TRUE(b_.m_Select.Get());
  ASSERT_FALSE(g_Notified.empty());
  EXPECT_EQ(g_Notified.back().second, b_.GetHandle());
  EXPECT_EQ(Label(CTREEITEM::Named(&tree_, g_Notified.back().second)), "B");

  // Up moves to A, Right opens it, Down reaches its first child.
  for (WORD key : {VK_UP, VK_RIGHT, VK_DOWN}) {
    lumentest::KeyDown(key);
    lumentest::KeyUp(key);
    Pump(30);
  }
  EXPECT_TRUE(a_.m_Expand.Get());
  EXPECT_EQ(Label(tree_.m_SelectItem.Get()), "A1");
  int keys = 0;
  for (const auto& n : g_Notified) keys += n.first == static_cast<UINT>(TVN_KEYDOWN);
  EXPECT_EQ(keys, 3);
  // Another window's notification is refused and changes nothing.
  const UINT lastCode = tree_.GetLastNotifyCode();
  NMHDR other{parent_, 0, static_cast<UINT>(TVN_SELCHANGEDA)};
  EXPECT_FALSE(tree_.OnNotify(0, &other));
  EXPECT_EQ(tree_.GetLastNotifyCode(), lastCode);
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ParentProc));
  g_NotifiedTree = nullptr;
}

TEST(TreeView, DestroyingHandsEveryItemOverWhenACallbackIsSet)
{
  g_Heard.clear();
  HWND parent = MakeWindow(200, 200);
  {
    CTREEVIEW tree;
    ASSERT_TRUE(tree.Create(lumentest::ChildInfo(parent, RECT{0, 0, 200, 200}, 0)));
    CTREEITEM root = tree.m_Root.Get();
    CTREEITEM x = root.AddChild("X", kTagBase + 1);
    x.AddChild("X1", kTagBase + 2);
    root.AddChild("Y", kTagBase + 3);
    tree.m_DeleteCallback = HearDeletion;
  }
  EXPECT_EQ(Joined(g_Heard), "X1 X Y");
  DestroyWindow(parent);
}

}  // namespace
