// One horizontal slider of the scripts: a track with a thumb that the player drags or steps with a
// click beside it, and the float value 0..maximum that follows the thumb. The scripts draw it
// where the bar says; nothing here draws.
#pragma once
#include <windows.h>
#include <cstdint>
#include "core/cRect.h"

struct SCROLLBAR {
  CRECT track;
  CRECT thumb;       // its top and bottom are the track's
  int32_t step = 0;  // what a click beside the thumb adds or takes
  int32_t maximum = 0;
  float value = 0.0f;  // kept within 0..maximum
  int32_t travel = 0;  // track width - thumb width
  int32_t thumbWidth = 0;
  int32_t trackWidth = 0;
  bool spare = false;  // stored, used by nothing
  bool dragging = false;
  bool forward = false;  // the value grows from left to right
  POINT previousMouse = {0, 0};
  POINT currentMouse = {0, 0};

  void UpdateSizes();
  // The thumb from the value. A maximum or travel of 0 or less puts it at the track's start.
  void PlaceThumb();
  // The value from the thumb; with a maximum or travel of 0 or less, that of the track's start.
  void ValueFromThumb();
  // The value moved by the amount (toward the maximum on a forward bar), clamped; then the thumb.
  void MoveValue(float amount);
  // One mouse update at the pointer's client position: a drag held over the thumb follows the
  // pointer's x; a click (1) not held beside the thumb steps the value.
  void Update(int click, bool held, bool anyDragging, POINT mouse);

private:
  void ClampValue();
  bool HasRange() const { return maximum > 0 && travel > 0; }
};
