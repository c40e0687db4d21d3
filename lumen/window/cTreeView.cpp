// The tree view, its items and their property objects.
#include "window/cTreeView.h"
#include <cstring>

namespace {

// The next handle in that direction; none from no item.
HTREEITEM Step(CTREEVIEW* tree, UINT code, HTREEITEM from)
{
  if (!from) return nullptr;
  return reinterpret_cast<HTREEITEM>(tree->SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(from)));
}

}  // namespace

// ---- tree-level properties

bool CTREEPROPERTY::IsValid()
{
  // Looked up again on each call, so a property attached before its tree has a window becomes
  // valid once there is one.
  m_Window = ExistingWindow(m_Tree);
  return m_Window != nullptr;
}

LRESULT CTREEPROPERTY::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
  // Without a window the answer is 0, which callers pass on as a zero count or a null handle.
  return IsValid() ? m_Tree->SendMessage(message, wParam, lParam) : 0;
}

CTREEITEM CTREEPROPERTY::NextItem(UINT code)
{
  if (!IsValid()) return CTREEITEM();
  // These codes ask about the tree as a whole, so no starting item is passed.
  return CTREEITEM::Named(m_Tree, reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, code, 0)));
}

CTREEITEM CTREEROOT::Get()
{
  if (!IsValid()) return CTREEITEM();
  CTREEITEM root = NextItem(TVGN_ROOT);
  // In an empty tree NextItem gives an item with no tree. Attaching it here, together with the
  // root mark, makes it valid without a handle, so that AddChild can insert the first top-level
  // item.
  root.Attach(m_Tree);
  root.m_IsRoot = true;
  return root;
}

CTREEITEM CTREESELECTITEM::Get() { return NextItem(TVGN_CARET); }

CTREEITEM CTREEFIRSTVISIBLE::Get() { return NextItem(TVGN_FIRSTVISIBLE); }

int CTREECOUNT::Get() { return static_cast<int>(Send(TVM_GETCOUNT, 0, 0)); }

int CTREEVISIBLECOUNT::Get() { return static_cast<int>(Send(TVM_GETVISIBLECOUNT, 0, 0)); }

HIMAGELIST CTREEIMAGELIST::Get() { return reinterpret_cast<HIMAGELIST>(Send(TVM_GETIMAGELIST, TVSIL_NORMAL, 0)); }

HIMAGELIST CTREEIMAGELIST::Set(HIMAGELIST list)
{
  return reinterpret_cast<HIMAGELIST>(Send(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list)));
}

// ---- item properties

void CTREEITEMPROPERTY::Attach(CTREEVIEW* tree, CTREEITEM* item)
{
  m_Tree = tree;
  m_Owner = item;
}

bool CTREEITEMPROPERTY::IsValid()
{
  m_Window = ExistingWindow(m_Tree);
  // Copied from the owning item at each check, because that item can be moved to another handle
  // after its members were attached.
  m_ItemHandle = m_Owner ? m_Owner->m_ItemHandle : nullptr;
  // Valid does not imply a handle: the root item of an empty tree passes with a null one. Methods
  // that need a real item therefore test m_ItemHandle as well.
  return m_Window && m_Owner && (m_ItemHandle || m_Owner->m_IsRoot);
}

LRESULT CTREEITEMPROPERTY::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
  return IsValid() ? m_Tree->SendMessage(message, wParam, lParam) : 0;
}

bool CTREEITEMPROPERTY::GetItem(TVITEMA& record)
{
  // The root item of an empty tree is valid but names no item to ask about.
  if (!IsValid() || !m_ItemHandle) return false;
  // The caller fills in which fields it wants; the handle that says whose fields they are is added
  // here.
  record.mask |= TVIF_HANDLE;
  record.hItem = m_ItemHandle;
  return Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record)) != 0;
}

bool CTREEITEMPROPERTY::SetItem(TVITEMA& record)
{
  if (!IsValid() || !m_ItemHandle) return false;
  record.mask |= TVIF_HANDLE;
  record.hItem = m_ItemHandle;
  return Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&record)) != 0;
}

UINT CTREEITEMPROPERTY::GetState(UINT mask)
{
  if (!IsValid() || !m_ItemHandle) return 0;
  // Callers mask the result again, so bits they did not ask about cannot affect their answer.
  return static_cast<UINT>(Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(m_ItemHandle), mask));
}

CTREEITEM CTREEITEMPROPERTY::NextItem(UINT code)
{
  if (!IsValid() || !m_ItemHandle) return CTREEITEM();
  return CTREEITEM::Named(m_Tree, Step(m_Tree, code, m_ItemHandle));
}

CRECT CTREEITEMPROPERTY::GetRect(BOOL labelOnly)
{
  CRECT rect;
  if (!IsValid() || !m_ItemHandle) return rect;
  // The control reads the item from the rectangle's first bytes.
  RECT asked{};
  // In a 64-bit build the handle's 8 bytes cover left and top. Copying the bytes avoids writing a
  // handle through a pointer to a RECT.
  std::memcpy(&asked, &m_ItemHandle, sizeof m_ItemHandle);
  // The control also refuses when the item is not visible, for instance under a collapsed parent;
  // the caller then gets the default rectangle.
  if (!Send(TVM_GETITEMRECT, labelOnly, reinterpret_cast<LPARAM>(&asked))) return rect;
  return CRECT(asked);
}

UINT CTREESTATE::Get()
{
  TVITEMA record{};
  record.mask = TVIF_STATE;
  record.stateMask = kWholeState;
  return GetItem(record) ? record.state : 0;
}

void CTREESTATE::Set(UINT state)
{
  TVITEMA record{};
  record.mask = TVIF_STATE;
  // Bits inside the mask that are absent from state are cleared, not kept. To change a single bit,
  // start from the value Get returns.
  record.stateMask = kWholeState;
  record.state = state;
  SetItem(record);
}

bool CTREESELECT::Get() { return (GetState(TVIS_SELECTED) & TVIS_SELECTED) != 0; }

void CTREESELECT::Set(bool selected)
{
  if (!IsValid() || (selected && !m_ItemHandle)) return;
  // With false the caret is set to no item, which clears the tree's selection even when another
  // item holds it.
  Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected ? m_ItemHandle : nullptr));
}

void CTREEEDIT::Set(bool edit)
{
  if (!IsValid() || (edit && !m_ItemHandle)) return;
  // Starting an edit needs an item, but ending one does not: the tree has at most one label edit,
  // and the FALSE in the other branch ends it keeping the typed text.
  if (edit) Send(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(m_ItemHandle));
  else Send(TVM_ENDEDITLABELNOW, FALSE, 0);
}

bool CTREEEXPAND::Get() { return (GetState(TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }

void CTREEEXPAND::Set(bool expanded)
{
  if (!IsValid() || !m_ItemHandle) return;
  Send(TVM_EXPAND, expanded ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(m_ItemHandle));
}

bool CTREECHECK::Get()
{
  if (!IsValid() || !m_ItemHandle) return false;
  return ((GetState(TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12) != 1;
}

void CTREECHECK::Set(bool checked)
{
  TVITEMA record{};
  record.mask = TVIF_STATE;
  record.stateMask = TVIS_STATEIMAGEMASK;
  // The state image index sits in bits 12 to 15 and counts from 1: checked is image 2, stored as
  // 0x2000, and unchecked is image 1, stored as 0x1000. The mask above limits the change to those
  // bits, so selection and expansion stay as they are.
  record.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SetItem(record);
}

CRECT CTREEFULLRECT::Get() { return GetRect(FALSE); }

CRECT CTREETEXTRECT::Get() { return GetRect(TRUE); }

const char* CTREESTRING::Get()
{
  // The text is returned in m_Buffer, so the next call overwrites it; copy it to keep it.
  std::memset(m_Buffer, 0, sizeof m_Buffer);
  TVITEMA record{};
  record.mask = TVIF_TEXT;
  record.pszText = m_Buffer;
  record.cchTextMax = kBuffer;
  if (!GetItem(record)) return nullptr;
  // Ends the text even if the label was cut to fit the buffer.
  m_Buffer[kBuffer - 1] = 0;
  return m_Buffer;
}

bool CTREESTRING::Set(const char* text)
{
  // A null text becomes an empty label. The cast is needed because the record's text field is not
  // const, although setting only reads from it.
  return SetField<LPSTR>(TVIF_TEXT, &TVITEMA::pszText, const_cast<char*>(text ? text : ""));
}

LPARAM CTREEUSER::Get() { return GetField<LPARAM>(TVIF_PARAM, &TVITEMA::lParam, 0); }

void CTREEUSER::Set(LPARAM value) { SetField(TVIF_PARAM, &TVITEMA::lParam, value); }

int CTREEIMAGESELECT::Get() { return GetField(TVIF_SELECTEDIMAGE, &TVITEMA::iSelectedImage, -1); }

void CTREEIMAGESELECT::Set(int index) { SetField(TVIF_SELECTEDIMAGE, &TVITEMA::iSelectedImage, index); }

int CTREEIMAGENOSELECT::Get() { return GetField(TVIF_IMAGE, &TVITEMA::iImage, -1); }

void CTREEIMAGENOSELECT::Set(int index) { SetField(TVIF_IMAGE, &TVITEMA::iImage, index); }

void CTREEIMAGE::Attach(CTREEVIEW* tree, CTREEITEM* item)
{
  CTREEITEMPROPERTY::Attach(tree, item);
  // The two nested properties are not in CTREEITEM's member list, so they get their tree and item
  // from here.
  m_Select.Attach(tree, item);
  m_NoSelect.Attach(tree, item);
}

void CTREEIMAGE::Set(int selectedImage, int image)
{
  TVITEMA record{};
  record.mask = TVIF_SELECTEDIMAGE | TVIF_IMAGE;
  record.iSelectedImage = selectedImage;
  // An image of -1 means the same picture in both states: (3, -1) stores 3 and 3, while (3, 5)
  // stores 3 for selected and 5 otherwise.
  record.iImage = image == -1 ? selectedImage : image;
  SetItem(record);
}

CTREEITEM CTREEPARENT::Get() { return NextItem(TVGN_PARENT); }

int CTREECHILDCOUNT::Get()
{
  if (!IsValid()) return 0;
  int count = 0;
  // Walks the direct children one by one; grandchildren are not counted, and the cost grows with
  // the number of children.
  for (HTREEITEM child = Step(m_Tree, TVGN_CHILD, m_ItemHandle); child; child = Step(m_Tree, TVGN_NEXT, child)) ++count;
  return count;
}

void CTREECHILD::Attach(CTREEVIEW* tree, CTREEITEM* item)
{
  CTREEITEMPROPERTY::Attach(tree, item);
  m_Count.Attach(tree, item);
}

CTREEITEM CTREECHILD::Get() { return NextItem(TVGN_CHILD); }

CTREEITEM CTREECHILD::GetAt(int n)
{
  if (n < 0 || !IsValid()) return CTREEITEM();
  HTREEITEM child = Step(m_Tree, TVGN_CHILD, m_ItemHandle);
  // n counts from 0. With three children, 2 takes two steps to the last one; 3 runs off the end,
  // and the null handle becomes an empty item.
  for (int i = 0; i < n && child; ++i) child = Step(m_Tree, TVGN_NEXT, child);
  return CTREEITEM::Named(m_Tree, child);
}

CTREEITEM CTREENEXT::Get() { return NextItem(TVGN_NEXT); }

CTREEITEM CTREEPREV::Get() { return NextItem(TVGN_PREVIOUS); }

CTREEITEM CTREENEXTVISIBLE::Get() { return NextItem(TVGN_NEXTVISIBLE); }

CTREEITEM CTREEPREVVISIBLE::Get() { return NextItem(TVGN_PREVIOUSVISIBLE); }

int CTREEDEPTH::Get()
{
  if (!IsValid()) return 0;
  int depth = 0;
  // Counts the ancestors: a top-level item has depth 0, its child 1.
  for (HTREEITEM parent = Step(m_Tree, TVGN_PARENT, m_ItemHandle); parent; parent = Step(m_Tree, TVGN_PARENT, parent))
    ++depth;
  return depth;
}

int CTREEITEMCOUNT::Get()
{
  if (!IsValid() || !m_ItemHandle) return 0;
  HTREEITEM first = m_ItemHandle;
  // Counts the item's own level, itself included. It goes back to the first sibling and then
  // forward: from the third of five items that is two steps back and a count of 5.
  for (HTREEITEM prev = Step(m_Tree, TVGN_PREVIOUS, first); prev; prev = Step(m_Tree, TVGN_PREVIOUS, prev))
    first = prev;
  int count = 0;
  for (HTREEITEM item = first; item; item = Step(m_Tree, TVGN_NEXT, item)) ++count;
  return count;
}

// ---- items

CTREEITEM::CTREEITEM() { AttachMembers(); }

CTREEITEM::CTREEITEM(const CTREEITEM& other)
  : m_Kept(other.m_Kept), m_IsRoot(other.m_IsRoot), m_ItemHandle(other.m_ItemHandle)
{
  m_Tree = other.m_Tree;
  m_Window = other.m_Window;
  // The property members are built new rather than copied, since each holds a pointer to its
  // owning item; copied ones would keep working on the other item.
  AttachMembers();
}

CTREEITEM& CTREEITEM::operator=(const CTREEITEM& other)
{
  m_ItemHandle = other.m_ItemHandle;
  m_IsRoot = other.m_IsRoot;
  // Points the members at this item again; they pick up the new handle at their next validity
  // check. m_Kept is not taken over, as the deletion code sets it itself.
  Attach(other.m_Tree);
  return *this;
}

void CTREEITEM::Attach(CTREEVIEW* tree)
{
  m_Tree = tree;
  AttachMembers();
}

void CTREEITEM::AttachMembers()
{
  // A property added to the class has to be listed here too, or it has no owner and stays invalid.
  CTREEITEMPROPERTY* members[] = {&m_State,    &m_Select,      &m_Edit,        &m_Expand, &m_Check,     &m_FullRect,
                                  &m_TextRect, &m_String,      &m_User,        &m_Parent, &m_Child,     &m_Next,
                                  &m_Prev,     &m_NextVisible, &m_PrevVisible, &m_Depth,  &m_ItemCount, &m_Image};
  for (CTREEITEMPROPERTY* member : members) member->Attach(m_Tree, this);
}

CTREEITEM CTREEITEM::Named(CTREEVIEW* tree, HTREEITEM handle)
{
  CTREEITEM item;
  // A null handle gives an item without a tree. Loops and callers rely on this to see the end of a
  // level or a failed insertion.
  if (!handle) return item;
  item.m_ItemHandle = handle;
  item.Attach(tree);
  return item;
}

CTREEITEM CTREEITEM::AddChild(const char* text, LPARAM user)
{
  if (!IsValid()) return CTREEITEM();
  TVINSERTSTRUCTA insert{};
  insert.hParent = ChildrenParent();
  // Appends after the existing children, so items appear in the order they were added.
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<char*>(text ? text : "");
  insert.item.lParam = user;
  return Named(m_Tree, reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert))));
}

// On success this object itself moves to the new child, so a second call adds below that child:
// the calls build a chain, not siblings. If the insertion failed, it stays where it was and the
// result is false.
bool CTREEITEM::AddChildChecked(const char* text, LPARAM user) { return MoveTo(AddChild(text, user)); }

bool CTREEITEM::DeleteChildren(TREEDELETECALLBACK callback, void* value, bool includeSelf)
{
  if (!IsValid()) return false;
  if (!callback) callback = m_Tree->m_DeleteCallback;
  // DeleteBelow spares the item whose handle equals m_Kept; with null there the item goes along
  // with its children.
  m_Kept = includeSelf ? nullptr : m_ItemHandle;
  if (!StandsForTopLevel()) {
    DeleteBelow(callback, value);
    return true;
  }
  // The whole tree: each top-level item with its subtree, the next one taken before it goes.
  CTREEITEM top = Named(m_Tree, reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_ROOT, 0)));
  while (top.m_ItemHandle) {
    // Must be read before the deletion, since a deleted item's handle can no longer be asked for
    // its sibling.
    CTREEITEM next = top.m_Next.Get();
    top.m_Kept = nullptr;
    if (!top.DeleteBelow(callback, value)) break;
    top = next;
  }
  return true;
}

// Removes from the leaves up: for A with children B and C the callback sees B, C, then A. Deleting
// A at once would make the control drop the whole subtree, and the callback would not run for each
// item.
bool CTREEITEM::DeleteBelow(TREEDELETECALLBACK callback, void* value)
{
  // The first child afresh after each removal; one that would not go ends the loop.
  for (CTREEITEM child = m_Child.Get(); child.m_ItemHandle; child = m_Child.Get()) {
    // Just the item the deletion started from may be spared; what lies below it goes entirely.
    child.m_Kept = nullptr;
    if (!child.DeleteBelow(callback, value)) return false;
  }
  if (m_ItemHandle == m_Kept) return true;
  // Called before the removal, while the item's text and user value can still be read.
  if (callback) callback(*this, value);
  return Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(m_ItemHandle)) != 0;
}

// The start depends on the mode. A recursive walk from an ordinary item begins at its first child
// and does not visit the item itself; a flat walk visits the item and the siblings after it.
// Standing for the top level, both begin at the first top-level item. True means that the walk was
// started, even if the callback stopped it.
bool CTREEITEM::Walk(TREEWALKCALLBACK callback, bool recursive, void* value, bool* stop, bool parentFirst)
{
  if (!IsValid()) return false;
  if (!callback) callback = m_Tree->m_WalkCallback;
  if (!callback) return false;
  // From the top level the first visit is a plain item: a callback that keeps it and deletes it
  // later must not take the whole tree with it.
  HTREEITEM first = m_ItemHandle;
  if (StandsForTopLevel()) first = reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_ROOT, 0));
  else if (recursive) first = Step(m_Tree, TVGN_CHILD, m_ItemHandle);
  WalkLevel(Named(m_Tree, first), callback, recursive, value, stop, parentFirst);
  return true;
}

bool CTREEITEM::WalkLevel(CTREEITEM item, TREEWALKCALLBACK callback, bool recursive, void* value, bool* stop,
                          bool parentFirst)
{
  const auto visit = [&](const CTREEITEM& visited) {
    callback(visited, value, stop);
    // With a null stop the callback cannot end the walk. The flag is not reset here, so the caller
    // has to clear it first; if it is already true, the walk ends after one visit unless the
    // callback clears it.
    return stop && *stop;
  };
  while (item.m_ItemHandle) {
    // A flat walk visits here whatever parentFirst says, as the later visit belongs to the
    // recursive branch. For A with child B, followed by C, a recursive walk gives A, B, C with
    // parentFirst and B, A, C without it.
    if ((parentFirst || !recursive) && visit(item)) return true;
    if (recursive) {
      // A stop deep down returns true through each level above, so no further item is visited.
      if (WalkLevel(item.m_Child.Get(), callback, recursive, value, stop, parentFirst)) return true;
      if (!parentFirst && visit(item)) return true;
    }
    // The sibling is read after the visit, so the callback must leave the visited item in the
    // tree.
    item = item.m_Next.Get();
  }
  return false;
}

bool CTREEITEM::Sort()
{
  if (!IsValid()) return false;
  return Send(TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(ChildrenParent())) != 0;
}

bool CTREEITEM::SortWith(PFNTVCOMPARE compare, LPARAM value)
{
  if (!IsValid() || !compare) return false;
  // Orders the level this item stands in, that is, its parent's children, whereas Sort orders the
  // ones below it. A top-level item has no parent, and TVI_ROOT takes that place.
  HTREEITEM parent = StandsForTopLevel() ? nullptr : Step(m_Tree, TVGN_PARENT, m_ItemHandle);
  TVSORTCB sort{};
  sort.hParent = parent ? parent : TVI_ROOT;
  // The control hands this function the user values of two items, not their handles, plus the
  // value given here.
  sort.lpfnCompare = compare;
  sort.lParam = value;
  return Send(TVM_SORTCHILDRENCB, FALSE, reinterpret_cast<LPARAM>(&sort)) != 0;
}

bool CTREEITEM::EndEdit()
{
  if (!IsValid()) return false;
  // TRUE cancels the edit and drops the typed text, unlike setting m_Edit to false.
  Send(TVM_ENDEDITLABELNOW, TRUE, 0);
  return true;
}

bool CTREEITEM::ToggleExpand()
{
  if (!IsValid() || !m_ItemHandle) return false;
  return Send(TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(m_ItemHandle)) != 0;
}

bool CTREEITEM::MoveTo(const CTREEITEM& neighbour)
{
  // An empty neighbour leaves this item in place, so a loop moving to m_Next.Get() ends on the
  // last sibling.
  if (!neighbour.m_ItemHandle) return false;
  *this = neighbour;
  return true;
}

// ---- the tree

CTREEVIEW::CTREEVIEW() { AttachTreeProperties(this); }

CTREEVIEW::~CTREEVIEW()
{
  // Comes first: it still needs the attached root property and the delete callback, which the next
  // lines take away.
  DeleteAll();
  AttachTreeProperties(nullptr);
  m_DeleteCallback = nullptr;
  m_WalkCallback = nullptr;
}

void CTREEVIEW::AttachTreeProperties(CTREEVIEW* tree)
{
  CTREEPROPERTY* properties[] = {&m_Root, &m_SelectItem, &m_FirstVisible, &m_Count, &m_VisibleCount, &m_ImageList};
  for (CTREEPROPERTY* property : properties) property->Attach(tree);
}

bool CTREEVIEW::Create(WINDOWCREATEINFO info)
{
  return LoadCommonControls(ICC_TREEVIEW_CLASSES) && CreateControlWindow(*this, info, WC_TREEVIEWA);
}

void CTREEVIEW::DeleteAll()
{
  if (!ExistingWindow(this)) return;
  // The null callback makes DeleteChildren fall back on m_DeleteCallback, which then runs for each
  // item. Without a callback, one message empties the tree.
  if (m_DeleteCallback) m_Root.Get().DeleteChildren(nullptr, nullptr, true);
  else SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

bool CTREEVIEW::OnNotify(WPARAM, NMHDR* header)
{
  if (!header || !GetHandle() || header->hwndFrom != GetHandle()) return false;
  m_LastNotifyCode = header->code;
  // The code decides which structure the header begins, so a new case must go to the group with
  // the matching cast. Just the pointer is kept, so read it while the notification is being
  // handled.
  switch (header->code) {
    case TVN_SELCHANGINGA:
    case TVN_SELCHANGEDA:
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDEDA:
    case TVN_BEGINDRAGA:
    case TVN_BEGINRDRAGA:
    case TVN_DELETEITEMA: m_LastTreeView = reinterpret_cast<NMTREEVIEWA*>(header); break;
    case TVN_GETDISPINFOA:
    case TVN_SETDISPINFOA:
    case TVN_BEGINLABELEDITA:
    case TVN_ENDLABELEDITA: m_LastDispInfo = reinterpret_cast<NMTVDISPINFOA*>(header); break;
    case TVN_KEYDOWN: m_LastKeyDown = reinterpret_cast<NMTVKEYDOWN*>(header); break;
    // Other codes are still recorded above, but the stored pointers keep naming the latest
    // notification of their own kind.
    default: break;
  }
  return true;
}
