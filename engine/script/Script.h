// Compiled scripts in memory: the statement records, the script object with its loader, the
// load-by-name entry point and the list of loaded scripts.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include "script/Argument.h"
#include "script/Operand.h"
#include "script/TextOperator.h"
#include "script/VariableFrame.h"
#include "core/cArray.h"
#include "core/cList.h"
#include "core/cString.h"

class SCRIPTREADER;

// Non-zero when the game data is a debug build: every statement then carries 32 bytes of debug
// text in front of it. Set from global.dat before any script loads.
extern std::atomic<int> g_DebugBuild;

// One switch entry, 12 bytes as stored.
struct CASE {
  int32_t value;
  int32_t jump;       // relative to the switch statement
  int32_t isDefault;  // 1 = the default entry; any other value = an ordinary case
};

// One statement.
struct SCRIPT {
  static constexpr int kDebugTextSize = 32;

  char debugText[kDebugTextSize] = {};
  int32_t code = 0;
  int32_t reserved[3] = {};
  int32_t jump = 0;  // relative, in statements; 0 = none
  int32_t line = 0;  // 0-based source line
  int32_t operatorCount = 0;
  int32_t argumentCount = 0;
  int32_t caseCount = 0;
  CPOINTER<TEXTSTRUCT> text;  // one record for the message-text statement, else empty
  CPOINTER<OPERATOR> operators;
  CPOINTER<ARGUMENT> arguments;
  CPOINTER<CASE> cases;
};

class CSCRIPT {
public:
  CSCRIPT();
  ~CSCRIPT();
  CSCRIPT(const CSCRIPT&) = delete;
  CSCRIPT& operator=(const CSCRIPT&) = delete;

  // Loads and parses the compiled file of that name. False when the file cannot be read (the
  // object is then unchanged) or when its contents are truncated or inconsistent (the object is
  // then empty).
  bool Load(const char* scriptName);
  // Parses a restored image (scramble header included); false and empty on bad data.
  bool Parse(const void* image, size_t length);
  // Frees the statements, labels, local variables and evaluated arguments.
  void Unload();

  // Evaluates every argument of the statement at the position into the evaluated arguments
  // (Evaluate.cpp). False, and the evaluated arguments as they were, when it has none.
  bool EvaluateArguments();
  // The text of evaluated argument i with its conversions filled from the arguments after it
  // (Format.cpp); null when the argument has no text. Lives in the format buffer until the next
  // call.
  const char* FormatArgument(int i);
  // Stores a call's arguments into the parameters the callee's statement 0 lists (ControlFlow.cpp);
  // with start false the first argument is the start position and is skipped.
  static void BindCallArguments(CSCRIPT* callee, const CPOINTER<OPERATORRESULT>& arguments, int count, bool start);

  // Statement i, null outside 0 .. statementCount - 1.
  SCRIPT* GetStatement(int i) const;
  const char* GetName() const { return name.GetString(); }

  CVARIABLEFRAME locals;
  int32_t timed = 0;
  double startTime = 0.0;
  double endTime = 0.0;
  int32_t activeCount = 0;
  int32_t labelCount = 0;
  CPOINTER<int> labels;
  int32_t systemLock = 0;
  int32_t releaseAfterCall = 0;
  int32_t steppingOff = 0;
  int32_t position = 0;
  int32_t statementCount = 0;
  CPOINTER<SCRIPT> statements;
  SCRIPT* current = nullptr;
  CSTRING name;
  CPOINTER<OPERATORRESULT> arguments;
  CSTRING formatBuffer;
  // What the run loop keeps about the statements (FastStatement.cpp), built on the first run.
  std::shared_ptr<void> runCache;

private:
  bool ParseBody(SCRIPTREADER& reader);
  bool ReadLabels(SCRIPTREADER& reader);
  bool ReadStatement(SCRIPTREADER& reader, SCRIPT& statement);
};

// Restores a scrambled image in place after its 4-byte header.
void UnscrambleBuffer(void* buffer, int length);

// Told of a script that is deleted, so that nothing keeps pointing at it (the message text's
// hooks). Null: nobody listens.
extern void (*g_ScriptGoneHook)(const CSCRIPT* script);

// The loaded scripts by name. The list owns them.
class CSCRIPTLIST : public CMAPLIST<CSCRIPT> {
public:
  // Releases a script unless it is the pending script (names compared without regard to case).
  void Release(CSCRIPT* script) override;
  // Deletes every loaded script and empties the list.
  void DeleteAll();
  void SetPendingScriptPointer(CSCRIPT** pending) { m_pendingScript = pending; }

private:
  CSCRIPT** m_pendingScript = nullptr;
};

extern CSCRIPTLIST g_ScriptList;

// The loaded script of that name (lower-cased), loading it on first use. Never returns null:
// a null or empty name and a script that cannot be loaded are reported and stop the program.
CSCRIPT* LoadScript(CSCRIPT* caller, const char* scriptName);
