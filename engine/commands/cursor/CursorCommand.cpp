/*
 * Fills the cursor slots and the bitmap-cursor setting in g_Environment, and moves the pointer
 * through g_MainWindow. Slot numbers are range-checked before they index anything. The timed move
 * runs inside its statement, so the script stands still until the pointer has arrived.
 */
#include "commands/cursor/CursorCommand.h"
#include <windows.h>
#include <cmath>
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "script/Script.h"
#include "window/cWindow.h"

CMOUSECURSORCOMMAND g_MouseCursorCommand;
const char kCursorLoadMessage[] = "ｶｰｿﾙのﾛｰﾄﾞに失敗しました。";

COMMAND_TABLE(CMOUSECURSORCOMMAND, CURSOR_COMMAND_LIST)

int CMOUSECURSORCOMMAND::CursorLoad()
{
  const int slot = GetArgInt(0);
  if (!CheckArgumentRange(0, CURSORRECORD::kSlots, slot, 1)) return resultCode;
  // The picture folder and the name, joined as they stand.
  CSTRING path(g_Environment.folders.picture);
  const char* name = script->FormatArgument(1);
  if (name) path += name;
  if (!g_Environment.cursors.Load(slot, path.GetString())) StopWithError("%s", kCursorLoadMessage);
  return resultCode;
}

int CMOUSECURSORCOMMAND::CursorSetSprite()
{
  const int slot = GetArgInt(0);
  if (!CheckArgumentRange(0, CURSORRECORD::kSlots, slot, 1)) return resultCode;
  g_Environment.cursors.sprites[slot] = GetArgSprite(1);
  return resultCode;
}

int CMOUSECURSORCOMMAND::MouseMoveTo()
{
  const int x = GetArgInt(0);
  const int y = GetArgInt(1);
  const int time = GetArgInt(2);
  CWINMOUSE& mouse = g_MainWindow.m_Mouse;
  // A time of 0 or less jumps straight to the target and keeps the division by time below from
  // meeting zero.
  if (time > 0) {
    const POINT start = mouse.GetPos();
    const float dx = static_cast<float>(x - start.x);
    const float dy = static_cast<float>(y - start.y);
    const DWORD t0 = GetTickCount();
    const double k = 90.0 / time;
    for (;;) {
      // Unsigned subtraction, so the elapsed time stays right when the tick count wraps.
      const DWORD elapsed = GetTickCount() - t0;
      if (elapsed > static_cast<DWORD>(time)) break;
      // The angle falls from 90 to 0 degrees. From x 0 to 200 in 100 ms, at 50 ms: 45 degrees,
      // sine 0.707, 200 - 141 = 59.
      const double a = (90.0 - elapsed * k) * 3.1415926535 / 180.0;
      const double s = std::sin(a);
      mouse.SetPos(POINT{x - static_cast<LONG>(dx * s), y - static_cast<LONG>(dy * s)});
      // A step a millisecond leaves the processor to the window thread.
      Sleep(1);
    }
  }
  // The loop can end without a step at exactly the full time, so the target is set here.
  mouse.SetPos(POINT{x, y});
  return resultCode;
}

int CMOUSECURSORCOMMAND::CursorSetBitmapDisplay()
{
  g_Environment.cursors.bitmapDisplay = GetArgBool(0);
  return resultCode;
}

int CMOUSECURSORCOMMAND::CursorGetBitmapDisplay()
{
  if (BOOLVALUE* value = GetArgBoolPtr(0)) *value = g_Environment.cursors.bitmapDisplay;
  return resultCode;
}
