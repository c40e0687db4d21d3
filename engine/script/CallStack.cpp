/*
 * Gives the error report three functions that read the script call stack when they are called,
 * each place being a script name and a 1-based line.
 */
#include "script/CallStack.h"
#include "game/ErrorReport.h"
#include "script/Script.h"

CALLSTACK g_CallStack;

namespace {

// The script's place at the statement it stands on; false when it stands on none.
bool PlaceOf(const CSCRIPT* script, ERRORPLACE& place)
{
  const SCRIPT* statement = script ? script->GetStatement(script->position) : nullptr;
  if (!statement) return false;
  place.scriptName = script->GetName() ? script->GetName() : "";
  place.line = statement->line + 1;
  return true;
}

bool InnermostPlace(ERRORPLACE& place) { return PlaceOf(g_CallStack.Innermost(), place); }

int StackEntries()
{
  // An empty stack has depth -1 and gives 0; a depth of 300 is held at 255 and gives 256.
  return (g_CallStack.depth < CALLSTACK::kEntries ? g_CallStack.depth : CALLSTACK::kEntries - 1) + 1;
}

bool StackPlace(int index, ERRORPLACE& place)
{
  return index >= 0 && index < CALLSTACK::kEntries && PlaceOf(g_CallStack.entries[index], place);
}

}  // namespace

void ConnectCallStackToErrorReport()
{
  ERRORPLACES places;
  places.innermost = InnermostPlace;
  places.entries = StackEntries;
  places.entry = StackPlace;
  SetErrorPlaces(places);
}
