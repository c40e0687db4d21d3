/*
 * Measures what text drawing left in a picture and supplies the 32-bit canvas that text is drawn
 * into. A test fills a DIBTARGET with Create, lets a font draw through its DC, copies the pixels
 * out with Read, and passes that picture to InkOf or MeanBrightness. Both measuring functions mask
 * off the top byte, so colours compare as 0xRRGGBB and alpha plays no part.
 */
#include "FontPictures.h"
#include <algorithm>
#include <cstring>

namespace fonttest {

const char kFace[] = "ＭＳ ゴシック";

INK InkOf(const halvotest::Picture& picture, const RECT& rect, uint32_t textRgb, uint32_t backgroundRgb)
{
  INK ink;
  // The box starts inverted, so the first inked pixel sets all four edges. Right and bottom are
  // exclusive; a picture with no ink keeps right and bottom at -1.
  ink.bounds = RECT{picture.width, picture.height, -1, -1};
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.At(x, y) & 0xFFFFFF;
      const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      if (p != (backgroundRgb & 0xFFFFFF)) {
        ink.bounds.left = std::min<LONG>(ink.bounds.left, x);
        ink.bounds.top = std::min<LONG>(ink.bounds.top, y);
        ink.bounds.right = std::max<LONG>(ink.bounds.right, x + 1);
        ink.bounds.bottom = std::max<LONG>(ink.bounds.bottom, y + 1);
        if (!in) ++ink.strayOutside;
      }
      if (in && p == (textRgb & 0xFFFFFF)) ++ink.inside;
    }
  return ink;
}

double MeanBrightness(const halvotest::Picture& picture, const RECT& columns, int top, int bottom,
                      uint32_t backgroundRgb)
{
  double sum = 0;
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = columns.left; x < columns.right; ++x) {
      const uint32_t p = picture.At(x, y) & 0xFFFFFF;
      if (p == (backgroundRgb & 0xFFFFFF)) continue;
      // The three channels are added, not averaged, so a white pixel counts 765.
      sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      ++count;
    }
  return count ? sum / count : 0.0;
}

bool DIBTARGET::Create(int width, int height, uint32_t rgb)
{
  if (!canvas.Create(width, height, 32)) return false;
  RECT all{0, 0, width, height};
  // COLORREF is red in the low byte.
  return canvas.GetDC().FillRect(all, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

halvotest::Picture DIBTARGET::Read()
{
  // GDI may batch drawing calls; without the flush the memory read below could miss the latest
  // ones.
  GdiFlush();
  halvotest::Picture picture;
  DIBSECTION section{};
  if (!GetObjectA(canvas.GetDib(), sizeof section, &section) || !section.dsBm.bmBits) return picture;
  const BITMAP& info = section.dsBm;
  const bool bottomUp = section.dsBmih.biHeight > 0;
  picture.width = info.bmWidth;
  picture.height = info.bmHeight;
  picture.pixels.resize(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  for (int y = 0; y < info.bmHeight; ++y) {
    // In a bottom-up DIB the last row in memory is the top of the picture.
    const int memoryRow = bottomUp ? info.bmHeight - 1 - y : y;
    const unsigned char* row =
        static_cast<const unsigned char*>(info.bmBits) + static_cast<size_t>(memoryRow) * info.bmWidthBytes;
    // Four bytes are copied per pixel, which relies on the 32-bit depth that Create asks for.
    std::memcpy(&picture.pixels[static_cast<size_t>(y) * info.bmWidth], row, static_cast<size_t>(info.bmWidth) * 4);
  }
  return picture;
}

}  // namespace fonttest
