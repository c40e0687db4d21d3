/*
 * Starts a button disabled and hidden, without sprite or sounds, its size left unset.
 */
#include "Button.h"

BUTTON_OBJ::BUTTON_OBJ()
  : enabled(0), visible(0), clickLatch(0), forcedAlways(0), frameCount(0), x(0), y(0),
    state{-1, -2}, forcedFrame(0), sprite(nullptr), width(-1), height(-1), focusSound(nullptr),
    decideSound(nullptr)
{
}
