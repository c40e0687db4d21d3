#include "host/BoxRequest.h"
#include "bridge/SharedState.h"
#include "script/CallStack.h"
#include "script/RunLoop.h"
#include "game/Ini.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "window/cWindow.h"

CBOXRECORDS g_InfoBoxRecords(REQUEST_INFOBOX);
CBOXRECORDS g_MessageBoxRecords(REQUEST_MESSAGEBOX);
REQUEST_TEXTBOX g_QuitConfirmRequest(REQUEST_QUITCONFIRM);

const char kQuitConfirmText[] = "終了します。\nよろしいですか？";
const char kQuitConfirmCaption[] = "確認";

namespace {

// How long a box statement waits for its answer before it shows the frame again.
constexpr DWORD kPresentIntervalMs = 100;

bool OnCallStack(const void* script)
{
  for (int i = 0; i <= g_CallStack.depth && i < CALLSTACK::kEntries; ++i)
    if (g_CallStack.entries[i] == script) return true;
  return false;
}

}  // namespace

bool REQUEST_TEXTBOX::Post()
{
  pending = g_RequestChannel.Post(*this);
  return pending;
}

bool WaitForBoxAnswer(REQUEST_TEXTBOX& request)
{
  if (request.pending && !g_RequestChannel.Wait(request, kPresentIntervalMs)) {
    PresentCurrentFrame();
    return false;
  }
  request.pending = false;
  return true;
}

CBOXRECORDS::CBOXRECORDS(WINDOWREQUEST number)
{
  for (SLOT& slot : m_Slots) slot.request.code = number;
}

REQUEST_TEXTBOX* CBOXRECORDS::Find(const void* script, int32_t position)
{
  for (SLOT& slot : m_Slots)
    if (slot.taken && slot.script == script && slot.position == position) return &slot.request;
  return nullptr;
}

REQUEST_TEXTBOX* CBOXRECORDS::Take(const void* script, int32_t position)
{
  for (SLOT& slot : m_Slots) {
    // A script stopped while it waited left its record behind.
    if (slot.taken && !OnCallStack(slot.script)) slot.taken = false;
    if (slot.taken || slot.request.IsOpen()) continue;
    slot.taken = true;
    slot.script = script;
    slot.position = position;
    slot.request.pending = false;
    return &slot.request;
  }
  return nullptr;
}

void CBOXRECORDS::Release(REQUEST_TEXTBOX* record)
{
  for (SLOT& slot : m_Slots) {
    if (&slot.request != record) continue;
    slot.taken = false;
    slot.script = nullptr;
    slot.position = -1;
  }
}

bool CBOXRECORDS::AnyShowing() const
{
  for (const SLOT& slot : m_Slots)
    if (slot.request.IsShowing()) return true;
  return false;
}

namespace {

// The boxes hold the input while they are open.
int32_t ShowPaused(const char* text, const char* caption, UINT style)
{
  g_InputPaused = 1;
  const int button = MessageBoxA(g_MainWindow.GetHandle(), text ? text : "", caption ? caption : "", style);
  g_InputPaused = 0;
  return button;
}

}  // namespace

int32_t ServeInfoBox(CWINDOWREQUEST* request)
{
  if (!request) return 0;
  REQUEST_TEXTBOX& box = static_cast<REQUEST_TEXTBOX&>(*request);
  return ShowPaused(box.text.GetString(), box.caption.GetString(), MB_ICONINFORMATION);
}

int32_t ServeMessageBox(CWINDOWREQUEST* request)
{
  if (!request) return 0;
  REQUEST_TEXTBOX& box = static_cast<REQUEST_TEXTBOX&>(*request);
  return ShowPaused(box.text.GetString(), box.caption.GetString(), static_cast<UINT>(box.style));
}

int32_t ServeQuitConfirm(CWINDOWREQUEST*)
{
  const int32_t button = ShowPaused(kQuitConfirmText, kQuitConfirmCaption, MB_ICONQUESTION | MB_YESNO);
  if (button == IDYES) g_ScriptThread.runFlag = 0;
  return button;
}

void PresentCurrentFrame()
{
  if (IsGdiDrawingOn()) {
    g_GdiGraphics.Present();
    return;
  }
  if (!g_DGraphics.GetDevice()) return;
  const RECT all = {0, 0, 0, 0};
  g_DGraphics.Present(false, all);
}
