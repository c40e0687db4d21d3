#include "commands/CommandGroups.h"
#include "commands/CommandTable.h"
#include "commands/font/FontCommand.h"
#include "commands/global/GlobalCommand.h"
#include "commands/sound/SoundCommand.h"
#include "commands/stream/StreamCommand.h"
#include "commands/text/TextCommand.h"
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
  {GROUP_SOUND, &g_SoundCommand},
  {GROUP_STREAM, &g_StreamSoundCommand},
  {GROUP_TEXT, &g_TextCommand},
  {GROUP_FONT, &g_FontCommand},
};

}  // namespace

void RegisterCommandGroups()
{
  for (const GROUPENTRY& g : kCommandGroupList) g_CommandTable[g.group] = g.command;
  RegisterSpriteCommands();
}
