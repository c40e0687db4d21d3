/*
 * Works out where game data lies and loads it by name. BuildFolders turns the lists in g_Ini into
 * three parallel sets of paths, plain folders, archives and override folders, indexed alike by
 * category or voice character. Find then picks the source for a name and hands it to a loader as a
 * file path with a null archive, or as a bare name with an archive path. LoadVoice does its own
 * lookup, since its caller names the archive. The folders must be built before the first load.
 */
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "game/Ini.h"
#include "system/cDirectory.h"
#include "system/cPack.h"
#include "core/cRect.h"
#include "audio/cDSound.h"
#include "audio/cMidi.h"
#include "core/cTextUtil.h"
#include "audio/cOggSound.h"
#include "audio/cSoundStream.h"
#include "graphics/cDgraphics.h"
#include "graphics/cTexture.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "graphics/gdi/cGdiSprite.h"
#include "graphics/gdi/cDibCanvas.h"

CENVIRONMENT g_Environment;

const char kFileLoadMessage[] = "ファイル[ %s ]のロードに失敗しました";

std::atomic<int32_t> g_EffectQuality{0};

namespace {

const char kNotInstalled[] =
    "インストール先にフォルダ「%s」が存在しません。\nフォルダのデータをＣＤから読み込むため、ＣＤが必要です。\n"
    "正しいＣＤを入れて再試行ボタンを押してください。";
const char kNotOnCd[] = "ＣＤに「%s」フォルダがありません\n正しいＣＤを入れて再試行ボタンを押してください";
const char kErrorCaption[] = "エラー";

// List 1 lines of the category folders, list 2 and 3 lines of the five archive categories.
const int kCategoryFolderLines[CENVIRONMENT::kCategories] = {2, 3, 4, 5, 6};
enum { LINE_CD = 0, LINE_SAVE = 1, LINE_MOVIE = 7, LINE_SCREENSHOT = 8, LINE_VOICE = 9, LINE_OVERRIDE_ROOT = 10 };
enum { OVERRIDE_LINE_VOICE = 5 };

const char* FolderLine(int line) { return g_Ini.GetListLine(CINI::LIST_FOLDERS, line); }

// Base of the writable folders: the user folder with the user-save-folder option.
CSTRING WritableBase() { return UsesUserSaveFolder() ? g_Ini.userFolder : g_Environment.folders.install; }

// Turns a null text into an empty one, so that a list still gets a line for it and keeps its
// numbering.
const char* Text(const CSTRING& s) { return s.GetString() ? s.GetString() : ""; }

int VoiceCharCount() { return static_cast<int>(g_Ini.voiceChars.GetCount()); }
const CINI_VOICE_CHAR& VoiceChar(int i) { return *g_Ini.voiceChars.GetAt(i); }

// Retry (4) goes on; anything else stops the program.
void AskOrStop(const char* format, const char* name)
{
  CSTRING text;
  text.Format(format, name);
  if (ShowGameBox(text.GetString(), kErrorCaption, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) StopOnFatalError();
}

}  // namespace

// The slots point at this object's own fields, so a plain memberwise copy would still point at the
// source's names.
SCRIPTNAMES::SCRIPTNAMES() : slots{&startup, &endCall, &end, &save, &load, &start} {}

// k must be 0 to 4 and is not checked. The archive and override tables use the same order, so one
// index means one category in all three.
CSTRING& GAMEFOLDERS::Category(int k)
{
  CSTRING* table[] = {&picture, &script, &sound, &stream, &midi};
  return *table[k];
}

CSTRING GAMEFOLDERS::SavePath(const char* name) const
{
  CSTRING path;
  if (save.IsEmpty()) {
    // Without a save folder the bare name is used, relative to the current directory.
    path = name;
  } else {
    path = save;
    path.AppendPath(name);
  }
  return path;
}

CSTRING& ARCHIVEPATHS::Category(int k)
{
  CSTRING* table[] = {&picture, &script, &sound, &stream, &midi};
  return *table[k];
}

CSTRING& OVERRIDEFOLDERS::Category(int k)
{
  CSTRING* table[] = {&picture, &script, &sound, &stream, &midi};
  return *table[k];
}

void GAMEFOLDERS::FindCd()
{
  const char* marker = g_Ini.GetListLine(CINI::LIST_GAME, 0);
  if (!*marker) return;
  char drive[] = "A:\\";
  for (; drive[0] != 'Z'; ++drive[0]) {
    if (GetDriveTypeA(drive) != DRIVE_CDROM) continue;
    CSTRING pattern(drive);
    pattern += marker;
    CFINDFILE find;
    // The first CD drive holding the marker wins: with drive D: and the folder line "data\", cd
    // becomes "D:\data\".
    if (find.FindFirst(pattern.GetString())) {
      cd = drive;
      cd += FolderLine(LINE_CD);
      return;
    }
  }
}

void GAMEFOLDERS::SetInstallFolder() { install = g_Ini.GetProgramFolder(); }

void GAMEFOLDERS::SetSaveFolder()
{
  const char* name = FolderLine(LINE_SAVE);
  if (!*name) return;
  save = WritableBase();
  save += name;
  CDIRECTORY().Create(save.GetString());  // every missing level; an existing folder is fine
}

void GAMEFOLDERS::SetScreenshotFolder()
{
  const char* name = FolderLine(LINE_SCREENSHOT);
  if (!*name) return;
  screenshot = install;
  screenshot += name;
  CDIRECTORY().Create(screenshot.GetString());
}

// Makes a full path ending in a backslash, to which Find adds a name directly. The folder is
// tested by entering it: with install "C:\Game\" and name "bgm", "C:\Game\bgm\" is tried first,
// then bgm on the CD. The CD loop ends only when a folder could be entered or the program is
// stopped.
void GAMEFOLDERS::ResolveFolder(CSTRING& result, const char* name)
{
  if (!name || !*name) {
    result = install;
    return;
  }
  result = install;
  result.AppendPath(name);
  result += "\\";
  if (!result.SetCurrentDirectory()) {
    for (;;) {
      if (cd.IsEmpty()) {
        AskOrStop(kNotInstalled, name);
        FindCd();
      }
      result = cd;
      result.AppendPath(name);
      result += "\\";
      // With no CD found the path is relative and could match by chance, so cd is checked first.
      if (!cd.IsEmpty() && result.SetCurrentDirectory()) break;
      AskOrStop(kNotOnCd, name);
    }
  }
  // The test above moved the current directory, so it is set back to the install folder.
  install.SetCurrentDirectory();
}

void GAMEFOLDERS::SetCategoryFolders()
{
  for (int k = 0; k < CENVIRONMENT::kCategories; ++k) ResolveFolder(Category(k), FolderLine(kCategoryFolderLines[k]));
  ResolveFolder(movie, FolderLine(LINE_MOVIE));
  ResolveFolder(voice, FolderLine(LINE_VOICE));
  voiceFolders.Clear();
  for (int i = 0; i < VoiceCharCount(); ++i) {
    // A character without a folder of its own gets the common voice folder, so line i belongs to
    // character i.
    CSTRING line(voice);
    const CSTRING& own = VoiceChar(i).folder;
    if (!own.IsEmpty()) {
      line += own;
      line += "\\";
    }
    voiceFolders.Append(Text(line));
  }
}

void ARCHIVEPATHS::Build()
{
  GAMEFOLDERS& folders = g_Environment.folders;
  for (int k = 0; k < CENVIRONMENT::kCategories; ++k) {
    const char* archive = g_Ini.GetListLine(CINI::LIST_ARCHIVES, k);
    if (!*archive) continue;
    // An archive takes the place of the folder: "C:\Game\pic\" and "pic.dat" give
    // "C:\Game\pic\pic.dat", and the folder is cleared. A second run needs the folders set up
    // anew, since it would start from the cleared ones.
    Category(k) = folders.Category(k);
    Category(k).AppendPath(archive);
    folders.Category(k).Clear();
  }
  voices.Clear();
  for (int i = 0; i < VoiceCharCount(); ++i) {
    CSTRING path;
    const CSTRING& archive = VoiceChar(i).archiveName;
    if (!archive.IsEmpty()) {
      path = folders.voiceFolders.GetLine(i);
      path.AppendPath(archive.GetString());
      // Blanked, not removed, which would shift the numbers of the later characters.
      folders.voiceFolders.SetLine("", i);
    }
    voices.Append(Text(path));
  }
}

void OVERRIDEFOLDERS::Build()
{
  const char* root = FolderLine(LINE_OVERRIDE_ROOT);
  const CSTRING base = WritableBase();
  for (int k = 0; k < CENVIRONMENT::kCategories; ++k) {
    const char* sub = g_Ini.GetListLine(CINI::LIST_OVERRIDES, k);
    Category(k).Clear();
    // Both the root and the category's line must be set, or the path stays empty and Find skips
    // it. Whether the folder exists is not tested, as a failed load just falls back to the
    // archive.
    if (!*root || !*sub) continue;
    Category(k) = base;
    Category(k).AppendPath(root);
    Category(k).AppendPath(sub);
    Category(k) += "\\";
  }
  voices.Clear();
  const char* voiceSub = g_Ini.GetListLine(CINI::LIST_OVERRIDES, OVERRIDE_LINE_VOICE);
  for (int i = 0; i < VoiceCharCount(); ++i) {
    CSTRING path;
    const CSTRING& own = VoiceChar(i).overrideFolder;
    if (*root && *voiceSub && !own.IsEmpty()) {
      path = base;
      path.AppendPath(root);
      path.AppendPath(voiceSub);
      path.AppendPath(own.GetString());
      path += "\\";
    }
    // An empty line keeps the numbering in step with archives.voices, on which LoadVoice relies.
    voices.Append(Text(path));
  }
}

void CENVIRONMENT::BuildFolders()
{
  folders.FindCd();
  folders.SetInstallFolder();
  folders.SetSaveFolder();
  folders.SetScreenshotFolder();
  folders.SetCategoryFolders();
  // The archives build on the category and voice folders and clear those they replace, so they
  // come after SetCategoryFolders.
  archives.Build();
  overrides.Build();
}

// The loader may run twice, first with the override file and then with the archive, so it has to
// cope with a failed first try. Without an archive the plain folder is the only source and
// overrides are not looked at.
template <class LOAD>
bool CENVIRONMENT::Find(int category, const char* name, LOAD load, bool tryOverride)
{
  if (!name) return false;
  const CSTRING& archive = archives.Category(category);
  if (archive.IsEmpty()) {
    CSTRING path(folders.Category(category));
    path += name;
    return load(path.GetString(), nullptr);
  }
  const CSTRING& override = overrides.Category(category);
  if (tryOverride && !override.IsEmpty()) {
    CSTRING path(override);
    path += name;
    if (load(path.GetString(), nullptr)) return true;
  }
  return load(name, archive.GetString());
}

bool CENVIRONMENT::OpenScriptFile(CFILE& file, const char* name)
{
  return Find(CATEGORY_SCRIPT, name, [&](const char* file_, const char* pack) {
    return pack ? file.LoadByName(pack, file_, true) : file.LoadFile(file_, true);
  });
}

bool CENVIRONMENT::LoadTextFile(CSTRING& text, const char* name)
{
  return Find(CATEGORY_SCRIPT, name, [&](const char* file, const char* pack) { return text.LoadFromFile(file, pack); });
}

bool CENVIRONMENT::LoadRectListFile(CRECTLIST& list, const char* name)
{
  return Find(CATEGORY_SCRIPT, name, [&](const char* file, const char* pack) { return list.LoadFromFile(file, pack); });
}

bool CENVIRONMENT::LoadLineListFile(CLINELIST& list, const char* name)
{
  return Find(CATEGORY_SCRIPT, name, [&](const char* file, const char* pack) { return list.LoadFromFile(file, pack); });
}

bool CENVIRONMENT::LoadTexture(CTEXTURE* texture, const char* name)
{
  return Find(CATEGORY_PICTURE, name, [&](const char* file, const char* pack) {
    // Direct3D restores managed textures after a lost device, so they need no reload.
    return g_DGraphics.LoadTexture(texture, file, pack, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8);
  });
}

bool CENVIRONMENT::LoadGdiImage(CGDISPRITE* sprite, const char* name)
{
  return Find(CATEGORY_PICTURE, name,
              [&](const char* file, const char* pack) { return g_GdiGraphics.LoadSprite(sprite, file, pack); });
}

bool CENVIRONMENT::LoadPictureCanvas(CDIBCANVAS* canvas, const char* name)
{
  return canvas &&
         Find(CATEGORY_PICTURE, name, [&](const char* file, const char* pack) { return canvas->Load(file, pack); });
}

bool CENVIRONMENT::DataFileExists(const char* name)
{
  // Looks where LoadTexture would, the override first, so the answer holds for pictures only.
  return Find(CATEGORY_PICTURE, name, [](const char* file, const char* pack) {
    return pack ? CFILE().FindByName(pack, file) : CFILE::CanOpen(file);
  });
}

bool CENVIRONMENT::LoadWaveSound(CDSOUNDBUFFER* buffer, const char* name)
{
  return Find(CATEGORY_SOUND, name,
              [&](const char* file, const char* pack) { return g_DirectSound.LoadWave(buffer, file, pack, nullptr); });
}

bool CENVIRONMENT::LoadOggSound(COGGSOUND* buffer, const char* name)
{
  return Find(CATEGORY_SOUND, name,
              [&](const char* file, const char* pack) { return g_DirectSound.LoadOgg(buffer, file, pack, nullptr); });
}

bool CENVIRONMENT::LoadSound(COGGSOUND* buffer, const char* name)
{
  // A null name goes on to LoadWaveSound, where Find turns it down.
  if (name && FindSubText(name, ".ogg")) return LoadOggSound(buffer, name);
  return LoadWaveSound(buffer, name);
}

bool CENVIRONMENT::OpenWaveStream(CDWAVESTREAM* stream, const char* name)
{
  return Find(CATEGORY_STREAM, name, [&](const char* file, const char* pack) {
    return g_DirectSound.OpenWaveStream(stream, file, pack, nullptr);
  });
}

bool CENVIRONMENT::OpenOggStream(COGGSTREAM* stream, const char* name)
{
  return Find(CATEGORY_STREAM, name, [&](const char* file, const char* pack) {
    return g_DirectSound.OpenOggStream(stream, file, pack, nullptr);
  });
}

bool CENVIRONMENT::LoadMidi(CMIDI& player, const char* name)
{
  return Find(CATEGORY_MIDI, name,
              [&](const char* file, const char* pack) { return player.Load(file, pack, nullptr); });
}

bool CENVIRONMENT::LoadMidiSkippingOverride(CMIDI& player, const char* name)
{
  // The false matters only when the category has an archive; a plain folder has no override step.
  return Find(
      CATEGORY_MIDI, name, [&](const char* file, const char* pack) { return player.Load(file, pack, nullptr); }, false);
}

bool CENVIRONMENT::LoadVoice(COGGSOUND* buffer, const char* file, const char* archive)
{
  if (!file) return false;
  const bool ogg = FindSubText(file, ".ogg") != nullptr;
  auto load = [&](const char* name, const char* pack) {
    return ogg ? g_DirectSound.LoadOgg(buffer, name, pack, nullptr)
               : g_DirectSound.LoadWave(buffer, name, pack, nullptr);
  };
  if (!archive) return load(file, nullptr);
  // Archives are matched by file name alone, ignoring case, so "D:\voice\A.dat" finds
  // "C:\Game\voice\a.dat". The number of the line found then picks the override folder.
  const char* key = FindFileName(archive);
  const char* override = nullptr;
  for (int i = 0; i < 256 && i < archives.voices.GetCount(); ++i) {
    const char* line = archives.voices.GetLine(i);
    if (line && *line && !CompareNoCase(FindFileName(line), key)) {
      override = overrides.voices.GetLine(i);
      break;
    }
  }
  if (override && *override) {
    CSTRING path;
    // A folder part of the name is dropped: "x\v01.ogg" is looked for as "v01.ogg" right in the
    // override folder.
    path.Format("%s%s", override, FindFileName(file));
    if (load(path.GetString(), nullptr)) return true;
  }
  return load(file, archive);
}
