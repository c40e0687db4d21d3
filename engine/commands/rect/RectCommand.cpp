/*
 * Runs the rectangle statements on a rect variable of the script. BindOperands has to succeed
 * first: it puts the rect in m_Rect, which the statements use without a null check, either
 * changing it in place or leaving their answer in g_ResultQueue.staging.
 */
#include "commands/rect/RectCommand.h"
#include "core/cRect.h"
#include "script/RectArgument.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CRECTCOMMAND g_RectCommand;

COMMAND_TABLE(CRECTCOMMAND, RECT_COMMAND_LIST)

bool CRECTCOMMAND::BindOperands()
{
  m_Rect = GetArgRect(0);
  // Every statement works on the rect variable of argument 0: without one there is nothing to do.
  return m_Rect != nullptr;
}

int CRECTCOMMAND::RectSet()
{
  // Argument 0 is the rect itself, so the values to read start at argument 1.
  GetRectArguments(*m_Rect, *this, 1);
  return resultCode;
}

int CRECTCOMMAND::RectGet()
{
  // The opposite direction: the rect's values go out to the arguments from 1 on.
  SetRectArguments(*m_Rect, *this, 1);
  return resultCode;
}

int CRECTCOMMAND::RectContains()
{
  g_ResultQueue.staging.boolValue = m_Rect->Contains(GetArgInt(1), GetArgInt(2)) ? 1 : 0;
  return resultCode;
}

int CRECTCOMMAND::RectOffset()
{
  m_Rect->Offset(GetArgInt(1), GetArgInt(2));
  return resultCode;
}

int CRECTCOMMAND::RectMoveToOrigin()
{
  m_Rect->MoveToOrigin();
  return resultCode;
}

int CRECTCOMMAND::RectMoveTo()
{
  m_Rect->MoveTo(GetArgInt(1), GetArgInt(2));
  return resultCode;
}

int CRECTCOMMAND::RectWidth()
{
  g_ResultQueue.staging.intValue = m_Rect->Width();
  return resultCode;
}

int CRECTCOMMAND::RectHeight()
{
  g_ResultQueue.staging.intValue = m_Rect->Height();
  return resultCode;
}
