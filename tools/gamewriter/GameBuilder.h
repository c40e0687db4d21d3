// Whole games for the engine: halvo.hvi, global.dat, compiled scripts and any other file, laid
// out in a folder as the game's tools would install them, with halvo.exe beside them.
#pragma once
#include <string>
#include <utility>
#include <vector>
#include "GameWriter.h"
#include "ScriptWriter.h"

namespace halvotest {

// global.dat: debug flag, the global variables' declaration tables, the name table and the
// scripts to load first, stored scrambled.
class GlobalDataWriter {
public:
  int32_t debugFlag = 0;
  DeclTables globals;
  std::vector<std::string> names;
  std::vector<std::string> preload;

  Bytes Body() const;  // after the scramble header, unscrambled
  Bytes Image() const;
};

class GameBuilder {
public:
  HviWriter hvi;
  GlobalDataWriter global;
  bool writeGlobalData = true;

  // A compiled script of the script category: a loose file of its folder, or a member of its
  // archive when the settings name one.
  GameBuilder& Script(const std::string& name, const ScriptWriter& script);
  GameBuilder& ScriptImage(const std::string& name, const Bytes& image);
  // Any file, by its path inside the game folder (folders are made as needed).
  GameBuilder& File(const std::string& relativePath, const Bytes& bytes);

  // Writes everything into folder (ending with a backslash); false when a file cannot be made.
  bool WriteTo(const std::string& folder) const;
  // The script folder and archive the settings give (relative; either may be empty).
  std::string ScriptFolder() const;
  std::string ScriptArchive() const;

private:
  std::vector<std::pair<std::string, Bytes>> scripts_;
  std::vector<std::pair<std::string, Bytes>> files_;
};

// Makes every folder on the way to path's parent.
bool MakeParentFolders(const std::string& path);

}  // namespace halvotest
