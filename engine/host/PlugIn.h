// The plug-in modules loaded for the game, freed at shutdown. Nothing loads one today: the list
// stays empty for the whole run.
#pragma once
#include <windows.h>
#include "core/cList.h"
#include "core/cString.h"

struct PLUGIN {
  CSTRING name;
  HMODULE module = nullptr;
  const char* GetName() const { return name.GetString(); }
};

class CPLUGINLIST : public CMAPLIST<PLUGIN> {
public:
  // Frees every module, in name order, and empties the list.
  void UnloadAll();
};

extern CPLUGINLIST g_PluginList;
