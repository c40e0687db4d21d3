// Property pages and the modal property sheet that shows them.
#pragma once
#include <windows.h>
#include <prsht.h>
#include <vector>

// Wraps the Win32 property sheet records in objects whose settings are small property members. A
// property holds only a pointer to its owner and writes into the owner's record, so the record is
// the single place where a setting lives. Pages are filled first, copied into the sheet with
// AddPage, and turned into real pages when Show runs.
class CPROPERTYSHEETPAGE;
class CPROPERTYSHEET;

class CPROPERTYSHEETPAGEPROPERTY {
public:
  virtual ~CPROPERTYSHEETPAGEPROPERTY() = default;
  virtual void Attach(CPROPERTYSHEETPAGE* owner) { m_Owner = owner; }
  bool IsValid() const { return m_Owner != nullptr; }

protected:
  // Not owned. Null until Attach, and Set answers false as long as it is null.
  CPROPERTYSHEETPAGE* m_Owner = nullptr;
};

class CPROPERTYSHEETPAGEID : public CPROPERTYSHEETPAGEPROPERTY {
public:
  bool Set(WORD id);
};

class CPROPERTYSHEETPAGEPROC : public CPROPERTYSHEETPAGEPROPERTY {
public:
  bool Set(DLGPROC procedure);
};

// Holds its record by value, so pages can be copied freely, as the sheet's vector does when it
// grows; each copy attaches its own properties.
class CPROPERTYSHEETPAGE {
public:
  CPROPERTYSHEETPAGE();
  CPROPERTYSHEETPAGE(WORD templateId, DLGPROC procedure);
  // A copy's properties work on the copy.
  CPROPERTYSHEETPAGE(const CPROPERTYSHEETPAGE& other);
  CPROPERTYSHEETPAGE& operator=(const CPROPERTYSHEETPAGE& other);
  // Gives direct access to the fields that have no property object. Show uses it too, to fill in a
  // missing module handle.
  PROPSHEETPAGEA& Record() { return m_Page; }
  const PROPSHEETPAGEA& Record() const { return m_Page; }
  bool HasTemplate() const { return m_Page.pszTemplate != nullptr; }

  CPROPERTYSHEETPAGEID m_Id;
  CPROPERTYSHEETPAGEPROC m_Proc;

private:
  void AttachProperties();
  PROPSHEETPAGEA m_Page;
};

class CPROPERTYSHEETPROPERTY {
public:
  virtual ~CPROPERTYSHEETPROPERTY() = default;
  virtual void Attach(CPROPERTYSHEET* owner) { m_Owner = owner; }
  bool IsValid() const { return m_Owner != nullptr; }

protected:
  // Sets or clears one bit of the header's dwFlags and leaves the other bits alone; false without
  // an owner.
  bool SetFlag(DWORD bit, bool on);
  CPROPERTYSHEET* m_Owner = nullptr;
};

class CPROPERTYSHEETDEFAULT : public CPROPERTYSHEETPROPERTY {
public:
  // The default style has no bit.
  bool Set(bool) { return IsValid(); }
};

class CPROPERTYSHEETHELP : public CPROPERTYSHEETPROPERTY {
public:
  bool Set(bool on) { return SetFlag(PSH_HASHELP, on); }
};

class CPROPERTYSHEETMODELESS : public CPROPERTYSHEETPROPERTY {
public:
  bool Set(bool on) { return SetFlag(PSH_MODELESS, on); }
};

class CPROPERTYSHEETNOAPPLY : public CPROPERTYSHEETPROPERTY {
public:
  bool Set(bool on) { return SetFlag(PSH_NOAPPLYNOW, on); }
};

class CPROPERTYSHEETWIZARD : public CPROPERTYSHEETPROPERTY {
public:
  bool Set(bool on) { return SetFlag(PSH_WIZARD, on); }
};

class CPROPERTYSHEETCALLBACK : public CPROPERTYSHEETPROPERTY {
public:
  bool Set(PFNPROPSHEETCALLBACK procedure);
};

class CPROPERTYSHEETHINSTANCE : public CPROPERTYSHEETPROPERTY {
public:
  bool Set(HINSTANCE instance);
};

class CPROPERTYSHEETHWND : public CPROPERTYSHEETPROPERTY {
public:
  bool Set(HWND parent);
};

// The caller's text must live until the sheet was shown.
class CPROPERTYSHEETCAPTION : public CPROPERTYSHEETPROPERTY {
public:
  bool Set(const char* text);
};

class CPROPERTYSHEET {
public:
  CPROPERTYSHEET();
  // The property members point at this object, so a memberwise copy would go on changing the
  // original's header.
  CPROPERTYSHEET(const CPROPERTYSHEET&) = delete;
  CPROPERTYSHEET& operator=(const CPROPERTYSHEET&) = delete;
  // Stores a copy: what the caller changes in its page afterwards does not reach the sheet.
  void AddPage(const CPROPERTYSHEETPAGE& page) { m_Pages.push_back(page); }
  // PropertySheetA's answer over the pages that could be made; -1, and no sheet, with none.
  INT_PTR Show();
  const PROPSHEETHEADERA& GetHeader() const { return m_Header; }

  CPROPERTYSHEETDEFAULT m_Default;
  CPROPERTYSHEETHELP m_Help;
  CPROPERTYSHEETMODELESS m_Modeless;
  CPROPERTYSHEETNOAPPLY m_NoApply;
  CPROPERTYSHEETWIZARD m_Wizard;
  CPROPERTYSHEETCALLBACK m_Callback;
  CPROPERTYSHEETHINSTANCE m_Instance;
  CPROPERTYSHEETHWND m_Window;
  CPROPERTYSHEETCAPTION m_Caption;

private:
  // Friendship is not inherited, so each property class that touches m_Header itself is named
  // here. The classes that only switch a flag go through SetFlag of the base and need no entry.
  friend class CPROPERTYSHEETPROPERTY;
  friend class CPROPERTYSHEETCALLBACK;
  friend class CPROPERTYSHEETHINSTANCE;
  friend class CPROPERTYSHEETHWND;
  friend class CPROPERTYSHEETCAPTION;
  std::vector<CPROPERTYSHEETPAGE> m_Pages;
  PROPSHEETHEADERA m_Header;
};
