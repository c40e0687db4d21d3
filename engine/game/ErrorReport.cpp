/*
 * Builds the text of a runtime error, shows it in a message box, and once start-up has completed
 * writes it with the call stack to err.txt. The variadic entry points pack their arguments into a
 * va_list for ReportRuntimeErrorV, whose answer decides whether StopOnFatalError ends the process.
 * The owner window, the stop handler and the script-place callbacks are file-level state installed
 * through setters; while one is unset, the report goes on without it.
 */
#include "game/ErrorReport.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "game/Ini.h"
#include "system/cDirectory.h"
#include "core/cLineList.h"
#include "core/cTextUtil.h"

namespace {

const char kCaption[] = "ランタイムエラー";
const char kScriptNameLine[] = "スクリプト名:%s\n";
const char kLineLine[] = "ライン:%d\n";
const char kStackLineLine[] = "ライン:%d\n\n";
const char kAskToContinue[] = "\n続行しますか？\n※予測出来ないエラーが発生する可能性があります";
const char kErrorHeading[] = "□Error Message\n";
const char kStackHeading[] = "□Call Stack Info\n";
// The four numbers are the argument's position, min, max and value, in the order
// CheckArgumentRange passes them.
const char kRangeMessage[] =
    "%d 番目の引数は設定範囲を超えています。\n"
    "値は %d 以上 %d 未満で設定しなくてはいけません。\n"
    "現在の値は %d です。";

// The finished text: the message, where it happened, and the question.
constexpr size_t kReportSize = kRuntimeMessageSize + 1024;

std::atomic<HWND> g_GameWindow{nullptr};  // set by the UI thread, read by the script thread
void (*g_FatalStopHandler)() = nullptr;   // set once at start-up
ERRORPLACES g_ErrorPlaces;                // set once at start-up

// Appends printf-style text, cut at the last whole character that fits.
void AppendText(char* buffer, size_t size, const char* format, ...) __attribute__((format(gnu_printf, 3, 4)));
// The buffer must already hold a terminated string, because the new text goes where strlen finds
// its end.
void AppendText(char* buffer, size_t size, const char* format, ...)
{
  const size_t used = std::strlen(buffer);
  if (used + 1 >= size) return;
  char piece[kReportSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  // The 1 keeps room for the terminator: with size 1024 and 1000 bytes used, at most 23 more are
  // copied.
  const size_t fit = FitCharBoundary(piece, size - used - 1);
  std::memcpy(buffer + used, piece, fit);
  buffer[used + fit] = '\0';
}

void WriteErrorFile(const char* text)
{
  CLINELIST lines;
  lines.Append(kErrorHeading);
  lines.Append(text);
  lines.Append(kStackHeading);
  // Without both callbacks the count is 0 and the file ends at the stack heading.
  const int entries = g_ErrorPlaces.entries && g_ErrorPlaces.entry ? g_ErrorPlaces.entries() : 0;
  for (int i = 0; i < entries; ++i) {
    ERRORPLACE place;
    if (!g_ErrorPlaces.entry(i, place)) continue;
    char entry[1024] = {};
    AppendText(entry, sizeof entry, kScriptNameLine, place.scriptName);
    AppendText(entry, sizeof entry, kStackLineLine, place.line);
    lines.Append(entry);
  }
  // Both folders carry their final backslash when not empty, so "Debug\" is joined on directly.
  CSTRING folder(UsesUserSaveFolder() ? g_Ini.userFolder : g_Ini.GetProgramFolder());
  folder += "Debug\\";
  CDIRECTORY directory;
  directory.Create(folder.GetString());  // fails when it is there already: nothing to do then
  CSTRING path(folder);
  path += "err.txt";
  lines.SaveToFile(path.GetString());  // a report that cannot be written is still shown
}

}  // namespace

size_t FormatMessageText(char* buffer, const char* format, va_list values)
{
  if (!buffer) return 0;
  buffer[0] = '\0';
  if (!format) return 0;
  // Twice the final size, so that a message of 3000 bytes is formatted whole and the cut to 2047
  // bytes falls to FitCharBoundary, where vsnprintf could split a multi-byte character.
  char text[kRuntimeMessageSize * 2];
  std::vsnprintf(text, sizeof text, format, values);
  const size_t fit = FitCharBoundary(text, kRuntimeMessageSize - 1);
  std::memcpy(buffer, text, fit);
  buffer[fit] = '\0';
  return fit;
}

bool ReportRuntimeErrorV(const char* format, va_list values)
{
  char text[kReportSize] = {};
  FormatMessageText(text, format, values);

  ERRORPLACE place;
  if (g_ErrorPlaces.innermost && g_ErrorPlaces.innermost(place)) {
    AppendText(text, sizeof text, "%s", "\n");
    AppendText(text, sizeof text, kScriptNameLine, place.scriptName);
    AppendText(text, sizeof text, kLineLine, place.line);
  }

  // CINI::ReadFile reports through here when the settings cannot be read, so before start-up
  // completes there is neither a question nor a file.
  const bool startedUp = g_Ini.IsStartupCompleted();
  const bool ask = startedUp && g_Ini.IsFeatureOn(CINI::kFeatureAskToContinue);
  if (ask) {
    AppendText(text, sizeof text, "%s", kAskToContinue);
    // Yes returns before WriteErrorFile, so err.txt is written for errors the player did not
    // continue from.
    if (ShowGameBox(text, kCaption, MB_YESNO | MB_ICONERROR) == IDYES) return true;
  } else {
    ShowGameBox(text, kCaption, MB_OK | MB_ICONERROR);
  }
  if (!startedUp) return false;
  WriteErrorFile(text);
  return false;
}

bool ReportRuntimeError(const char* format, ...)
{
  va_list values;
  va_start(values, format);
  const bool goOn = ReportRuntimeErrorV(format, values);
  va_end(values);
  return goOn;
}

void ReportOrStop(const char* format, ...)
{
  va_list values;
  va_start(values, format);
  const bool goOn = ReportRuntimeErrorV(format, values);
  va_end(values);
  if (!goOn) StopOnFatalError();
}

void StopWithError(const char* format, ...)
{
  va_list values;
  va_start(values, format);
  ReportRuntimeErrorV(format, values);
  va_end(values);
  StopOnFatalError();
}

void StopOnFatalError()
{
  // A fault met while the process is already stopping ends it at once.
  static std::atomic<bool> stopping{false};
  // exchange hands back the old value: the first caller gets false and runs the shutdown, while a
  // later one, such as an error raised inside the handler, gets true and skips it.
  if (stopping.exchange(true)) ExitProcess(static_cast<UINT>(-1));
  if (g_FatalStopHandler) g_FatalStopHandler();
  std::exit(-1);
}

void SetFatalStopHandler(void (*handler)()) { g_FatalStopHandler = handler; }

void SetErrorPlaces(const ERRORPLACES& places) { g_ErrorPlaces = places; }

bool IsInRange(int min, int max, int value) { return min <= value && value < max; }

// A false return means the value is still out of range and the player went on, so the caller must
// not use it. With min 0 and max 10, the value 10 is reported.
bool CheckArgumentRange(int min, int max, int value, int argumentNumber)
{
  if (IsInRange(min, max, value)) return true;
  ReportOrStop(kRangeMessage, argumentNumber, min, max, value);
  return false;
}

int ShowGameBox(const char* text, const char* caption, UINT style)
{
  // A window already gone would make the box fail unseen: then it stands on its own.
  HWND owner = g_GameWindow.load();
  if (owner && !IsWindow(owner)) owner = nullptr;
  // Blocks the calling thread until the box is closed. MessageBoxA gives 0 when it fails, which
  // ReportRuntimeErrorV takes as not going on.
  return MessageBoxA(owner, text ? text : "", caption ? caption : "", style);
}

void SetGameWindow(HWND window) { g_GameWindow.store(window); }
