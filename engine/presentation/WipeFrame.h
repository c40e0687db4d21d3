// What the transitions and the particle layers share: the picture of a sprite, frames paced by
// the device's present, the 3-D set-up of the 4 x 3 plane and the random placement.
#pragma once
#include <d3d9.h>
#include "graphics/cDgraphics.h"
#include "graphics/cMatrix.h"
#include "presentation/Wipe.h"

namespace wipe {

// The frames a transition may run before it goes to its final image (SetWipeFrameLimit).
int FrameLimit();

// The picture's own size and the texture's (0 for an empty sprite).
struct PICTURESIZE {
  int width = 0, height = 0;
  int textureWidth = 0, textureHeight = 0;
};
PICTURESIZE SizeOf(const WIPEPICTURE& picture);
// A sprite with a device object and a picture.
bool HasPicture(const WIPEPICTURE& picture);
// The sprite at its own position, size and colours, frame 0 as set.
void DrawWhole(const WIPEPICTURE& picture);

int ScreenWidth();
int ScreenHeight();

void SetRenderState(D3DRENDERSTATETYPE type, DWORD value);

// The camera, world and projection of the plane that fills the screen, on the whole back buffer.
void SetPlaneView(CCAMERA& camera, CMATRIX& world, CMATRIX& projection);
void ApplyView(CCAMERA& camera, CMATRIX& world, CMATRIX& projection);
void SetPerspectiveView(CMATRIX& projection);

// One frame of a transition: the scene when it begins, then the present (which clears and waits
// the frame wait), whether or not the scene began.
void RunScene(void (*draw)(void*), void* context);
void PresentScene(void (*draw)(void*), void* context);
template <class DRAW>
void DrawScene(DRAW draw)
{
  RunScene([](void* c) { (*static_cast<DRAW*>(c))(); }, &draw);
}
template <class DRAW>
void ShowFrame(DRAW draw)
{
  PresentScene([](void* c) { (*static_cast<DRAW*>(c))(); }, &draw);
}

// A float in [min, max] in steps of 0.01 from the engine's random source; 0 without drawing a
// number when min > max or both are 0.
float RandRange(float max, float min);

}  // namespace wipe
