/*
 * Collects scripts and loose files in memory and writes them out as a game folder. WriteTo saves
 * the hvi first, then the scripts and global data, packed or loose depending on whether the hvi
 * names an archive, then the other files.
 */
#include "GameBuilder.h"
#include <windows.h>
#include "system/cDirectory.h"

namespace halvotest {

namespace {

void NameFields(ByteWriter& w, const std::vector<std::string>& names)
{
  w.I32(static_cast<int32_t>(names.size()));
  for (const std::string& name : names) w.Fixed(name, 260);
}

std::string ListLine(const HviWriter& hvi, int list, size_t line)
{
  // A missing line reads as empty, which WriteTo takes as no script folder or no archive.
  return line < hvi.lists[list].size() ? hvi.lists[list][line] : std::string();
}

}  // namespace

Bytes GlobalDataWriter::Body() const
{
  ByteWriter w;
  w.I32(debugFlag);
  globals.Write(w);
  NameFields(w, names);
  NameFields(w, preload);
  return w.Get();
}

Bytes GlobalDataWriter::Image() const { return CompiledImage(Body()); }

GameBuilder& GameBuilder::Script(const std::string& name, const ScriptWriter& script)
{
  // The debug flag is read now, so it must be set before scripts are added.
  return ScriptImage(name, script.Image(global.debugFlag != 0));
}

GameBuilder& GameBuilder::ScriptImage(const std::string& name, const Bytes& image)
{
  scripts_.emplace_back(name, image);
  return *this;
}

GameBuilder& GameBuilder::File(const std::string& relativePath, const Bytes& bytes)
{
  files_.emplace_back(relativePath, bytes);
  return *this;
}

std::string GameBuilder::ScriptFolder() const
{
  return ListLine(hvi, HviWriter::LIST_FOLDERS, HviWriter::FOLDER_SCRIPT);
}
std::string GameBuilder::ScriptArchive() const { return ListLine(hvi, HviWriter::LIST_ARCHIVES, 1); }

bool MakeParentFolders(const std::string& path)
{
  const size_t cut = path.rfind('\\');
  if (cut == std::string::npos) return true;
  CDIRECTORY().Create(path.substr(0, cut).c_str());
  // Judged by the folder being there, so one that existed already counts as success.
  return GetFileAttributesA(path.substr(0, cut).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool GameBuilder::WriteTo(const std::string& folder) const
{
  // The folder is used as a bare prefix and must end with a backslash.
  bool ok = hvi.Save(folder + "halvo.hvi");
  std::string scriptFolder = folder;
  if (!ScriptFolder().empty()) scriptFolder += ScriptFolder() + "\\";
  CDIRECTORY().Create(scriptFolder.c_str());
  // A copy, so global.dat is not added to the builder itself.
  std::vector<std::pair<std::string, Bytes>> members = scripts_;
  if (writeGlobalData) members.emplace_back("global.dat", global.Image());
  if (!ScriptArchive().empty()) {
    PackWriter pack;
    for (const auto& m : members) pack.Add(m.first, m.second);
    // The save stands before ok so that it runs even after an earlier failure.
    ok = pack.Save(scriptFolder + ScriptArchive()) && ok;
  } else {
    for (const auto& m : members) ok = WriteFileBytes(scriptFolder + m.first, m.second) && ok;
  }
  for (const auto& f : files_) {
    const std::string path = folder + f.first;
    ok = MakeParentFolders(path) && WriteFileBytes(path, f.second) && ok;
  }
  return ok;
}

}  // namespace halvotest
