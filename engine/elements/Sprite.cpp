#include "elements/Sprite.h"

void SPRITE_OBJ::Reset()
{
  static const int32_t kHeader[8] = {0, 0, 0, -1, -1, 0, 0, 0};
  for (int i = 0; i < 8; ++i) header[i] = kHeader[i];
  animated = false;
  font = nullptr;
  savedTarget = nullptr;
}

void SPRITE_OBJ::CopyFrom(const SPRITE_OBJ& other)
{
  for (int i = 0; i < 8; ++i) header[i] = other.header[i];
  animated = other.animated;
  savedTarget = other.savedTarget;
  font = other.font;
}

CANIMATION* SPRITE_OBJ::GetAnimation()
{
  // The picture halves (soft sprite, texture) are not members of the element yet: no picture,
  // no animation.
  return nullptr;
}
