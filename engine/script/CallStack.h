// The call stack of running scripts: entry 0 is the outermost, entry depth the innermost.
#pragma once

class CSCRIPT;

struct CALLSTACK {
  static constexpr int kEntries = 256;
  CSCRIPT* entries[kEntries] = {};
  int depth = -1;  // -1 = empty

  // The innermost running script, null when the stack is empty.
  CSCRIPT* Innermost() const { return depth >= 0 && depth < kEntries ? entries[depth] : nullptr; }
};

extern CALLSTACK g_CallStack;

// Tells the error report where the interpreter stands: the innermost script's statement and the
// stack's entries (SetErrorPlaces). Once at start-up.
void ConnectCallStackToErrorReport();
