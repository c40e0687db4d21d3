// The environment: the global variables, the names of global.dat, the command line, the start
// scripts, the game's folders, pack archives and override folders with the loaders that find
// every resource through them, and the state the UI thread and the script thread share.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>
#include "core/cLineList.h"
#include "core/cString.h"
#include "game/Capture.h"
#include "game/CursorRecord.h"
#include "bridge/SharedState.h"

class CFILE;
class CDSOUNDBUFFER;
class COGGSOUND;
class COGGSTREAM;
class CDWAVESTREAM;
class CMIDI;
class CTEXTURE;
class CGDISPRITE;
class CDIBCANVAS;
class CRECTLIST;
class CVARIABLEFRAME;

// The six script names of list 0 of the settings, fillable by index.
struct SCRIPTNAMES {
  enum { STARTUP = 0, END_CALL = 1, END = 2, SAVE = 3, LOAD = 4, START = 5, kSlots = 6 };

  SCRIPTNAMES();
  SCRIPTNAMES(const SCRIPTNAMES&) = delete;
  SCRIPTNAMES& operator=(const SCRIPTNAMES&) = delete;
  CSTRING& operator[](int slot) { return *slots[slot]; }

  CSTRING startup, endCall, end, save, load, start;
  CSTRING* slots[kSlots];
};

// Where the game is installed and where each category of resource lives. A category folder ends
// with a backslash when it is not empty; the save and screenshot folders do not.
struct GAMEFOLDERS {
  CSTRING save;
  CSTRING picture;
  CSTRING script;
  CSTRING sound;
  CSTRING stream;
  CSTRING midi;
  CSTRING movie;
  CSTRING voice;
  CLINELIST voiceFolders;  // one line per voice character
  CSTRING screenshot;
  CSTRING install;  // the executable's folder, with a final backslash
  CSTRING cd;       // the CD drive root + the game's folder on it; empty without a CD

  void FindCd();
  void SetInstallFolder();
  void SetSaveFolder();
  void SetScreenshotFolder();
  void SetCategoryFolders();
  // The folder of that name in the installation, else on the CD (asking for the CD until it is
  // there, or stopping the program when the player cancels).
  void ResolveFolder(CSTRING& result, const char* name);
  // The folder of category k (picture, script, sound, stream, MIDI).
  CSTRING& Category(int k);
  // A file of the save folder; with no save folder the name alone, never a path at the root of
  // the current drive.
  CSTRING SavePath(const char* name) const;
};

struct ARCHIVEPATHS {
  CSTRING picture, script, sound, stream, midi;
  CSTRING unused;
  CLINELIST voices;  // one line per voice character; empty: no archive

  void Build();
  CSTRING& Category(int k);
};

struct OVERRIDEFOLDERS {
  CSTRING picture, script, sound, stream, midi;
  CLINELIST voices;

  void Build();
  CSTRING& Category(int k);
};

class CENVIRONMENT {
public:
  // The categories with a folder, an archive and an override folder.
  enum {
    CATEGORY_PICTURE = 0,
    CATEGORY_SCRIPT = 1,
    CATEGORY_SOUND = 2,
    CATEGORY_STREAM = 3,
    CATEGORY_MIDI = 4,
    kCategories = 5
  };

  // The lookup of every loader: with an archive, the override folder first and then the member;
  // without one, the category folder. Each reads the whole file ("ZLC3" members expanded) and
  // answers whether it could.
  bool OpenScriptFile(CFILE& file, const char* name);
  bool LoadTextFile(CSTRING& text, const char* name);
  bool LoadRectListFile(CRECTLIST& list, const char* name);
  bool LoadLineListFile(CLINELIST& list, const char* name);
  // Sounds, streams and voices through the sound device. LoadSound takes Ogg Vorbis when the name
  // holds ".ogg" (case-sensitive, as games name them), else WAVE.
  bool LoadWaveSound(CDSOUNDBUFFER* buffer, const char* name);
  bool LoadOggSound(COGGSOUND* buffer, const char* name);
  bool LoadSound(COGGSOUND* buffer, const char* name);
  bool OpenWaveStream(CDWAVESTREAM* stream, const char* name);
  bool OpenOggStream(COGGSTREAM* stream, const char* name);
  // A voice: without an archive the file is a full path; with one, the voice character whose
  // archive it is may give an override folder tried first.
  bool LoadVoice(COGGSOUND* buffer, const char* file, const char* archive);
  // A Standard MIDI File of the MIDI category into the player. The fade-in's load passes over the
  // override folder: with an archive it reads the member, without one the category folder.
  bool LoadMidi(CMIDI& player, const char* name);
  bool LoadMidiSkippingOverride(CMIDI& player, const char* name);
  // Pictures of the picture category: a managed A8R8G8B8 texture with its animation trailer, or the
  // GDI display's soft sprite.
  bool LoadTexture(CTEXTURE* texture, const char* name);
  bool LoadGdiImage(CGDISPRITE* sprite, const char* name);
  // A picture of the picture category decoded into a DIB (PNG, JPEG or BMP), for saving it.
  bool LoadPictureCanvas(CDIBCANVAS* canvas, const char* name);
  // Whether the picture category holds the file; nothing is loaded.
  bool DataFileExists(const char* name);

  // The folder steps of the start-up, in their order.
  void BuildFolders();

  // The global variables; operand kinds 14-27 address its tables. The script area, which owns the
  // variable kinds, defines it (VariableFrame.cpp); users include script/VariableFrame.h.
  static CVARIABLEFRAME globals;
  CSTRING nameText;  // the names of global.dat, each followed by "\n"
  CSTRING commandLine;
  SCRIPTNAMES scriptNames;
  GAMEFOLDERS folders;
  ARCHIVEPATHS archives;
  OVERRIDEFOLDERS overrides;
  CURSORRECORD cursors;  // slot 0 is shown over the game window
  CAPTURESTATE capture;  // the screenshot and thumbnail requests

private:
  // Calls load(file, pack) on the category's places in lookup order; pack is null for a plain file.
  template <class LOAD>
  bool Find(int category, const char* name, LOAD load, bool tryOverride = true);
};

extern CENVIRONMENT g_Environment;

// A file that a script names cannot be loaded: "ファイル[ %s ]のロードに失敗しました".
extern const char kFileLoadMessage[];

// The flags the UI thread and the script thread share stand in bridge/SharedState.h.
extern std::atomic<int32_t> g_EffectQuality;
