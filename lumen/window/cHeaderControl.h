// The header control and its items.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "core/cRect.h"
#include "window/cControl.h"

class CHEADERCONTROL;

// A header property is valid while its owner has a window.
class CHEADERPROPERTY {
public:
  CHEADERPROPERTY() = default;
  CHEADERPROPERTY(const CHEADERPROPERTY&) = delete;
  CHEADERPROPERTY& operator=(const CHEADERPROPERTY&) = delete;
  virtual ~CHEADERPROPERTY() = default;
  virtual void Attach(CHEADERCONTROL* owner) { m_Owner = owner; }
  bool IsValid();
  CHEADERCONTROL* GetOwner() const { return m_Owner; }

protected:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  CHEADERCONTROL* m_Owner = nullptr;
  HWND m_Handle = nullptr;
};

// A property of one item, named by index (-1 for none); it names nothing without an owner window
// or with a negative index.
class CHEADERITEMPROPERTY : public CHEADERPROPERTY {
public:
  bool IsValid() { return m_Index >= 0 && CHEADERPROPERTY::IsValid(); }
  virtual void SetIndex(int index) { m_Index = index; }
  int GetIndex() const { return m_Index; }

protected:
  // HDM_GETITEMA / HDM_SETITEMA of this item.
  bool GetItem(HDITEMA& record);
  bool SetItem(HDITEMA& record);
  // The width of the item at that index; 0 when there is none.
  int WidthOf(int index);
  int m_Index = -1;
};

class CHEADERSTRING : public CHEADERITEMPROPERTY, public CWINSTRING {
public:
  static const int kBuffer = 4096;
  // In this property's buffer, overwritten by the next read; null when there is no item.
  const char* Get();
  bool Set(const char* text) override;

private:
  char m_Buffer[kBuffer] = {};
};

class CHEADERWIDTH : public CHEADERITEMPROPERTY {
public:
  int Get();
  bool Set(int width);
};

class CHEADERRECT : public CHEADERITEMPROPERTY {
public:
  CRECT Get();
};

class CHEADERLEFT : public CHEADERITEMPROPERTY {
public:
  // The widths of the items before this one.
  int Get();
};

class CHEADERRIGHT : public CHEADERITEMPROPERTY {
public:
  int Get();
};

class CHEADERITEM : public CHEADERITEMPROPERTY {
public:
  CHEADERITEM() = default;
  CHEADERITEM(CHEADERCONTROL* owner, int index);
  CHEADERITEM(const CHEADERITEM& other) : CHEADERITEMPROPERTY() { *this = other; }
  CHEADERITEM& operator=(const CHEADERITEM& other);
  void Attach(CHEADERCONTROL* owner) override;
  void SetIndex(int index) override;
  bool Delete();
  CHEADERSTRING m_String;
  CHEADERWIDTH m_Width;
  CHEADERRECT m_Rect;
  CHEADERLEFT m_Left;
  CHEADERRIGHT m_Right;
};

class CHEADERCOUNT : public CHEADERPROPERTY {
public:
  int Get();
};

class CHEADERITEMS : public CHEADERPROPERTY {
public:
  static const int kDefaultWidth = 100;
  void Attach(CHEADERCONTROL* owner) override;
  // Detached outside 0 to count - 1.
  CHEADERITEM GetAt(int index);
  // After the last item; detached without a text or when the control refuses it.
  CHEADERITEM Insert(const char* text, int width);
  CHEADERITEM Add(const char* text) { return Insert(text, kDefaultWidth); }
  bool DeleteAll();
  CHEADERCOUNT m_Count;
};

class CHEADERCONTROL : public CWINDOWCONTROL {
public:
  CHEADERCONTROL();
  ~CHEADERCONTROL() override;
  bool Create(WINDOWCREATEINFO info) override;
  // Keeps a notification of its own window; the records are valid only while it is handled.
  bool OnNotify(WPARAM wParam, NMHDR* header);
  UINT GetLastNotifyCode() const { return m_LastNotifyCode; }
  const NMHEADERA* GetLastHeader() const { return m_LastHeader; }
  const NMHDFILTERBTNCLICK* GetLastFilterButton() const { return m_LastFilterButton; }
  const NMHDDISPINFOA* GetLastDispInfo() const { return m_LastDispInfo; }
  const NMCUSTOMDRAW* GetLastCustomDraw() const { return m_LastCustomDraw; }

private:
  NMHEADERA* m_LastHeader = nullptr;
  NMHDFILTERBTNCLICK* m_LastFilterButton = nullptr;
  NMHDDISPINFOA* m_LastDispInfo = nullptr;
  NMCUSTOMDRAW* m_LastCustomDraw = nullptr;
  UINT m_LastNotifyCode = 0;

public:
  CHEADERITEMS m_Items;
};
