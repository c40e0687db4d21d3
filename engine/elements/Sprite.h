// The element of a sprite variable. The sprite commands fill it out with the software sprite, the
// Direct3D sprite, its texture, surface and effect; the variable layer needs its life, its reset
// and its copy.
#pragma once
#include <cstdint>

class CANIMATION;
class CGDISPRITE;
struct FONT;

struct SPRITE_OBJ {
  int32_t header[8];          // copied with the record; no sprite operation reads them
  bool animated;              // the loaded picture carries animation frames
  CGDISPRITE* savedTarget;    // GDI back end: the drawing target remembered by the sprite commands
  FONT* font;                 // font variable element set for the sprite; not owned

  SPRITE_OBJ() { Reset(); }
  // The empty state: header 0, 0, 0, -1, -1, 0, 0, 0, not animated, no font, no saved target.
  void Reset();
  // Deep copy: the members the sprite owns are copied, not shared.
  void CopyFrom(const SPRITE_OBJ& other);
  // The animation of the picture the active back end holds (the soft sprite's under GDI, the
  // texture's under Direct3D); null while the element holds no picture.
  CANIMATION* GetAnimation();
};
