// What the GDI back end shows: a window read back from its device context as a player's screen
// would show it, and the picture of a software sprite.
#pragma once
#include <windows.h>
#include "BackBuffer.h"

class CGDISPRITE;

namespace lumentest {

// The client area through a copy into a 32-bit DIB: 0x00RRGGBB per pixel, rows top to bottom;
// empty when the window's DC could not be read.
BackBufferPixels ReadWindowClient(HWND window);
// The sprite's picture at any depth, 0x00RRGGBB (palette entries for 8 bits, the raw value for
// 16); empty without a picture.
BackBufferPixels ReadSoftSprite(CGDISPRITE& sprite);

}  // namespace lumentest
