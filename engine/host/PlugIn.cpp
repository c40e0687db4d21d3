/*
 * Frees the loaded modules before emptying the list, whose entries hold their handles.
 */
#include "host/PlugIn.h"

CPLUGINLIST g_PluginList;

void CPLUGINLIST::UnloadAll()
{
  for (auto& entry : m_Entries)
    if (entry.second && entry.second->module) FreeLibrary(entry.second->module);
  DeleteAll();
}
