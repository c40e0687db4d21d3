// The system's folder chooser.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <string>

class CSELECTDIR;

// A property of the chooser counts as valid once attached.
class CSELECTDIRPROPERTY {
public:
  virtual ~CSELECTDIRPROPERTY() = default;
  virtual void Attach(CSELECTDIR* owner) { m_Owner = owner; }
  bool IsValid() const { return m_Owner != nullptr; }

protected:
  bool SetFlag(UINT bit, bool on);
  CSELECTDIR* m_Owner = nullptr;
};

class CSELECTDIREDIT : public CSELECTDIRPROPERTY {
public:
  bool Set(bool on) { return SetFlag(BIF_EDITBOX, on); }
};

// Stays inside the domain: the bit that greys OK for every folder would make the chooser useless.
class CSELECTDIRNONETWORK : public CSELECTDIRPROPERTY {
public:
  bool Set(bool on) { return SetFlag(BIF_DONTGOBELOWDOMAIN, on); }
};

class CSELECTDIRNETWORKONLY : public CSELECTDIRPROPERTY {
public:
  bool Set(bool on) { return SetFlag(BIF_RETURNFSANCESTORS, on); }
};

class CSELECTDIRSYSTEMONLY : public CSELECTDIRPROPERTY {
public:
  bool Set(bool on) { return SetFlag(BIF_RETURNONLYFSDIRS, on); }
};

class CSELECTDIRPRINTERONLY : public CSELECTDIRPROPERTY {
public:
  bool Set(bool on) { return SetFlag(BIF_BROWSEFORPRINTER, on); }
};

// The texts are copied: the caller's may be gone when the chooser opens.
class CSELECTDIRTITLE : public CSELECTDIRPROPERTY {
public:
  bool Set(const char* text);
};

class CSELECTDIRINIT : public CSELECTDIRPROPERTY {
public:
  bool Set(const char* path);
};

class CSELECTDIRCALLBACK : public CSELECTDIRPROPERTY {
public:
  // Null restores the default callback.
  bool Set(BFFCALLBACK procedure);
};

class CSELECTDIRSELECT : public CSELECTDIRPROPERTY {
public:
  // Null until a folder was chosen.
  const char* Get();
};

// Opens the chooser at the folder given as data.
int CALLBACK SelectDirCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data);

class CSELECTDIR {
public:
  CSELECTDIR();
  CSELECTDIR(const CSELECTDIR&) = delete;
  CSELECTDIR& operator=(const CSELECTDIR&) = delete;
  // True only when a folder with a path was chosen.
  bool Browse();
  const BROWSEINFOA& GetBrowseInfo() const { return m_Browse; }

  CSELECTDIREDIT m_Edit;
  CSELECTDIRNONETWORK m_NoNetwork;
  CSELECTDIRNETWORKONLY m_NetworkOnly;
  CSELECTDIRSYSTEMONLY m_SystemOnly;
  CSELECTDIRPRINTERONLY m_PrinterOnly;
  CSELECTDIRTITLE m_Title;
  CSELECTDIRINIT m_Init;
  CSELECTDIRCALLBACK m_Callback;
  CSELECTDIRSELECT m_Select;

private:
  friend class CSELECTDIRPROPERTY;
  friend class CSELECTDIRTITLE;
  friend class CSELECTDIRINIT;
  friend class CSELECTDIRCALLBACK;
  friend class CSELECTDIRSELECT;
  char m_Path[MAX_PATH];
  BROWSEINFOA m_Browse;
  std::string m_TitleText;
  std::string m_InitText;
  char m_DisplayName[MAX_PATH];
};
