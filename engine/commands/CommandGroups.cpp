/*
 * Connects the engine's command objects to the dispatch table and gives the run loop the hooks it
 * calls back through. One constant list pairs group numbers with command objects; registration
 * walks it to fill g_CommandTable, and the check walks the same list to compare, so a group added
 * to the list is covered by both.
 */
#include "commands/CommandGroups.h"
#include "script/CommandTable.h"
#include "commands/button/ButtonScript.h"
#include "commands/cdda/CddaCommand.h"
#include "commands/cursor/CursorCommand.h"
#include "commands/editinput/EditBox.h"
#include "commands/editinput/EditInputCommand.h"
#include "commands/file/FileCommand.h"
#include "script/RunLoop.h"
#include "commands/font/FontCommand.h"
#include "commands/function/FunctionCommand.h"
#include "commands/global/GlobalCommand.h"
#include "commands/input/InputCommand.h"
#include "commands/liststring/ListStringCommand.h"
#include "commands/menu/MenuCommand.h"
#include "commands/midi/MidiCommand.h"
#include "commands/mixer/MixerCommand.h"
#include "commands/movie/MovieCommand.h"
#include "commands/popup/PopupCommand.h"
#include "commands/rect/RectCommand.h"
#include "commands/registry/RegistryCommand.h"
#include "commands/rect/RectListCommand.h"
#include "commands/scrollbar/ScrollBarScript.h"
#include "commands/sound/SoundCommand.h"
#include "commands/stream/StreamCommand.h"
#include "commands/text/TextCommand.h"
#include "commands/sprite/SpriteCommand.h"
#include "commands/string/StringCommand.h"
#include "commands/system/SystemCommand.h"
#include "commands/timer/TimerCommand.h"
#include "video/cMoviePlayer.h"

namespace {

// One row of the list. The command objects are globals that the list only points to and does not
// own.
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
    {GROUP_CURSOR, &g_MouseCursorCommand},
    {GROUP_BUTTON, &g_ButtonScript},
    {GROUP_SCROLLBAR, &g_ScrollBarScript},
    {GROUP_FILE, &g_FileCommand},
    {GROUP_REGISTRY, &g_RegistryCommand},
    {GROUP_SYSTEM, &g_SystemCommand},
    {GROUP_MENU, &g_MenuCommand},
    {GROUP_POPUP, &g_PopupCommand},
    {GROUP_MIDI, &g_MidiCommand},
    {GROUP_CD, &g_CdCommand},
    {GROUP_MIXER, &g_MixerCommand},
    {GROUP_MOVIE, &g_MovieCommand},
    {GROUP_EDITBOX, &g_EditInputCommand},
};

}  // namespace

// Table entries and hooks are set by plain assignment, so a repeated call writes the same pointers
// again.
void RegisterCommandGroups()
{
  // The group number is the index, not the row's position, so the rows may stand in any order. If
  // two rows named one group, the later would win and the check would fail for the earlier one.
  for (const GROUPENTRY& g : kCommandGroupList) g_CommandTable[g.group] = g.command;
  RegisterSpriteCommands();
  // The run loop finds a chosen item's script through its group.
  g_MenuItemScript = [](int menu, int item) { return g_MenuCommand.ItemScript(menu, item); };
  // The item is looked up when the hook is called, not here.
  g_PopupItemScript = [](int menu, int item) { return g_PopupCommand.ItemScript(menu, item); };
  // No repaint after an erase covers a playing movie.
  g_MoviePlaying = [] { return g_MoviePlayer.IsRunning(); };
  g_RepaintEditBoxes = RepaintEditBoxes;
}

// Compares pointers, so an entry later replaced by another object counts as not registered, just
// like an empty one. Entries of groups outside the list are not looked at.
bool AreCommandGroupsRegistered()
{
  for (const GROUPENTRY& g : kCommandGroupList)
    if (g_CommandTable[g.group] != g.command) return false;
  return true;
}
