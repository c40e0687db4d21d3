// The player's key and joystick assignment: for each of the eleven game actions one index into
// the key-name list and one into the joystick-name list (0 = none), set at start-up from
// halvo.hvi and read and changed by the input commands (and by the settings sheet's page). The
// engine acts on none of them: the scripts test the codes they read back.
#pragma once
#include <cstdint>

class CINI;

class CKEYASSIGNPAGE {
public:
  static constexpr int kActions = 11;
  static constexpr int kCodes = 256;
  static constexpr int kKeyNames = 84;
  static constexpr int kJoystickNames = 15;
  // What GetJoystickCode gives for an action without a joystick input: the first code without a
  // name.
  static constexpr int kNoJoystickCode = 10;

  // The first virtual-key code whose name index is the action's key index; 0 for none.
  int32_t GetKeyCode(int action) const;
  // The first joystick code whose name index is the action's joystick index; kNoJoystickCode
  // for none.
  int32_t GetJoystickCode(int action) const;
  // The action's index := the name index of the code (0 for a code without a name). The callers
  // check the action (0-10) and the code (0-255).
  void AssignKeyCode(int action, int code);
  void AssignJoystickCode(int action, int code);

  // Start-up: the eleven input records of the settings.
  void ApplySettings(const CINI& settings);

  // The name index of a code (0 = none) and the name of an index, "" outside the list.
  static int KeyIndexOf(int code);
  static int JoystickIndexOf(int code);
  static const char* KeyName(int index);
  static const char* JoystickName(int index);

  // Single aligned words: the window thread's page and the script thread's commands share them.
  int32_t keyIndices[kActions] = {};
  int32_t joystickIndices[kActions] = {};
};

extern CKEYASSIGNPAGE g_KeyAssignPage;
