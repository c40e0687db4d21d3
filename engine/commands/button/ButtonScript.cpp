/*
 * Carries out the script statements on button groups. BindOperands puts the group of argument 0
 * into m_Group, and the handlers work on it, so it has to run before them. Setters write straight
 * into the group or one of its buttons, while queries leave their value in g_ResultQueue.staging;
 * handlers return resultCode. The pointer test and the clearing of events use the input that the
 * window thread supplies.
 */
#include "commands/button/ButtonScript.h"
#include "elements/Button.h"
#include "bridge/InputEvents.h"
#include "bridge/SharedState.h"
#include "core/cRect.h"
#include "game/ErrorReport.h"
#include "script/RectArgument.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "script/Variable.h"

CBUTTONSCRIPT g_ButtonScript;
// Null while no message script is set.
CSCRIPT* g_ButtonMessageScript = nullptr;
const char kButtonReleaseMessage[] = "ﾎﾞﾀﾝｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)";

COMMAND_TABLE(CBUTTONSCRIPT, BUTTON_COMMAND_LIST)

bool CBUTTONSCRIPT::BindOperands()
{
  // A null group is not refused here: the result is true all the same, so the handlers test
  // m_Group themselves or get a null button from the two lookups below.
  m_Group = GetArgButtonGroup(0);
  return true;
}

// Makes no range report of its own; callers test for null.
BUTTON_OBJ* CBUTTONSCRIPT::ButtonOfArgument() { return m_Group ? m_Group->Button(GetArgInt(1)) : nullptr; }

// Unlike ButtonOfArgument, checks the index against the group's count first, and a bad one is
// reported.
BUTTON_OBJ* CBUTTONSCRIPT::CheckedButton()
{
  if (!m_Group) return nullptr;
  const int n = GetArgInt(1);
  return CheckArgumentRange(0, m_Group->count, n, 2) ? m_Group->Button(n) : nullptr;
}

int CBUTTONSCRIPT::ButtonAdd()
{
  if (m_Group) m_Group->AddButton(GetArgSprite(1), GetArgInt(2), GetArgInt(3));
  return resultCode;
}

int CBUTTONSCRIPT::ButtonClear()
{
  if (m_Group) m_Group->Clear();
  return resultCode;
}

int CBUTTONSCRIPT::ButtonRelease()
{
  // The end is clipped to the declaration's elements.
  const VARIABLE_DECL* decl = GetArgButtonGroupDecl(0);
  // Both start at 0, so with no group or declaration there is no run to walk and decl is not
  // dereferenced below.
  int64_t first = 0, end = 0;
  if (!m_Group || !decl || !decl->RunFrom(m_Group, GetArgInt(1), first, end))
    StopWithError("%s", kButtonReleaseMessage);
  // The end is exclusive: first 2 and end 5 clear elements 2, 3 and 4.
  for (int64_t j = first; j < end; ++j) static_cast<BUTTON_GROUP*>(decl->ElementAt(j))->Clear();
  return resultCode;
}

int CBUTTONSCRIPT::ButtonReset()
{
  if (m_Group) m_Group->ResetStates();
  return resultCode;
}

int CBUTTONSCRIPT::ButtonUpdate()
{
  if (!m_Group) return resultCode;
  // Marks the command as busy just while Update runs; a return added in between would leave the
  // mark set.
  busy = true;
  g_ResultQueue.staging.intValue = m_Group->Update();
  busy = false;
  return resultCode;
}

int CBUTTONSCRIPT::ButtonNop() { return resultCode; }

int CBUTTONSCRIPT::ButtonSetMessageScript()
{
  const char* name = script->FormatArgument(0);
  // An empty or null name takes the message script away.
  g_ButtonMessageScript = name && *name ? LoadScript(script, name) : nullptr;
  return resultCode;
}

int CBUTTONSCRIPT::ButtonSetVisible()
{
  if (!m_Group) return resultCode;
  const int32_t visible = GetArgBool(2) ? 1 : 0;
  // -1 means every button, and is tested before CheckedButton, which would treat it as an index.
  if (GetArgInt(1) == -1) {
    for (int i = 0; i < m_Group->count; ++i) m_Group->Button(i)->visible = visible;
  } else if (BUTTON_OBJ* b = CheckedButton()) {
    b->visible = visible;
  }
  return resultCode;
}

int CBUTTONSCRIPT::ButtonSetForcedFrame()
{
  if (BUTTON_OBJ* b = CheckedButton()) {
    b->forcedFrame = GetArgInt(2);
    b->forcedAlways = GetArgBool(3) ? 1 : 0;
  }
  return resultCode;
}

int CBUTTONSCRIPT::ButtonIsVisible()
{
  // A bad index gives false after the report.
  if (!m_Group) return resultCode;
  BUTTON_OBJ* b = CheckedButton();
  // Written only when there is a group; without one the staged value stays as it was.
  g_ResultQueue.staging.boolValue = b && b->visible;
  return resultCode;
}

int CBUTTONSCRIPT::ButtonHitTest()
{
  if (!m_Group) return resultCode;
  // Loaded once, so x and y belong to the same move: 0x00C80140 gives x 320 and y 200.
  const uint32_t pointer = g_MousePosition.load();
  const int x = MousePositionX(pointer), y = MousePositionY(pointer);
  int32_t hit = -1;
  // The lowest index wins where buttons overlap, and -1 remains when none is hit. Hidden buttons
  // are passed over, but disabled ones still count.
  for (int i = 0; i < m_Group->count && hit == -1; ++i) {
    const BUTTON_OBJ& b = *m_Group->Button(i);
    if (b.visible && b.GetRect().Contains(x, y)) hit = i;
  }
  g_ResultQueue.staging.intValue = hit;
  return resultCode;
}

int CBUTTONSCRIPT::ButtonSetSize()
{
  if (BUTTON_OBJ* b = ButtonOfArgument()) {
    b->width = GetArgInt(2);
    b->height = GetArgInt(3);
  }
  return resultCode;
}

int CBUTTONSCRIPT::ButtonSetPosition()
{
  if (BUTTON_OBJ* b = ButtonOfArgument()) {
    b->x = GetArgInt(2);
    b->y = GetArgInt(3);
  }
  return resultCode;
}

int CBUTTONSCRIPT::ButtonSetSounds()
{
  if (BUTTON_OBJ* b = ButtonOfArgument()) {
    b->focusSound = GetArgSound(2);
    b->decideSound = GetArgSound(3);
  }
  return resultCode;
}

// Stores the four codes of arguments 1 to 4 as one key set: 0 next, 1 previous, 2 decide.
int CBUTTONSCRIPT::SetKeys(int set)
{
  if (!m_Group) return resultCode;
  const int32_t codes[4] = {GetArgInt(1), GetArgInt(2), GetArgInt(3), GetArgInt(4)};
  m_Group->SetKeySet(set, codes);
  return resultCode;
}

int CBUTTONSCRIPT::ButtonSetNextKeys() { return SetKeys(0); }
int CBUTTONSCRIPT::ButtonSetPrevKeys() { return SetKeys(1); }
int CBUTTONSCRIPT::ButtonSetDecideKeys() { return SetKeys(2); }

int CBUTTONSCRIPT::ButtonGetRect()
{
  if (BUTTON_OBJ* b = ButtonOfArgument()) SetRectArguments(b->GetRect(), *this, 2);
  return resultCode;
}

int CBUTTONSCRIPT::ButtonGetRectVar()
{
  // Nothing is written unless both the button and the target rectangle exist.
  if (BUTTON_OBJ* b = ButtonOfArgument())
    if (CRECT* r = GetArgRect(2)) *r = b->GetRect();
  return resultCode;
}

int CBUTTONSCRIPT::ButtonSetMouseEnabled()
{
  if (m_Group) m_Group->mouseInput = GetArgBool(1) ? 1 : 0;
  return resultCode;
}

int CBUTTONSCRIPT::ButtonIsMouseEnabled()
{
  if (m_Group) g_ResultQueue.staging.boolValue = m_Group->mouseInput != 0;
  return resultCode;
}

int CBUTTONSCRIPT::ButtonSetSprite()
{
  // The frame count taken when the button was added stays.
  if (!m_Group) return resultCode;
  // The operands are the other way round here: the sprite is argument 1 and the button index
  // argument 2.
  if (BUTTON_OBJ* b = m_Group->Button(GetArgInt(2))) b->sprite = GetArgSprite(1);
  return resultCode;
}

int CBUTTONSCRIPT::ButtonClearEvents()
{
  // This list is shared by the button groups, so events are dropped for all of them, including
  // those still waiting in the queue. The key queues keep their own copies.
  g_InputEventList.Clear();
  return resultCode;
}

int CBUTTONSCRIPT::ButtonSetEnabled()
{
  if (BUTTON_OBJ* b = ButtonOfArgument()) b->enabled = GetArgBool(2) ? 1 : 0;
  return resultCode;
}

int CBUTTONSCRIPT::ButtonIsEnabled()
{
  // A bad index gives false.
  if (!m_Group) return resultCode;
  BUTTON_OBJ* b = ButtonOfArgument();
  // Unlike ButtonIsVisible, uses the lookup that makes no range report.
  g_ResultQueue.staging.boolValue = b && b->enabled;
  return resultCode;
}

int CBUTTONSCRIPT::ButtonSetFocus()
{
  if (m_Group) m_Group->SetFocus(GetArgInt(1));
  return resultCode;
}
