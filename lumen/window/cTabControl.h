// The tab control and its tabs.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "window/cControl.h"

class CTABCONTROL;

// A tab-control property is valid while its owner has a window.
class CTABCONTROLPROPERTY {
public:
  virtual ~CTABCONTROLPROPERTY() = default;
  virtual void Attach(CTABCONTROL* owner) { m_Owner = owner; }
  bool IsValid();
  CTABCONTROL* GetOwner() const { return m_Owner; }

protected:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  CTABCONTROL* m_Owner = nullptr;
  HWND m_Handle = nullptr;
};

// A property of one tab, named by index (-1 for none).
class CTABCONTROLITEMPROPERTY : public CTABCONTROLPROPERTY {
public:
  void SetIndex(int index) { m_Index = index; }
  int GetIndex() const { return m_Index; }

protected:
  int m_Index = -1;
};

class CTABCONTROLITEMSTRING : public CTABCONTROLITEMPROPERTY, public CWINSTRING {
public:
  static const int kBuffer = 512;
  // In a buffer of this thread, overwritten by the next call; null on failure.
  const char* Get();
  bool Set(const char* text) override;
};

class CTABCONTROLITEMTAG : public CTABCONTROLITEMPROPERTY {
public:
  LPARAM Get();
  bool Set(LPARAM tag);
};

class CTABCONTROLITEMSELECTED : public CTABCONTROLITEMPROPERTY {
public:
  bool Get();
  // True selects the tab; false does nothing.
  void Set(bool selected);
};

class CTABCONTROLITEM : public CTABCONTROLITEMPROPERTY {
public:
  CTABCONTROLITEM() = default;
  CTABCONTROLITEM(CTABCONTROL* owner, int index);
  CTABCONTROLITEM(const CTABCONTROLITEM& other) { *this = other; }
  CTABCONTROLITEM& operator=(const CTABCONTROLITEM& other);
  void Attach(CTABCONTROL* owner) override;
  bool Delete();
  CTABCONTROLITEMSTRING m_String;
  CTABCONTROLITEMTAG m_Tag;
  CTABCONTROLITEMSELECTED m_Selected;
};

class CTABCONTROLRECT : public CTABCONTROLPROPERTY {
public:
  // The display area of the pages.
  RECT Get();
};

class CTABCONTROLNOTIFY : public CTABCONTROLPROPERTY {};

class CTABCONTROLCOUNT : public CTABCONTROLPROPERTY {
public:
  int Get();
};

class CTABCONTROLSHOW : public CTABCONTROLPROPERTY {
public:
  int Get();
  void Set(int index);
};

class CTABCONTROLITEMS : public CTABCONTROLPROPERTY {
public:
  void Attach(CTABCONTROL* owner) override;
  // Position -1 inserts at the end.
  CTABCONTROLITEM Insert(const char* text, int position);
  CTABCONTROLITEM Add(const char* text) { return Insert(text, -1); }
  bool DeleteAll();
  CTABCONTROLITEM GetAt(int index);
  CTABCONTROLCOUNT m_Count;
  CTABCONTROLSHOW m_Show;
};

class CTABCONTROL : public CWINDOWCONTROL {
public:
  static const int kKeyDownCode = TCN_KEYDOWN;  // -550
  static const int kFocusChangeCode = -553;     // TCN_FOCUSCHANGE
  CTABCONTROL();
  ~CTABCONTROL() override;
  bool Create(WINDOWCREATEINFO info) override;
  bool OnNotify(WPARAM wParam, NMHDR* header);
  const NMHDR* GetLastNotify() const { return m_LastNotify; }
  const NMHDR* GetLastKeyDown() const { return m_LastKeyDown; }
  const NMHDR* GetLastFocusChange() const { return m_LastFocusChange; }
  UINT GetLastNotifyCode() const { return m_LastNotifyCode; }

  CTABCONTROLRECT m_Rect;
  CTABCONTROLNOTIFY m_Notify;

private:
  NMHDR* m_LastNotify = nullptr;
  NMHDR* m_LastKeyDown = nullptr;
  NMHDR* m_LastFocusChange = nullptr;
  UINT m_LastNotifyCode = 0;

public:
  CTABCONTROLITEMS m_Items;
};
