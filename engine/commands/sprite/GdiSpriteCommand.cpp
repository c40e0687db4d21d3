/*
 * Carries out the sprite statements for the GDI display, mostly by passing script arguments to the
 * soft sprite inside the bound sprite object. Handlers that need a sprite do nothing when current
 * is null, and the copies need second as well. Loading or creating a picture resets size and
 * source rectangle to the whole picture, after which statements change position, scale, effect or
 * corners and Draw uses them. Statements with no counterpart here give fixed answers. Drawing goes
 * to the draw target of g_GdiGraphics, which scripts can save and switch.
 */
#include "commands/sprite/GdiSpriteCommand.h"
#include <string>
#include "core/cColor.h"
#include "core/cRect.h"
#include "elements/Sprite.h"
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "game/Environment.h"
#include "game/StartupLog.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CGDISPRITECOMMAND g_GdiSpriteCommandGroup;

COMMAND_TABLE(CGDISPRITECOMMAND, SPRITE_COMMAND_LIST)
bool g_ShowGdiSpriteLoadErrors = true;

namespace {

constexpr uint32_t kDrawGivenFrame = 0x2;
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;

CRECT RectArgs(const CCOMMAND& command, int i)
{
  return CRECT(command.GetArgInt(i), command.GetArgInt(i + 1), command.GetArgInt(i + 2), command.GetArgInt(i + 3));
}

// An argument without a rectangle gives a default CRECT instead of a null dereference.
CRECT RectVar(const CCOMMAND& command, int i)
{
  const CRECT* r = command.GetArgRect(i);
  return r ? *r : CRECT();
}

// The corner of a rectangle that belongs to a vertex: 0 left-top, 1 right-top, 2 left-bottom,
// 3 right-bottom.
void MoveCorner(CRECT& r, int vertex, int x, int y)
{
  // Bit 0 of the vertex selects right over left and bit 1 bottom over top. Moving vertex 0 of (0,
  // 0, 10, 20) to (2, 3) gives (2, 3, 10, 20), so vertex 1 now lies at (10, 3): neighbouring
  // corners move along.
  if (vertex & 1) r.right = x;
  else r.left = x;
  if (vertex & 2) r.bottom = y;
  else r.top = y;
}

POINT CornerOf(const CRECT& r, int vertex)
{
  return POINT{(vertex & 1) ? r.right : r.left, (vertex & 2) ? r.bottom : r.top};
}

}  // namespace

// Needed after each new picture, or the sprite would keep the size and source rectangle of the one
// before.
void CGDISPRITECOMMAND::TakeWholePicture(SPRITE_OBJ& s)
{
  s.soft.ResetSoftSpriteSize();
  s.soft.ResetSoftSpriteSourceRect();
}

int CGDISPRITECOMMAND::CopyRect()
{
  // Each rectangle takes four arguments, 2 to 5 and 6 to 9.
  if (current && second) current->soft.CopyImageFrom(&second->soft, RectArgs(*this, 2), RectArgs(*this, 6));
  return resultCode;
}

int CGDISPRITECOMMAND::CopyRectVar()
{
  if (current && second) current->soft.CopyImageFrom(&second->soft, RectVar(*this, 2), RectVar(*this, 3));
  return resultCode;
}

int CGDISPRITECOMMAND::Create()
{
  if (!current) return resultCode;
  // A width or height of 0 means that of the display.
  const int w = GetArgInt(1) ? GetArgInt(1) : g_GdiGraphics.GetWidth();
  const int h = GetArgInt(2) ? GetArgInt(2) : g_GdiGraphics.GetHeight();
  const bool renderTarget = GetArgBool(3);
  current->Reset();
  // Argument 4 chooses between a fill sprite of colour 0 and a 32-bit picture. The render target
  // flag matters only for the picture, where it selects the effect type.
  if (!GetArgBool(4)) {
    g_GdiGraphics.CreateFillSprite(&current->soft, w, h, 0);
    current->soft.SetSoftSpriteEffectType(CEFFECT::TYPE_FILL_BLEND);
  } else {
    if (g_GdiGraphics.CreateSprite(&current->soft, w, h, 32)) TakeWholePicture(*current);
    current->soft.SetSoftSpriteEffectType(renderTarget ? CEFFECT::TYPE_UNIFORM_ALPHA : CEFFECT::TYPE_FADE);
  }
  current->soft.SetSoftSpritePosition(0, 0);
  return resultCode;
}

// Needs a bound sprite, as there is no null check. The sprite's position is really moved, so after
// a number it stays at the last digit drawn.
void CGDISPRITECOMMAND::DrawDigit(int frame, int x, int y)
{
  current->soft.SetSoftSpritePosition(x, y);
  current->soft.Draw(frame, kDrawGivenFrame);
}

int CGDISPRITECOMMAND::Present()
{
  // A requested capture is taken before the frame is presented.
  g_Environment.capture.CaptureScreenIfRequested();
  g_GdiGraphics.Present();
  LogStartupStep(STARTUP_FIRSTPRESENT);
  return resultCode;
}

int CGDISPRITECOMMAND::GetRenderTarget()
{
  RequireSystemLock();
  if (!current) return resultCode;
  // Reset comes first, so the sprite gives up its own picture and then only remembers the current
  // target, which SetRenderTarget can bring back later.
  current->Reset();
  current->SaveTarget(g_GdiGraphics.GetDrawTarget());
  return resultCode;
}

int CGDISPRITECOMMAND::SetRenderTarget()
{
  RequireSystemLock();
  if (!current) return resultCode;
  // A sprite with an owner becomes the target itself; otherwise the target saved by
  // GetRenderTarget is restored. A script saves the target in one sprite, switches to another,
  // draws, and switches back with the first.
  g_GdiGraphics.SetDrawTarget(current->soft.GetOwner() ? &current->soft : current->savedTarget);
  return resultCode;
}

// Only the lock requirement is checked; there is no surface to release here.
int CGDISPRITECOMMAND::ReleaseSurface()
{
  RequireSystemLock();
  return resultCode;
}

int CGDISPRITECOMMAND::HasEffect()
{
  SetBoolResult(false);
  return resultCode;
}

int CGDISPRITECOMMAND::IsEmpty()
{
  if (current) SetBoolResult(current->soft.IsEmpty());
  return resultCode;
}

bool CGDISPRITECOMMAND::LoadPicture(SPRITE_OBJ& s, const char* name)
{
  if (!g_Environment.LoadGdiImage(&s.soft, name)) return false;
  TakeWholePicture(s);
  // Read after the load, because the frame count belongs to the new picture.
  s.animated = s.soft.GetAnimation().GetCount() > 0;
  return true;
}

// The GDI display keeps a picture's own alpha whatever the statement asks.
bool CGDISPRITECOMMAND::LoadPictureFile(SPRITE_OBJ& s, const char* path, bool)
{
  if (!g_GdiGraphics.LoadSprite(&s.soft, path)) return false;
  TakeWholePicture(s);
  return true;
}

// Returned by reference, so the caller can also switch the reports off.
bool& CGDISPRITECOMMAND::ShowLoadErrors() { return g_ShowGdiSpriteLoadErrors; }

int CGDISPRITECOMMAND::Draw()
{
  if (current) current->soft.Draw(GetArgInt(4), DrawFlags());
  return resultCode;
}

int CGDISPRITECOMMAND::SetBlend()
{
  if (current) current->soft.SetSoftSpriteEffectType(GetArgInt(1));
  return resultCode;
}

int CGDISPRITECOMMAND::SetVertexColor()
{
  // The corner number, which may also be the value for all corners, is only checked: the colour
  // applies to the whole sprite.
  if (!current || !CheckArgumentRange(CSPRITE::kAllCorners, CSPRITE::kCorners, GetArgInt(1), 2)) return resultCode;
  CCOLOR colour;
  current->soft.SetSoftSpriteColor(GetArgColour(colour, 2).GetValue());
  return resultCode;
}

int CGDISPRITECOMMAND::SetPosition()
{
  if (current) current->soft.SetSoftSpritePosition(GetArgInt(1), GetArgInt(2));
  return resultCode;
}

int CGDISPRITECOMMAND::SetSourceRect()
{
  if (current) current->soft.SetSoftSpriteSourceRect(GetArgInt(1), GetArgInt(2), GetArgInt(3), GetArgInt(4));
  return resultCode;
}

int CGDISPRITECOMMAND::SetSourceRectVar()
{
  if (!current) return resultCode;
  const CRECT r = RectVar(*this, 1);
  current->soft.SetSoftSpriteSourceRect(r.left, r.top, r.right, r.bottom);
  return resultCode;
}

int CGDISPRITECOMMAND::SetScale()
{
  if (current) current->soft.SetSoftSpriteScale(GetArgFloat(1), GetArgFloat(2));
  return resultCode;
}

int CGDISPRITECOMMAND::SetVertexUV()
{
  if (!current || !CheckArgumentRange(0, CSPRITE::kCorners, GetArgInt(1), 2)) return resultCode;
  // Starts from the current rectangle, so the two edges that do not meet in this corner keep their
  // values.
  CRECT r = current->soft.GetSourceRect();
  MoveCorner(r, GetArgInt(1), GetArgInt(2), GetArgInt(3));
  current->soft.StoreSoftSpriteSourceRect(r.left, r.top, r.right, r.bottom);
  return resultCode;
}

int CGDISPRITECOMMAND::SetVertexPos()
{
  if (!current || !CheckArgumentRange(0, CSPRITE::kCorners, GetArgInt(1), 2)) return resultCode;
  CRECT r = current->soft.GetDrawRect();
  MoveCorner(r, GetArgInt(1), GetArgInt(2), GetArgInt(3));
  current->soft.SetSoftSpriteSourceRect(r.left, r.top, r.right, r.bottom);
  return resultCode;
}

int CGDISPRITECOMMAND::GetVertexUV()
{
  if (!current || !CheckArgumentRange(0, CSPRITE::kCorners, GetArgInt(1), 2)) return resultCode;
  const POINT p = CornerOf(current->soft.GetSourceRect(), GetArgInt(1));
  SetArgInt(2, p.x);
  SetArgInt(3, p.y);
  return resultCode;
}

int CGDISPRITECOMMAND::GetVertexPos()
{
  if (!current || !CheckArgumentRange(0, CSPRITE::kCorners, GetArgInt(1), 2)) return resultCode;
  const POINT p = CornerOf(current->soft.GetDrawRect(), GetArgInt(1));
  SetArgInt(2, p.x);
  SetArgInt(3, p.y);
  return resultCode;
}

int CGDISPRITECOMMAND::SetCenter()
{
  if (current) current->soft.SetSoftSpriteCentre(GetArgInt(1), GetArgInt(2));
  return resultCode;
}

int CGDISPRITECOMMAND::GetCenter()
{
  if (!current) return resultCode;
  SetArgInt(1, current->soft.GetCentre().x);
  SetArgInt(2, current->soft.GetCentre().y);
  return resultCode;
}

int CGDISPRITECOMMAND::GetAngle()
{
  // Sprites have no rotation here, so the angle reads as 0 even without a sprite.
  g_ResultQueue.staging.floatValue = 0.0f;
  return resultCode;
}

int CGDISPRITECOMMAND::GetScale()
{
  if (!current) return resultCode;
  // Each output is optional: a null pointer skips that axis only.
  if (float* x = GetArgFloatPtr(1)) *x = current->soft.GetScaleX();
  if (float* y = GetArgFloatPtr(2)) *y = current->soft.GetScaleY();
  return resultCode;
}

int CGDISPRITECOMMAND::GetPosition()
{
  if (!current) return resultCode;
  SetArgInt(1, current->soft.GetPosition().x);
  SetArgInt(2, current->soft.GetPosition().y);
  return resultCode;
}

// Copies the draw target's picture into the sprite's, which must already exist. Both bitmaps stay
// locked while the effect runs, and the target is unlocked even when the second lock fails.
int CGDISPRITECOMMAND::CaptureScreen()
{
  CGDISPRITE* target = g_GdiGraphics.GetDrawTarget();
  if (!current || !target || !current->soft.HasPicture()) return resultCode;
  CBITMAP& from = target->GetBitmap();
  CBITMAP& into = current->soft.GetBitmap();
  if (!from.Lock(CRECT())) return resultCode;
  if (into.Lock(CRECT())) {
    CEFFECT copy;
    copy.SetBuffers(&into.GetPixelBuffer(), &from.GetPixelBuffer());
    // Only the top byte is set, the alpha of a 32-bit pixel, so OR makes the copy opaque and
    // leaves the colours alone.
    copy.SetColor(kOpaqueAlpha);
    copy.Run(CEFFECT::TYPE_OR);
    into.Unlock();
  }
  from.Unlock();
  return resultCode;
}

int CGDISPRITECOMMAND::SaveTexture()
{
  // A sprite without a picture writes no file.
  if (current && current->soft.HasPicture()) current->soft.GetBitmap().SaveToFile(FileName(1));
  return resultCode;
}

int CGDISPRITECOMMAND::GetTextureMemory()
{
  // A fixed figure, not a measurement.
  g_ResultQueue.staging.intValue = kGdiTextureMemory;
  return resultCode;
}
