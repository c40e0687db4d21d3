/*
 * Serves two kinds of statement. A dialog statement fills a shared request record, posts it once
 * and returns COMMAND_AGAIN until the window thread has answered; the record's waiter and position
 * tell its later passes from a new statement. A box statement works on the g_EditBoxes entry that
 * BindOperands picked from argument 0, and sends a request for what the window thread must do
 * itself.
 */
#include "commands/editinput/EditInputCommand.h"
#include "bridge/InputRequest.h"
#include "bridge/TextBoxRequest.h"
#include "commands/editinput/EditBox.h"
#include "game/ErrorReport.h"
#include "script/RectArgument.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CEDITINPUTCOMMAND g_EditInputCommand;

COMMAND_TABLE(CEDITINPUTCOMMAND, EDITINPUT_COMMAND_LIST)

namespace {

// A colour from three int arguments, the low byte of each.
COLORREF ColorOf(const CCOMMAND& command, int first)
{
  // The mask wraps values outside 0 to 255: 256 gives 0 and -1 gives 255.
  return RGB(command.GetArgInt(first) & 0xFF, command.GetArgInt(first + 1) & 0xFF, command.GetArgInt(first + 2) & 0xFF);
}

bool IsDialogCode(int32_t code) { return code == CMD_INPUT_TEXT_DIALOG || code == CMD_INPUT_NAME_DIALOG; }

bool IsWaitingAt(const INPUTREQUEST& request, const CSCRIPT* running)
{
  // Script and position must both match, so another statement of the same script does not pass for
  // the waiting one.
  return request.pending && running && request.waiter == running && request.waitPosition == running->position;
}

// A statement of another script (one a menu item runs between the passes of the waiting one) finds
// the dialog taken.
bool IsHeldByAnother(const INPUTREQUEST& request, const CSCRIPT* running)
{
  return request.pending && !IsWaitingAt(request, running);
}

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

// Posts the request of a filled record; a request answered at once leaves nothing pending.
void PostDialog(INPUTREQUEST& request, const CSCRIPT* script, int32_t position)
{
  request.ok = false;
  // Waiter and position are what IsWaitingAt compares on the next pass, so they are recorded
  // together with the post.
  request.waiter = script;
  request.waitPosition = position;
  request.pending = g_RequestChannel.Post(request);
}

// The passes after the post: false while the dialog is open (the frame shown again meanwhile).
bool TakeDialogAnswer(INPUTREQUEST& request)
{
  if (!WaitForRequestAnswer(request, request.pending)) return false;
  // Without a waiter IsWaitingAt cannot match, so a loop that comes back to this statement is not
  // taken for a later pass of the old one.
  request.waiter = nullptr;
  return true;
}

}  // namespace

void CEDITINPUTCOMMAND::BindStatement(CSCRIPT* running)
{
  // Decided before Bind, because a waiting pass must not evaluate its arguments again: it shares
  // those the script kept from the first pass. takeArguments goes back to true at the end, since
  // this one object also binds the statements that follow.
  const bool waiting = IsWaitingAt(g_InputBoxStrings, running) || IsWaitingAt(g_NameBoxStrings, running);
  takeArguments = !waiting;
  Bind(running);
  if (waiting) arguments.ShareFrom(running->arguments);
  takeArguments = true;
}

int CEDITINPUTCOMMAND::Cancelled()
{
  // As a dialog that could not open: the variables keep their texts.
  g_ResultQueue.staging.boolValue = false;
  // Not COMMAND_AGAIN: the script goes on at once instead of queuing behind the other dialog.
  return resultCode;
}

bool CEDITINPUTCOMMAND::BindOperands()
{
  // Argument 0 of a dialog is its caption, not a box number.
  if (IsDialogCode(StatementCode())) return true;
  // Cleared before the check, so a rejected number does not leave the previous statement's box
  // selected.
  m_Box = nullptr;
  m_BoxNumber = GetArgInt(0);
  if (!CheckArgumentRange(0, kEditBoxes, m_BoxNumber, 1)) return false;
  m_Box = &g_EditBoxes[m_BoxNumber];
  return true;
}

int CEDITINPUTCOMMAND::InputTextDialog()
{
  INPUTREQUEST& request = g_InputBoxStrings;
  if (IsHeldByAnother(request, script)) return Cancelled();
  // Only the first pass fills the record; later ones leave it alone while the dialog is using it.
  if (!IsWaitingAt(request, script)) {
    request.caption = TextOrEmpty(GetArgText(0));
    request.prompt = TextOrEmpty(GetArgText(1));
    request.text = TextOrEmpty(GetArgText(2));
    request.size = GetArgInt(3);
    request.maxLength = GetArgInt(4);
    request.firstButton = TextOrEmpty(GetArgText(5));
    request.secondButton = TextOrEmpty(GetArgText(6));
    PostDialog(request, script, position);
  }
  if (!TakeDialogAnswer(request)) return COMMAND_AGAIN;
  // Argument 2 is both the starting text and the variable that receives the answer.
  if (CSTRING* text = GetArgStringPtr(2)) *text = request.text;
  g_ResultQueue.staging.boolValue = request.ok;
  return resultCode;
}

int CEDITINPUTCOMMAND::InputNameDialog()
{
  INPUTREQUEST& request = g_NameBoxStrings;
  if (IsHeldByAnother(request, script)) return Cancelled();
  if (!IsWaitingAt(request, script)) {
    request.caption = TextOrEmpty(GetArgText(0));
    request.text = TextOrEmpty(GetArgText(1));
    request.secondText = TextOrEmpty(GetArgText(2));
    request.maxLength = GetArgInt(3);
    request.secondMaxLength = GetArgInt(4);
    PostDialog(request, script, position);
  }
  if (!TakeDialogAnswer(request)) return COMMAND_AGAIN;
  // Arguments 1 and 2 work both ways: they supply the two starting texts and take the edited ones
  // back.
  if (CSTRING* family = GetArgStringPtr(1)) *family = request.text;
  if (CSTRING* given = GetArgStringPtr(2)) *given = request.secondText;
  g_ResultQueue.staging.boolValue = request.ok;
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxEnable()
{
  if (!m_Box->GetHandle()) return resultCode;
  // Visibility is set before the request, because the handler looks at it to choose between giving
  // the box the focus and returning the focus to the game.
  m_Box->m_Visible.Set(GetArgBool(1));
  SendEditBoxRequest(REQUEST_EDITBOX_SHOW, m_BoxNumber);
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxSetRect()
{
  // Changes the record only; the rectangle is read when a window is next created.
  GetRectArguments(m_Box->rectangle, *this, 1);
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxGetText()
{
  const char* text = m_Box->m_Text.GetRange(0, -1);
  g_ResultQueue.staging.stringValue = text ? text : "";
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxSetText()
{
  const char* text = GetArgText(1);
  m_Box->m_Text.Set(text ? text : "");
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxShow()
{
  // The flag is stored first because the handler reads it from the box; without a window it is
  // only stored.
  m_Box->imeFlag = GetArgBool(1) ? 1 : 0;
  if (m_Box->GetHandle()) SendEditBoxRequest(REQUEST_EDITBOX_IME, m_BoxNumber);
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxSetColors()
{
  // Arguments 1 to 3 are the red, green and blue of the text, 4 to 6 those of the background.
  m_Box->textColor = ColorOf(*this, 1);
  m_Box->backgroundColor = ColorOf(*this, 4);
  m_Box->ApplyTextColor();
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxCreate()
{
  if (m_Box->GetHandle()) return resultCode;
  // The send waits for the window thread, so the creation has been tried before the colour is
  // applied to the new control.
  SendEditBoxRequest(REQUEST_EDITBOX_CREATE, m_BoxNumber);
  m_Box->ApplyTextColor();
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxDestroy()
{
  // Windows lets only the thread that created a window destroy it, hence the request. The box
  // keeps its rectangle and colours for the next creation.
  if (m_Box->GetHandle()) SendEditBoxRequest(REQUEST_EDITBOX_DESTROY, m_BoxNumber);
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxSetMaxLength()
{
  m_Box->m_Text.m_Limit.Set(GetArgInt(1));
  return resultCode;
}
