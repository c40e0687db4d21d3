// The software sprite: a picture in a DIB canvas drawn into the GDI display's draw target by one
// CEFFECT run over a locked rectangle of each picture. Position, draw size, scale about a centre,
// source rectangle, tint colour, effect type and the picture's animation frames, as the Direct3D
// sprite has them, so that one script draws the same scene on either back end.
#pragma once
#include <windows.h>
#include <cstdint>
#include "core/cColor.h"
#include "core/cRect.h"
#include "core/cString.h"
#include "graphics/cAnimation.h"
#include "graphics/cSprite.h"
#include "graphics/gdi/cDibCanvas.h"

class CGDIGRAPHICS;

// Draw flags are the Direct3D sprite's (CSPRITEENUMS): one script draws on either back end.
class CGDISPRITE : public CSPRITEENUMS {
public:
  CGDISPRITE();
  ~CGDISPRITE();
  CGDISPRITE(const CGDISPRITE&) = delete;
  CGDISPRITE& operator=(const CGDISPRITE&) = delete;

  // Empty again: no owner, no picture, no animation, rectangles zero, scale 1. The effect type
  // and the colour stay.
  void Reset();
  bool IsEmpty() const { return m_Owner == nullptr; }

  // Draws into the owner's draw target; false, drawing nothing, without an owner or a target
  // picture, for a frame that does not exist, for rectangles that leave nothing to draw or reach
  // outside the sprite's picture, and when the effect refuses.
  bool Draw(int frame, uint32_t flags);
  // Plain copies (effect 10, stretched when the sizes differ). An all-zero rectangle stands for the
  // whole picture. CopyImageFrom refuses a rectangle that reaches outside its picture;
  // CopyImageTo clips the destination to this sprite's draw rectangle and to both pictures.
  bool CopyImageFrom(CGDISPRITE* source, CRECT dest, CRECT src);
  bool CopyImageTo(CGDISPRITE* source, int x, int y, CRECT src);
  // This sprite made a copy of source with a 32-bit picture of its own (none for a fill sprite)
  // and everything else of source's: owner, rectangles, position, scale, centre, colour, effect
  // type, animation and names. An empty source leaves this sprite reset.
  bool CopyFrom(CGDISPRITE& source);

  void SetSoftSpritePosition(int x, int y)
  {
    m_Position.x = x;
    m_Position.y = y;
  }
  int GetSoftSpriteWidth() const { return m_Canvas.GetBitmap().GetWidth(); }
  int GetSoftSpriteHeight() const { return m_Canvas.GetBitmap().GetHeight(); }
  // Draw rectangle and centre from the picture's size.
  void ResetSoftSpriteSize();
  void ResetSoftSpriteSourceRect() { m_SourceRect = GetSoftSpriteFullRect(); }
  CRECT GetSoftSpriteFullRect() const { return CRECT(0, 0, GetSoftSpriteWidth(), GetSoftSpriteHeight()); }
  // All zero: the whole picture. The draw rectangle and the centre take the rectangle's size.
  void SetSoftSpriteSourceRect(int left, int top, int right, int bottom);
  // The source rectangle alone, the draw size unchanged (a stretched draw).
  void StoreSoftSpriteSourceRect(int left, int top, int right, int bottom)
  {
    m_SourceRect.Set(left, top, right, bottom);
  }
  // Any scale is kept; at 0 or below the whole-picture draw draws nothing.
  void SetSoftSpriteScale(float x, float y);
  void SetSoftSpriteColor(uint32_t argb) { m_Color = CCOLOR(argb); }
  // Each value cut to its low 8 bits.
  void SetSoftSpriteColorBytes(int alpha, int red, int green, int blue)
  {
    SetColorArgb(m_Color, static_cast<uint8_t>(alpha), static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                 static_cast<uint8_t>(blue));
  }
  void SetSoftSpriteEffectType(int type) { m_EffectType = type; }
  // The centre scaling turns about.
  void SetSoftSpriteCentre(int x, int y)
  {
    m_Centre.x = x;
    m_Centre.y = y;
  }

  CGDIGRAPHICS* GetOwner() const { return m_Owner; }
  int GetEffectType() const { return m_EffectType; }
  uint32_t GetColor() const { return m_Color.GetValue(); }
  POINT GetPosition() const { return m_Position; }
  const CRECT& GetDrawRect() const { return m_DrawRect; }
  float GetScaleX() const { return m_ScaleX; }
  float GetScaleY() const { return m_ScaleY; }
  POINT GetCentre() const { return m_Centre; }
  const CRECT& GetSourceRect() const { return m_SourceRect; }
  CANIMATION& GetAnimation() { return m_Animation; }
  const CSTRING& GetFileName() const { return m_FileName; }
  const CSTRING& GetArchiveName() const { return m_ArchiveName; }
  CDIBCANVAS& GetCanvas() { return m_Canvas; }
  CBITMAP& GetBitmap() { return m_Canvas.GetBitmap(); }
  bool HasPicture() const { return !m_Canvas.IsEmpty(); }

private:
  friend class CGDIGRAPHICS;

  // The rectangles of the three kinds of draw, dest on the target's picture of the given size.
  bool ChooseAsSet(int targetWidth, int targetHeight, CRECT& dest, CRECT& src) const;
  bool ChooseScaled(int targetWidth, int targetHeight, CRECT& dest, CRECT& src) const;
  bool ChooseFrame(int frame, uint32_t flags, int targetWidth, int targetHeight, CRECT& dest, CRECT& src);
  // One effect run from src of this sprite's picture (none for a sprite without picture) into
  // dest of the target's.
  bool Blit(CGDISPRITE* target, const CRECT& dest, const CRECT& src, int type);
  // Size, centre and source rectangle from a rectangle of the picture.
  void TakeRect(const CRECT& rect);

  CGDIGRAPHICS* m_Owner;
  int32_t m_EffectType;
  CCOLOR m_Color;
  POINT m_Position;
  CRECT m_DrawRect;
  float m_ScaleX, m_ScaleY;
  POINT m_Centre;
  CRECT m_SourceRect;
  CANIMATION m_Animation;
  CSTRING m_FileName;
  CSTRING m_ArchiveName;
  CDIBCANVAS m_Canvas;
};
