// The statement codes of command group 10, input. Header-only: the game writer and the tests
// write statements by these names. The queue statements are built; the waits and tests of the
// keyboard, mouse and joystick come with the input objects.
#pragma once
#include <cstdint>

enum INPUTCODE : int32_t {
  CMD_INPUT_POP_DOWN = 0x0a1b,
  CMD_INPUT_POP_UP = 0x0a1c,
  CMD_INPUT_FLUSH_DOWN = 0x0a1d,
  CMD_INPUT_FLUSH_UP = 0x0a1e,
  CMD_INPUT_FLUSH_ALL = 0x0a1f,
};
