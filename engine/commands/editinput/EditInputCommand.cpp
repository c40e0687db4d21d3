#include "commands/editinput/EditInputCommand.h"
#include "commands/editinput/EditBox.h"
#include "game/ErrorReport.h"
#include "script/RectArgument.h"
#include "script/ResultQueue.h"

CEDITINPUTCOMMAND g_EditInputCommand;

COMMAND_TABLE(CEDITINPUTCOMMAND, EDITINPUT_COMMAND_LIST)

namespace {

// A colour from three int arguments, the low byte of each.
COLORREF ColorOf(const CCOMMAND& command, int first)
{
  return RGB(command.GetArgInt(first) & 0xFF, command.GetArgInt(first + 1) & 0xFF, command.GetArgInt(first + 2) & 0xFF);
}

}  // namespace

bool CEDITINPUTCOMMAND::BindOperands()
{
  m_Box = nullptr;
  m_BoxNumber = GetArgInt(0);
  if (!CheckArgumentRange(0, kEditBoxes, m_BoxNumber, 1)) return false;
  m_Box = &g_EditBoxes[m_BoxNumber];
  return true;
}

int CEDITINPUTCOMMAND::EditBoxEnable()
{
  if (!m_Box->GetHandle()) return resultCode;
  m_Box->m_Visible.Set(GetArgBool(1));
  SendEditBoxRequest(REQUEST_EDITBOX_SHOW, m_BoxNumber);
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxSetRect()
{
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
  m_Box->imeFlag = GetArgBool(1) ? 1 : 0;
  if (m_Box->GetHandle()) SendEditBoxRequest(REQUEST_EDITBOX_IME, m_BoxNumber);
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxSetColors()
{
  m_Box->textColor = ColorOf(*this, 1);
  m_Box->backgroundColor = ColorOf(*this, 4);
  m_Box->ApplyTextColor();
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxCreate()
{
  if (m_Box->GetHandle()) return resultCode;
  SendEditBoxRequest(REQUEST_EDITBOX_CREATE, m_BoxNumber);
  m_Box->ApplyTextColor();
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxDestroy()
{
  if (m_Box->GetHandle()) SendEditBoxRequest(REQUEST_EDITBOX_DESTROY, m_BoxNumber);
  return resultCode;
}

int CEDITINPUTCOMMAND::EditBoxSetMaxLength()
{
  m_Box->m_Text.m_Limit.Set(GetArgInt(1));
  return resultCode;
}
