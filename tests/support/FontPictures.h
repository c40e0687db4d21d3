// What the font tests read back: where a text colour lies in a picture, and a GDI canvas drawn
// into like the GDI display's draw target.
#pragma once
#include <windows.h>
#include <cstdint>
#include "PictureFiles.h"
#include "graphics/font/cGdiSpriteFont.h"
#include "graphics/gdi/cDibCanvas.h"

namespace fonttest {

// The Japanese face games ask for; the harness maps it to IPA Gothic.
extern const char kFace[];

struct INK {
  int inside = 0;        // pixels of the text colour inside the rectangle
  int strayOutside = 0;  // pixels outside the rectangle that are not the background
  RECT bounds{};         // of every pixel that is not the background
};
// Pixels of the text colour (exactly) inside rect, and anything but the background outside it.
INK InkOf(const halvotest::Picture& picture, const RECT& rect, uint32_t textRgb, uint32_t backgroundRgb);

// The mean brightness (r + g + b) of the non-background pixels of rows top to bottom - 1.
double MeanBrightness(const halvotest::Picture& picture, const RECT& columns, int top, int bottom,
                      uint32_t backgroundRgb);

// A 32-bit DIB canvas filled with one colour, whose DC a GDI sprite font draws into.
class DIBTARGET : public CGDIFONTTARGET {
public:
  bool Create(int width, int height, uint32_t rgb);
  CGDIDC* GetDrawTargetDC() override { return present ? &canvas.GetDC() : nullptr; }
  halvotest::Picture Read();

  CDIBCANVAS canvas;
  bool present = true;  // false: the display has no draw target now
};

}  // namespace fonttest
