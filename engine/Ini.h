// The settings read from the initialisation file.
#pragma once
#include <cstdint>
#include "cArray.h"
#include "cString.h"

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

// The settings of the initialisation file that the interpreter reads while it runs, and the
// shutdown sequence. The file's reader fills them at start-up; until it has run every flag is off.
class CINI {
public:
  // Feature flag 1: a runtime error asks the player whether to go on.
  static constexpr int kFeatureAskToContinue = 1;
  // Options: 4 draw through GDI, 5 files written at run time go under the user's folder.
  static constexpr int kOptionGdiDrawing = 4;
  static constexpr int kOptionUserSaveFolder = 5;

  CINI() = default;
  CINI(const CINI&) = delete;
  CINI& operator=(const CINI&) = delete;

  bool IsFeatureOn(int index) const { return FlagAt(featureFlags, index); }
  bool IsOptionOn(int index) const { return FlagAt(options, index); }
  bool IsStartupCompleted() const { return startupCompleted != 0; }
  // The folder of the executable, with its final backslash.
  CSTRING GetProgramFolder() const;

  // Releases what the scripts built, each step guarded so that a fault in one does not keep
  // the others from running. Runs once per process.
  void Shutdown();

  CPOINTER<bool> featureFlags;
  CPOINTER<bool> options;
  CSTRING userFolder;            // the user's save folder, with its final backslash
  uint8_t anotherInstance = 0;
  uint8_t startupCompleted = 0;

private:
  static bool FlagAt(const CPOINTER<bool>& flags, int index);
  bool m_ShutDown = false;
};

extern CINI g_Ini;

// Option 4 and option 5 of the settings.
bool IsGdiDrawingOn();
bool UsesUserSaveFolder();
