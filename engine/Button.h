// Button groups: the on-screen buttons of the game's choice screens and menus.
#pragma once
#include <cstdint>

struct SPRITE_OBJ;
struct SOUND;

// One button of a button group.
struct BUTTON_OBJ {
  int32_t enabled;        // the keyboard focus skips buttons that are not enabled
  int32_t visible;        // invisible buttons are neither drawn nor hit-tested
  int32_t clickLatch;     // a left-button release fell on the button; reported on the next update
  int32_t forcedAlways;   // the forced frame replaces every state frame
  int32_t frameCount;     // animation frames of the sprite
  int32_t x, y;           // 0x10000: the offset stored with the sprite's first animation frame
  int32_t state[2];       // -1, -2 after a reset; nothing reads them
  int32_t forcedFrame;    // -1 = none
  SPRITE_OBJ* sprite;
  int32_t width, height;  // -1 = the sprite's own size
  SOUND* focusSound;
  SOUND* decideSound;

  BUTTON_OBJ();
};
