// Button groups: the on-screen buttons of the game's choice screens and menus.
#pragma once
#include <cstdint>
#include "core/cArray.h"
#include "core/cRect.h"

struct SPRITE_OBJ;
struct SOUND;

// One button of a button group.
struct BUTTON_OBJ {
  int32_t enabled;       // the keyboard focus skips buttons that are not enabled
  int32_t visible;       // invisible buttons are neither drawn nor hit-tested
  int32_t clickLatch;    // a left-button release fell on the button; reported on the next update
  int32_t forcedAlways;  // the forced frame replaces every state frame
  int32_t frameCount;    // animation frames of the sprite
  int32_t x, y;          // 0x10000: the offset stored with the sprite's first animation frame
  int32_t state[2];      // -1, -2 after a reset; nothing reads them
  int32_t forcedFrame;   // -1 = none
  SPRITE_OBJ* sprite;
  int32_t width, height;  // -1 = the sprite's own size
  SOUND* focusSound;
  SOUND* decideSound;

  BUTTON_OBJ();
  // Where the button lies: its own size, or the sprite's (the animation's cell size for an
  // animated sprite, else the texture's), at its position (0x10000: the first frame's offset).
  CRECT GetRect() const;
  // The sprite at the rectangle's corner in that frame of its animation; nothing below frame 0.
  void Draw(int frame) const;
  // The frames of the three states for the button's frame count, with the forced frame applied.
  int NormalFrame() const;
  int HoverFrame() const;
  int PressedFrame() const;
  int Forced(int frame) const;
};

struct BUTTONPOINT {
  int32_t x, y;
};

struct BUTTON_GROUP : public CARRAY<BUTTON_OBJ> {
  int32_t count = 0;     // buttons in use
  int32_t capacity = 0;  // buttons allocated
  int32_t nextKeys[4];
  int32_t previousKeys[4];
  int32_t decideKeys[4];
  BUTTONPOINT mouse = {0, 0};
  BUTTONPOINT previousMouse = {0, 0};
  int32_t focus = 0;
  int32_t previousFocus = 0;
  int32_t releaseFlag = 0;
  int32_t nextHit = 0;
  int32_t previousHit = 0;
  int32_t decideHit = 0;
  int32_t keyboardMode = 0;
  int32_t mouseInput = 0;

  // The live groups, linked by their constructor and destructor, so that a sprite or sound that
  // goes is dropped from every button that draws or plays it.
  BUTTON_GROUP* nextLive = nullptr;
  BUTTON_GROUP* previousLive = nullptr;

  // An empty group: every key slot -255, then Clear.
  BUTTON_GROUP();
  ~BUTTON_GROUP();
  BUTTON_GROUP(const BUTTON_GROUP&) = delete;
  BUTTON_GROUP& operator=(const BUTTON_GROUP&) = delete;

  // Releases the buttons: count and capacity 0, previous focus -1, previous mouse position
  // (-1, -1), mouse input on. Key sets, focus, mode and flags stay.
  void Clear();
  // Deep copy: the copy gets its own button array.
  void CopyFrom(const BUTTON_GROUP& other);

  // A visible, enabled button at (x, y) with the sprite and its frame count; the array grows by 10.
  bool AddButton(SPRITE_OBJ* sprite, int x, int y);
  // Mouse position (65535, 65535), state words reset, no previous focus, mouse mode; the
  // input-event list emptied.
  void ResetStates();
  // Set 0 next, 1 previous, any other decide.
  void SetKeySet(int set, const int32_t codes[4]);
  // Keyboard focus on button n (0 <= n < count only).
  void SetFocus(int n);
  // One update: reads the pointer and the input events queued since the last, moves the focus or
  // follows the mouse, draws every visible button and plays its sounds. The chosen button, -1 for
  // none, -2 for a left-button release outside every visible button.
  int Update();
  // Button n, null outside 0 .. count - 1.
  BUTTON_OBJ* Button(int n);

private:
  int KeyboardUpdate();
  int MouseUpdate(bool released);
  void MoveFocus(bool forward);
};

// A sprite or sound that goes (the frame of its variable released) is dropped from every button of
// every live group: the buttons draw and play nothing in its place.
void ForgetButtonSprite(const SPRITE_OBJ* sprite);
void ForgetButtonSound(const SOUND* sound);
