// The statement codes of command group 8, the millisecond stopwatch. Header-only: the game writer
// and the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define TIMER_COMMAND_LIST(X)                               \
  X(CMD_TIMER_START, 0x0800, TimerStart, TimerStart, false) \
  X(CMD_TIMER_ELAPSED, 0x0801, TimerElapsed, TimerElapsed, false)

enum TIMERCODE : int32_t { TIMER_COMMAND_LIST(COMMAND_CODE) };
