#include "commands/rect/RectCommand.h"
#include "core/cRect.h"
#include "script/RectArgument.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CRECTCOMMAND g_RectCommand;

namespace {

using R = CRECTCOMMAND;

static const COMMANDENTRY<CRECTCOMMAND> kRectCommands[] = {
  {CMD_RECT_SET, "RectSet", &R::RectSet},
  {CMD_RECT_GET, "RectGet", &R::RectGet},
  {CMD_RECT_CONTAINS, "RectContains", &R::RectContains},
  {CMD_RECT_OFFSET, "RectOffset", &R::RectOffset},
  {CMD_RECT_MOVE_TO_ORIGIN, "RectMoveToOrigin", &R::RectMoveToOrigin},
  {CMD_RECT_MOVE_TO, "RectMoveTo", &R::RectMoveTo},
  {CMD_RECT_WIDTH, "RectWidth", &R::RectWidth},
  {CMD_RECT_HEIGHT, "RectHeight", &R::RectHeight},
};

}  // namespace

const CCOMMANDTABLE<CRECTCOMMAND>& CRECTCOMMAND::Table()
{
  static const CCOMMANDTABLE<CRECTCOMMAND> table(kRectCommands);
  return table;
}

const char* CRECTCOMMAND::NameOf(int32_t code) const
{
  return Table().NameOf(code);
}

int CRECTCOMMAND::Execute(CSCRIPT* running)
{
  Bind(running);
  if (!statement) return COMMAND_END;
  m_Rect = GetArgRect(0);
  // Every statement works on the rect variable of argument 0: without one there is nothing to do.
  if (!m_Rect) return Table().Skip(statement->code);
  return Table().Run(*this, statement->code);
}

int CRECTCOMMAND::RectSet()
{
  GetRectArguments(*m_Rect, *this, 1);
  return resultCode;
}

int CRECTCOMMAND::RectGet()
{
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
