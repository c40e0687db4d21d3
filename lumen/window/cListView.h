// The list view: its columns, items and sub-items and their property objects.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include "core/cRect.h"
#include "window/cControl.h"

class CLISTVIEW;

// Handed an item's tag before the item is deleted.
using LISTDELETECALLBACK = void (*)(LPARAM tag);

// Root of the list-view properties: valid while its owner has a window.
class CLISTVIEWPROPERTY {
public:
  CLISTVIEWPROPERTY() = default;
  CLISTVIEWPROPERTY(const CLISTVIEWPROPERTY&) = delete;
  CLISTVIEWPROPERTY& operator=(const CLISTVIEWPROPERTY&) = delete;
  virtual ~CLISTVIEWPROPERTY() = default;
  virtual bool IsValid();
  // Null detaches.
  virtual void Attach(CLISTVIEW* owner) { m_Owner = owner; }
  CLISTVIEW* GetOwner() const { return m_Owner; }

protected:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  int ItemCount();
  // LVM_GETITEMA / LVM_SETITEMA of the record's item and sub-item.
  bool GetItem(LVITEMA& record);
  bool SetItem(LVITEMA& record);
  // The text of a cell whatever its length; empty when there is none.
  std::string ReadText(int item, int subItem);
  // The cell's text into a 512-byte buffer, 511 bytes at most; null when there is none.
  const char* ReadText(int item, int subItem, char (&buffer)[512]);
  CLISTVIEW* m_Owner = nullptr;
  HWND m_Handle = nullptr;
};

// ---- columns

class CLISTCOLUMNPROPERTY : public CLISTVIEWPROPERTY {
public:
  using CLISTVIEWPROPERTY::Attach;
  // Valid with an owner window and an index from 0.
  bool IsValid() override;
  virtual void Attach(CLISTVIEW* owner, int index);
  int GetIndex() const { return m_Index; }

protected:
  int WidthOf(int index);
  int m_Index = -1;
};

class CLISTCOLUMNWIDTH : public CLISTCOLUMNPROPERTY {
public:
  int Get();
  bool Set(int width);
};

class CLISTCOLUMNSTRING : public CLISTCOLUMNPROPERTY, public CWINSTRING {
public:
  static const int kBuffer = 512;
  // In a buffer all columns of this thread share, overwritten by the next read; null on failure.
  const char* Get();
  bool Set(const char* text) override;
};

class CLISTCOLUMNLEFT : public CLISTCOLUMNPROPERTY {
public:
  // The widths of the columns before this one.
  int Get();
};

class CLISTCOLUMNRIGHT : public CLISTCOLUMNPROPERTY {
public:
  int Get();
};

class CLISTCOLUMN : public CLISTCOLUMNPROPERTY {
public:
  CLISTCOLUMN() = default;
  CLISTCOLUMN(CLISTVIEW* owner, int index) : CLISTCOLUMNPROPERTY() { CLISTCOLUMN::Attach(owner, index); }
  CLISTCOLUMN(const CLISTCOLUMN& other) : CLISTCOLUMNPROPERTY() { *this = other; }
  CLISTCOLUMN& operator=(const CLISTCOLUMN& other);
  using CLISTCOLUMNPROPERTY::Attach;
  void Attach(CLISTVIEW* owner, int index) override;
  // Leaves the collection's count as it is; this column is detached.
  bool Delete();
  CLISTCOLUMNWIDTH m_Width;
  CLISTCOLUMNSTRING m_String;
  CLISTCOLUMNLEFT m_Left;
  CLISTCOLUMNRIGHT m_Right;
};

// Keeps its own count of the columns it added, without asking the control.
class CLISTCOLUMNS : public CLISTVIEWPROPERTY {
public:
  int GetCount() const { return m_Count; }
  // After the last column counted; detached when the control refuses it, the count unchanged.
  CLISTCOLUMN Add(const char* text, int width);
  CLISTCOLUMN GetAt(int index);
  bool Delete(int index);
  // The column under the pointer's x in the list's client area, scrolling not counted; -1 for none.
  int HitTest();

private:
  int32_t m_Count = 0;
};

// ---- sub-items

class CLISTSUBITEMPROPERTY : public CLISTVIEWPROPERTY {
public:
  using CLISTVIEWPROPERTY::Attach;
  // Valid with an owner window, an item inside the count and a sub-index from 0.
  bool IsValid() override;
  virtual void Attach(CLISTVIEW* owner, int item, int subIndex);

protected:
  int m_Item = 0;
  int m_Sub = 0;
};

class CLISTSUBITEMSTRING : public CLISTSUBITEMPROPERTY, public CWINSTRING {
public:
  // In a buffer all sub-items of this thread share, overwritten by the next read; null on failure.
  const char* Get();
  bool Set(const char* text) override;
};

class CLISTSUBITEMVALID : public CLISTSUBITEMPROPERTY {
public:
  bool Get() { return IsValid(); }
};

class CLISTSUBITEMINDEX : public CLISTSUBITEMPROPERTY {
public:
  int Get() { return IsValid() ? m_Item : -1; }
};

class CLISTSUBITEMSUBINDEX : public CLISTSUBITEMPROPERTY {
public:
  int Get() { return IsValid() ? m_Sub : -1; }
};

class CLISTSUBITEM : public CLISTSUBITEMPROPERTY {
public:
  CLISTSUBITEM() = default;
  CLISTSUBITEM(const CLISTSUBITEM& other) : CLISTSUBITEMPROPERTY() { *this = other; }
  CLISTSUBITEM& operator=(const CLISTSUBITEM& other);
  using CLISTSUBITEMPROPERTY::Attach;
  void Attach(CLISTVIEW* owner, int item, int subIndex) override;
  CLISTSUBITEMSTRING m_String;
  CLISTSUBITEMVALID m_Valid;
  CLISTSUBITEMINDEX m_Index;
  CLISTSUBITEMSUBINDEX m_SubIndex;
};

// The cells of one item.
class CLISTSUBITEMS : public CLISTVIEWPROPERTY {
public:
  void SetItem(CLISTVIEW* owner, int item);
  // Detached when the item names nothing.
  CLISTSUBITEM GetAt(int subIndex);
  bool SetText(int subIndex, const char* text);

private:
  int m_Item = -1;
};

// ---- items

class CLISTITEMPROPERTY : public CLISTVIEWPROPERTY {
public:
  using CLISTVIEWPROPERTY::Attach;
  // Valid with an owner window and an index inside the item count.
  bool IsValid() override;
  virtual void Attach(CLISTVIEW* owner, int index);

protected:
  UINT GetState(UINT mask);
  bool SetState(UINT mask, UINT state);
  // One field of this item's record alone; `invalid` when there is no item.
  template <typename T>
  T GetField(UINT mask, T LVITEMA::*field, T invalid)
  {
    LVITEMA record{};
    record.mask = mask;
    record.iItem = m_Index;
    return GetItem(record) ? record.*field : invalid;
  }
  template <typename T>
  bool SetField(UINT mask, T LVITEMA::*field, T value)
  {
    LVITEMA record{};
    record.mask = mask;
    record.iItem = m_Index;
    record.*field = value;
    return SetItem(record);
  }
  int m_Index = -1;
};

class CLISTITEMPOS : public CLISTITEMPROPERTY {
public:
  POINT Get();
};

class CLISTITEMIMAGE : public CLISTITEMPROPERTY {
public:
  int Get();
  bool Set(int image);
};

class CLISTITEMSTRING : public CLISTITEMPROPERTY, public CWINSTRING {
public:
  static const int kBuffer = 512;
  // Sub-item 0, in a buffer all items of this thread share, overwritten by the next read; null
  // when there is no item.
  const char* Get();
  bool Set(const char* text) override;
};

class CLISTITEMTAG : public CLISTITEMPROPERTY {
public:
  LPARAM Get();
  bool Set(LPARAM tag);
};

class CLISTITEMSELECT : public CLISTITEMPROPERTY {
public:
  bool Get();
  bool Set(bool on);
};

class CLISTITEMFOCUS : public CLISTITEMPROPERTY {
public:
  bool Get();
  bool Set(bool on);
};

class CLISTITEMCHECK : public CLISTITEMPROPERTY {
public:
  // True unless the box is clear: an item without a check box reads as checked.
  bool Get();
  bool Set(bool on);
};

class CLISTITEMVALID : public CLISTITEMPROPERTY {
public:
  bool Get() { return IsValid(); }
};

class CLISTITEMRECT : public CLISTITEMPROPERTY {
public:
  // LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS.
  void SetPortion(int code) { m_Portion = code; }
  CRECT Get();

private:
  int32_t m_Portion = LVIR_BOUNDS;
};

class CLISTITEMINDEX : public CLISTITEMPROPERTY {
public:
  int Get() { return IsValid() ? m_Index : -1; }
};

class CLISTITEM : public CLISTITEMPROPERTY {
public:
  CLISTITEM() = default;
  CLISTITEM(CLISTVIEW* owner, int index) : CLISTITEMPROPERTY() { CLISTITEM::Attach(owner, index); }
  CLISTITEM(const CLISTITEM& other) : CLISTITEMPROPERTY() { *this = other; }
  CLISTITEM& operator=(const CLISTITEM& other);
  using CLISTITEMPROPERTY::Attach;
  void Attach(CLISTVIEW* owner, int index) override;
  // Hands the tag to the list's callback first; this item is detached.
  bool Delete();
  bool SetSubItemText(int subIndex, const char* text);
  CLISTSUBITEM GetSubItem(int subIndex) { return m_SubItems.GetAt(subIndex); }
  CLISTSUBITEMS m_SubItems;
  CLISTITEMPOS m_Pos;
  CLISTITEMIMAGE m_Image;
  CLISTITEMSTRING m_String;
  CLISTITEMTAG m_Tag;
  CLISTITEMSELECT m_Select;
  CLISTITEMFOCUS m_Focus;
  CLISTITEMCHECK m_Check;
  CLISTITEMVALID m_Valid;
  CLISTITEMRECT m_Rect;
  CLISTITEMINDEX m_ItemIndex;
};

class CLISTITEMSCOUNT : public CLISTVIEWPROPERTY {
public:
  int Get() { return ItemCount(); }
};

class CLISTITEMS : public CLISTVIEWPROPERTY {
public:
  void Attach(CLISTVIEW* owner) override;
  // After the last item; detached when the control refuses it.
  CLISTITEM Add(const char* text, LPARAM tag);
  CLISTITEM Insert(int position, const char* text, LPARAM tag);
  // Detached outside 0 to count - 1.
  CLISTITEM GetItem(int index) { return GetAt(index); }
  CLISTITEM GetAt(int index);
  CLISTITEM GetTop();
  CLISTITEM GetLast();
  // The first selected item; detached when none is.
  CLISTITEM GetSelected();
  // The first item whose cell at the sub-index equals the text by the project's case fold and,
  // when the tag is not 0, whose tag equals it; detached when none does.
  CLISTITEM Find(const char* text, int subIndex, LPARAM tag);
  bool SelectAll();
  bool Delete(int index);
  bool DeleteSelected();
  // Item by item from the last when a callback is set, so it sees every tag.
  bool DeleteAll();
  // Exchanges image, tag, selection, focus, check state and every column's text.
  bool Swap(int a, int b);
  CLISTITEMSCOUNT m_Count;
};

// ---- the view's own properties

class CLISTVIEWVIEWSTYLE : public CLISTVIEWPROPERTY {
public:
  // LVS_ICON, LVS_REPORT, LVS_SMALLICON or LVS_LIST.
  DWORD Get();
  bool Set(DWORD view);
};

class CLISTVIEWEXSTYLE : public CLISTVIEWPROPERTY {
public:
  DWORD Get();
  bool Set(DWORD bits);
  bool Add(DWORD bits) { return IsValid() && Set(Get() | bits); }
  bool Mask(DWORD bits) { return IsValid() && Set(Get() & bits); }
  bool Toggle(DWORD bits) { return IsValid() && Set(Get() ^ bits); }
};

class CLISTVIEWIMAGELIST : public CLISTVIEWPROPERTY {
public:
  void SetKind(int kind) { m_Kind = kind; }
  HIMAGELIST Get();
  // The list that was set before.
  HIMAGELIST Set(HIMAGELIST list);

private:
  int32_t m_Kind = LVSIL_SMALL;
};

class CLISTVIEW : public CWINDOWCONTROL {
public:
  CLISTVIEW();
  ~CLISTVIEW() override;
  bool Create(WINDOWCREATEINFO info) override;
  // Keeps a notification of its own window; the records are valid only while it is handled.
  bool OnNotify(WPARAM wParam, NMHDR* header);
  bool Scroll(int dx, int dy);
  bool SortItems(PFNLVCOMPARE compare, LPARAM data);
  UINT GetLastNotifyCode() const { return m_LastNotifyCode; }
  const NMHDR* GetLastGeneral() const { return m_LastGeneral; }
  const NMITEMACTIVATE* GetLastClick() const { return m_LastClick; }
  const NMLVCUSTOMDRAW* GetLastCustomDraw() const { return m_LastCustomDraw; }
  const NMLISTVIEW* GetLastListView() const { return m_LastListView; }
  const NMLVDISPINFOA* GetLastDispInfo() const { return m_LastDispInfo; }
  const NMLVKEYDOWN* GetLastKeyDown() const { return m_LastKeyDown; }

  LISTDELETECALLBACK m_DeleteCallback = nullptr;
  CLISTCOLUMNS m_Columns;
  CLISTITEMS m_Items;

private:
  NMHDR* m_LastGeneral = nullptr;
  NMITEMACTIVATE* m_LastClick = nullptr;
  NMLVCUSTOMDRAW* m_LastCustomDraw = nullptr;
  NMLISTVIEW* m_LastListView = nullptr;
  NMLVDISPINFOA* m_LastDispInfo = nullptr;
  NMLVKEYDOWN* m_LastKeyDown = nullptr;
  UINT m_LastNotifyCode = 0;

public:
  CLISTVIEWVIEWSTYLE m_ViewStyle;
  CLISTVIEWEXSTYLE m_ListExStyle;
  CLISTVIEWIMAGELIST m_ImageList;
};
