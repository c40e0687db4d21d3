// The plain edit box and its property objects.
#pragma once
#include <string>
#include "window/cControl.h"

class CEDITBOX;

// An edit-box property is valid while its owner has a window.
class CEDITBOXPROPERTY {
public:
  CEDITBOXPROPERTY() = default;
  CEDITBOXPROPERTY(const CEDITBOXPROPERTY&) = delete;
  CEDITBOXPROPERTY& operator=(const CEDITBOXPROPERTY&) = delete;
  virtual ~CEDITBOXPROPERTY() = default;
  virtual void Attach(CEDITBOX* owner) { m_Owner = owner; }
  bool IsValid();

protected:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  CEDITBOX* m_Owner = nullptr;
  HWND m_Handle = nullptr;
};

class CEDITBOXMAXLENGTH : public CEDITBOXPROPERTY {
public:
  // In characters.
  int Get();
  void Set(int count);
};

class CEDITBOXSELPOS : public CEDITBOXPROPERTY {
public:
  int Get();
  void Set(int position);
};

class CEDITBOXSELLENGTH : public CEDITBOXPROPERTY {
public:
  int Get();
  void Set(int count);
};

class CEDITBOXSELALL : public CEDITBOXPROPERTY {
public:
  void Set(bool all);
};

class CEDITBOXSELECT : public CEDITBOXPROPERTY {
public:
  void Attach(CEDITBOX* owner) override;
  CEDITBOXSELPOS m_Pos;
  CEDITBOXSELLENGTH m_Length;
  CEDITBOXSELALL m_All;
};

class CEDITBOXSTRING : public CEDITBOXPROPERTY, public CWINSTRING {
public:
  // The whole text; null when it is empty. Valid until the next read of this box.
  const char* Get();
  int GetInt();
  double GetFloat();
  bool Set(const char* text) override;
  bool Clear() { return Set(""); }
  // Adds at the end and leaves the caret where it was.
  bool Append(const char* text);
  bool LoadFile(const char* path);

private:
  friend class CEDITBOXLINE;
  std::string m_Buffer;
};

class CEDITBOXLENGTH : public CEDITBOXPROPERTY {
public:
  int Get();
};

class CEDITBOXLINE : public CEDITBOXPROPERTY {
public:
  static const int kLineBuffer = 4096;
  int GetCount();
  // Line n whole, whatever its length; null outside the lines and for an empty line.
  const char* Get(int n);
};

class CEDITBOX : public CWINDOWCONTROL {
public:
  CEDITBOX();
  ~CEDITBOX() override;
  bool Create(WINDOWCREATEINFO info) override;
  bool OnCommand(WPARAM wParam, LPARAM lParam);
  int GetLastCommandCode() const { return m_LastCommandCode; }

  CEDITBOXMAXLENGTH m_MaxLength;
  CEDITBOXSELECT m_Select;
  CEDITBOXSTRING m_String;
  CEDITBOXLENGTH m_Length;
  CEDITBOXLINE m_Line;

private:
  void AttachEditProperties(CEDITBOX* owner);
  int32_t m_LastCommandCode = 0;
};
