// The element of a font variable. The font commands add its three sprite fonts; the variable layer
// needs its life, its reset and its copy.
#pragma once
#include <cstdint>

struct FONT {
  int32_t charSpacing;
  int32_t lineSpacing;
  int32_t shadowX;
  int32_t shadowY;
  int32_t shadow;
  int32_t smoothing;
  int32_t vertical;
  int32_t rightToLeft;
  int32_t centred;
  int32_t gradient;       // not changed by Reset
  int32_t outline;        // not changed by Reset
  uint32_t shadowColour;  // ARGB, alpha in the top byte
  uint32_t textColour;

  // Both colours opaque white, every other field 0.
  FONT();
  // Spacing 0, shadow offsets 2 and 2, smoothing on, the other flags off (gradient and outline
  // stay), shadow colour opaque black, text colour opaque white.
  void Reset();
  void CopyFrom(const FONT& other);
};
