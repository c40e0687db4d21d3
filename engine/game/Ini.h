// The settings read from the initialisation file halvo.hvi, and the start-up and shutdown that
// apply and undo them.
#pragma once
#include <cstdint>
#include "core/cArray.h"
#include "core/cLineList.h"
#include "core/cString.h"

// One volume record of the file, read field by field.
struct CINI_VOLUME_ONE {
  int32_t value;
  uint8_t byte0;
  uint8_t byte1;
};

// One entry of the key and joystick assignment.
struct CINI_INPUT_ONE {
  int32_t keyIndex;
  int32_t joystickIndex;
};

// Where one voice character's voices are found; all three texts start null.
struct CINI_VOICE_CHAR {
  CSTRING folder;
  CSTRING archiveName;
  CSTRING overrideFolder;
};

// Width, height and bits per pixel of a display mode 0-7.
struct DISPLAYMODESIZE {
  int width;
  int height;
  int bitsPerPixel;
};
bool GetDisplayModeSize(int displayMode, DISPLAYMODESIZE& size);

class CINI {
public:
  // The lists of section a.
  enum { LIST_SCRIPTS = 0, LIST_FOLDERS = 1, LIST_ARCHIVES = 2, LIST_OVERRIDES = 3, LIST_GAME = 4, kLists = 5 };
  // Script-name slots of list 0.
  enum { kScriptSlots = 6 };
  // Feature flag 1: a runtime error asks the player whether to go on.
  static constexpr int kFeatureAskToContinue = 1;
  // Options: 1 text through the glyph-quad font, 4 draw through GDI, 5 files written at run
  // time go under the user's folder.
  static constexpr int kOptionGlyphQuadFont = 1;
  // Options 2 and 3: movies through the mixing renderer 7, else 9 (else the old renderer).
  static constexpr int kOptionMovieVmr7 = 2;
  static constexpr int kOptionMovieVmr9 = 3;
  static constexpr int kOptionGdiDrawing = 4;
  static constexpr int kOptionUserSaveFolder = 5;
  // Option 0: the commands leave the system mixer's lines alone.
  static constexpr int kOptionLeaveMixer = 0;
  // The text speeds are six int32: five speeds and the index of the one in use.
  static constexpr int kTextSpeeds = 6;
  static constexpr int kInputRecords = 11;
  // Where sections a to g start: after the version and the three 4096-byte blocks.
  static constexpr int kSectionsOffset = 12292;

  CINI() = default;
  CINI(const CINI&) = delete;
  CINI& operator=(const CINI&) = delete;

  // Reads halvo.hvi beside the executable. A file that cannot be opened, ends early or holds a
  // count, length or display mode out of range is reported and stops the program.
  void ReadFile();
  // Reads the file at path into this object; false (this object partly filled) when it cannot
  // be opened or is short or corrupt.
  bool ReadFrom(const char* path);
  // Empties every field, as at construction.
  void Clear();

  // The start-up sequence and its application steps (Initialize.cpp), and the shutdown
  // (Shutdown.cpp): it releases what the scripts built, each step guarded so that a fault in one
  // does not keep the others from running. Shutdown runs once per process.
  void Initialize();
  void Apply();
  void CheckOtherInstance();
  void ApplyCaption();
  void ApplyIcon();
  void LoadStartScripts();
  void ApplyFeatureFlags();
  void BuildMenuBar();
  void ApplyDisplay();
  // The text speeds and the message text's wrapping settings onto the text system.
  void ApplyTextSettings();
  // The sound device from sound bytes 0 and 1 and dsdrv.inf, and the stream channels.
  void ApplySound();
  // The mixer's lines unless option 0 says to leave them, and the six volumes.
  void ApplyMixer();
  // Device options of the sound bytes: software buffers always, 0x08 for byte 0 = 0, global focus
  // for byte 1 = 0.
  unsigned SoundOptions() const;
  // The CD player for the game window when the CD audio byte is set; the MIDI device always.
  // Neither stops the game when its device is missing.
  void ApplyCdAudio();
  void ApplyMidi();
  void Shutdown();

  bool IsFeatureOn(int index) const { return FlagAt(featureFlags, index); }
  bool IsOptionOn(int index) const { return FlagAt(options, index); }
  bool IsTextFlagOn(int index) const { return FlagAt(textFlags, index); }
  bool IsMenuFlagOn(int index) const { return FlagAt(menuFlags, index); }
  int GetTextSpeed(int index) const;
  bool IsStartupCompleted() const { return startupCompleted != 0; }
  // Line `index` of list `list`; "" for a line the file did not hold.
  const char* GetListLine(int list, int index);
  // The folder of the executable, with its final backslash.
  CSTRING GetProgramFolder() const;

  int32_t displayMode = 0;
  int32_t displayFrequency = 0;
  uint8_t soundByte0 = 0;
  uint8_t soundByte1 = 0;
  uint8_t cdAudio = 0;
  CLINELIST lists[kLists];
  CPOINTER<bool> featureFlags;
  CPOINTER<int> textSpeeds;
  int32_t columnCount = 0;
  CPOINTER<bool> textFlags;
  int32_t pixelWidth = 0;
  CPOINTER<bool> menuFlags;
  CPOINTER<CINI_VOLUME_ONE> volumes;
  int32_t voiceDigits = 0;
  CPOINTER<CINI_VOICE_CHAR> voiceChars;
  CPOINTER<CINI_INPUT_ONE> inputs;
  CPOINTER<bool> options;
  CSTRING userFolder;  // the user's save folder, with its final backslash
  uint8_t anotherInstance = 0;
  uint8_t startupCompleted = 0;
  uint32_t version = 0;
  CSTRING filePath;

private:
  static bool FlagAt(const CPOINTER<bool>& flags, int index);
  bool m_ShutDown = false;
};

extern CINI g_Ini;

// Options 1, 4 and 5 of the settings.
bool IsGlyphQuadFontOn();
bool IsGdiDrawingOn();
bool UsesUserSaveFolder();
// Option 0 of the settings.
bool LeavesSystemMixerAlone();
// The display is windowed: the GDI display's flag with GDI drawing, else the Direct3D device's.
bool IsDisplayWindowed();
