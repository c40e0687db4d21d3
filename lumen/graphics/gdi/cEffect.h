// The software blending effects: one destination pixel block, an optional source block, an ARGB
// colour and one of thirteen types, the same thirteen blend presets the Direct3D sprites use. The
// generic loop emulates one texture stage (colour and alpha operation over the source pixel and
// the colour) and the frame-buffer blend; the common 32-bit cases run fast routines two pixels at
// a time. Both give the same pixel for the same inputs.
//
// Arithmetic: a product of two 8-bit values is round(a x b / 255), computed as
//   t = a x b + 128, (t + (t >> 8)) >> 8
// on every path, so 255 is exactly one and 0 exactly zero (an opaque pixel draws as itself).
// Written alpha: the blending types write 255; the replacing types (10 copy, 12 fill) write the
// alpha of what they write (the source's, the colour's); type 11 the source's ORed with the
// colour's. A pixel format without an alpha channel reads as alpha 255.
#pragma once
#include <cstdint>
#include "graphics/cPixelBuffer.h"

class CEFFECT {
public:
  enum {
    TYPE_ALPHA = 0,               // S over D by S's alpha
    TYPE_COLOR_SHAPE = 1,         // C in the shape of S's alpha
    TYPE_UNIFORM_ALPHA = 2,       // S at C's alpha
    TYPE_FILL_BLEND = 3,          // C at C's alpha, no source
    TYPE_TINT = 4,                // S x C by S's alpha
    TYPE_FADE = 5,                // S by S's alpha x C's alpha
    TYPE_TINT_FADE = 6,           // S x C by S's alpha x C's alpha
    TYPE_COLOR_SHAPE_FADE = 7,    // C by S's alpha x C's alpha
    TYPE_TINT_UNIFORM_ALPHA = 8,  // S x C at C's alpha
    TYPE_INVERT = 9,              // C - S by S's alpha
    TYPE_COPY = 10,               // S replaces D
    TYPE_OR = 11,                 // S with C's bits set
    TYPE_FILL = 12,               // C replaces D, no source
    TYPE_COUNT = 13,
  };

  CEFFECT();
  ~CEFFECT();
  CEFFECT(const CEFFECT&) = delete;
  CEFFECT& operator=(const CEFFECT&) = delete;

  // Once per process before any drawing: finds out whether the fast routines may run.
  static void Initialize();
  static bool IsInitialized();
  // Whether the fast routines run (they do when the processor has MMX); tests turn them off to
  // compare with the generic loop.
  static void SetFastRoutines(bool enabled);
  static bool HasFastRoutines();

  void SetBuffers(CPIXELBUFFER* destination, CPIXELBUFFER* source)
  {
    m_Dest = destination;
    m_Source = source;
  }
  void SetDestination(CPIXELBUFFER* destination) { m_Dest = destination; }
  void SetSource(CPIXELBUFFER* source) { m_Source = source; }
  void SetColor(uint32_t argb) { m_Color = argb; }

  // Draws the destination's locked area from the source's (stretched to it, nearest pixel). False,
  // drawing nothing, for a type outside 0-12, a missing buffer, an area outside its block, a source
  // area of size 0 or below, or pixels it cannot convert; an empty destination area draws nothing
  // and succeeds.
  bool Run(int type);
  // The generic path on its own: the type's stage and blend settings, then the loop.
  bool SetPreset(int type);
  bool RunGeneric();

  // One pixel of the generic loop, channels in 0-255.
  struct PIXEL {
    uint32_t b, g, r, a;
  };

private:
  bool Check(int type, int& w, int& h, int& sw, int& sh) const;
  bool Loop(int w, int h, int sw, int sh);
  bool RunFast(int type, int w, int h, int sw, int sh);
  bool FastBlend(int type, int w, int h, int sw, int sh);
  bool FastCopy(int w, int h, int sw, int sh);
  bool FastFill(int w, int h);
  bool FastOr(int w, int h);
  // Generic steps.
  bool Fetch(const CPIXELBUFFER& buffer, const unsigned char* at, PIXEL& out) const;
  void Store(unsigned char* at, const PIXEL& p) const;
  void ColorStage();
  void AlphaStage();
  void RunStage(int op, int select1, int select2, PIXEL& arg1, PIXEL& arg2, PIXEL& result) const;
  void Blend();
  uint32_t Factor(int blend, int channel) const;

  int32_t m_XAccumulator, m_YAccumulator, m_XStep, m_YStep;
  bool m_ScaledX, m_ScaledY;
  PIXEL m_ColorArg1, m_ColorArg2, m_ColorResult;
  PIXEL m_AlphaArg1, m_AlphaArg2, m_AlphaResult;
  PIXEL m_DestPixel, m_SourcePixel;
  PIXEL m_DestTerm, m_SourceTerm;
  PIXEL m_Written;
  // Direct3D values: D3DBLEND, D3DTA and D3DTOP.
  int32_t m_SourceBlend, m_DestBlend, m_ColorSelect1, m_ColorSelect2, m_AlphaSelect1, m_AlphaSelect2;
  int32_t m_ColorOp, m_AlphaOp;
  int32_t m_Type;
  bool m_FetchDest, m_FetchSource;
  CPIXELBUFFER* m_Dest;
  CPIXELBUFFER* m_Source;
  uint32_t m_Color;
};
