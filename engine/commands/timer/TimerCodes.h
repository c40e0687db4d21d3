// The statement codes of command group 8, the millisecond stopwatch. Header-only: the game writer
// and the tests write statements by these names.
#pragma once
#include <cstdint>

enum TIMERCODE : int32_t {
  CMD_TIMER_START = 0x0800,
  CMD_TIMER_ELAPSED = 0x0801,
};
