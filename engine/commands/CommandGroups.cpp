#include "commands/CommandGroups.h"
#include "commands/CommandTable.h"
#include "commands/font/FontCommand.h"
#include "commands/global/GlobalCommand.h"
#include "commands/sprite/SpriteCommand.h"

namespace {

struct GROUPENTRY {
  COMMANDGROUP group;
  CCOMMAND* command;
};

// A new group gets its line here.
const GROUPENTRY kCommandGroupList[] = {
  {GROUP_GLOBAL, &g_GlobalCommand},
  {GROUP_SPRITE, &g_SpriteCommand},
  {GROUP_FONT, &g_FontCommand},
};

}  // namespace

void RegisterCommandGroups()
{
  for (const GROUPENTRY& g : kCommandGroupList) g_CommandTable[g.group] = g.command;
  RegisterSpriteCommands();
}
