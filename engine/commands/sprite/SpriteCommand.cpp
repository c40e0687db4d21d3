/*
 * Carries out the statements of command group 1 on Direct3D. Most handlers work on the sprites
 * bound before they run, `current` from argument 0 and `second` from argument 1, read the other
 * arguments by index, and pass them to the quad, texture, surface or device. Answers go back
 * through the statement's argument variables or through the result queue, and handlers return
 * resultCode. A handler whose bound sprite is null leaves without drawing or changing anything.
 * The transitions fetch their pictures from the arguments themselves, because their sprites can
 * sit at other positions or be absent.
 */
#include "commands/sprite/SpriteCommand.h"
#include <cmath>
#include <cstdlib>
#include <string>
#include "commands/sprite/GdiSpriteCommand.h"
#include "commands/sprite/SpritePixels.h"
#include "core/cColor.h"
#include "core/cRect.h"
#include "elements/Sprite.h"
#include "graphics/cDgraphics.h"
#include "game/Environment.h"
#include "game/StartupLog.h"
#include "presentation/Wipe.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "script/Variable.h"

// One object serves the whole group, so `current` and `second` stay in it from one statement to
// the next until they are bound again.
CSPRITECOMMAND g_SpriteCommand;

// The handler names in the list are looked up in CSPRITECOMMAND: DrawNumber comes from the base,
// while StartEffect finds the version declared in this class, which hides the base's Ignore form.
// These methods are not virtual, so the hiding works only through the class the table is built
// for.
COMMAND_TABLE(CSPRITECOMMAND, SPRITE_COMMAND_LIST)
bool g_ShowSpriteLoadErrors = true;

namespace {

// Draw flags the statements build (CSPRITEENUMS names the others).
constexpr DWORD kDrawGivenFrame = 0x2;

// Rounds toward zero, so 2.9 gives 2 and -2.9 gives -2. The statements that return coordinates in
// integer variables use it.
int Truncated(float v) { return static_cast<int>(std::trunc(v)); }

// The result points into the element and copies neither quad nor texture, so the element has to
// outlive its use. A null sprite gives a WIPEPICTURE as its constructor leaves it, and the
// transition is still called.
WIPEPICTURE PictureOf(SPRITE_OBJ* sprite)
{
  WIPEPICTURE picture;
  if (sprite) {
    picture.sprite = &sprite->sprite;
    picture.texture = &sprite->texture;
  }
  return picture;
}

// The quad of a loaded or created texture: bound to the device, showing the whole picture.
void BindTexture(SPRITE_OBJ& s)
{
  // SetSizeFromTexture has to follow SetTexture, since the size comes from the texture bound
  // there. The quad is given the address of the element's own texture.
  g_DGraphics.CreateSprite(&s.sprite);
  s.sprite.SetTexture(0, &s.texture);
  s.sprite.SetFullTextureCoords();
  s.sprite.SetSizeFromTexture();
}

// Takes four arguments in a row starting at i: with i = 2 it reads arguments 2 to 5, with i = 6
// arguments 6 to 9.
CRECT RectArgs(const CCOMMAND& command, int i)
{
  return CRECT(command.GetArgInt(i), command.GetArgInt(i + 1), command.GetArgInt(i + 2), command.GetArgInt(i + 3));
}

// A missing rectangle variable gives a default CRECT, so callers never have to test for null.
CRECT RectVar(const CCOMMAND& command, int i)
{
  const CRECT* r = command.GetArgRect(i);
  return r ? *r : CRECT();
}

// Direct3D 9 does not let the CPU lock a render-target texture, so the reduction copy has to tell
// these apart from ordinary ones.
bool IsRenderTargetTexture(const CTEXTURE& texture)
{
  return (texture.GetLevelDescription().Usage & D3DUSAGE_RENDERTARGET) != 0;
}

}  // namespace

// Only sets the pointer to the GDI twin; which of the two groups runs a statement is not decided
// here.
void RegisterSpriteCommands() { g_GdiSpriteCommand = &g_GdiSpriteCommandGroup; }

// ---- pixel copies

void CSPRITECOMMAND::CopyRects(const CRECT& dest, const CRECT& src)
{
  if (!current || !second) return;
  // A surface held by the source sprite takes precedence over its texture. After GetRenderTarget,
  // for example, the sprite holds the screen's surface and the copy is taken from that.
  if (second->surface.IsEmpty()) current->texture.CopyRect(&second->texture, dest, src);
  else current->texture.CopyFromSurface(&second->surface, dest, src);
}

int CSPRITECOMMAND::CopyRect()
{
  // The destination comes first, in arguments 2 to 5, and the source follows in 6 to 9.
  CopyRects(RectArgs(*this, 2), RectArgs(*this, 6));
  return resultCode;
}

int CSPRITECOMMAND::CopyRectVar()
{
  CopyRects(RectVar(*this, 2), RectVar(*this, 3));
  return resultCode;
}

// Shrinks a rectangle of the second sprite's texture into one of the first's, on the CPU and
// between the top mip levels. A render-target destination is refused: the form with numbers
// reports it, the form with rectangle variables returns silently.
void CSPRITECOMMAND::Reduce(const CRECT& dest, const CRECT& src, bool reportRenderTarget)
{
  if (!current || !second) return;
  if (IsRenderTargetTexture(current->texture)) {
    if (reportRenderTarget) ReportOrStop("%s", kReduceIntoRenderTargetMessage);
    return;
  }
  CSURFACE destination;
  if (!current->texture.GetSurfaceLevel(&destination, 0)) return;
  CSURFACE level, readBack;
  CSURFACE* source = &level;
  if (!second->texture.GetSurfaceLevel(&level, 0)) return;
  if (IsRenderTargetTexture(second->texture)) {
    // GetRenderTargetData needs a system-memory surface of the same size and format as the target,
    // hence the values copied from the level's description.
    const D3DSURFACE_DESC& desc = level.GetDescription();
    if (!g_DGraphics.CreateOffscreenSurface(&readBack, static_cast<int>(desc.Width), static_cast<int>(desc.Height),
                                            D3DPOOL_SYSTEMMEM, desc.Format) ||
        !g_DGraphics.GetRenderTargetData(&level, &readBack))
      return;
    // From here on the readable copy stands in for the level. It has the same size, so src needs
    // no adjustment.
    source = &readBack;
  }
  const int dw = dest.Width(), dh = dest.Height(), sw = src.Width(), sh = src.Height();
  // Equal sizes pass, and either side being larger is enough to refuse: 100x50 into 50x25 goes on,
  // 100x50 into 120x25 is reported.
  if (sw < dw || sh < dh) {
    ReportOrStop("%s", kReduceLargerMessage);
    return;
  }
  // After this test the destination sides are at least 1, and by the test above the source sides
  // are no smaller, so the averaging never sees an empty area.
  if (dw <= 0 || dh <= 0) return;
  if (!destination.Lock(dest)) return;
  // The destination is already locked at this point, so a failed source lock has to release it
  // before leaving.
  if (!source->Lock(src)) {
    destination.Unlock();
    return;
  }
  ReduceByBoxAverage(destination.GetPixels(), dw, dh, source->GetPixels(), sw, sh);
  source->Unlock();
  destination.Unlock();
}

int CSPRITECOMMAND::StretchCopy()
{
  Reduce(RectArgs(*this, 2), RectArgs(*this, 6), true);
  return resultCode;
}

int CSPRITECOMMAND::StretchCopyVar()
{
  Reduce(RectVar(*this, 2), RectVar(*this, 3), false);
  return resultCode;
}

// ---- render targets

int CSPRITECOMMAND::GetRenderTarget()
{
  // The lock is checked before the sprite, so the requirement holds even when no sprite is bound.
  RequireSystemLock();
  if (!current) return resultCode;
  // The element gives up its previous contents and then holds the surface of target 0. Passing the
  // same element to SetRenderTarget later brings that target back.
  current->Reset();
  g_DGraphics.GetRenderTarget(&current->surface, 0);
  return resultCode;
}

int CSPRITECOMMAND::SetRenderTarget()
{
  RequireSystemLock();
  if (!current) return resultCode;
  // A surface already held is used directly. Otherwise the texture must be a render target in the
  // default pool; its top level is fetched and kept in the element, so the next call takes the
  // first branch. An element with neither leaves the target unchanged.
  if (!current->surface.IsEmpty()) {
    g_DGraphics.SetRenderTarget(&current->surface, 0);
  } else if (!current->texture.IsEmpty() && current->texture.GetLevelDescription().Pool == D3DPOOL_DEFAULT &&
             IsRenderTargetTexture(current->texture)) {
    if (current->texture.GetSurfaceLevel(&current->surface, 0)) g_DGraphics.SetRenderTarget(&current->surface, 0);
  }
  return resultCode;
}

int CSPRITECOMMAND::ReleaseSurface()
{
  RequireSystemLock();
  // Drops only the surface. The texture stays, so a later SetRenderTarget can fetch its top level
  // again.
  if (current) current->surface.Release();
  return resultCode;
}

int CSPRITECOMMAND::CaptureScreen()
{
  if (current) g_DGraphics.CopyBackBufferToTexture(&current->texture);
  return resultCode;
}

int CSPRITECOMMAND::SaveTexture()
{
  // The data is written as BMP whatever extension the name carries.
  if (current) current->texture.SaveToFile(FileName(1), D3DXIFF_BMP, CRECT());
  return resultCode;
}

// ---- creating and loading

int CSPRITECOMMAND::Create()
{
  if (!current) return resultCode;
  const D3DSURFACE_DESC& back = g_DGraphics.GetBackBufferDesc();
  // Zero means the back buffer's size, for each side on its own: 0 and 64 on an 800x600 back
  // buffer make a sprite of 800x64.
  const int w = GetArgInt(1) ? GetArgInt(1) : static_cast<int>(back.Width);
  const int h = GetArgInt(2) ? GetArgInt(2) : static_cast<int>(back.Height);
  const bool renderTarget = GetArgBool(3);
  const bool textured = GetArgBool(4);
  // Tested before the Reset below, so a refused request leaves the element's contents as they
  // were.
  if (renderTarget && !textured) {
    ReportOrStop("%s", kRenderTargetWithoutTextureMessage);
    return resultCode;
  }
  current->Reset();
  g_DGraphics.CreateSprite(&current->sprite);
  if (!textured) {
    // With no texture to take a size from, the quad is sized directly from the arguments.
    current->sprite.SetSize(static_cast<float>(w), static_cast<float>(h));
    current->sprite.SetBlendPreset(BLENDPRESET_DIFFUSE);
  } else {
    // Direct3D 9 requires render targets to be in the default pool; other textures go to the
    // managed pool, which survives a device reset. If creation fails, the quad is not bound to the
    // texture, but the blend preset and position are still set.
    if (g_DGraphics.CreateTexture(&current->texture, w, h, renderTarget ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED,
                                  renderTarget ? D3DUSAGE_RENDERTARGET : 0, D3DFMT_A8R8G8B8))
      BindTexture(*current);
    current->sprite.SetBlendPreset(renderTarget ? BLENDPRESET_DIFFUSE_ALPHA : BLENDPRESET_MODULATE_ALPHA);
  }
  current->sprite.SetPosition(0, 0);
  return resultCode;
}

bool CSPRITECOMMAND::LoadPicture(SPRITE_OBJ& s, const char* name)
{
  if (!g_Environment.LoadTexture(&s.texture, name)) return false;
  BindTexture(s);
  // A picture with no frames counts as a still one.
  s.animated = s.texture.GetAnimation().totalFrame.Get() > 0;
  return true;
}

bool CSPRITECOMMAND::LoadPictureFile(SPRITE_OBJ& s, const char* path, bool alpha)
{
  // X8R8G8B8 has no alpha channel, so without `alpha` the picture's own transparency is lost.
  if (!g_DGraphics.LoadTexture(&s.texture, path, nullptr, nullptr, D3DPOOL_MANAGED, 0,
                               alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8))
    return false;
  BindTexture(s);
  return true;
}

bool& CSPRITECOMMAND::ShowLoadErrors() { return g_ShowSpriteLoadErrors; }

// ---- drawing

void CSPRITECOMMAND::DrawDigit(int frame, int x, int y)
{
  // EndScene may only follow a BeginScene that succeeded, so a failure leaves at once. Each digit
  // gets a scene of its own.
  if (!g_DGraphics.BeginScene()) return;
  // This moves the element itself, so it stands at (x, y) once the digit is drawn.
  current->SetPosition(static_cast<float>(x), static_cast<float>(y));
  current->Draw(frame, kDrawGivenFrame);
  g_DGraphics.EndScene();
}

int CSPRITECOMMAND::Draw()
{
  if (!current) return resultCode;
  if (!g_DGraphics.BeginScene()) return resultCode;
  // Argument 4 is the frame; the flags come from arguments 1 to 3.
  current->Draw(GetArgInt(4), DrawFlags());
  g_DGraphics.EndScene();
  return resultCode;
}

int CSPRITECOMMAND::Present()
{
  // The capture has to come before the present, because Direct3D does not guarantee the back
  // buffer's contents afterwards with a discarding swap chain.
  g_Environment.capture.CaptureScreenIfRequested();
  const RECT whole{};
  g_DGraphics.Present(GetArgBool(0), whole);
  // Called on every present; nothing here limits it to the first.
  LogStartupStep(STARTUP_FIRSTPRESENT);
  return resultCode;
}

// ---- the quad

int CSPRITECOMMAND::HasEffect()
{
  // Without a sprite no result is set here.
  if (current) SetBoolResult(current->sprite.HasEffect());
  return resultCode;
}

int CSPRITECOMMAND::IsEmpty()
{
  // Asks about the quad's binding, not about whether the element's texture is loaded.
  if (current) SetBoolResult(current->sprite.IsUnbound());
  return resultCode;
}

int CSPRITECOMMAND::SetBlend()
{
  if (current) current->sprite.SetBlendPreset(GetArgInt(1));
  return resultCode;
}

int CSPRITECOMMAND::SetVertexColor()
{
  if (!current) return resultCode;
  const int vertex = GetArgInt(1);
  // The range starts at kAllCorners here, so one call can colour the whole quad; the other vertex
  // statements start at 0. The final 2 is the argument's number counted from 1, for index 1.
  if (!CheckArgumentRange(CSPRITE::kAllCorners, CSPRITE::kCorners, vertex, 2)) return resultCode;
  CCOLOR colour;
  current->sprite.SetVertexColourArgb(vertex, GetArgColour(colour, 2).GetValue());
  return resultCode;
}

int CSPRITECOMMAND::StartEffect()
{
  if (!current || !second) return resultCode;
  current->effect.StartCrossFade(&second->texture, static_cast<DWORD>(GetArgInt(2)));
  current->sprite.SetEffect(&current->effect);
  // The fade reads the second sprite's texture through a pointer, so the element is told that it
  // depends on that sprite.
  current->Borrow(second);
  return resultCode;
}

int CSPRITECOMMAND::SetPosition()
{
  if (current) current->sprite.SetPosition(static_cast<float>(GetArgInt(1)), static_cast<float>(GetArgInt(2)));
  return resultCode;
}

int CSPRITECOMMAND::SetSourceRect()
{
  if (current) current->sprite.SetSourceRect(GetArgInt(1), GetArgInt(2), GetArgInt(3), GetArgInt(4));
  return resultCode;
}

int CSPRITECOMMAND::SetSourceRectVar()
{
  if (!current) return resultCode;
  const CRECT r = RectVar(*this, 1);
  current->sprite.SetSourceRect(r.left, r.top, r.right, r.bottom);
  return resultCode;
}

int CSPRITECOMMAND::SetAngle()
{
  if (current) current->sprite.SetRotation(GetArgFloat(1));
  return resultCode;
}

int CSPRITECOMMAND::SetScale()
{
  if (current) current->sprite.SetScale(GetArgFloat(1), GetArgFloat(2));
  return resultCode;
}

int CSPRITECOMMAND::SetVertexUV()
{
  // The sprite is tested first, so an index out of range is not checked when no sprite is bound.
  if (!current || !CheckArgumentRange(0, CSPRITE::kCorners, GetArgInt(1), 2)) return resultCode;
  current->sprite.SetTexturePoint(GetArgInt(1), static_cast<float>(GetArgInt(2)), static_cast<float>(GetArgInt(3)));
  return resultCode;
}

int CSPRITECOMMAND::SetVertexPos()
{
  if (!current || !CheckArgumentRange(0, CSPRITE::kCorners, GetArgInt(1), 2)) return resultCode;
  current->sprite.SetVertexPosition(GetArgInt(1), static_cast<float>(GetArgInt(2)), static_cast<float>(GetArgInt(3)));
  return resultCode;
}

int CSPRITECOMMAND::SetTextureFrom()
{
  if (!current || !second) return resultCode;
  // The quad now shows the other sprite's texture without copying it, which is why Borrow follows.
  // The element's own texture is not touched, and the quad's size and texture coordinates are not
  // set here.
  current->sprite.SetTexture(0, &second->texture);
  current->sprite.SetBlendPreset(BLENDPRESET_MODULATE_ALPHA);
  // Only ever switches the flag on; taking a still texture leaves it as it was.
  if (second->texture.HasAnimation()) current->animated = true;
  current->Borrow(second);
  return resultCode;
}

int CSPRITECOMMAND::GetVertexUV()
{
  if (!current || !CheckArgumentRange(0, CSPRITE::kCorners, GetArgInt(1), 2)) return resultCode;
  const FLOATPAIR p = current->sprite.GetTexturePoint(GetArgInt(1));
  SetArgInt(2, Truncated(p.x));
  SetArgInt(3, Truncated(p.y));
  return resultCode;
}

int CSPRITECOMMAND::GetVertexPos()
{
  if (!current || !CheckArgumentRange(0, CSPRITE::kCorners, GetArgInt(1), 2)) return resultCode;
  const FLOATPAIR p = current->sprite.GetVertexPosition(GetArgInt(1));
  SetArgInt(2, Truncated(p.x));
  SetArgInt(3, Truncated(p.y));
  return resultCode;
}

int CSPRITECOMMAND::SetCenter()
{
  if (current) current->sprite.SetRotationCentre(static_cast<float>(GetArgInt(1)), static_cast<float>(GetArgInt(2)));
  return resultCode;
}

int CSPRITECOMMAND::GetCenter()
{
  if (!current) return resultCode;
  const FLOATPAIR c = current->sprite.GetRotationCentre();
  SetArgInt(1, Truncated(c.x));
  SetArgInt(2, Truncated(c.y));
  return resultCode;
}

int CSPRITECOMMAND::GetAngle()
{
  // The angle is returned as a float, not truncated like the coordinates; without a sprite the
  // staged value stays as it was.
  if (current) g_ResultQueue.staging.floatValue = current->sprite.GetRotation();
  return resultCode;
}

int CSPRITECOMMAND::GetScale()
{
  if (!current) return resultCode;
  const FLOATPAIR s = current->sprite.GetScale();
  // Each output is optional: one that yields no float pointer is skipped and the other is still
  // written.
  if (float* x = GetArgFloatPtr(1)) *x = s.x;
  if (float* y = GetArgFloatPtr(2)) *y = s.y;
  return resultCode;
}

int CSPRITECOMMAND::GetPosition()
{
  if (!current) return resultCode;
  // Read through the element's own accessors, not from the quad.
  SetArgInt(1, current->GetX());
  SetArgInt(2, current->GetY());
  return resultCode;
}

int CSPRITECOMMAND::GetTextureMemory()
{
  IDirect3DDevice9* device = g_DGraphics.GetDevice();
  // Counts in millions of bytes, not in units of 1048576: 2147483648 bytes gives 2147. The
  // device's count is a 32-bit unsigned number, so the quotient is at most 4294 and fits. Without
  // a device the answer is 0.
  g_ResultQueue.staging.intValue = device ? static_cast<int32_t>(device->GetAvailableTextureMem() / 1000000u) : 0;
  return resultCode;
}

// ---- transitions

int CSPRITECOMMAND::Shatter()
{
  WipeShatter(PictureOf(GetArgSprite(0)), PictureOf(GetArgSprite(1)), GetArgText(2), GetArgFloat(3), GetArgFloat(4));
  return resultCode;
}

int CSPRITECOMMAND::RowMesh()
{
  WipeRowMesh(PictureOf(GetArgSprite(0)), PictureOf(GetArgSprite(1)), GetArgFloat(2), GetArgFloat(3), GetArgFloat(4),
              GetArgFloat(5));
  return resultCode;
}

int CSPRITECOMMAND::Grid()
{
  WipeGrid(PictureOf(GetArgSprite(0)), PictureOf(GetArgSprite(1)), GetArgInt(2), GetArgInt(3));
  return resultCode;
}

int CSPRITECOMMAND::Fade()
{
  // Takes a single picture, so its number is argument 1 where the two-picture transitions have
  // their second sprite.
  WipeFade(PictureOf(GetArgSprite(0)), GetArgInt(1));
  return resultCode;
}

int CSPRITECOMMAND::Iris()
{
  WipeIris(PictureOf(GetArgSprite(0)), PictureOf(GetArgSprite(1)), GetArgFloat(2), GetArgFloat(3));
  return resultCode;
}

int CSPRITECOMMAND::Kind6Setup()
{
  WIPE6_ARGS a;
  a.sprite = PictureOf(GetArgSprite(0));
  a.setup = GetArgBool(1);
  a.frozen = GetArgBool(2);
  a.slot = GetArgInt(3);
  a.recycleLine = GetArgInt(4);
  // Arguments from 5 on are read only for a setup call; otherwise those members keep the values
  // WIPE6_ARGS starts with.
  if (a.setup) {
    a.columns = GetArgInt(5);
    a.rows = GetArgInt(6);
    a.preRoll = GetArgInt(7);
    // The order of this table is the argument order: startX is argument 8, startY 9, and so on to
    // alphaJitter at 19. Moving an entry shifts script values into the wrong members, and the loop
    // bound has to match the entry count.
    float* const fields[] = {&a.startX, &a.startY, &a.spacingX, &a.spacingY, &a.jitterX, &a.jitterY,
                             &a.speedX, &a.speedY, &a.extraX,   &a.extraY,   &a.alpha,   &a.alphaJitter};
    for (int i = 0; i < 12; ++i) *fields[i] = GetArgFloat(8 + i);
  }
  WipeKind6Setup(a);
  return resultCode;
}

int CSPRITECOMMAND::Kind7()
{
  WIPE7_ARGS a;
  a.sprite = PictureOf(GetArgSprite(0));
  a.setup = GetArgBool(1);
  a.frozen = GetArgBool(2);
  // As in Kind6Setup, the remaining arguments matter only at setup, but here they begin at 3
  // because there is no slot.
  if (a.setup) {
    a.rise = GetArgBool(3);
    a.squaresPerLayer = GetArgInt(4);
    a.layerCount = GetArgInt(5);
    a.launchInterval = GetArgInt(6);
    a.preRoll = GetArgInt(7);
    float* const fields[] = {&a.eyeX,      &a.eyeY,      &a.eyeZ,    &a.startHeight, &a.fallSpeed,
                             &a.extraFall, &a.endHeight, &a.spreadX, &a.spreadZ};
    // Nine floats in table order, from eyeX at argument 8 to spreadZ at 16.
    for (int i = 0; i < 9; ++i) *fields[i] = GetArgFloat(8 + i);
  }
  WipeKind7(a);
  return resultCode;
}

int CSPRITECOMMAND::Blocks()
{
  // Argument 0 is the slot number here, not a sprite; the pictures are arguments 1 and 2.
  WIPE8_ARGS a;
  a.slot = GetArgInt(0);
  a.setup = GetArgBool(3);
  // A call without setup passes on only the slot and the flag, so even the two pictures stay as
  // WIPE8_ARGS starts them.
  if (a.setup) {
    a.anchor = PictureOf(GetArgSprite(1));
    a.block = PictureOf(GetArgSprite(2));
    a.noDraw = GetArgBool(4);
    a.frozen = GetArgBool(5);
    a.count = GetArgInt(6);
    a.preRoll = GetArgInt(7);
    a.interval = GetArgInt(8);
    a.alphaStep = GetArgFloat(9);
  }
  WipeBlocks(a);
  return resultCode;
}
