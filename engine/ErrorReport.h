// The engine's one error report for a running game, and the fatal stop.
#pragma once

// Shows the formatted message with the running script's name and line in a box captioned
// "ランタイムエラー". True only when the player chose to continue.
bool ReportRuntimeError(const char* format, ...);
// Runs the shutdown and ends the process with exit code -1.
[[noreturn]] void StopOnFatalError();
