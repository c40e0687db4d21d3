/*
 * Shows a runtime error in a message box, adding the script name and line when the innermost
 * script has a current statement, and ends the process on a fatal error.
 */
#include "ErrorReport.h"
#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "CallStack.h"
#include "Script.h"

namespace {

constexpr size_t kMessageSize = 2048;

// Appends printf-style text, cut at the end of the buffer.
void AppendFormat(char* buffer, size_t size, const char* format, ...)
{
  const size_t used = std::strlen(buffer);
  if (used + 1 >= size) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer + used, size - used, format, args);
  va_end(args);
}

}  // namespace

bool ReportRuntimeError(const char* format, ...)
{
  // The message is cut at 2047 characters, which leaves room for 512 more of script name and line;
  // the zero fill makes a null format an empty text.
  char text[kMessageSize + 512] = {};
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, kMessageSize, format, args);
    va_end(args);
  }
  const CSCRIPT* script = g_CallStack.Innermost();
  const SCRIPT* statement = script ? script->GetStatement(script->position) : nullptr;
  if (statement) {
    const char* name = script->name.GetString();
    AppendFormat(text, sizeof text, "\n");
    AppendFormat(text, sizeof text, "スクリプト名:%s\n", name ? name : "");
    // Statement lines count from 0, so a stored 11 is shown as 12.
    AppendFormat(text, sizeof text, "ライン:%d\n", statement->line + 1);
  }
  MessageBoxA(nullptr, text, "ランタイムエラー", MB_OK | MB_ICONERROR);
  return false;
}

void StopOnFatalError()
{
  std::exit(-1);
}
