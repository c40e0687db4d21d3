/*
 * Finds compiled scripts by appending the file name to the script folder.
 */
#include "Environment.h"
#include "cPack.h"

CENVIRONMENT g_Environment;

bool CENVIRONMENT::OpenScriptFile(CFILE& file, const char* name)
{
  if (!name) return false;
  CSTRING path(folders.script);
  path += name;
  return file.LoadFile(path.GetString(), true);
}
