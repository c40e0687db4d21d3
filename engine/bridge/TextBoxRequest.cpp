#include "bridge/TextBoxRequest.h"

REQUEST_TEXTBOX g_QuitConfirmRequest(REQUEST_QUITCONFIRM);

const char kQuitConfirmText[] = "終了します。\nよろしいですか？";
const char kQuitConfirmCaption[] = "確認";

void (*g_PresentWhileWaiting)() = nullptr;

namespace {

// How long a box statement waits for its answer before it shows the frame again.
constexpr DWORD kPresentIntervalMs = 100;

}  // namespace

bool REQUEST_TEXTBOX::Post()
{
  pending = g_RequestChannel.Post(*this);
  return pending;
}

bool WaitForBoxAnswer(REQUEST_TEXTBOX& request) { return WaitForRequestAnswer(request, request.pending); }

bool WaitForRequestAnswer(CWINDOWREQUEST& request, bool& pending)
{
  if (pending && !g_RequestChannel.Wait(request, kPresentIntervalMs)) {
    if (g_PresentWhileWaiting) g_PresentWhileWaiting();
    return false;
  }
  pending = false;
  return true;
}
