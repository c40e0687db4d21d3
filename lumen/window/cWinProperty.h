// Property objects of a window: each reads or changes one aspect of its owner's window.
#pragma once
#include <windows.h>
#include <shellapi.h>

class CWINDOWCONTROL;

// Root of the window properties. An operation on a property without an owner window does
// nothing and answers 0, false or null.
class CWINPROPERTY {
public:
  CWINPROPERTY() = default;
  CWINPROPERTY(const CWINPROPERTY&) = delete;
  CWINPROPERTY& operator=(const CWINPROPERTY&) = delete;
  virtual ~CWINPROPERTY() = default;
  virtual void Attach(CWINDOWCONTROL* owner) { m_Owner = owner; }
  bool IsValid();
  CWINDOWCONTROL* GetOwner() const { return m_Owner; }

protected:
  CWINDOWCONTROL* m_Owner = nullptr;
  HWND m_Handle = nullptr;
};

// Second base of every property whose value is a text.
class CWINSTRING {
public:
  static const int kFormatBuffer = 4096;
  virtual ~CWINSTRING() = default;
  virtual bool Set(const char* text) = 0;
  // Formats into a bounded buffer and sets the result; a null format does nothing.
  bool Format(const char* format, ...);
};

// One coordinate of the window or client rectangle.
class CWINRECTPROPERTY : public CWINPROPERTY {
public:
  enum { LEFT, TOP, RIGHT, BOTTOM, WIDTH, HEIGHT, X, Y };
  enum { WINDOW, CLIENT };
  using CWINPROPERTY::Attach;
  void Attach(CWINDOWCONTROL* owner, int kind, int selector);
  int Get();
  void Set(int value);
  RECT GetWindowRect();
  RECT GetClientRect();
  bool Move(int x, int y);
  bool Resize(int cx, int cy);
  bool SetClientSize(int cx, int cy);

private:
  int m_Kind = 0;
  int m_Selector = WINDOW;
};

class CWINRECT : public CWINPROPERTY {
public:
  void Attach(CWINDOWCONTROL* owner) override;
  RECT Get();
  bool Move(int x, int y);
  bool Resize(int cx, int cy);
  bool Center(HWND around);
  CWINRECTPROPERTY m_Left, m_Top, m_Right, m_Bottom, m_X, m_Y, m_Width, m_Height;
};

class CWINCLIENT : public CWINPROPERTY {
public:
  void Attach(CWINDOWCONTROL* owner) override;
  RECT Get();
  bool SetSize(int cx, int cy);
  CWINRECTPROPERTY m_Left, m_Top, m_Right, m_Bottom, m_X, m_Y, m_Width, m_Height;
};

class CWINCAPTION : public CWINPROPERTY, public CWINSTRING {
public:
  // One shared buffer, overwritten by the next call.
  const char* Get();
  bool Set(const char* text) override;
};

// Style and extended style share their operations; only the window long differs.
class CWINSTYLEBITS : public CWINPROPERTY {
public:
  DWORD Get();
  bool Set(DWORD bits);
  bool Add(DWORD bits) { return IsValid() && Set(Get() | bits); }
  bool Toggle(DWORD bits) { return IsValid() && Set(Get() ^ bits); }
  bool Mask(DWORD bits) { return IsValid() && Set(Get() & bits); }

protected:
  explicit CWINSTYLEBITS(int index) : m_Index(index) {}

private:
  int m_Index;
};

class CWINSTYLE : public CWINSTYLEBITS {
public:
  CWINSTYLE() : CWINSTYLEBITS(GWL_STYLE) {}
};

class CWINEXSTYLE : public CWINSTYLEBITS {
public:
  CWINEXSTYLE() : CWINSTYLEBITS(GWL_EXSTYLE) {}
};

class CWINFOCUS : public CWINPROPERTY {
public:
  bool Get();
  void Set(bool focus);
};

class CWINVISIBLE : public CWINPROPERTY {
public:
  bool Get();
  void Set(bool visible);
};

class CWINFORGROUND : public CWINPROPERTY {
public:
  bool Get();
  void Set(bool foreground);
};

// Puts the pointer at a screen point where the window's thread then reads it too.
bool PlacePointer(HWND window, POINT screen);

class CWINMOUSEPOS : public CWINPROPERTY {
public:
  POINT GetPoint();
  bool SetPoint(POINT client);
};

class CWINMOUSEX : public CWINMOUSEPOS {
public:
  int Get() { return GetPoint().x; }
  bool Set(int x);
};

class CWINMOUSEY : public CWINMOUSEPOS {
public:
  int Get() { return GetPoint().y; }
  bool Set(int y);
};

class CWINMOUSECAPTURE : public CWINPROPERTY {
public:
  bool Get();
  void Set(bool capture);
};

class CWINMOUSE : public CWINPROPERTY {
public:
  void Attach(CWINDOWCONTROL* owner) override;
  POINT GetPos() { return m_X.GetPoint(); }
  bool SetPos(POINT client) { return m_X.SetPoint(client); }
  bool IsInside(const RECT& rect);
  bool IsInsideForeground(const RECT& rect);
  bool IsCursorShown();
  void ShowCursor(bool show);
  CWINMOUSEX m_X;
  CWINMOUSEY m_Y;
  CWINMOUSECAPTURE m_Capture;
};

class CWINENABLE : public CWINPROPERTY {
public:
  bool Get();
  void Set(bool enable);
};

class CWINMENU : public CWINPROPERTY {
public:
  HMENU Get();
  bool Set(HMENU menu);
  bool Redraw();
};

class CWINPOPUPMENU : public CWINPROPERTY {
public:
  HMENU GetMenu() const { return m_Menu; }
  void SetMenu(HMENU menu) { m_Menu = menu; }
  // Tracks the stored menu at the cursor; the chosen item arrives as WM_COMMAND.
  bool Show();

private:
  HMENU m_Menu = nullptr;
};

class CWINFONT : public CWINPROPERTY {
public:
  HFONT Get();
  void Set(HFONT font);
};

class CWINICON : public CWINPROPERTY {
public:
  void Attach(CWINDOWCONTROL* owner) override;
  HICON Get();
  void Set(HICON icon) { SetIcon(icon, m_Kind); }
  void SetIcon(HICON icon, int kind);

private:
  int m_Kind = ICON_BIG;
};

class CWINZODER : public CWINPROPERTY {
public:
  enum { BOTTOM, NOTOPMOST, TOP, TOPMOST };
  bool Set(HWND insertAfter);
  // The insert-after values in the order bottom, not-topmost, top, topmost.
  const HWND m_InsertAfter[4] = {HWND_BOTTOM, HWND_NOTOPMOST, HWND_TOP, HWND_TOPMOST};
};

class CWINSUBCLASS : public CWINPROPERTY {
public:
  ~CWINSUBCLASS() override { Remove(); }
  bool IsSubclassed(HWND window);
  bool Install(WNDPROC procedure);
  void Remove();
  bool Set(WNDPROC procedure);
  LRESULT CallOld(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC GetSaved() const { return m_Saved; }

private:
  WNDPROC m_Saved = nullptr;
  WNDPROC m_Installed = nullptr;
  HWND m_Window = nullptr;
};

class CWINTIMER : public CWINPROPERTY {
public:
  ~CWINTIMER() override { Set(0); }
  // Restarts timer 1 at the interval; 0 only stops it.
  bool Set(UINT milliseconds);
};

class CWINDC : public CWINPROPERTY {
public:
  ~CWINDC() override { End(); }
  void Attach(CWINDOWCONTROL* owner) override;
  HDC Get() const { return m_Held ? m_Held : m_Paint.hdc; }
  bool Begin(bool paint);
  void End();

private:
  HDC m_Held = nullptr;
  HWND m_HeldWindow = nullptr;
  PAINTSTRUCT m_Paint{};
  HWND m_PaintWindow = nullptr;
};

class CWINDROP : public CWINPROPERTY {
public:
  void Set(bool accept);
};

class CWINIME : public CWINPROPERTY {
public:
  bool Get();
  void Set(bool open);
};

class CWINTASKICON : public CWINPROPERTY {
public:
  static const int kTipLength = 63;
  void Attach(CWINDOWCONTROL* owner) override;
  bool Add(const char* tip, HICON icon, UINT callbackMessage);
  bool Remove();
  bool IsAdded() const { return m_Added; }

private:
  bool m_Added = false;
  HWND m_AddedWindow = nullptr;
};
