#include "elements/Button.h"

BUTTON_OBJ::BUTTON_OBJ()
  : enabled(0), visible(0), clickLatch(0), forcedAlways(0), frameCount(0), x(0), y(0),
    state{-1, -2}, forcedFrame(0), sprite(nullptr), width(-1), height(-1), focusSound(nullptr),
    decideSound(nullptr)
{
}

BUTTON_GROUP::BUTTON_GROUP()
{
  for (int i = 0; i < 4; ++i) nextKeys[i] = previousKeys[i] = decideKeys[i] = -255;
  Clear();
}

BUTTON_GROUP::~BUTTON_GROUP()
{
  Clear();
}

void BUTTON_GROUP::Clear()
{
  Free();
  count = 0;
  capacity = 0;
  previousFocus = -1;
  previousMouse = {-1, -1};
  mouseInput = 1;
}

void BUTTON_GROUP::CopyFrom(const BUTTON_GROUP& other)
{
  if (this == &other) return;
  // The array copies the buttons into a buffer of its own.
  CARRAY<BUTTON_OBJ>::operator=(other);
  count = other.count;
  capacity = other.capacity;
  for (int i = 0; i < 4; ++i) {
    nextKeys[i] = other.nextKeys[i];
    previousKeys[i] = other.previousKeys[i];
    decideKeys[i] = other.decideKeys[i];
  }
  mouse = other.mouse;
  previousMouse = other.previousMouse;
  focus = other.focus;
  previousFocus = other.previousFocus;
  releaseFlag = other.releaseFlag;
  nextHit = other.nextHit;
  previousHit = other.previousHit;
  decideHit = other.decideHit;
  keyboardMode = other.keyboardMode;
  mouseInput = other.mouseInput;
}
