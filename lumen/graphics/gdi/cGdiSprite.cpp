/*
 * Works out where a sprite's pixels land in the display's draw target and which pixels they come
 * from, then has an effect move them. Draw picks one of three helpers to get a destination and a
 * source rectangle, cut to the target's size, and passes them to Blit, which locks the areas and
 * runs the effect. The image copies call Blit on the source sprite, with the receiving sprite as
 * target. Clipping comes before locking because a lock refuses an area that leaves its picture.
 */
#include "graphics/gdi/cGdiSprite.h"
#include <cstdint>
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cGdiGraphics.h"

namespace {

// Clips a to bounds and moves the edges of b, drawn 1:1 with a, by what was cut from a.
void ClipPair(CRECT& a, CRECT& b, const CRECT& bounds)
{
  const CRECT clipped = a.Intersect(bounds);
  // The cuts are measured against the old a, so a may only be overwritten afterwards. With a from
  // -10 to 40 and bounds from 0 to 640, the left edge of b moves by 10 and its right edge stays.
  b.AddEdges(clipped.left - a.left, clipped.top - a.top, clipped.right - a.right, clipped.bottom - a.bottom);
  a = clipped;
}

// A cut of dest converted to source pixels by the ratio of the two sizes.
LONG Convert(LONG cut, int sourceSize, int destSize)
{
  // The product is formed in 64 bits so that it cannot overflow a 32-bit LONG, and the division
  // drops the fraction. A cut of 50 with a source of 100 and a dest of 200 gives 25.
  return static_cast<LONG>(static_cast<int64_t>(cut) * sourceSize / destSize);
}

// The bitmap lock takes an all-zero rectangle for the whole picture: a rectangle that clipping
// emptied must lock nothing instead.
bool LockArea(CBITMAP& bitmap, const CRECT& area) { return area.IsValid() && bitmap.Lock(area); }

}  // namespace

// Reset leaves the effect type alone, so it gets its first value here.
CGDISPRITE::CGDISPRITE()
  : m_Owner(nullptr),
    m_EffectType(CEFFECT::TYPE_ALPHA),
    m_Position{0, 0},
    m_ScaleX(1.0f),
    m_ScaleY(1.0f),
    m_Centre{0, 0}
{
}

CGDISPRITE::~CGDISPRITE() { Reset(); }

void CGDISPRITE::Reset()
{
  // The owner is dropped, not deleted; from here on IsEmpty is true and Draw returns false.
  m_Owner = nullptr;
  m_Position = POINT{0, 0};
  m_DrawRect.Set(0, 0, 0, 0);
  m_ScaleX = m_ScaleY = 1.0f;
  m_Centre = POINT{0, 0};
  m_SourceRect.Set(0, 0, 0, 0);
  m_FileName = "";
  m_ArchiveName = "";
  m_Animation.Clear();
  m_Canvas.Release();
}

void CGDISPRITE::TakeRect(const CRECT& rect)
{
  m_DrawRect.Set(0, 0, rect.Width(), rect.Height());
  // The centre is relative to the draw rectangle, not to the sheet: a rectangle from (32, 0) to
  // (64, 48) gives the centre (16, 24).
  m_Centre = POINT{rect.Width() >> 1, rect.Height() >> 1};
  m_SourceRect = rect;
}

void CGDISPRITE::ResetSoftSpriteSize()
{
  const CRECT whole = GetSoftSpriteFullRect();
  // The source rectangle is left as it is, so a smaller one is stretched to the whole picture's
  // size by the next unscaled draw.
  m_DrawRect = whole;
  m_Centre = POINT{whole.right >> 1, whole.bottom >> 1};
}

void CGDISPRITE::SetSoftSpriteSourceRect(int left, int top, int right, int bottom)
{
  CRECT rect(left, top, right, bottom);
  if (rect.IsEqual(0, 0, 0, 0)) rect = GetSoftSpriteFullRect();
  TakeRect(rect);
}

void CGDISPRITE::SetSoftSpriteScale(float x, float y)
{
  m_ScaleX = x;
  m_ScaleY = y;
}

// ---- drawing ----

bool CGDISPRITE::ChooseAsSet(int targetWidth, int targetHeight, CRECT& dest, CRECT& src) const
{
  dest = m_DrawRect;
  dest.Offset(m_Position);
  src = m_SourceRect;
  // This test stands before the conversion because Convert divides by the width and height of
  // dest.
  if (!dest.IsValid()) return false;
  const CRECT clipped = dest.Intersect(CRECT(0, 0, targetWidth, targetHeight));
  if (!clipped.IsEqual(dest)) {
    // The sizes are taken before any edge of src moves, so that all four cuts use the same ratio.
    const int sw = src.Width(), sh = src.Height(), dw = dest.Width(), dh = dest.Height();
    src.left += Convert(clipped.left - dest.left, sw, dw);
    src.top += Convert(clipped.top - dest.top, sh, dh);
    src.right -= Convert(dest.right - clipped.right, sw, dw);
    src.bottom -= Convert(dest.bottom - clipped.bottom, sh, dh);
  }
  // A sprite wholly outside the target still gets true here; LockArea turns the emptied rectangle
  // down in Blit.
  dest = clipped;
  return true;
}

bool CGDISPRITE::ChooseScaled(int targetWidth, int targetHeight, CRECT& dest, CRECT& src) const
{
  // Nothing to draw at a scale of 0 or below (nor NaN); the clipping below divides by the scale.
  if (!(m_ScaleX > 0.0f) || !(m_ScaleY > 0.0f)) return false;
  dest = m_DrawRect;
  // Scaling comes before the offset because the centre is given in the sprite's own coordinates.
  dest.ScaleAbout(m_ScaleX, m_ScaleY, m_Centre);
  dest.Offset(m_Position);
  src = m_SourceRect;
  // A cut in target pixels is divided by the scale to get source pixels: at scale 2, a dest.left
  // of -16 moves src.left by 8. The four cuts need the unclipped edges, so dest is intersected
  // after them.
  if (dest.left < 0) src.left += static_cast<LONG>(-dest.left / m_ScaleX);
  if (dest.top < 0) src.top += static_cast<LONG>(-dest.top / m_ScaleY);
  if (dest.right > targetWidth) src.right -= static_cast<LONG>((dest.right - targetWidth) / m_ScaleX);
  if (dest.bottom > targetHeight) src.bottom -= static_cast<LONG>((dest.bottom - targetHeight) / m_ScaleY);
  dest = dest.Intersect(CRECT(0, 0, targetWidth, targetHeight));
  return true;
}

bool CGDISPRITE::ChooseFrame(int frame, uint32_t flags, int targetWidth, int targetHeight, CRECT& dest, CRECT& src)
{
  // When the animation runs by time, the frame argument is ignored.
  if (flags & CSPRITEENUMS::ADVANCE_BY_TIME) m_Animation.AdvanceByTime();
  else m_Animation.currentFrame.Set(frame);
  ANIMEBLTINFO blt;
  if (!m_Animation.bltInfoProperty.Get(&blt, -1)) return false;
  src = blt.sheet;
  // The size comes from the frame's cell, so the draw rectangle, the scale and the centre have no
  // effect on this kind of draw.
  dest.Set(0, 0, src.Width(), src.Height());
  dest.Offset(m_Position);
  if (flags & CSPRITEENUMS::ADD_FRAME_OFFSET) dest.Offset(blt.x, blt.y);
  ClipPair(dest, src, CRECT(0, 0, targetWidth, targetHeight));
  // A cell of the trailer that reaches past the sheet reads only the sheet.
  if (HasPicture()) ClipPair(src, dest, GetSoftSpriteFullRect());
  return true;
}

bool CGDISPRITE::Blit(CGDISPRITE* target, const CRECT& dest, const CRECT& src, int type)
{
  CBITMAP& to = target->GetBitmap();
  // The target is locked first, and each path after this point has to reach its Unlock; a refused
  // source lock just leaves drawn false.
  if (!LockArea(to, dest)) return false;
  CEFFECT effect;
  // The colour is that of the sprite Blit is called on, which for a copy is the source.
  effect.SetColor(m_Color.GetValue());
  effect.SetDestination(&to.GetPixelBuffer());
  bool drawn = false;
  if (HasPicture()) {
    CBITMAP& from = GetBitmap();
    if (LockArea(from, src)) {
      effect.SetSource(&from.GetPixelBuffer());
      drawn = effect.Run(type);
      from.Unlock();
    }
  } else {
    // A fill sprite has no pixels to read, so the effect runs with a destination and a colour
    // only.
    drawn = effect.Run(type);
  }
  to.Unlock();
  return drawn;
}

bool CGDISPRITE::Draw(int frame, uint32_t flags)
{
  if (!m_Owner) return false;
  CGDISPRITE* target = m_Owner->GetDrawTarget();
  if (!target || !target->HasPicture()) return false;
  const int tw = target->GetSoftSpriteWidth(), th = target->GetSoftSpriteHeight();
  CRECT dest, src;
  bool chosen;
  // Without DRAW_AS_SET the animation decides the rectangles; with it, a scale of exactly 1 on
  // both axes takes the integer path.
  if (!(flags & CSPRITEENUMS::DRAW_AS_SET)) chosen = ChooseFrame(frame, flags, tw, th, dest, src);
  else if (m_ScaleX == 1.0f && m_ScaleY == 1.0f) chosen = ChooseAsSet(tw, th, dest, src);
  else chosen = ChooseScaled(tw, th, dest, src);
  return chosen && Blit(target, dest, src, m_EffectType);
}

// ---- copies ----

bool CGDISPRITE::CopyImageFrom(CGDISPRITE* source, CRECT dest, CRECT src)
{
  if (!source || !HasPicture() || !source->HasPicture()) return false;
  if (dest.IsEqual(0, 0, 0, 0)) dest = GetSoftSpriteFullRect();
  if (src.IsEqual(0, 0, 0, 0)) src = source->GetSoftSpriteFullRect();
  // The locks refuse a rectangle that is empty, inverted or reaches outside its picture.
  return source->Blit(this, dest, src, CEFFECT::TYPE_COPY);
}

// The pixels go from source into this sprite, with their top left corner at (x, y) and without
// stretching.
bool CGDISPRITE::CopyImageTo(CGDISPRITE* source, int x, int y, CRECT src)
{
  if (!source || !HasPicture() || !source->HasPicture()) return false;
  if (src.IsEqual(0, 0, 0, 0)) src = source->GetSoftSpriteFullRect();
  if (!src.IsValid()) return false;
  CRECT dest = src;
  dest.MoveTo(x, y);
  ClipPair(src, dest, source->GetSoftSpriteFullRect());
  // The draw rectangle can be larger than the picture, so the destination is cut to both. Each cut
  // moves src along, which keeps the two sizes equal.
  ClipPair(dest, src, m_DrawRect);
  ClipPair(dest, src, GetSoftSpriteFullRect());
  return source->Blit(this, dest, src, CEFFECT::TYPE_COPY);
}

bool CGDISPRITE::CopyFrom(CGDISPRITE& source)
{
  // Reset would wipe the source if it were this same sprite.
  if (&source == this) return true;
  Reset();
  if (source.IsEmpty()) return true;
  if (source.HasPicture()) {
    if (!source.m_Owner->CreateSprite(this, source.GetSoftSpriteWidth(), source.GetSoftSpriteHeight(), 32) ||
        !CopyImageFrom(&source, CRECT(), CRECT())) {
      Reset();
      return false;
    }
  } else {
    // The size passed is 0 by 0; the real one arrives with the draw rectangle copied below.
    source.m_Owner->CreateFillSprite(this, 0, 0, source.m_Color.GetValue());
  }
  // These are set after the picture is made, so that the source's values stand whatever the
  // creation call stored.
  m_EffectType = source.m_EffectType;
  m_Color = source.m_Color;
  m_Position = source.m_Position;
  m_DrawRect = source.m_DrawRect;
  m_ScaleX = source.m_ScaleX;
  m_ScaleY = source.m_ScaleY;
  m_Centre = source.m_Centre;
  m_SourceRect = source.m_SourceRect;
  m_FileName = source.m_FileName;
  m_ArchiveName = source.m_ArchiveName;
  if (source.m_Animation.GetCount() > 0) source.m_Animation.CopyFrom(&m_Animation);
  return true;
}
