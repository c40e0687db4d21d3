#include "host/BoxRequest.h"
#include "script/CallStack.h"
#include "script/RunLoop.h"
#include "game/Ini.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "window/cWindow.h"

CBOXRECORDS g_InfoBoxRecords;
CBOXRECORDS g_MessageBoxRecords;
REQUEST_TEXTBOX g_QuitConfirmRequest;

const char kQuitConfirmText[] = "終了します。\nよろしいですか？";
const char kQuitConfirmCaption[] = "確認";

bool REQUEST_TEXTBOX::Post(WINDOWREQUEST number)
{
  const uint32_t id = sent.load() + 1;
  sent.store(id);
  if (!g_MainWindow.GetHandle() ||
      !g_MainWindow.PostMessage(WM_USER, static_cast<WPARAM>(number), reinterpret_cast<LPARAM>(this))) {
    // Nobody will answer: count the request as answered so that no one waits for it.
    answered.store(id);
    pending = false;
    return false;
  }
  pending = true;
  return true;
}

namespace {

bool OnCallStack(const void* script)
{
  for (int i = 0; i <= g_CallStack.depth && i < CALLSTACK::kEntries; ++i)
    if (g_CallStack.entries[i] == script) return true;
  return false;
}

}  // namespace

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
    if (slot.taken || !slot.request.IsAnswered()) continue;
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
    if (slot.request.busy.load()) return true;
  return false;
}

namespace {

// Yes of the quit question stops the scripts before the sender sees the answer.
int ShowAndAnswer(REQUEST_TEXTBOX& request, HWND owner, const char* text, const char* caption, UINT style,
                  bool stopOnYes = false)
{
  const uint32_t id = request.sent.load();
  request.busy.store(1);
  const int button = MessageBoxA(owner, text ? text : "", caption ? caption : "", style);
  if (stopOnYes && button == IDYES) g_ScriptThread.runFlag = 0;
  request.answer = button;
  request.busy.store(0);
  request.answered.store(id);
  return button;
}

}  // namespace

int ServeBoxRequest(REQUEST_TEXTBOX& request, HWND owner, UINT style)
{
  return ShowAndAnswer(request, owner, request.text.GetString(), request.caption.GetString(), style);
}

int ServeQuitRequest(HWND owner)
{
  return ShowAndAnswer(g_QuitConfirmRequest, owner, kQuitConfirmText, kQuitConfirmCaption,
                       MB_ICONQUESTION | MB_YESNO, true);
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
