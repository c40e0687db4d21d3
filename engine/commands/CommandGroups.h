// The one list of the command groups the engine has.
#pragma once

// Puts every group of the list into the dispatch table; the entries of groups not built yet
// stay as they are.
void RegisterCommandGroups();
// Whether every group of the list is in the dispatch table.
bool AreCommandGroupsRegistered();
