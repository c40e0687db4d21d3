// What a window shows, read back from its device context as a player's screen would show it.
#pragma once
#include <windows.h>
#include "BackBuffer.h"

namespace lumentest {

// The client area through a copy into a 32-bit DIB: 0x00RRGGBB per pixel, rows top to bottom;
// empty when the window's DC could not be read.
BackBufferPixels ReadWindowClient(HWND window);

}  // namespace lumentest
