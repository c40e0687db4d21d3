#include "game/CursorRecord.h"
#include "window/cWindow.h"

namespace {

// The window sets slot 0 again now, on its own thread, so that an old cursor is no longer shown
// when it is destroyed; false when the window did not answer in time.
bool ShowNewCursor()
{
  HWND window = g_MainWindow.GetHandle();
  if (!window) return true;
  DWORD_PTR answer = 0;
  return SendMessageTimeoutA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE),
                             SMTO_ABORTIFHUNG, 1000, &answer) != 0;
}

}  // namespace

void CURSORRECORD::LoadArrow()
{
  HCURSOR arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  cursors[0] = arrow;
  cursors[1] = arrow;
}

bool CURSORRECORD::Load(int slot, const char* path)
{
  if (slot < 0 || slot >= kSlots || !path) return false;
  HCURSOR loaded =
      static_cast<HCURSOR>(LoadImageA(nullptr, path, IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
  if (!loaded) return false;
  HCURSOR old = m_Loaded[slot];
  cursors[slot] = loaded;
  m_Loaded[slot] = loaded;
  // A cursor the window may still show is kept rather than destroyed under it.
  if (old && (slot != 0 || ShowNewCursor())) DestroyCursor(old);
  return true;
}
