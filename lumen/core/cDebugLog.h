// Diagnostic output of the library: debugger-output lines, an append-to-file variant, the
// fatal-error box, and the log object CDEBUGLOG.
#pragma once
#include <windows.h>
#include <string>

// printf-style line to the debugger output (OutputDebugStringA), at most 2047 bytes.
void DebugPrintf(const char* format, ...);
// Formats like DebugPrintf and appends the text to "DebugLF.DLF" in the current folder.
void AppendDebugFile(const char* format, ...);
// The system text of GetLastError to the debugger output.
void DebugPrintLastError();
// Shows "致命的なエラー" with the text, the source file name (after its last backslash) and the
// line, then ends the process with exit code -1. Does not return.
[[noreturn]] void ShowFatalError(const char* text, const char* sourceFile, int line);

class CDEBUGLOG {
public:
  enum {
    OUT_DEBUGGER = 1,       // OutputDebugStringA
    OUT_FILE = 2,           // append to the file name
    OUT_FATALBOX = 4,       // message box, then exit code -1
    OUT_BOX = 8,            // message box, then go on
    PART_SOURCE = 0x10000,  // source name before the line
    PART_LINE = 0x20000,    // "(" line number ")"
    PART_PREFIX = 0x40000,  // prefix before the message
  };

  CDEBUGLOG();

  void Start() {}

  void SetFlags(int flags) { m_flags = flags; }
  void SetFileName(const char* name) { m_fileName = name ? name : ""; }
  void SetSource(const char* source) { m_source = source ? source : ""; }
  void SetLine(int line) { m_lineNumber = line; }
  void SetCaption(const char* caption) { m_caption = caption ? caption : ""; }
  void SetPrefix(const char* prefix) { m_prefix = prefix ? prefix : ""; }
  void SetWindow(HWND owner) { m_owner = owner; }

  int GetFlags() const { return m_flags; }
  const std::string& GetLineText() const { return m_lineText; }

  // Appends source, "(line)", prefix and message to the line text, by the flags.
  void BuildLine();
  // BuildLine, then every output the flags select, in the order 1, 2, 4, 8; the line text
  // starts afresh for the next emit.
  void Emit();
  void PrintAt(const char* source, int line, const char* format, ...);
  void Print(const char* format, ...);
  // The message becomes / is extended by the text; it is emitted once it holds a line feed.
  void SetText(const char* text);
  void AppendText(const char* text);

private:
  void EmitIfLine();

  int m_flags;
  std::string m_message;
  std::string m_fileName;
  std::string m_source;
  std::string m_prefix;
  std::string m_lineText;
  std::string m_caption;
  int m_lineNumber;
  HWND m_owner;
};

extern CDEBUGLOG g_DebugLog;
