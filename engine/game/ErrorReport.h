// The engine's one error report for a running game, the argument range check, the fatal stop and
// the box the engine's own messages are shown in. Error paths use these calls and nothing else:
//   ReportRuntimeError  reports and answers whether the player goes on; the caller decides.
//   ReportOrStop        reports; back only when the player chose to go on, else the fatal stop.
//   StopWithError       reports and stops, whatever the player answers.
#pragma once
#include <windows.h>
#include <cstdarg>
#include <cstddef>

// Size of the message buffer; a longer message is cut at the last whole character.
constexpr size_t kRuntimeMessageSize = 2048;

// Shows the formatted message with the running script's name and line in a box captioned
// "ランタイムエラー"; once start-up has completed it also writes the message and the call stack
// to Debug\err.txt. True only when the player chose to go on (offered once start-up has completed,
// when feature flag 1 of the settings is on). Text from outside belongs in the values, never in
// the format.
bool ReportRuntimeError(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
bool ReportRuntimeErrorV(const char* format, va_list values);
void ReportOrStop(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
[[noreturn]] void StopWithError(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// printf-style formatting into a buffer of kRuntimeMessageSize bytes, cut at the last whole
// character. Returns the length written.
size_t FormatMessageText(char* buffer, const char* format, va_list values);

// Runs the fatal-stop handler (the shutdown sequence, set at start-up) and ends the process with
// exit code -1.
[[noreturn]] void StopOnFatalError();
// The handler StopOnFatalError runs before the exit; null (the default) runs none. The engine sits
// below the host that owns the shutdown, so the host sets it once, before anything can stop.
void SetFatalStopHandler(void (*handler)());

// A place the report names: a script and its 1-based line.
struct ERRORPLACE {
  const char* scriptName = "";
  int line = 0;
};
// Where the interpreter stands, told by the script area through SetErrorPlaces: the innermost
// script's statement, and each entry of the call stack from the outermost (entries counts them).
// An entry standing on no statement answers false and is left out. Unset, the report names none.
struct ERRORPLACES {
  bool (*innermost)(ERRORPLACE& place) = nullptr;
  int (*entries)() = nullptr;
  bool (*entry)(int index, ERRORPLACE& place) = nullptr;
};
void SetErrorPlaces(const ERRORPLACES& places);

// min <= value < max.
bool IsInRange(int min, int max, int value);
// True when min <= value < max. Otherwise the range message for the argument (counted from 1):
// false when the player chose to go on, else the fatal stop.
bool CheckArgumentRange(int min, int max, int value, int argumentNumber);

// A message box owned by the game window (by none before the host has made it or after it is
// gone); the pressed button's id. The text is shown as it stands.
int ShowGameBox(const char* text, const char* caption, UINT style);
// The window that owns the engine's boxes; the host sets it once the game window exists.
void SetGameWindow(HWND window);
