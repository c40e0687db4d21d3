#include "commands/CommandGroups.h"
#include "script/CommandTable.h"
#include "commands/file/FileCommand.h"
#include "commands/font/FontCommand.h"
#include "commands/function/FunctionCommand.h"
#include "commands/global/GlobalCommand.h"
#include "commands/input/InputCommand.h"
#include "commands/liststring/ListStringCommand.h"
#include "commands/rect/RectCommand.h"
#include "commands/registry/RegistryCommand.h"
#include "commands/rect/RectListCommand.h"
#include "commands/sound/SoundCommand.h"
#include "commands/stream/StreamCommand.h"
#include "commands/text/TextCommand.h"
#include "commands/sprite/SpriteCommand.h"
#include "commands/string/StringCommand.h"
#include "commands/timer/TimerCommand.h"

namespace {

struct GROUPENTRY {
  COMMANDGROUP group;
  CCOMMAND* command;
};

// A new group gets its line here.
const GROUPENTRY kCommandGroupList[] = {
  {GROUP_GLOBAL, &g_GlobalCommand},
  {GROUP_SPRITE, &g_SpriteCommand},
  {GROUP_TIMER, &g_TimerCommand},
  {GROUP_INPUT, &g_InputCommand},
  {GROUP_RECT, &g_RectCommand},
  {GROUP_RECTLIST, &g_RectListCommand},
  {GROUP_STRING, &g_StringCommand},
  {GROUP_LISTSTRING, &g_ListStringCommand},
  {GROUP_FUNCTION, &g_FunctionCommand},
  {GROUP_SOUND, &g_SoundCommand},
  {GROUP_STREAM, &g_StreamSoundCommand},
  {GROUP_TEXT, &g_TextCommand},
  {GROUP_FONT, &g_FontCommand},
  {GROUP_FILE, &g_FileCommand},
  {GROUP_REGISTRY, &g_RegistryCommand},
};

}  // namespace

void RegisterCommandGroups()
{
  for (const GROUPENTRY& g : kCommandGroupList) g_CommandTable[g.group] = g.command;
  RegisterSpriteCommands();
}

bool AreCommandGroupsRegistered()
{
  for (const GROUPENTRY& g : kCommandGroupList)
    if (g_CommandTable[g.group] != g.command) return false;
  return true;
}
