#include "elements/Font.h"

FONT::FONT()
  : charSpacing(0), lineSpacing(0), shadowX(0), shadowY(0), shadow(0), smoothing(0), vertical(0),
    rightToLeft(0), centred(0), gradient(0), outline(0), shadowColour(0xFFFFFFFFu),
    textColour(0xFFFFFFFFu)
{
}

void FONT::Reset()
{
  charSpacing = 0;
  lineSpacing = 0;
  shadowX = 2;
  shadowY = 2;
  shadow = 0;
  smoothing = 1;
  vertical = 0;
  rightToLeft = 0;
  centred = 0;
  shadowColour = 0xFF000000u;
  textColour = 0xFFFFFFFFu;
}

void FONT::CopyFrom(const FONT& other)
{
  *this = other;
}
