// The tree view, its items and their property objects.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "core/cRect.h"
#include "window/cControl.h"

class CTREEVIEW;
class CTREEITEM;

// Called with every item a subtree deletion removes, just before it goes; the result is not used.
using TREEDELETECALLBACK = bool (*)(CTREEITEM item, void* value);
// Called with every item a walk visits; a non-zero stop flag ends the walk after this visit.
using TREEWALKCALLBACK = bool (*)(CTREEITEM item, void* value, bool* stop);

// Root of the tree-level properties: valid while its tree has a window.
class CTREEPROPERTY {
public:
  CTREEPROPERTY() = default;
  CTREEPROPERTY(const CTREEPROPERTY&) = delete;
  CTREEPROPERTY& operator=(const CTREEPROPERTY&) = delete;
  virtual ~CTREEPROPERTY() = default;
  virtual void Attach(CTREEVIEW* tree) { m_Tree = tree; }
  bool IsValid();
  CTREEVIEW* GetTree() const { return m_Tree; }

protected:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  // The item TVM_GETNEXTITEM names with that code; detached when none.
  CTREEITEM NextItem(UINT code);
  CTREEVIEW* m_Tree = nullptr;
  HWND m_Window = nullptr;
};

// Root of the item properties: valid while its tree has a window and its item names an item.
class CTREEITEMPROPERTY {
public:
  CTREEITEMPROPERTY() = default;
  CTREEITEMPROPERTY(const CTREEITEMPROPERTY&) = delete;
  CTREEITEMPROPERTY& operator=(const CTREEITEMPROPERTY&) = delete;
  virtual ~CTREEITEMPROPERTY() = default;
  virtual void Attach(CTREEVIEW* tree, CTREEITEM* item);
  bool IsValid();

protected:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  // TVM_GETITEMA / TVM_SETITEMA of this item with the record's mask and TVIF_HANDLE.
  bool GetItem(TVITEMA& record);
  bool SetItem(TVITEMA& record);
  // One field of this item's record alone; `invalid` when there is no item.
  template <typename T>
  T GetField(UINT mask, T TVITEMA::*field, T invalid)
  {
    TVITEMA record{};
    record.mask = mask;
    return GetItem(record) ? record.*field : invalid;
  }
  template <typename T>
  bool SetField(UINT mask, T TVITEMA::*field, T value)
  {
    TVITEMA record{};
    record.mask = mask;
    record.*field = value;
    return SetItem(record);
  }
  UINT GetState(UINT mask);
  CTREEITEM NextItem(UINT code);
  CRECT GetRect(BOOL labelOnly);
  CTREEVIEW* m_Tree = nullptr;
  HWND m_Window = nullptr;
  CTREEITEM* m_Owner = nullptr;
  HTREEITEM m_ItemHandle = nullptr;
};

class CTREESTATE : public CTREEITEMPROPERTY {
public:
  // Every state bit: the low byte, the overlay and the state image.
  static const UINT kWholeState = 0xFFFF;
  UINT Get();
  // Replaces the whole state.
  void Set(UINT state);
};

class CTREESELECT : public CTREEITEMPROPERTY {
public:
  bool Get();
  // False leaves the tree without a selected item.
  void Set(bool selected);
};

class CTREEEDIT : public CTREEITEMPROPERTY {
public:
  // True opens the label editor; false ends an open one, keeping what was typed.
  void Set(bool edit);
};

class CTREEEXPAND : public CTREEITEMPROPERTY {
public:
  bool Get();
  void Set(bool expanded);
};

class CTREECHECK : public CTREEITEMPROPERTY {
public:
  // True unless the box is clear: an item without a check box reads as checked.
  bool Get();
  void Set(bool checked);
};

class CTREEFULLRECT : public CTREEITEMPROPERTY {
public:
  CRECT Get();
};

class CTREETEXTRECT : public CTREEITEMPROPERTY {
public:
  CRECT Get();
};

class CTREESTRING : public CTREEITEMPROPERTY, public CWINSTRING {
public:
  static const int kBuffer = 1024;
  // Valid until the next read of the same item object; null when there is no item.
  const char* Get();
  bool Set(const char* text) override;

private:
  char m_Buffer[kBuffer] = {};
};

class CTREEUSER : public CTREEITEMPROPERTY {
public:
  LPARAM Get();
  void Set(LPARAM value);
};

class CTREEIMAGESELECT : public CTREEITEMPROPERTY {
public:
  int Get();
  void Set(int index);
};

class CTREEIMAGENOSELECT : public CTREEITEMPROPERTY {
public:
  int Get();
  void Set(int index);
};

class CTREEIMAGE : public CTREEITEMPROPERTY {
public:
  void Attach(CTREEVIEW* tree, CTREEITEM* item) override;
  // An image of -1 is the selected image.
  void Set(int selectedImage, int image);
  CTREEIMAGESELECT m_Select;
  CTREEIMAGENOSELECT m_NoSelect;
};

class CTREEPARENT : public CTREEITEMPROPERTY {
public:
  CTREEITEM Get();
};

class CTREECHILDCOUNT : public CTREEITEMPROPERTY {
public:
  int Get();
};

class CTREECHILD : public CTREEITEMPROPERTY {
public:
  void Attach(CTREEVIEW* tree, CTREEITEM* item) override;
  CTREEITEM Get();
  // The n-th child from 0; detached when there is none.
  CTREEITEM GetAt(int n);
  CTREECHILDCOUNT m_Count;
};

class CTREENEXT : public CTREEITEMPROPERTY {
public:
  CTREEITEM Get();
};

class CTREEPREV : public CTREEITEMPROPERTY {
public:
  CTREEITEM Get();
};

class CTREENEXTVISIBLE : public CTREEITEMPROPERTY {
public:
  CTREEITEM Get();
};

class CTREEPREVVISIBLE : public CTREEITEMPROPERTY {
public:
  CTREEITEM Get();
};

class CTREEDEPTH : public CTREEITEMPROPERTY {
public:
  // The number of ancestors: 0 at the top level.
  int Get();
};

class CTREEITEMCOUNT : public CTREEITEMPROPERTY {
public:
  // The items on this item's level.
  int Get();
};

// One item by handle. An item with the root flag stands for the top level of its tree (its handle
// is the first top-level item); one attached without a handle is the tree's invisible root.
class CTREEITEM : public CTREEPROPERTY {
public:
  CTREEITEM();
  CTREEITEM(const CTREEITEM& other);
  CTREEITEM& operator=(const CTREEITEM& other);
  ~CTREEITEM() override = default;
  void Attach(CTREEVIEW* tree) override;
  void SetTree(CTREEVIEW* tree) { Attach(tree); }
  // The item of that handle in the tree (a notification's, say); detached without a handle.
  static CTREEITEM Named(CTREEVIEW* tree, HTREEITEM handle);
  HTREEITEM GetHandle() const { return m_ItemHandle; }
  bool IsRoot() const { return m_IsRoot; }

  // The new last child; at the top level for the root item. Detached when it could not be added.
  CTREEITEM AddChild(const char* text, LPARAM user);
  // As AddChild; on success this item becomes the new child.
  bool AddChildChecked(const char* text, LPARAM user);
  // Removes the descendants deepest first, and this item last when includeSelf is true; a null
  // callback is the tree's delete callback. From the root item every item goes.
  bool DeleteChildren(TREEDELETECALLBACK callback, void* value, bool includeSelf);
  bool DeleteChildrenIf(TREEDELETECALLBACK callback, void* value, bool includeSelf)
  {
    return DeleteChildren(callback, value, includeSelf);
  }
  // Recursive: the descendants (from the root item, every item), each before or after its own;
  // otherwise this item and its following siblings. A null callback is the tree's walk callback.
  bool Walk(TREEWALKCALLBACK callback, bool recursive, void* value, bool* stop, bool parentFirst);
  // The children by text; from the root item the top level.
  bool Sort();
  // This item's level, by the compare function.
  bool SortWith(PFNTVCOMPARE compare, LPARAM value);
  // Ends an open label edit, discarding what was typed.
  bool EndEdit();
  bool ToggleExpand();
  bool MovePrev() { return MoveTo(m_Prev.Get()); }
  bool MoveNext() { return MoveTo(m_Next.Get()); }
  bool MovePrevVisible() { return MoveTo(m_PrevVisible.Get()); }
  bool MoveNextVisible() { return MoveTo(m_NextVisible.Get()); }
  bool MoveToChild() { return MoveTo(m_Child.Get()); }
  bool MoveToParent() { return MoveTo(m_Parent.Get()); }

private:
  friend class CTREEPROPERTY;
  friend class CTREEITEMPROPERTY;
  friend class CTREEROOT;
  // The root item and the invisible root both stand for the top level.
  bool StandsForTopLevel() const { return m_IsRoot || !m_ItemHandle; }
  // The parent handle that names this item's children to the control.
  HTREEITEM ChildrenParent() const { return StandsForTopLevel() ? TVI_ROOT : m_ItemHandle; }
  bool MoveTo(const CTREEITEM& neighbour);
  // False when the item could not be removed.
  bool DeleteBelow(TREEDELETECALLBACK callback, void* value);
  // Visits the item and its following siblings, each with its descendants when recursive; true
  // when the stop flag ended the walk.
  static bool WalkLevel(CTREEITEM item, TREEWALKCALLBACK callback, bool recursive, void* value, bool* stop,
                        bool parentFirst);
  void AttachMembers();

  HTREEITEM m_Kept = nullptr;
  bool m_IsRoot = false;
  HTREEITEM m_ItemHandle = nullptr;

public:
  CTREESTATE m_State;
  CTREESELECT m_Select;
  CTREEEDIT m_Edit;
  CTREEEXPAND m_Expand;
  CTREECHECK m_Check;
  CTREEFULLRECT m_FullRect;
  CTREETEXTRECT m_TextRect;
  CTREESTRING m_String;
  CTREEUSER m_User;
  CTREEPARENT m_Parent;
  CTREECHILD m_Child;
  CTREENEXT m_Next;
  CTREEPREV m_Prev;
  CTREENEXTVISIBLE m_NextVisible;
  CTREEPREVVISIBLE m_PrevVisible;
  CTREEDEPTH m_Depth;
  CTREEITEMCOUNT m_ItemCount;
  CTREEIMAGE m_Image;
};

class CTREEROOT : public CTREEPROPERTY {
public:
  // The first top-level item with the root flag; attached even to an empty tree.
  CTREEITEM Get();
};

class CTREESELECTITEM : public CTREEPROPERTY {
public:
  CTREEITEM Get();
};

class CTREEFIRSTVISIBLE : public CTREEPROPERTY {
public:
  CTREEITEM Get();
};

class CTREECOUNT : public CTREEPROPERTY {
public:
  int Get();
};

class CTREEVISIBLECOUNT : public CTREEPROPERTY {
public:
  int Get();
};

class CTREEIMAGELIST : public CTREEPROPERTY {
public:
  HIMAGELIST Get();
  // The list that was set before.
  HIMAGELIST Set(HIMAGELIST list);
};

class CTREEVIEW : public CWINDOWCONTROL {
public:
  CTREEVIEW();
  ~CTREEVIEW() override;
  bool Create(WINDOWCREATEINFO info) override;
  // Every item; with a delete callback each is handed to it first, children before parents.
  void DeleteAll();
  // Keeps a notification of its own window; the records are valid only while it is handled.
  bool OnNotify(WPARAM wParam, NMHDR* header);
  UINT GetLastNotifyCode() const { return m_LastNotifyCode; }
  const NMTREEVIEWA* GetLastTreeView() const { return m_LastTreeView; }
  const NMTVDISPINFOA* GetLastDispInfo() const { return m_LastDispInfo; }
  const NMTVKEYDOWN* GetLastKeyDown() const { return m_LastKeyDown; }

  TREEDELETECALLBACK m_DeleteCallback = nullptr;
  TREEWALKCALLBACK m_WalkCallback = nullptr;
  CTREEROOT m_Root;
  CTREESELECTITEM m_SelectItem;
  CTREEFIRSTVISIBLE m_FirstVisible;
  CTREECOUNT m_Count;
  CTREEVISIBLECOUNT m_VisibleCount;
  CTREEIMAGELIST m_ImageList;

private:
  void AttachTreeProperties(CTREEVIEW* tree);
  NMTREEVIEWA* m_LastTreeView = nullptr;
  NMTVDISPINFOA* m_LastDispInfo = nullptr;
  NMTVKEYDOWN* m_LastKeyDown = nullptr;
  UINT m_LastNotifyCode = 0;
};
