#include "commands/editinput/EditBox.h"
#include "window/cWindow.h"

EDITBOX g_EditBoxes[kEditBoxes];

namespace {

EDITBOX* BoxOf(const CWINDOWREQUEST* request)
{
  if (!request || request->argument < 0 || request->argument >= kEditBoxes) return nullptr;
  return &g_EditBoxes[request->argument];
}

EDITBOX* BoxWithWindow(HWND window)
{
  for (EDITBOX& box : g_EditBoxes)
    if (box.GetHandle() == window) return &box;
  return nullptr;
}

// The focus is on the window or on one of its children.
bool HoldsFocus(HWND window)
{
  HWND focus = GetFocus();
  return focus && (focus == window || IsChild(window, focus));
}

// Keys go to the focused window: a box that hides or goes away gives them back to the game.
void ReturnFocusToGame(HWND box)
{
  if (HoldsFocus(box)) SetFocus(g_MainWindow.GetHandle());
}

}  // namespace

void EDITBOX::ApplyTextColor()
{
  SetColor(textColor, 0, -1);
  // A new text (WM_SETTEXT) is written in the control's default format, not in that of the text it
  // replaces.
  CRICHEDITCHARFORMAT format;
  format.SetColor(textColor);
  format.m_Format.cbSize = sizeof format.m_Format;
  SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format.m_Format));
}

void SendEditBoxRequest(WINDOWREQUEST number, int box)
{
  CWINDOWREQUEST request(number);
  request.argument = box;
  g_RequestChannel.Send(request);
}

int32_t ServeEditBoxCreate(CWINDOWREQUEST* request)
{
  EDITBOX* box = BoxOf(request);
  if (!box || box->GetHandle()) return 0;
  WINDOWCREATEINFO info;
  info.instance = GetModuleHandleA(nullptr);
  info.parent = g_MainWindow.GetHandle();
  info.rect = box->rectangle;
  info.style = WS_CHILD;
  if (!box->Create(info)) return 0;
  box->m_ZOrder.Set(HWND_TOPMOST);
  // Here, on the thread that owns the window: a procedure swapped from another thread would race
  // the messages already on their way to it.
  box->m_Subclass.Set(EditInputWindowProc);
  return 1;
}

int32_t ServeEditBoxDestroy(CWINDOWREQUEST* request)
{
  EDITBOX* box = BoxOf(request);
  HWND window = box ? box->GetHandle() : nullptr;
  if (!window) return 0;
  ReturnFocusToGame(window);
  // Detach puts the control's own procedure back first: the last messages of the window reach it
  // directly.
  box->Detach();
  DestroyWindow(window);
  return 0;
}

int32_t ServeEditBoxShow(CWINDOWREQUEST* request)
{
  EDITBOX* box = BoxOf(request);
  HWND window = box ? box->GetHandle() : nullptr;
  if (!window) return 0;
  if (IsWindowVisible(window)) {
    box->m_Focus.Set(true);
    box->m_Cursor.m_Pos.Set(0);
  } else {
    ReturnFocusToGame(window);
  }
  return 0;
}

int32_t ServeEditBoxIme(CWINDOWREQUEST* request)
{
  EDITBOX* box = BoxOf(request);
  if (!box || !box->GetHandle()) return 0;
  box->m_Ime.Set(box->imeFlag != 0);
  return 0;
}

void RegisterEditBoxRequests()
{
  g_RequestChannel.SetHandler(REQUEST_EDITBOX_IME, ServeEditBoxIme);
  g_RequestChannel.SetHandler(REQUEST_EDITBOX_CREATE, ServeEditBoxCreate);
  g_RequestChannel.SetHandler(REQUEST_EDITBOX_DESTROY, ServeEditBoxDestroy);
  g_RequestChannel.SetHandler(REQUEST_EDITBOX_SHOW, ServeEditBoxShow);
}

LRESULT CALLBACK EditInputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (!window) return 0;
  switch (message) {
    case WM_ERASEBKGND:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_USER: InvalidateRect(window, nullptr, FALSE); break;
    default: break;
  }
  if (EDITBOX* box = BoxWithWindow(window)) return box->m_Subclass.CallOld(window, message, wParam, lParam);
  // No box holds the window any more (the game window's children going with it): the control's
  // own procedure still gets the message.
  WNDPROC own = reinterpret_cast<WNDPROC>(GetClassLongPtrA(window, GCLP_WNDPROC));
  return own ? CallWindowProcA(own, window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

void RepaintEditBoxes()
{
  for (EDITBOX& box : g_EditBoxes)
    if (HWND window = box.GetHandle()) SendMessageA(window, WM_USER, 0, 0);
}
