// The environment: the global variables and the folders through which the game's files are found.
#pragma once
#include "VariableFrame.h"
#include "cString.h"

class CFILE;

struct GAMEFOLDERS {
  CSTRING script;   // folder of the compiled scripts and global.dat; ends with a backslash
};

class CENVIRONMENT {
public:
  // Reads the whole compiled file of that name into the file object's buffer ("ZLC3" members
  // expanded). False when nothing could be read.
  bool OpenScriptFile(CFILE& file, const char* name);

  CVARIABLEFRAME globals;   // the global variables; operand kinds 14-27 address its tables
  GAMEFOLDERS folders;
};

extern CENVIRONMENT g_Environment;
