/*
 * Draws one pixel buffer onto another in software, in the manner of a Direct3D texture stage
 * followed by a blend, with m_Color as the diffuse colour. Run checks the buffers, tries the
 * routines for 32-bit pixels and, where those decline, loads the type's preset and enters the
 * pixel loop. The loop fetches destination and source as 8-bit channels, runs the colour and alpha
 * stages, blends and stores. Both ways have to give the same pixels, which is why they share one
 * rounding rule. Initialize must come before the first run, and the buffers and the colour must be
 * set before each.
 */
#include "graphics/gdi/cEffect.h"
#include <d3d9.h>
#include <emmintrin.h>
#include <cstring>
#include "core/cDebugLog.h"
#include "system/cProcessorInfo.h"
#include "graphics/gdi/cPixelFormat.h"

namespace {

// The name the fatal report gives this module.
const char kSourceName[] = "cEffect.cpp";

// One state for every CEFFECT of the process: while this is false, Run and RunGeneric end in the
// fatal report.
bool g_Initialized = false;
bool g_FastRoutines = false;

// round(a x b / 255) for 8-bit a and b: the one product of every path.
inline uint32_t Mul(uint32_t a, uint32_t b)
{
  // 200 x 128 is 25600, plus 128 is 25728; adding 25728 >> 8 = 100 and shifting again gives 100,
  // for an exact 100.39. A factor of 255 gives the other factor back unchanged and 0 gives 0,
  // which ShortCut relies on.
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// The stage and blend settings of the thirteen types.
struct PRESET {
  // D3DTA_TEXTURE selects the source pixel and D3DTA_DIFFUSE the effect's colour. Where the
  // operation is D3DTOP_SELECTARG1, the second argument is not read and stands at 0.
  int colorOp, color1, color2, alphaOp, alpha1, alpha2, sourceBlend, destBlend;
};
// Indexed by the type value, so the rows must keep the order of the TYPE_ constants. The first row
// takes colour and alpha from the source and gives source x alpha + destination x (1 - alpha).
const PRESET kPresets[CEFFECT::TYPE_COUNT] = {
    {D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DBLEND_SRCALPHA,
     D3DBLEND_INVSRCALPHA},
    {D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DBLEND_SRCALPHA,
     D3DBLEND_INVSRCALPHA},
    {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DBLEND_SRCALPHA,
     D3DBLEND_INVSRCALPHA},
    {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DBLEND_SRCALPHA,
     D3DBLEND_INVSRCALPHA},
    {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, D3DBLEND_SRCALPHA,
     D3DBLEND_INVSRCALPHA},
    {D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DBLEND_SRCALPHA,
     D3DBLEND_INVSRCALPHA},
    {D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DBLEND_ONE, D3DBLEND_ZERO},
    {0, 0, 0, 0, 0, 0, 0, 0},  // the OR of source and colour: no stage emulation
    {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, D3DBLEND_ONE, D3DBLEND_ZERO},
};

// The two fills draw from m_Color alone: for them m_Source may be null, and it is ignored when
// set.
bool NeedsSource(int type) { return type != CEFFECT::TYPE_FILL_BLEND && type != CEFFECT::TYPE_FILL; }

// The callers go straight on after this call, so ShowFatalError must not return. The line reported
// is the caller's.
[[noreturn]] void NotInitialised(int line) { ShowFatalError("初期化されていません", kSourceName, line); }

// 24-bit pixels are read and written by byte: each colour channel must be one whole byte.
bool ByteChannels(const CPIXELFORMAT& f)
{
  // Red at shift 16 with mask 0xFF0000 passes; a five-bit channel with mask 0x1F, or a shift of 4,
  // does not.
  for (const CPIXELCHANNEL* c : {&f.red, &f.green, &f.blue})
    if (c->shift > 16 || c->shift % 8 || c->mask != 0xFFu << c->shift) return false;
  return true;
}

// The layout the fast routines know: 32-bit pixels, blue, green, red, alpha (or nothing) by byte.
bool FastLayout(const CPIXELBUFFER* b)
{
  // A missing buffer or format counts as a layout the fast routines do not know.
  const CPIXELFORMAT* f = b ? b->pixelFormat : nullptr;
  return f && b->bitsPerPixel == 32 && f->red.mask == 0xFF0000 && f->green.mask == 0xFF00 && f->blue.mask == 0xFF &&
         (f->alpha.mask == 0xFF000000u || f->alpha.mask == 0);
}

// ---- two-pixel lanes: 64 bits of pixels as eight 16-bit channels (b, g, r, a, b, g, r, a) ----

inline __m128i Load2(const unsigned char* p)
{
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
inline __m128i Lanes(uint64_t pixels)
{
  // Each byte gets a 16-bit lane, which leaves room for products up to 255 x 255. The pixel
  // 0x80FF4020 becomes 0x20, 0x40, 0xFF, 0x80 from the lowest lane up.
  return _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(pixels)), _mm_setzero_si128());
}
inline uint64_t Packed(__m128i lanes)
{
  // The pack holds each lane to 0-255. Both halves of the result carry the same eight bytes, so
  // the low 64 bits are the two pixels.
  return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(lanes, lanes)));
}
inline __m128i MulLanes(__m128i a, __m128i b)
{
  // The same steps as Mul in every lane. The largest sum is 65025 + 128 + 254 = 65407, which still
  // fits 16 unsigned bits; the shifts must be logical ones, or the top bit would be taken for a
  // sign.
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
inline __m128i AlphaLanes(__m128i v)
{
  // Lane 3 is spread over lanes 0 to 3 and lane 7 over lanes 4 to 7, so each pixel's alpha weighs
  // that pixel's own channels.
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
inline uint64_t Read64(const unsigned char* p)
{
  uint64_t v;
  // Copied rather than read through a cast pointer, so the address needs no alignment.
  std::memcpy(&v, p, 8);
  return v;
}
inline uint32_t Read32(const unsigned char* p)
{
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Write64(unsigned char* p, uint64_t v) { std::memcpy(p, &v, 8); }
inline void Write32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Worked out once per FastBlend call, so that the row routines need not look at the pixel formats.
struct LANECONSTANTS {
  __m128i color;             // C in both pixels
  __m128i colorAlpha;        // C's alpha in every lane
  __m128i full;              // 255 in every lane
  uint64_t sourceAlphaFill;  // ORed into source pixels without an alpha channel
  uint64_t colorBits;        // the colour channels of both pixels
  uint64_t alphaOut;         // alpha 255 in the destination's format, both pixels
  uint64_t colorPixels;      // C as two pixels of the layout
};

// The colour stage and the blend of the blending types, on two pixels at once.
template <int TYPE>
inline __m128i BlendLanes(__m128i s, __m128i d, const LANECONSTANTS& k)
{
  __m128i cs, w;
  // cs is the result of the colour stage and w that of the alpha stage, spread over the pixel's
  // lanes. Each case must agree with the type's row in kPresets, or the fast and the generic path
  // would draw different pictures.
  switch (TYPE) {
    case CEFFECT::TYPE_ALPHA:
      cs = s;
      w = AlphaLanes(s);
      break;
    case CEFFECT::TYPE_COLOR_SHAPE:
      cs = k.color;
      w = AlphaLanes(s);
      break;
    case CEFFECT::TYPE_UNIFORM_ALPHA:
      cs = s;
      w = k.colorAlpha;
      break;
    case CEFFECT::TYPE_FILL_BLEND:
      cs = k.color;
      w = k.colorAlpha;
      break;
    case CEFFECT::TYPE_TINT:
      cs = MulLanes(s, k.color);
      w = AlphaLanes(s);
      break;
    case CEFFECT::TYPE_FADE:
      cs = s;
      w = MulLanes(AlphaLanes(s), k.colorAlpha);
      break;
    case CEFFECT::TYPE_TINT_FADE:
      cs = MulLanes(s, k.color);
      w = MulLanes(AlphaLanes(s), k.colorAlpha);
      break;
    case CEFFECT::TYPE_COLOR_SHAPE_FADE:
      cs = k.color;
      w = MulLanes(AlphaLanes(s), k.colorAlpha);
      break;
    case CEFFECT::TYPE_TINT_UNIFORM_ALPHA:
      cs = MulLanes(s, k.color);
      w = k.colorAlpha;
      break;
    default:
      // The saturating subtraction stops at 0, as the subtraction in Operate does: colour 100 less
      // source 150 gives 0 instead of wrapping. The weight comes from s because the alpha lane of
      // cs no longer holds the source's alpha.
      cs = _mm_subs_epu16(k.color, s);
      w = AlphaLanes(s);
      break;  // TYPE_INVERT
  }
  // Source 200 with weight 128 over destination 100 gives 100 + 50 = 150. The products are at most
  // w and 255 - w, so a sum cannot pass 255. The alpha lanes are blended as well, but the caller
  // replaces them with alphaOut.
  return _mm_add_epi16(MulLanes(cs, w), MulLanes(d, _mm_sub_epi16(k.full, w)));
}

// Pairs that need no arithmetic: a fully transparent source keeps the destination, an opaque one
// replaces it. Both give what the arithmetic would.
template <int TYPE>
inline bool ShortCut(uint64_t s, uint64_t d, const LANECONSTANTS& k, uint64_t& out)
{
  // The types left out take their weight from the colour's alpha alone: there a zero source pixel
  // is black to be blended, not a gap.
  const bool keepsOnZero = TYPE == CEFFECT::TYPE_ALPHA || TYPE == CEFFECT::TYPE_COLOR_SHAPE ||
                           TYPE == CEFFECT::TYPE_TINT || TYPE == CEFFECT::TYPE_FADE ||
                           TYPE == CEFFECT::TYPE_TINT_FADE || TYPE == CEFFECT::TYPE_COLOR_SHAPE_FADE ||
                           TYPE == CEFFECT::TYPE_INVERT;
  // Both pixels must be zero in every bit. A transparent pixel with leftover colour bits takes the
  // long way, where a weight of 0 gives the destination back as well.
  if (keepsOnZero && s == 0) {
    out = (d & k.colorBits) | k.alphaOut;
    return true;
  }
  // Only these two types can replace outright. The others change the source colour or let the
  // colour's alpha into the weight, so an opaque source pixel is not yet the result.
  if ((TYPE == CEFFECT::TYPE_ALPHA || TYPE == CEFFECT::TYPE_COLOR_SHAPE) &&
      (s & 0xFF000000FF000000ull) == 0xFF000000FF000000ull) {
    out = ((TYPE == CEFFECT::TYPE_ALPHA ? s : k.colorPixels) & k.colorBits) | k.alphaOut;
    return true;
  }
  return false;
}

// One row of a blending type: pairs, then a single last pixel. Scaled rows gather their source
// pixels through the 16.16 step; unscaled rows read them in order.
template <int TYPE>
void BlendRow(unsigned char* d, const unsigned char* sRow, int w, int32_t xStep, bool scaled, const LANECONSTANTS& k)
{
  // The source position in 16.16, counted from the left end of the row.
  int32_t acc = 0;
  auto next = [&](int x) -> uint32_t {
    // TYPE_FILL_BLEND passes no source row; its lanes do not use the source.
    if (!sRow) return 0;
    if (!scaled) return Read32(sRow + 4 * static_cast<ptrdiff_t>(x));
    const uint32_t v = Read32(sRow + 4 * static_cast<ptrdiff_t>(acc >> 16));
    acc += xStep;
    return v;
  };
  int x = 0;
  for (; x + 1 < w; x += 2, d += 8) {
    // next moves the accumulator on, so the left pixel has to be read first; two separate
    // initialisers fix that order. The left pixel goes into the low half, which is the lower
    // address in memory.
    const uint32_t s0 = next(x), s1 = next(x + 1);
    const uint64_t s = (static_cast<uint64_t>(s0) | static_cast<uint64_t>(s1) << 32) | k.sourceAlphaFill;
    const uint64_t dp = Read64(d);
    uint64_t out;
    if (!ShortCut<TYPE>(s, dp, k, out))
      out = (Packed(BlendLanes<TYPE>(Lanes(s), Lanes(dp), k)) & k.colorBits) | k.alphaOut;
    Write64(d, out);
  }
  // The last pixel of an odd width is read and written as four bytes, so nothing past the end of
  // the row is touched. The mask drops the alpha fill of the second pixel, which does not exist
  // here.
  if (x < w) {
    const uint64_t s = (next(x) | k.sourceAlphaFill) & 0xFFFFFFFFu;
    const uint64_t dp = Read32(d);
    const uint64_t out = Packed(BlendLanes<TYPE>(Lanes(s), Lanes(dp), k));
    Write32(d, static_cast<uint32_t>((out & k.colorBits) | k.alphaOut));
  }
}

typedef void (*BLENDROW)(unsigned char*, const unsigned char*, int, int32_t, bool, const LANECONSTANTS&);
// Indexed by type, each entry being the instance for its own number. Copy, OR and the plain fill
// have no entry: RunFast must send them elsewhere before FastBlend.
const BLENDROW kBlendRows[] = {
    BlendRow<0>, BlendRow<1>, BlendRow<2>, BlendRow<3>, BlendRow<4>,
    BlendRow<5>, BlendRow<6>, BlendRow<7>, BlendRow<8>, BlendRow<9>,
};

// Source pixels per destination pixel in 16.16, cut off towards zero. 100 pixels drawn over 300
// give 21845, and the last column reads 299 x 21845 >> 16 = 99; rounding up could run past the
// source. dest must not be 0, which is why Run and RunGeneric return early for an empty area.
int32_t Step(int source, int dest) { return static_cast<int32_t>(65536.0 * source / dest); }

}  // namespace

// ---- process-wide ----

void CEFFECT::Initialize()
{
  // Only the first call asks the processor. A later call leaves a choice made through
  // SetFastRoutines alone, but one made before the first call is overwritten.
  if (!g_Initialized) {
    // Only the MMX bit matters here: the clock rate would cost half a second of start-up.
    CPROCESSORINFO processor;
    processor.IdentifyFeatures();
    g_FastRoutines = processor.mmx != 0;
  }
  g_Initialized = true;
}

bool CEFFECT::IsInitialized() { return g_Initialized; }
void CEFFECT::SetFastRoutines(bool enabled) { g_FastRoutines = enabled; }
bool CEFFECT::HasFastRoutines() { return g_FastRoutines; }

CEFFECT::CEFFECT()
{
  // A record of plain values: zeroed whole, as the generic loop expects of unset settings.
  m_XAccumulator = m_YAccumulator = m_XStep = m_YStep = 0;
  m_ScaledX = m_ScaledY = false;
  m_ColorArg1 = m_ColorArg2 = m_ColorResult = m_AlphaArg1 = m_AlphaArg2 = m_AlphaResult = PIXEL{0, 0, 0, 0};
  m_DestPixel = m_SourcePixel = m_DestTerm = m_SourceTerm = m_Written = PIXEL{0, 0, 0, 0};
  m_SourceBlend = m_DestBlend = m_ColorSelect1 = m_ColorSelect2 = m_AlphaSelect1 = m_AlphaSelect2 = 0;
  m_ColorOp = m_AlphaOp = 0;
  // No type has this value, so RunGeneric returns false until a type has been set.
  m_Type = -1;
  m_FetchDest = m_FetchSource = false;
  m_Dest = m_Source = nullptr;
  m_Color = 0;
}

// The buffers are not freed: the effect only points at them.
CEFFECT::~CEFFECT() { m_Dest = m_Source = nullptr; }

// ---- checks shared by both paths ----

bool CEFFECT::Check(int type, int& w, int& h, int& sw, int& sh) const
{
  if (type < 0 || type >= TYPE_COUNT) return false;
  if (!m_Dest || !m_Dest->pixelFormat) return false;
  w = m_Dest->GetAreaWidth();
  h = m_Dest->GetAreaHeight();
  // A width or height of 0 passes here, and the callers then report success without drawing. The
  // source below must have at least one pixel, because each destination pixel reads one.
  if (w < 0 || h < 0 || !m_Dest->FitsArea(w, h)) return false;
  // Types without a source take the destination's size, which makes both steps exactly 1.0.
  sw = w;
  sh = h;
  const bool needsSource = NeedsSource(type);
  if (needsSource) {
    if (!m_Source || !m_Source->pixelFormat) return false;
    sw = m_Source->GetAreaWidth();
    sh = m_Source->GetAreaHeight();
    if (sw <= 0 || sh <= 0 || !m_Source->FitsArea(sw, sh)) return false;
  }
  const int db = m_Dest->bitsPerPixel;
  // Reading m_Source is possible here because TYPE_COPY needs a source, and the test above has
  // already returned if there is none.
  const bool plainCopy8 = type == TYPE_COPY && db == 8 && m_Source->bitsPerPixel == 8;
  if (db != 16 && db != 24 && db != 32 && !plainCopy8) return false;
  if (db == 24 && !ByteChannels(*m_Dest->pixelFormat)) return false;
  if (needsSource) {
    const int sb = m_Source->bitsPerPixel;
    if (sb != 8 && sb != 16 && sb != 24 && sb != 32) return false;
    // A palettised source needs its colour table to become colours. The copy from 8 to 8 bits
    // moves bare indices and does without.
    if (sb == 8 && !plainCopy8 && !m_Source->palette) return false;
    if (sb == 24 && !ByteChannels(*m_Source->pixelFormat)) return false;
  }
  return true;
}

bool CEFFECT::Run(int type)
{
  if (!g_Initialized) NotInitialised(__LINE__);
  int w, h, sw, sh;
  if (!Check(type, w, h, sw, sh)) return false;
  if (w == 0 || h == 0) return true;
  // RunFast gives false only before it has written a pixel, so the loop starts from an untouched
  // destination. A run that ends here leaves m_Type and the stage settings as they were.
  if (g_FastRoutines && RunFast(type, w, h, sw, sh)) return true;
  SetPreset(type);
  return Loop(w, h, sw, sh);
}

bool CEFFECT::SetPreset(int type)
{
  // Stored before the range test: after an unknown type the old stage settings remain, but
  // RunGeneric refuses to run with them.
  m_Type = type;
  if (type < 0 || type >= TYPE_COUNT) return false;
  const PRESET& p = kPresets[type];
  m_ColorOp = p.colorOp;
  m_ColorSelect1 = p.color1;
  m_ColorSelect2 = p.color2;
  m_AlphaOp = p.alphaOp;
  m_AlphaSelect1 = p.alpha1;
  m_AlphaSelect2 = p.alpha2;
  m_SourceBlend = p.sourceBlend;
  m_DestBlend = p.destBlend;
  return true;
}

bool CEFFECT::RunGeneric()
{
  if (!g_Initialized) NotInitialised(__LINE__);
  int w, h, sw, sh;
  // No preset is loaded here, so a stage or blend setting changed after SetPreset takes effect.
  if (!Check(m_Type, w, h, sw, sh)) return false;
  if (w == 0 || h == 0) return true;
  return Loop(w, h, sw, sh);
}

// ---- the generic loop ----

bool CEFFECT::Fetch(const CPIXELBUFFER& buffer, const unsigned char* at, PIXEL& out) const
{
  const CPIXELFORMAT& f = *buffer.pixelFormat;
  uint32_t v = 0;
  switch (buffer.bitsPerPixel) {
    case 8: {
      const unsigned index = *at;
      if (index < static_cast<unsigned>(buffer.paletteCount)) {
        const RGBQUAD& e = buffer.palette[index];
        out = PIXEL{e.rgbBlue, e.rgbGreen, e.rgbRed, 255};
      } else {
        out = PIXEL{0, 0, 0, 255};  // an index past the colour table names black
      }
      return true;
    }
    case 16: v = static_cast<uint32_t>(at[0] | at[1] << 8); break;
    // zeroLowBytes serves as the channel's byte offset in the pixel. That holds only because Check
    // lets through just those 24-bit formats whose colour channels are whole bytes.
    case 24: out = PIXEL{at[f.blue.zeroLowBytes], at[f.green.zeroLowBytes], at[f.red.zeroLowBytes], 255}; return true;
    case 32: v = Read32(at); break;
    default: return false;
  }
  // A format without alpha reads as opaque, the same value the fast routines OR in through
  // sourceAlphaFill.
  out = PIXEL{f.blue.To8(v), f.green.To8(v), f.red.To8(v), f.alpha.IsEmpty() ? 255u : f.alpha.To8(v)};
  return true;
}

void CEFFECT::Store(unsigned char* at, const PIXEL& p) const
{
  const CPIXELFORMAT& f = *m_Dest->pixelFormat;
  // The packed value serves the 16-bit and 32-bit cases. The 24-bit case places its three bytes
  // itself, and the alpha is dropped.
  const uint32_t v = f.red.From8(p.r) | f.green.From8(p.g) | f.blue.From8(p.b) | f.alpha.From8(p.a);
  switch (m_Dest->bitsPerPixel) {
    case 16:
      at[0] = static_cast<unsigned char>(v);
      at[1] = static_cast<unsigned char>(v >> 8);
      break;
    case 24:
      at[f.blue.zeroLowBytes] = static_cast<unsigned char>(p.b);
      at[f.green.zeroLowBytes] = static_cast<unsigned char>(p.g);
      at[f.red.zeroLowBytes] = static_cast<unsigned char>(p.r);
      break;
    case 32: Write32(at, v); break;
    default: break;
  }
}

namespace {

CEFFECT::PIXEL ColorPixel(uint32_t argb)
{
  // PIXEL runs blue, green, red, alpha, the reverse of how the colour is written: 0x80FF4020 gives
  // 0x20, 0x40, 0xFF, 0x80.
  return CEFFECT::PIXEL{argb & 0xFF, argb >> 8 & 0xFF, argb >> 16 & 0xFF, argb >> 24};
}

CEFFECT::PIXEL Operate(int op, const CEFFECT::PIXEL& a, const CEFFECT::PIXEL& b)
{
  // Both stages compute all four channels; Blend then takes the colour from one result and the
  // alpha from the other. An operation not listed, such as the 0 of an unset setting, gives
  // transparent black.
  switch (op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return CEFFECT::PIXEL{Mul(a.b, b.b), Mul(a.g, b.g), Mul(a.r, b.r), Mul(a.a, b.a)};
    case D3DTOP_ADD:
      return CEFFECT::PIXEL{std::min(255u, a.b + b.b), std::min(255u, a.g + b.g), std::min(255u, a.r + b.r),
                            std::min(255u, a.a + b.a)};
    case D3DTOP_SUBTRACT: {
      auto sub = [](uint32_t x, uint32_t y) { return x > y ? x - y : 0u; };
      return CEFFECT::PIXEL{sub(a.b, b.b), sub(a.g, b.g), sub(a.r, b.r), sub(a.a, b.a)};
    }
    default: return CEFFECT::PIXEL{0, 0, 0, 0};
  }
}

}  // namespace

void CEFFECT::ColorStage()
{
  RunStage(m_ColorOp, m_ColorSelect1, m_ColorSelect2, m_ColorArg1, m_ColorArg2, m_ColorResult);
}

void CEFFECT::AlphaStage()
{
  RunStage(m_AlphaOp, m_AlphaSelect1, m_AlphaSelect2, m_AlphaArg1, m_AlphaArg2, m_AlphaResult);
}

// One texture stage: the arguments its operation reads (the colour or the source pixel), then
// the operation.
void CEFFECT::RunStage(int op, int select1, int select2, PIXEL& arg1, PIXEL& arg2, PIXEL& result) const
{
  const PIXEL c = ColorPixel(m_Color);
  // Any selector other than D3DTA_TEXTURE means the effect's colour.
  auto argument = [&](int select) { return select == D3DTA_TEXTURE ? m_SourcePixel : c; };
  // An argument the operation does not read is skipped and keeps its value from before.
  if (op != D3DTOP_SELECTARG2) arg1 = argument(select1);
  if (op != D3DTOP_SELECTARG1) arg2 = argument(select2);
  result = Operate(op, arg1, arg2);
}

uint32_t CEFFECT::Factor(int blend, int channel) const
{
  // Channels are reached by index from b: 0 is blue, 1 green, 2 red. PIXEL must therefore keep its
  // members in this order and without gaps; Blend depends on the same layout.
  const uint32_t* cs = &m_ColorResult.b;
  const uint32_t* d = &m_DestPixel.b;
  switch (blend) {
    // 255 stands for 1.0, since Mul by 255 changes nothing.
    case D3DBLEND_ONE: return 255;
    case D3DBLEND_SRCALPHA: return m_AlphaResult.a;
    case D3DBLEND_INVSRCALPHA: return 255 - m_AlphaResult.a;
    case D3DBLEND_SRCCOLOR: return cs[channel];
    case D3DBLEND_INVSRCCOLOR: return 255 - cs[channel];
    case D3DBLEND_DESTCOLOR: return d[channel];
    case D3DBLEND_INVDESTCOLOR: return 255 - d[channel];
    default: return 0;  // D3DBLEND_ZERO and the unset setting
  }
}

void CEFFECT::Blend()
{
  uint32_t* dt = &m_DestTerm.b;
  uint32_t* st = &m_SourceTerm.b;
  uint32_t* out = &m_Written.b;
  const uint32_t* d = &m_DestPixel.b;
  const uint32_t* cs = &m_ColorResult.b;
  for (int c = 0; c < 3; ++c) {
    dt[c] = Mul(d[c], Factor(m_DestBlend, c));
    st[c] = Mul(cs[c], Factor(m_SourceBlend, c));
    // The clamp matters for settings such as ONE with ONE, where 200 + 100 is held at 255. With
    // the source alpha and its inverse the sum stays in range.
    out[c] = std::min(255u, dt[c] + st[c]);
  }
  // Only a plain replacement, as in the copy and fill presets, carries the alpha stage's result
  // through. A blended pixel is stored opaque, which alphaOut does in the fast routines.
  const bool replaces = m_SourceBlend == D3DBLEND_ONE && m_DestBlend == D3DBLEND_ZERO;
  m_Written.a = replaces ? m_AlphaResult.a : 255;
}

bool CEFFECT::Loop(int w, int h, int sw, int sh)
{
  const bool needsSource = NeedsSource(m_Type);
  const CPIXELBUFFER* source = needsSource ? m_Source : nullptr;
  if (source && source->bitsPerPixel == 8 && m_Dest->bitsPerPixel == 8) {
    // Palettised to palettised: the indices are copied (the copy is the only type allowed here).
    for (int y = 0; y < h; ++y) {
      // Multiplying by the step picks the same row as adding it up y times; the product is taken
      // in 64 bits so that it cannot overflow.
      const int sy = static_cast<int>(static_cast<long long>(y) * Step(sh, h) >> 16);
      unsigned char* d = m_Dest->row + static_cast<ptrdiff_t>(y) * m_Dest->GetSignedPitch();
      const unsigned char* s = source->row + static_cast<ptrdiff_t>(sy) * source->GetSignedPitch();
      const int32_t step = Step(sw, w);
      for (int x = 0; x < w; ++x) d[x] = s[static_cast<long long>(x) * step >> 16];
    }
    return true;
  }
  m_XAccumulator = m_YAccumulator = 0;
  m_XStep = Step(sw, w);
  m_YStep = Step(sh, h);
  // 65536 is 1.0 in 16.16. Without scaling the source pointer simply moves on by one pixel or one
  // row.
  m_ScaledX = m_XStep != 65536;
  m_ScaledY = m_YStep != 65536;
  m_FetchDest = m_FetchSource = true;
  const int destBytes = m_Dest->GetBytesPerPixel();
  const int sourceBytes = source ? source->GetBytesPerPixel() : 0;
  unsigned char* destRow = m_Dest->row;
  const unsigned char* sourceFirst = source ? source->row : nullptr;
  const unsigned char* sourceRow = sourceFirst;
  const PIXEL color = ColorPixel(m_Color);
  for (int y = 0; y < h; ++y) {
    unsigned char* d = destRow;
    const unsigned char* s = sourceRow;
    m_XAccumulator = 0;
    for (int x = 0; x < w; ++x) {
      if (m_FetchDest) Fetch(*m_Dest, d, m_DestPixel);
      if (m_FetchSource && source) Fetch(*source, s, m_SourcePixel);
      // The OR skips the stages and the blend. Two 8-bit channels ORed stay within 255, so no
      // clamp is needed, and the alpha is ORed like the colours.
      if (m_Type == TYPE_OR) {
        m_Written = PIXEL{m_SourcePixel.b | color.b, m_SourcePixel.g | color.g, m_SourcePixel.r | color.r,
                          m_SourcePixel.a | color.a};
      } else {
        ColorStage();
        AlphaStage();
        Blend();
      }
      Store(d, m_Written);
      d += destBytes;
      if (source) {
        if (!m_ScaledX) {
          s += sourceBytes;
        } else {
          // The address is worked out from the start of the row each time, so the fraction is not
          // lost: a step of 98304, or 1.5, reads columns 0, 1, 3, 4.
          m_XAccumulator += m_XStep;
          s = sourceRow + static_cast<ptrdiff_t>(m_XAccumulator >> 16) * sourceBytes;
        }
      }
    }
    destRow += m_Dest->GetSignedPitch();
    if (source) {
      if (!m_ScaledY) {
        sourceRow += source->GetSignedPitch();
      } else {
        // Rows are chosen in the same way, from the first row. The signed pitch lets a buffer run
        // upwards in memory.
        m_YAccumulator += m_YStep;
        sourceRow = sourceFirst + static_cast<ptrdiff_t>(m_YAccumulator >> 16) * source->GetSignedPitch();
      }
    }
  }
  return true;
}

// ---- fast routines: 32-bit pixels ----

bool CEFFECT::RunFast(int type, int w, int h, int sw, int sh)
{
  const bool sameSize = sw == w && sh == h;
  const bool destFast = FastLayout(m_Dest);
  // The plain fill takes any 32-bit layout, because FastFill packs the colour through the format's
  // own channels. The routines below rely on the fixed byte order.
  if (type == TYPE_FILL) return m_Dest->bitsPerPixel == 32 && FastFill(w, h);
  if (type == TYPE_FILL_BLEND) return destFast && FastBlend(type, w, h, sw, sh);
  if (!destFast || !FastLayout(m_Source)) return false;
  if (type == TYPE_COPY) return FastCopy(w, h, sw, sh);
  // Of the blending types with a source, only TYPE_UNIFORM_ALPHA is scaled here; the others and
  // the OR go to the generic loop when the sizes differ. The copy above does its own scaling.
  if (!sameSize) return type == TYPE_UNIFORM_ALPHA && FastBlend(type, w, h, sw, sh);
  if (type == TYPE_OR) return FastOr(w, h);
  return FastBlend(type, w, h, sw, sh);
}

bool CEFFECT::FastBlend(int type, int w, int h, int sw, int sh)
{
  LANECONSTANTS k;
  const PIXEL c = ColorPixel(m_Color);
  // _mm_set_epi16 takes the highest lane first, so blue ends up in lanes 0 and 4, where Lanes puts
  // it.
  k.color =
      _mm_set_epi16(short(c.a), short(c.r), short(c.g), short(c.b), short(c.a), short(c.r), short(c.g), short(c.b));
  k.colorAlpha = _mm_set1_epi16(static_cast<short>(c.a));
  k.full = _mm_set1_epi16(255);
  const bool hasSource = NeedsSource(type);
  // The top byte of a source without alpha may hold anything; ORing in 0xFF makes the pixel opaque
  // whatever is there.
  k.sourceAlphaFill = hasSource && m_Source->pixelFormat->alpha.IsEmpty() ? 0xFF000000FF000000ull : 0;
  k.colorBits = 0x00FFFFFF00FFFFFFull;
  const uint64_t alpha = m_Dest->pixelFormat->alpha.From8(255);
  k.alphaOut = alpha | alpha << 32;
  const uint64_t cp = m_Color & 0x00FFFFFFu;
  k.colorPixels = cp | cp << 32;
  const int32_t xStep = Step(sw, w), yStep = Step(sh, h);
  const bool scaled = xStep != 65536;
  unsigned char* d = m_Dest->row;
  int32_t yAcc = 0;
  for (int y = 0; y < h; ++y, d += m_Dest->GetSignedPitch()) {
    const unsigned char* s = nullptr;
    if (hasSource) {
      // The row is picked through the accumulator even without scaling: a step of 65536 then just
      // counts 0, 1, 2.
      s = m_Source->row + static_cast<ptrdiff_t>(yAcc >> 16) * m_Source->GetSignedPitch();
      yAcc += yStep;
    }
    kBlendRows[type](d, s, w, xStep, scaled, k);
  }
  return true;
}

bool CEFFECT::FastCopy(int w, int h, int sw, int sh)
{
  const CPIXELFORMAT& df = *m_Dest->pixelFormat;
  const CPIXELFORMAT& sf = *m_Source->pixelFormat;
  const bool sourceAlpha = !sf.alpha.IsEmpty();
  // With alpha in both formats the pixels are alike bit for bit, and an unscaled row is one
  // memcpy. Otherwise the alpha byte has to be made anew: 0x00123456 from a source without alpha
  // becomes 0xFF123456 in a destination that has one.
  const bool identical = sourceAlpha && !df.alpha.IsEmpty();
  const int32_t xStep = Step(sw, w), yStep = Step(sh, h);
  const bool scaled = xStep != 65536;
  unsigned char* d = m_Dest->row;
  int32_t yAcc = 0;
  for (int y = 0; y < h; ++y, d += m_Dest->GetSignedPitch()) {
    const unsigned char* s = m_Source->row + static_cast<ptrdiff_t>(yAcc >> 16) * m_Source->GetSignedPitch();
    yAcc += yStep;
    if (identical && !scaled) {
      std::memcpy(d, s, 4 * static_cast<size_t>(w));
      continue;
    }
    int32_t xAcc = 0;
    for (int x = 0; x < w; ++x) {
      const uint32_t v = Read32(s + 4 * static_cast<ptrdiff_t>(scaled ? xAcc >> 16 : x));
      xAcc += xStep;
      Write32(d + 4 * static_cast<ptrdiff_t>(x), (v & 0x00FFFFFFu) | df.alpha.From8(sourceAlpha ? v >> 24 : 255));
    }
  }
  return true;
}

bool CEFFECT::FastFill(int w, int h)
{
  const PIXEL c = ColorPixel(m_Color);
  const CPIXELFORMAT& f = *m_Dest->pixelFormat;
  // The colour is packed once, and the rows only store it, two pixels at a time with a single one
  // left over at an odd width.
  const uint32_t v = f.red.From8(c.r) | f.green.From8(c.g) | f.blue.From8(c.b) | f.alpha.From8(c.a);
  const uint64_t pair = static_cast<uint64_t>(v) | static_cast<uint64_t>(v) << 32;
  unsigned char* d = m_Dest->row;
  for (int y = 0; y < h; ++y, d += m_Dest->GetSignedPitch()) {
    int x = 0;
    for (; x + 1 < w; x += 2) Write64(d + 4 * static_cast<ptrdiff_t>(x), pair);
    if (x < w) Write32(d + 4 * static_cast<ptrdiff_t>(x), v);
  }
  return true;
}

bool CEFFECT::FastOr(int w, int h)
{
  const CPIXELFORMAT& df = *m_Dest->pixelFormat;
  // A source without alpha counts as opaque, as in Fetch. With it, source 0x00102030 and colour
  // 0x000F0000 give 0xFF1F2030.
  const uint32_t fill = m_Source->pixelFormat->alpha.IsEmpty() ? 0xFF000000u : 0;
  const uint32_t bits = m_Color | fill;
  // Bits outside the destination's mask are written as zero.
  const uint32_t keep = df.allMask;
  unsigned char* d = m_Dest->row;
  const unsigned char* s = m_Source->row;
  for (int y = 0; y < h; ++y, d += m_Dest->GetSignedPitch(), s += m_Source->GetSignedPitch()) {
    for (int x = 0; x < w; ++x) {
      Write32(d + 4 * static_cast<ptrdiff_t>(x), (Read32(s + 4 * static_cast<ptrdiff_t>(x)) | bits) & keep);
    }
  }
  return true;
}
