// The system's folder chooser.
#include "window/cSelectDir.h"
#include <objbase.h>

// Collects the settings of the Windows folder dialog, runs it and keeps the chosen path. The
// property objects write straight into one BROWSEINFOA held by the chooser they are attached to,
// so settings carry over from one Browse to the next. Browse turns the picked item into a path in
// m_Path, which CSELECTDIRSELECT reads back; a cancelled dialog leaves the earlier path alone.
bool CSELECTDIRPROPERTY::SetFlag(UINT bit, bool on)
{
  if (!m_Owner) return false;
  UINT& flags = m_Owner->m_Browse.ulFlags;
  flags = on ? (flags | bit) : (flags & ~bit);
  return true;
}

bool CSELECTDIRTITLE::Set(const char* text)
{
  if (!m_Owner) return false;
  m_Owner->m_TitleText = text ? text : "";
  // Taken after the assignment, which may move the string's storage.
  m_Owner->m_Browse.lpszTitle = text ? m_Owner->m_TitleText.c_str() : nullptr;
  return true;
}

bool CSELECTDIRINIT::Set(const char* path)
{
  if (!m_Owner) return false;
  m_Owner->m_InitText = path ? path : "";
  m_Owner->m_Browse.lParam = path ? reinterpret_cast<LPARAM>(m_Owner->m_InitText.c_str()) : 0;
  return true;
}

bool CSELECTDIRCALLBACK::Set(BFFCALLBACK procedure)
{
  if (!m_Owner) return false;
  m_Owner->m_Browse.lpfn = procedure ? procedure : SelectDirCallback;
  return true;
}

const char* CSELECTDIRSELECT::Get() { return m_Owner && m_Owner->m_Path[0] ? m_Owner->m_Path : nullptr; }

int CALLBACK SelectDirCallback(HWND dialog, UINT message, LPARAM, LPARAM data)
{
  // TRUE tells the dialog that data is a path string, not an item list.
  if (message == BFFM_INITIALIZED && data) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

CSELECTDIR::CSELECTDIR() : m_Path{}, m_Browse{}, m_DisplayName{}
{
  m_Browse.lpfn = SelectDirCallback;
  m_Browse.pszDisplayName = m_DisplayName;
  CSELECTDIRPROPERTY* properties[] = {&m_Edit,  &m_NoNetwork, &m_NetworkOnly, &m_SystemOnly, &m_PrinterOnly,
                                      &m_Title, &m_Init,      &m_Callback,    &m_Select};
  for (CSELECTDIRPROPERTY* property : properties) property->Attach(this);
}

bool CSELECTDIR::Browse()
{
  PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&m_Browse);
  if (!item) return false;
  char path[MAX_PATH] = {};
  const bool found = SHGetPathFromIDListA(item, path) != FALSE && path[0] != 0;
  // The shell allocated the item for us, so it is freed before either return.
  CoTaskMemFree(item);
  // A virtual folder has no path: the earlier choice stays.
  if (!found) return false;
  lstrcpynA(m_Path, path, sizeof m_Path);
  return true;
}
