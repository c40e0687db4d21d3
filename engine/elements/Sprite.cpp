#include "elements/Sprite.h"
#include <cmath>
#include <map>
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

// A texture of the same size, pool, usage and format with level 0's picture copied.
void CopyTexture(CTEXTURE& destination, CTEXTURE& source)
{
  if (source.IsEmpty() || !source.GetDevice()) return;
  const D3DSURFACE_DESC& desc = source.GetLevelDescription();
  const CRECT whole = source.GetImageRect();
  if (!g_DGraphics.CreateTexture(&destination, whole.Width(), whole.Height(), desc.Pool, desc.Usage, desc.Format))
    return;
  destination.CopyRect(&source, whole, whole);
  if (source.HasAnimation()) source.GetAnimation().CopyFrom(&destination.GetAnimation());
}

void CopySoftSprite(CGDISPRITE& destination, CGDISPRITE& source)
{
  if (source.IsEmpty() || !source.HasPicture()) return;
  if (!g_GdiGraphics.CreateSprite(&destination, source.GetSoftSpriteWidth(), source.GetSoftSpriteHeight(), 32))
    return;
  destination.CopyImageFrom(&source, CRECT(), CRECT());
  const CRECT& s = source.GetSourceRect();
  destination.SetSoftSpriteSourceRect(s.left, s.top, s.right, s.bottom);
  const POINT p = source.GetPosition();
  destination.SetSoftSpritePosition(p.x, p.y);
  destination.SetSoftSpriteScale(source.GetScaleX(), source.GetScaleY());
  destination.SetSoftSpriteColor(source.GetColor());
  destination.SetSoftSpriteEffectType(source.GetEffectType());
  if (source.GetAnimation().GetCount() > 0) source.GetAnimation().CopyFrom(&destination.GetAnimation());
}

}  // namespace

SPRITE_OBJ::SPRITE_OBJ()
{
  Reset();
}

SPRITE_OBJ::~SPRITE_OBJ()
{
  RecallLoans();
  LetGoOfLenders();
}

void SPRITE_OBJ::Reset()
{
  static const int32_t kHeader[8] = {0, 0, 0, -1, -1, 0, 0, 0};
  for (int i = 0; i < 8; ++i) header[i] = kHeader[i];
  RecallLoans();
  LetGoOfLenders();
  animated = false;
  font = nullptr;
  savedTarget = nullptr;
  sprite.Reset();
  texture.Release();
  surface.Release();
  soft.Reset();
}

void SPRITE_OBJ::Borrow(SPRITE_OBJ* lender)
{
  if (!lender || lender == this) return;
  auto range = Loans().equal_range(lender);
  for (auto i = range.first; i != range.second; ++i)
    if (i->second == this) return;
  Loans().emplace(lender, this);
}

// Borrowers of this element's texture go back to their own picture and drop a fade to it.
void SPRITE_OBJ::RecallLoans()
{
  auto range = Loans().equal_range(this);
  for (auto i = range.first; i != range.second; ++i) {
    SPRITE_OBJ* borrower = i->second;
    if (borrower->sprite.GetTexture(0) == &texture) borrower->sprite.SetTexture(0, nullptr);
    if (borrower->effect.m_Mask == &texture) {
      borrower->sprite.SetEffect(nullptr);
      borrower->effect.m_Mask = nullptr;
    }
  }
  Loans().erase(range.first, range.second);
}

void SPRITE_OBJ::LetGoOfLenders()
{
  for (auto i = Loans().begin(); i != Loans().end();) {
    if (i->second == this)
      i = Loans().erase(i);
    else
      ++i;
  }
}

void SPRITE_OBJ::CopyFrom(const SPRITE_OBJ& source)
{
  if (&source == this) return;
  SPRITE_OBJ& other = const_cast<SPRITE_OBJ&>(source);  // the copies read through non-const library calls
  Reset();
  for (int i = 0; i < 8; ++i) header[i] = other.header[i];
  animated = other.animated;
  savedTarget = other.savedTarget;
  font = other.font;
  CopySoftSprite(soft, other.soft);
  CopyTexture(texture, other.texture);
  sprite = other.sprite;
  sprite.SetEffect(nullptr);
  // The quad shows this element's own copy; a texture it borrowed stays borrowed.
  if (other.sprite.GetTexture(0) == &other.texture) {
    sprite.SetTexture(0, texture.IsEmpty() ? nullptr : &texture);
  } else if (other.sprite.GetTexture(0)) {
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

CANIMATION& SPRITE_OBJ::GetAnimation()
{
  return IsGdiDrawingOn() ? soft.GetAnimation() : texture.GetAnimation();
}

const CSTRING& SPRITE_OBJ::GetFileName() const
{
  return IsGdiDrawingOn() ? soft.GetFileName() : texture.GetFileName();
}

const CSTRING& SPRITE_OBJ::GetArchiveName() const
{
  return IsGdiDrawingOn() ? soft.GetArchiveName() : texture.GetArchiveName();
}

int SPRITE_OBJ::GetTotalFrames()
{
  return GetAnimation().totalFrame.Get();
}

int SPRITE_OBJ::GetTextureWidth() const
{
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
  return IsGdiDrawingOn() ? soft.GetPosition().x : static_cast<int>(std::trunc(sprite.GetPosition().x));
}

int SPRITE_OBJ::GetY() const
{
  return IsGdiDrawingOn() ? soft.GetPosition().y : static_cast<int>(std::trunc(sprite.GetPosition().y));
}

void SPRITE_OBJ::SetPosition(float x, float y)
{
  if (IsGdiDrawingOn())
    soft.SetSoftSpritePosition(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
  else
    sprite.SetPosition(x, y);
}

bool SPRITE_OBJ::Draw(int frame, uint32_t flags, int extra1, int extra2)
{
  if (IsGdiDrawingOn()) return soft.Draw(frame, flags);
  return sprite.Draw(frame, flags, extra1, extra2);
}

