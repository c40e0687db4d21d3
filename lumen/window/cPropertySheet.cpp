// Property pages and the modal property sheet.
#include "window/cPropertySheet.h"
#include <commctrl.h>
#include "window/cControl.h"

// Fills the Win32 records behind a property sheet and its pages, then shows the sheet. The small
// property objects write straight into the PROPSHEETPAGEA or PROPSHEETHEADERA of the object they
// are attached to, and answer false without an owner. The constructors attach them, so values can
// be set at once; Show then turns the stored pages into handles and passes the completed header to
// PropertySheetA.
bool CPROPERTYSHEETPAGEID::Set(WORD id)
{
  if (!m_Owner) return false;
  // The number travels inside the pointer, so id 0 gives a null template: HasTemplate then answers
  // false and Show skips the page.
  m_Owner->Record().pszTemplate = MAKEINTRESOURCEA(id);
  return true;
}

bool CPROPERTYSHEETPAGEPROC::Set(DLGPROC procedure)
{
  if (!m_Owner) return false;
  m_Owner->Record().pfnDlgProc = procedure;
  return true;
}

CPROPERTYSHEETPAGE::CPROPERTYSHEETPAGE() : m_Page{}
{
  m_Page.dwSize = sizeof m_Page;
  AttachProperties();
}

CPROPERTYSHEETPAGE::CPROPERTYSHEETPAGE(WORD templateId, DLGPROC procedure) : CPROPERTYSHEETPAGE()
{
  m_Id.Set(templateId);
  m_Proc.Set(procedure);
}

// The property members are not copied from other, because their owner pointer would lead back to
// that page; they start without an owner and are attached here.
CPROPERTYSHEETPAGE::CPROPERTYSHEETPAGE(const CPROPERTYSHEETPAGE& other) : m_Page(other.m_Page) { AttachProperties(); }

CPROPERTYSHEETPAGE& CPROPERTYSHEETPAGE::operator=(const CPROPERTYSHEETPAGE& other)
{
  m_Page = other.m_Page;
  AttachProperties();
  return *this;
}

void CPROPERTYSHEETPAGE::AttachProperties()
{
  m_Id.Attach(this);
  m_Proc.Attach(this);
}

bool CPROPERTYSHEETPROPERTY::SetFlag(DWORD bit, bool on)
{
  if (!m_Owner) return false;
  DWORD& flags = m_Owner->m_Header.dwFlags;
  flags = on ? (flags | bit) : (flags & ~bit);
  return true;
}

bool CPROPERTYSHEETCALLBACK::Set(PFNPROPSHEETCALLBACK procedure)
{
  // SetFlag tests the owner before it is used below. A null procedure clears the flag, so flag and
  // pointer agree.
  if (!SetFlag(PSH_USECALLBACK, procedure != nullptr)) return false;
  m_Owner->m_Header.pfnCallback = procedure;
  return true;
}

bool CPROPERTYSHEETHINSTANCE::Set(HINSTANCE instance)
{
  if (!m_Owner) return false;
  m_Owner->m_Header.hInstance = instance;
  return true;
}

bool CPROPERTYSHEETHWND::Set(HWND parent)
{
  if (!m_Owner) return false;
  m_Owner->m_Header.hwndParent = parent;
  return true;
}

bool CPROPERTYSHEETCAPTION::Set(const char* text)
{
  if (!m_Owner) return false;
  m_Owner->m_Header.pszCaption = text;
  return true;
}

CPROPERTYSHEET::CPROPERTYSHEET() : m_Header{}
{
  m_Header.dwSize = sizeof m_Header;
  CPROPERTYSHEETPROPERTY* properties[] = {&m_Default,  &m_Help,     &m_Modeless, &m_NoApply, &m_Wizard,
                                          &m_Callback, &m_Instance, &m_Window,   &m_Caption};
  for (CPROPERTYSHEETPROPERTY* property : properties) property->Attach(this);
}

INT_PTR CPROPERTYSHEET::Show()
{
  LoadCommonControls(ICC_TAB_CLASSES);
  std::vector<HPROPSHEETPAGE> handles;
  for (CPROPERTYSHEETPAGE& page : m_Pages) {
    PROPSHEETPAGEA& record = page.Record();
    // The default is written into the stored page and stays there for a later Show.
    if (!record.hInstance) record.hInstance = m_Header.hInstance;
    // A page without a template gives a sheet that cannot be closed.
    if (!page.HasTemplate() || !FindResourceA(record.hInstance, record.pszTemplate, MAKEINTRESOURCEA(5))) continue;
    HPROPSHEETPAGE handle = CreatePropertySheetPageA(&record);
    if (handle) handles.push_back(handle);
  }
  // No page would leave a sheet nobody can close.
  if (handles.empty()) return -1;
  m_Header.nPages = static_cast<UINT>(handles.size());
  m_Header.phpage = handles.data();
  const INT_PTR result = PropertySheetA(&m_Header);
  // The array belongs to the local vector, so the header must not keep its address after the
  // return.
  m_Header.phpage = nullptr;
  return result;
}
