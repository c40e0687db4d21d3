/*
 * Formats diagnostic text and sends it to the debugger, a file or a message box. The free
 * functions work without stored state, while the log object keeps a pending message, its
 * decorations and the output flags between calls. Its printing and text-setting methods all end in
 * Emit, which builds one line, hands it to the selected outputs and clears it. Flags, file name,
 * caption and the like must therefore be set before the text arrives.
 */
#include "core/cDebugLog.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CDEBUGLOG g_DebugLog;

namespace {

// Formats into a fixed buffer; text beyond it is cut, never written past it.
template <size_t N>
void FormatInto(char (&buffer)[N], const char* format, va_list args)
{
  // vsnprintf ends the text with a zero inside N bytes, so a 2048-byte buffer holds at most 2047
  // bytes of text.
  int n = vsnprintf(buffer, N, format, args);
  if (n < 0) buffer[0] = '\0';
}

// The variadic arguments of the enclosing function, formatted into a local buffer of that size.
#define FORMAT_ARGUMENTS(buffer, size, format) \
  char buffer[size];                           \
  {                                            \
    va_list args;                              \
    va_start(args, format);                    \
    FormatInto(buffer, format, args);          \
    va_end(args);                              \
  }

const char* FileNamePart(const char* path)
{
  if (!path) return "";
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

}  // namespace

void DebugPrintf(const char* format, ...)
{
  if (!format) return;
  FORMAT_ARGUMENTS(buffer, 2048, format)
  OutputDebugStringA(buffer);
}

void AppendDebugFile(const char* format, ...)
{
  if (!format) return;
  FORMAT_ARGUMENTS(buffer, 2048, format)
  if (FILE* f = std::fopen("DebugLF.DLF", "a")) {
    // The text is passed as an argument, so a percent sign left in it is not read as a second
    // format.
    std::fprintf(f, "%s", buffer);
    std::fclose(f);
  }
}

void DebugPrintLastError()
{
  char buffer[4096];
  // IGNORE_INSERTS is needed because no insert arguments are passed for placeholders such as %1 in
  // system messages.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0,
                           buffer, sizeof buffer, nullptr);
  // On failure the buffer was never filled and must not be printed.
  if (n == 0) return;
  OutputDebugStringA(buffer);
}

void ShowFatalError(const char* text, const char* sourceFile, int line)
{
  // Built to its full length: a long text or path must not overrun a buffer on the way out.
  std::string message = "復帰できないエラーが出ました。\nＯＫを押すとプログラムを終了します。\nファイル名: ";
  message += FileNamePart(sourceFile);
  message += "\n行数: ";
  message += std::to_string(line);
  message += "\n";
  message += text ? text : "";
  MessageBoxA(nullptr, message.c_str(), "致命的なエラー", MB_SETFOREGROUND | MB_ICONERROR);
  std::exit(-1);
}

CDEBUGLOG::CDEBUGLOG() : m_flags(OUT_DEBUGGER), m_fileName("debug.txt"), m_lineNumber(0), m_owner(nullptr) {}

void CDEBUGLOG::BuildLine()
{
  if (m_flags & PART_SOURCE) m_lineText += m_source;
  if (m_flags & PART_LINE) {
    m_lineText += "(";
    m_lineText += std::to_string(m_lineNumber);
    m_lineText += ")";
  }
  if (m_flags & PART_PREFIX) m_lineText += m_prefix;
  m_lineText += m_message;
}

void CDEBUGLOG::Emit()
{
  BuildLine();
  if (m_flags & OUT_DEBUGGER) OutputDebugStringA(m_lineText.c_str());
  if (m_flags & OUT_FILE) {
    if (FILE* f = std::fopen(m_fileName.c_str(), "a")) {
      std::fprintf(f, "%s", m_lineText.c_str());
      std::fclose(f);
    }
  }
  // Comes after the debugger and file outputs because exit ends the process here; OUT_BOX is then
  // not reached.
  if (m_flags & OUT_FATALBOX) {
    MessageBoxA(m_owner, m_lineText.c_str(), m_caption.c_str(), MB_SETFOREGROUND | MB_ICONERROR);
    std::exit(-1);
  }
  if (m_flags & OUT_BOX) MessageBoxA(m_owner, m_lineText.c_str(), m_caption.c_str(), MB_SETFOREGROUND | MB_ICONERROR);
  // Each emit puts out one line, not everything logged so far.
  m_lineText.clear();
  m_message.clear();
}

void CDEBUGLOG::PrintAt(const char* source, int line, const char* format, ...)
{
  if (!format) return;
  FORMAT_ARGUMENTS(buffer, 4096, format)
  m_message = buffer;
  // Source and line stay set, so a later Print with the part flags shows them again.
  SetSource(source);
  m_lineNumber = line;
  Emit();
}

void CDEBUGLOG::Print(const char* format, ...)
{
  if (!format) return;
  FORMAT_ARGUMENTS(buffer, 4096, format)
  m_message = buffer;
  Emit();
}

void CDEBUGLOG::SetText(const char* text)
{
  m_message = text ? text : "";
  EmitIfLine();
}

void CDEBUGLOG::AppendText(const char* text)
{
  if (text) m_message += text;
  EmitIfLine();
}

// The whole message goes out, not just the part up to the line feed: "ab" then "c\nd" waits after
// the first call and emits "abc\nd" after the second.
void CDEBUGLOG::EmitIfLine()
{
  if (m_message.find('\n') != std::string::npos) Emit();
}
