/*
 * Joins a sprite's GDI and Direct3D halves and keeps the pointers between sprites from going
 * stale. Sprites may show or reveal through one another's textures, so Borrow records each such
 * pair, and a reset or destruction of the lender walks its records to detach the borrowers. Saved
 * GDI drawing targets are tracked in a second set for the same reason. CopyFrom resets the element
 * first, then points its links at its own copies. The accessors ask the GDI option on each call
 * and answer from that half.
 */
#include "elements/Sprite.h"
#include "elements/Button.h"
#include <cmath>
#include <map>
#include <set>
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "game/Ini.h"
#include "game/ErrorReport.h"

const char kNotAnimatedMessage[] = "アニメーションスプライトではありません";

namespace {

// Borrowers by lender. Script thread only, like every sprite operation. Never destroyed: sprite
// elements of global variables may outlive any static of this file at exit.
std::multimap<SPRITE_OBJ*, SPRITE_OBJ*>& Loans()
{
  static auto* loans = new std::multimap<SPRITE_OBJ*, SPRITE_OBJ*>;
  return *loans;
}

// Elements holding a saved GDI target, kept like the loans.
std::set<SPRITE_OBJ*>& TargetHolders()
{
  static auto* holders = new std::set<SPRITE_OBJ*>;
  return *holders;
}

// A texture of the same size, pool, usage and format with level 0's picture copied.
void CopyTexture(CTEXTURE& destination, CTEXTURE& source)
{
  if (source.IsEmpty() || !source.GetDevice()) return;
  const D3DSURFACE_DESC& desc = source.GetLevelDescription();
  const CRECT whole = source.GetImageRect();
  if (!g_DGraphics.CreateTexture(&destination, whole.Width(), whole.Height(), desc.Pool, desc.Usage, desc.Format))
    return;
  destination.CopyRect(&source, whole, whole);
  destination.SetSourceNames(source.GetFileName(), source.GetArchiveName());
  if (source.HasAnimation()) source.GetAnimation().CopyFrom(&destination.GetAnimation());
}

}  // namespace

SPRITE_OBJ::SPRITE_OBJ() { Reset(); }

SPRITE_OBJ::~SPRITE_OBJ()
{
  // Runs before the members go, while other elements can still point at texture and soft;
  // borrowers, loan records and drawing targets are all dealt with here.
  ForgetButtonSprite(this);
  RecallLoans(true);
  LetGoOfLenders();
  ForgetAsTarget();
}

void SPRITE_OBJ::Reset()
{
  static const int32_t kHeader[8] = {0, 0, 0, -1, -1, 0, 0, 0};
  for (int i = 0; i < 8; ++i) header[i] = kHeader[i];
  // A reveal broken off must not leave its stages on the quad, nor put the old picture's corners
  // back on the next picture when it starts again.
  effect.PutBack();
  // False keeps the loans: the texture object stays at its address, so borrowers may go on showing
  // it and must still be reachable when this element is destroyed.
  RecallLoans(false);
  animated = false;
  font = nullptr;
  SaveTarget(nullptr);
  sprite.Reset();
  texture.Release();
  surface.Release();
  soft.Reset();
}

void SPRITE_OBJ::Borrow(SPRITE_OBJ* lender)
{
  if (!lender || lender == this) return;
  // A repeated loan adds no second pair, so borrowing again and again does not grow the map.
  auto range = Loans().equal_range(lender);
  for (auto i = range.first; i != range.second; ++i)
    if (i->second == this) return;
  Loans().emplace(lender, this);
}

void SPRITE_OBJ::RecallLoans(bool takeTexture)
{
  auto range = Loans().equal_range(this);
  for (auto i = range.first; i != range.second; ++i) {
    SPRITE_OBJ* borrower = i->second;
    // A borrower may have moved on to another mask or texture while its record stayed, so each
    // pointer is compared before it is cut.
    if (borrower->effect.m_Mask == &texture) {
      borrower->effect.PutBack();
      borrower->sprite.SetEffect(nullptr);
      borrower->effect.m_Mask = nullptr;
    }
    if (takeTexture && borrower->sprite.GetTexture(0) == &texture) borrower->sprite.SetTexture(0, nullptr);
  }
  if (takeTexture) Loans().erase(range.first, range.second);
}

void SPRITE_OBJ::SaveTarget(CGDISPRITE* target)
{
  savedTarget = target;
  // An element enters the set with a non-null target and leaves it with null, so ForgetAsTarget
  // need search only these.
  if (target) TargetHolders().insert(this);
  else TargetHolders().erase(this);
}

void SPRITE_OBJ::ForgetAsTarget()
{
  TargetHolders().erase(this);
  CGDISPRITE* screen = g_GdiGraphics.GetBackBuffer();
  if (g_GdiGraphics.GetDrawTarget() == &soft) g_GdiGraphics.SetDrawTarget(screen);
  for (SPRITE_OBJ* holder : TargetHolders())
    if (holder->savedTarget == &soft) holder->savedTarget = screen;
}

void SPRITE_OBJ::LetGoOfLenders()
{
  // The map is keyed by lender, so finding this element as a borrower takes a walk over all pairs.
  for (auto i = Loans().begin(); i != Loans().end();) {
    if (i->second == this) i = Loans().erase(i);
    else ++i;
  }
}

void SPRITE_OBJ::CopyFrom(const SPRITE_OBJ& source)
{
  if (&source == this) return;
  SPRITE_OBJ& other = const_cast<SPRITE_OBJ&>(source);  // the copies read through non-const library calls
  Reset();
  for (int i = 0; i < 8; ++i) header[i] = other.header[i];
  animated = other.animated;
  SaveTarget(other.savedTarget);
  font = other.font;
  soft.CopyFrom(other.soft);
  CopyTexture(texture, other.texture);
  sprite = other.sprite;
  // The other's reveal is not carried over; its effect record stays with that element.
  sprite.SetEffect(nullptr);
  // The quad shows this element's own copy; a texture it borrowed stays borrowed.
  if (other.sprite.GetTexture(0) == &other.texture) {
    sprite.SetTexture(0, texture.IsEmpty() ? nullptr : &texture);
  } else if (other.sprite.GetTexture(0)) {
    // The copy is entered with the same lender, so that the lender's destruction takes the texture
    // from this quad too.
    for (auto& loan : Loans())
      if (loan.second == &other && &loan.first->texture == other.sprite.GetTexture(0)) {
        Borrow(loan.first);
        break;
      }
  }
}

bool SPRITE_OBJ::CheckAnimated()
{
  if (animated) return true;
  ReportOrStop("%s", kNotAnimatedMessage);
  return false;
}

CANIMATION& SPRITE_OBJ::GetAnimation() { return IsGdiDrawingOn() ? soft.GetAnimation() : texture.GetAnimation(); }

const CSTRING& SPRITE_OBJ::GetFileName() const { return IsGdiDrawingOn() ? soft.GetFileName() : texture.GetFileName(); }

const CSTRING& SPRITE_OBJ::GetArchiveName() const
{
  return IsGdiDrawingOn() ? soft.GetArchiveName() : texture.GetArchiveName();
}

int SPRITE_OBJ::GetTotalFrames() { return GetAnimation().totalFrame.Get(); }

int SPRITE_OBJ::GetTextureWidth() const
{
  // GDI has one size for both; in Direct3D the texture may be larger than the picture, whose own
  // width GetImageWidth gives.
  return IsGdiDrawingOn() ? soft.GetSoftSpriteWidth() : static_cast<int>(texture.GetLevelDescription().Width);
}

int SPRITE_OBJ::GetTextureHeight() const
{
  return IsGdiDrawingOn() ? soft.GetSoftSpriteHeight() : static_cast<int>(texture.GetLevelDescription().Height);
}

int SPRITE_OBJ::GetImageWidth() const
{
  return IsGdiDrawingOn() ? soft.GetSoftSpriteWidth() : texture.GetImageRect().Width();
}

int SPRITE_OBJ::GetImageHeight() const
{
  return IsGdiDrawingOn() ? soft.GetSoftSpriteHeight() : texture.GetImageRect().Height();
}

int SPRITE_OBJ::GetX() const
{
  // Rounds toward zero: 10.7 gives 10 and -3.7 gives -3, where rounding down would give -4.
  return IsGdiDrawingOn() ? soft.GetPosition().x : static_cast<int>(std::trunc(sprite.GetPosition().x));
}

int SPRITE_OBJ::GetY() const
{
  return IsGdiDrawingOn() ? soft.GetPosition().y : static_cast<int>(std::trunc(sprite.GetPosition().y));
}

void SPRITE_OBJ::SetPosition(float x, float y)
{
  // The soft sprite loses the fraction here, while the quad is given it whole and GetX drops it
  // only on reading.
  if (IsGdiDrawingOn()) soft.SetSoftSpritePosition(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
  else sprite.SetPosition(x, y);
}

bool SPRITE_OBJ::Draw(int frame, uint32_t flags, int extra1, int extra2)
{
  if (IsGdiDrawingOn()) return soft.Draw(frame, flags);
  return sprite.Draw(frame, flags, extra1, extra2);
}
