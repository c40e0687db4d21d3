/*
 * Keeps a slider's thumb position and its value in step, in both directions. A drag moves the
 * thumb and derives the value from it; a click or a script changes the value and places the thumb
 * from it. Both conversions scale by travel and maximum, so UpdateSizes has to run after the track
 * or thumb changes size.
 */
#include "commands/scrollbar/ScrollBar.h"

void SCROLLBAR::UpdateSizes()
{
  trackWidth = track.right - track.left;
  thumbWidth = thumb.right - thumb.left;
  travel = trackWidth - thumbWidth;
}

void SCROLLBAR::ClampValue()
{
  const float top = maximum > 0 ? static_cast<float>(maximum) : 0.0f;
  if (value < 0.0f) value = 0.0f;
  if (value > top) value = top;
}

void SCROLLBAR::PlaceThumb()
{
  int32_t p = 0;
  if (HasRange()) {
    // With travel 100, maximum 8 and value 3 this is 12.5 pixels per unit, so 37.5, which becomes
    // 37; a bar that is not forward puts the thumb at 100 - 37 = 63.
    const float r = static_cast<float>(static_cast<double>(travel) / maximum);
    float a = r * value;
    // Half a pixel rounds down.
    if (a - static_cast<float>(static_cast<int32_t>(a)) > 0.5f) a += 1.0f;
    const int32_t n = static_cast<int32_t>(a);
    p = forward ? n : travel - n;
    if (p < 0) p = 0;
    if (p > travel) p = travel;
  } else {
    ClampValue();
  }
  thumb.left = track.left + p;
  thumb.right = thumb.left + thumbWidth;
  thumb.top = track.top;
  thumb.bottom = track.bottom;
}

void SCROLLBAR::ValueFromThumb()
{
  float x = 0.0f;
  if (HasRange()) {
    const float r = static_cast<float>(static_cast<double>(maximum) / travel);
    x = static_cast<float>(thumb.left - track.left) * r;
  }
  value = forward ? x : static_cast<float>(maximum) - x;
  ClampValue();
  // Without a range the drag must not leave the thumb displaced, so it goes back to the track's
  // start.
  if (!HasRange()) PlaceThumb();
}

void SCROLLBAR::MoveValue(float amount)
{
  value = forward ? value + amount : value - amount;
  ClampValue();
  PlaceThumb();
}

void SCROLLBAR::Update(int click, bool held, bool anyDragging, POINT mouse)
{
  if (dragging) {
    if (!held) {
      dragging = false;
      return;
    }
    currentMouse = mouse;
    // Only the change in x since the last update counts, so the thumb keeps its offset to the
    // pointer until it meets an end.
    if (currentMouse.x != previousMouse.x) {
      thumb.Offset(currentMouse.x - previousMouse.x, 0);
      if (thumb.left < track.left) thumb.MoveTo(track.left, track.top);
      else if (thumb.left > track.right - thumbWidth) thumb.MoveTo(track.right - thumbWidth, track.top);
      ValueFromThumb();
    }
    previousMouse = currentMouse;
    return;
  }
  if (held) {
    previousMouse = mouse;
    // The position stored just above is the base for the first drag step. A drag starts only if no
    // bar is dragging already.
    if (thumb.ContainsPoint(previousMouse) && !anyDragging) dragging = true;
    return;
  }
  if (click != 1) return;
  previousMouse = mouse;
  if (!track.ContainsPoint(previousMouse)) return;
  const float stepValue = static_cast<float>(step);
  // The comparisons are strict: a click on the thumb's own edge changes nothing.
  if (previousMouse.x > track.left && previousMouse.x < thumb.left)
    value = forward ? value - stepValue : value + stepValue;
  else if (previousMouse.x < track.right && previousMouse.x > thumb.right)
    value = forward ? value + stepValue : value - stepValue;
  ClampValue();
  PlaceThumb();
}
