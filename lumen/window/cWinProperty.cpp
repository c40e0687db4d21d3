// Property objects of a window.
#include "window/cWinProperty.h"
#include <imm.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "window/cDisplayMode.h"
#include "window/cWindow.h"

namespace {

// GetParent also answers with the owner of a popup, so callers test this style bit before they
// treat the result as a parent.
bool IsChild(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0; }

RECT ZeroRect() { return RECT{0, 0, 0, 0}; }

bool Contains(const RECT& rect, POINT p)
{
  // The right and bottom edges lie outside: in a rectangle from 0,0 to 10,10 the point 9,9 is
  // inside and 10,9 is not. An empty rectangle contains no point.
  return rect.left <= p.x && p.x < rect.right && rect.top <= p.y && p.y < rect.bottom;
}

}  // namespace

bool CWINPROPERTY::IsValid()
{
  // Without an owner m_Handle keeps whatever it held before, so a method may use it only after
  // this has answered true.
  if (!m_Owner) return false;
  // The handle is fetched anew on every call, so a property follows its owner from one window to
  // another without being attached again.
  m_Handle = m_Owner->GetHandle();
  return m_Handle != nullptr;
}

bool CWINSTRING::Format(const char* format, ...)
{
  if (!format) return false;
  char buffer[kFormatBuffer];
  va_list args;
  va_start(args, format);
  // A result longer than 4095 characters is cut there, and the cut text is still set and
  // terminated.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return Set(buffer);
}

// ---- rectangles

void CWINRECTPROPERTY::Attach(CWINDOWCONTROL* owner, int kind, int selector)
{
  m_Owner = owner;
  m_Kind = kind;
  m_Selector = selector;
}

RECT CWINRECTPROPERTY::GetWindowRect()
{
  RECT r = ZeroRect();
  if (!IsValid()) return r;
  ::GetWindowRect(m_Handle, &r);
  // A child is placed in its parent's client coordinates.
  HWND parent = IsChild(m_Handle) ? ::GetParent(m_Handle) : nullptr;
  // The rectangle is mapped as two points, its corners. With the parent's client area at screen
  // 100,50, a child at 110,70 comes out at 10,20, the same coordinates SetWindowPos takes for a
  // child, so a value read here can be written back.
  if (parent) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT CWINRECTPROPERTY::GetClientRect()
{
  RECT r = ZeroRect();
  if (IsValid()) ::GetClientRect(m_Handle, &r);
  return r;
}

int CWINRECTPROPERTY::Get()
{
  if (!IsValid()) return 0;
  // For the client rectangle left and top are 0, so there RIGHT equals WIDTH and BOTTOM equals
  // HEIGHT.
  const RECT r = m_Selector == CLIENT ? GetClientRect() : GetWindowRect();
  switch (m_Kind) {
    case LEFT:
    case X: return r.left;
    case TOP:
    case Y: return r.top;
    case RIGHT: return r.right;
    case BOTTOM: return r.bottom;
    case WIDTH: return r.right - r.left;
    case HEIGHT: return r.bottom - r.top;
    default: return 0;
  }
}

void CWINRECTPROPERTY::Set(int value)
{
  if (!IsValid()) return;
  // Only the width and height of a client area can be set; the other dimension is read back first
  // so that it stays the same.
  if (m_Selector == CLIENT) {
    const RECT c = GetClientRect();
    if (m_Kind == WIDTH) SetClientSize(value, c.bottom - c.top);
    if (m_Kind == HEIGHT) SetClientSize(c.right - c.left, value);
    return;
  }
  // Each case passes the current value of the other coordinate along with the new one. The edge
  // kinds LEFT, TOP, RIGHT and BOTTOM change nothing; a position is set through X and Y.
  const RECT r = GetWindowRect();
  switch (m_Kind) {
    case WIDTH: Resize(value, r.bottom - r.top); break;
    case HEIGHT: Resize(r.right - r.left, value); break;
    case X: Move(value, r.top); break;
    case Y: Move(r.left, value); break;
    default: break;
  }
}

bool CWINRECTPROPERTY::Move(int x, int y)
{
  // The flags make the system ignore the null insert-after handle and the zero size, so only the
  // position changes.
  return IsValid() && SetWindowPos(m_Handle, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

bool CWINRECTPROPERTY::Resize(int cx, int cy)
{
  return IsValid() && SetWindowPos(m_Handle, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE);
}

bool CWINRECTPROPERTY::SetClientSize(int cx, int cy)
{
  if (!IsValid()) return false;
  // Starts from the wanted client area and grows it to the outer size. With 8-pixel borders and a
  // 31-pixel top, 640 by 480 becomes -8,-31,648,488, so the window is made 656 by 519; left and
  // top turn negative, hence the subtractions in the last line.
  RECT r{0, 0, cx, cy};
  const DWORD style = GetWindowLongA(m_Handle, GWL_STYLE);
  const DWORD exStyle = GetWindowLongA(m_Handle, GWL_EXSTYLE);
  // For a child window the menu slot holds its control identifier, so a non-null answer there does
  // not mean a menu bar.
  const BOOL hasMenu = ::GetMenu(m_Handle) != nullptr && !IsChild(m_Handle);
  if (exStyle) AdjustWindowRectEx(&r, style, hasMenu, exStyle);
  else AdjustWindowRect(&r, style, hasMenu);
  // The adjust functions leave scroll bars out of their calculation, so their thickness is added
  // here.
  if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return SetWindowPos(m_Handle, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOMOVE) != 0;
}

// The eight coordinate members of a rectangle property, in the order left, top, right,
// bottom, x, y, width, height.
template <class RECTANGLE>
void AttachCoordinates(RECTANGLE& r, CWINDOWCONTROL* owner, int selector)
{
  // This array and the next are matched by index, so a change of order in one needs the same
  // change in the other.
  CWINRECTPROPERTY* members[] = {&r.m_Left, &r.m_Top, &r.m_Right, &r.m_Bottom, &r.m_X, &r.m_Y, &r.m_Width, &r.m_Height};
  const int kinds[] = {CWINRECTPROPERTY::LEFT,   CWINRECTPROPERTY::TOP,   CWINRECTPROPERTY::RIGHT,
                       CWINRECTPROPERTY::BOTTOM, CWINRECTPROPERTY::X,     CWINRECTPROPERTY::Y,
                       CWINRECTPROPERTY::WIDTH,  CWINRECTPROPERTY::HEIGHT};
  for (int i = 0; i < 8; ++i) members[i]->Attach(owner, kinds[i], selector);
}

void CWINRECT::Attach(CWINDOWCONTROL* owner)
{
  // Center checks this object's own IsValid, so the owner is needed here as well as in the
  // coordinate members.
  m_Owner = owner;
  AttachCoordinates(*this, owner, CWINRECTPROPERTY::WINDOW);
}

// The whole-rectangle calls do not depend on a member's kind or selector, so m_X serves for all of
// them.
RECT CWINRECT::Get() { return m_X.GetWindowRect(); }
bool CWINRECT::Move(int x, int y) { return m_X.Move(x, y); }
bool CWINRECT::Resize(int cx, int cy) { return m_X.Resize(cx, cy); }

bool CWINRECT::Center(HWND around)
{
  if (!IsValid()) return false;
  int cx, cy;
  if (around) {
    CWINDOWCONTROL other;
    other.SetHandle(around);
    // Halving by a shift gives the middle: another window at x 100 and 400 wide has its middle at
    // 300, and a window 200 wide is then moved to x 200.
    cx = other.m_Rect.m_X.Get() + (other.m_Rect.m_Width.Get() >> 1);
    cy = other.m_Rect.m_Y.Get() + (other.m_Rect.m_Height.Get() >> 1);
    other.m_Window.Set(nullptr);  // the other window is only looked at
  } else {
    CDISPLAYMODE desktop;
    desktop.GetCurrent();
    cx = desktop.m_Width >> 1;
    cy = desktop.m_Height >> 1;
  }
  return Move(cx - (m_Width.Get() >> 1), cy - (m_Height.Get() >> 1));
}

void CWINCLIENT::Attach(CWINDOWCONTROL* owner)
{
  m_Owner = owner;
  AttachCoordinates(*this, owner, CWINRECTPROPERTY::CLIENT);
}

RECT CWINCLIENT::Get() { return m_X.GetClientRect(); }
bool CWINCLIENT::SetSize(int cx, int cy) { return m_X.SetClientSize(cx, cy); }

// ---- caption and styles

const char* CWINCAPTION::Get()
{
  static char buffer[256];
  // Clearing first makes the answer an empty string, never null, when there is no window. A
  // caption longer than 255 characters is cut.
  std::memset(buffer, 0, sizeof buffer);
  if (IsValid()) GetWindowTextA(m_Handle, buffer, 256);
  return buffer;
}

bool CWINCAPTION::Set(const char* text) { return IsValid() && SetWindowTextA(m_Handle, text); }

DWORD CWINSTYLEBITS::Get() { return IsValid() ? static_cast<DWORD>(GetWindowLongA(m_Handle, m_Index)) : 0; }

bool CWINSTYLEBITS::Set(DWORD bits)
{
  if (!IsValid()) return false;
  SetWindowLongA(m_Handle, m_Index, static_cast<LONG>(bits));
  // The system caches frame data, so new style bits show in the frame only after a call with
  // SWP_FRAMECHANGED; the other flags keep position, size and z-order.
  return SetWindowPos(m_Handle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE) != 0;
}

// ---- focus, visibility, foreground, enable

bool CWINFOCUS::Get() { return IsValid() && GetFocus() == m_Handle; }
void CWINFOCUS::Set(bool focus)
{
  // False does nothing: focus is not taken away from the window.
  if (focus && IsValid()) SetFocus(m_Handle);
}

// A window counts as visible only when its ancestors are too, so this can stay false after
// Set(true) while a parent is hidden.
bool CWINVISIBLE::Get() { return IsValid() && IsWindowVisible(m_Handle); }
void CWINVISIBLE::Set(bool visible)
{
  if (IsValid()) ShowWindow(m_Handle, visible ? SW_SHOW : SW_HIDE);
}

bool CWINFORGROUND::Get() { return IsValid() && GetForegroundWindow() == m_Handle; }
void CWINFORGROUND::Set(bool foreground)
{
  // The system may refuse the request, depending on which process is in the foreground; Get tells
  // whether it worked.
  if (foreground && IsValid()) SetForegroundWindow(m_Handle);
}

bool CWINENABLE::Get() { return IsValid() && IsWindowEnabled(m_Handle); }
void CWINENABLE::Set(bool enable)
{
  if (IsValid()) EnableWindow(m_Handle, enable);
}

// ---- mouse

POINT CWINMOUSEPOS::GetPoint()
{
  POINT p{0, 0};
  if (!IsValid()) return p;
  // A failed step gives 0,0, which a caller cannot tell from a pointer really at the client
  // origin.
  if (!GetCursorPos(&p) || !ScreenToClient(m_Handle, &p)) p = POINT{0, 0};
  return p;
}

bool PlacePointer(HWND window, POINT screen)
{
  POINT before{};
  const bool known = GetCursorPos(&before);
  if (!SetCursorPos(screen.x, screen.y)) return false;
  // Under Wine the window's thread, when it takes the motion to where the pointer was before,
  // sets the position back there: from another thread, let it take it and set the position
  // again. A position elsewhere is the player's own move, and stays.
  if (!known || GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) return true;
  constexpr int kTries = 3;       // sets again after the window's thread caught up
  constexpr DWORD kWaitMs = 100;  // a window thread busy longer is not waited for
  for (int i = 0; i < kTries; ++i) {
    DWORD_PTR result = 0;
    // WM_NULL has no effect of its own; the call returns once the window's thread has answered, or
    // after the wait. With three tries the loop waits about 300 ms at most.
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &result);
    POINT now{};
    // Moving from 10,10 to 200,150: a reading of 10,10 means the position was set back and is set
    // again below; 200,150 or any third position ends the loop.
    if (!GetCursorPos(&now) || now.x != before.x || now.y != before.y) return true;
    // Reached only when the pointer is at its earlier position, so this covers a target equal to
    // that position, where nothing needs repeating.
    if (now.x == screen.x && now.y == screen.y) return true;
    SetCursorPos(screen.x, screen.y);
  }
  return true;
}

bool CWINMOUSEPOS::SetPoint(POINT client)
{
  if (!IsValid()) return false;
  // ClientToScreen converts the by-value parameter in place, so the caller's point is untouched
  // and PlacePointer receives screen coordinates.
  return ClientToScreen(m_Handle, &client) && PlacePointer(m_Handle, client);
}

bool CWINMOUSEX::Set(int x)
{
  if (!IsValid()) return false;
  // The current point supplies the coordinate that is not being set.
  POINT p = GetPoint();
  p.x = x;
  return SetPoint(p);
}

bool CWINMOUSEY::Set(int y)
{
  if (!IsValid()) return false;
  POINT p = GetPoint();
  p.y = y;
  return SetPoint(p);
}

bool CWINMOUSECAPTURE::Get() { return IsValid() && GetCapture() == m_Handle; }
void CWINMOUSECAPTURE::Set(bool capture)
{
  if (!IsValid()) return;
  // Capture is released only when this window holds it, so false does not end the capture of
  // another window of the thread.
  if (capture) SetCapture(m_Handle);
  else if (GetCapture() == m_Handle) ReleaseCapture();
}

void CWINMOUSE::Attach(CWINDOWCONTROL* owner)
{
  m_Owner = owner;
  m_X.Attach(owner);
  m_Y.Attach(owner);
  m_Capture.Attach(owner);
}

// The rectangle is in client coordinates, as GetPos is.
bool CWINMOUSE::IsInside(const RECT& rect) { return IsValid() && Contains(rect, GetPos()); }

bool CWINMOUSE::IsInsideForeground(const RECT& rect)
{
  return IsValid() && GetForegroundWindow() == m_Handle && IsInside(rect);
}

bool CWINMOUSE::IsCursorShown()
{
  if (!IsValid()) return false;
  CURSORINFO info;
  std::memset(&info, 0, sizeof info);
  // GetCursorInfo fails unless the size is filled in first.
  info.cbSize = sizeof info;
  return GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING) != 0;
}

void CWINMOUSE::ShowCursor(bool show)
{
  if (!IsValid()) return;
  // The display count is per thread; bounded so that a count that never moves cannot hang.
  for (int i = 0; i < 256; ++i) {
    // Each call moves the count by one and returns the new value; the cursor shows from 0 up.
    // Showing from -3 takes three calls: -2, -1, 0. At least one call is made, so showing at 0
    // raises the count to 1.
    const int count = ::ShowCursor(show);
    if (show ? count >= 0 : count < 0) break;
  }
}

// ---- menus, font, icon, z-order

HMENU CWINMENU::Get() { return IsValid() ? ::GetMenu(m_Handle) : nullptr; }
bool CWINMENU::Set(HMENU menu) { return IsValid() && ::SetMenu(m_Handle, menu); }
bool CWINMENU::Redraw() { return IsValid() && DrawMenuBar(m_Handle); }

bool CWINPOPUPMENU::Show()
{
  if (!IsValid() || !m_Menu) return false;
  POINT p{0, 0};
  GetCursorPos(&p);
  // Without TPM_RETURNCMD the result tells only whether the menu was tracked, not which item was
  // chosen. The call returns after the menu has closed.
  return TrackPopupMenu(m_Menu, TPM_LEFTBUTTON, p.x, p.y, 0, m_Handle, nullptr) != 0;
}

HFONT CWINFONT::Get()
{
  return IsValid() ? reinterpret_cast<HFONT>(SendMessageA(m_Handle, WM_GETFONT, 0, 0)) : nullptr;
}
void CWINFONT::Set(HFONT font)
{
  // The window does not take ownership of the font, so the caller keeps it alive while it is in
  // use. FALSE asks for no immediate redraw.
  if (IsValid()) SendMessageA(m_Handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void CWINICON::Attach(CWINDOWCONTROL* owner)
{
  m_Owner = owner;
  m_Kind = ICON_BIG;
}

HICON CWINICON::Get()
{
  return IsValid() ? reinterpret_cast<HICON>(SendMessageA(m_Handle, WM_GETICON, ICON_SMALL, 0)) : nullptr;
}

void CWINICON::SetIcon(HICON icon, int kind)
{
  if (IsValid()) SendMessageA(m_Handle, WM_SETICON, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(icon));
}

bool CWINZODER::Set(HWND insertAfter)
{
  // Takes one of the m_InsertAfter values or the handle of the window to be placed behind.
  return IsValid() && SetWindowPos(m_Handle, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---- subclassing

bool CWINSUBCLASS::IsSubclassed(HWND window) { return m_Installed && IsValid() && window == m_Handle; }

bool CWINSUBCLASS::Install(WNDPROC procedure)
{
  if (!procedure || !IsValid()) return false;
  // An earlier installation is undone first. Otherwise installing the same procedure twice would
  // save it as its own predecessor, and CallOld would call it without end.
  Remove();
  m_Window = m_Handle;
  // Saved before the new procedure goes in, because that procedure may need CallOld from its first
  // message on.
  m_Saved = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_Window, GWLP_WNDPROC));
  m_Installed = procedure;
  SetWindowLongPtrA(m_Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  return true;
}

void CWINSUBCLASS::Remove()
{
  // Works on the window kept by Install, since the owner may hold another handle or none by now; a
  // destroyed window is skipped, but the fields are still cleared.
  if (m_Installed && m_Window && IsWindow(m_Window))
    SetWindowLongPtrA(m_Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_Saved));
  m_Saved = nullptr;
  m_Installed = nullptr;
  m_Window = nullptr;
}

bool CWINSUBCLASS::Set(WNDPROC procedure)
{
  if (procedure) return Install(procedure);
  Remove();
  return true;
}

LRESULT CWINSUBCLASS::CallOld(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // The saved value can be a handle that only CallWindowProc understands, so it must not be called
  // directly.
  return m_Saved ? CallWindowProcA(m_Saved, window, message, wParam, lParam) : 0;
}

// ---- timer, DC, drop, IME

bool CWINTIMER::Set(UINT milliseconds)
{
  if (!IsValid()) return false;
  KillTimer(m_Handle, 1);
  // With an interval of 0 the second half is skipped and the answer is true. Otherwise the window
  // receives WM_TIMER with identifier 1, as no timer procedure is given.
  return milliseconds == 0 || SetTimer(m_Handle, 1, milliseconds, nullptr) != 0;
}

void CWINDC::Attach(CWINDOWCONTROL* owner)
{
  m_Owner = owner;
  // The fields are reset without releasing anything, so End has to come before attaching again.
  m_Held = nullptr;
  m_HeldWindow = nullptr;
  std::memset(&m_Paint, 0, sizeof m_Paint);
  m_PaintWindow = nullptr;
}

bool CWINDC::Begin(bool paint)
{
  if (!IsValid()) return false;
  // One object holds one DC at a time, so a DC from an earlier Begin is given back first.
  End();
  if (paint) {
    // The paint form belongs in WM_PAINT handling, since BeginPaint also validates the update
    // region.
    if (!BeginPaint(m_Handle, &m_Paint)) return false;
    m_PaintWindow = m_Handle;
    return true;
  }
  m_Held = GetDC(m_Handle);
  m_HeldWindow = m_Held ? m_Handle : nullptr;
  return m_Held != nullptr;
}

void CWINDC::End()
{
  // The window the DC came from, even when the owner has let go of it meanwhile.
  if (m_Paint.hdc) {
    // BeginPaint must be paired with EndPaint and GetDC with ReleaseDC; the non-null field tells
    // which one was used. Clearing it makes a second End, or the destructor's, do nothing.
    EndPaint(m_PaintWindow, &m_Paint);
    std::memset(&m_Paint, 0, sizeof m_Paint);
    m_PaintWindow = nullptr;
  } else if (m_Held) {
    ReleaseDC(m_HeldWindow, m_Held);
    m_Held = nullptr;
    m_HeldWindow = nullptr;
  }
}

void CWINDROP::Set(bool accept)
{
  // While accepting, the window receives WM_DROPFILES for files dropped on it.
  if (IsValid()) DragAcceptFiles(m_Handle, accept);
}

bool CWINIME::Get()
{
  if (!IsValid()) return false;
  HIMC context = ImmGetContext(m_Handle);
  if (!context) return false;
  const bool open = ImmGetOpenStatus(context) != 0;
  // Every context obtained has to be released with the same window, so the status is copied out
  // before this call.
  ImmReleaseContext(m_Handle, context);
  return open;
}

void CWINIME::Set(bool open)
{
  if (!IsValid()) return;
  HIMC context = ImmGetContext(m_Handle);
  if (!context) return;
  ImmSetOpenStatus(context, open);
  ImmReleaseContext(m_Handle, context);
}

// ---- notification-area icon

void CWINTASKICON::Attach(CWINDOWCONTROL* owner)
{
  m_Owner = owner;
  m_Added = false;
  m_AddedWindow = nullptr;
}

bool CWINTASKICON::Add(const char* tip, HICON icon, UINT callbackMessage)
{
  if (m_Added || !IsValid()) return false;
  NOTIFYICONDATAA data;
  std::memset(&data, 0, sizeof data);
  // The first version of the structure has room for a 64-character tip, which is why kTipLength is
  // 63 plus the terminator.
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = m_Handle;
  data.uID = 0;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = callbackMessage;
  data.hIcon = icon;
  if (tip) {
    // strncpy writes no terminator when the tip has 63 characters or more, so the next line sets
    // it.
    std::strncpy(data.szTip, tip, kTipLength);
    data.szTip[kTipLength] = '\0';
  }
  // Marked only when the shell took the icon, so that a refused one is offered again.
  if (!Shell_NotifyIconA(NIM_ADD, &data)) return false;
  m_Added = true;
  m_AddedWindow = m_Handle;
  return true;
}

bool CWINTASKICON::Remove()
{
  if (!m_Added) return false;
  NOTIFYICONDATAA data;
  std::memset(&data, 0, sizeof data);
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  // The shell knows the icon by window and identifier together, so this must be the window used in
  // Add, even if the owner has changed its handle since.
  data.hWnd = m_AddedWindow;
  data.uID = 0;
  const bool removed = Shell_NotifyIconA(NIM_DELETE, &data) != 0;
  // Cleared even when the shell refuses the deletion, so that Add can be tried again.
  m_Added = false;
  m_AddedWindow = nullptr;
  return removed;
}
