/*
 * Ties the keyboard and joystick to the main window: construction and every reset compare the
 * stored handle with the current one, so a window made later is picked up then.
 */
#include "elements/Input.h"
#include "window/cWindow.h"

INPUT_OBJ::INPUT_OBJ() { AttachWindow(); }

void INPUT_OBJ::AttachWindow()
{
  HWND window = g_MainWindow.GetHandle();
  if (keyboard.GetWindow() == window) return;
  keyboard.SetWindow(window);
  joystick.SetWindow(window);
}

void INPUT_OBJ::Reset()
{
  keyboard.ResetTriggers();
  joystick.ResetTriggers();
  AttachWindow();
  idleScript = nullptr;
  idleName.Clear();
}

void INPUT_OBJ::CopyFrom(const INPUT_OBJ& other)
{
  if (this == &other) return;
  keyboard = other.keyboard;
  joystick = other.joystick;
  idleScript = other.idleScript;
  idleName = other.idleName;
}
