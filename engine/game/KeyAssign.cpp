/*
 * Translates between input codes and positions in two fixed name lists, and keeps for each action
 * the position of its key and of its joystick input. Each list becomes, on first use, a 256-entry
 * table from code to position: assigning looks a code up there, and reading an action back scans
 * the table for its code. Position 0 stands for no input throughout.
 */
#include "game/KeyAssign.h"
#include <array>
#include "game/Ini.h"

CKEYASSIGNPAGE g_KeyAssignPage;

namespace {

// An action stores the entry's position in its list, not the code, so inserting or moving an entry
// changes what positions already stored mean.
struct NAMEDCODE {
  const char* name;
  int code;
};

// The key-name list in its order: index 0 is "なし", then each name with the virtual-key code it
// stands for.
const NAMEDCODE kKeys[CKEYASSIGNPAGE::kKeyNames] = {
    {"なし", -1},      {"BackSpace", 0x08}, {"Tab", 0x09},      {"Enter", 0x0D},    {"Shift", 0x10},
    {"Ctrl", 0x11},    {"Alt", 0x12},       {"Pause", 0x13},    {"CapsLock", 0x14}, {"Esc", 0x1B},
    {"Space", 0x20},   {"PageUp", 0x21},    {"PageDown", 0x22}, {"End", 0x23},      {"Home", 0x24},
    {"←", 0x25},       {"↑", 0x26},         {"→", 0x27},        {"↓", 0x28},        {"PrintScreen", 0x2C},
    {"Inser", 0x2D},   {"Delete", 0x2E},    {"0", 0x30},        {"1", 0x31},        {"2", 0x32},
    {"3", 0x33},       {"4", 0x34},         {"5", 0x35},        {"6", 0x36},        {"7", 0x37},
    {"8", 0x38},       {"9", 0x39},         {"A", 0x41},        {"B", 0x42},        {"C", 0x43},
    {"D", 0x44},       {"E", 0x45},         {"F", 0x46},        {"G", 0x47},        {"H", 0x48},
    {"I", 0x49},       {"J", 0x4A},         {"K", 0x4B},        {"L", 0x4C},        {"M", 0x4D},
    {"N", 0x4E},       {"O", 0x4F},         {"P", 0x50},        {"Q", 0x51},        {"R", 0x52},
    {"S", 0x53},       {"T", 0x54},         {"U", 0x55},        {"V", 0x56},        {"W", 0x57},
    {"X", 0x58},       {"Y", 0x59},         {"Z", 0x5A},        {"NumPad0", 0x60},  {"NumPad1", 0x61},
    {"NumPad2", 0x62}, {"NumPad3", 0x63},   {"NumPad4", 0x64},  {"NumPad5", 0x65},  {"NumPad6", 0x66},
    {"NumPad7", 0x67}, {"NumPad8", 0x68},   {"NumPad9", 0x69},  {"*", 0x6A},        {"+", 0x6B},
    {"/", 0x6F},       {"F1", 0x70},        {"F2", 0x71},       {"F3", 0x72},       {"F4", 0x73},
    {"F5", 0x74},      {"F6", 0x75},        {"F7", 0x76},       {"F8", 0x77},       {"F9", 0x78},
    {"F10", 0x79},     {"F11", 0x7A},       {"F12", 0x7B},      {"NumLock", 0x90},
};

// The joystick-name list: the stick directions, then the buttons ("M" is code 9, "Start" 8).
const NAMEDCODE kJoystick[CKEYASSIGNPAGE::kJoystickNames] = {
    {"なし", -1}, {"→", 33}, {"←", 34}, {"↑", 35}, {"↓", 36}, {"A", 0}, {"B", 1},     {"C", 2},
    {"X", 3},     {"Y", 4},  {"Z", 5},  {"L", 6},  {"R", 7},  {"M", 9}, {"Start", 8},
};

typedef std::array<uint8_t, CKEYASSIGNPAGE::kCodes> CODETABLE;

// Code -> name index, 0 for every code without a name.
template <size_t N>
CODETABLE MakeTable(const NAMEDCODE (&list)[N])
{
  // The zero fill makes a code that no entry names give index 0, the index of "なし".
  CODETABLE table{};
  // Starts at 1 because entry 0 has code -1, which as a size_t would lie far outside the table.
  for (size_t i = 1; i < N; ++i) table[static_cast<size_t>(list[i].code)] = static_cast<uint8_t>(i);
  return table;
}

const CODETABLE& KeyTable()
{
  // Built once, at the first call; C++ guards the initialisation of a local static, so the window
  // and script threads may both arrive here first.
  static const CODETABLE table = MakeTable(kKeys);
  return table;
}

const CODETABLE& JoystickTable()
{
  static const CODETABLE table = MakeTable(kJoystick);
  return table;
}

int IndexIn(const CODETABLE& table, int code)
{
  // In the key table 0x0D gives 3, "Enter"; 300 or -1 fails the range test and gives 0, just as a
  // nameless code does.
  return code >= 0 && code < CKEYASSIGNPAGE::kCodes ? table[static_cast<size_t>(code)] : 0;
}

// The first code whose index is the given one; none for index 0 or one no code has.
int FirstCodeOf(const CODETABLE& table, int32_t index, int none)
{
  // Nameless codes hold 0 in the table too, so index 0 is settled here, before the search, with
  // the caller's own value for no input.
  if (index == 0) return none;
  for (int c = 0; c < CKEYASSIGNPAGE::kCodes; ++c)
    if (table[static_cast<size_t>(c)] == index) return c;
  return 0;
}

bool IsAction(int action) { return action >= 0 && action < CKEYASSIGNPAGE::kActions; }

}  // namespace

int32_t CKEYASSIGNPAGE::GetKeyCode(int action) const
{
  return IsAction(action) ? FirstCodeOf(KeyTable(), keyIndices[action], 0) : 0;
}

int32_t CKEYASSIGNPAGE::GetJoystickCode(int action) const
{
  // 0 cannot mean no input here, since it is the code of button "A"; an action out of range gives
  // kNoJoystickCode as well.
  return IsAction(action) ? FirstCodeOf(JoystickTable(), joystickIndices[action], kNoJoystickCode) : kNoJoystickCode;
}

void CKEYASSIGNPAGE::AssignKeyCode(int action, int code)
{
  // A nameless code stores 0 and so clears the action's key; another action that holds the same
  // key keeps it.
  if (IsAction(action)) keyIndices[action] = IndexIn(KeyTable(), code);
}

void CKEYASSIGNPAGE::AssignJoystickCode(int action, int code)
{
  if (IsAction(action)) joystickIndices[action] = IndexIn(JoystickTable(), code);
}

void CKEYASSIGNPAGE::ApplySettings(const CINI& settings)
{
  // Records beyond the eleven actions are ignored; a file with fewer leaves the rest as they are.
  const int count = static_cast<int>(settings.inputs.GetCount());
  for (int i = 0; i < kActions && i < count; ++i) {
    keyIndices[i] = settings.inputs.GetAt(i)->keyIndex;
    joystickIndices[i] = settings.inputs.GetAt(i)->joystickIndex;
  }
}

int CKEYASSIGNPAGE::KeyIndexOf(int code) { return IndexIn(KeyTable(), code); }
int CKEYASSIGNPAGE::JoystickIndexOf(int code) { return IndexIn(JoystickTable(), code); }

const char* CKEYASSIGNPAGE::KeyName(int index) { return index >= 0 && index < kKeyNames ? kKeys[index].name : ""; }

const char* CKEYASSIGNPAGE::JoystickName(int index)
{
  return index >= 0 && index < kJoystickNames ? kJoystick[index].name : "";
}
