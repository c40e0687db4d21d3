// The engine's parts that meet through tables and hooks, put in place once, explicitly, by one
// call at start-up: the command groups into the dispatch table, the text system's hooks into the
// interpreter and the elements. halvo.exe makes the call before its window exists; the tests and
// their run-loop fixture make the same call.
#pragma once
#include <vector>

void RegisterEngineParts();

// The hooks every run needs that are still unset, by name: none once RegisterEngineParts ran.
std::vector<const char*> UnsetEngineHooks();

// In a debug build of the game (the debug flag of global.dat), each hook still unset after
// start-up goes to the error report, so a part left out shows at once rather than as a feature
// that silently does nothing. Back only when the player chose to go on.
void ReportUnsetEngineHooks();

extern const char kUnsetHookMessage[];  // "%s が登録されていません(内部ｴﾗｰ)"
