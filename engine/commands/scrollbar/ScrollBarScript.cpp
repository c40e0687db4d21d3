/*
 * Connects script statements to an array of sliders that keep their state between statements.
 * BindOperands picks the bar of argument 0, and the handlers then use m_Bar without a null check,
 * relying on a failed bind to keep them from running. A script defines a bar, updates it with the
 * mouse button's state and reads back the thumb or value.
 */
#include "commands/scrollbar/ScrollBarScript.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "window/cWindow.h"

CSCROLLBARSCRIPT g_ScrollBarScript;

COMMAND_TABLE(CSCROLLBARSCRIPT, SCROLLBAR_COMMAND_LIST)

bool CSCROLLBARSCRIPT::BindOperands()
{
  const int number = GetArgInt(0);
  m_Bar = CheckArgumentRange(0, kBars, number, 1) ? &bars[number] : nullptr;
  return m_Bar != nullptr;
}

int CSCROLLBARSCRIPT::ScrollBarDefine()
{
  SCROLLBAR& bar = *m_Bar;
  bar.track.Set(GetArgInt(1), GetArgInt(2), GetArgInt(3), GetArgInt(4));
  bar.thumb.Set(0, 0, GetArgInt(5), GetArgInt(6));
  bar.maximum = GetArgInt(7);
  bar.step = GetArgInt(8);
  bar.value = GetArgFloat(9);
  bar.spare = GetArgBool(10);
  bar.forward = GetArgBool(11);
  // Must come before PlaceThumb, which uses the travel and thumb width computed here.
  bar.UpdateSizes();
  bar.PlaceThumb();
  return resultCode;
}

int CSCROLLBARSCRIPT::ScrollBarUpdate()
{
  bool anyDragging = false;
  // Looks at all bars, so that while one is dragged another cannot start a drag under the same
  // pointer.
  for (const SCROLLBAR& bar : bars) anyDragging = anyDragging || bar.dragging;
  m_Bar->Update(GetArgInt(1), GetArgBool(2), anyDragging, g_MainWindow.m_Mouse.GetPos());
  return resultCode;
}

int CSCROLLBARSCRIPT::ScrollBarGetThumb()
{
  SetArgInt(1, m_Bar->thumb.left);
  SetArgInt(2, m_Bar->thumb.top);
  return resultCode;
}

int CSCROLLBARSCRIPT::ScrollBarGetValue()
{
  g_ResultQueue.staging.floatValue = m_Bar->value;
  return resultCode;
}

int CSCROLLBARSCRIPT::ScrollBarSetValue()
{
  m_Bar->MoveValue(GetArgFloat(1));
  return resultCode;
}
