// Menus and their items: an item names one entry of a menu by position.
#pragma once
#include <windows.h>
#include "window/cWinProperty.h"

class CMENUITEMS;

class CMENUITEMPROPERTY {
public:
  CMENUITEMPROPERTY() = default;
  CMENUITEMPROPERTY(const CMENUITEMPROPERTY& other) = default;
  CMENUITEMPROPERTY& operator=(const CMENUITEMPROPERTY& other);
  virtual ~CMENUITEMPROPERTY() = default;
  virtual void Attach(CMENUITEMS* owner, int position);
  bool IsValid() const { return m_Menu != nullptr; }
  CMENUITEMS* GetMenu() const { return m_Menu; }
  int GetPosition() const { return m_Position; }

protected:
  HMENU Handle() const;
  bool GetInfo(UINT mask, MENUITEMINFOA& info) const;
  bool SetInfo(MENUITEMINFOA& info) const;

  CMENUITEMS* m_Menu = nullptr;
  int m_Position = -1;
};

// Each state setter changes its own bit only.
class CMENUITEMCHECKED : public CMENUITEMPROPERTY {
public:
  bool Get() const;
  bool Set(bool checked);
};

class CMENUITEMENABLED : public CMENUITEMPROPERTY {
public:
  bool Get() const;
  bool Set(bool enabled);
};

class CMENUITEMRIGHTODER : public CMENUITEMPROPERTY {
public:
  bool Get() const;
  bool Set(bool right);
};

class CMENUITEMSTRING : public CMENUITEMPROPERTY, public CWINSTRING {
public:
  // One shared buffer, overwritten by the next call; null when the item has no text.
  const char* Get() const;
  bool Set(const char* text) override;
};

class CMENUITEMID : public CMENUITEMPROPERTY {
public:
  int Get() const;
};

// The item's application data: pointer-sized, so an object's address fits.
class CMENUITEMTAG : public CMENUITEMPROPERTY {
public:
  ULONG_PTR Get() const;
  bool Set(ULONG_PTR value);
};

class CMENUITEM : public CMENUITEMPROPERTY {
public:
  CMENUITEM() = default;
  CMENUITEM(const CMENUITEM& other);
  CMENUITEM& operator=(const CMENUITEM& other);
  void Attach(CMENUITEMS* owner, int position) override;
  bool Insert(const char* text, UINT id);
  bool Delete();
  bool SetSubMenu(const CMENUITEMS& menu);

  CMENUITEMCHECKED m_Checked;
  CMENUITEMENABLED m_Enabled;
  CMENUITEMRIGHTODER m_RightOrder;
  CMENUITEMSTRING m_String;
  CMENUITEMID m_Id;
  CMENUITEMTAG m_Tag;
};

class CMENUPROPERTY {
public:
  virtual ~CMENUPROPERTY() = default;
  virtual void Attach(CMENUITEMS* owner) { m_Menu = owner; }
  bool IsValid() const { return m_Menu != nullptr; }

protected:
  CMENUITEMS* m_Menu = nullptr;
};

class CMENUITEMCOUNT : public CMENUPROPERTY {
public:
  int Get() const;
};

// Owns no menu until the first append; the handle is not destroyed with the object
// (a menu on a menu bar goes with its window).
class CMENUITEMS {
public:
  CMENUITEMS();
  CMENUITEMS(const CMENUITEMS&) = delete;
  CMENUITEMS& operator=(const CMENUITEMS&) = delete;
  virtual ~CMENUITEMS() = default;
  virtual bool Append(const char* text, UINT id);
  HMENU GetHandle() const { return m_Handle; }
  CMENUITEM GetItem(int position);
  CMENUITEM FindById(int id);
  CMENUITEM FindByString(const char* text);
  void Clear();

  CMENUITEMCOUNT m_Count;

protected:
  HMENU m_Handle = nullptr;
};

class CPOPUPMENUITEMS : public CMENUITEMS {
public:
  bool Append(const char* text, UINT id) override;
};
